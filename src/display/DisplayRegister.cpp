#include "display/DisplayRegister.h"

#include "display/ResultPageHooks.h"

TReinforcementInfoShower ShowReinforcementInfoProc = nullptr;

THookRegister DisplayHookRegister() {
  const TResultPageHooks& h = ResultPageHooks();
  constexpr const char* kControls = "the result page controls of the main window";
  return {
      WaitingHook("ShowReinforcementInfoProc", ShowReinforcementInfoProc, "the reinforcement parameters window"),
      InstalledHook("ResultPageHooks.ShowPage", h.ShowPage),
      InstalledHook("ResultPageHooks.PageEnabled", h.PageEnabled),
      WaitingHook("ResultPageHooks.SetResultPageKind", h.SetResultPageKind, kControls),
      WaitingHook("ResultPageHooks.EnablePageControls", h.EnablePageControls, kControls),
      WaitingHook("ResultPageHooks.RefillCaseCombo", h.RefillCaseCombo, kControls),
      WaitingHook("ResultPageHooks.FillComponentAndDisplayCombos", h.FillComponentAndDisplayCombos, kControls),
      WaitingHook("ResultPageHooks.SyncResultToolbar", h.SyncResultToolbar, kControls),
      WaitingHook("ResultPageHooks.ShowBarResultDiagram", h.ShowBarResultDiagram, "the bar result diagram window"),
      WaitingHook("ResultPageHooks.ShowUtilisationDiagram", h.ShowUtilisationDiagram,
                  "the utilisation diagram window"),
      WaitingHook("ResultPageHooks.HasSteelDesignResults", h.HasSteelDesignResults, "the steel design"),
      WaitingHook("ResultPageHooks.HasCrackWidth", h.HasCrackWidth, "the crack width design"),
  };
}
