#include "ui/main/ElementActions.h"

#include <memory>
#include <set>

#include "edit/elements/HaloGeneralasTaszk.h"
#include "ui/views/TaskObj.h"

bool IsElementAction(const std::string& name) {
  static const std::set<std::string> names = {"acLyuk", "acHaloGeneralas"};
  return names.count(name) != 0;
}

bool ExecuteElementAction(const std::string& name) {
  if (!IsElementAction(name)) return false;
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  if (name == "acLyuk") TaskManager->StartTask(std::make_unique<TNyilasTaszk>(kLevelTool));
  else TaskManager->StartTask(std::make_unique<THaloGeneralasTaszk>(kLevelTool));
  return true;
}
