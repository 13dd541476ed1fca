// The governing surface internal forces: per surface element and point the
// minimum and maximum of every force over the combinations the design code
// forms from the load groups (variant 0 with partial factors, variant 1
// without them for serviceability), the derived values chosen among the
// combinations of the forces, and the combination behind each extreme,
// rebuilt on request as a label and a full point record. The stores stay in
// memory up to a share of the memory budget and page to disk beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/geometry/EngineeringProcs.h"
#include "loads/data/MertKombListObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/EredmBlokk.h"
#include "results/store/FeluletIgeObj.h"

class TGoverningModel;

// Per surface force and derived value of each point: 9 points x 19 values.
constexpr int32_t kSurfaceValues = 19;
constexpr int32_t kSurfaceEntries = kSurfacePoints * kSurfaceValues;

#pragma pack(push, 1)
// Entry (point p, value c) at (p - 1) * 19 + (c - 1): the leading case, the
// second leading case (0 none) and the member set of the combination that
// gives the extreme.
struct TFelIgeKombRec {
  uint8_t Leading[kSurfaceEntries];
  uint8_t Leading2[kSurfaceEntries];
  TCaseSet13 Members[kSurfaceEntries];
};
#pragma pack(pop)
static_assert(sizeof(TFelIgeKombRec) == 2565);
static_assert(offsetof(TFelIgeKombRec, Leading2) == 171);
static_assert(offsetof(TFelIgeKombRec, Members) == 342);

inline int32_t SurfaceEntry(int32_t point, int32_t value) { return (point - 1) * kSurfaceValues + (value - 1); }

class TMertFeluletIgeObj : public TBurkFeluletIgeObj {
 public:
  // variant 0: design combinations; 1: combinations without partial
  // factors. Fixed for the object's life.
  TMertFeluletIgeObj(TKorvDataBase& db, uint8_t variant, TStatikaIEredmObj& set, TFeluletIgeObj& perCase,
                     int32_t surfaceCount);
  ~TMertFeluletIgeObj() override;

  // Builds the governing minima (records 1..count) and maxima (count + 1 ..
  // 2 x count) of every surface; false (nothing built) when the model's
  // load cases exceed a member set.
  bool Build();
  void Clear();
  bool Empty() const { return !Opened(); }
  bool BuildFailed() const { return failed_; }
  const std::string& BuildError() const { return buildError_; }
  uint8_t Variant() const { return variant_; }

  // Record (extreme - 1) x count + surface; zeros and false outside.
  bool GetCombinationRecord(int32_t extreme, int32_t surface, TFelIgeKombRec& r) const;

  // Rebuilds the combination that governs one value (1..19) at one point
  // with the variant's factors: the summed point with its derived values
  // and the combination's label. Zeros and an empty label outside.
  void Explain(int32_t surface, int32_t component, TSurfaceNodeRec& record, std::string& text, int32_t extremeKind,
               int32_t point);
  // Explain with the factors of kind 0 (design) or 1 (without partial
  // factors) over this variant's combinations.
  void ExplainAs(uint8_t factorKind, int32_t surface, int32_t component, TSurfaceNodeRec& record, std::string& text,
                 int32_t extremeKind, int32_t point);
  // The descriptor of that combination: factors at their load cases.
  void GetCombination(int32_t surface, int32_t component, int32_t point, int32_t extremeKind, TEredmBlokkV& d);

  // The last rebuilt combination.
  const TEredmBlokkV& Descriptor() const { return descriptor_; }
  const TAutoKombA& Members() const { return members_; }
  // Whether the stores of the last build went to disk.
  bool Paged() const;

  // Share of the memory budget, in percent, each store may hold before it
  // pages to disk.
  static constexpr float kMemoryShare = 12;

 private:
  const TGoverningModel& Model();
  TStatikaIEredmObj& set_;
  TFeluletIgeObj& perCase_;
  uint8_t variant_;
  std::unique_ptr<TSwapFile> combinations_;
  std::shared_ptr<TGoverningModel> model_;
  TEredmBlokkV descriptor_;
  TAutoKombA members_;
  std::string buildError_;
  bool failed_ = false;
};
