// Calls of the model tables into the program above them: the input box of
// the paste question, which the program installs; and the RTF export of a
// table, which goes to the RTF document writer once that is built (until
// then the hook is unset and the table window's RTF action stays disabled).
// The result tables' display options dialog and the main window's page
// change (after the browser removed the results) are reached the same way.
// TablesHookRegister lists these calls, and those of the browser's tree
// (ModelTreeHooks), for the start-up test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/HookRegister.h"

class TComponent;
class TImageList;
class TKorvDataBase;
class TSzelvenyList;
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

// What a table snapshot appended to a report holds beside its table record.
struct TGridInfoRec {
  std::vector<uint8_t> ColumnVisibility;
  std::vector<int32_t> ViewParts;
  // The cases (from 1) that enter an envelope of a result table.
  std::vector<int32_t> CaseRelations;
  std::vector<bool> MinMaxFlags;
  std::vector<uint8_t> LineInclusion, SurfaceInclusion;
  // The element filter's ticked materials and sections (index m - 1 for
  // number m), when the rows come from the filter.
  std::vector<bool> MaterialFlags, SectionFlags;
  std::vector<int32_t> Nodes, LineElements, Lines, Interfaces, SurfaceElements, Domains, Supports, SteelRecords,
      References;
};

// The 127-byte table record of a report snapshot.
inline constexpr size_t kTableSnapshotSize = 127;
struct TTableSnapshot {
  std::vector<uint8_t> Record;
  std::string Title;
  TGridInfoRec Info;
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

  // ---- The table browser's commands ----
  // The reference starting-set dialog, modal: true when it was left with OK
  // and a change.
  std::function<bool()> ReferenceStartingSet;
  // The units-of-measure dialog, modal: true on OK.
  std::function<bool()> UnitsDialog;
  // A printer is ready to print; unset: none is.
  std::function<bool()> PrinterInstalled;
  // The table print dialog over the grid, modal; it prints when confirmed.
  std::function<void(TImageList* images, TTmrDrawGrid& grid)> PrintTable;
  // The report window, modal.
  std::function<void()> ShowReports;
  // The model's reports by name, the current one's index, and a new current one.
  std::function<std::vector<std::string>()> ReportNames;
  std::function<int32_t()> CurrentReport;
  std::function<void(int32_t index)> SetCurrentReport;
  // Appends a table snapshot to the current report.
  std::function<void(const TTableSnapshot& snapshot)> AddTableToReport;
  // Adds the model's default report to its report store.
  std::function<void()> AddDefaultReport;
  // The section table's side of drawing sections: the sections drawn in
  // the editor join the table; the table's current section goes into the
  // editor's list (its shape kind, or -1 when the table refuses); the edited
  // section comes back; whether the table has an editable current section.
  std::function<void(TTmrDrawGrid& grid, TSzelvenyList& drawn)> AddDrawnSections;
  std::function<int32_t(TTmrDrawGrid& grid, TSzelvenyList& editor)> PutCurrentSection;
  std::function<void(TTmrDrawGrid& grid, TSzelvenyList& edited)> TakeEditedSection;
  std::function<bool(TTmrDrawGrid& grid)> HasEditableSection;
};

TTableHooks& TableHooks();

THookRegister TablesHookRegister();
