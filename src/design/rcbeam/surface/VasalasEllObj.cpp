/*
 * Checks the crack widths of the bars placed in surface elements, point by point, and keeps
 * extremes and a verdict for each element. Update reuses the stored results when the request
 * matches the last one; otherwise Recompute runs over load cases or governing force pairs. Both
 * paths send forces through CheckPoint into a scratch record, fold it into the store with
 * MergeInto and finish with Summarise. Records, used point counts and error codes are parallel
 * arrays indexed by element number minus one. The design code must be prepared before points are
 * checked and is released afterwards.
 */
#include "design/rcbeam/surface/VasalasEllObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "loads/data/DBSzabvanyObj.h"

namespace {

// The class of a case kind: single case and the others 0, envelopes 1,
// governing combinations 2.
int32_t VasalasEllCaseClass(uint8_t caseKind) {
  if (caseKind >= 1 && caseKind <= 3) return 1;
  if (caseKind >= 4 && caseKind <= 6) return 2;
  return 0;
}

// Infinite and NaN results become 0, which the merge treats as a slot not yet set.
float VasalasEllFinite(double v) { return std::isfinite(v) ? float(v) : 0.0f; }

// Low sits at the even index and high at the odd one after it, so pair 3 fills slots 6 and 7. The
// merge depends on this layout.
void VasalasEllSetPair(TVasalasEllPoint& p, int32_t pair, float low, float high) {
  p.Pairs[2 * pair] = low;
  p.Pairs[2 * pair + 1] = high;
}

// Three corners give 7 points and four give 9, the capacity of a record.
int32_t VasalasEllUsedPoints(int32_t corners) { return std::clamp(2 * corners + 1, 0, 9); }

// Ends the progress and releases the code's resources on every path.
class TVasalasEllProgressGuard {
 public:
  TVasalasEllProgressGuard(TVasalasEllSource& source, int64_t maximum) : source_(source) {
    source_.StartProgress(TVasalasEllObj::kProgressText, maximum);
  }
  ~TVasalasEllProgressGuard() { source_.EndProgress(); }
  TVasalasEllProgressGuard(const TVasalasEllProgressGuard&) = delete;
  TVasalasEllProgressGuard& operator=(const TVasalasEllProgressGuard&) = delete;

 private:
  TVasalasEllSource& source_;
};

// Copying is deleted because a second guard would release the design resources twice.
class TVasalasEllReleaseGuard {
 public:
  explicit TVasalasEllReleaseGuard(TDBSzabvanyObj& code) : code_(code) {}
  ~TVasalasEllReleaseGuard() { code_.ReleaseSurfaceDesign(); }
  TVasalasEllReleaseGuard(const TVasalasEllReleaseGuard&) = delete;
  TVasalasEllReleaseGuard& operator=(const TVasalasEllReleaseGuard&) = delete;

 private:
  TDBSzabvanyObj& code_;
};

}  // namespace

// One failing direction fails the point, but passing takes both: a pass in x with no verdict in y
// gives none.
int32_t VasalasEllVerdict(int32_t x, int32_t y) {
  if (x == vesFail || y == vesFail) return vesFail;
  if (x == vesPass && y == vesPass) return vesPass;
  return vesNone;
}

// With f at 0 all used points are merged, otherwise only point f. A failure is final and a pass
// replaces only a missing verdict, so the order of the cases does not affect the state.
void VasalasEllMerge(TVasalasEllRec& stored, const TVasalasEllRec& fresh, int32_t usedPoints, int32_t f) {
  const int32_t n = std::clamp(usedPoints, 0, 9);
  for (int32_t k = 1; k <= n; ++k) {
    if (f != 0 && k != f) continue;
    TVasalasEllPoint& s = stored.Points[k - 1];
    const TVasalasEllPoint& p = fresh.Points[k - 1];
    if (p.State == vesFail)
      s.State = vesFail;
    else if (p.State == vesPass && s.State == vesNone)
      s.State = vesPass;
    for (int32_t i = 0; i < 16; i += 2) {
      s.Pairs[i] = std::min(s.Pairs[i], p.Pairs[i]);
      s.Pairs[i + 1] = std::max(s.Pairs[i + 1], p.Pairs[i + 1]);
    }
    // A stored zero counts as unset. Merging 0.2 / 0.3 into 0 / 0 first gives 0 / 0.3, and this
    // step then takes 0.2 as the low value.
    for (int32_t i = 0; i < 16; ++i)
      if (s.Pairs[i] == 0.0f) s.Pairs[i] = p.Pairs[i];
  }
}

void VasalasEllSummary(TVasalasEllRec& record, int32_t usedPoints) {
  const int32_t n = std::clamp(usedPoints, 0, 9);
  if (n < 1) return;
  // Only the crack width pairs are spread over the element; moments stay with their point. Two
  // points holding 0.1 / 0.2 and 0.05 / 0.15 both end with 0.05 / 0.2. The range is complete
  // before it is written back, since writing overwrites its inputs.
  for (int32_t pair : {vepCx1, vepCy1, vepCx2, vepCy2}) {
    float low = record.Points[0].Pairs[2 * pair];
    float high = record.Points[0].Pairs[2 * pair + 1];
    for (int32_t k = 2; k <= n; ++k) {
      low = std::min(low, record.Points[k - 1].Pairs[2 * pair]);
      high = std::max(high, record.Points[k - 1].Pairs[2 * pair + 1]);
    }
    for (int32_t k = 1; k <= n; ++k) VasalasEllSetPair(record.Points[k - 1], pair, low, high);
  }
}

// An index out of range clears the caller's record as well as returning false, so no values of an
// earlier element remain in it.
bool TVasalasEllObj::GetRecord(int64_t i, TVasalasEllRec& record) const {
  if (i < 1 || i > Count()) {
    std::memset(&record, 0, sizeof record);
    return false;
  }
  record = records_[size_t(i - 1)];
  return true;
}

// Each point has two codes side by side: point 3 in direction 1 is entry 5. The bound is the size
// of errors_, not Count(), because errors_ is filled only when some element has parameters.
int32_t TVasalasEllObj::GetError(int64_t element, int32_t point, int32_t direction) const {
  if (element < 1 || element > int64_t(errors_.size()) || point < 1 || point > 9 || direction < 0 || direction > 1)
    return 0;
  return errors_[size_t(element - 1)].Errors[2 * (point - 1) + direction];
}

int32_t TVasalasEllObj::ElementStatus(int64_t element) const {
  // An element the check never reached has no verdict; reporting it as
  // satisfied would pass reinforcement nobody checked.
  if (element < 1 || element > Count()) return vesNone;
  const TVasalasEllRec& r = records_[size_t(element - 1)];
  // A record of zeros written without an element behind it has no verdict
  // at its first point.
  const int32_t used = std::max<int32_t>(used_[size_t(element - 1)], 1);
  // Passing needs every used point to pass; otherwise the first other state in point order is the
  // answer.
  for (int32_t k = 1; k <= used; ++k)
    if (r.Points[k - 1].State != vesPass) return r.Points[k - 1].State;
  return vesPass;
}

void TVasalasEllObj::Clear() {
  records_.clear();
  used_.clear();
  errors_.clear();
}

// Gives every element a record without a verdict and a used count of 0. A negative count is taken
// as 0.
void TVasalasEllObj::ZeroAll(int64_t count) {
  records_.assign(size_t(std::max<int64_t>(count, 0)), TVasalasEllRec{});
  used_.assign(records_.size(), 0);
}

void TVasalasEllObj::Update(TDBSzabvanyObj& code, TVasalasEllSource& source, uint8_t analysisKind, uint8_t caseKind,
                            int32_t caseIndex, bool reportErrors) {
  const int64_t count = source.ElementCount();
  if (count <= 0) return;
  // Case kinds of one class share results, so going from kind 1 to 3 recomputes nothing. The case
  // index matters only after kind 0: case 2 followed by case 5 recomputes. Only the request and
  // the element count are compared, so changed bars or forces alone do not trigger a new run.
  const bool same = computed_ && count == lastCount_ && analysisKind == lastAnalysis_ &&
                    VasalasEllCaseClass(caseKind) == VasalasEllCaseClass(lastCaseKind_) &&
                    !(lastCaseKind_ == 0 && caseIndex != lastCase_);
  if (!same) Recompute(code, source, analysisKind, caseKind, caseIndex, reportErrors);
}

void TVasalasEllObj::Recompute(TDBSzabvanyObj& code, TVasalasEllSource& source, uint8_t analysisKind,
                               uint8_t caseKind, int32_t caseIndex, bool reportErrors) {
  Clear();
  messages_.clear();
  // Reset before the early return below, so an analysis kind that is turned away leaves nothing
  // for Update to reuse.
  computed_ = false;
  if (analysisKind != 1 && analysisKind != 2) return;
  const int64_t count = source.ElementCount();
  // Without parameters anywhere the store stays empty and each element reports no verdict, yet the
  // run still counts as computed.
  if (source.AnyParams()) {
    errors_.assign(size_t(std::max<int64_t>(count, 0)), TVasalasEllHibaRec{});
    int32_t e = code.IsCaseKindAllowed(caseKind);
    if (e == 0) {
      std::string text;
      // Created before the preparation, so the release also follows a preparation that fails.
      TVasalasEllReleaseGuard release(code);
      e = code.PrepareSurfaceDesign(text);
      // Kinds up to 3 are checked case by case with one force state per point; higher kinds take
      // pairs of governing forces instead.
      if (e == 0 && caseKind <= 3) {
        const std::vector<int32_t> cases = source.Cases(analysisKind, caseKind, caseIndex);
        // An empty case list is not an error code: it has its own message and leaves e at 0, so
        // the error branch below does not run.
        if (cases.empty()) {
          if (reportErrors) messages_.push_back({kEmptyEnvelope, 0, 0});
          ZeroAll(count);
        } else {
          // One step is advanced per case and element, so 3 cases over 200 elements make 600.
          TVasalasEllProgressGuard progress(source, int64_t(cases.size()) * count);
          std::vector<TVasalasEllMessage> ignored;
          for (int32_t c : cases)
            for (int64_t i = 1; i <= count; ++i) {
              source.AdvanceProgress();
              ignored.clear();
              const bool designable = source.Designable(i, reportErrors ? messages_ : ignored);
              // Zeroed for each element, so points the source does not fill hold zero rather than
              // the previous element's forces.
              TSurfaceForceRec forces[9] = {};
              source.CaseForces(analysisKind, c, i, forces);
              CheckElementCase(code, source, i, designable, forces, reportErrors);
            }
        }
      } else if (e == 0) {
        TVasalasEllProgressGuard progress(source, count);
        std::vector<TVasalasEllMessage> ignored;
        for (int64_t i = 1; i <= count; ++i) {
          source.AdvanceProgress();
          ignored.clear();
          const bool designable = source.Designable(i, reportErrors ? messages_ : ignored);
          CheckElementGoverning(code, source, analysisKind, caseKind, i, designable, reportErrors);
        }
      }
    }
    // A refused case kind and a failed preparation both end here. Element 0 and point 0 mark the
    // message as belonging to the whole run.
    if (e != 0) {
      if (reportErrors) messages_.push_back({e, 0, 0});
      ZeroAll(count);
    }
    // Elements the computation did not reach (none in the store beyond
    // them) still get a record, so every element is answered.
    if (Count() < count) Grow(count);
  }
  if (!reportErrors) messages_.clear();
  // Set after an error as well, so repeating the same request does not run the failing preparation
  // again.
  computed_ = true;
  lastAnalysis_ = analysisKind;
  lastCaseKind_ = caseKind;
  lastCase_ = caseIndex;
  lastCount_ = count;
}

// Computes both directions of point k for the force states f1 and f2 and overwrites that point in
// scratch. A plain load case passes the same state twice.
void TVasalasEllObj::CheckPoint(TDBSzabvanyObj& code, TVasalasEllSource& source, int64_t e, bool designable,
                                const TSurfaceForceRec& f1, const TSurfaceForceRec& f2, int32_t k,
                                TVasalasEllRec& scratch, bool reportErrors) {
  TVasalasEllPoint p{};
  TSurfaceDesignData data{};
  source.DesignData(e, data);
  double nx1 = 0, ny1 = 0, nx2 = 0, ny2 = 0, mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
  code.DesignMomentPair(nx1, ny1, f1.nx, f1.ny, f1.nxy);
  code.DesignMomentPair(nx2, ny2, f2.nx, f2.ny, f2.nxy);
  code.DesignForcePair(mx1, my1, f1.mx, f1.my, f1.mxy);
  code.DesignForcePair(mx2, my2, f2.mx, f2.my, f2.mxy);

  // An element without parameters, or one not designable, still gets its design moments recorded,
  // but no crack widths and no verdict.
  const bool assigned = designable && source.HasParams(e);
  // Five entries let the layer number 1 to 4 index directly; entry 0 stays empty.
  TBarDistribution layers[5];
  bool itemsRead = false;
  // The layers are read at most once per point and only when needed, then serve both directions.
  auto readItems = [&]() {
    if (itemsRead) return;
    for (int32_t l = 1; l <= 4; ++l) source.LayerItems(e, l, layers[l]);
    itemsRead = true;
  };
  int32_t verdict[2] = {0, 0};
  for (int32_t d = 0; d < 2; ++d) {
    const double md1 = d == 0 ? mx1 : my1, nd1 = d == 0 ? nx1 : ny1;
    const double md2 = d == 0 ? mx2 : my2, nd2 = d == 0 ? nx2 : ny2;
    // The order is moment, normal force, mxy and nxy of the first state, then the same four of the
    // second. The block is rewritten for each direction.
    const float work[8] = {float(md1), float(nd1), f1.mxy, f1.nxy, float(md2), float(nd2), f2.mxy, f2.nxy};
    std::memcpy(data.Values, work, sizeof work);
    // Low and high are equal here because a point sees one value at a time; the range opens up
    // when records are merged.
    VasalasEllSetPair(p, d == 0 ? vepMx1 : vepMy1, VasalasEllFinite(md1), VasalasEllFinite(md1));
    VasalasEllSetPair(p, d == 0 ? vepMx2 : vepMy2, VasalasEllFinite(md2), VasalasEllFinite(md2));
    int32_t r = 0;
    if (assigned) {
      // Layers 3 and 1 hold the x bars, 4 and 2 the y bars. A direction with neither is not
      // computed and keeps verdict 0.
      readItems();
      // The top layer of the direction, failing that its bottom layer.
      const bool any = d == 0 ? (!layers[3].empty() || !layers[1].empty())
                              : (!layers[4].empty() || !layers[2].empty());
      if (any) {
        // All four layers are passed whichever direction is computed, ordered x top, x bottom, y
        // top, y bottom.
        const TBarDistribution dists[4] = {layers[3], layers[1], layers[4], layers[2]};
        double w[4] = {0, 0, 0, 0};
        int32_t error = 0;
        r = code.ComputeCrackWidths(data, d, error, w, dists);
        VasalasEllSetPair(p, d == 0 ? vepCx1 : vepCy1, VasalasEllFinite(w[0]), VasalasEllFinite(w[1]));
        VasalasEllSetPair(p, d == 0 ? vepCx2 : vepCy2, VasalasEllFinite(w[2]), VasalasEllFinite(w[3]));
        if (r == vesFail) {
          if (reportErrors) messages_.push_back({error, e, k});
          // Stored whether or not messages are wanted. A later failing case or pair overwrites the
          // code of an earlier one at the same point and direction.
          if (e >= 1 && e <= int64_t(errors_.size())) errors_[size_t(e - 1)].Errors[2 * (k - 1) + d] = error;
        }
      }
    }
    verdict[d] = r;
  }
  p.State = VasalasEllVerdict(verdict[0], verdict[1]);
  scratch.Points[k - 1] = p;
}

void TVasalasEllObj::MergeInto(int64_t e, const TVasalasEllRec& fresh, int32_t usedPoints, int32_t f) {
  if (e < 1) return;
  // Brings the used counts to the length of the records before either array is indexed or grown.
  used_.resize(records_.size(), 0);
  // The first result of an element beyond the store is copied whole, so its values do not pass
  // through a merge with zeros, and f plays no part.
  if (e > Count()) {
    Grow(e);
    records_[size_t(e - 1)] = fresh;
    used_[size_t(e - 1)] = uint8_t(usedPoints);
    return;
  }
  VasalasEllMerge(records_[size_t(e - 1)], fresh, usedPoints, f);
}

// Both arrays are resized together to stay parallel. Existing entries keep their values and new
// ones start as zero records with no used points.
void TVasalasEllObj::Grow(int64_t count) {
  records_.resize(size_t(count), TVasalasEllRec{});
  used_.resize(size_t(count), 0);
}

void TVasalasEllObj::Summarise(int64_t e, int32_t usedPoints) {
  if (e < 1 || e > Count()) return;
  VasalasEllSummary(records_[size_t(e - 1)], usedPoints);
}

void TVasalasEllObj::CheckElementCase(TDBSzabvanyObj& code, TVasalasEllSource& source, int64_t e, bool designable,
                                      const TSurfaceForceRec (&forces)[9], bool reportErrors) {
  const int32_t used = VasalasEllUsedPoints(source.CornerCount(e));
  TVasalasEllRec scratch{};
  for (int32_t k = 1; k <= used; ++k)
    CheckPoint(code, source, e, designable, forces[k - 1], forces[k - 1], k, scratch, reportErrors);
  // In the first case the store may not reach this element yet; MergeInto then appends the record
  // and sets its count.
  if (e <= Count()) used_[size_t(e - 1)] = uint8_t(used);
  MergeInto(e, scratch, used, 0);
  Summarise(e, used);
}

void TVasalasEllObj::CheckElementGoverning(TDBSzabvanyObj& code, TVasalasEllSource& source, uint8_t analysisKind,
                                           uint8_t caseKind, int64_t e, bool designable, bool reportErrors) {
  const int32_t used = VasalasEllUsedPoints(source.CornerCount(e));
  TVasalasEllRec scratch{};
  // The record must exist before the pairs are merged, so that an element without any governing
  // pair still has a record and a used count.
  if (e > Count()) Grow(e);
  used_[size_t(e - 1)] = uint8_t(used);
  for (int32_t k = 1; k <= used; ++k)
    for (const TVasalasEllForcePair& pair : source.GoverningPairs(analysisKind, caseKind, e, k)) {
      CheckPoint(code, source, e, designable, pair.first, pair.second, k, scratch, reportErrors);
      // Only point k is merged. Scratch still holds the last pair of the earlier points, and each
      // new pair overwrites point k, so its result has to be folded in before the next one is
      // computed.
      MergeInto(e, scratch, used, k);
    }
  // Runs once all points are merged, since the crack width range covers every used point of the
  // element.
  Summarise(e, used);
}
