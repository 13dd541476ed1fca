/*
 * Binds the section editor's tool table to the tasks and dialogs that do the work, and unbinds it
 * on uninstalling. Entries that need the open editor or the task manager look them up when called,
 * not when installed, so they can be bound before a window exists. An action returns true when its
 * tool or dialog succeeded; a shape action first runs its dialog on the values remembered in the
 * editor's state and starts the placing tool after that.
 */
#include "edit/sections/SzelvSzerkToolsInstall.h"

#include <memory>

#include "edit/sections/SzelvGeomTaszk.h"
#include "edit/sections/SzelvPolygonTaszk.h"
#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvShapeAsk.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkTools.h"
#include "edit/sections/frSZVFIZ.h"
#include "edit/sections/frmSzelvSzrv.h"
#include "edit/sections/tskSzelv.h"
#include "edit/sections/tskSzelvElhelyez.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/tskKorv.h"
#include "platform/vcl/Form.h"
#include "sections/dialogs/frSzvSze.h"
#include "ui/views/TaskObj.h"

namespace {

// The shape actions: the shape's dialog on the editor's remembered values,
// then its placing tool.
const struct {
  const char* action;
  // A plain function pointer: the lambdas in the table convert to it only while they capture
  // nothing.
  bool (*ask)(TSzerkShapeMemory&);
  int32_t kind;
} kShapeActions[] = {
    {"acTomorKor", AskCircle, kPlaceCircle},
    {"acTomorTeglalap", AskRectangle, kPlaceRectangle},
    {"acTomorIkmt", AskIShape, kPlaceSolidI},
    {"acVekonyGyuru", AskRing, kPlaceRing},
    {"acVekonyTeglalap", AskStrip, kPlaceStrip},
    {"acVekonyIKmt", [](TSzerkShapeMemory& m) { return RunThinWalledDialog(false, m); }, kPlaceThinI},
    {"acVekonyZart", [](TSzerkShapeMemory& m) { return RunThinWalledDialog(true, m); }, kPlaceBox},
};

// A library section of the editor's kind, turned and placed by the point the
// engineer picked in the library dialog.
bool PlaceLibrarySection() {
  TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  if (!ed || !ed->State) return false;
  auto* dlg = NewForm<TfrmSzelvenyImpSzerk>(nullptr, ProgramFolder());
  // The form has no owner, so this guard frees it on each return. It runs after the return
  // expression is evaluated, which lets the placing tool still read Picked and the insertion point
  // from the dialog.
  struct TFree {
    TfrmSzelvenyImpSzerk* d;
    ~TFree() { d->Free(); }
  } done{dlg};
  dlg->SetFilterMode(ed->State->SectionType == kSzerkSolid ? kFilterSolid : kFilterComposed);
  // The order of the tests matters: without a library the dialog is not shown, and Picked is
  // looked at only after OK.
  if (dlg->NoLibrary() || dlg->ShowModal() != mrOk || dlg->Picked.Count() < 1) return false;
  return StartSzelvLibraryPlacingTool(dlg->Picked, 1, dlg->InsertionPoint.y, dlg->InsertionPoint.z,
                                      dlg->RotationAngle);
}

}  // namespace

// Entries are assigned, not added, so a second call replaces them and leaves one per action name.
void InstallSzelvSzerkTools() {
  TSzelvSzerkTools& t = SzelvSzerkTools();
  t.StartIdleTask = [] {
    if (TaskManager) TaskManager->StartTask(std::make_unique<TSzelvenyDefaultTaszk>());
  };
  t.RefreshContourHoleList = [] {
    if (TSzelvSzerkEditor* ed = SzelvSzerkEditor()) RefreshContourHoleList(*ed);
  };
  t.SelectInEditorModal = [](int32_t prompt, bool singleWalls) {
    TSzelvSzerkEditor* ed = SzelvSzerkEditor();
    if (!ed) return false;
    // Single walls while the walls of a closed cell are picked; whole parts again after.
    ed->WholePart = !singleWalls;
    // The result is kept in a variable so that WholePart can be switched back before returning.
    const bool ok = SelectInEditorModal(ProgramText(prompt));
    ed->WholePart = true;
    return ok;
  };
  t.SelectAll = [] {
    // A missing current task, or one that is not a TKorvTaszk, gives a null pointer here and the
    // command does nothing.
    if (auto* task = TaskManager ? dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask) : nullptr) task->SelectAll();
  };
  t.DeleteSelected = [] {
    if (TaskManager) TaskManager->DeleteInCurrent();
  };
  t.Actions["acFeszPont"] = [] {
    return TaskManager && TaskManager->StartTask(std::make_unique<TSzelvFeszPontTaszk>());
  };
  for (const auto& a : kShapeActions) {
    // The function and the kind are copied into the closure. The chain stops at the first false:
    // with no editor the dialog is not shown, and with the dialog cancelled no tool starts.
    t.Actions[a.action] = [ask = a.ask, kind = a.kind] {
      TSzelvSzerkEditor* ed = SzelvSzerkEditor();
      return ed && ed->State && ask(ed->State->Shapes) && StartSzelvPlacingTool(kind);
    };
  }
  t.Actions["acBetolt"] = PlaceLibrarySection;
  // The tool starters return a pointer; null becomes the false that tells the window to clear the
  // action's check.
  t.Actions["acTomorPoligon"] = [] { return StartSzelvPolygonTool(true) != nullptr; };
  t.Actions["acVekonyPoligon"] = [] { return StartSzelvPolygonTool(false) != nullptr; };
  t.Actions["acEltol"] = [] { return StartSzelvGeomTool(kSzelvGeomMove) != nullptr; };
  t.Actions["acForgat"] = [] { return StartSzelvGeomTool(kSzelvGeomRotate) != nullptr; };
  t.Actions["acTukroz"] = [] { return StartSzelvGeomTool(kSzelvGeomMirror) != nullptr; };
  t.StartDrag = [](const TVector3& pressed) { StartSzelvDrag(pressed); };
  // The window's selection action: the selection runs until the palette's
  // OK or Cancel, nothing waiting for it.
  t.Actions["acKijeloles"] = [] {
    TKijeloloState* p = SelectionPalette;
    // While a modal selection holds the palette a second selection is refused.
    if (!TaskManager || (p && p->Modal)) return false;
    if (p) {
      // The allowed kinds and the filter get the same set, so no filter left by an earlier
      // selection narrows this one.
      p->SetAllowedKinds(SzelvPaletteKinds());
      p->SetFilter(SzelvPaletteKinds());
    }
    return TaskManager->StartTask(
               std::make_unique<TSzelvJelolTaszk>(ProgramText(TJelolTaszk::kTextToolPrompt)));
  };
  t.Actions["acSzerviz"] = [] {
    TSzelvSzerkEditor* ed = SzelvSzerkEditor();
    return ed && RunSectionEditorSettings(*ed);
  };
}

// Clearing an empty hook or erasing a missing name does nothing, so this may run twice or without
// an install. Entries not bound here, such as InputFields and PrintDrawing, are left alone.
void UninstallSzelvSzerkTools() {
  TSzelvSzerkTools& t = SzelvSzerkTools();
  t.StartIdleTask = nullptr;
  t.RefreshContourHoleList = nullptr;
  t.SelectInEditorModal = nullptr;
  t.SelectAll = nullptr;
  t.DeleteSelected = nullptr;
  t.Actions.erase("acFeszPont");
  t.Actions.erase("acSzerviz");
  t.Actions.erase("acBetolt");
  for (const char* n : {"acTomorPoligon", "acVekonyPoligon", "acEltol", "acForgat", "acTukroz"}) t.Actions.erase(n);
  t.StartDrag = nullptr;
  for (const auto& a : kShapeActions) t.Actions.erase(a.action);
}
