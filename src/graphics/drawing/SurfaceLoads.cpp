// Loads on surface elements and domains: self-weight and thermal contours,
// distributed loads as the outline lifted by the intensity (or in-plane
// arrows), and strips standing on loaded element edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/geometry/PolygonGeom.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/LoadDrawingShared.h"
#include "graphics/drawing/StdDrawing.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

using namespace drawpts;

namespace {

// Draws the load held in CurLoad on its surface element or domain. Loads with values come in two
// passes: pass 1 lays down filled areas and pass 2 draws lines and arrows, while self-weight and
// thermal contours belong to pass 2 alone. For a value load the outline is taken in model
// coordinates, shifted by LoadOffset along a global or local axis, and only then projected for a
// plane view. Value labels are written in plane views only. The routines share one Device, so a
// line style or width changed for one load is put back before the next can inherit it.
constexpr TVector3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// These pick the role of a colour asked from SurfaceLoadColor or DomainLoadColor. A selected load
// bypasses them for pen and fill and takes DrawColor(3), but its text keeps the family colour.
constexpr int32_t kFamilyPen = 0, kFamilyText = 1, kFamilyFill = 2;

// The words before a surface or domain load's value by its axis system and component.
std::string SurfaceLoadWord(bool projected, bool local, int j) {
  // Each axis system has three texts in a row, one per component, and projected wins over local. A
  // local load with j = 2 reads text 256, a global one with j = 0 reads 251.
  return DocumentText((projected ? 247 : local ? 254 : 251) + j);
}

// The outline of a surface element: corners and edge midpoints in turn, then its centre.
struct TOutline {
  // Nine places fit a quadrilateral: four corners, four midpoints and the centre. A triangle uses
  // seven, so its centre is p[6], not p[8].
  std::array<TVector3, 9> p{};
  int32_t count = 0;
  int32_t corners = 0;
  // The index wraps, so a loop over edges may ask for corner k + 1 at the last edge and get corner
  // 0. With corners still 0 the remainder has no value, so call this only after SurfaceOutline has
  // returned true.
  TVector3 Corner(int k) const { return p[size_t(2 * (k % corners))]; }
  TVector3 Mid(int k) const { return p[size_t(2 * (k % corners) + 1)]; }
  TVector3 Centre() const { return p[size_t(count - 1)]; }
};

// Fills o and tells whether it can be used. A count of 7 gives 3 corners and 9 gives 4; a count of
// 8 also gives 3 corners but fails the check 2 * 3 + 1, and so does an empty result. Callers must
// stop on false, because the accessors of TOutline rely on this shape.
bool SurfaceOutline(const TDrawingView& view, int32_t surface, bool screen, TOutline& o) {
  view.SurfacePoints(surface, screen, o.p, o.count);
  o.corners = (o.count - 1) / 2;
  return o.corners >= 3 && o.count == 2 * o.corners + 1;
}

// Axes 0 and 1 of the result lie in the element's plane and axis 2 is its normal; the drawing code
// below depends on that order.
TLocalFrame SurfaceFrame(const TKorvDataBase& db, int32_t surface) {
  TLocalFrame f{};
  db.Surfaces().GetLocalSystem(surface, f);
  return f;
}

// A domain keeps its system as a matrix, so it is turned into the same frame type as an element's
// and InPlaneArrows can serve both.
TLocalFrame DomainFrame(const TKorvDataBase& db, int32_t domain) {
  TMatrix3 m{};
  db.Domains().GetLocalSystem(domain, m);
  return FrameOfMatrix(m);
}

}  // namespace

// ---- self-weight and thermal contours ----

namespace {

// Shared body of the two element contours. It pulls the outline towards the centre by a fixed
// share of the distance and draws it as a closed broken line, then writes the word for the load at
// the centre.
void SurfaceContour(TStdDrawing& d, bool thermal) {
  const TTeherRec& r = d.CurLoad.Rec;
  if (d.CurLoad.Pass != 2 || !(d.Parts & (kPartGeometry | kPartLabels))) return;
  TDrawingView& view = *d.View;
  const TKorvDataBase& db = *view.DrawModel();
  TOutline o;
  // A plane view takes screen points at once, since nothing is lifted here; a 3D view needs model
  // points.
  if (!SurfaceOutline(view, r.Entity, !d.Is3D(), o)) return;
  const bool selected = d.LoadSelected();
  if (d.Parts & kPartGeometry) {
    // Different shares keep the two rings apart on an element that carries both loads: the thermal
    // ring lies a quarter of the way in, the self-weight ring a tenth.
    const double f = thermal ? 0.25 : 0.10;
    const TVector3 c = o.Centre();
    std::vector<TVector3> ring;
    int32_t xa = 1, ya = 2;
    // Axis numbers count from 1, which is why each use below subtracts one.
    view.ScreenAxes(xa, ya);
    const TVector3 normal = SurfaceFrame(db, r.Entity)[2];
    for (int k = 0; k < o.count - 1; ++k) {
      TVector3 p = o.p[size_t(k)];
      if (d.Is3D()) {
        // Towards the centre within the element's plane.
        TVector3 to = Sub(c, p);
        // Taking off the part along the normal keeps a point at its own height when the centre
        // lies above or below it. With normal (0,0,1), a step of (2,0,1) becomes (2,0,0), and a
        // quarter of it moves the point by 0.5.
        to = Sub(to, Scaled(normal, VecDot(to, normal)));
        p = Add(p, Scaled(to, f));
      } else {
        // Only the two axes seen on the screen are moved. A point at 0 with the centre at 10 goes
        // to 1 for self-weight and to 2.5 for a thermal load.
        p[xa - 1] += f * (c[xa - 1] - p[xa - 1]);
        p[ya - 1] += f * (c[ya - 1] - p[ya - 1]);
      }
      ring.push_back(p);
    }
    // A polyline does not close by itself, so the first point is repeated. The ring cannot be
    // empty, because SurfaceOutline has guaranteed at least three corners.
    ring.push_back(ring.front());
    d.Device->SelectStyle(thermal ? 42 : 39);
    // Remembered because the broken style is forced on the shared pen and would otherwise carry
    // over to whatever is drawn next.
    const TPenStyle style = d.Device->Pen.Style;
    d.Device->Pen.Style = thermal ? TPenStyle::psDot : TPenStyle::psDash;
    d.Device->Pen.Color = selected ? DrawColor(3) : d.SurfaceLoadColor(kFamilyPen, r.Entity);
    d.Device->Pen.Changed();
    if (d.Is3D()) d.Device->Polyline3D(int32_t(ring.size()), ring.data());
    else d.Device->PolylinePlane(int32_t(ring.size()), ring.data(), xa, ya);
    d.Device->Pen.Style = style;
    d.Device->Pen.Changed();
  }
  // When this byte is set, the label appears only while switch 21 is on; the byte sits at a
  // different place in the two kinds of record.
  const bool share = LoadByte(r, thermal ? 22 : 13) != 0;
  if (!d.Is3D() && d.LoadLabelsOn() && (d.View->SwitchOn(21) || !share)) {
    d.Device->Font.Color = d.SurfaceLoadColor(kFamilyText, r.Entity);
    int32_t xa = 1, ya = 2;
    view.ScreenAxes(xa, ya);
    const TPoint2D at{o.Centre()[xa - 1], o.Centre()[ya - 1]};
    const std::string word = DocumentText(thermal ? 244 : 242);
    d.DrawValueLabel(thermal ? 9 : 8, word, at.x, at.y, at.x, at.y, word, o.Centre(), o.Centre());
  }
}

}  // namespace

void TStdDrawing::DrawSurfaceSelfWeight() { SurfaceContour(*this, false); }
void TStdDrawing::DrawSurfaceThermalLoad() { SurfaceContour(*this, true); }

// ---- in-plane arrows ----

namespace {

// Three parallel arrows along local x (or y) at a point of the element's or domain's plane;
// only the first when the values are written.
void InPlaneArrows(TStdDrawing& d, const TVector3& centre, const TLocalFrame& f, int j, double value, bool firstOnly) {
  // The size is fixed in pixels and turned into world units, so the arrows do not grow when the
  // view is zoomed in. The outer arrows run 0.6 t beside the middle one, which is 10.8 pixels for
  // a t of 18.
  const double t = (d.Is3D() ? d.PixelsWorld3D(18) : d.Device->PixelsToWorldX(18) * d.SymbolScale()), u = 0.6 * t;
  // Each row gives start and end along ex and ey. All three arrows are 2 t long, but the first is
  // pushed forward by half a t, so its tip stands out between the other two when the value is
  // positive.
  const double segs[3][4] = {{-0.5 * t, 0, 1.5 * t, 0}, {-t, u, t, u}, {-t, -u, t, -u}};
  // The second axis is found as 1 - j, so j must be 0 or 1; a 2 would index outside the frame.
  // Both callers come here only for local components below 2.
  const TVector3 ex = f[size_t(j)], ey = f[size_t(1 - j)];
  const bool positive = value > 0;
  for (int k = 0; k < (firstOnly ? 1 : 3); ++k) {
    const TVector3 a = Add(centre, Add(Scaled(ex, segs[k][0]), Scaled(ey, segs[k][1])));
    const TVector3 b = Add(centre, Add(Scaled(ex, segs[k][2]), Scaled(ey, segs[k][3])));
    // The sign changes only which end gets the head; the line covers the same stretch either way.
    const TVector3& tip = positive ? b : a;
    const TVector3& tail = positive ? a : b;
    if (d.Is3D()) {
      d.Device->Line3D(a, b);
      d.DrawArrowHead3D(tail, tip, -1, -1, 16, false, false, f[2]);
    } else {
      const TPoint2D fa = d.Flat(tail), fb = d.Flat(tip);
      d.Line2D(fa, fb);
      d.DrawArrowHead(false, false, fa, fb);
    }
  }
}

}  // namespace

// ---- distributed loads on surface elements ----

void TStdDrawing::DrawSurfaceLoad() {
  // Handles the components one after another: each that has a value lifts the outline or becomes
  // arrows, and then gets its own label line. Pass 1 needs no check of Parts here because the fill
  // is guarded further down.
  const int32_t pass = CurLoad.Pass;
  if (pass != 1 && !(pass == 2 && (Parts & (kPartDetails | kPartLabels)))) return;
  const TTeherRec& r = CurLoad.Rec;
  TKorvDataBase& db = *View->DrawModel();
  TOutline base;
  // Model points are asked for even in a plane view, since the lift has to be made in space before
  // it is projected.
  if (!SurfaceOutline(*View, r.Entity, false, base)) return;
  const TSurfaceRec& surf = db.Surfaces().Surface(r.Entity);
  const int n = base.corners;
  const bool local = LoadByte(r, 57) == 'L', projected = LoadByte(r, 58) == 1, share = LoadByte(r, 59) != 0;
  const TLocalFrame frame = SurfaceFrame(db, r.Entity);
  const bool selected = LoadSelected();
  const TColor penA = selected ? DrawColor(3) : SurfaceLoadColor(kFamilyPen, r.Entity);
  const TColor fillC = selected ? DrawColor(3) : SurfaceLoadColor(kFamilyFill, r.Entity);
  // Each component has four 4-byte values, one per corner, so the step between components is 16
  // bytes. Component 1 at corner 2 is read at 9 + 16 + 8 = 33. A triangle leaves the fourth value
  // unread.
  auto value = [&](int j, int c) { return double(LoadSingle(r, 9 + 16 * j + 4 * c)); };
  int components = 0;
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < n; ++c)
      if (value(j, c) != 0) {
        ++components;
        break;
      }
  // The first label starts at an offset of 10 for three components, 5 for two and 0 for one, which
  // keeps the stack of lines near the centre. This is why the components are counted before the
  // drawing loop.
  double y0 = 5.0 * (components - 1);
  Device->SelectStyle(40);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);

  for (int j = 0; j < 3; ++j) {
    bool any = false;
    double mean = 0;
    std::array<double, 4> o{};
    for (int c = 0; c < n; ++c) {
      any = any || value(j, c) != 0;
      // Corners weigh equally: 2, 4 and 6 on a triangle give 4. The mean is what the label shows
      // and what sets the direction of in-plane arrows, while the lifted outline keeps the
      // separate corner values.
      mean += value(j, c) / n;
    }
    if (!any) continue;
    for (int c = 0; c < n; ++c) o[size_t(c)] = LoadOffset(lfSurface, value(j, c));
    if (Parts & (kPartDetails | kPartLoads)) {
      // Global components and the local normal can lift the outline. Local x and y lie in the
      // element's plane, where a shift would only slide the outline over itself, so they are shown
      // as arrows.
      if (!local || j == 2) {
        const TVector3 dir = local ? frame[2] : kAxes[j];
        // The lifted outline: corners by their own offsets, midpoints by their corners' mean.
        std::array<TVector3, 8> top{};
        for (int c = 0; c < n; ++c) {
          top[size_t(2 * c)] = Add(base.Corner(c), Scaled(dir, o[size_t(c)]));
          // Offsets of 4 and 2 at the ends lift the midpoint by 3. The remainder pairs the last
          // corner with the first.
          top[size_t(2 * c + 1)] = Add(base.Mid(c), Scaled(dir, (o[size_t(c)] + o[size_t((c + 1) % n)]) / 2));
        }
        // Runs in the same order as top, corners at even and midpoints at odd places, so equal
        // indices give a point and its lifted partner.
        auto baseAt = [&](int k) { return k % 2 == 0 ? base.Corner(k / 2) : base.Mid(k / 2); };
        const int m = 2 * n;
        if (pass == 1) {
          FillInColour(*Device, fillC, [&] {
            if (Is3D()) {
              Device->Polygon3D(m, top.data());
            } else {
              std::array<TVector3, 8> flatTop{};
              for (int k = 0; k < m; ++k) ProjectLoadPoint(top[size_t(k)], flatTop[size_t(k)]);
              Device->PolygonPlane(m, flatTop.data(), xa, ya);
            }
            // One wall stands on each half edge, eight for a quadrilateral and six for a triangle,
            // so the walls also follow an edge whose midpoint is off the straight line.
            for (int k = 0; k < m; ++k) {
              const TVector3 side[4] = {baseAt(k), baseAt((k + 1) % m), top[size_t((k + 1) % m)], top[size_t(k)]};
              if (Is3D()) Device->Polygon3D(4, side);
              else {
                TVector3 flat[4];
                for (int q = 0; q < 4; ++q) ProjectLoadPoint(side[q], flat[q]);
                Device->PolygonPlane(4, flat, xa, ya);
              }
            }
          });
        } else if (Parts & kPartDetails) {
          Device->Pen.Color = penA;
          Device->Pen.Changed();
          const TDBCspObj& nodes = db.Nodes();
          auto line = [&](const TVector3& a, const TVector3& b) {
            if (Is3D()) Device->Line3D(a, b);
            else Line2D(Flat(a), Flat(b));
          };
          for (int e = 0; e < n; ++e) {
            const int32_t edge = surf.Edges[e];
            // Edge numbers start at 1. A missing or hidden line loses its lifted edge, and the
            // uprights are not drawn on its behalf either.
            if (edge < 1 || edge > LineCount() || !View->LineShown(edge)) continue;
            line(top[size_t(2 * e)], top[size_t(2 * e + 1)]);
            line(top[size_t(2 * e + 1)], top[size_t((2 * e + 2) % m)]);
            // A corner belongs to two edges, so its upright remains as long as one of them is
            // shown; with both shown it is drawn twice in the same place.
            for (int c : {e, (e + 1) % n}) {
              // Mesh corners inside a domain's mesh keep the lifted surface open on OpenGL.
              if (Is3D() && surf.Domain > 0 && nodes.HasFlag(surf.Corners[c], 0x0001)) continue;
              line(base.Corner(c), top[size_t(2 * c)]);
            }
          }
        }
      } else if (pass == 1) {
        // An in-plane component fills the element where it lies, without a lift.
        std::array<TVector3, 8> ring{};
        for (int k = 0; k < 2 * n; ++k) ring[size_t(k)] = k % 2 == 0 ? base.Corner(k / 2) : base.Mid(k / 2);
        FillInColour(*Device, fillC, [&] {
          if (Is3D()) Device->Polygon3D(2 * n, ring.data());
          else {
            std::array<TVector3, 8> flat{};
            for (int k = 0; k < 2 * n; ++k) ProjectLoadPoint(ring[size_t(k)], flat[size_t(k)]);
            Device->PolygonPlane(2 * n, flat.data(), xa, ya);
          }
        });
      } else if (Parts & kPartDetails) {
        Device->Pen.Color = penA;
        Device->Pen.Changed();
        InPlaneArrows(*this, base.Centre(), frame, j, mean, Switch(43));
      }
    }
    if (LoadLabelsOn() && (Switch(21) || !share) && !Is3D()) {
      Device->Font.Color = SurfaceLoadColor(kFamilyText, r.Entity);
      const TPoint2D c = Flat(base.Centre());
      const double y = Device->OffsetWorldY(y0, c.y);
      const std::string text = SurfaceLoadWord(projected, local, j) + ": " + LoadValueText(kQuantityLoadSurface, mean);
      DrawValueLabel(9, text, c.x, y, c.x, y, text, base.Centre(), base.Centre());
      // The height can be negative, hence the absolute value. Only a written label moves the
      // offset, so a component without values leaves no gap.
      y0 -= std::abs(Device->Font.Height()) + 1;
    }
  }
}

// ---- loads on element edges ----

void TStdDrawing::DrawEdgeLoad() {
  // Takes the loaded edges in turn and, for each component with a value, stands a strip on the
  // edge whose height runs from the value at its start to that at its end.
  const int32_t pass = CurLoad.Pass;
  if (pass != 1 && !(pass == 2 && (Parts & (kPartDetails | kPartLabels)))) return;
  const TTeherRec& r = CurLoad.Rec;
  TKorvDataBase& db = *View->DrawModel();
  TOutline o;
  if (!SurfaceOutline(*View, r.Entity, false, o)) return;
  const TSurfaceRec& surf = db.Surfaces().Surface(r.Entity);
  const TLocalFrame frame = SurfaceFrame(db, r.Entity);
  const bool selected = LoadSelected();
  const TColor penA = selected ? DrawColor(3) : SurfaceLoadColor(kFamilyPen, r.Entity);
  const TColor fillC = selected ? DrawColor(3) : SurfaceLoadColor(kFamilyFill, r.Entity);
  Device->SelectStyle(41);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  for (int e = 1; e <= o.corners; ++e) {
    const int32_t edge = surf.Edges[e - 1];
    // The flags are stored per edge, counted from 1: edge 1 has its axis letter at 105, its loaded
    // mark at 109 and its projected mark at 113, and edge 4 has them at 108, 112 and 116.
    if (LoadByte(r, 108 + e) == 0 || edge < 1 || edge > LineCount() || !View->LineShown(edge)) continue;
    const bool local = LoadByte(r, 104 + e) == 'L', projected = LoadByte(r, 112 + e) == 1;
    const TVector3 S = o.Corner(e - 1), M = o.Mid(e - 1), E = o.Corner(e);
    for (int j = 0; j < 3; ++j) {
      // Edges step by 8 bytes and components by 32. Edge 2 with j = 2 gives 1 + 16 + 64 = 81 for
      // the start value and 85 for the end value.
      const int at = 1 + 8 * e + 32 * j;
      const double v1 = LoadSingle(r, at), v2 = LoadSingle(r, at + 4);
      // Both ends must be zero to skip the component; a load that starts from zero is still drawn,
      // as a triangle.
      if (v1 == 0 && v2 == 0) continue;
      const double o1 = LoadOffset(lfLine, v1), o2 = LoadOffset(lfLine, v2);
      const TVector3 dir = local ? frame[size_t(j)] : kAxes[j];
      const TVector3 S2 = Add(S, Scaled(dir, o1)), M2 = Add(M, Scaled(dir, (o1 + o2) / 2)), E2 = Add(E, Scaled(dir, o2));
      // Goes out along the edge and back along the lifted line, so the six points bound the strip
      // without crossing.
      const TVector3 strip[6] = {S, M, E, E2, M2, S2};
      const TVector3 outline[3] = {S2, M2, E2}, edgeLine[3] = {S, M, E};
      Device->Pen.Color = penA;
      Device->Pen.Changed();
      if (Is3D()) {
        if (pass == 1) {
          FillInColour(*Device, fillC, [&] { Device->Polygon3D(6, strip); });
        } else if (Parts & kPartDetails) {
          Device->Polyline3D(3, outline);
          // The loaded edge is stressed with a thick pen, and the width has to return to 1 before
          // the next outline.
          Device->Pen.Width = 3;
          Device->Pen.Changed();
          Device->Polyline3D(3, edgeLine);
          Device->Pen.Width = 1;
          Device->Pen.Changed();
        }
        // Leaves before the label code, so no edge values are written in 3D.
        continue;
      }
      const TPoint2D fs = Flat(S), fe = Flat(E);
      // True when the edge shrinks to at most two pixels both ways, that is, when one looks along
      // it. Its strip then has no visible area, so pass 1 fills nothing and pass 2 draws one thick
      // line between the lifted ends.
      const bool endOn = std::abs(fe.x - fs.x) <= std::abs(Device->PixelsToWorldX(2)) &&
                         std::abs(fe.y - fs.y) <= std::abs(Device->PixelsToWorldY(2));
      if (Parts & (kPartDetails | kPartLoads)) {
        if (endOn) {
          if (pass == 2) {
            Device->Pen.Color = db.Lines().HasFlag(edge, 0x8000) ? DrawColor(3) : penA;
            Device->Pen.Width = 3;
            Device->Pen.Changed();
            Line2D(Flat(S2), Flat(E2));
            Device->Pen.Width = 1;
            Device->Pen.Changed();
          }
        } else if (pass == 1) {
          TVector3 flat[6];
          for (int q = 0; q < 6; ++q) ProjectLoadPoint(strip[q], flat[q]);
          FillInColour(*Device, fillC, [&] { Device->PolygonPlane(6, flat, xa, ya); });
        } else if (Parts & kPartDetails) {
          const TPoint2D top[3] = {Flat(S2), Flat(M2), Flat(E2)}, along[3] = {Flat(S), Flat(M), Flat(E)};
          Device->Polyline(3, top);
          Device->Polyline(3, along);
        }
      }
      if (pass == 2 && LoadLabelsOn()) {
        Device->Font.Color = SurfaceLoadColor(kFamilyText, r.Entity);
        const std::string prefix = projected ? DocumentText(241) : std::string();
        const TPoint2D a = Flat(S2), b = Flat(E2);
        // The two values are written at the lifted ends they belong to, v1 at S2 and v2 at E2.
        DrawValueLabel(3, LabelWithPrefix(prefix, LoadValueText(kQuantityLoadLine, v1)), a.x, a.y, b.x, b.y,
                       LabelWithPrefix(prefix, LoadValueText(kQuantityLoadLine, v2)), S2, E2);
      }
    }
  }
}

// ---- domain loads ----

namespace {

// The outer contour first, then the holes; with an inset, each moved that far into the domain
// whichever way its points run.
std::vector<TVector3A> DomainContours(const TKorvDataBase& db, int32_t domain, double inset) {
  std::vector<TVector3A> c;
  const int64_t holes = db.Domains().HoleCount(domain);
  TVector3 n{};
  db.Domains().GetNormal(domain, n);
  // Contour 0 is the outer one and holes follow from 1, so the upper bound is included. Contours
  // with fewer than two points are dropped, so a place in the result need not match a hole number.
  for (int64_t k = 0; k <= holes; ++k) {
    TVector3A pts;
    db.Domains().GetContourPoints(domain, k, pts, 0);
    if (pts.size() < 2) continue;
    if (inset != 0 && pts.size() >= 3) {
      TVector3 area{};
      // The sum of cross products of neighbouring points is twice the area as a vector. A unit
      // square run anticlockwise about n gives 2 n, and the reverse run gives -2 n. It needs
      // contours that repeat their first point at the end.
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        TVector3 x;
        VecCross(pts[i], pts[i + 1], x);
        area = Add(area, x);
      }
      // The offset goes to the left of the run: into an outline that runs anticlockwise, out of such a hole.
      const bool anticlockwise = VecDot(area, n) > 0;
      // An outer contour run anticlockwise or a hole run clockwise takes +inset; the two opposite
      // cases take -inset. Either way the line ends up on the domain's side.
      const double d = (anticlockwise == (k == 0)) ? inset : -inset;
      TVector3A moved;
      // If the offset fails, for instance on a contour too narrow for it, the contour stays
      // unmoved and is still drawn.
      if (OffsetPolygon(pts, n, moved, d, GeomSmallTolerance)) pts.swap(moved);
    }
    c.push_back(std::move(pts));
  }
  return c;
}

// Where the view writes the domain's labels; the domain's centre for a view that keeps no such point.
TVector3 DomainLabelPoint(const TDrawingView& view, const TKorvDataBase& db, int32_t domain) {
  const TVector3 p = view.DomainPosition(domain);
  // Three zeros mean that the view has no point for the domain, so a label point exactly at the
  // origin is also replaced by the centre.
  if (p.x != 0 || p.y != 0 || p.z != 0) return p;
  TVector3 c{};
  db.Domains().GetCentre(domain, c);
  return c;
}

// Domain counterpart of SurfaceContour, but the inset is a number of pixels, 8 for self-weight and
// 11 for thermal, so the rings stay 3 pixels apart at any size of domain.
void DomainContour(TStdDrawing& d, bool thermal) {
  const TTeherRec& r = d.CurLoad.Rec;
  if (d.CurLoad.Pass != 2 || !(d.Parts & (kPartGeometry | kPartLabels))) return;
  TKorvDataBase& db = *d.View->DrawModel();
  int32_t xa = 1, ya = 2;
  d.View->ScreenAxes(xa, ya);
  // A domain that already has surface elements gets no contour here, only the label further down.
  if ((d.Parts & kPartGeometry) && !db.Domains().HasSurfaces(r.Entity)) {
    const double inset = (d.Is3D() ? d.PixelsWorld3D(1) : d.Device->PixelsToWorldX(1) * d.SymbolScale()) *
                         (thermal ? 11 : 8);
    d.Device->SelectStyle(39);
    const TPenStyle style = d.Device->Pen.Style;
    d.Device->Pen.Style = thermal ? TPenStyle::psDot : TPenStyle::psDash;
    d.Device->Pen.Color = d.LoadSelected() ? DrawColor(3) : d.DomainLoadColor(kFamilyPen, r.Entity);
    d.Device->Pen.Changed();
    for (TVector3A& c : DomainContours(db, r.Entity, inset)) {
      if (d.Is3D()) {
        d.Device->Polyline3D(int32_t(c.size()), c.data());
        continue;
      }
      // The point is copied first because the result is written back over the source.
      for (TVector3& p : c) d.ProjectLoadPoint(TVector3(p), p);
      d.Device->PolylinePlane(int32_t(c.size()), c.data(), xa, ya);
    }
    d.Device->Pen.Style = style;
    d.Device->Pen.Changed();
  }
  if (!d.Is3D() && d.LoadLabelsOn()) {
    d.Device->Font.Color = d.DomainLoadColor(kFamilyText, r.Entity);
    const TVector3 w = DomainLabelPoint(*d.View, db, r.Entity);
    const TPoint2D at = d.Flat(w);
    const std::string word = DocumentText(thermal ? 244 : 242);
    d.DrawValueLabel(thermal ? 9 : 8, word, at.x, at.y, at.x, at.y, word, w, w);
  }
}

}  // namespace

void TStdDrawing::DrawDomainSelfWeight() { DomainContour(*this, false); }
void TStdDrawing::DrawDomainThermalLoad() { DomainContour(*this, true); }

// A domain load has one value per component over the whole area, so a single shift lifts it. Pass
// 1 fills the lifted triangles and the walls along the contours, pass 2 draws their lines, and a
// domain with surface elements receives labels only.
void TStdDrawing::DrawDomainLoad() {
  const int32_t pass = CurLoad.Pass;
  const TTeherRec& r = CurLoad.Rec;
  TKorvDataBase& db = *View->DrawModel();
  const bool meshed = db.Domains().HasSurfaces(r.Entity);
  if (pass == 1 && meshed) return;
  if (pass == 2 && !(Parts & (kPartDetails | kPartLabels))) return;
  const bool local = LoadByte(r, 57) == 'L', projected = LoadByte(r, 58) == 1;
  const TLocalFrame frame = DomainFrame(db, r.Entity);
  const bool selected = LoadSelected();
  const TColor penA = selected ? DrawColor(3) : DomainLoadColor(kFamilyPen, r.Entity);
  const TColor fillC = selected ? DrawColor(3) : DomainLoadColor(kFamilyFill, r.Entity);
  // The same places as the first corner of each component in a surface element's load.
  const double v[3] = {LoadSingle(r, 9), LoadSingle(r, 25), LoadSingle(r, 41)};
  double y0 = v[0] != 0 || v[1] != 0 || v[2] != 0 ? 0 : -5;
  Device->SelectStyle(40);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const TVector3 labelPoint = DomainLabelPoint(*View, db, r.Entity);
  // Gives a projected point that still has three coordinates, as PolygonPlane and PolylinePlane
  // expect; Flat gives the two-coordinate point for Line2D.
  auto flat = [&](const TVector3& w) {
    TVector3 p;
    ProjectLoadPoint(w, p);
    return p;
  };

  for (int j = 0; j < 3; ++j) {
    if (v[j] == 0) continue;
    if (((Parts & kPartDetails) && !meshed) || pass == 1) {
      const double o = LoadOffset(lfSurface, v[j]);
      if (!local || j == 2) {
        const TVector3 shift = Scaled(local ? frame[2] : kAxes[j], o);
        const std::vector<TVector3A> contours = DomainContours(db, r.Entity, 0);
        if (pass == 1) {
          TTriangList triangles;
          db.Domains().GetTriangles(r.Entity, triangles);
          FillInColour(*Device, fillC, [&] {
            for (const TTriangle& t : triangles) {
              TVector3 tri[3];
              for (int q = 0; q < 3; ++q) tri[q] = Is3D() ? Add(t.p[q], shift) : flat(Add(t.p[q], shift));
              if (Is3D()) Device->Polygon3D(3, tri);
              else Device->PolygonPlane(3, tri, xa, ya);
            }
            // Holes get walls as well as the outer contour. Since the last point repeats the
            // first, there is one wall fewer than there are points.
            for (const TVector3A& c : contours)
              for (size_t k = 0; k + 1 < c.size(); ++k) {
                TVector3 side[4] = {c[k], c[k + 1], Add(c[k + 1], shift), Add(c[k], shift)};
                if (Is3D()) {
                  Device->Polygon3D(4, side);
                  continue;
                }
                for (TVector3& p : side) p = flat(p);
                Device->PolygonPlane(4, side, xa, ya);
              }
          });
        } else {
          Device->Pen.Color = penA;
          Device->Pen.Changed();
          for (const TVector3A& c : contours) {
            TVector3A top(c.size());
            for (size_t k = 0; k < c.size(); ++k) top[k] = Add(c[k], shift);
            if (Is3D()) {
              Device->Polyline3D(int32_t(top.size()), top.data());
              // In 3D each wall is drawn as a closed ring of five points, whereas a plane view
              // gets the lifted contour and one upright per point.
              for (size_t k = 0; k + 1 < c.size(); ++k) {
                const TVector3 side[5] = {c[k], c[k + 1], top[k + 1], top[k], c[k]};
                Device->Polyline3D(5, side);
              }
              continue;
            }
            TVector3A ft(top.size());
            for (size_t k = 0; k < top.size(); ++k) ft[k] = flat(top[k]);
            Device->PolylinePlane(int32_t(ft.size()), ft.data(), xa, ya);
            for (size_t k = 0; k < c.size(); ++k) Line2D(Flat(c[k]), Flat(top[k]));
          }
        }
      } else if (pass == 1) {
        // A local x or y component fills the triangles in place, as it does on an element.
        TTriangList triangles;
        db.Domains().GetTriangles(r.Entity, triangles);
        FillInColour(*Device, DomainKindColor(r.Entity), [&] {
          for (const TTriangle& t : triangles) {
            TVector3 tri[3];
            for (int q = 0; q < 3; ++q) tri[q] = Is3D() ? t.p[q] : flat(t.p[q]);
            if (Is3D()) Device->Polygon3D(3, tri);
            else Device->PolygonPlane(3, tri, xa, ya);
          }
        });
      } else {
        Device->Pen.Color = penA;
        Device->Pen.Changed();
        InPlaneArrows(*this, labelPoint, frame, j, v[j], Switch(43));
      }
    }
    // Outside the test for drawn shapes, so a domain with surface elements still shows its values.
    if (pass == 2 && !Is3D() && LoadLabelsOn()) {
      Device->Font.Color = DomainLoadColor(kFamilyText, r.Entity);
      const TPoint2D c = Flat(labelPoint);
      const double y = Device->OffsetWorldY(y0, c.y);
      const std::string text = SurfaceLoadWord(projected, local, j) + ": " + LoadValueText(kQuantityLoadSurface, v[j]);
      DrawValueLabel(9, text, c.x, y, c.x, y, text, labelPoint, labelPoint);
      y0 -= std::abs(Device->Font.Height()) + 1;
    }
  }
}
