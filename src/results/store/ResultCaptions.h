// The names under which the result store shows results: the case names of
// the texts subsystem, which the program installs at start-up. Until then
// (and in tests without texts) a load case shows its name from the load case
// table and other ids show nothing.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/HookRegister.h"

class TKorvDataBase;

struct TResultCaptionHooks {
  void (*CaseName)(int32_t caseId, std::string& text) = nullptr;
  void (*CaseNameWithFactor)(int32_t caseId, float factor, std::string& text) = nullptr;
};
extern TResultCaptionHooks ResultCaptionHooks;

void ResultCaseName(TKorvDataBase& db, int32_t caseId, std::string& text);
void ResultCaseNameWithFactor(TKorvDataBase& db, int32_t caseId, float factor, std::string& text);

THookRegister ResultStoreHookRegister();
