// Turning the active view to an axis view or to its perspective: the zoom
// and rotate tools end, the current task steps aside while the view changes
// (and comes back also when the change fails), and the view is fitted.
#pragma once

#include <cstdint>

class TViewPanel;

// Kind 0 X-Z, 1 X-Y, 2 Y-Z: the view keeps its zoom when the whole model
// already lies in its window. Kind 3 perspective: a plain fit, and unless
// always is set nothing at all when the view already is a perspective view
// (with it, the view goes back to its stored perspective). False when
// nothing changed.
bool ChangeViewKind(TViewPanel* view, uint8_t kind, bool always = false);
