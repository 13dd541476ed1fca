#include "ui/main/ReportHookBinding.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Control.h"
#include "platform/vcl/Form.h"
#include "reports/Printer.h"
#include "reports/ReportGallery.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "reports/TablePrintDialog.h"
#include "tables/model/TableHooks.h"
#include "ui/controls/SajatGrid.h"
#include "ui/main/FileCopies.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MessageBoxes.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/PartEdits.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// The report store of the model the main window has open; none without a
// window, a model or a store.
TReporter* ReportBindingStore(TForm* owner) {
  auto* main = dynamic_cast<TfrmKorv*>(owner);
  TKorvDataBase* db = main && main->Desktop ? main->Desktop->Database.get() : nullptr;
  return db ? ModelReporter(*db) : nullptr;
}

// The position of the current report among the sorted names (from 0); -1
// when no report is current.
int32_t ReportBindingCurrentPosition(const TReporter& store) {
  const int32_t current = store.CurrentReport();
  for (int32_t i = 1; i <= store.ReportCount(); ++i)
    if (store.GetReportByOrder(i) == current) return i - 1;
  return -1;
}

// The report a table goes to: the current one; when none is current, the
// first by name, and in a store without reports its default report, so
// that the table the engineer added is never dropped.
int32_t ReportBindingTarget(TReporter& store) {
  int32_t r = store.CurrentReport();
  if (r >= 1 && r <= store.ReportCount()) return r;
  if (store.ReportCount() > 0) {
    store.SetCurrentReport(store.GetReportByOrder(1));
  } else {
    store.AddDefaultReport();
  }
  r = store.CurrentReport();
  return r >= 1 && r <= store.ReportCount() ? r : 0;
}

// The model the main window has open; none without a window or a model.
TKorvDataBase* ReportBindingModel(TForm* owner) {
  auto* main = dynamic_cast<TfrmKorv*>(owner);
  return main && main->Desktop ? main->Desktop->Database.get() : nullptr;
}

// The main window's active view; none without a window or a view.
TViewPanel* ReportBindingView(TForm* owner) {
  auto* main = dynamic_cast<TfrmKorv*>(owner);
  return main && main->Desktop ? main->Desktop->ActiveView() : nullptr;
}

}  // namespace

void BindReportHooks(TForm* owner) {
  TTableHooks& h = TableHooks();
  // The report menu lists the names sorted, the current one checked.
  h.ReportNames = [owner] {
    const TReporter* store = ReportBindingStore(owner);
    return store ? store->SortedNames() : std::vector<std::string>{};
  };
  h.CurrentReport = [owner] {
    const TReporter* store = ReportBindingStore(owner);
    return store ? ReportBindingCurrentPosition(*store) : -1;
  };
  h.SetCurrentReport = [owner](int32_t index) {
    TReporter* store = ReportBindingStore(owner);
    if (!store || index < 0) return;
    if (const int32_t r = store->GetReportByOrder(index + 1); r > 0) store->SetCurrentReport(r);
  };
  h.AddTableToReport = [owner](const TTableSnapshot& snapshot) {
    TReporter* store = ReportBindingStore(owner);
    if (!store) return;
    const int32_t r = ReportBindingTarget(*store);
    if (r == 0) return;
    TGridInfoRec info = snapshot.Info;
    store->AddTable(r, snapshot.Record, info, snapshot.Title, std::string(), std::string());
  };
  h.AddDefaultReport = [owner] {
    if (TReporter* store = ReportBindingStore(owner)) store->AddDefaultReport();
  };
  // The browser's print command: the table print dialog over the shown
  // table, with the model's header lines; it prints when it is confirmed.
  h.PrinterInstalled = [] { return Printer().AnyPrinterReady(); };
  h.PrintTable = [owner](TImageList* images, TTmrDrawGrid& grid) {
    auto* dialog = NewForm<TfrmComposer>(GetParentForm(&grid));
    TScopeExit freeDialog{[dialog] { dialog->Free(); }};
    TKorvDataBase* db = ReportBindingModel(owner);
    dialog->FDataBase = db;
    dialog->FComposer->FDataBase = db;
    dialog->SetImageList(images);
    dialog->SetGrid(&grid);
    // Printed on its own, a table carries its caption above it; the grid's
    // own choice is put back afterwards.
    const bool titled = grid.TitleRequired;
    grid.TitleRequired = true;
    TScopeExit restoreTitle{[&grid, titled] { grid.TitleRequired = titled; }};
    dialog->ShowModal();
  };
  // The browser's report command: the report window over the open model,
  // owned by the main window (the browser has switched undo recording off).
  h.ShowReports = [owner] {
    auto* main = dynamic_cast<TfrmKorv*>(owner);
    if (!main || !main->Desktop || !main->Desktop->Database) return;
    ShowReportWindow(owner, *main->Desktop);
  };
  // Tables rebuilt for a report set the active view's parts display as
  // they were added, and put it back afterwards.
  TReportViewHooks& view = ReportViewHooks();
  view.PartsDisplay = [owner] {
    const TViewPanel* v = ReportBindingView(owner);
    return v && v->GetSwitch(swPartsDisplay) != 0;
  };
  view.SetPartsDisplay = [owner](bool on) {
    auto* main = dynamic_cast<TfrmKorv*>(owner);
    if (main && main->Desktop) ApplyPartsDisplay(*main->Desktop, on, false, false);
  };
  BindReportGalleryHooks();
}

void BindReportGalleryHooks() {
  TReportGalleryHooks& gallery = ReportGalleryHooks();
  gallery.CopyFilesWithPrompt = [](const std::string& folder, const std::vector<std::string>& files) {
    CopyFilesToFolder(folder, files);
  };
  gallery.AskYesNoCancelAll = [](const std::string& text) { return shell::AskYesNoCancelAll(text, 1); };
}

void UnbindReportHooks() {
  TTableHooks& h = TableHooks();
  h.ReportNames = nullptr;
  h.CurrentReport = nullptr;
  h.SetCurrentReport = nullptr;
  h.AddTableToReport = nullptr;
  h.AddDefaultReport = nullptr;
  h.PrinterInstalled = nullptr;
  h.PrintTable = nullptr;
  h.ShowReports = nullptr;
  ReportViewHooks() = TReportViewHooks{};
  ReportGalleryHooks() = TReportGalleryHooks{};
}
