#include "ui/main/BarLoadActions.h"

#include <memory>

#include "loads/edit/BarValueLoadTaszk.h"
#include "loads/edit/RHomTeherTaszk.h"
#include "loads/edit/RKTeherTaszk.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"

bool IsBarLoadAction(const std::string& name) {
  return name == "acRKTeher" || name == "acRudHom" || name == "acHosszValt" || name == "acFeszit";
}

bool ExecuteBarLoadAction(const std::string& name) {
  if (!IsBarLoadAction(name)) return false;
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  if (name == "acRudHom") TaskManager->StartTask(std::make_unique<TRHomTeherTaszk>(kLevelTool));
  else if (name == "acHosszValt") TaskManager->StartTask(std::make_unique<TRHosszvaltTeherTaszk>(kLevelTool));
  else if (name == "acFeszit") TaskManager->StartTask(std::make_unique<TRFeszTeherTaszk>(kLevelTool));
  else TaskManager->StartTask(std::make_unique<TRKTeherTaszk>(kLevelTool));
  return true;
}
