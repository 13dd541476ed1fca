#include "ui/main/GeometryActions.h"

#include <cstdlib>
#include <memory>
#include <set>

#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/GeometryCheck.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/LineIntersection.h"
#include "edit/geometry/SurfaceFinder.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Dialogs.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The modal selection's prompts and kinds (lines and line supports).
constexpr int32_t kTextSelectLinesToIntersect = 1147;
constexpr int32_t kTextSelectLinesForSurfaces = 1148;
constexpr int32_t kObjKindLine = 2, kObjKindLineSupport = 25;
// The check's question for its tolerance.
constexpr int32_t kTextCheckTolerance = 12951;

bool geometryPageBound = false;

bool SelectLinesModal(int32_t prompt) {
  return SelectObjectsModal(prompt, TObjKindSet::Of({kObjKindLine, kObjKindLineSupport}));
}

void ShowCheckReport(const TGeometryCheckReport& report) {
  std::string text = ProgramText(kTextGeometryCheckTitle) + "|";
  for (const auto& row : report.Rows()) text += ProgramText(row.Label) + ": " + row.Value + "\n";
  ShowWarning(text, int32_t(MB_ICONINFORMATION));
}

}  // namespace

bool IsGeometryAction(const std::string& name) {
  static const std::set<std::string> names = {"acGrafCsp", "acMetszes", "acGeomEll", "acfelkereso"};
  return names.count(name) != 0;
}

bool ExecuteGeometryAction(const std::string& name, TModellViewDesktop* desktop) {
  if (!IsGeometryAction(name)) return false;
  if (!desktop || !TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  TKorvDataBase& db = *desktop->Database;
  if (name == "acGrafCsp") {
    TaskManager->StartTask(std::make_unique<TGrafCspTaszk>(kLevelTool));
    return true;
  }
  // The one-shot tools end what ran above the page's idle task first.
  TaskManager->EndTasksFrom(kLevelTool);
  if (name == "acMetszes") {
    TLineIntegration engine(db);
    engine.LineShown = [desktop](int64_t line) {
      const TViewPanel* v = desktop->ActiveView();
      return !v || v->IsLineShown(line);
    };
    engine.AddToShownParts = [desktop, &db](int64_t line) {
      TViewPanel* v = desktop->ActiveView();
      if (!v || !db.ModelSettings.AutoParts) return;
      const int32_t l = int32_t(line);
      v->AddListToShownParts(1, pmLine, &l);
    };
    if (RunLineIntersection(db, engine, [] { return SelectLinesModal(kTextSelectLinesToIntersect); }) ==
        TIntersectionOutcome::Done)
      desktop->GeometryChanged();
  } else if (name == "acfelkereso") {
    if (RunSurfaceFinderTool(db, [] { return SelectLinesModal(kTextSelectLinesForSurfaces); }).Outcome ==
        TSurfaceFinderOutcome::Done)
      desktop->GeometryChanged();
  } else if (name == "acGeomEll") {
    TGeometryCheckReport report;
    const auto ask = [](double& tolerance, bool& selectUnconnected) {
      std::string value = FormatFloat("0.######", tolerance);
      if (!InputQuery(ProgramText(kTextGeometryCheckTitle), ProgramText(kTextCheckTolerance), value)) return false;
      char* end = nullptr;
      tolerance = std::strtod(value.c_str(), &end);
      if (end == value.c_str()) tolerance = 0;
      selectUnconnected = false;
      return true;
    };
    switch (RunGeometryCheckTool(db, ask, report)) {
      case TGeometryCheckOutcome::Done:
        desktop->GeometryChanged();
        ShowCheckReport(report);
        break;
      case TGeometryCheckOutcome::BadTolerance: ShowError(ProgramText(kTextGeometryCheckTitle) + "|" +
                                                          ProgramText(kTextCheckTolerance)); break;
      case TGeometryCheckOutcome::Cancelled: break;
    }
  }
  desktop->InvalidateAllViews({0});
  return true;
}

void BindGeometryPage() {
  TPageTaskFactory& f = PageTaskFactory(0);
  if (f) return;
  f = [] { return std::make_unique<TGeomDefaultTaszk>(kLevelPage); };
  geometryPageBound = true;
}

void UnbindGeometryPage() {
  if (!geometryPageBound) return;
  PageTaskFactory(0) = nullptr;
  geometryPageBound = false;
}
