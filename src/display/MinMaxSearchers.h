// The searchers of the min / max search: each visits the entities that carry
// one family of results and are shown in the view, asks the model for their
// values in the view's analysis kind and case selection, and offers every
// value vector to a min / max store, which keeps the rows at the extremes.
// The order of the visits (family pass by pass, ascending indexes, points
// along a bar from 1) decides which of several equal extremes comes first.
#pragma once

#include <cstdint>
#include <functional>

class TKorvDataBase;
class TSimitObj;
class TSMinMaxObj;

// What a kept row is; stored with the row as its own 4-byte data.
enum TMinMaxRowKind : int32_t {
  mrkNode = 1, mrkLine = 2, mrkSurface = 3, mrkBeamSection = 4, mrkTruss = 5, mrkRibSection = 6,
  mrkNodalSupport = 7, mrkLineSupportPoint = 8, mrkBeddedBarPoint = 9, mrkSpring = 10, mrkGap = 11,
  mrkSteelPoint = 13,
};

// The view's side of a search: its results, its case selection and what it
// shows. An unset test shows everything (the parts display off).
struct TMinMaxScan {
  TKorvDataBase* Db = nullptr;
  // 1 linear static results, 2 nonlinear; the vibration kinds for mode shapes.
  uint8_t AnalysisKind = 1;
  // Case selection: 0 one result, 1 to 3 envelope minimum / maximum / both,
  // 4 to 6 governing minimum / maximum / both.
  uint8_t Mode = 0;
  int32_t Entry = 1;
  // The component the view shows.
  int32_t ShownComponent = 1;
  // The view shows the pair of bar stresses (39) and the stress button was
  // chosen: both stresses are searched, one slot each.
  bool StressPair = false;
  std::function<bool(int64_t)> NodeShown, LineShown, SurfaceShown, SupportShown;
  // The smoothing groups of the view's result set; none: no node or line
  // midpoint values.
  TSimitObj* Smoothing = nullptr;
  // Surface node forces in percent of the view's reference of component 1..8.
  std::function<float(int32_t component, float value)> Percent;
  // Whether a surface element carries a crack width of the component.
  std::function<bool(int32_t surface, int32_t component)> HasCrackWidth;
  // Brings the reinforcement checks of the view up to date.
  std::function<void()> PrepareReinforcementChecks;

  uint8_t ResultSet() const { return AnalysisKind == 2 ? 2 : 1; }
  bool IsNodeShown(int64_t i) const { return !NodeShown || NodeShown(i); }
  bool IsLineShown(int64_t i) const { return !LineShown || LineShown(i); }
  bool IsSurfaceShown(int64_t i) const { return !SurfaceShown || SurfaceShown(i); }
  bool IsSupportShown(int64_t i) const { return !SupportShown || SupportShown(i); }
};

// Each fills the store in place for the chosen component id and slot.
void SearchDisplacements(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchBarForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchBarStresses(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchInfluenceValues(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchNodalSupportForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchLineSupportForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchSurfaceSupportForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchSpringForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchGapForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchSurfaceStresses(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchShapeDisplacements(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot,
                              int32_t group);
void SearchSurfaceResults(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot,
                          int32_t group);
void SearchSurfaceNodeForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchSteelChecks(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchGoverningSteelCheck(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchAppliedReinforcement(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchSpringModulus(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);
void SearchReinforcementCheck(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot);

// The searcher of a result group (10 the gap force, 19 the governing steel
// check); false for a group without one.
bool RunMinMaxSearcher(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t group, int32_t component, int32_t slot);
