// Drawing procedures shared by the program: bitmaps stretched onto a device
// by plain copying, a bitmap wrapped in a metafile, turned text, and the
// size of a block of text lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/types/GraphicsTypes.h"

class TCanvas;
class TBitmap;
class TMetafile;
class TStrings;

// Draws the bitmap stretched into the rectangle at (x, y) of the given
// width and height, copying its pixels (no transparent colour); the bitmap
// is left as it was.
void StretchBitmapToDC(TCanvas& device, int32_t x, int32_t y, TBitmap& bitmap, int32_t height,
                       int32_t width);
void StretchBitmapToRect(TCanvas& device, const TRect& rect, TBitmap& bitmap);
// The same copy under the name the print code knows it by.
void DrawBitmapRect(TCanvas& device, const TRect& rect, const TBitmap& bitmap);
// The largest rectangle with the proportions width x height that fits into
// rect, centred in the direction that has room to spare. Nothing fits an
// empty rect or a picture without a size: result is then rect's corner.
void FitRectKeepAspect(int32_t width, int32_t height, const TRect& rect, TRect& result);
// A metafile of the bitmap's size holding the bitmap drawn at (0, 0).
std::unique_ptr<TMetafile> BitmapToMetafile(TBitmap& bitmap);
// Writes the text in the canvas font turned by angle degrees counter-
// clockwise; centred, the text is centred on (x, y). Alignment and font are
// as before afterwards.
void TextOutRotated(TCanvas& canvas, int32_t x, int32_t y, bool centred, double angle,
                    const std::string& text);

// Cuts s to fit width pixels in the canvas's current font, ending it with
// "..."; empty when not even "..." fits.
void FitTextToWidth(std::string& s, int32_t width, const TCanvas& canvas);

// The size of a block of lines in the device's font.
struct TTextBlockExtent {
  int32_t LeftOverhang = 0;   // largest overhang to the left of the first characters
  int32_t Width = 0;          // widest line
  int32_t RightOverhang = 0;  // largest overhang to the right of the last characters
};
// Height is the line height (of "fg") times the number of lines; false,
// with everything 0, when the font gives no line height.
bool MeasureTextBlock(const TCanvas& device, const TStrings& lines, TTextBlockExtent& extent,
                      int32_t& height);
