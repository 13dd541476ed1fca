// Loads along bars and ribs: distributed loads as trapezoids standing on the
// bar, and self-weight, thermal loads, length changes, prestress, end loads
// and influence-line loads as marks on the bar with their names.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/LoadDrawingShared.h"
#include "graphics/drawing/StdDrawing.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBVonalObj.h"

using namespace drawpts;

namespace {

// Where a bar load's position lies as a share of the bar: a length, or minus the share.
double Share(float position, double length) {
  // A stored -0.25 means 0.25 of the bar, and a length of 1.5 on a bar of length 6 gives the same
  // 0.25. On a bar of zero length a position given as a length falls at the start, which avoids a
  // division by zero.
  if (position < 0) return -double(position);
  return length > 0 ? position / length : 0.0;
}

// Reads count singles spaced 4 bytes apart from the byte offset, so offset 9 with count 6 covers
// the values at 9, 13, 17, 21, 25 and 29. The comparison is exact: a tiny value still counts as a
// load.
bool AllZero(const TTeherRec& r, int offset, int count) {
  for (int k = 0; k < count; ++k)
    if (LoadSingle(r, offset + 4 * k) != 0) return false;
  return true;
}

// The drawn ends of the load's bar (its element start first) and its length.
struct TBarEnds {
  TVector3 a, b;
  double length = 0;
  // Set when the bar's StartEnd is 2. DrawBarDistributedLoad and DrawInfluenceLoad then turn the
  // record round with ReverseBarLoad, so that its positions count from a.
  bool reversed = false;
};

}  // namespace

namespace {

TBarEnds BarEnds(const TDrawingView& view, int32_t line) {
  TBarEnds e;
  TLineInfoRec info{};
  view.DrawModel()->Lines().GetLineInfo(line, info);
  e.a = view.NodePosition(info.StartNode);
  e.b = view.NodePosition(info.EndNode);
  // Measured between the positions the view gives for the nodes, so lengths taken along a and b
  // agree with what is drawn.
  e.length = VecLength(Sub(e.b, e.a));
  e.reversed = info.StartEnd == 2;
  return e;
}

}  // namespace

void TStdDrawing::DrawBarDistributedLoad() {
  const int32_t pass = CurLoad.Pass;
  // Pass 1 paints only the fills, whatever the parts chosen; pass 2 adds outlines and values, and
  // needs at least one of those two parts switched on.
  if (pass != 1 && !(pass == 2 && (Parts & (kPartDetails | kPartLabels)))) return;
  TTeherRec& r = CurLoad.Rec;
  const TBarEnds bar = BarEnds(*View, r.Entity);
  // This works on CurLoad.Rec itself through the reference, so it has to come before the positions
  // and intensities are read below.
  if (bar.reversed) ReverseBarLoad(r, bar.length);
  const double l = bar.length;
  const double t1 = Share(LoadSingle(r, 58), l), t2 = Share(LoadSingle(r, 62), l);
  const bool local = LoadByte(r, 57) == 'L', ramps = LoadByte(r, 67) == 1, projected = LoadByte(r, 66) == 1;
  TLocalFrame frame{};
  // The frame is filled only for a load in the bar's own axes; the global branch below must not
  // use it.
  if (local) View->DrawModel()->Lines().GetLocalSystem(r.Entity, frame);
  const bool selected = LoadSelected();
  TLoadPenScope pen(*Device, CurLoad.PenWidth);
  const TVector3 P1 = Lerp(bar.a, bar.b, t1), P2 = Lerp(bar.a, bar.b, t2);
  // With ramps the figure starts and ends at the bar's ends and slopes to its tops at P1 and P2.
  // Without them its sides rise straight from P1 and P2. For shares 0.25 and 0.75 the base then
  // covers only the middle half of the bar.
  const TVector3 base1 = ramps ? bar.a : P1, base2 = ramps ? bar.b : P2;
  static const TVector3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  // Each component gets a figure of its own: start intensities lie at offsets 9, 13 and 17, end
  // intensities at 33, 37 and 41. One zero end still gives a figure that tapers to the bar, so a
  // component is skipped only when both are zero.
  for (int j = 0; j < 3; ++j) {
    const double p1 = LoadSingle(r, 9 + 4 * j), p2 = LoadSingle(r, 33 + 4 * j);
    if (p1 == 0 && p2 == 0) continue;
    const double d1 = LoadOffset(lfLine, p1), d2 = LoadOffset(lfLine, p2);
    TVector3 top1 = P1, top2 = P2;
    if (!local) {
      top1 = Add(P1, Scaled(kAxes[j], d1));
      top2 = Add(P2, Scaled(kAxes[j], d2));
    } else if (j > 0) {
      // Across the bar in its own axes; along it the figure stays flat on the bar.
      top1 = Add(Add(bar.a, Scaled(frame[0], t1 * l)), Scaled(frame[size_t(j)], d1));
      top2 = Add(Add(bar.a, Scaled(frame[0], t2 * l)), Scaled(frame[size_t(j)], d2));
    }
    // The fifth point repeats the first so that the polylines close. The 3D polygon is told to use
    // only the first four.
    const TVector3 ring[5] = {base1, top1, top2, base2, base1};
    Device->SelectStyle(33);
    SetPen(selected ? 3 : 40, Device->Pen.Width);
    Device->Font.Color = DrawColor(selected ? 3 : 40);
    const TColor fill = DrawColor(selected ? 3 : 41);

    if (Is3D()) {
      if (pass == 1) {
        FillInColour(*Device, fill, [&] {
          // A zero at either end makes the product zero and keeps the single polygon. Past this
          // test the signs differ, so p1 - p2 below cannot be zero. With p1 = 6 and p2 = -2 the
          // share is 6 / 8 = 0.75 of the way from base1 to base2.
          if (SignTol(p1) * SignTol(p2) >= 0) {
            Device->Polygon3D(4, ring);
            return;
          }
          // The figure crosses the bar where the intensity changes sign: two triangles meeting there.
          const TVector3 x = Lerp(base1, base2, p1 / (p1 - p2));
          const TVector3 a[3] = {base1, top1, x}, b[3] = {x, top2, base2};
          Device->Polygon3D(3, a);
          Device->Polygon3D(3, b);
        });
      } else if (Parts & kPartDetails) {
        Device->Polyline3D(5, ring);
      }
      // Values are written only in 2D, so a 3D view is finished with this component here.
      continue;
    }
    TPoint2D flat[5];
    for (int k = 0; k < 5; ++k) flat[k] = Flat(ring[k]);
    if (pass == 1) {
      FillInColour(*Device, fill, [&] { Device->Polygon(5, flat); });
      continue;
    }
    if (Parts & kPartDetails) Device->Polyline(5, flat);
    if (LoadLabelsOn()) {
      const std::string prefix = projected ? DocumentText(241) : std::string();
      // The value at each end goes with its own top corner, flat[1] for p1 and flat[2] for p2. The
      // prefix is put before both when the load is marked as projected.
      DrawValueLabel(3, LabelWithPrefix(prefix, LoadValueText(kQuantityLoadLine, p1)), flat[1].x, flat[1].y,
                     flat[2].x, flat[2].y, LabelWithPrefix(prefix, LoadValueText(kQuantityLoadLine, p2)), top1, top2);
    }
  }
}

namespace {

// The name of a bar load centred along the projected bar, in the pen's colour.
void BarLoadName(TStdDrawing& d, const TBarEnds& bar, int32_t text, int32_t colour) {
  // Callers may call this without checking the label part themselves; in 3D it writes nothing.
  if (d.Is3D() || !d.LoadLabelsOn()) return;
  d.Device->Font.Color = DrawColor(colour);
  const TPoint2D a = d.Flat(bar.a), b = d.Flat(bar.b);
  const std::string name = DocumentText(text);
  d.DrawValueLabel(3, name, a.x, a.y, b.x, b.y, name, bar.a, bar.b);
}

}  // namespace

void TStdDrawing::DrawBarSelfWeight() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartDetails | kPartLabels))) return;
  const TBarEnds bar = BarEnds(*View, CurLoad.Rec.Entity);
  const int32_t colour = LoadSelected() ? 3 : 42;
  if (Parts & kPartDetails) {
    Device->SelectStyle(39);
    // Saved after SelectStyle, so what is put back at the end is the line style that was in force
    // once style 39 had been selected.
    const TPenStyle style = Device->Pen.Style;
    Device->Pen.Style = TPenStyle::psDot;
    SetPen(colour, Device->Pen.Width);
    if (Is3D()) {
      TMatrix3 m{};
      // The sideways direction is built from the two drawn ends and a default reference point,
      // then scaled to two pixels, so the dotted line stays beside the bar at the same apparent
      // distance at different zooms.
      FrameFromPoints(bar.a, bar.b, DefaultRefPoint(bar.a, bar.b), m);
      const TLocalFrame f = FrameOfMatrix(m);
      const TVector3 side = Scaled(f[1], PixelsWorld3D(2));
      Device->Line3D(Add(bar.a, side), Add(bar.b, side));
    } else {
      TPoint2D a = Flat(bar.a), b = Flat(bar.b);
      // The differences are turned into pixels first, because x and y may have different scales
      // and the choice below depends on how the bar looks on the screen.
      const double dx = (b.x - a.x) / Device->PixelsToWorldX(1), dy = (b.y - a.y) / Device->PixelsToWorldY(1);
      // A bar that looks more horizontal is shifted in y, a steeper one in x. Both ends move by
      // the same two pixels, so the line stays parallel to the bar. At exactly 45 degrees the
      // shift is in y.
      if (std::abs(dx) >= std::abs(dy)) {
        a.y = Device->OffsetWorldY(2, a.y);
        b.y = Device->OffsetWorldY(2, b.y);
      } else {
        a.x = Device->OffsetWorldX(-2, a.x);
        b.x = Device->OffsetWorldX(-2, b.x);
      }
      Line2D(a, b);
    }
    Device->Pen.Style = style;
    Device->Pen.Changed();
  }
  BarLoadName(*this, bar, 242, colour);
}

namespace {

// The doubled line of a thermal load or length change along the whole bar.
void DoubledBar(TStdDrawing& d, const TBarEnds& bar, double from, double to, double offset) {
  // The shares are applied to the bar in space before flattening, so both kinds of view mark the
  // same stretch.
  const TVector3 a = Lerp(bar.a, bar.b, from), b = Lerp(bar.a, bar.b, to);
  if (d.Is3D()) d.DrawDoubleLine3D(a, b, offset);
  else d.DrawDoubleLine(d.Flat(a), d.Flat(b), offset);
}

}  // namespace

void TStdDrawing::DrawBarThermalLoad() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartDetails | kPartLabels))) return;
  const TBarEnds bar = BarEnds(*View, CurLoad.Rec.Entity);
  const int32_t colour = LoadSelected() ? 3 : 43;
  if (Parts & kPartDetails) {
    Device->SelectStyle(34);
    SetPen(colour, Device->Pen.Width);
    DoubledBar(*this, bar, 0, 1, 3);
  }
  BarLoadName(*this, bar, 244, colour);
}

void TStdDrawing::DrawBarLengthChange() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartDetails | kPartLabels))) return;
  const TBarEnds bar = BarEnds(*View, CurLoad.Rec.Entity);
  const int32_t colour = LoadSelected() ? 3 : 44;
  if (Parts & kPartDetails) {
    Device->SelectStyle(36);
    const TPenStyle style = Device->Pen.Style;
    Device->Pen.Style = TPenStyle::psDash;
    SetPen(colour, Device->Pen.Width);
    DoubledBar(*this, bar, 0, 1, 2);
    // Put back before the name is written, so that the dashes do not carry over into later
    // drawing.
    Device->Pen.Style = style;
    Device->Pen.Changed();
  }
  BarLoadName(*this, bar, 243, colour);
}

void TStdDrawing::DrawBarPrestress() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartSymbols | kPartLabels))) return;
  const TBarEnds bar = BarEnds(*View, CurLoad.Rec.Entity);
  // Positive values give arrows pointing to the middle of the bar; zero and negative ones give
  // arrows pointing to its ends.
  const bool inwards = LoadSingle(CurLoad.Rec, 9) > 0;
  const int32_t colour = LoadSelected() ? 3 : 45;
  Device->SelectStyle(35);
  if (Is3D()) {
    if (!(Parts & kPartSymbols)) return;
    const TPoint2D a = Flat(bar.a), b = Flat(bar.b);
    // A bar seen nearly end-on, under three pixels long on the screen, gets no arrows.
    if (std::hypot((b.x - a.x) / Device->PixelsToWorldX(1), (b.y - a.y) / Device->PixelsToWorldY(1)) < 3) return;
    SetPen(colour, 3);
    // The two shafts mirror each other about the middle and leave a gap from 0.48 to 0.52. Only
    // the choice of tip and tail changes with the sign, not the shafts.
    for (const auto& [outer, inner] : {std::pair{0.35, 0.48}, std::pair{0.65, 0.52}}) {
      const TVector3 o = Lerp(bar.a, bar.b, outer), i = Lerp(bar.a, bar.b, inner);
      Device->Line3D(o, i);
      const TVector3& tip = inwards ? i : o;
      const TVector3& tail = inwards ? o : i;
      TVector3 plane;
      // When no plane can be found for the head, the shaft stays without one.
      if (ArrowPlaneDirection(tail, tip, 3, plane)) DrawArrowHead3D(tail, tip, -1, -1, 10, false, false, plane);
    }
    Device->Pen.Width = 1;
    Device->Pen.Changed();
    return;
  }
  SetPen(colour, Device->Pen.Width);
  if (Parts & kPartSymbols) {
    for (const auto& [outer, inner] : {std::pair{0.24, 0.48}, std::pair{0.76, 0.52}}) {
      const TPoint2D o = Flat(Lerp(bar.a, bar.b, outer)), i = Flat(Lerp(bar.a, bar.b, inner));
      Line2D(o, i);
      // The tail comes first and the tip second, so swapping the points turns the arrow round.
      if (inwards) DrawArrowHead(false, false, o, i);
      else DrawArrowHead(false, false, i, o);
    }
  }
  BarLoadName(*this, bar, 245, colour);
}

void TStdDrawing::DrawBarEndLoad() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartDetails | kPartLabels))) return;
  const TBarEnds bar = BarEnds(*View, CurLoad.Rec.Entity);
  const int32_t colour = LoadSelected() ? 3 : 46;
  Device->SelectStyle(37);
  SetPen(colour, Device->Pen.Width);
  Device->Font.Color = DrawColor(colour);
  const std::string name = DocumentText(246);
  // The six values from offset 9 belong to the mark near a, over shares 0.02 to 0.15; the six from
  // 33 belong to the one near b, over 0.85 to 0.98. An end whose six values are all zero gets
  // neither mark nor name.
  for (const auto& [offset, from, to] : {std::tuple{9, 0.02, 0.15}, std::tuple{33, 0.85, 0.98}}) {
    if (AllZero(CurLoad.Rec, offset, 6)) continue;
    if (Parts & kPartDetails) DoubledBar(*this, bar, from, to, 2);
    if (!Is3D() && LoadLabelsOn()) {
      const TVector3 a = Lerp(bar.a, bar.b, from), b = Lerp(bar.a, bar.b, to);
      const TPoint2D fa = Flat(a), fb = Flat(b);
      DrawValueLabel(3, name, fa.x, fa.y, fb.x, fb.y, name, a, b);
    }
  }
}

void TStdDrawing::DrawInfluenceLoad() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartDetails | kPartLabels))) return;
  TTeherRec& r = CurLoad.Rec;
  const TBarEnds bar = BarEnds(*View, r.Entity);
  // Must come before the position is read, so that the share counts from the drawn start.
  if (bar.reversed) ReverseBarLoad(r, bar.length);
  const double t = Share(LoadSingle(r, 33), bar.length);
  const TVector3 p = Lerp(bar.a, bar.b, t);
  const int32_t colour = LoadSelected() ? 3 : 47;
  Device->SelectStyle(38);
  SetPen(colour, Device->Pen.Width);
  Device->Font.Color = DrawColor(47);
  if (Is3D()) {
    if (!(Parts & kPartDetails)) return;
    TLocalFrame f{};
    View->DrawModel()->Lines().GetLocalSystem(r.Entity, f);
    const double px = PixelsWorld3D(1), at = t * bar.length;
    // Two strokes across the bar, three pixels apart and ten pixels long, standing on either side
    // of the load's position. The 2D branch uses the same spacing, scaled by SymbolScale.
    for (double along : {at - 2 * px, at + px}) {
      const TVector3 c = Add(bar.a, Scaled(f[0], along));
      Device->Line3D(Add(c, Scaled(f[1], -5 * px)), Add(c, Scaled(f[1], 5 * px)));
    }
    return;
  }
  const TPoint2D a = Flat(bar.a), b = Flat(bar.b), c = Flat(p);
  const double dx = (b.x - a.x) / Device->PixelsToWorldX(1), dy = (b.y - a.y) / Device->PixelsToWorldY(1);
  const double len = std::hypot(dx, dy);
  // Besides leaving out the mark on a bar too short on the screen, this keeps the divisions by len
  // below away from zero.
  if ((Parts & kPartDetails) && len > 4) {
    const double ux = dx / len, uy = dy / len, s = SymbolScale();
    // Takes pixel offsets along and across the bar and turns them into the bar's screen direction.
    // For a bar running along x, (2, -5) becomes 2 in x and -5 in y from the load's point.
    auto at = [&](double along, double across) {
      return TPoint2D{c.x + Device->PixelsToWorldX(s * (ux * along - uy * across)),
                      c.y + Device->PixelsToWorldY(s * (uy * along + ux * across))};
    };
    for (double along : {2.0, -1.0}) Line2D(at(along, -5), at(along, 5));
  }
  if (Parts & kPartLabels) {
    // Components 1 to 6 sit at offsets 9 to 29 and take their names from document texts 39 to 44,
    // cut to two characters. A shorter text is used whole.
    for (int i = 1; i <= 6; ++i) {
      if (LoadSingle(r, 9 + 4 * (i - 1)) == 0) continue;
      DrawValueLabel(3, DocumentText(38 + i).substr(0, 2), a.x, a.y, b.x, b.y, "", bar.a, bar.b);
    }
  }
}
