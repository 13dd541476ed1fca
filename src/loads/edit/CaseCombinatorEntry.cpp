/*
 * Serves a combination request through the exchange file: the settings are read from it, the
 * dialog runs on them, and the combinations made are written back to the same file. It returns 1
 * only after that write succeeded. InstallCaseCombinator registers the function under a library
 * and entry name.
 */
#include "loads/edit/CaseCombinatorEntry.h"

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/CaseCombinator.h"
#include "loads/data/DBZelKomb.h"
#include "loads/edit/frmCaseCombinator.h"
#include "platform/system/OutsideLibrary.h"

namespace {

constexpr int32_t kCombinatorEntryTextTitle = 15720, kCombinatorEntryTextUnreadable = 15737,
                  kCombinatorEntryTextUnwritable = 15738;

void CombinatorEntryError(int32_t text, const std::string& file) {
  ShowError(ProgramText(kCombinatorEntryTextTitle) + "|" + Format(ProgramText(text), file));
}

}  // namespace

int32_t CaseCombinatorEntry(int32_t, int32_t caseCount, int32_t* combinatorCode, const char* fileName) {
  // Unusable arguments end the call without a message, before the code pointer is read.
  if (caseCount < 1 || !combinatorCode || !fileName || !*fileName) return 0;
  const std::string file(fileName);
  TCaseCombinator combinator(*combinatorCode, caseCount);
  // Settings that cannot be read are not replaced by defaults behind the
  // engineer's back: the program keeps its own.
  if (!combinator.ReadExchangeFile(file)) {
    CombinatorEntryError(kCombinatorEntryTextUnreadable, file);
    return 0;
  }
  auto* form = NewForm<TfrmCaseCombinator>(nullptr, combinator);
  bool ok = form->ShowModal() == mrOk;
  // The dialog can close with OK before its input was accepted; that is made up for here, and a
  // refusal counts as a cancel.
  if (ok && !form->Accepted()) ok = form->Accept();
  // Copied out while the form still exists, as Free destroys it.
  const std::vector<TCaseFactors> made = form->Generated();
  form->Free();
  if (!ok) return 0;
  if (!combinator.WriteExchangeFile(file, made)) {
    CombinatorEntryError(kCombinatorEntryTextUnwritable, file);
    return 0;
  }
  return 1;
}

void InstallCaseCombinator() {
  sys::RegisterBuiltInLibrary(TZel_Combinator::kLibraryName, TZel_Combinator::kEntryName, CaseCombinatorEntry);
}
