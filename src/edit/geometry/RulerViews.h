// One ruler drawn at once into the pictures of the views that show rulers,
// without a repaint: at its place (visible) or in the background colour,
// taking it away.
#pragma once

#include <cstdint>

class TModellViewDesktop;

// True when a view drew it.
bool DrawRulerInViews(TModellViewDesktop* desktop, int64_t ruler, bool visible);
// Whether any view of the desktop shows rulers.
bool AnyViewShowsRulers(TModellViewDesktop* desktop);
