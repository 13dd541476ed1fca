// The main window's nonlinear function diagram: the window shown, the place
// of an axis picked in the active view when the window asks for one, and
// the window shown again with the pick, until it closes for good.
#include <memory>
#include <string>

#include "diagrams/NonlinearDiagramHooks.h"
#include "diagrams/ui/FvElemFelveszTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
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
  if (!db || !NonlinearDiagramHooks.ShowWindow) return;
  if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
  // The window lives as long as the run; it goes with it.
  TNonlinearDiagramRun run;
  run.Database = db;
  do {
    run.Pick = {PickHit, PickNode, PickText};
    NonlinearDiagramHooks.ShowWindow(run);
    if (run.DiagramState == 2)
      PickFunctionLines(run.PendingPickComponent, ProgramText(kTextFunctionPick), ProgramText(kTextFunctionChoice));
  } while (run.DiagramState > 1);
}
