/*
 * Runs the member exports and the beam model export as tasks that free themselves when Start ends.
 * The member exports share one Start: it collects line numbers, stops on an empty list unless
 * WritesEmptyList allows one, and calls WriteFile, where each class picks its writer. Problems
 * pass through the database's error list, which is cleared before use and again after it has been
 * shown. The beam model task sets up an exporter of its own and, after the run, reports only a
 * file that was not written.
 */
#include "exchange/export/ExportTasks.h"

#include "exchange/export/MemberExport.h"
#include "exchange/export/SCDExport.h"
#include "exchange/export/StepWriter.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBErrorList.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

TXSteelExportTaszk::TXSteelExportTaszk(const std::string& fileName, bool selectedOnly, bool joinMembers,
                                       uint8_t mode)
    : TKorvTaszk(kLevelTool), FileName(fileName), JoinMembers(joinMembers), SelectedOnly(selectedOnly), Mode(mode) {}

// Collects the lines that are shown in the active view, have a kind up to lkRib and, with
// SelectedOnly, are selected. Without an active view the first test is dropped; without a database
// the list is created but empty, never null.
std::unique_ptr<TSwapLong> TXSteelExportTaszk::MemberLineList() {
  auto list = std::make_unique<TSwapLong>();
  list->Create();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return list;
  const TDBVonalObj& lines = desktop->Database->Lines();
  const TViewPanel* view = desktop->ActiveView();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (view && !view->IsLineShown(i)) continue;
    if (lines.GetKind(i) > lkRib) continue;
    if (SelectedOnly && !lines.HasFlag(i, kFlagsSelected)) continue;
    list->Add(int32_t(i));
  }
  return list;
}

bool TXSteelExportTaszk::WriteFile(TKorvDataBase& db, const TSwapLong& lines) {
  // Mode 2 writes DSTV and does not use JoinMembers, mode 1 writes the ASCII form; any other mode
  // writes nothing and returns false.
  if (Mode == 2) {
    ExportDSTV(db, FileName, lines);
    return true;
  }
  if (Mode != 1) return false;
  ExportXSteelASCII(db, FileName, JoinMembers, lines);
  return true;
}

bool TBoCADExportTaszk::WriteFile(TKorvDataBase& db, const TSwapLong& lines) {
  ExportBoCAD(db, FileName, JoinMembers, lines);
  return true;
}

bool TAOFExportTaszk::WriteFile(TKorvDataBase& db, const TSwapLong& lines) {
  ExportAOF(db, FileName, JoinMembers, lines);
  return true;
}

void TXSteelExportTaszk::Start() {
  // The task ends on every way out, also when the writer raises.
  TScopeExit ended{[this] { Free(); }};
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return;
  TKorvDataBase& db = *desktop->Database;
  const std::unique_ptr<TSwapLong> lines = MemberLineList();
  if (lines->Count() == 0 && !WritesEmptyList()) {
    ShowInfo(ProgramText(CaptionText()) + "|" + ProgramText(kTextNothingToExport), 0);
    return;
  }
  // Entries left from earlier work would otherwise be shown as problems of this export.
  db.Errors().Clear();
  // The problems found are shown also when the writer raises.
  TScopeExit shown{[this, &db] {
    if (db.Errors().Count() == 0) return;
    if (ModelDesktopShell.ShowErrorList)
      ModelDesktopShell.ShowErrorList(ProgramText(CaptionText()), db.Errors(), 10, 1, std::string());
    else
      ShowWarning(ProgramText(CaptionText()) + "|" + std::to_string(db.Errors().Count()), 1);
    db.Errors().Clear();
  }};
  WriteFile(db, *lines);
}

TSCDExportTaszk::TSCDExportTaszk(const std::string& fileName, bool selectedOnly)
    : TKorvTaszk(kLevelTool), FileName(fileName), SelectedOnly(selectedOnly) {}

void TSCDExportTaszk::Start() {
  TScopeExit ended{[this] { Free(); }};
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return;
  TKorvDataBase& db = *desktop->Database;
  TSCDExporter exporter(db, FileName);
  exporter.SelectedOnly = SelectedOnly;
  exporter.LineKinds = KindSet16({lkTruss, lkBeam, lkRib});
  // The nodes of every exported bar, trusses too, so that each number of a
  // beam record resolves in the file.
  exporter.NodeLineKinds = exporter.LineKinds;
  exporter.LoadKinds = kSCDLoadKinds;
  // Every analysis kind but 2 is passed on as 1; without an active view the exporter keeps its own
  // setting.
  if (const TViewPanel* view = desktop->ActiveView()) exporter.AnalysisKind = view->AnalysisKind == 2 ? 2 : 1;
  const TDBVonalObj& lines = db.Lines();
  bool any = false;
  // Stops at the first line that qualifies. Unlike MemberLineList, it does not ask whether the
  // line is shown.
  for (int64_t i = 1; i <= lines.Count() && !any; ++i)
    any = lines.GetKind(i) <= lkRib && (!SelectedOnly || lines.HasFlag(i, kFlagsSelected));
  if (!any) {
    ShowInfo(ProgramText(kTextBeamModelExport) + "|" + ProgramText(kTextNothingToExport), 0);
    return;
  }
  exporter.Run();
  if (exporter.Written()) return;
  // Emptied so that the file failure is the only entry shown.
  db.Errors().Clear();
  db.Errors().AddText(kErrorExportFileNotWritten, FileName);
  if (ModelDesktopShell.ShowErrorList)
    ModelDesktopShell.ShowErrorList(ProgramText(kTextBeamModelExport), db.Errors(), 10, 1, std::string());
  else
    ShowWarning(ProgramText(kTextBeamModelExport) + "|" + exporter.Writer.ErrorText(), 1);
  db.Errors().Clear();
}
