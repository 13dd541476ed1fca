// Where a small dialog opened from a button goes: its top left corner at the
// button's lower left corner, unless it would then lie in the right half of
// the screen or run past its right edge; it then ends at the button's lower
// right corner instead.
#pragma once

#include "platform/types/GraphicsTypes.h"

TPoint PlaceBelowButton(TPoint leftAnchor, TPoint rightAnchor, int width, int screenWidth);
