// Calls of the model tables into the program above them: the input box of
// the paste question, which the program installs; and the RTF export of a
// table, which goes to the RTF document writer once that is built (until
// then the hook is unset and the table window's RTF action stays disabled).
// The result tables' display options dialog and the main window's page
// change (after the browser removed the results) are reached the same way.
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

// What the result display options dialog shows and gives back: the
// table's title, its components' result ids, which of them list extreme
// rows and which are offered, and the list mode.
struct TResultOptions {
  std::string Title;
  std::vector<int32_t> ResultIds;
  std::vector<bool> MinMaxFlags;
  std::vector<bool> ComponentFlags;
  uint8_t ListMode = 0;
  bool FirstOpening = false;
};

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
  // Shows the result display options dialog modally; on OK true, with the
  // chosen MinMaxFlags and ListMode. Unset: no options to offer, accepted
  // as they are.
  std::function<bool(TResultOptions& options)> ResultOptions;
  // The number of the main window's current result case in its result
  // case list; 0 when it has none. Unset: 0.
  std::function<int32_t()> CurrentResultCase;
  // The main window's page change: the active page restarts its default
  // task. Unset: nothing.
  std::function<void()> PageChange;
  // The program's yes/no/cancel question (title "|" question): the modal
  // result of the button (yes 6, no 7, cancel 2). Unset: cancelled, so that
  // nothing is lost.
  std::function<int32_t(const std::string& text)> AskYesNoCancel;
};

TTableHooks& TableHooks();

THookRegister TablesHookRegister();
