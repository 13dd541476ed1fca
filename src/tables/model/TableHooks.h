// Calls of the model tables into the program above them: the input box of
// the paste question, which the program installs; and the RTF export of a
// table, which goes to the RTF document writer once that is built (until
// then the hook is unset and the table window's RTF action stays disabled).
// TablesHookRegister lists these calls, and those of the browser's tree
// (ModelTreeHooks), for the start-up test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/HookRegister.h"

class TComponent;
class TKorvDataBase;
class TTmrDrawGrid;
struct TSzelvenyRec;

struct TTableHooks {
  // The program's input box (text: title "|" message; fields as the box
  // takes them, "r" caption and "0"/"1" for a radio button): the modal
  // result and one value per field. Unset: cancelled.
  std::function<int32_t(const std::string& text, const std::vector<std::string>& fields,
                        std::vector<std::string>& values)>
      InputFields;
  // Writes the grid as a table into a new RTF document of that name.
  std::function<void(TTmrDrawGrid& grid, const std::string& fileName)> ExportRtf;
  // The program's table factory (every table id): a new grid owned by the
  // caller, or none. Unset: the model tables of this layer.
  std::function<std::unique_ptr<TTmrDrawGrid>(int32_t tableId, TComponent* owner, TKorvDataBase* database)>
      CreateTableGrid;
  // The stress point window over a copy of a section's record, shown
  // modally with the title: true when closed with OK and the record changed.
  // Unset: the stress point column edits nothing.
  std::function<bool(TSzelvenyRec& rec, const std::string& title)> StressPointWindow;
  // The program's yes/no/cancel question (title "|" question): the modal
  // result of the button (yes 6, no 7, cancel 2). Unset: cancelled, so that
  // nothing is lost.
  std::function<int32_t(const std::string& text)> AskYesNoCancel;
};

TTableHooks& TableHooks();

THookRegister TablesHookRegister();
