#include "display/DisplayRegister.h"

#include "display/ResultDisplayChoice.h"

TReinforcementInfoShower ShowReinforcementInfoProc = nullptr;

THookRegister DisplayHookRegister() {
  constexpr const char* kPages = "the result page panels of the main window";
  return {
      WaitingHook("ShowReinforcementInfoProc", ShowReinforcementInfoProc, "the reinforcement parameters window"),
      WaitingHook("ResultPageHooks.RefillCaseCombo", ResultPageHooks.RefillCaseCombo, kPages),
      WaitingHook("ResultPageHooks.FillComponentCombo", ResultPageHooks.FillComponentCombo, kPages),
      WaitingHook("ResultPageHooks.FillDisplayCombo", ResultPageHooks.FillDisplayCombo, kPages),
      WaitingHook("ResultPageHooks.SyncResultControls", ResultPageHooks.SyncResultControls, kPages),
      WaitingHook("ResultPageHooks.FillCaseCombo", ResultPageHooks.FillCaseCombo, kPages),
      WaitingHook("ResultPageHooks.CaseRecord", ResultPageHooks.CaseRecord, kPages),
      WaitingHook("ResultPageHooks.RestartPageTask", ResultPageHooks.RestartPageTask, "the result page idle tasks"),
  };
}
