// The program's own load combinator as the combination library's entry:
// it starts from the settings the program hands over in the exchange file,
// shows its dialog, makes the combinations and leaves them in the file.
#pragma once

#include <cstdint>

// Non-zero when the combinations were written; 0 when the dialog was
// cancelled or the file could not be read or written (the reason shown).
int32_t CaseCombinatorEntry(int32_t zero, int32_t caseCount, int32_t* combinatorCode, const char* fileName);

// Registers the entry under the combination library's names.
void InstallCaseCombinator();
