// The internal forces of the ribs as T-sections: the rib element's own
// forces at its start, middle and end node, with the bending moment and
// transverse shear that the adjacent plate carries over the rib's plate
// width added on every load, and (with internal-force smoothing on) the end
// forces of two ribs meeting at a joint averaged. Per result, as envelopes
// over the results included in envelopes and, for linear results, as the
// design code's governing combinations with their rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "results/store/EredmBlokk.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;
class TGoverningModel;

constexpr int32_t kRibNodes = 3, kRibComponents = 6, kRibValues = kRibNodes * kRibComponents;

#pragma pack(push, 1)
// Start, middle and end node of the element direction: N, Vy, Vz, T, My, Mz.
struct TBordaIgeRec {
  float v[kRibNodes][kRibComponents];
};
// Per value (node-major) the result that gave its extreme.
struct TBordaIgeSourceRec {
  int16_t Result[kRibValues];
};
// Per value the leading case, the second leading case and the member set.
struct TBordaIgeCombRec {
  uint8_t Leading[kRibValues];
  uint8_t Leading2[kRibValues];
  TCaseSet13 Members[kRibValues];
};
#pragma pack(pop)
static_assert(sizeof(TBordaIgeRec) == 72);
static_assert(sizeof(TBordaIgeSourceRec) == 36);
static_assert(sizeof(TBordaIgeCombRec) == 270);

// The plate width of a rib's line attribute (a single at byte 84).
float RibPlateWidth(const void* lineAttr256);
void SetRibPlateWidth(void* lineAttr256, float width);

class TBordaIgeObj {
 public:
  // forceBlock / jointBlock: 358 and 360 for linear results, 359 and 361
  // for second-order ones; 0 for an envelope or governing object. set: the
  // result set whose surface forces give the plate's share.
  TBordaIgeObj(TKorvDataBase& db, TPackedFile* file, uint16_t forceBlock, uint16_t jointBlock, int32_t ribCount,
               TStatikaIEredmObj* set);
  virtual ~TBordaIgeObj();
  TBordaIgeObj(const TBordaIgeObj&) = delete;
  TBordaIgeObj& operator=(const TBordaIgeObj&) = delete;

  // Frees the store; the object then counts as not loaded.
  virtual void Clear();
  // Reads the force block (a block that is not whole results of the ribs
  // reads as empty), adds the plate's share and, with smoothing on,
  // averages the joints. The block itself is never rewritten.
  void Load();
  bool Loaded() const { return store_ != nullptr; }
  bool Empty() const { return !store_ || store_->Count() == 0; }
  int32_t RibCount() const { return ribCount_; }
  int32_t ResultCount() const;
  // Record (result - 1) x ribs + rib; zeros and false outside.
  bool GetForce(int32_t result, int32_t rib, TBordaIgeRec& r) const;
  // Every value: the sum of factor x value over the descriptor's results,
  // every case superposed linearly.
  void Combine(const TEredmBlokkV& d, int32_t rib, TBordaIgeRec& r) const;
  // Whether the last load left the rib (1..) without the plate's share: no
  // element beside it, three or more, two that are not one plate, or a
  // plate width that is no positive number.
  bool Excluded(int32_t rib) const;

 protected:
  void MakeInMemory();
  void AddPlateShare();
  void AverageJoints();
  TKorvDataBase& db_;
  TPackedFile* file_;
  uint16_t forceBlock_, jointBlock_;
  int32_t ribCount_;
  TStatikaIEredmObj* set_;
  std::unique_ptr<TSwapFile> store_;
  std::vector<uint8_t> excluded_;  // by rib, from the last load
};

// Minima at records 1..ribs, maxima at ribs + 1..2 x ribs, each value on
// its own; ties keep the earlier result.
class TBurkBordaIgeObj : public TBordaIgeObj {
 public:
  TBurkBordaIgeObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set, TBordaIgeObj& perCase);
  void Clear() override;
  // Loads the per-result forces when they are not loaded, then builds.
  void Prepare();
  bool GetSource(int32_t extremeKind, int32_t rib, TBordaIgeSourceRec& s) const;

 protected:
  TStatikaIEredmObj& owner_;
  TBordaIgeObj& perCase_;
  TSwapFile source_;
};

class TMertBordaIgeObj : public TBurkBordaIgeObj {
 public:
  TMertBordaIgeObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set, TBordaIgeObj& perCase);
  void Clear() override;
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombinationRecord(int32_t extremeKind, int32_t rib, TBordaIgeCombRec& c) const;
  // The combination governing component (1..6) at node (1..3) of the rib
  // on a model line: its label and all 18 concurrent values; the working
  // descriptor holds its factors.
  void Explain(int64_t line, int32_t component, int32_t node, int32_t extremeKind, std::string& text,
               TBordaIgeRec& record);
  void ExplainRib(int32_t rib, int32_t component, int32_t node, int32_t extremeKind, std::string& text,
                  TBordaIgeRec& record);
  void GetCombination(int64_t line, int32_t component, int32_t node, int32_t extremeKind, TEredmBlokkV& d);
  const TEredmBlokkV& Descriptor() const { return descriptor_; }

 private:
  TSwapFile combinations_;
  TEredmBlokkV descriptor_;
  std::string buildError_;
  // The load groups the rebuilds read, kept until the model changes.
  TGoverningModelCache model_;
  bool buildFailed_ = false;
};
