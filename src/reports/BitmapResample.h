// Good-quality scaling of raster pictures for the report's pictures,
// thumbnails and print previews: the Hermite filter in two separable passes
// (rows into a work picture of the target's width, then columns).
#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/types/GraphicsTypes.h"

// The filter: with a = |t|, 2a^3 - 3a^2 + 1 for a < 1, else 0.
float HermiteWeight(float t);

// Replaces the target's pixels by the source resampled to the target's size
// (the target keeps its size). The source is switched to 24 bits per pixel,
// and the target takes that format. A source or target without pixels leaves
// the target untouched.
void StretchBitmap(TBitmap& source, TBitmap& target);

// Draws the bitmap resampled to the rectangle's size at its top-left corner,
// as a plain copy of the pixels.
void StretchDrawBitmap(TCanvas& canvas, const TRect& rect, TBitmap& bitmap);
