// The crack widths of surface elements for the result case the views show:
// one record per surface element, nine result points with a record for the
// bottom and the top face, computed with the reinforcement actually placed
// in the element's four layers, in the principal stress direction of each
// face and across it, by the crack formulas of the model's design code.
// Every force entry of a point (one for a single case; the extremes of the
// six force components for an envelope or governing combinations) is
// computed, and per face the entry with the largest crack width is kept.
// The elements are computed on all processors in turns of a few thousand:
// their inputs are read on the calling thread, computed side by side, then
// stored and their messages sent in element order, so records and messages
// are those of a computation one element after another.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "design/rcbeam/RepedesRec.h"
#include "design/rcbeam/surface/SurfacePointDesign.h"
#include "design/rcbeam/surface/VasalasRecords.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DesignRecords.h"

class TGoverningModel;

class TDBSzabvanyObj;

// Message ids of the computation.
namespace repedes {
constexpr int32_t kKindNotComputed = 1100;  // the code computes no crack widths for the element's kind
constexpr int32_t kNoCrossingLayers = 1101;  // neither face has bars in both directions
constexpr int32_t kConcreteOfOtherCode = 1200;
constexpr int32_t kSteelOfOtherCode = 1201;
constexpr int32_t kNotConcrete = 1202;
constexpr int32_t kProgressText = 11002;
constexpr int32_t kErrorTitle = 20003;
// Placed items that cannot be used (a diameter or spacing that is not a
// positive number, a bar position byte above 2, a cover that is negative, not
// a number or not below half the thickness): the element is refused.
constexpr int32_t kBadPlacedItems = 16220;
// The code answers that its crack formulas are not available.
constexpr int32_t kFormulasNotAvailable = 16221;
// Result components of the crack widths.
constexpr int32_t kFirstComponent = 114, kLastComponent = 119;
}  // namespace repedes

// One force entry of a point: its six forces and the case (or combination)
// it comes from.
struct TRepedesEntry {
  TSurfacePointForces Forces;
  int32_t CaseNumber = 0;  // the whole case number (governing kinds: the leading case byte)
  uint8_t Case = 0, Case2 = 0;
  uint8_t Cases[kVasalasCaseSetBytes] = {};
};

// What the crack store reads of the model and its results, and where its
// messages and progress go. The model's own source answers from the surface
// table, the placed reinforcement and the static result sets; tests give a
// small one of their own.
class TRepedesSource {
 public:
  virtual ~TRepedesSource() = default;

  virtual TDBSzabvanyObj& Code() = 0;
  // Surface elements, and of element i (1..) its corners (3 or 4) and kind.
  virtual int32_t ElementCount() const = 0;
  virtual int32_t Corners(int32_t i) const = 0;
  virtual int32_t Kind(int32_t i) const = 0;
  // Whether some element has reinforcement parameters and a reinforced kind.
  virtual bool AnyReinforcementParams() const = 0;
  // Element i's concrete, steel and parameter record; false without parameters.
  virtual bool DesignData(int32_t i, TSurfaceDesignData& data) const = 0;
  // 0, or 1200 / 1201 / 1202 with the material's or steel's index.
  virtual int32_t MaterialCheck(int32_t i, int32_t& index) const = 0;
  // The placed items of layer 1..4 (x bottom, y bottom, x top, y top).
  virtual void LayerItems(int32_t i, int32_t layer, TBarDistribution& items) const = 0;

  // The static result set of the analysis kind (1 linear, 2 nonlinear).
  virtual int32_t CaseCount(int32_t analysisKind) const = 0;
  virtual bool InEnvelope(int32_t analysisKind, int32_t s) const = 0;
  virtual bool Forces(int32_t analysisKind, int32_t s, int32_t i,
                      TSurfacePointForces (&forces)[kVasalasPoints]) const = 0;
  // The envelope of element i: per point and force component (nx .. mxy)
  // the case that gives extreme 1 (minimum) or 2 (maximum); false: none
  // kept (every case of the envelope is then an entry).
  virtual bool EnvelopeCases(int32_t analysisKind, int32_t i, int32_t extreme,
                             int32_t (&cases)[kVasalasPoints][6]) const {
    (void)analysisKind, (void)i, (void)extreme, (void)cases;
    return false;
  }
  // The governing combination of extreme 1 or 2 of force component c (1..6)
  // at point k of element i: its forces with the service factors and its
  // case bytes; false: none.
  virtual bool GoverningEntry(int32_t i, int32_t extreme, int32_t component, int32_t point, TRepedesEntry& entry) {
    (void)i, (void)extreme, (void)component, (void)point;
    entry = TRepedesEntry{};
    return false;
  }

  // Brings the results of the case kind up to date before a computation.
  virtual void PrepareResults(int32_t caseKind) = 0;
  virtual void ClearErrors() = 0;
  virtual void AddError(int32_t id, int32_t value, int32_t secondValue) = 0;
  // The end of every computation: the messages shown under their title when
  // due, the list cleared, the scales of the widths reset, the views told.
  virtual void Finish() = 0;
  virtual void ProgressBegin(int32_t textId, double maximum) { (void)textId, (void)maximum; }
  virtual void ProgressStep() {}
  virtual void ProgressEnd() {}
};

// The angle in degrees reduced to (-90°, 90°] by whole half turns.
double RepedesReduceAngle(double degrees);
// Whether the candidate face record governs the stored one: a larger
// max(w1, w2), or an equal one with a larger max(ss1, ss2).
bool RepedesFaceGoverns(const TRepedesOldalRec& stored, const TRepedesOldalRec& candidate);
// Whether placed items can be used for an element of thickness h: every
// diameter and spacing a positive number, the bar position byte 0..2, the
// cover a number from 0 to below h / 2.
bool RepedesItemsUsable(const TBarDistribution& items, double thickness);

class TRepedesObj : public TSwapFile {
 public:
  explicit TRepedesObj(TRepedesSource& source);

  // Copy of element record index (1..); zero-filled and false outside.
  bool GetRecord(int64_t index, TRepedesRec& r) const;
  // The two face records of point (1..9) of an element; zero and false outside.
  bool GetPointRecord(int64_t element, int32_t point, TRepedesPontRec& r) const;
  // The whole case number behind face 1 (bottom) or 2 (top) of a point; 0 none.
  int32_t CaseNumber(int64_t element, int32_t point, int32_t face) const;
  // Makes the store valid for the request: computes when the element count,
  // the analysis kind, the class of the case kind ({0}, {1..3}, {4..6}) or
  // the single case changed, or after Forget.
  void Update(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  void Recompute(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  void Forget();

  // Whether element i has crack widths of component 114..119: reinforcement
  // parameters, a kind the code computes cracks for, and at point 1 of the
  // component's face (114, 116, 118 bottom; the others top) bars in both
  // directions of a face.
  bool HasCrackWidth(int64_t element, int32_t component) const;

  // The face record of point (1..9) that crack width component 114..119
  // reads (114, 116, 118 the bottom; the others the top), and the label of
  // the service combination behind it in the load cases and groups of m;
  // false, a zero record and an empty label outside the store.
  bool GoverningCombinationText(int64_t element, int32_t component, int32_t point, const TGoverningModel& m,
                                TRepedesOldalRec& face, std::string& text) const;

  // Threads of a computation (0: all processors; 1: one after another).
  void SetThreads(int32_t threads) { threads_ = threads; }

  int32_t LastAnalysisKind() const { return lastAnalysis_; }
  int32_t LastCaseKind() const { return lastCaseKind_; }
  int32_t LastCaseIndex() const { return lastCase_; }
  int64_t Computations() const { return computations_; }

 private:
  struct TMessage {
    int32_t id, value, second;
  };
  using TMessages = std::vector<TMessage>;
  // What the computation of one element reads, read on the calling thread.
  struct TElementInput {
    bool designed = false;
    int32_t points = 0;
    TCrackRec crack{};
    // Per point the index of its first entry; the entries of point k are
    // first[k - 1] .. first[k] - 1.
    int32_t first[kVasalasPoints + 1] = {};
    std::vector<TRepedesEntry> entries;
  };
  struct TElementResult {
    TRepedesRec record{};
    std::array<int32_t, 2 * kVasalasPoints> cases{};
    TMessages messages;
  };

  void Run(int32_t analysisKind, int32_t caseKind, int32_t caseIndex);
  bool Designable(int32_t i, TSurfaceDesignData& data, TMessages& messages);
  void ReadInput(int32_t analysisKind, int32_t caseKind, int32_t caseIndex, int32_t i, TElementInput& in,
                 TMessages& messages);
  void ComputeElement(int32_t i, const TElementInput& in, TElementResult& out);
  void Send(const TMessages& messages);

  TRepedesSource& source_;
  int32_t threads_ = 0;
  int32_t lastAnalysis_ = 0, lastCaseKind_ = 0, lastCase_ = -1;
  bool valid_ = false;
  int64_t computations_ = 0;
  std::vector<std::array<int32_t, 2 * kVasalasPoints>> caseNumbers_;
  // Reported this computation.
  uint8_t reportedKinds_ = 0;
  bool reportedUnavailable_ = false;
  std::vector<int32_t> reportedMaterials_, reportedSteels_;
};
