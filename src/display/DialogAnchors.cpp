/*
 * Flips a 300-wide dialog on a 1000-wide screen from left 501, not yet at 500.
 */
#include "display/DialogAnchors.h"

TPoint PlaceBelowButton(TPoint leftAnchor, TPoint rightAnchor, int width, int screenWidth) {
  const int left = leftAnchor.x;
  if (left > screenWidth / 2 || left + width > screenWidth) return TPoint{rightAnchor.x - width, rightAnchor.y};
  return leftAnchor;
}
