#include "ui/views/ViewKindChange.h"

#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

bool ChangeViewKind(TViewPanel* view, uint8_t kind, bool always) {
  if (!view || kind > kViewPersp) return false;
  if (kind == kViewPersp && !always && view->GetViewKind() == kViewPersp) return false;
  if (TaskManager) {
    TaskManager->EndTasksFrom(kLevelZoom);
    TaskManager->DeactivateCurrent();
  }
  TScopeExit back{[] {
    if (TaskManager) TaskManager->ActivateCurrent();
  }};
  view->SetViewKind(kind);
  if (kind == kViewPersp)
    view->FitView(false, false);
  else
    view->FitView(true, true);
  return true;
}
