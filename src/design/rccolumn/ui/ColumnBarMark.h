// The bar mark the column section editor's tools draw on the cursor: a disc
// of the bar's radius in pixels of the section panel, red while the place
// is not admissible.
#pragma once

#include <cstdint>

class TPaintDevice;
class TTaskCursor;

// The larger of the pixel lengths of D/2 (mm) along the panel's two axes.
int32_t BarRadiusPixels(const TPaintDevice& device, double diameter);
// A filled disc of radius r around (x, y) on the cursor's canvas, in the
// colour of unselected bars, or red when invalid; nothing without a view.
void DrawBarMark(TTaskCursor& cursor, int32_t x, int32_t y, bool invalid, int32_t r);
