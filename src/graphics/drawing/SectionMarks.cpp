// Cross-section outlines along bars and the brackets of steel design members.
#include "graphics/drawing/SectionMarks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyList.h"

using namespace drawpts;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The member bracket is drawn only while the WorkPage hook returns this value.
constexpr int32_t kSteelDesignPage = 7;

// Adds both ends of a segment together, so the list keeps an even length and readers can step
// through it two points at a time.
void Seg(std::vector<TPoint2D>& out, double u1, double v1, double u2, double v2) {
  out.push_back({u1, v1});
  out.push_back({u2, v2});
}

// Half of the depth of the rectangle with the section's area and second moment;
// NaN when the area cannot give one.
double HalfDepthOfEqualRectangle(double I, double A) {
  // The negated comparisons also reject NaN, which a plain "A <= 0" test would let through.
  if (!(A > 0) || !(I >= 0)) return std::nan("");
  // For a rectangle b wide and h deep, I / A is h * h / 12. With b = 20 and h = 30, A = 600 and I
  // = 45000, so the root gives 30 and the result is 15.
  return std::sqrt(12 * I / A) / 2;
}

}  // namespace

int32_t SectionArcSteps(double sweep) {
  // A sweep read from singles lands a hair off a half step: that hair is cut first.
  const double steps = std::round(sweep / (kPi / 6) * 1e6) / 1e6;
  // A sweep of 75 degrees is 2.5 steps and becomes 2, while 105 degrees is 3.5 steps and becomes
  // 4.
  const double n = std::nearbyint(steps);  // halves to the even neighbour
  // Catches zero, negative and NaN counts, so callers can divide by the result.
  if (!(n >= 1)) return 1;
  // The upper bound is applied before the cast, so a huge sweep cannot overflow the integer.
  return n > 360 ? 360 : int32_t(n);
}

bool SchematicSectionOutline(const TSzelvenyRec& rec, std::vector<TPoint2D>& out, bool& dotted) {
  out.clear();
  dotted = false;
  const double A = rec.A, Iv = rec.Iy, Iu = rec.Iz;
  const double hu = rec.Width, hv = rec.Height, eu = rec.CentroidLeft, ev = rec.CentroidBottom;
  // Extents are measured from the centroid: a width of 200 with the centroid 80 from the left
  // gives uMin = -80 and uMax = 120.
  const double uMin = -eu, uMax = hu - eu, vMin = -ev, vMax = hv - ev;
  // Free ends of the lips in figures 106 and 108, a quarter of the height in from the top and the
  // bottom. A height of 200 centred on the centroid gives c = 50 and d = -50.
  const double c = vMax - hv / 4, d = vMin + hv / 4;
  switch (rec.Family) {
    case 0: case 5: case 6: case 7: {
      double a0 = eu, a1 = hu - eu, b0 = ev, b1 = hv - ev;
      // Each direction is replaced on its own when its size is zero, and the replacement is
      // symmetric about the centroid. The second moment paired with u sets the width, the one
      // paired with v sets the height.
      if (hu == 0) a0 = a1 = HalfDepthOfEqualRectangle(Iu, A);
      if (hv == 0) b0 = b1 = HalfDepthOfEqualRectangle(Iv, A);
      // A section without area has no equal rectangle: nothing to draw.
      if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(b0) || !std::isfinite(b1)) return false;
      Seg(out, -a0, -b0, a1, -b0);
      Seg(out, a1, -b0, a1, b1);
      Seg(out, a1, b1, -a0, b1);
      Seg(out, -a0, b1, -a0, -b0);
      dotted = rec.Family != 0;
      break;
    }
    case 1: case 100:
      Seg(out, uMin, vMax, uMax, vMax);
      Seg(out, uMin, vMin, uMax, vMin);
      // The web stands at u = 0, through the centroid, which need not be halfway between the
      // flange ends.
      Seg(out, 0, vMax, 0, vMin);
      break;
    case 2: case 101: case 109:
      Seg(out, uMax, vMax, uMin, vMax);
      Seg(out, uMin, vMax, uMin, vMin);
      Seg(out, uMin, vMin, uMax, vMin);
      break;
    case 3: case 4: case 102:
      Seg(out, uMin, vMax, uMin, vMin);
      Seg(out, uMin, vMin, uMax, vMin);
      break;
    case 10: case 12: case 13: case 105:
      Seg(out, uMin, vMin, uMax, vMin);
      Seg(out, uMax, vMin, uMax, vMax);
      Seg(out, uMax, vMax, uMin, vMax);
      Seg(out, uMin, vMax, uMin, vMin);
      break;
    case 106:
      Seg(out, uMax, c, uMax, vMax);
      Seg(out, uMax, vMax, uMin, vMax);
      Seg(out, uMin, vMax, uMin, vMin);
      Seg(out, uMin, vMin, uMax, vMin);
      Seg(out, uMax, vMin, uMax, d);
      break;
    case 107:
      Seg(out, uMin, vMax, 0, vMax);
      Seg(out, 0, vMax, 0, vMin);
      Seg(out, 0, vMin, uMax, vMin);
      break;
    case 108:
      Seg(out, uMin, c, uMin, vMax);
      Seg(out, uMin, vMax, 0, vMax);
      Seg(out, 0, vMax, 0, vMin);
      Seg(out, 0, vMin, uMax, vMin);
      Seg(out, uMax, vMin, uMax, d);
      break;
    case 110:
      Seg(out, uMin, vMax, uMax, vMax);
      Seg(out, 0, vMax, 0, vMin);
      break;
    case 8: case 9: case 11: case 103: case 104: {
      // An eight-sided ring stands for the round shape, with 0.7 close to the cosine of 45
      // degrees. Each quadrant uses its own extents, so an off-centre centroid still works, and
      // the ninth point repeats the first to close the ring.
      const TPoint2D ring[9] = {{uMax, 0},       {0.7 * uMax, 0.7 * vMax}, {0, vMax},
                                {0.7 * uMin, 0.7 * vMax}, {uMin, 0},       {0.7 * uMin, 0.7 * vMin},
                                {0, vMin},       {0.7 * uMax, 0.7 * vMin}, {uMax, 0}};
      for (int k = 0; k < 8; ++k) Seg(out, ring[k].x, ring[k].y, ring[k + 1].x, ring[k + 1].y);
      break;
    }
    default:
      return false;
  }
  return true;
}

bool SectionOutlineSegments(const TSzelvenyList& sections, int32_t section, std::vector<TPoint2D>& out,
                            bool& dotted) {
  out.clear();
  dotted = false;
  TSzelvenyRec rec{};
  if (section < 1 || !sections.GetSection(section, rec)) return false;
  TSzelvGeomRec g{};
  // Stored geometry takes precedence; the schematic figure is used only when the record has no
  // geometry index or its header cannot be read.
  if (rec.GeomIndex <= 0 || !sections.GetGeometryHeader(rec.GeomIndex, g))
    return SchematicSectionOutline(rec, out, dotted);
  // Straight parts gather in a bounded run; an arc closes the run and adds its chords.
  size_t run = 0;
  for (int32_t k = 0; k < g.SegmentCount; ++k) {
    TSzelvSzakaszRec s{};
    // An unreadable segment is passed over and the rest of the outline is still built.
    if (!sections.GetSegment(g.FirstSegment + k, s)) continue;
    const float t1 = s.T1, t2 = s.T2;
    // Outside solid geometry a segment is left out when T1 or T2 is zero. The product is taken in
    // double because two tiny floats could underflow to zero.
    if (g.Kind != kGeomSolid && double(t1) * t2 == 0) continue;
    if (s.Arc == 0) {
      // The run counts points, so 500 straight segments fit between arcs. Further ones are dropped
      // until an arc resets the count, which is why the loop goes on instead of stopping.
      if (run + 2 > kSectionOutlineBuffer) continue;
      Seg(out, s.Y1, s.Z1, s.Y2, s.Z2);
      run += 2;
      continue;
    }
    run = 0;
    const double cy = s.CY, cz = s.CZ;
    // The radius comes from the first end alone; the second end supplies only the closing angle.
    const double r = std::hypot(s.Y1 - cy, s.Z1 - cz);
    const double a1 = std::atan2(s.Z1 - cz, s.Y1 - cy);
    double a2 = std::atan2(s.Z2 - cz, s.Y2 - cy);
    // Arcs run counter-clockwise from the first end to the second. From 170 to -170 degrees the
    // end becomes 190, a sweep of 20 degrees instead of -340.
    if (a2 < a1) a2 += 2 * kPi;
    const int32_t n = SectionArcSteps(a2 - a1);
    const double step = (a2 - a1) / n;
    for (int32_t i = 0; i < n; ++i) {
      // Both angles are computed from a1 instead of being accumulated, so each chord starts
      // exactly where the previous one ended.
      const double p = a1 + i * step, q = a1 + (i + 1) * step;
      Seg(out, cy + r * std::cos(p), cz + r * std::sin(p), cy + r * std::cos(q), cz + r * std::sin(q));
    }
  }
  return !out.empty();
}

void TStdDrawing::DrawSectionOutline() {
  if (!(Parts & kPartGeometry) || !View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  std::vector<TPoint2D> pairs;
  bool dotted = false;
  if (!SectionOutlineSegments(db.Sections(), CurLine.Attr.Section, pairs, dotted)) return;

  // The outline sits at four tenths of the bar; in a deformed view the same fraction is taken
  // along the deformed shape.
  TVector3 origin = Lerp(WorldPts[1], WorldPts[2], 0.4);
  if (DeformedView()) {
    std::vector<TVector3> shape;
    View->DeformedLine(CurIndex, 0, true, shape);
    if (!shape.empty()) {
      const double at = 0.4 * double(shape.size() - 1);
      // The position is a fractional point index: five points give 1.6, six tenths of the way from
      // shape[1] to shape[2]. The cap keeps i + 1 inside the list.
      const size_t i = std::min(size_t(at), shape.size() > 1 ? shape.size() - 2 : 0);
      origin = shape.size() > 1 ? Lerp(shape[i], shape[i + 1], at - double(i)) : shape[0];
    }
  }
  TLocalFrame frame{};
  db.Lines().GetLocalSystem(CurIndex, frame);
  double du = 0, dv = 0;
  // Bars of this kind have their outline shifted off the bar line by the rib eccentricities, in
  // the same local axes as the outline.
  if (CurLine.Kind == 2) {
    const float ey = CurLine.Attr.Rib.EccentricityY, ez = CurLine.Attr.Rib.EccentricityZ;
    du = ey;
    dv = ez;
  }
  auto place = [&](const TPoint2D& p) {
    return Add(origin, Add(Scaled(frame[1], p.x + du), Scaled(frame[2], p.y + dv)));
  };

  Device->SelectStyle(22);
  // Read after SelectStyle, so the value put back at the end is the one in force once style 22 is
  // selected.
  const TPenStyle savedStyle = Device->Pen.Style;
  Device->Pen.Style = dotted ? TPenStyle::psDot : TPenStyle::psSolid;
  SetPen(23, Device->Pen.Width);
  int32_t xa = 1, ya = 2;
  // Axis numbers count from 1, hence the - 1 wherever they index a point.
  View->ScreenAxes(xa, ya);
  for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
    const TVector3 a = place(pairs[k]), b = place(pairs[k + 1]);
    if (Is3D()) {
      Device->Line3D(a, b);
      continue;
    }
    TVector3 pa, pb;
    View->ProjectDrawPoint(a, pa);
    View->ProjectDrawPoint(b, pb);
    Device->Line(pa[xa - 1], pa[ya - 1], pb[xa - 1], pb[ya - 1]);
  }
  Device->Pen.Style = savedStyle;
  Device->Pen.Changed();
}

void TStdDrawing::DrawMemberMark() {
  if (!(Parts & (kPartSymbols | kPartLabels)) || !View || !View->DrawModel()) return;
  const int32_t member = CurLine.Attr.SteelParams;
  if (member <= 0) return;
  if (!DrawingHooks().WorkPage || DrawingHooks().WorkPage() != kSteelDesignPage) return;
  TKorvDataBase& db = *View->DrawModel();
  if (member > db.SteelParams().Count()) return;
  const std::vector<int32_t> lines = db.SteelParams().MemberLines(member);
  if (lines.empty()) return;
  const size_t n = lines.size();
  const bool first = lines.front() == CurIndex, last = lines.back() == CurIndex;
  // Picks one bar to carry the label: the second of four, the third of five.
  const bool middle = n == 1 || lines[(n + 1) / 2 - 1] == CurIndex;
  SetPen(21, Device->Pen.Width);

  if (Is3D()) {
    if (!(Parts & kPartSymbols)) return;
    const TVector3 a = WorldPts[1], b = WorldPts[2];
    TVector3 ea = a, eb = b;
    if (Projector) {
      Projector->WorldToEye(a, ea);
      Projector->WorldToEye(b, eb);
    }
    // Sideways on the screen: across the bar's eye-space direction.
    TVector3 side;
    // A bar pointing straight along the eye's z axis has no cross product with it, so the y axis
    // is tried next.
    if (!UnitCross(Sub(eb, ea), {0, 0, 1}, side) && !UnitCross(Sub(eb, ea), {0, 1, 0}, side)) return;
    const double off = PixelsWorld3D(6);
    auto toWorld = [&](const TVector3& e) {
      TVector3 w = e;
      if (Projector) Projector->EyeToWorld(e, w);
      return w;
    };
    // The shift is made in eye space and then taken back, because Line3D is given world points.
    const TVector3 a6 = toWorld(Add(ea, Scaled(side, off))), b6 = toWorld(Add(eb, Scaled(side, off)));
    Device->Line3D(a6, b6);
    if (first) Device->Line3D(a6, toWorld(Sub(ea, Scaled(side, off))));
    if (last) Device->Line3D(b6, toWorld(Sub(eb, Scaled(side, off))));
    return;
  }

  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const double x1 = ScreenPts[1][xa - 1], y1 = ScreenPts[1][ya - 1];
  const double x2 = ScreenPts[2][xa - 1], y2 = ScreenPts[2][ya - 1];
  // Working in pixels keeps the bracket square to the bar and of constant size on screen, even if
  // the two axes have different scales.
  const double px = Device->PixelsToWorldX(1), py = Device->PixelsToWorldY(1);
  // Along and across the bar in pixels.
  const double dx = (x2 - x1) / px, dy = (y2 - y1) / py, len = std::hypot(dx, dy);
  // A bar seen end-on has no direction on the screen and gets no bracket.
  if (!(len > 0)) return;
  const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
  // With 0.1 world units per pixel and a bar running right from (0, 0), 5 along and 6 across gives
  // (0.5, 0.6).
  auto at = [&](double along, double across, bool fromEnd) {
    const double bx = fromEnd ? x2 : x1, by = fromEnd ? y2 : y1;
    return TPoint2D{bx + (ux * along + nx * across) * px, by + (uy * along + ny * across) * py};
  };
  // Only the outer ends of the member are shortened, so the lines beside neighbouring bars of a
  // straight member meet without gaps.
  const double cutStart = first ? 5 : 0, cutEnd = last ? 5 : 0;
  const TPoint2D s6 = at(cutStart, 6, false), e6 = at(-cutEnd, 6, true);
  const TPoint2D s2 = at(cutStart, -2, false), e2 = at(-cutEnd, -2, true);
  if (Parts & kPartSymbols) {
    Line2D(s6, e6);
    if (first) Line2D(s6, s2);
    if (last) Line2D(e6, e2);
  }
  // The number is written along the bracket line once per member; the 3D branch has returned
  // before this point.
  if ((Parts & kPartLabels) && middle) {
    Device->Font.Color = DrawColor(21);
    DrawValueLabel(2, std::to_string(member), s6.x, s6.y, e6.x, e6.y, "", WorldPts[1], WorldPts[2]);
  }
}
