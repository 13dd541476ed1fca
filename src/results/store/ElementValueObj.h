// Results with one fixed record per (result, element) and no index: the
// forces of springs (six components), of gap elements (one), and the bed
// reactions of beams (two points of three components) and ribs (three
// points). The per-case object views its block in place; on request, in
// memory, the envelope over the results included in envelopes and, for
// linear results, the values of the design code's governing combinations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;

// The governing rules work on points of six components: a record of N
// values is taken as ceil(N / 6) such points, the last one padded with
// zeros.
constexpr int32_t ElementValueChunks(int32_t n) { return (n + 5) / 6; }

template <int32_t N>
struct TElementValueRec {
  float v[N];
};

template <int32_t N>
class TElementValueObj : public TSwapFile {
 public:
  using TRec = TElementValueRec<N>;
  static constexpr int32_t kValues = N;
  explicit TElementValueObj(TKorvDataBase& db) : db_(db) {}

  // Views the block in place, read-only. A block that is not whole results
  // of elementCount records reads as empty.
  void Create(TPackedFile& file, int32_t elementCount, uint16_t blockId);
  int32_t ElementCount() const { return elementCount_; }
  int32_t ResultCount() const { return elementCount_ > 0 ? int32_t(Count() / elementCount_) : 0; }
  // The record of (result number, or extreme kind 1 / 2 of an envelope,
  // element number); false and zeros outside the store.
  bool GetValues(int32_t result, int32_t element, TRec& r) const;

 protected:
  void CreateInMemory(int32_t elementCount);
  TKorvDataBase& db_;
  int32_t elementCount_ = 0;
};

// Minima at records 1..M, maxima at M + 1..2M; the source store names per
// value the result that gave the extreme.
template <int32_t N>
class TBurkElementValueObj : public TElementValueObj<N> {
 public:
  using TRec = TElementValueRec<N>;
  struct TSourceRec {
    int16_t Result[N];
  };
  // progressText: the model database's phase code of this kind's build;
  // lineKind: the kind of the lines whose elements these are.
  TBurkElementValueObj(TKorvDataBase& db, TStatikaIEredmObj& set, TElementValueObj<N>& perCase, int32_t progressText,
                       uint8_t lineKind)
      : TElementValueObj<N>(db), set_(set), perCase_(perCase), progressText_(progressText), lineKind_(lineKind) {}
  void Create(int32_t elementCount);
  void Clear();
  bool Empty() const { return this->Count() == 0; }
  // Clears and builds over the included results; nothing without one.
  void Prepare();
  bool GetSource(int32_t extremeKind, int32_t element, TSourceRec& s) const;

 protected:
  TStatikaIEredmObj& set_;
  TElementValueObj<N>& perCase_;
  int32_t progressText_;
  uint8_t lineKind_;
  TSwapFile source_;
};

// The governing minima and maxima, with per value the combination that
// gave it (one combination record per six values).
template <int32_t N>
class TMertElementValueObj : public TBurkElementValueObj<N> {
 public:
  using TRec = TElementValueRec<N>;
  using TCombRec = std::array<TGoverningCombRec, size_t(ElementValueChunks(N))>;
  using TBurkElementValueObj<N>::TBurkElementValueObj;
  void Create(int32_t elementCount);
  void Clear();
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombination(int32_t extremeKind, int32_t element, TCombRec& c) const;
  // The combination governing value v (1..N) of the element on a line (of
  // this object's kind): its label and the concurrent values of the
  // six-value group that holds v.
  void Explain(int32_t line, int32_t value, int32_t extremeKind, std::string& text, TRec& record);
  void ExplainElement(int32_t element, int32_t value, int32_t extremeKind, std::string& text, TRec& record);

 private:
  TSwapFile combinations_;
  std::string buildError_;
  // The load groups the rebuilds read, kept until the model changes.
  TGoverningModelCache model_;
  bool buildFailed_ = false;
};

// Springs: forces along and moments about the spring's local axes.
using TRugoIgeObj = TElementValueObj<6>;
using TBurkRugoIgeObj = TBurkElementValueObj<6>;
using TMertRugoIgeObj = TMertElementValueObj<6>;
using TRugoIgeRec = TElementValueRec<6>;
// Gap elements: the contact force.
using TKontaktIgeObj = TElementValueObj<1>;
using TBurkKontaktIgeObj = TBurkElementValueObj<1>;
using TMertKontaktIgeObj = TMertElementValueObj<1>;
using TKontaktIgeRec = TElementValueRec<1>;
// Bed reactions per unit length along the local axes, value (point - 1) x 3
// + component: beams at their start and end, ribs at start, middle and end.
using TRudAgyReaObj = TElementValueObj<6>;
using TBurkRudAgyReaObj = TBurkElementValueObj<6>;
using TMertRudAgyReaObj = TMertElementValueObj<6>;
using TRudAgyReaRec = TElementValueRec<6>;
using TBordaAgyReaObj = TElementValueObj<9>;
using TBurkBordaAgyReaObj = TBurkElementValueObj<9>;
using TMertBordaAgyReaObj = TMertElementValueObj<9>;
using TBordaAgyReaRec = TElementValueRec<9>;

extern template class TElementValueObj<1>;
extern template class TElementValueObj<6>;
extern template class TElementValueObj<9>;
extern template class TBurkElementValueObj<1>;
extern template class TBurkElementValueObj<6>;
extern template class TBurkElementValueObj<9>;
extern template class TMertElementValueObj<1>;
extern template class TMertElementValueObj<6>;
extern template class TMertElementValueObj<9>;
