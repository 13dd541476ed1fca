/*
 * Turns a numeric result id into a family record, and a fill kind into one call on the value
 * window. The two steps are linked only by TValueFill: the lookup names the fill, and the dispatch
 * picks the window method and passes the request on unchanged. Neither step keeps state, so an id
 * gives the same family each time.
 */
#include "ui/views/ResultValuePick.h"

#include "ui/views/ResultValueWindow.h"

namespace {

// Both ends count as inside.
bool In(int32_t c, int32_t first, int32_t last) { return c >= first && c <= last; }

}  // namespace

// The ranges do not overlap, so the order of the tests does not affect the answer. Ids in the gaps
// 77 to 80, 120 to 121 and 160 to 162, below 1 or above 190 get the default record. A bit does not
// identify a fill: 81 to 86 and 156 to 159 share bit 31 with different fills.
TResultValueFamily ResultValueFamilyOf(int32_t id) {
  using F = TValueFill;
  auto f = [](int32_t bit, F fill, bool second, bool rebar = false) {
    TResultValueFamily r;
    r.Bit = bit, r.Fill = fill, r.SecondSet = second, r.NeedsRebarParams = rebar;
    return r;
  };
  if (In(id, 1, 8)) return f(14, F::Displacement, true);
  if (In(id, 9, 14)) return f(15, F::BarForces, true);
  if (In(id, 15, 17)) return f(18, F::Influence, false);
  if (In(id, 18, 36)) return f(16, F::SurfaceForces, true);
  if (In(id, 37, 41)) return f(17, F::BarStresses, true);
  if (In(id, 42, 49)) return f(19, F::NodalSupport, true);
  if (In(id, 50, 57)) return f(20, F::LineSupport, true);
  if (In(id, 58, 60)) return f(21, F::SurfaceSupport, true);
  // Id 61 shares bit 21 with ids 58 to 60 but carries the fill None, so passing its fill to
  // CallValueFill shows nothing. It is the one id that sets QueryOnly here.
  if (id == 61) {
    TResultValueFamily r = f(21, F::None, true);
    r.QueryOnly = true;
    return r;
  }
  if (In(id, 62, 67)) return f(22, F::Spring, true);
  if (id == 68) return f(23, F::Gap, true);
  if (In(id, 69, 76)) return f(29, F::BucklingShape, false);
  if (In(id, 81, 86)) return f(31, F::SurfaceReinforcement, false, true);
  if (In(id, 87, 113)) return f(24, F::SurfaceStresses, true);
  if (In(id, 114, 119)) return f(32, F::CrackWidth, false, true);
  if (In(id, 122, 129)) return f(25, F::SurfaceForceRatios, false);
  // Which of the three check groups is the design code's; SteelFirst stands for all three.
  if (In(id, 130, 154)) return f(36, F::SteelFirst, false);
  if (id == 155) return f(36, F::SteelUtilisation, false);
  if (In(id, 156, 159)) return f(31, F::PlateDesignLengths, false, true);
  // Bit is -1 for this range, the bed moduli and both reinforcement check ranges. Code that shifts
  // by Bit must test for that first, since a negative shift count is undefined.
  if (In(id, 163, 168)) return f(-1, F::AppliedReinforcement, false);
  if (In(id, 169, 170)) return f(-1, F::BedModulus, false);
  if (In(id, 171, 178)) return f(27, F::ModeShape, false);
  if (In(id, 179, 184)) return f(-1, F::ReinforcementCheck, false);
  if (In(id, 185, 190)) return f(-1, F::ReinforcementCheckSecond, false);
  return {};
}

// The switch has no default label, so compilers can warn when a new TValueFill member lacks a
// case. At run time such a value would call nothing.
void CallValueFill(TResultValueWindow& w, TValueFill fill, const TErtekRequest& r) {
  using F = TValueFill;
  switch (fill) {
    case F::None: break;
    case F::Displacement: w.ShowDisplacement(r); break;
    case F::Influence: w.ShowInfluenceValue(r); break;
    case F::NodalSupport: w.ShowNodalSupportForces(r); break;
    case F::LineSupport: w.ShowLineSupportForces(r); break;
    case F::SurfaceSupport: w.ShowSurfaceSupportForces(r); break;
    case F::Spring: w.ShowSpringForces(r); break;
    case F::Gap: w.ShowGapForce(r); break;
    case F::BucklingShape: w.ShowBucklingShape(r); break;
    case F::ModeShape: w.ShowModeShape(r); break;
    case F::BarForces: w.ShowBarForces(r); break;
    case F::BarStresses: w.ShowBarStresses(r); break;
    case F::SteelFirst: w.ShowSteelCheckFirst(r); break;
    // ResultValueFamilyOf gives SteelFirst for all of 130 to 154, so the second and third checks
    // run only when the caller passes those fills itself.
    case F::SteelSecond: w.ShowSteelCheckSecond(r); break;
    case F::SteelThird: w.ShowSteelCheckThird(r); break;
    case F::SteelUtilisation: w.ShowSteelUtilisation(r); break;
    case F::SurfaceForces: w.ShowSurfaceForces(r); break;
    case F::SurfaceStresses: w.ShowSurfaceStresses(r); break;
    case F::SurfaceForceRatios: w.ShowSurfaceForceRatios(r); break;
    case F::BedModulus: w.ShowBedModulus(r); break;
    case F::SurfaceReinforcement: w.ShowSurfaceReinforcement(r); break;
    case F::PlateDesignLengths: w.ShowPlateDesignLengths(r); break;
    case F::AppliedReinforcement: w.ShowAppliedReinforcement(r); break;
    case F::CrackWidth: w.ShowCrackWidth(r); break;
    case F::ReinforcementCheck: w.ShowReinforcementCheck(r); break;
    case F::ReinforcementCheckSecond: w.ShowReinforcementCheckSecond(r); break;
  }
}
