/*
 * Draws or takes away a single ruler directly in the views that have guide lines switched on, and
 * reports whether there is such a view.
 */
#include "edit/geometry/RulerViews.h"

#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

bool DrawRulerInViews(TModellViewDesktop* desktop, int64_t ruler, bool visible) {
  if (!desktop || ruler < 1) return false;
  // The coordinate window stays detached while the views draw; the scope guard attaches it again
  // on return.
  DetachCoordWindow(true);
  TScopeExit attach{[] { DetachCoordWindow(false); }};
  bool drawn = false;
  for (int32_t i = 1; i <= desktop->ViewCount(); ++i) {
    TViewPanel* v = desktop->View(i);
    // Views without a drawing or with guide lines off are skipped and do not count towards the
    // result.
    if (!v || !v->Drawing || !v->Switches.On(swGuideLines)) continue;
    v->Drawing->RedrawRuler(int32_t(ruler), true, visible);
    // The OpenGL picture is built again; the flat one holds the line already.
    v->InvalidateAll();
    v->Validate({0});
    drawn = true;
  }
  return drawn;
}

bool AnyViewShowsRulers(TModellViewDesktop* desktop) {
  if (!desktop) return false;
  for (int32_t i = 1; i <= desktop->ViewCount(); ++i)
    if (const TViewPanel* v = desktop->View(i); v && v->Switches.On(swGuideLines)) return true;
  return false;
}
