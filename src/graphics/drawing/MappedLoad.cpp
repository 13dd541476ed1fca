#include "graphics/drawing/MappedLoad.h"

#include "platform/gdi/Canvas.h"

namespace {

// The arrow of a point-load symbol in pixels: shaft length and head size.
constexpr int32_t kArrowLength = 24, kHeadLength = 6, kHeadHalfWidth = 3;

}  // namespace

TPointLoadSymbol BuildPointLoadSymbol(const TTeherRec& r, const TPointMapping& map) {
  TPointLoadSymbol s;
  if (r.Kind != 31 && r.Kind != 33) return s;
  s.Point = map ? map(LoadPoint(r, kLoadPointOffset)) : LoadPoint(r, kLoadPointOffset);
  s.Valid = true;
  return s;
}

bool DrawMappedLoad(TCanvas& c, const TTeherRec& r, TColor pen, TColor head, const TPointMapping& map,
                    const TPixelOfPoint& toPixel) {
  if (!HasLoadPosition(r.Kind) || !toPixel) return false;
  const TPenStyle style = c.Pen.Style;
  const TColor colour = c.Pen.Color;
  bool drawn = false;
  if (r.Kind == 32 || r.Kind == 34 || r.Kind == 35) {
    auto at = [&](int offset) { return map ? map(LoadPoint(r, offset)) : LoadPoint(r, offset); };
    int32_t x1, y1, x2, y2;
    if (toPixel(at(kLoadPieceStartOffset), x1, y1) && toPixel(at(kLoadPieceEndOffset), x2, y2)) {
      c.Pen.Color = pen;
      c.Pen.Style = r.Kind == 35 ? TPenStyle::psDot : TPenStyle::psSolid;
      c.MoveTo(x1, y1);
      c.LineTo(x2, y2);
      drawn = true;
    }
  } else {
    const TPointLoadSymbol s = BuildPointLoadSymbol(r, map);
    int32_t x, y;
    if (s.Valid && toPixel(s.Point, x, y)) {
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Color = pen;
      c.MoveTo(x, y - kArrowLength);
      c.LineTo(x, y);
      c.Pen.Color = head;
      c.MoveTo(x - kHeadHalfWidth, y - kHeadLength);
      c.LineTo(x, y);
      c.LineTo(x + kHeadHalfWidth + 1, y - kHeadLength - 1);
      drawn = true;
    }
  }
  c.Pen.Style = style;
  c.Pen.Color = colour;
  return drawn;
}
