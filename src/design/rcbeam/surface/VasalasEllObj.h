// The check of the reinforcement placed in surface elements against the
// internal forces of the shown result case: per element nine point records
// (corner k is point 2k - 1, the middle of edge k point 2k, the centre
// 2n + 1), each its verdict, the signed design moments of both directions and
// the check values the design code returns, and per point and direction the
// error id of a failed check. Only a code that checks placed reinforcement
// fills check values; under every other code the points keep the design
// moments and no verdict.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/geometry/EngineeringProcs.h"
#include "loads/data/DesignRecords.h"
#include "results/texts/DesignHintSource.h"

class TDBSzabvanyObj;

#pragma pack(push, 1)
// Error ids of an element's failed checks: point 1 x, point 1 y, point 2 x,
// ... point 9 y; 0 none.
struct TVasalasEllHibaRec {
  int32_t Errors[18];
};
#pragma pack(pop)
static_assert(sizeof(TVasalasEllHibaRec) == 72);

// The places of the eight (lowest, highest) pairs in a point record.
enum TVasalasEllPair : int32_t {
  vepMx1 = 0, vepMy1 = 1, vepCx1 = 2, vepCy1 = 3, vepMx2 = 4, vepMy2 = 5, vepCx2 = 6, vepCy2 = 7,
};

// Verdicts of a point.
enum TVasalasEllState : int32_t { vesNone = 0, vesPass = 1, vesFail = 2 };

// One entry of the error list: text id, element (1..) and point (1..9).
struct TVasalasEllMessage {
  int32_t Text = 0;
  int64_t Element = 0;
  int32_t Point = 0;
  bool operator==(const TVasalasEllMessage&) const = default;
};

// A design state and its service state of one governing combination.
using TVasalasEllForcePair = std::pair<TSurfaceForceRec, TSurfaceForceRec>;

// What the check reads of the model and of the results.
class TVasalasEllSource {
 public:
  virtual ~TVasalasEllSource() = default;
  virtual int64_t ElementCount() const = 0;
  // Corners of element e (3 or 4): its used points are 1 .. 2n + 1.
  virtual int32_t CornerCount(int64_t e) const = 0;
  // Whether any element has reinforcement parameters.
  virtual bool AnyParams() const = 0;
  // Whether element e can be designed (parameters, kind, material, steel);
  // a refused element adds its message to the list, once per cause.
  virtual bool Designable(int64_t e, std::vector<TVasalasEllMessage>& messages) = 0;
  // Whether element e carries parameters of its own.
  virtual bool HasParams(int64_t e) const = 0;
  virtual void DesignData(int64_t e, TSurfaceDesignData& data) const = 0;
  // The placed items of layer 1..4 (1 bottom x, 2 bottom y, 3 top x, 4 top y).
  virtual void LayerItems(int64_t e, int32_t layer, TBarDistribution& items) const = 0;
  // The cases of a single case or an envelope request (case kinds 0..3), in
  // order; none: the envelope is empty.
  virtual std::vector<int32_t> Cases(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex) const = 0;
  // The internal forces of the nine points of element e in case c.
  virtual void CaseForces(uint8_t analysisKind, int32_t c, int64_t e, TSurfaceForceRec (&forces)[9]) const = 0;
  // The distinct (design, service) force pairs of point p (1..9) of element
  // e over the governing combinations of the request (case kinds 4..).
  virtual std::vector<TVasalasEllForcePair> GoverningPairs(uint8_t analysisKind, uint8_t caseKind, int64_t e,
                                                           int32_t p) const = 0;
  // Progress of a computation: started with its text and maximum, advanced,
  // ended on every path.
  virtual void StartProgress(int32_t /*text*/, int64_t /*maximum*/) {}
  virtual void AdvanceProgress() {}
  virtual void EndProgress() {}
};

// Record operations, also used by the readers' tests.
// Merges a fresh record into a stored one: point f only (0: every used
// point); a failure stays, a pass replaces "no verdict"; every pair widens;
// values still exactly 0 take the fresh value.
void VasalasEllMerge(TVasalasEllRec& stored, const TVasalasEllRec& fresh, int32_t usedPoints, int32_t f);
// Every used point takes the element-wide lowest and highest of each of the
// four check pairs.
void VasalasEllSummary(TVasalasEllRec& record, int32_t usedPoints);
// The verdict of a point from those of its two directions (0 no check, 1
// pass, 2 fail).
int32_t VasalasEllVerdict(int32_t x, int32_t y);

class TVasalasEllObj {
 public:
  static constexpr int32_t kProgressText = 11041;
  static constexpr int32_t kEmptyEnvelope = 1050;

  // Record i (1..) of the store; a zero record and false outside it.
  bool GetRecord(int64_t i, TVasalasEllRec& record) const;
  int64_t Count() const { return int64_t(records_.size()); }
  // The stored error id of point (1..9) and direction (0 x, 1 y); 0 none.
  int32_t GetError(int64_t element, int32_t point, int32_t direction) const;
  // 1 when every used point of the element passed; otherwise the state of
  // the first point that did not (0 or 2). An element without a record was
  // never checked: 0.
  int32_t ElementStatus(int64_t element) const;
  void Clear();
  // The next Update recomputes whatever it is asked.
  void Forget() { computed_ = false; }

  // Makes the store valid for the request; recomputes when the element
  // count, the analysis kind or the class of the case kind ({1,2,3},
  // {4,5,6}, the others) changed, or the single case did.
  void Update(TDBSzabvanyObj& code, TVasalasEllSource& source, uint8_t analysisKind, uint8_t caseKind,
              int32_t caseIndex, bool reportErrors);
  void Recompute(TDBSzabvanyObj& code, TVasalasEllSource& source, uint8_t analysisKind, uint8_t caseKind,
                 int32_t caseIndex, bool reportErrors);

  // The error list of the last computation (kept only when errors were to
  // be reported), in the order met.
  const std::vector<TVasalasEllMessage>& Messages() const { return messages_; }

 private:
  void ZeroAll(int64_t count);
  void CheckElementCase(TDBSzabvanyObj& code, TVasalasEllSource& source, int64_t e, bool designable,
                        const TSurfaceForceRec (&forces)[9], bool reportErrors);
  void CheckElementGoverning(TDBSzabvanyObj& code, TVasalasEllSource& source, uint8_t analysisKind,
                             uint8_t caseKind, int64_t e, bool designable, bool reportErrors);
  void CheckPoint(TDBSzabvanyObj& code, TVasalasEllSource& source, int64_t e, bool designable,
                  const TSurfaceForceRec& f1, const TSurfaceForceRec& f2, int32_t k, TVasalasEllRec& scratch,
                  bool reportErrors);
  void Grow(int64_t count);
  void MergeInto(int64_t e, const TVasalasEllRec& fresh, int32_t usedPoints, int32_t f);
  void Summarise(int64_t e, int32_t usedPoints);

  std::vector<TVasalasEllRec> records_;
  std::vector<uint8_t> used_;  // used points of each record (2n + 1)
  std::vector<TVasalasEllHibaRec> errors_;
  std::vector<TVasalasEllMessage> messages_;
  bool computed_ = false;
  uint8_t lastAnalysis_ = 0;
  uint8_t lastCaseKind_ = 0;
  int32_t lastCase_ = 0;
  int64_t lastCount_ = 0;
};
