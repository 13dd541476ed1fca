// Loads that act at a point: nodal loads, concentrated loads on bars and ribs
// and on domains and surface elements, drawn as force and moment vectors.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/LoadDrawingShared.h"
#include "graphics/drawing/StdDrawing.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

using namespace drawpts;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The axes are passed on as points one unit away from p rather than as directions, so that
// DrawForceMomentSymbols can project them like the load's point and get the directions by
// subtraction.
std::array<TVector3, 3> GlobalAxisPoints(const TVector3& p) {
  return {Add(p, {1, 0, 0}), Add(p, {0, 1, 0}), Add(p, {0, 0, 1})};
}

}  // namespace

namespace {

// The axis points of a load by reference: only the first is set. False for a
// reference that is neither a point nor a vector, which gives no direction.
bool ReferenceAxisPoints(const TKorvDataBase& db, int32_t reference, const TVector3& p,
                         std::array<TVector3, 3>& axes) {
  TReferenceRec ref{};
  if (!db.References().GetReference(reference, ref)) return false;
  TVector3 d{};
  // A reference point gives a direction that depends on where the load stands, from p towards that
  // point; a reference vector gives the same direction everywhere.
  if (ref.Kind == rkPoint) d = Sub(TVector3(ref.P1), p);
  else if (ref.Kind == rkVector) d = ref.P2;
  else return false;
  // A direction of no length, such as a reference point lying on the load itself, counts as
  // failure, and the callers then draw nothing.
  if (!VecNormalize(d)) return false;
  // The other two stay on the point: the load acts along the one direction.
  axes = {Add(p, d), p, p};
  return true;
}

}  // namespace

void TStdDrawing::DrawNodeLoad() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartSymbols | kPartLabels))) return;
  TKorvDataBase& db = *View->DrawModel();
  const TVector3 p = View->NodePosition(CurLoad.Rec.Entity);
  std::array<TVector3, 3> axes = GlobalAxisPoints(p);
  // Reference 0 keeps the global axes. A reference that is set but gives no direction drops the
  // whole symbol, rather than showing the load along wrong axes.
  if (const int32_t ref = LoadInt(CurLoad.Rec, 33); ref != 0 && !ReferenceAxisPoints(db, ref, p, axes)) return;
  TLoadPenScope pen(*Device, CurLoad.PenWidth);
  DrawForceMomentSymbols(p, axes, LoadSelected());
}

void TStdDrawing::DrawAreaPointLoad() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartSymbols | kPartLabels))) return;
  TKorvDataBase& db = *View->DrawModel();
  const TTeherRec& r = CurLoad.Rec;
  const TVector3 p = LoadPoint(r, 33);
  std::array<TVector3, 3> axes = GlobalAxisPoints(p);
  // Byte 61 picks the axes: 1 for the element's own, 2 for a reference, and any other value leaves
  // the global ones set above.
  switch (LoadByte(r, 61)) {
    case 1: {
      TLocalFrame frame{};
      // Kind 31 stands on a domain, whose system comes as a matrix and is converted; for other
      // kinds the entity is looked up among the surfaces.
      if (r.Kind == 31) {
        TMatrix3 m{};
        db.Domains().GetLocalSystem(r.Entity, m);
        frame = FrameOfMatrix(m);
      } else {
        db.Surfaces().GetLocalSystem(r.Entity, frame);
      }
      for (int k = 0; k < 3; ++k) axes[size_t(k)] = Add(p, frame[size_t(k)]);
      break;
    }
    case 2:
      if (!ReferenceAxisPoints(db, LoadInt(r, 57), p, axes)) return;
      break;
    default: break;
  }
  TLoadPenScope pen(*Device, CurLoad.PenWidth);
  DrawForceMomentSymbols(p, axes, LoadSelected());
}

void TStdDrawing::DrawBarPointLoad() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartSymbols | kPartLabels))) return;
  TKorvDataBase& db = *View->DrawModel();
  TLineInfoRec info{};
  db.Lines().GetLineInfo(CurLoad.Rec.Entity, info);
  const TVector3 a = View->NodePosition(info.StartNode), b = View->NodePosition(info.EndNode);
  const double l = VecLength(Sub(b, a));
  TTeherRec& r = CurLoad.Rec;
  // Has to precede the reading of the position, which would otherwise count from the other end of
  // the bar.
  if (info.StartEnd == 2) ReverseBarLoad(r, l);
  const float position = LoadSingle(r, 33);
  // A length on a bar of no length stands at its start.
  const double t = position >= 0 ? (l > 0 ? position / l : 0.0) : -double(position);
  const TVector3 p = Lerp(a, b, t);
  std::array<TVector3, 3> axes = GlobalAxisPoints(p);
  // A reference wins over the 'L' flag, which is looked at only when no reference is set.
  if (const int32_t ref = LoadInt(r, 38); ref >= 1) {
    if (!ReferenceAxisPoints(db, ref, p, axes)) return;
  } else if (LoadByte(r, 37) == 'L') {
    TLocalFrame frame{};
    db.Lines().GetLocalSystem(r.Entity, frame);
    // Coordinates here are in the bar's frame, counted from its start a. With the load at t * l =
    // 1.5 the axis points are (2.5, 0, 0), (1.5, 1, 0) and (1.5, 0, 1), each one unit from the
    // load's point.
    auto local = [&](double x, double y, double z) {
      return Add(a, Add(Scaled(frame[0], x), Add(Scaled(frame[1], y), Scaled(frame[2], z))));
    };
    axes = {local(t * l + 1, 0, 0), local(t * l, 1, 0), local(t * l, 0, 1)};
  }
  TLoadPenScope pen(*Device, CurLoad.PenWidth);
  DrawForceMomentSymbols(p, axes, LoadSelected());
}

void TStdDrawing::DrawForceMomentSymbols(const TVector3& P, const std::array<TVector3, 3>& axisPoints,
                                         bool selected) {
  if (!View) return;
  const TTeherRec& r = CurLoad.Rec;
  double v[6];
  // Values 0 to 2 are forces and 3 to 5 moments. Value i and value i + 3 share an axis point,
  // which is why g folds the moments back to 0 to 2.
  for (int i = 0; i < 6; ++i) v[i] = LoadSingle(r, 9 + 4 * i);
  const int32_t width = std::max(1, std::abs(CurLoad.PenWidth));
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  // Axes are numbered 1 to 3 and add up to 6, so this is the one not on the screen: 1 and 3 leave
  // 2. Indexing a vector needs one less.
  const int32_t za = 6 - xa - ya;
  TVector3 pp = P;
  std::array<TVector3, 3> ap = axisPoints;
  // Copies are projected because the unprojected P and axisPoints are still needed, for the axis
  // length test and for the labels.
  if (!Is3D()) {
    ProjectLoadPoint(P, pp);
    for (int g = 0; g < 3; ++g) ProjectLoadPoint(axisPoints[size_t(g)], ap[size_t(g)]);
  }
  const bool labels = LoadLabelsOn();
  const bool symbols = (Parts & kPartSymbols) != 0;

  for (int i = 0; i < 6; ++i) {
    if (v[i] == 0) continue;
    const bool force = i < 3;
    const int g = force ? i : i - 3;
    const TVector3 axis = Sub(axisPoints[size_t(g)], P);
    // This is how a load by reference shows only its first force and first moment:
    // ReferenceAxisPoints leaves the other two axis points on P.
    if (VecLength(axis) == 0) continue;  // no direction for this component
    const int32_t colour = force ? 38 : 39;
    Device->SelectStyle(32);
    SetPen(selected ? 3 : colour, selected ? SelLineWidth : width);
    Device->Font.Color = DrawColor(colour);
    const int32_t L = LoadSymbolPixels(force ? lfForce : lfMoment, v[i]);
    CurLoad.SymbolLength = L;
    const double companion = v[force ? i + 3 : i - 3];
    // A force and a moment about the same axis with equal signs fall on the same line. Both
    // symbols then have to be told apart by length, colour or label place.
    const bool shared = companion != 0 && SignTol(companion) == SignTol(v[i]);
    const double h = force ? 6 : 12;
    const int32_t sign = SignTol(v[i]);

    if (Is3D()) {
      if (!symbols) continue;
      double lw = PixelsWorld3D(L);
      // Both symbols on a shared line take the longer of the two lengths, so that their tails
      // coincide.
      if (shared) lw = std::max(lw, PixelsWorld3D(LoadSymbolPixels(force ? lfMoment : lfForce, companion)));
      TVector3 e = axis;
      VecNormalize(e);
      // The tip stands on P and the tail lies against the acting direction: a positive value comes
      // from the negative side of the axis.
      const TVector3 T = Sub(P, Scaled(e, sign * lw));
      Device->Line3D(T, P);
      TVector3 plane;
      if (ArrowPlaneDirection(T, P, h, plane)) {
        // The moment is drawn after the force in this loop and covers it, so its head carries both
        // colours, 38 for the force and 39 for the moment. A selected load keeps the one selection
        // colour.
        const bool twoColours = !force && shared && !selected;
        DrawArrowHead3D(T, P, twoColours ? 38 : -1, twoColours ? 39 : -1, 16, true, !force, plane);
        AddLoadPickSegment(LoadPickEntry(33, 0), T, P);
        continue;
      }
      if (!Projector) continue;
      // Seen end-on: a figure in the screen plane.
      const double px = PixelsWorld3D(1);
      TVector3 eyeP, eyeT;
      Projector->WorldToEye(P, eyeP);
      Projector->WorldToEye(T, eyeT);
      // Steps by pixels in the eye's x and y at an unchanged depth and converts back, so the
      // figure faces the viewer whatever way the view is turned.
      auto world = [&](const TVector3& eye, double x, double y) {
        TVector3 w;
        Projector->EyeToWorld({eye.x + x * px, eye.y + y * px, eye.z}, w);
        return w;
      };
      const int64_t entry = LoadPickEntry(33, 0);
      if (force) {
        // A diamond with its diagonals, placed at the tail for a positive force and at P for a
        // negative one.
        const TVector3& c = v[i] > 0 ? eyeT : eyeP;
        const TVector3 ring[5] = {world(c, 0, 6), world(c, -6, 0), world(c, 0, -6), world(c, 6, 0), world(c, 0, 6)};
        Device->Polyline3D(5, ring);
        Device->Line3D(ring[0], ring[2]);
        Device->Line3D(ring[1], ring[3]);
        for (int k = 0; k < 4; ++k) AddLoadPickSegment(entry, ring[k], ring[k + 1]);
        continue;
      }
      // Which end lies deeper decides the turning sense: the arc runs from -45 to 135 degrees or,
      // mirrored, from 225 to 45. Fourteen steps need fifteen points.
      const bool first = eyeP.z < eyeT.z;
      const double start = first ? -45 : 225, sweep = first ? 180 : -180;
      TVector3 arc[15];
      for (int k = 0; k <= 14; ++k) {
        const double a = (start + sweep * k / 14) * kPi / 180;
        arc[k] = world(eyeP, 8 * std::cos(a), 8 * std::sin(a));
      }
      Device->Polyline3D(15, arc);
      const double m = first ? 1 : -1;
      const TVector3 head[3] = {world(eyeP, -9 * m, 8), world(eyeP, -4 * m, 15), world(eyeP, -2 * m, 7)};
      // The head is filled with the pen's colour, so the brush is kept here and put back after the
      // polygon.
      const TColor brush = Device->Brush.Color;
      const TBrushStyle style = Device->Brush.Style;
      Device->Brush.Color = Device->Pen.Color;
      Device->Brush.Style = TBrushStyle::bsSolid;
      Device->Brush.Changed();
      Device->Polygon3D(3, head);
      Device->Brush.Color = brush;
      Device->Brush.Style = style;
      Device->Brush.Changed();
      for (int k = 0; k < 14; ++k) AddLoadPickSegment(entry, arc[k], arc[k + 1]);
      continue;
    }

    const TVector3 ep = Sub(ap[size_t(g)], pp);
    // The minus sign puts the tail against the acting direction. The projected axis ep is not
    // normalised, so the arrow gets shorter as its axis tilts away from the screen: half the
    // projected length gives half the arrow.
    const double len = -sign * SymbolScale() * Device->PixelsToWorldX(L);
    const double dx = len * ep[xa - 1], dy = len * ep[ya - 1];
    const TPoint2D p{pp[xa - 1], pp[ya - 1]}, t{p.x + dx, p.y + dy};
    auto off = [&](double x, double y) {
      return TPoint2D{Device->OffsetWorldX(x, p.x), Device->OffsetWorldY(y, p.y)};
    };
    // Formatted only when written.
    const std::string text = labels ? LoadValueText(force ? kQuantityLoadForce : kQuantityLoadMoment, v[i]) : "";
    // An arrow longer than its head size, 6 pixels for a force and 12 for a moment, in x or in y
    // is drawn as an arrow. Anything shorter is treated as seen end-on and gets the figures below.
    if (std::abs(dx) > std::abs(Device->PixelsToWorldX(h)) || std::abs(dy) > std::abs(Device->PixelsToWorldY(h))) {
      if (symbols) {
        Line2D(t, p);
        DrawArrowHead(!force, true, t, p);
      }
      if (!labels) continue;
      // On a shared line the force passes its tip first and the moment its tail first, so that the
      // two values do not land on the same end.
      if (shared && force)
        DrawValueLabel(3, text, p.x, p.y, t.x, t.y, "", P, P);
      else if (shared)
        DrawValueLabel(3, text, t.x, t.y, p.x, p.y, "", P, P);
      else
        DrawValueLabel(3, text, t.x, t.y, p.x, p.y, text, P, P);
      continue;
    }
    if (force) {
      if (symbols) {
        const TPoint2D ring[5] = {off(0, 6), off(-6, 0), off(0, -6), off(6, 0), off(0, 6)};
        Device->Polyline(5, ring);
        Line2D(ring[0], ring[2]);
        Line2D(ring[1], ring[3]);
      }
      if (labels) {
        const TPoint2D at = off(1, 1);
        DrawValueLabel(1, text, at.x, at.y, at.x, at.y, text, P, P);
      }
      continue;
    }
    const int32_t depthSign = SignTol(ep[za - 1]);
    // The turning sense seen on the screen follows from the moment's sign and from whether its
    // axis runs along the positive or negative depth direction.
    bool variantA = sign != 0 && sign == depthSign;
    // With x and z on the screen the order of the axes is the odd one: x cross z gives minus y,
    // while x cross y gives plus z. The sense is therefore turned over.
    if (za == 2) variantA = !variantA;
    // Mirrors the arrow head and the label's place to suit the arc chosen.
    const double m = variantA ? 1 : -1;
    if (symbols) {
      Device->Arc(p.x, p.y, variantA ? -45 : 45, variantA ? 135 : 225, Device->PixelsToWorldX(10));
      Line2D(off(-8 * m, 7), off(0, 7));
      Line2D(off(-8 * m, 7), off(-3 * m, 14));
      Line2D(off(-1 * m, 7), off(-3 * m, 14));
    }
    if (labels && !CurLoad.NoNormalMomentLabels) {
      const TPoint2D at = off(8 * m, 8);
      DrawValueLabel(variantA ? 6 : 7, text, at.x, at.y, at.x, at.y, text, P, P);
    }
  }
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}
