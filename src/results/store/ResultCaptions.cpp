/*
 * Looks up case names through installed hooks, falling back to the load case table. An installed
 * hook has the last word: if it leaves the text empty, the table is not consulted.
 */
#include "results/store/ResultCaptions.h"

#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"

TResultCaptionHooks ResultCaptionHooks;

void ResultCaseName(TKorvDataBase& db, int32_t caseId, std::string& text) {
  text.clear();
  if (ResultCaptionHooks.CaseName) {
    ResultCaptionHooks.CaseName(caseId, text);
    return;
  }
  if (caseId >= 1 && caseId <= db.LoadCases().Count()) text = db.LoadCases().CaseName(caseId);
}

// Without its own hook this drops the factor and returns the plain name, which may still come from
// the CaseName hook.
void ResultCaseNameWithFactor(TKorvDataBase& db, int32_t caseId, float factor, std::string& text) {
  text.clear();
  if (ResultCaptionHooks.CaseNameWithFactor) {
    ResultCaptionHooks.CaseNameWithFactor(caseId, factor, text);
    return;
  }
  ResultCaseName(db, caseId, text);
}

THookRegister ResultStoreHookRegister() {
  return {
      InstalledHook("ResultCaptionHooks.CaseName", ResultCaptionHooks.CaseName),
      InstalledHook("ResultCaptionHooks.CaseNameWithFactor", ResultCaptionHooks.CaseNameWithFactor),
  };
}
