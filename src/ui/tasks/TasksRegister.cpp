/*
 * Builds the list that pairs the name of each registered hook with the hook itself. Most entries
 * come from the shared table behind TaskHooks(); the others are free-standing global callbacks,
 * which is why their names carry no "TaskHooks." prefix.
 */
#include "ui/tasks/TasksRegister.h"

#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/ZoomTask.h"
#include "ui/tasks/frmTreeSzuro.h"
#include "ui/views/TaskObj.h"

THookRegister TasksHookRegister() {
  const TTaskHooks& h = TaskHooks();
  // The names are plain strings that the compiler does not check against the members, so renaming
  // a hook means changing both halves of its entry.
  return {
      InstalledHook("TaskHooks.ShowDeleteDialog", h.ShowDeleteDialog),
      InstalledHook("TaskHooks.CreateDragTask", h.CreateDragTask),
      InstalledHook("TaskHooks.CreateRulerDragTask", h.CreateRulerDragTask),
      InstalledHook("TaskHooks.CreateDimensionDragTask", h.CreateDimensionDragTask),
      InstalledHook("TaskHooks.CreateDimensionModifyTask", h.CreateDimensionModifyTask),
      InstalledHook("TaskHooks.CreateElementTool", h.CreateElementTool),
      InstalledHook("TaskHooks.EditRuler", h.EditRuler),
      InstalledHook("TaskHooks.ShowTable", h.ShowTable),
      InstalledHook("TaskHooks.RefreshPropertyFilter", h.RefreshPropertyFilter),
      InstalledHook("TaskHooks.ResetElementFilter", h.ResetElementFilter),
      InstalledHook("PropertyFilterProc", PropertyFilterProc),
      InstalledHook("TaskHooks.SelectObjectsModal", h.SelectObjectsModal),
      InstalledHook("RefreshPerspectiveWindowProc", RefreshPerspectiveWindowProc),
  };
}
