#include "analysis/AnalysisRegister.h"

#include "analysis/AnalysisRun.h"

THookRegister AnalysisHookRegister() {
  return {
      InstalledHook("CreateCalcWindow", CreateCalcWindow),
      WaitingHook("AnalysisParamsDialog", AnalysisParamsDialog, "the parameter dialogs of the nonlinear, vibration and buckling runs"),
  };
}
