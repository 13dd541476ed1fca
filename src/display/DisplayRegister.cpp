/*
 * Builds the list of hooks through which the result display reaches the subsystems above it,
 * pairing each pointer with its name as text. The entries come from three sources, a global
 * pointer and two hook tables, which are read again on each call.
 */
#include "display/DisplayRegister.h"

#include "display/ResultDisplayChoice.h"
#include "display/ResultPageTaskHooks.h"

// Null is a constant initialiser, so it is in place before dynamic initialisers run and cannot
// overwrite a hook one of them installs.
TReinforcementInfoShower ShowReinforcementInfoProc = nullptr;

THookRegister DisplayHookRegister() {
  const TResultPageTaskHooks& h = ResultPageTaskHooks();
  const TResultPageHooks& p = ResultPageHooks;
  // Nothing enumerates the tables: a hook added to one needs its own entry here. RefillCaseCombo
  // is in both, so the table prefix tells the two apart.
  return {
      InstalledHook("ShowReinforcementInfoProc", ShowReinforcementInfoProc),
      InstalledHook("ResultPageHooks.RefillCaseCombo", p.RefillCaseCombo),
      InstalledHook("ResultPageHooks.FillComponentCombo", p.FillComponentCombo),
      InstalledHook("ResultPageHooks.FillDisplayCombo", p.FillDisplayCombo),
      InstalledHook("ResultPageHooks.SyncResultControls", p.SyncResultControls),
      InstalledHook("ResultPageHooks.FillCaseCombo", p.FillCaseCombo),
      InstalledHook("ResultPageHooks.CaseRecord", p.CaseRecord),
      InstalledHook("ResultPageHooks.RestartPageTask", p.RestartPageTask),
      InstalledHook("ResultPageTaskHooks.ShowPage", h.ShowPage),
      InstalledHook("ResultPageTaskHooks.PageEnabled", h.PageEnabled),
      InstalledHook("ResultPageTaskHooks.SetResultPageKind", h.SetResultPageKind),
      InstalledHook("ResultPageTaskHooks.EnablePageControls", h.EnablePageControls),
      InstalledHook("ResultPageTaskHooks.RefillCaseCombo", h.RefillCaseCombo),
      InstalledHook("ResultPageTaskHooks.FillComponentAndDisplayCombos", h.FillComponentAndDisplayCombos),
      InstalledHook("ResultPageTaskHooks.SyncResultToolbar", h.SyncResultToolbar),
      InstalledHook("ResultPageTaskHooks.ShowBarResultDiagram", h.ShowBarResultDiagram),
      InstalledHook("ResultPageTaskHooks.ShowUtilisationDiagram", h.ShowUtilisationDiagram),
      InstalledHook("ResultPageTaskHooks.HasSteelDesignResults", h.HasSteelDesignResults),
      InstalledHook("ResultPageTaskHooks.HasCrackWidth", h.HasCrackWidth),
  };
}
