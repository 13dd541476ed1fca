#include "display/DisplayRegister.h"

#include "display/ResultDisplayChoice.h"

TReinforcementInfoShower ShowReinforcementInfoProc = nullptr;

THookRegister DisplayHookRegister() {
  return {
      WaitingHook("ShowReinforcementInfoProc", ShowReinforcementInfoProc, "the reinforcement parameters window"),
      InstalledHook("ResultPageHooks.RefillCaseCombo", ResultPageHooks.RefillCaseCombo),
      InstalledHook("ResultPageHooks.FillComponentCombo", ResultPageHooks.FillComponentCombo),
      InstalledHook("ResultPageHooks.FillDisplayCombo", ResultPageHooks.FillDisplayCombo),
      InstalledHook("ResultPageHooks.SyncResultControls", ResultPageHooks.SyncResultControls),
      InstalledHook("ResultPageHooks.FillCaseCombo", ResultPageHooks.FillCaseCombo),
      InstalledHook("ResultPageHooks.CaseRecord", ResultPageHooks.CaseRecord),
      WaitingHook("ResultPageHooks.RestartPageTask", ResultPageHooks.RestartPageTask, "the result page idle tasks"),
  };
}
