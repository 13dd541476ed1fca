/*
 * Builds the list of surface design hooks, each a display name paired with whether the installed
 * formula set can do that job. Nothing is installed here: the file-local helpers probe whatever
 * set DesignFormulas() returns at that moment, with empty input, and look only at whether the set
 * says "not available". The answers are a snapshot taken while the list is built, so the formulas
 * have to be installed before SurfaceDesignHookRegister is called.
 */
#include "design/rcbeam/surface/SurfaceDesignRegister.h"

#include <cstdint>

#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"

namespace {

// The installed set answers the code's formula kind itself: an empty input
// list is no section (status 2), never "not available".
bool SurfaceDesignRegisterAnswers(int32_t codeId, TSurfaceFormula formula) {
  // Both outputs exist only to satisfy the call and are dropped. The return code alone decides, so
  // a failed design of the empty input still counts as an installed formula.
  TSurfaceDesignResult result;
  int32_t error = 0;
  return DesignFormulas().SurfaceFormula(codeId, formula, {}, result, error) != kDesignNotAvailable;
}

// The installed set computes the code's crack widths itself: an empty
// crack record gives zero widths, never "not available".
bool SurfaceDesignRegisterCracks(int32_t codeId) {
  // The record is value-initialised so that the probe does not hand indeterminate fields to the
  // crack routine; the computed widths are not looked at.
  TCrackRec crack{};
  TCrackResult result;
  return DesignFormulas().CrackLimits(codeId, crack, result) != kDesignNotAvailable;
}

// The installed set makes the code's moment-curvature object.
bool SurfaceDesignRegisterMakesMKappa(int32_t codeId) { return DesignFormulas().CreateMKappa(codeId) != nullptr; }

}  // namespace

// Three formula kinds, the moment-curvature object and the crack widths are probed for the
// Hungarian, Romanian, Eurocode and Eurocode variant codes. DIN 1045 is listed with plates and
// membranes only, in line with SectionDesign.h, which declares no DIN shell routine.
THookRegister SurfaceDesignHookRegister() {
  using F = TSurfaceFormula;
  // Each entry runs its probe while the list is being built. A code or kind added to the formulas
  // shows up here only when it gets an entry of its own.
  return {
      InstalledHook("DesignFormulas: Hungarian shells", SurfaceDesignRegisterAnswers(dcHungarian, F::BendingAndForce)),
      InstalledHook("DesignFormulas: Hungarian plates", SurfaceDesignRegisterAnswers(dcHungarian, F::Bending)),
      InstalledHook("DesignFormulas: Hungarian membranes", SurfaceDesignRegisterAnswers(dcHungarian, F::InPlane)),
      InstalledHook("DesignFormulas: Romanian shells", SurfaceDesignRegisterAnswers(dcRomanian, F::BendingAndForce)),
      InstalledHook("DesignFormulas: Romanian plates", SurfaceDesignRegisterAnswers(dcRomanian, F::Bending)),
      InstalledHook("DesignFormulas: Romanian membranes", SurfaceDesignRegisterAnswers(dcRomanian, F::InPlane)),
      InstalledHook("DesignFormulas: Eurocode shells", SurfaceDesignRegisterAnswers(dcEurocode, F::BendingAndForce)),
      InstalledHook("DesignFormulas: Eurocode plates", SurfaceDesignRegisterAnswers(dcEurocode, F::Bending)),
      InstalledHook("DesignFormulas: Eurocode membranes", SurfaceDesignRegisterAnswers(dcEurocode, F::InPlane)),
      InstalledHook("DesignFormulas: Eurocode variant shells",
                    SurfaceDesignRegisterAnswers(dcEurocodeD, F::BendingAndForce)),
      InstalledHook("DesignFormulas: Eurocode variant plates", SurfaceDesignRegisterAnswers(dcEurocodeD, F::Bending)),
      InstalledHook("DesignFormulas: Eurocode variant membranes",
                    SurfaceDesignRegisterAnswers(dcEurocodeD, F::InPlane)),
      InstalledHook("DesignFormulas: Hungarian moment-curvature", SurfaceDesignRegisterMakesMKappa(dcHungarian)),
      InstalledHook("DesignFormulas: Romanian moment-curvature", SurfaceDesignRegisterMakesMKappa(dcRomanian)),
      InstalledHook("DesignFormulas: Eurocode moment-curvature", SurfaceDesignRegisterMakesMKappa(dcEurocode)),
      InstalledHook("DesignFormulas: Eurocode variant moment-curvature",
                    SurfaceDesignRegisterMakesMKappa(dcEurocodeD)),
      InstalledHook("DesignFormulas: DIN 1045 plates", SurfaceDesignRegisterAnswers(dcDIN1045, F::Bending)),
      InstalledHook("DesignFormulas: DIN 1045 membranes", SurfaceDesignRegisterAnswers(dcDIN1045, F::InPlane)),
      InstalledHook("DesignFormulas: Hungarian crack widths", SurfaceDesignRegisterCracks(dcHungarian)),
      InstalledHook("DesignFormulas: Romanian crack widths", SurfaceDesignRegisterCracks(dcRomanian)),
      InstalledHook("DesignFormulas: Eurocode crack widths", SurfaceDesignRegisterCracks(dcEurocode)),
      InstalledHook("DesignFormulas: Eurocode variant crack widths", SurfaceDesignRegisterCracks(dcEurocodeD)),
  };
}
