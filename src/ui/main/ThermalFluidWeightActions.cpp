/*
 * Maps three command names to the load tool each one starts; a false result means the name belongs
 * to none of them.
 */
#include "ui/main/ThermalFluidWeightActions.h"

#include <memory>

#include "loads/edit/FHomTeherTaszk.h"
#include "loads/edit/FolyTeherTaszk.h"
#include "loads/edit/OnsulyTeherTaszk.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"

bool IsThermalFluidWeightAction(const std::string& name) {
  return name == "acFelHom" || name == "acFolyTeher" || name == "acOnsuly";
}

bool ExecuteThermalFluidWeightAction(const std::string& name) {
  if (!IsThermalFluidWeightAction(name)) return false;
  // True here says that the name is known, not that a tool was started.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  if (name == "acFelHom") TaskManager->StartTask(std::make_unique<TFHomTeherTaszk>(kLevelTool));
  else if (name == "acFolyTeher") TaskManager->StartTask(std::make_unique<TFolyTeherTaszk>(kLevelTool));
  else TaskManager->StartTask(std::make_unique<TOnsulyTeherTaszk>(kLevelTool));
  return true;
}
