/*
 * Gives the task layer a way to run the main window's actions by name, and installs the idle task
 * of the loads page; unbinding takes both back.
 */
#include "ui/main/LoadsPageBinding.h"

#include <memory>

#include "loads/edit/TeherDefaultTaszk.h"
#include "platform/vcl/Actions.h"
#include "ui/main/MainWindow.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"

namespace {

bool loadsPageBound = false;

}  // namespace

void BindLoadsPage(TfrmKorv* main) {
  TaskHooks().ExecuteAction = [main](const std::string& action) {
    TAction* a = main->IsBuiltAction(action) ? main->Action(action) : nullptr;
    return a && a->Execute();
  };
  TPageTaskFactory& f = PageTaskFactory(TTeherDefaultTaszk::kLoadsPage);
  // A factory installed elsewhere is kept; the flag then stays false and UnbindLoadsPage leaves it
  // alone.
  if (f) return;
  f = [] { return std::make_unique<TTeherDefaultTaszk>(kLevelPage); };
  loadsPageBound = true;
}

void UnbindLoadsPage() {
  TaskHooks().ExecuteAction = nullptr;
  if (!loadsPageBound) return;
  PageTaskFactory(TTeherDefaultTaszk::kLoadsPage) = nullptr;
  loadsPageBound = false;
}
