/*
 * Names the open model's design code by passing its id to the code table, looked up again on each
 * call, so a change of model needs no refresh here.
 */
#include "ui/main/DesignCodeNames.h"

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "ui/main/DesktopHooks.h"

namespace shell {

int32_t GetModelCodeId() {
  const TKorvDataBase* db = DesktopOpenModel();
  return db ? db->GetDesignCode() : 0;
}

std::string GetCodeName() { return CodeLongName(GetModelCodeId()); }

std::string GetCodeShortName() { return CodeShortName(GetModelCodeId()); }

std::string CodeAbbrevOf(const std::string& shortName) {
  // Without a "(" find gives npos and substr keeps the whole name; " AB 1 (x)" becomes "AB 1".
  std::string s = shortName.substr(0, shortName.find('('));
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string GetCodeAbbrev() { return CodeAbbrevOf(GetCodeShortName()); }

std::string MaterialKindText(int32_t kind) {
  static const int32_t texts[] = {4798, 4800, 4801, 4802, 4803};
  if (kind < 0 || kind > 4) return {};
  return ProgramText(texts[kind]);
}

}  // namespace shell
