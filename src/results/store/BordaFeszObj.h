// Rib stresses: at each of a rib's three nodes the normal stress at the
// stress points of its section and the two mean shear stresses, worked out
// in memory from the rib forces of the whole T-section when first asked
// for; with the envelope over the included results and, for linear
// results, the values of the design code's governing combinations.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TStatikaIEredmObj;

// Per node: values 1..9 the stress points, 10 tau y, 11 tau z.
constexpr int32_t kRibStressSlots = 11, kRibStressValues = kRibNodes * kRibStressSlots;

#pragma pack(push, 1)
struct TBordaFeszRec {
  float v[kRibNodes][kRibStressSlots];  // point slots above PointCount are 0
  uint8_t MinPoint[kRibNodes];          // from 1; 0 without points
  uint8_t MaxPoint[kRibNodes];
  uint8_t PointCount;
};
struct TBordaFeszSourceRec {
  int16_t Result[kRibNodes][kRibStressSlots];
};
struct TBordaFeszCombRec {
  uint8_t Leading[kRibStressValues];
  uint8_t Leading2[kRibStressValues];
  TCaseSet13 Members[kRibStressValues];
};
#pragma pack(pop)
static_assert(sizeof(TBordaFeszRec) == 139);
static_assert(sizeof(TBordaFeszSourceRec) == 66);
static_assert(sizeof(TBordaFeszCombRec) == 495);

// The stress points of the smallest and largest normal stress of every
// node; ties keep the earlier point.
void FindRibStressPoints(TBordaFeszRec& r);

class TBordaFeszObj : public TSwapFile {
 public:
  TBordaFeszObj(TKorvDataBase& db, int32_t ribCount, TBordaIgeObj& forces);
  ~TBordaFeszObj() override = default;
  int32_t RibCount() const { return ribCount_; }
  int32_t ResultCount() const { return ribCount_ > 0 ? int32_t(Count() / ribCount_) : 0; }
  bool Empty() const { return Count() == 0; }
  // The stresses of every result of the rib forces (loaded first when
  // they are not). A section whose area or Iy·Iz − Iyz² is zero or not
  // finite gives zeros and no stress points; one with more than nine
  // points uses the first nine.
  void Build();
  // Record (result - 1) x ribs + rib; zeros and false outside.
  bool GetStress(int32_t result, int32_t rib, TBordaFeszRec& r) const;

 protected:
  TKorvDataBase& db_;
  int32_t ribCount_;
  TBordaIgeObj& forces_;
};

// Minima as result 1, maxima as result 2, each value on its own.
class TBurkBordaFeszObj : public TBordaFeszObj {
 public:
  TBurkBordaFeszObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set, TBordaIgeObj& forces,
                    TBordaFeszObj& perCase);
  virtual void Clear();
  // Builds the per-result stresses when they are empty, then builds.
  void Prepare();
  bool GetSource(int32_t extremeKind, int32_t rib, TBordaFeszSourceRec& s) const;

 protected:
  TStatikaIEredmObj& set_;
  TBordaFeszObj& perCase_;
  TSwapFile source_;
};

class TMertBordaFeszObj : public TBurkBordaFeszObj {
 public:
  TMertBordaFeszObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set, TBordaIgeObj& forces,
                    TBordaFeszObj& perCase);
  void Clear() override;
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombinationRecord(int32_t extremeKind, int32_t rib, TBordaFeszCombRec& c) const;
  // The combination governing stress result id 37..41 (the smallest
  // point's, the largest point's, the one of the extreme asked for, tau y,
  // tau z) at node 1..3 of the rib on a model line: its label and the
  // whole stress record of that combination.
  void Explain(int64_t line, int32_t resultId, int32_t node, int32_t extremeKind, std::string& text,
               TBordaFeszRec& record);
  void ExplainRib(int32_t rib, int32_t resultId, int32_t node, int32_t extremeKind, std::string& text,
                  TBordaFeszRec& record);

 private:
  TSwapFile combinations_;
  std::string buildError_;
  // The load groups the rebuilds read, kept until the model changes.
  TGoverningModelCache model_;
  bool buildFailed_ = false;
};
