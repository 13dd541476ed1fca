/*
 * Runs the geometry commands by action name, in two ways. The editing tools become tasks on the
 * task manager at tool level, and the call returns once they are started. The intersection, the
 * surface finder and the check first end the tasks from that level up, then do their work inside
 * the call, taking their selection or tolerance through callbacks that open modal windows. Only a
 * run that ends as Done reports changed geometry to the desktop, but the views are repainted after
 * any outcome. The page binding at the end is separate and shares only its flag.
 */
#include "ui/main/GeometryActions.h"

#include <cstdlib>
#include <memory>
#include <set>

#include "edit/geometry/EltolTaszk.h"
#include "edit/geometry/ForgatTaszk.h"
#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/GeometryCheck.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/LineIntersection.h"
#include "edit/geometry/OsztoTaszk.h"
#include "edit/geometry/SkalazTaszk.h"
#include "edit/geometry/SurfaceFinder.h"
#include "edit/geometry/TukrozTaszk.h"
#include "edit/geometry/VonalOsztoTaszk.h"
#include "edit/geometry/frmGeoEllen.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Application.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MessageBoxes.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// The modal selection's prompts and kinds (lines and line supports).
constexpr int32_t kTextSelectLinesToIntersect = 1147;
constexpr int32_t kTextSelectLinesForSurfaces = 1148;
constexpr int32_t kObjKindLine = 2, kObjKindLineSupport = 25;
// A tolerance the check refuses.
constexpr int32_t kTextCheckTolerance = 12951;
constexpr int32_t kLengthQuantity = 2;
// The surface finder's report.
constexpr int32_t kTextFinderTitle = 1149, kTextNewSurfaces = 1150;
// TColor keeps blue in its highest colour byte, so 0x800000 is a half-strength blue without green
// or red.
constexpr TColor kReportNavy = 0x800000;

// Set only when BindGeometryPage filled the slot itself, so that the unbinding leaves a factory
// set elsewhere alone.
bool geometryPageBound = false;

bool SelectLinesModal(int32_t prompt) {
  return SelectObjectsModal(prompt, TObjKindSet::Of({kObjKindLine, kObjKindLineSupport}));
}

// What the merge wrote in the error list first, then the counts.
void ShowCheckReport(const TGeometryCheckReport& report) {
  const std::string title = ProgramText(kTextGeometryCheckTitle);
  if (!report.Errors.empty()) shell::ShowErrorList(title, report.Errors, int32_t(report.Errors.size()), {});
  // Both lists grow together: entry i of the values belongs to entry i of the labels.
  std::vector<std::string> labels, values;
  for (const auto& row : report.Rows()) {
    labels.push_back(ProgramText(row.Label));
    values.push_back(row.Value);
  }
  shell::ShowListsMessage(title, labels, values, kReportNavy, clBtnText, 0);
}

// The check's dialog, modal, with the model's editing tolerance.
bool AskGeometryCheck(double& tolerance, bool& selectUnconnected) {
  // The form has no owner, so it must be freed here. The tolerance passed in is the value the
  // dialog starts with.
  TfrmGeoEllen* f = NewForm<TfrmGeoEllen>(nullptr, tolerance, GetQuantityObject(kLengthQuantity));
  const bool ok = f->ShowModal() == mrOk;
  // After a cancel both references keep what the caller put in them.
  if (ok) {
    tolerance = f->Tolerance();
    selectUnconnected = f->SelectUnconnected();
  }
  // The answers are read above because the form is gone after this.
  f->Free();
  // Handles waiting messages, such as repaints where the dialog stood, before control returns to
  // the check.
  Application->ProcessMessages();
  return ok;
}

}  // namespace

// Names match exactly, upper and lower case included. The set must agree with the branches of
// ExecuteGeometryAction: a name with no branch there would still end the running tool and repaint
// the views.
bool IsGeometryAction(const std::string& name) {
  static const std::set<std::string> names = {"acGrafCsp",   "acMetszes",   "acGeomEll",     "acfelkereso",
                                              "acHorOsztas", "acVerOsztas", "acVonFelArany", "acEltol",
                                              "acForgat",    "acTukroz",    "acSkalaz"};
  return names.count(name) != 0;
}

bool ExecuteGeometryAction(const std::string& name, TModellViewDesktop* desktop, TControl* button) {
  if (!IsGeometryAction(name)) return false;
  // True means the name was recognised, not that a tool started: without a desktop or task
  // manager, or when no tool may start now, the command is simply dropped.
  if (!desktop || !TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  TKorvDataBase& db = *desktop->Database;
  if (name == "acGrafCsp") {
    TaskManager->StartTask(std::make_unique<TGrafCspTaszk>(kLevelTool));
    return true;
  }
  if (name == "acHorOsztas" || name == "acVerOsztas") {
    // One task class serves both divisions; acHorOsztas passes 0 and acVerOsztas passes 1.
    auto task = std::make_unique<TOsztoTaszk>(kLevelTool, name == "acHorOsztas" ? 0 : 1);
    // The button is set before the start, because the move hands the task over and leaves this
    // pointer empty.
    task->ToolButton = button;
    TaskManager->StartTask(std::move(task));
    return true;
  }
  if (name == "acVonFelArany") {
    // The tool does its whole work while it starts and frees itself.
    auto task = std::make_unique<TVonalOsztoTaszk>(kLevelTool);
    task->ToolButton = button;
    TaskManager->StartTask(std::move(task));
    return true;
  }
  if (name == "acEltol") {
    TaskManager->StartTask(std::make_unique<TEltolTaszk>(kLevelTool));
    return true;
  }
  if (name == "acForgat") {
    TaskManager->StartTask(std::make_unique<TForgatTaszk>(kLevelTool));
    return true;
  }
  if (name == "acTukroz") {
    TaskManager->StartTask(std::make_unique<TTukrozTaszk>(kLevelTool));
    return true;
  }
  if (name == "acSkalaz") {
    TaskManager->StartTask(std::make_unique<TSkalazTaszk>(kLevelTool));
    return true;
  }
  // The one-shot tools end what ran above the page's idle task first.
  TaskManager->EndTasksFrom(kLevelTool);
  if (name == "acMetszes") {
    // No task: the button is down for the run itself.
    ShowToolButtonDown(button, true);
    // Tied to this branch's block, so the button comes up again on leaving it, whichever way the
    // run ends and before the repaint below.
    TScopeExit up{[button] { ShowToolButtonDown(button, false); }};
    TLineIntegration engine(db);
    // The active view is looked up at every call. Without one, every line counts as shown.
    engine.LineShown = [desktop](int64_t line) {
      const TViewPanel* v = desktop->ActiveView();
      return !v || v->IsLineShown(line);
    };
    // New lines join the view's shown parts only when the model's AutoParts setting is on. The
    // list call takes the address of 32-bit numbers, hence the local copy of the line number.
    engine.AddToShownParts = [desktop, &db](int64_t line) {
      TViewPanel* v = desktop->ActiveView();
      if (!v || !db.ModelSettings.AutoParts) return;
      const int32_t l = int32_t(line);
      v->AddListToShownParts(1, pmLine, &l);
    };
    // The engine's callbacks have to be in place before this call. The selection is passed as a
    // function, so the tool itself decides when to ask for it.
    if (RunLineIntersection(db, engine, [] { return SelectLinesModal(kTextSelectLinesToIntersect); }) ==
        TIntersectionOutcome::Done)
      desktop->GeometryChanged();
  } else if (name == "acfelkereso") {
    // The text before "|" is the box's title; with three new surfaces the message after it ends in
    // " 3".
    const auto report = [](int32_t made) {
      shell::ShowInfo(ProgramText(kTextFinderTitle) + "|" + ProgramText(kTextNewSurfaces) + " " + std::to_string(made),
                      0);
    };
    const TSurfaceFinderResult found =
        RunSurfaceFinderTool(db, [] { return SelectLinesModal(kTextSelectLinesForSurfaces); }, report);
    // Done with no new element still reports the geometry as changed, but leaves the views' centre
    // switch as it was.
    if (found.Outcome == TSurfaceFinderOutcome::Done) {
      // The new elements show by their centres.
      if (found.NewElements > 0)
        for (int32_t i = 1; i <= desktop->ViewCount(); ++i)
          if (TViewPanel* v = desktop->View(i)) v->SetSwitch(swSurfaceCentres, 1);
      desktop->GeometryChanged();
    }
  } else if (name == "acGeomEll") {
    TGeometryCheckReport report;
    switch (RunGeometryCheckTool(db, AskGeometryCheck, report)) {
      case TGeometryCheckOutcome::Done:
        // The desktop hears of the change before the report's windows open. The report is read for
        // this outcome only.
        desktop->GeometryChanged();
        ShowCheckReport(report);
        break;
      case TGeometryCheckOutcome::BadTolerance:
        ShowError(ProgramText(kTextGeometryCheckTitle) + "|" + ProgramText(kTextCheckTolerance));
        break;
      case TGeometryCheckOutcome::Cancelled: break;
    }
  }
  // Only the one-shot tools get here, since the branches that start a task have returned.
  desktop->InvalidateAllViews({0});
  return true;
}

// PageTaskFactory returns a reference to the page's slot, so the assignment fills it. A second
// call finds it filled and changes nothing.
void BindGeometryPage() {
  TPageTaskFactory& f = PageTaskFactory(0);
  if (f) return;
  f = [] { return std::make_unique<TGeomDefaultTaszk>(kLevelPage); };
  geometryPageBound = true;
}

// The flag falls together with the slot, so a later BindGeometryPage can fill it again.
void UnbindGeometryPage() {
  if (!geometryPageBound) return;
  PageTaskFactory(0) = nullptr;
  geometryPageBound = false;
}
