/*
 * Measures bars of section 1 against the pick polygons and changes or deletes those that do not
 * suit the concrete. One distance query feeds the minimum, the cover question and the sliding, so
 * all three judge a bar by the same clear cover. Changes go straight into the session's bar list,
 * with an undo step added ahead of the first one and the results flag cleared afterwards. Deletion
 * works through the selection flags, so an earlier selection does not survive it.
 */
#include "design/rccolumn/ColumnBarUpkeep.h"

#include <cmath>
#include <vector>

#include "design/rccolumn/VBOEllSession.h"
#include "foundation/geometry/PlaneGeometry.h"
#include "foundation/settings/ShellHooks.h"
#include "sections/SectionGraph.h"

namespace {

// A clear cover equal to the new one, within rounding, is kept.
constexpr double kCoverEquality = 1e-7;

}  // namespace

TColumnBarUpkeep::TColumnBarUpkeep(TVBOEllSession& session) : s_(session) {}

TBarSectionOutline TColumnBarUpkeep::Outline() const {
  if (!s_.Data.HasGeometry()) return {};
  return BarOutlineOf(s_.Sections.GetGraph(1));
}

double TColumnBarUpkeep::BarEdgeDistance(bool toCentre, double d, double y, double z) const {
  const TAzonPoliListObj& pick = s_.Data.PickPolygons;
  double best = -1;
  std::vector<TVector3> run;
  for (int64_t i = 1; i <= pick.Count(); ++i) {
    pick.GetPolygon(i, run);
    // Measured into the concrete: SignedDistanceToLine is negative on the
    // left of an edge, where the concrete of a counter-clockwise outline lies.
    const double side = PickPolygonMaterialRight(pick, i) ? 1.0 : -1.0;
    // The run repeats its first vertex at the end, so stopping one short still covers the closing
    // edge.
    for (size_t k = 0; k + 1 < run.size(); ++k) {
      TVector2 f;
      double r = side * SignedDistanceToLine(y, z, run[k].y, run[k].z, run[k + 1].y, run[k + 1].z, &f);
      // The distance is to the infinite line; without this test the extension of an edge lying
      // elsewhere could win.
      if (!IsPointOnSegment2D(TPoint2d{run[k].y, run[k].z}, TPoint2d{run[k + 1].y, run[k + 1].z}, TPoint2d{f.x, f.y},
                              kBarGridStep))
        continue;
      // With D = 20 mm, a centre 0.045 m deep has a clear cover of 0.045 - 0.010 = 0.035 m.
      if (!toCentre) r -= d / 1000 / 2;
      // Negative values, from a centre beyond the edge or a bar reaching across it, are dropped:
      // another edge may then supply the result, or it falls to 0.
      if (r >= 0 && (best < 0 || r < best)) best = r;
    }
  }
  return best < 0 ? 0 : RoundToBarGrid(best);
}

double TColumnBarUpkeep::MinBarEdgeDistance(bool toCentre) const {
  const int32_t n = s_.Columns.BarCount(1);
  if (n <= 0) return kNoBarsEdgeDistance;
  double best = -1;
  for (int32_t j = 1; j <= n; ++j) {
    TColumnBarRec b;
    if (!s_.Columns.GetBar(s_.Columns.BarIndex(1, j), b)) continue;
    const double r = BarEdgeDistance(toCentre, b.D, b.Y, b.Z);
    if (r >= 0 && (best < 0 || r < best)) best = r;
  }
  return best < 0 ? 0 : best;
}

TDiameterOutcome TColumnBarUpkeep::ApplyDiameter(double d) {
  TDiameterOutcome out;
  TVBOKmtList& list = s_.Columns;
  const int32_t n = list.BarCount(1);
  const bool geometry = s_.Data.HasGeometry();
  for (int32_t i = 1; i <= n; ++i) {
    const int64_t k = list.BarIndex(1, i);
    if (!list.BarHasFlag(k, kBarSelected)) continue;
    TColumnBarRec bar;
    list.GetBar(k, bar);
    const TColumnBarRec candidate{bar.Y, bar.Z, float(d)};
    if (!geometry || !IsInsideSection(s_.Sections.GetGraph(1), bar.Y, bar.Z)) {
      out.Outside = true;
      continue;
    }
    bool overlap = false;
    // Bars already enlarged in this pass count with their new diameter, so bar order matters. Two
    // selected 20 mm bars 25 mm apart, set to 26: the first needs (20 + 26) / 2 = 23 mm and
    // changes, the second needs 26 mm and is refused.
    for (int32_t j = 1; j <= n && !overlap; ++j) {
      if (j == i) continue;
      TColumnBarRec other;
      list.GetBar(list.BarIndex(1, j), other);
      overlap = BarsOverlap(other, candidate);
    }
    if (overlap) {
      out.Overlap = true;
      continue;
    }
    if (bar.D == candidate.D) continue;  // nothing to change, no undo step
    if (out.Changed == 0) s_.AddUndoStep(ProgramText(kTextBarDiameterStep));
    list.PutBar(k, candidate);
    ++out.Changed;
    s_.Data.ResultsValid = false;
  }
  return out;
}

bool TColumnBarUpkeep::CoverQuestionDue(double c) const {
  return s_.Columns.BarCount(1) > 0 && c > MinBarEdgeDistance(false) + kCoverEquality;
}

TCoverOutcome TColumnBarUpkeep::ApplyCoverToBars(double c) {
  TCoverOutcome out;
  TVBOKmtList& list = s_.Columns;
  // From here on the selection flag marks bars to delete, so flags set earlier must go first.
  list.SelectAll(false);
  const TBarSectionOutline outline = Outline();
  const int32_t n = list.BarCount(1);
  for (int32_t j = 1; j <= n; ++j) {
    const int64_t k = list.BarIndex(1, j);
    TColumnBarRec bar;
    list.GetBar(k, bar);
    if (!(c > BarEdgeDistance(false, bar.D, bar.Y, bar.Z) + kCoverEquality)) continue;
    double y = bar.Y, z = bar.Z;
    bool invalid = false;
    // The slide works on local copies, so a failed one leaves the stored bar in place. It is only
    // marked here; deleting inside the loop would upset the numbering that j and n rely on.
    if (!SnapToCoverLine(s_.Data.PickPolygons, outline, bar, c, y, z, invalid) || invalid) {
      list.SetBarFlag(k, kBarSelected, true);
      continue;
    }
    if (out.Moved == 0) s_.AddUndoStep(ProgramText(kTextCoverMoveStep));
    list.PutBar(k, TColumnBarRec{float(y), float(z), bar.D});
    ++out.Moved;
  }
  if (list.SelectedBarCount() > 0) {
    s_.AddUndoStep(ProgramText(kTextCoverRemoveStep));
    const int32_t before = list.BarCount(1);
    list.DeleteSelectedBars(1);
    out.Removed = before - list.BarCount(1);
  }
  if (out.Moved > 0 || out.Removed > 0) s_.Data.ResultsValid = false;
  return out;
}

bool TColumnBarUpkeep::AllBarsAdmissible() {
  badBar_ = -1;
  // Without an outline there is nothing to judge the bars by: none goes.
  if (!s_.Data.HasGeometry()) return true;
  const int32_t n = s_.Columns.BarCount(1);
  for (int32_t j = 1; j <= n; ++j) {
    TColumnBarRec b;
    s_.Columns.GetBar(s_.Columns.BarIndex(1, j), b);
    if (!IsInsideSection(s_.Sections.GetGraph(1), b.Y, b.Z)) {
      badBar_ = j;
      return false;
    }
  }
  return true;
}

int32_t TColumnBarUpkeep::RemoveInadmissibleBars() {
  int32_t removed = 0;
  TVBOKmtList& list = s_.Columns;
  // Each deletion renumbers the bars, so the search starts afresh every time; it ends with badBar_
  // back at -1.
  while (!AllBarsAdmissible()) {
    if (removed == 0) s_.AddUndoStep(ProgramText(kTextRemoveOutsideStep));
    list.SelectAll(false);
    list.SetBarFlag(list.BarIndex(1, badBar_), kBarSelected, true);
    list.DeleteSelectedBars(1);
    ++removed;
    s_.Data.ResultsValid = false;
  }
  return removed;
}
