#include "exchange/import/ImportTasks.h"

#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/frmGeoEllen.h"
#include "exchange/import/DXFImport.h"
#include "exchange/import/DXFModelImport.h"
#include "exchange/import/DXFPlacingTask.h"
#include "exchange/import/KVSMerge.h"
#include "exchange/import/KVSPlacingTask.h"
#include "exchange/import/STLModelImport.h"
#include "exchange/import/frDXFImport.h"
#include "exchange/import/frSTLImport.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/TextProcs.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "ui/controls/LabelMertek.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/Views.h"

namespace {

// Title of the import's notes and refusals.
constexpr int32_t kTextImportNoteTitle = 2617;
// What an import may have changed in the views; the STL surface brings no
// loads (bit 6).
constexpr TViewChangeSet kImportRedraw{0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 37, 38};
constexpr TViewChangeSet kSTLImportRedraw{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
// The architectural layers first, then the switches of its objects.
constexpr int32_t kArchDisplaySwitches[] = {61, 8, 63, 64, 62, 65, 66};

// The merge dialog's caption and tolerance label; what the merge left out,
// and its refusal of too many load cases.
constexpr int32_t kTextKVSMergeCaption = 1341, kTextKVSMergeTolerance = 1343, kTextKVSDroppedCases = 12783,
                  kTextKVSSkippedRecords = 12784, kTextKVSTooManyCases = 12782;
// A damaged model file's error, and that nothing of it was merged.
constexpr int32_t kTextDamagedModelFile = 430, kTextKVSDamaged = 49600;
constexpr int32_t kKVSLengthQuantity = 2;

// The DXF dialog's caption; the display switches of the background
// drawings.
constexpr int32_t kTextDXFImportCaption = 12796;
constexpr int32_t kTextDXFImportFailed = 12797;
constexpr int32_t kDXFLayersSwitch = 38, kDXFBackgroundSwitch = 6;

std::string ImportNameWithoutFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TDXFImportTaszk::TDXFImportTaszk(const std::string& fileName) : TKorvTaszk(kLevelTool), FileName(fileName) {}

void TDXFImportTaszk::Start() {
  // The task ends on every way out, also when the reader raises.
  TScopeExit ended{[this] { Free(); }};
  Application->ProcessMessages();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return;
  TKorvDataBase& db = *desktop->Database;
  TfrmDXFImport* dialog = NewForm<TfrmDXFImport>(nullptr);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->DrawingLoaded = db.Background().HasDXFFile(FileName);
  dialog->SetCaption(FormatTextArgs(ProgramText(kTextDXFImportCaption), {ImportNameWithoutFolder(FileName)}));
  if (dialog->ShowModal() != mrOk) return;
  const int32_t plane = dialog->GetPlane();
  if (plane != kDXFPlaneNone)
    if (TViewPanel* view = desktop->ActiveView()) view->SetViewKind(uint8_t(plane));
  Application->ProcessMessages();
  const bool intoModel = dialog->IntoModel();
  const bool overwrite = dialog->Overwrite();
  const double tolerance = dialog->Tolerance();
  desktop->BeginUndoStep(ProgramText(kTextDXFImportUndo), intoModel ? kDXFModelUndoMask : kDXFBackgroundUndoMask);
  auto reader = std::make_unique<TDXFImportObj>(FileName, dialog->LengthUnit(), tolerance, dialog->MaxDeviation());
  reader->Plane = uint8_t(plane);
  if (reader->Read(!intoModel, db.ProgressBar) != kDXFNoError) {
    // Nothing was added: no step to undo.
    desktop->DiscardUndoStep();
    std::string message;
    reader->GetErrorText(message);
    ShowError(message);
    return;
  }
  // A cancelled placing adds nothing: no step to undo.
  if (dialog->PlacingRequested &&
      !RunPlacing(*reader, intoModel, overwrite, dialog->MaxDeviation(), tolerance)) {
    desktop->DiscardUndoStep();
    desktop->InvalidateAllViews(kImportRedraw);
    return;
  }
  if (!ImportDXF(db, *reader, intoModel, overwrite, tolerance)) {
    // Never half imported: the step recorded before brings the model back.
    desktop->RollBackUndoStep();
    ShowError(ProgramText(kTextImportNoteTitle) + "|" + FormatTextArgs(ProgramText(kTextDXFImportFailed), {FileName}));
    return;
  }
  desktop->EndUndoStep(std::string());
  desktop->AppendUndoStepName(FormatTextArgs("(%s)", {FileName}));
  if (!intoModel) {
    desktop->SetDisplaySwitch(kDXFLayersSwitch, 1);
    desktop->SetDisplaySwitch(kDXFBackgroundSwitch, 1);
  }
  desktop->InvalidateAllViews(kImportRedraw);
}

std::function<bool()>& TDXFImportTaszk::PlacingPump() {
  static std::function<bool()> pump;
  return pump;
}

bool TDXFImportTaszk::RunPlacing(TDXFImportObj& reader, bool intoModel, bool overwrite, double maxDeviation,
                                 double tolerance) {
  TTaskManager* m = Manager;
  if (!m) return false;
  auto task = std::make_unique<TDXFElhelyezoTaszk>(&reader, maxDeviation, intoModel, overwrite, tolerance);
  TDXFElhelyezoTaszk* placing = task.get();
  TTaskObj* t = m->StartLockedTask(std::move(task));
  if (!t) return false;
  const uint64_t serial = TTaskManager::SerialOf(t);
  if (TViewPanel* view = Desktop() ? Desktop()->ActiveView() : nullptr) view->SetFocus();
  // The placing task is freed at the end, also when the wait raises; its
  // end removes the temporary layers.
  TScopeExit freed{[m, t, serial] {
    if (m->IsLive(t, serial)) t->Free();
  }};
  while (m->IsLive(t, serial) && placing->Running) {
    const auto& pump = PlacingPump();
    if (!(pump ? pump() : (Application->HandleMessage(), !Application->Terminated()))) break;
  }
  if (!m->IsLive(t, serial)) return false;
  // The drawing has its own layers again before it is imported.
  placing->Finish();
  return placing->Result && !placing->Running;
}

TSTLImportTaszk::TSTLImportTaszk(const std::string& fileName) : TKorvTaszk(kLevelTool), FileName(fileName) {}

void TSTLImportTaszk::Start() {
  // The task ends on every way out, also when the import raises.
  TScopeExit ended{[this] { Free(); }};
  Application->ProcessMessages();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return;
  auto dialog = std::make_unique<TfrmSTLImport>(nullptr, ImportNameWithoutFolder(FileName));
  if (dialog->ShowModal() != mrOk) return;
  Application->ProcessMessages();
  desktop->SaveUndoStep(ProgramText(kTextSTLImportUndo), kImportUndoMask);
  desktop->AppendUndoStepName(FormatTextArgs("(%s)", {FileName}));
  std::string message;
  const int32_t r = ImportSTL(*desktop->Database, FileName, dialog->Overwrite(), dialog->LengthUnit(),
                              dialog->Tolerance(), message);
  if (r != 0) {
    ShowError(message);
    return;
  }
  // The note on triangles left out of the surface.
  if (!message.empty()) ShowInfo(ProgramText(kTextImportNoteTitle) + "|" + message, 0);
  desktop->InvalidateAllViews(kSTLImportRedraw);
}

TACHImportTaszk::TACHImportTaszk(const std::string& fileName) : TKorvTaszk(kLevelTool), FileName(fileName) {}

void TACHImportTaszk::Start() {
  // The task ends on every way out, also when the reader raises.
  TScopeExit ended{[this] { Free(); }};
  Application->ProcessMessages();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return;
  desktop->SaveUndoStep(ProgramText(kTextArchImportUndo), kArchImportUndoMask);
  desktop->AppendUndoStepName(FormatTextArgs("(%s)", {FileName}));
  // The model keeps its architectural model unless the file reads whole.
  if (!desktop->Database->Arch().LoadArchModel(FileName)) {
    ShowError(ProgramText(kTextImportNoteTitle) + "|" + FormatTextArgs(ProgramText(kTextArchImportFailed), {FileName}));
    return;
  }
  for (const int32_t n : kArchDisplaySwitches) desktop->SetDisplaySwitch(n, 1);
  desktop->InvalidateAllViews(kImportRedraw);
  if (TViewPanel* view = desktop->ActiveView()) view->ZoomAll();
}

TKVSImportTaszk::TKVSImportTaszk(const std::string& fileName) : TKorvTaszk(kLevelTool), FileName(fileName) {}

void TKVSImportTaszk::Start() {
  TScopeExit ended{[this] { Free(); }};
  Application->ProcessMessages();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return;
  TKorvDataBase& db = *desktop->Database;
  TfrmGeoEllen* dialog = NewForm<TfrmGeoEllen>(nullptr, db.ModelTolerance(), GetQuantityObject(kKVSLengthQuantity));
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->cbKulonallo->SetChecked(false);
  dialog->cbKulonallo->SetVisible(false);
  dialog->SetCaption(FormatTextArgs(ProgramText(kTextKVSMergeCaption), {ImportNameWithoutFolder(FileName)}));
  dialog->lmInter->SetCaption(ProgramText(kTextKVSMergeTolerance));
  dialog->btnElhelyezes->SetVisible(true);
  const bool ok = dialog->ShowModal() == mrOk;
  Application->ProcessMessages();
  if (!ok) return;
  const double tolerance = dialog->Tolerance();
  // Without placing the model comes in where it stood in its own file.
  TVector3 shift{0, 0, 0};
  if (dialog->PlacementRequested && !RunPlacing(shift)) return;
  desktop->ClearSelection(true);
  desktop->BeginUndoStep(ProgramText(kTextKVSImportUndo), kImportUndoMask);
  const int64_t sectionLines = db.SectionLines().Count(), sectionPlanes = db.SectionPlanes().Count(),
                parts = db.Parts().Count();
  const int64_t lines = db.Lines().Count();
  TKVSMergeReport report;
  TKVSMergeResult result = kmOpenFailed;
  try {
    result = MergeModelFile(db, FileName, shift, tolerance, report);
    // The added lines are split where they cross the model's own, as lines
    // drawn are; among themselves they meet as the file has them.
    if (result == kmOk && db.ModelSettings.AutoIntersect && db.Lines().Count() > lines) {
      std::vector<int32_t> added;
      for (int64_t l = lines + 1; l <= db.Lines().Count(); ++l) added.push_back(int32_t(l));
      TLineIntegration engine(db);
      engine.LineShown = [desktop](int64_t line) {
        const TViewPanel* v = desktop->ActiveView();
        return !v || v->IsLineShown(line);
      };
      engine.IntegrateLines(added, TLineIntegrationOptions{});
    }
  } catch (...) {
    // Never half merged: the step recorded before brings the model back.
    desktop->RollBackUndoStep();
    throw;
  }
  if (result != kmOk) {
    // Nothing was added: no step to undo.
    desktop->DiscardUndoStep();
    // Otherwise the model file's reader has said why it could not open the file.
    if (result == kmTooManyCases)
      ShowError(ProgramText(kTextImportNoteTitle) + "|" + ProgramText(kTextKVSTooManyCases));
    else if (result == kmDamaged)
      ShowError(ProgramText(kTextImportNoteTitle) + "|" + ProgramText(kTextDamagedModelFile) + "\n" +
                FormatTextArgs(ProgramText(kTextKVSDamaged), {FileName, std::to_string(report.CutAt - 1)}));
    return;
  }
  desktop->EndUndoStep(std::string());
  desktop->AppendUndoStepName(FormatTextArgs("(%s)", {FileName}));
  std::string note;
  auto add = [&note](int32_t text, std::vector<std::string> args) {
    if (!note.empty()) note += "\n";
    note += FormatTextArgs(ProgramText(text), args);
  };
  if (report.DroppedCases > 0)
    add(kTextKVSDroppedCases, {std::to_string(report.DroppedCases), std::to_string(report.DroppedLoads)});
  if (report.SkippedRecords > 0) add(kTextKVSSkippedRecords, {std::to_string(report.SkippedRecords)});
  if (!note.empty()) ShowInfo(ProgramText(kTextImportNoteTitle) + "|" + note, 0);
  // What the merge added is shown in every view; new ones start hidden.
  auto showFrom = [](TSwapBool& shown, int64_t from, int64_t to) {
    while (shown.Count() < to) shown.Add(false);
    for (int64_t i = from + 1; i <= to; ++i) shown.SetValue(i, true);
  };
  for (int32_t k = 1; k <= desktop->ViewCount(); ++k)
    if (TViewPanel* view = desktop->View(k)) {
      showFrom(view->SectLinesShown, sectionLines, db.SectionLines().Count());
      showFrom(view->SectPlanesShown, sectionPlanes, db.SectionPlanes().Count());
      showFrom(view->PartsShown, parts, db.Parts().Count());
    }
  desktop->InvalidateAllViews(kImportRedraw);
  if (TViewPanel* view = desktop->ActiveView()) view->ZoomAll();
}

std::function<bool()>& TKVSImportTaszk::PlacingPump() {
  static std::function<bool()> pump;
  return pump;
}

bool TKVSImportTaszk::RunPlacing(TVector3& vector) {
  vector = TVector3{0, 0, 0};
  TTaskManager* m = Manager;
  if (!m) return false;
  auto task = std::make_unique<TKVSElhelyezoTaszk>(FileName);
  TKVSElhelyezoTaszk* placing = task.get();
  TTaskObj* t = m->StartLockedTask(std::move(task));
  if (!t) return false;
  const uint64_t serial = TTaskManager::SerialOf(t);
  if (TViewPanel* view = Desktop() ? Desktop()->ActiveView() : nullptr) view->SetFocus();
  // The placing task is freed at the end, also when the wait raises.
  TScopeExit freed{[m, t, serial] {
    if (m->IsLive(t, serial)) t->Free();
  }};
  while (m->IsLive(t, serial) && placing->Running) {
    const auto& pump = PlacingPump();
    if (!(pump ? pump() : (Application->HandleMessage(), !Application->Terminated()))) break;
  }
  if (!m->IsLive(t, serial) || !placing->Result) return false;
  vector = placing->Vector;
  return true;
}
