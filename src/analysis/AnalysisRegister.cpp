/*
 * Pairs the two hook variables of the analysis run with their names.
 */
#include "analysis/AnalysisRegister.h"

#include "analysis/AnalysisRun.h"

THookRegister AnalysisHookRegister() {
  return {
      InstalledHook("CreateCalcWindow", CreateCalcWindow),
      InstalledHook("AnalysisParamsDialog", AnalysisParamsDialog),
  };
}
