#include "results/texts/CaseNames.h"

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "results/texts/TextContext.h"

using namespace texts;

namespace {

constexpr int32_t kSpecialProgramTexts[6] = {1434, 1435, 1436, 1440, 1441, 1442};
constexpr int32_t kSpecialDocumentTexts[6] = {919, 920, 921, 922, 923, 924};

bool IsGenericEnvelope(int32_t id) { return id >= -6 && id <= -4; }

bool IsCodeCombination(TKorvDataBase& db, int32_t id) { return db.DesignCode().IsCriticalCombinationId(id); }

void CaseName(int32_t id, uint8_t flag, bool longForm, std::string& result) {
  result.clear();
  if (id == 0) {
    if (flag == 1) result = ProgramText(3233);
    return;
  }
  if (IsGenericEnvelope(id)) {
    if (longForm) SpecialCaseName(id, result);
    else SpecialCaseNameDoc(id, result);
    return;
  }
  TKorvDataBase* db = TextModel();
  if (!db) return;
  if (IsCodeCombination(*db, id)) {
    if (longForm) db->DesignCode().CriticalCombinationLongName(id, result);
    else db->DesignCode().CriticalCombinationShortName(id, result);
    return;
  }
  const int64_t n = db->LoadCases().Count();
  if (id > n) {
    result = Fmt(longForm ? ProgramText(545) : DocumentText(9), int64_t(id) - n);
    return;
  }
  if (id >= 1) result = db->LoadCases().CaseName(id);
}

void WithFactor(int32_t id, bool longForm, std::string& result, float factor) {
  CaseName(id, 0, longForm, result);
  if (IsGenericEnvelope(id)) return;
  if (TKorvDataBase* db = TextModel(); db && IsCodeCombination(*db, id)) return;
  result += Fmt(" (%.3f)", double(factor));
}

}  // namespace

void GetLoadCaseLongName(int32_t caseId, uint8_t flag, std::string& result) { CaseName(caseId, flag, true, result); }
void GetLoadCaseName(int32_t caseId, uint8_t flag, std::string& result) { CaseName(caseId, flag, false, result); }

void GetLoadCaseLongNameWithFactor(int32_t caseId, std::string& result, float factor) {
  WithFactor(caseId, true, result, factor);
}
void GetLoadCaseNameWithFactor(int32_t caseId, std::string& result, float factor) {
  WithFactor(caseId, false, result, factor);
}

void SpecialCaseName(int32_t specialId, std::string& result) {
  result.clear();
  if (specialId >= -6 && specialId <= -1) result = ProgramText(kSpecialProgramTexts[-specialId - 1]);
}

void SpecialCaseNameDoc(int32_t specialId, std::string& result) {
  result.clear();
  if (specialId >= -6 && specialId <= -1) result = DocumentText(kSpecialDocumentTexts[-specialId - 1]);
}
