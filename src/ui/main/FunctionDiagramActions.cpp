// The main window's nonlinear function diagram: the window shown for the
// active view's nonlinear case, and the place of an axis picked in the view
// whenever the window asks for one.
#include <memory>
#include <string>

#include "diagrams/NonlinearDiagramHooks.h"
#include "diagrams/ui/FvElemFelveszTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "results/store/ResultSets.h"
#include "ui/main/MainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The status text of the pick and the suffix of a candidate's description.
constexpr int32_t kTextFunctionPick = 1520, kTextFunctionChoice = 1521;

}  // namespace

void TfrmKorv::PickFunctionLines(int32_t component, const std::string& statusText, const std::string& choicePrefix) {
  if (!TaskManager || !Desktop) return;
  const TViewPanel* view = Desktop->ActiveView();
  auto task = std::make_unique<TFvElemFelveszTaszk>(kLevelPick, component, TFunctionPickResult{PickHit, PickNode, PickText},
                                                    view ? view->AnalysisKind : uint8_t(2));
  task->StatusText = statusText;
  task->ChoicePrefix = choicePrefix;
  bool first = true;
  const TLockedRun run = TaskManager->RunLockedTask(
      std::move(task),
      [this](TTaskObj& t) {
        auto& pick = static_cast<TFvElemFelveszTaszk&>(t);
        if (pick.Running) return false;
        PickHit = pick.Result.Hit;
        PickNode = pick.Result.Node;
        PickText = pick.Result.Text;
        return true;
      },
      [this, &first] {
        if (first) {
          // The pick shows before the first message waits.
          first = false;
          UpdateAllActions();
          SetFocus();
          if (TViewPanel* v = Desktop->ActiveView()) v->Invalidate({0});
        }
        if (Application->Terminated()) {
          // Nothing more comes: the pick ends as cancelled.
          if (TaskManager->CurrentTask) TaskManager->CancelCurrent();
          if (auto* t = dynamic_cast<TFvElemFelveszTaszk*>(TaskManager->CurrentTask)) t->Running = false;
          return;
        }
        Application->HandleMessage();
      });
  // A pick that could not start, or that another task ended, took nothing.
  if (run != TLockedRun::Finished) {
    PickNode = 0;
    PickText.clear();
  }
  UpdateAllActions();
}

void TfrmKorv::OpenNonlinearDiagram() {
  TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  const TViewPanel* view = Desktop ? Desktop->ActiveView() : nullptr;
  if (!db || !view || !NonlinearDiagramHooks.ShowWindow) return;
  const TResultSets* sets = db->ResultSets();
  if (!sets || !sets->StatikaII || view->RequestedCase < 1 || view->RequestedCase > sets->StatikaII->EntryCount())
    return;
  // A result of the case the view shows names it, also while the view
  // shows the case's envelope.
  const int32_t result = sets->StatikaII->GetResultNumber(view->RequestedCase, 1);
  if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
  // The window comes back after every pick it asks for, with what was
  // picked (nothing after a cancelled pick).
  NonlinearDiagramHooks.ShowWindow(*db, result, [this](int32_t component) {
    PickFunctionLines(component, ProgramText(kTextFunctionPick), ProgramText(kTextFunctionChoice));
    TCurveAxisChoice picked;
    picked.Hit = PickHit;
    picked.Component = component;
    picked.Node = PickNode;
    picked.ElementText = PickText;
    return picked;
  });
}
