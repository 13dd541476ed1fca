// The forces of the model's supports for every static result: one record
// of three forces and three moments per nodal, surface or domain support,
// three (per unit length at the start, middle and end of its edge) per line
// support. On request, in memory: the magnitudes of every record, the
// envelope over the results included in envelopes and, for linear results,
// the forces of the design code's governing combinations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;

#pragma pack(push, 1)
// Forces along the support's axes 1..3, moments about them.
struct TTamIgeRec {
  float v[6];
};
struct TTamIgeEredoRec {
  float Force;
  float Moment;
};
#pragma pack(pop)
static_assert(sizeof(TTamIgeRec) == 24);
static_assert(sizeof(TTamIgeEredoRec) == 8);

// Records of one support: three for a support along an edge.
int32_t SupportPointCount(uint8_t supportKind);

// The magnitudes, record n for data record n of the per-case object.
class TTamIgeEredoObj : public TSwapFile {
 public:
  void Create() { TSwapFile::Create(int32_t(sizeof(TTamIgeEredoRec))); }
  // False and zeros outside the store.
  bool GetRecord(int64_t record, TTamIgeEredoRec& r) const;
};

class TTamIgeObj : public TByteIndexFile {
 public:
  explicit TTamIgeObj(TKorvDataBase& db) : db_(db) {}
  ~TTamIgeObj() override = default;

  // Views the two blocks in place, read-only. A pair that contradicts
  // itself (an index cut inside an entry or not whole results of N entries,
  // data cut inside a record, a run outside the data, a support whose
  // record count differs between results or from its kind) reads as empty.
  void Create(TPackedFile& file, int32_t supportCount, uint16_t dataBlock, uint16_t indexBlock);
  int32_t SupportCount() const { return supportCount_; }
  int32_t ResultCount() const { return resultCount_; }
  // The entry of (result number, or extreme kind 1 / 2 of an envelope,
  // support); false and a zero entry outside the index.
  bool GetIndexEntry(int32_t result, int32_t support, TResultIndexRec& e) const;
  bool GetRecord(int64_t record, TTamIgeRec& r) const;
  // Point p (from 1) of a support in a result; false and zeros outside.
  bool GetPoint(int32_t result, int32_t support, int32_t point, TTamIgeRec& r) const;

  // Makes or empties the magnitude store and fills it from every record.
  void BuildResultants();
  const TTamIgeEredoObj* Resultants() const { return resultants_.get(); }

 protected:
  void CreateInMemory(int32_t supportCount);
  TKorvDataBase& db_;
  int32_t supportCount_ = 0;
  int32_t resultCount_ = 0;
  bool valid_ = false;
  std::unique_ptr<TTamIgeEredoObj> resultants_;
};

// Minima at entries 1..N, maxima at N + 1..2N; the source store names the
// result that gave each component's extreme.
class TBurkTamIgeObj : public TTamIgeObj {
 public:
  TBurkTamIgeObj(TKorvDataBase& db, TStatikaIEredmObj& set, TTamIgeObj& perCase)
      : TTamIgeObj(db), set_(set), perCase_(perCase) {}
  void Create(int32_t supportCount);
  void Clear();
  bool Empty() const { return Count() == 0; }
  // Clears and builds over the included results; nothing without one.
  void Prepare();
  bool GetSource(int64_t record, TEnvelopeSourceRec& s) const;

 protected:
  TStatikaIEredmObj& set_;
  TTamIgeObj& perCase_;
  TSwapFile source_;
};

// The governing minima and maxima of the design code's combinations, with
// per data record the combination that gave each component.
class TMertTamIgeObj : public TBurkTamIgeObj {
 public:
  using TBurkTamIgeObj::TBurkTamIgeObj;
  void Create(int32_t supportCount);
  void Clear();
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombinationRecord(int64_t record, TGoverningCombRec& c) const;
  // The combination governing one component (1..6) at one point of a
  // support: its label and the full record of concurrent values.
  void Explain(int32_t support, int32_t component, int32_t point, int32_t extremeKind, std::string& text,
               TTamIgeRec& record);

 private:
  TSwapFile combinations_;
  std::string buildError_;
  // The load groups the rebuilds read, kept until the model changes.
  TGoverningModelCache model_;
  bool buildFailed_ = false;
};
