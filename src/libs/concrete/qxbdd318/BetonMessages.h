// Where the loader's messages go: to the handler that the process registered
// (the program shows them as message boxes of the owner window), else to
// standard error. The library itself never shows a window.
#pragma once

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

extern "C" {
// owner: the window of the table's word 0; caption "error"; text the message.
typedef void (*BetonMessageHandler)(void* owner, const char* caption, const char* text);
}

// Registers the handler (null: standard error again).
QXBET_EXPORT void Set_Beton_Message_Handler(BetonMessageHandler handler);

namespace beton {

// One message, "format" with one text filled in.
void ShowMessage(void* owner, const char* format, const char* text);

// The entry of the table's message slot: the text as it is, with its own
// caption, to the table's owner.
void ShowTableMessage(BetonDllTable* table, const char* caption, const char* text);

}  // namespace beton
