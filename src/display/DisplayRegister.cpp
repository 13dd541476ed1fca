#include "display/DisplayRegister.h"

#include "display/ResultPageHooks.h"

TReinforcementInfoShower ShowReinforcementInfoProc = nullptr;

THookRegister DisplayHookRegister() {
  const TResultPageHooks& h = ResultPageHooks();
  return {
      WaitingHook("ShowReinforcementInfoProc", ShowReinforcementInfoProc, "the reinforcement parameters window"),
      InstalledHook("ResultPageHooks.ShowPage", h.ShowPage),
      InstalledHook("ResultPageHooks.PageEnabled", h.PageEnabled),
      InstalledHook("ResultPageHooks.SetResultPageKind", h.SetResultPageKind),
      InstalledHook("ResultPageHooks.EnablePageControls", h.EnablePageControls),
      InstalledHook("ResultPageHooks.RefillCaseCombo", h.RefillCaseCombo),
      InstalledHook("ResultPageHooks.FillComponentAndDisplayCombos", h.FillComponentAndDisplayCombos),
      InstalledHook("ResultPageHooks.SyncResultToolbar", h.SyncResultToolbar),
      WaitingHook("ResultPageHooks.ShowBarResultDiagram", h.ShowBarResultDiagram, "the bar result diagram window"),
      WaitingHook("ResultPageHooks.ShowUtilisationDiagram", h.ShowUtilisationDiagram,
                  "the utilisation diagram window"),
      WaitingHook("ResultPageHooks.HasSteelDesignResults", h.HasSteelDesignResults, "the steel design"),
      WaitingHook("ResultPageHooks.HasCrackWidth", h.HasCrackWidth, "the crack width design"),
  };
}
