// The required reinforcement of every surface element for the result case
// the views show: one element record per surface element, computed on the
// first request of a case and answered from the store until the request
// changes (another analysis kind, case class or single case) or the inputs
// change (Forget).
#pragma once

#include <cstdint>

#include "design/rcbeam/surface/SurfaceDesignSource.h"
#include "design/rcbeam/surface/VasalasRecords.h"
#include "foundation/stores/SwapFile.h"

// Message ids of the computation.
namespace vasalas {
constexpr int32_t kNoEnvelopeCase = 1050;
constexpr int32_t kPointErrorBase = 1150;
constexpr int32_t kKindNotDesigned = 1155;
constexpr int32_t kConcreteOfOtherCode = 1200;
constexpr int32_t kSteelOfOtherCode = 1201;
constexpr int32_t kNotConcrete = 1202;
constexpr int32_t kProgressText = 11001;
constexpr int32_t kErrorTitle = 20004;
// An element whose stored parameters cannot be designed (thickness not a
// positive number, covers not below half the thickness).
constexpr int32_t kBadParameters = 16140;
}  // namespace vasalas

class TVasalasObj : public TSwapFile {
 public:
  explicit TVasalasObj(TSurfaceDesignSource& source);

  // Copy of element record index (1..); zero-filled and false outside.
  bool GetRecord(int64_t index, TVasalasRec& r) const;
  // Makes the store valid for the request; every reader calls it first.
  // Case kinds: 0 a case, 1..3 envelopes, 4..6 governing combinations.
  void Update(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  // The inputs changed: the next Update computes again.
  void Forget();

  // The last computed request (analysis kind 0: none).
  int32_t LastAnalysisKind() const { return lastAnalysis_; }
  int32_t LastCaseKind() const { return lastCaseKind_; }
  int32_t LastCaseIndex() const { return lastCase_; }
  // Computations made so far.
  int64_t Computations() const { return computations_; }

 private:
  void Recompute(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  void RunCases(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  void DesignOneCase(int32_t i, int32_t s, const TSurfaceDesignData& data,
                     const TSurfacePointForces (&forces)[kVasalasPoints]);
  void MergeByCase(int32_t i, int32_t s, const TVasalasRec& r);
  // Whether element i is designed, reporting why not once per kind,
  // material or steel; data filled when it is.
  bool Designable(int32_t i, TSurfaceDesignData& data);
  void PutZero(int32_t i);

  TSurfaceDesignSource& source_;
  int32_t lastAnalysis_ = 0, lastCaseKind_ = 0, lastCase_ = 0;
  int64_t computations_ = 0;
  // Reported this computation.
  uint8_t reportedKinds_ = 0;
  std::vector<int32_t> reportedMaterials_, reportedSteels_;
};
