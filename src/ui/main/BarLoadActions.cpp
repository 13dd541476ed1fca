#include "ui/main/BarLoadActions.h"

#include <memory>

#include "loads/edit/RHomTeherTaszk.h"
#include "loads/edit/RKTeherTaszk.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"

bool IsBarLoadAction(const std::string& name) { return name == "acRKTeher" || name == "acRudHom"; }

bool ExecuteBarLoadAction(const std::string& name) {
  if (!IsBarLoadAction(name)) return false;
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  if (name == "acRudHom") TaskManager->StartTask(std::make_unique<TRHomTeherTaszk>(kLevelTool));
  else TaskManager->StartTask(std::make_unique<TRKTeherTaszk>(kLevelTool));
  return true;
}
