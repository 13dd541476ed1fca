// The OpenGL twins of the symbol primitives: the same figures built in a
// local frame in world coordinates, pixel sizes times the symbol scale.
#include <cmath>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/geometry/VectorGeom.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/StdDrawing.h"

namespace {

// Builds the symbols from lines and polygons in space. Each figure asks MakeFrame for axes along
// its segment and towards a second direction, places its corners with the frame's At, and hands
// them to Figure or straight to the device. Where no frame can be made the figure is left out,
// except the spring, which becomes a straight line. Arrows take their size from their own length,
// the other symbols from PixelsWorld3D.
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Mul(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// A right-handed frame with x along a direction and y in the plane that
// holds a second direction; false when the two are parallel or empty.
struct TFrame {
  TVector3 o, x, y, z;
  TVector3 At(double a, double b, double c = 0) const { return Add(o, Add(Mul(x, a), Add(Mul(y, b), Mul(z, c)))); }
};

// The x axis crossed with the second direction gives z, and z crossed with x gives y, so y leans
// to the side of inPlane. For x = (1, 0, 0) and inPlane = (1, 1, 0), z is (0, 0, 1) and y is (0,
// 1, 0). On false the frame is only partly written and must not be used.
bool MakeFrame(const TVector3& origin, const TVector3& xDir, const TVector3& inPlane, TFrame& f) {
  f.o = origin;
  f.x = xDir;
  if (!VecNormalize(f.x)) return false;
  if (!UnitCross(f.x, inPlane, f.z)) return false;
  VecCross(f.z, f.x, f.y);
  return true;
}

// A filled figure is the polygon alone, without an outline; a caller that wants both calls twice.
// Unfilled, the modulo joins the last point to the first. The brush is put back as it was.
void Figure(TPaintDevice& d, const TVector3* pts, int32_t n, bool filled) {
  if (filled) {
    const TColor color = d.Brush.Color;
    const TBrushStyle style = d.Brush.Style;
    d.Brush.Color = d.Pen.Color;
    d.Brush.Style = TBrushStyle::bsSolid;
    d.Brush.Changed();
    d.Polygon3D(n, pts);
    d.Brush.Color = color;
    d.Brush.Style = style;
    d.Brush.Changed();
    return;
  }
  for (int32_t i = 0; i < n; ++i) d.Line3D(pts[i], pts[(i + 1) % n]);
}

}  // namespace

// The x scale alone serves all three directions.
double TStdDrawing::PixelsWorld3D(double pixels) const { return Device->PixelsToWorldX(pixels) * SymbolScale(); }

void TStdDrawing::DrawTriangleArrow3D(const TVector3& base, const TVector3& tip, double widthRatio, bool filled,
                                      bool twin, const TVector3& planeDirection) {
  TFrame f;
  // The origin is the base and x runs to the tip, the reverse of the plane version.
  if (!MakeFrame(base, Sub(tip, base), planeDirection, f)) return;
  const double l = VecLength(Sub(tip, base));
  if (!twin) {
    const TVector3 tri[3] = {f.At(0, l / widthRatio), f.At(0, -l / widthRatio), f.At(l, 0)};
    Figure(*Device, tri, 3, filled);
    return;
  }
  const double w = l / (2 * widthRatio);
  // With length 20 and ratio 4 the twin triangles have their bases at 0 and 10, their tips at 10
  // and 20, and reach 2.5 to each side.
  for (double from : {0.0, l / 2}) {
    const TVector3 tri[3] = {f.At(from, w), f.At(from, -w), f.At(from + l / 2, 0)};
    Figure(*Device, tri, 3, filled);
  }
}

void TStdDrawing::DrawArrowHead3D(const TVector3& tail, const TVector3& tip, int32_t firstColour, int32_t secondColour,
                                  double widthDivisor, bool filled, bool twin, const TVector3& planeDirection) {
  TFrame f;
  if (!MakeFrame(tail, Sub(tip, tail), planeDirection, f)) return;
  const double l = VecLength(Sub(tip, tail));
  // Here d is the apex's distance from the tail. For a length of 80 the first head spans 60 to 80
  // and the twin 40 to 60. Colour -1 keeps the current pen, and a colour set here stays on the pen
  // afterwards.
  auto head = [&](int32_t colour, double d) {
    if (colour != -1) {
      Device->Pen.Color = DrawColor(colour);
      Device->Pen.Changed();
    }
    const TVector3 tri[3] = {f.At(d - l / 4, l / widthDivisor), f.At(d - l / 4, -l / widthDivisor), f.At(d, 0)};
    Figure(*Device, tri, 3, filled);
  };
  head(firstColour, l);
  if (twin) head(secondColour, 3 * l / 4);
}

void TStdDrawing::DrawDoubleLine3D(const TVector3& a, const TVector3& b, double offsetPixels) {
  TFrame f;
  if (!MakeFrame(a, Sub(b, a), Sub(DefaultRefPoint(a, b), a), f)) return;
  const double s = PixelsWorld3D(offsetPixels), l = VecLength(Sub(b, a));
  // Four lines surround the axis in two perpendicular pairs. Seen along one pair, whose lines then
  // cover each other, the other pair still shows the line doubled.
  const double offsets[4][2] = {{s, 0}, {-s, 0}, {0, s}, {0, -s}};
  for (const auto& o : offsets) Device->Line3D(f.At(0, o[0], o[1]), f.At(l, o[0], o[1]));
}

void TStdDrawing::DrawSpringSymbol3D(const TVector3& a, const TVector3& b) {
  const TVector3 m = Mul(Add(a, b), 0.5);
  TFrame f;
  if (!MakeFrame(m, Sub(a, m), Sub(DefaultRefPoint(a, b), m), f)) {
    Device->Line3D(a, b);
    return;
  }
  const double p = PixelsWorld3D(1);
  // The peaks go 3.5 pixels along both y and z, about 5 from the axis as in the plane symbol.
  const TVector3 pts[6] = {a, f.At(4 * p, 0, 0), f.At(2 * p, 3.5 * p, -3.5 * p), f.At(-2 * p, -3.5 * p, 3.5 * p),
                           f.At(-4 * p, 0, 0), b};
  Device->Polyline3D(6, pts);
}

void TStdDrawing::DrawGapSymbol3D(const TVector3& a, const TVector3& b, int32_t gapKind) {
  const TVector3 c = Add(a, Mul(Sub(b, a), 0.6));
  const double p = PixelsWorld3D(1);
  if (gapKind == 1) {
    TFrame f;
    if (!MakeFrame(c, Sub(a, c), Sub(DefaultRefPoint(a, b), c), f)) return;
    Device->Line3D(a, f.At(2 * p, 0, 0));
    Device->Line3D(b, f.At(-2 * p, 0, 0));
    const bool fill = View && View->DrawRenderMode() == 1;
    for (double x : {2 * p, -2 * p}) {
      const TVector3 square[4] = {f.At(x, 5 * p, 5 * p), f.At(x, -5 * p, 5 * p), f.At(x, -5 * p, -5 * p),
                                  f.At(x, 5 * p, -5 * p)};
      if (fill) {
        // Figure fills in the pen colour, so the pen is switched for the fill and restored before
        // the outline is drawn.
        const TColor pen = Device->Pen.Color;
        Device->Pen.Color = DrawColor(1);
        Device->Pen.Changed();
        Figure(*Device, square, 4, true);
        Device->Pen.Color = pen;
        Device->Pen.Changed();
      }
      Figure(*Device, square, 4, false);
    }
    return;
  }
  // The hooks lie in the plane of the segment and the screen-parallel normal to it.
  if (!Projector) return;
  TVector3 ea, eb;
  Projector->WorldToEye(a, ea);
  Projector->WorldToEye(b, eb);
  TVector3 side;
  // The cross product with the eye's z axis has no z part, so it is parallel to the screen and
  // square to the segment. A segment seen end-on has no such direction and gets no hooks.
  if (!UnitCross({0, 0, 1}, Sub(eb, ea), side)) return;
  TVector3 sideWorld;
  // A point, not a bare direction, is converted back, and subtracting a then leaves the direction.
  // The hooks thus follow the view in force when they are drawn.
  Projector->EyeToWorld(Add(ea, side), sideWorld);
  TFrame f;
  if (!MakeFrame(c, Sub(a, c), Sub(sideWorld, a), f)) return;
  const TVector3 fromA[4] = {a, f.At(6 * p, 0), f.At(2 * p, -5 * p), f.At(-2 * p, 0)};
  const TVector3 fromB[4] = {b, f.At(-6 * p, 0), f.At(-2 * p, 5 * p), f.At(2 * p, 0)};
  Device->Polyline3D(4, fromA);
  Device->Polyline3D(4, fromB);
}
