// The required reinforcement of every surface element for the result case
// the views show: one element record per surface element, computed on the
// first request of a case and answered from the store until the request
// changes (another analysis kind, case class or single case) or the inputs
// change (Forget). The elements are designed on all processors in turns of a
// few thousand: their forces are read, designed side by side, then stored
// and their messages sent in element order, so that records and messages
// are those of a design one element after another. A code that designs
// through its own library (UsesSurfaceFormulas false) designs on one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/rcbeam/surface/SurfaceDesignSource.h"
#include "design/rcbeam/surface/VasalasRecords.h"
#include "foundation/stores/SwapFile.h"

class TGoverningModel;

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

// Whether an element's stored parameters can be designed: 0 none (no
// parameters or a thickness of 0, skipped without a message), 1 usable, 2
// refused (a thickness that is not a positive number, or, where the code
// splits moments by face, covers not below half the thickness).
int32_t VasalasParamsState(const TSurfaceDesignData& data, bool coversChecked);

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

  // The scratch parameter set of the minimum cover services.
  void SetCurrentParameters(const TSurfaceParamBytes& params) { current_ = params; }
  const TSurfaceParamBytes& CurrentParameters() const { return current_; }
  // The minimum concrete covers the code gives for the current parameters,
  // per slot (x bottom, y bottom, x top, y top); left as they were when the
  // code cannot prepare its design. Only the Dutch code gives non-zero ones.
  void MinimumCovers(float (&covers)[kVasalasSlots]);

  // The last computed request (analysis kind 0: none).
  int32_t LastAnalysisKind() const { return lastAnalysis_; }
  int32_t LastCaseKind() const { return lastCaseKind_; }
  int32_t LastCaseIndex() const { return lastCase_; }
  // Computations made so far.
  int64_t Computations() const { return computations_; }

  // Point (1..9) of element index's record, and the label of the design
  // combination that governs its slot (0..3: x bottom, y bottom, x top, y
  // top) in the load cases and groups of m; false, a zero record and an
  // empty label outside the store.
  bool GoverningCombinationText(int64_t index, int32_t slot, int32_t point, const TGoverningModel& m,
                                TVasalasPontRec& record, std::string& text) const;

 private:
  // A message of one element, kept until the elements before it have sent
  // theirs: the list keeps the order of a design one element after another.
  struct TMessage {
    int32_t id, value, second;
  };
  using TMessages = std::vector<TMessage>;
  void Send(const TMessages& messages);
  void Recompute(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  void RunCases(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  // The turns' buffers of one case, made once for all the cases of a request.
  struct TCaseBuffers;
  void RunOneCase(int32_t analysisKind, int32_t s, int32_t threads, const std::vector<uint8_t>& designable,
                  const std::vector<int32_t>& kinds, const std::vector<int32_t>& points, TCaseBuffers& buffers);
  void RunGoverning(int32_t threads);
  void MergeByCase(int32_t i, int32_t s, int32_t points, const TVasalasRec& r);
  // Whether element i is designed, with the messages why not (once per kind,
  // material or steel); data filled when it is.
  bool Designable(int32_t i, TSurfaceDesignData& data, TMessages& messages);
  void PutZero(int32_t i);

  TSurfaceDesignSource& source_;
  TSurfaceParamBytes current_{};
  int32_t lastAnalysis_ = 0, lastCaseKind_ = 0, lastCase_ = 0;
  int64_t computations_ = 0;
  // Reported this computation.
  uint8_t reportedKinds_ = 0;
  std::vector<int32_t> reportedMaterials_, reportedSteels_;
};
