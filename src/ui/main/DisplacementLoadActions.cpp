/*
 * Turns two command names into their tools and hands ownership of the new tool to the task
 * manager.
 */
#include "ui/main/DisplacementLoadActions.h"

#include <memory>

#include "loads/edit/RHatasabraTeherTaszk.h"
#include "loads/edit/TamaszMozgasTaszk.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"

bool IsDisplacementLoadAction(const std::string& name) { return name == "acTamMozg" || name == "acHatasAbra"; }

bool ExecuteDisplacementLoadAction(const std::string& name) {
  if (!IsDisplacementLoadAction(name)) return false;
  // A known command counts as handled even when no tool can start now; false is kept for foreign
  // names.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  if (name == "acTamMozg") TaskManager->StartTask(std::make_unique<TTamaszMozgasTaszk>(kLevelTool));
  else TaskManager->StartTask(std::make_unique<TRHatasabraTeherTaszk>(kLevelTool));
  return true;
}
