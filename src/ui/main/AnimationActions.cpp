#include "ui/main/AnimationActions.h"

#include <array>
#include <memory>

#include "display/frmAnimacio.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {
constexpr std::array<const char*, 4> kAnimationActions{"acStatAnim", "acRezgAnim", "acStabAnim", "acVasAnim"};
}  // namespace

bool IsAnimationAction(const std::string& name) {
  for (const char* a : kAnimationActions)
    if (name == a) return true;
  return false;
}

bool ExecuteAnimationAction(const std::string& name, TModellViewDesktop* desktop) {
  if (!IsAnimationAction(name)) return false;
  TViewPanel* view = desktop ? desktop->ActiveView() : nullptr;
  // Only a shown result can be played.
  if (!view || view->AnalysisKind == 0 || view->DisplayKind == 0) return true;
  if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
  // Freed on every path: the window gives the view back as it goes.
  std::unique_ptr<TfrmAnimacio, void (*)(TfrmAnimacio*)> window(
      NewForm<TfrmAnimacio>(Application->MainForm(), view), [](TfrmAnimacio* f) { f->Free(); });
  window->ShowModal();
  return true;
}
