// Arrows, arrow heads, doubled lines, spring and gap symbols and value labels
// of the model drawing on plane devices. Sizes are pixels; the geometry is
// done in pixel units so that a rotated offset keeps its length on screen.
#include <cmath>

#include "foundation/geometry/VectorGeom.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"

namespace {

// Draws the symbols as plain lines, polylines and polygons of a plane device. Most figures put a
// TPixelFrame on the device, measure the segment's length and angle in pixels, and place their
// corners with At, which turns an offset and converts it back to world units. The labels work from
// the raw coordinates instead: DrawValueLabel picks an anchor and alignment by placement number
// and takes its slope from LabelAngle.
constexpr double kPi = 3.14159265358979323846;

// Pixel-unit geometry on one device.
struct TPixelFrame {
  // The frame holds only a reference and reads the scale again on each call, so it must not
  // outlive the device.
  const TPaintDevice& d;
  double Px(double worldX) const { return worldX / d.PixelsToWorldX(1); }
  double Py(double worldY) const { return worldY / d.PixelsToWorldY(1); }
  // The point origin + R(phi)(u, v), offsets in pixels.
  TPoint2D At(const TPoint2D& origin, double phi, double u, double v) const {
    // The turn is done on pixel offsets and each axis is scaled afterwards, so unequal x and y
    // scales do not skew a figure. With phi at 90 degrees the offset (4, 0) becomes 4 pixels along
    // y.
    const double c = std::cos(phi), s = std::sin(phi);
    return {origin.x + d.PixelsToWorldX(c * u - s * v), origin.y + d.PixelsToWorldY(s * u + c * v)};
  }
  // Direction and pixel length of from -> to.
  double Angle(const TPoint2D& from, const TPoint2D& to) const {
    return std::atan2(Py(to.y - from.y), Px(to.x - from.x));
  }
  double Length(const TPoint2D& from, const TPoint2D& to) const {
    return std::hypot(Px(to.x - from.x), Py(to.y - from.y));
  }
};

std::string TrimLeadingControls(const std::string& s) {
  // The cast matters where char is signed: a byte above 127 would otherwise be negative and be cut
  // off as a control. A string of blanks comes back empty.
  size_t i = 0;
  while (i < s.size() && uint8_t(s[i]) <= 32) ++i;
  return s.substr(i);
}

}  // namespace

// Gives the text angle in degrees for a segment, turned by half a circle where the text would be
// upside down. A direction of 135 gives 315; one of 200 gives 380, as the result is not brought
// back below 360.
double TStdDrawing::LabelAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t = 0;
  if (std::abs(dx) >= GeomTolerance || std::abs(dy) >= GeomTolerance) {
    t = std::atan2(dy, dx) * 180 / kPi;
    if (t < 0) t += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which this brings back to 0.
    if (t >= 360) t -= 360;
  }
  // A text that would run straight down reads upward instead; the snap comes
  // first so that it holds on both sides of the vertical.
  if (std::abs(t - 270) < 2) return 90;
  // The limit is 105, not 90, so a line leaning slightly past the vertical keeps its reading
  // direction: 100 stays 100, while 120 becomes 300.
  if (t > 105 && t < 270) t += 180;
  return t;
}

void TStdDrawing::Line2D(const TPoint2D& a, const TPoint2D& b) { Device->Line(a.x, a.y, b.x, b.y); }

namespace {
// One closed triangle outline, filled in the pen colour when asked.
void Triangle(TPaintDevice& d, const TPoint2D& a, const TPoint2D& b, const TPoint2D& c, bool filled) {
  // The first corner is repeated to close the outline; the polygon call below takes only the first
  // three points.
  const TPoint2D ring[4] = {a, b, c, a};
  d.Polyline(4, ring);
  if (filled) {
    const TColor color = d.Brush.Color;
    const TBrushStyle style = d.Brush.Style;
    d.Brush.Style = TBrushStyle::bsSolid;
    d.Brush.Color = d.Pen.Color;
    d.Brush.Changed();
    d.Polygon(3, ring);
    d.Brush.Color = color;
    d.Brush.Style = style;
    d.Brush.Changed();
  }
}
}  // namespace

void TStdDrawing::DrawTriangleArrow(bool twin, bool filled, const TPoint2D& base, const TPoint2D& tip,
                                    double widthRatio) {
  const TPixelFrame f{*Device};
  // The angle runs from the tip back to the base, so a positive u lies behind the tip. With a
  // length of 20 and a ratio of 4 the rear corners are 20 back and 5 to each side.
  const double l = f.Length(tip, base), phi = f.Angle(tip, base);
  if (!twin) {
    Triangle(*Device, tip, f.At(tip, phi, l, l / widthRatio), f.At(tip, phi, l, -l / widthRatio), filled);
    return;
  }
  // The twin form is two half-size triangles, the second apex touching the middle of the first
  // one's rear edge. For length 20 and ratio 4 each is 10 long and 2.5 to each side.
  const double h = l / 2, w = l / (2 * widthRatio);
  for (double at : {0.0, h}) {
    const TPoint2D apex = f.At(tip, phi, at, 0);
    Triangle(*Device, apex, f.At(apex, phi, h, w), f.At(apex, phi, h, -w), filled);
  }
}

void TStdDrawing::DrawArrowHead(bool twin, bool filled, const TPoint2D& tail, const TPoint2D& tip) {
  const TPixelFrame f{*Device};
  if (std::abs(f.Px(tail.x - tip.x)) < 3 && std::abs(f.Py(tail.y - tip.y)) < 3) return;
  const double l = f.Length(tip, tail), phi = f.Angle(tip, tail);
  for (int32_t k = 0; k < (twin ? 2 : 1); ++k) {
    // A head takes a quarter of the segment. At 80 pixels it is 20 long and 5 to each side, and
    // the second apex sits 20 behind the tip.
    const TPoint2D p = f.At(tip, phi, k * l / 4, 0);
    Triangle(*Device, p, f.At(p, phi, l / 4, l / 16), f.At(p, phi, l / 4, -l / 16), filled);
  }
}

void TStdDrawing::DrawDoubleLine(const TPoint2D& a, const TPoint2D& b, double k) {
  const TPixelFrame f{*Device};
  // The copies are shifted along one screen axis only, the one more across the line. On a diagonal
  // they therefore lie closer than 2k: with k = 2 at 45 degrees, about 2.8 pixels apart.
  const bool steep = std::abs(f.Py(b.y - a.y)) > std::abs(f.Px(b.x - a.x));
  for (double s : {k, -k}) {
    const double dx = steep ? Device->PixelsToWorldX(s) : 0, dy = steep ? 0 : Device->PixelsToWorldY(s);
    Device->Line(a.x + dx, a.y + dy, b.x + dx, b.y + dy);
  }
}

void TStdDrawing::DrawSpringSymbol(const TPoint2D& a, const TPoint2D& b) {
  const TPixelFrame f{*Device};
  const TPoint2D m{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // Half the segment is measured here, so up to 16 pixels in all it stays a plain line; the zigzag
  // itself needs 4 pixels on each side of the middle.
  if (f.Length(m, a) <= 8) {
    Line2D(a, b);
    return;
  }
  const double phi = f.Angle(m, a);
  const TPoint2D pts[6] = {a, f.At(m, phi, 4, 0), f.At(m, phi, 2, -5), f.At(m, phi, -2, 5), f.At(m, phi, -4, 0), b};
  Device->Polyline(6, pts);
}

void TStdDrawing::DrawGapSymbol(const TPoint2D& a, const TPoint2D& b, int32_t gapKind) {
  const TPixelFrame f{*Device};
  // The symbol sits at 60 percent of the way from a, and u is positive towards a. When that
  // stretch is 2 pixels or less, nothing at all is drawn.
  const TPoint2D c{a.x + 0.6 * (b.x - a.x), a.y + 0.6 * (b.y - a.y)};
  if (f.Length(c, a) <= 2) return;
  const double phi = f.Angle(c, a);
  auto at = [&](double u, double v) { return f.At(c, phi, u, v); };
  if (gapKind == 1) {
    Line2D(a, at(2, 0));
    Line2D(at(2, 5), at(2, -5));
    Line2D(at(-2, 5), at(-2, -5));
    Line2D(b, at(-2, 0));
    return;
  }
  // The second hook is the first turned by half a circle about c; the two overlap between u = -2
  // and u = 2.
  const TPoint2D fromA[4] = {a, at(6, 0), at(2, -5), at(-2, 0)};
  const TPoint2D fromB[4] = {b, at(-6, 0), at(-2, 5), at(2, 0)};
  Device->Polyline(4, fromA);
  Device->Polyline(4, fromB);
}

void TStdDrawing::DrawValueLabel(int32_t placement, std::string text1, double x1, double y1, double x2, double y2,
                                 std::string text2, const TVector3& p1, const TVector3& p2) {
  if (!(Parts & kPartLabels) || placement <= 0 || placement > 10) return;
  // Trimming comes before the comparison further down, so texts that differ only in leading blanks
  // count as equal.
  text1 = TrimLeadingControls(text1);
  text2 = TrimLeadingControls(text2);
  Device->SelectStyle(43);
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  const TVector3 mid{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2};
  TPaintDevice& d = *Device;
  auto at1 = [&](int32_t h, int32_t v) {
    d.SetTextAlign(h, v);
    TextAt(text1, p1, 1, x1, y1);
  };
  switch (placement) {
    case 1:
      d.SetTextAlign(0, 8);
      TextAt(text1, p1, 1, d.OffsetWorldX(3, x1), d.OffsetWorldY(1, y1));
      return;
    case 2: {
      const double dx = x2 - x1, dy = y2 - y1;
      if (std::abs(dy) > std::abs(dx) && dx > 0) {
        d.SetTextAlign(2, 8);
        TextAt(text1, mid, 1, d.OffsetWorldX(-1, mx), d.OffsetWorldY(1, my));
      } else if (std::abs(dy) > std::abs(dx)) {
        d.SetTextAlign(0, 8);
        TextAt(text1, mid, 1, d.OffsetWorldX(3, mx), d.OffsetWorldY(1, my));
      } else if (dy > 0) {
        d.SetTextAlign(0, 0);
        TextAt(text1, mid, 1, d.OffsetWorldX(-2, mx), my);
      } else {
        d.SetTextAlign(0, 8);
        TextAt(text1, mid, 1, d.OffsetWorldX(-2, mx), d.OffsetWorldY(1, my));
      }
      return;
    }
    case 4: at1(6, kTextAlignVCenter); return;
    case 6: at1(0, 8); return;
    case 7: at1(2, 8); return;
    case 8: at1(6, 0); return;
    case 9: at1(6, 8); return;
    default: break;
  }
  // 3, 5 and 10: along the segment.
  const int32_t v = placement == 5 ? kTextAlignVCenter : 8;
  const double angle = LabelAngle(x1, y1, x2, y2);
  // Equal texts are written once at the middle; placement 10 writes both ends even then.
  if (text1 == text2 && placement != 10) {
    d.SetTextAlign(6, v);
    TextAtPoint(text1, mid, 1, angle, mx, my);
  } else {
    // The text of a segment running left is turned round by LabelAngle, so the two ends swap their
    // alignment codes to match.
    const bool reversed = x2 < x1 || (x2 == x1 && y2 <= y1);
    d.SetTextAlign(reversed ? 2 : 0, v);
    TextAtPoint(text1, p1, 1, angle, x1, y1);
    d.SetTextAlign(reversed ? 0 : 2, v);
    TextAtPoint(text2, p2, 1, angle, x2, y2);
  }
  d.SetTextAlign(0, 0);
}
