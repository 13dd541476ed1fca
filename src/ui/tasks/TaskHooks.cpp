/*
 * Keeps one shared table of callbacks and wraps them in plain functions, so that the tasks can
 * start tools and dialogs without linking to the code that implements them. Each hook wrapper
 * looks its entry up at call time, so a hook may be set or replaced at any moment before the call.
 * An unset hook yields nullptr, false or no action, depending on the return type. The beep and the
 * coordinate window bypass the table and are called directly.
 */
#include "ui/tasks/TaskHooks.h"

#include "platform/vcl/Application.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskObj.h"

TTaskHooks& TaskHooks() {
  // Built on the first call, so code that runs during static initialisation can already fill it.
  // Callers get a reference to this single instance, and a write through it is seen by the
  // wrappers below.
  static TTaskHooks hooks;
  return hooks;
}

std::vector<std::string> SetTaskHooks() {
  const TTaskHooks& h = TaskHooks();
  std::vector<std::string> names;
  // Only set hooks are listed, in the fixed order below. A hook added to the struct needs its own
  // line here, or the list will not show it.
  auto note = [&names](bool set, const char* name) {
    if (set) names.emplace_back(name);
  };
  note(bool(h.CreateDragTask), "CreateDragTask");
  note(bool(h.CreateRulerDragTask), "CreateRulerDragTask");
  note(bool(h.CreateDimensionDragTask), "CreateDimensionDragTask");
  note(bool(h.CreateDimensionModifyTask), "CreateDimensionModifyTask");
  note(bool(h.CreateElementTool), "CreateElementTool");
  note(bool(h.EditRuler), "EditRuler");
  note(bool(h.ShowTable), "ShowTable");
  note(bool(h.RefreshPropertyFilter), "RefreshPropertyFilter");
  note(bool(h.ShowDeleteDialog), "ShowDeleteDialog");
  note(bool(h.ResetElementFilter), "ResetElementFilter");
  note(bool(h.SelectObjectsModal), "SelectObjectsModal");
  note(bool(h.SelectArchObjectsModal), "SelectArchObjectsModal");
  note(bool(h.ExecuteAction), "ExecuteAction");
  return names;
}

std::unique_ptr<TTaskObj> CreateDragTask(int32_t level, const TVector3& point) {
  auto& h = TaskHooks().CreateDragTask;
  // The test must come first: calling an empty std::function throws std::bad_function_call. The
  // caller owns the returned task and has to be ready for nullptr.
  return h ? h(level, point) : nullptr;
}

std::unique_ptr<TTaskObj> CreateRulerDragTask(int32_t level, int32_t ruler, const TVector3& point) {
  auto& h = TaskHooks().CreateRulerDragTask;
  return h ? h(level, ruler, point) : nullptr;
}

std::unique_ptr<TTaskObj> CreateDimensionDragTask(int32_t dimension) {
  auto& h = TaskHooks().CreateDimensionDragTask;
  return h ? h(dimension) : nullptr;
}

std::unique_ptr<TTaskObj> CreateDimensionModifyTask(int32_t level, int32_t dimension) {
  auto& h = TaskHooks().CreateDimensionModifyTask;
  return h ? h(level, dimension) : nullptr;
}

std::unique_ptr<TTaskObj> CreateElementTool(TElementTool tool) {
  auto& h = TaskHooks().CreateElementTool;
  return h ? h(tool) : nullptr;
}

void EditRuler(int32_t ruler) {
  if (auto& h = TaskHooks().EditRuler) h(ruler);
}

void ShowModelTable(int32_t tableId) {
  if (auto& h = TaskHooks().ShowTable) h(tableId);
}

void RefreshPropertyFilter() {
  if (auto& h = TaskHooks().RefreshPropertyFilter) h();
}

bool ShowDeleteDialog(int32_t variant, TDeleteChoices& choices) {
  auto& h = TaskHooks().ShowDeleteDialog;
  return h ? h(variant, choices) : false;
}

void ResetElementFilter(const TObjKindSet& allowed) {
  if (auto& h = TaskHooks().ResetElementFilter) h(allowed);
}

void SelectionBeep() { SystemBeep(); }

void DetachCoordWindow(bool detach) {
  // Without a coordinate window there is nothing to switch, and the call does nothing.
  if (TKoordObj* kw = CoordWindow) detach ? kw->Detach() : kw->Attach();
}

bool SelectObjectsModal(int32_t prompt, const TObjKindSet& kinds) {
  auto& h = TaskHooks().SelectObjectsModal;
  return h ? h(prompt, kinds) : false;
}

bool SelectArchObjectsModal(int32_t prompt) {
  auto& h = TaskHooks().SelectArchObjectsModal;
  return h && h(prompt);
}

bool ExecuteMainAction(const std::string& action) {
  const TTaskHooks& h = TaskHooks();
  // The && stops at an unset hook, so false means either that no hook is set or that the hook
  // itself returned false.
  return h.ExecuteAction && h.ExecuteAction(action);
}
