#include "graphics/drawing/MappedLoad.h"

#include <cmath>

#include "platform/gdi/Canvas.h"

namespace {

// The arrow of a point-load symbol in pixels: shaft length and head size.
constexpr int32_t kArrowLength = 24, kHeadLength = 6, kHeadHalfWidth = 3;
// The byte saying in which axes a point load's components are (0 global).
constexpr int kLoadAxesOffset = 61;

}  // namespace

TPointLoadSymbol BuildPointLoadSymbol(const TTeherRec& r, const TPointMapping& map) {
  TPointLoadSymbol s;
  if (r.Kind != 31 && r.Kind != 33) return s;
  const TVector3 p = LoadPoint(r, kLoadPointOffset);
  s.Point = map ? map(p) : p;
  s.Valid = true;
  // The force's direction, when its components are global (the others need
  // the element's or a reference's axes).
  if (LoadByte(r, kLoadAxesOffset) != 0) return s;
  const TVector3 f{LoadSingle(r, 9), LoadSingle(r, 13), LoadSingle(r, 17)};
  const double fl = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  if (!(fl > 0) || !std::isfinite(fl)) return s;
  const TVector3 tip{p.x + f.x / fl, p.y + f.y / fl, p.z + f.z / fl};
  const TVector3 q = map ? map(tip) : tip;
  TVector3 d{q.x - s.Point.x, q.y - s.Point.y, q.z - s.Point.z};
  const double dl = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(dl > 0) || !std::isfinite(dl)) return s;
  s.Direction = TVector3{d.x / dl, d.y / dl, d.z / dl};
  s.HasDirection = true;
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
      // The arrow's way on the screen: along the force where it shows,
      // else straight down onto the point.
      double ux = 0, uy = 1;
      int32_t tx, ty;
      if (s.HasDirection &&
          toPixel(TVector3{s.Point.x - s.Direction.x, s.Point.y - s.Direction.y, s.Point.z - s.Direction.z}, tx, ty)) {
        const double dx = x - tx, dy = y - ty, l = std::hypot(dx, dy);
        if (l >= 0.5) ux = dx / l, uy = dy / l;
      }
      auto at = [&](double along, double across, int32_t& px, int32_t& py) {
        px = x - int32_t(std::lround(along * ux - across * uy));
        py = y - int32_t(std::lround(along * uy + across * ux));
      };
      int32_t px, py;
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Color = pen;
      at(kArrowLength, 0, px, py);
      c.MoveTo(px, py);
      c.LineTo(x, y);
      c.Pen.Color = head;
      at(kHeadLength, -kHeadHalfWidth, px, py);
      c.MoveTo(px, py);
      c.LineTo(x, y);
      at(kHeadLength, kHeadHalfWidth, px, py);
      c.LineTo(px, py);
      drawn = true;
    }
  }
  c.Pen.Style = style;
  c.Pen.Color = colour;
  return drawn;
}
