#include "display/DisplayRegister.h"

#include "display/ResultDisplayChoice.h"

THookRegister DisplayHookRegister() {
  constexpr const char* kPages = "the result page panels of the main window";
  return {
      WaitingHook("ResultPageHooks.RefillCaseCombo", ResultPageHooks.RefillCaseCombo, kPages),
      WaitingHook("ResultPageHooks.FillComponentCombo", ResultPageHooks.FillComponentCombo, kPages),
      WaitingHook("ResultPageHooks.FillDisplayCombo", ResultPageHooks.FillDisplayCombo, kPages),
      WaitingHook("ResultPageHooks.SyncResultControls", ResultPageHooks.SyncResultControls, kPages),
      WaitingHook("ResultPageHooks.FillCaseCombo", ResultPageHooks.FillCaseCombo, kPages),
      WaitingHook("ResultPageHooks.CaseRecord", ResultPageHooks.CaseRecord, kPages),
      WaitingHook("ResultPageHooks.RestartPageTask", ResultPageHooks.RestartPageTask, "the result page idle tasks"),
  };
}
