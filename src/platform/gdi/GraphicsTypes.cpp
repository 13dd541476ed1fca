/*
 * Converts a font's stored pixel height to and from points and copies one font's settings onto
 * another.
 */
#include "platform/gdi/GraphicsTypes.h"

#include <cmath>

int32_t TFont::Size() const {
  // A negative height is the character height; points = pixels * 72 / ppi.
  int32_t h = height_ < 0 ? -height_ : height_;
  return int32_t(std::lround(h * 72.0 / (PixelsPerInch > 0 ? PixelsPerInch : 96)));
}

void TFont::SetSize(int32_t points) {
  // Stored negative, as a character height: 10 points at 96 ppi gives -13, which Size reads back
  // as 10.
  height_ = -int32_t(std::lround(points * (PixelsPerInch > 0 ? PixelsPerInch : 96) / 72.0));
  Changed();
}

void TFont::Assign(const TFont& o) {
  Name = o.Name;
  height_ = o.height_;
  Color = o.Color;
  Style = o.Style;
  Charset = o.Charset;
  Pitch = o.Pitch;
  Orientation = o.Orientation;
  PixelsPerInch = o.PixelsPerInch;
  Changed();
}
