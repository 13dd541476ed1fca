// The end-release marks of bars, the local axes of bars, surfaces, domains
// and edge supports, and one support with its symbol, axes and number.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"

using namespace drawpts;

namespace {

// A released degree of freedom: a release type, or a fixed one given a stiffness.
bool Released(const TEndReleaseRec& r) {
  const double k = r.Stiffness;
  return r.Connection != 0 || k != 0;
}
// Type 2 counts even with zero stiffness, and type 0 counts once it has a stiffness. Type 1 never
// does, whatever its stiffness, so it gets the plain disk without the cross.
bool SemiRigid(const TEndReleaseRec& r) {
  const double k = r.Stiffness;
  return r.Connection == 2 || (r.Connection == 0 && k != 0);
}

// The point at a fraction of a polyline's stations (the displaced shape of a line).
bool PointAlong(const std::vector<TVector3>& pts, double f, TVector3& p) {
  // On false, p is left untouched, so a caller can preload it with a fallback point and ignore the
  // result.
  if (pts.empty()) return false;
  if (pts.size() == 1) {
    p = pts[0];
    return true;
  }
  // The fraction counts stations, not length. With 5 points and f = 0.4, at is 1.6, so the result
  // lies 0.6 of the way from pts[1] to pts[2].
  const double at = std::clamp(f, 0.0, 1.0) * double(pts.size() - 1);
  // The cap keeps i + 1 in range at f = 1: with 5 points at is 4, i becomes 3 and the weight 1,
  // which gives the last point.
  const size_t i = std::min(size_t(at), pts.size() - 2);
  p = Lerp(pts[i], pts[i + 1], at - double(i));
  return true;
}

}  // namespace

void TStdDrawing::DrawLocalAxes(const TVector3& origin, const std::array<TVector3, 3>& system, double glHead) {
  if (!(Parts & kPartSymbols) || !View) return;
  static constexpr double kPixels[3] = {26, 22, 22};
  static constexpr int32_t kColours[3] = {20, 21, 22};
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  for (int k = 0; k < 3; ++k) {
    // Lengths start as pixels and are converted to world units, so the axes don't grow with the
    // model. The symbol scale is applied here only in 2D.
    const double l = Is3D() ? PixelsWorld3D(kPixels[k]) : Device->PixelsToWorldX(kPixels[k]) * SymbolScale();
    const TVector3 end = Add(origin, Scaled(system[size_t(k)], l));
    SetPen(kColours[k], Device->Pen.Width);
    // The head of axis 1 is that of an arrow 2.5 times its length.
    const TVector3 tail = Sub(origin, Scaled(Sub(end, origin), 1.5));
    if (Is3D()) {
      Device->Line3D(origin, end);
      TVector3 dir;
      // Only axis 1 gets a head, which tells it from the other two. A 3D head needs a plane
      // direction, and without one just the line is drawn.
      if (k == 0 && ArrowPlaneDirection(origin, end, 4, dir))
        DrawArrowHead3D(tail, end, -1, -1, glHead, false, false, dir);
      continue;
    }
    // ScreenAxes gives 1-based coordinate numbers, hence the - 1 in each index below.
    TVector3 o, e;
    View->ProjectDrawPoint(origin, o);
    View->ProjectDrawPoint(end, e);
    Device->Line(o[xa - 1], o[ya - 1], e[xa - 1], e[ya - 1]);
    if (k == 0) {
      TVector3 t;
      View->ProjectDrawPoint(tail, t);
      DrawArrowHead(false, false, {t[xa - 1], t[ya - 1]}, {e[xa - 1], e[ya - 1]});
    }
  }
}

// Works on the current line: CurIndex, CurLine and WorldPts[1] and [2] must already describe the
// same bar, surface or domain line.
void TStdDrawing::DrawBarLocalAxes() {
  if (!(Parts & kPartSymbols) || !View || !View->DrawModel()) return;
  TDBVonalObj& lines = View->DrawModel()->Lines();
  if (CurIndex < 1 || CurIndex > lines.Count()) return;
  const double f = CurLine.Kind == 3 || CurLine.Kind == 4 ? 0.01 : 0.4;
  TVector3 origin = Lerp(WorldPts[1], WorldPts[2], f);
  // The straight-line point stays as the origin if the displaced shape comes back empty.
  if (DeformedView()) {
    std::vector<TVector3> shape;
    View->DeformedLine(CurIndex, 0, true, shape);
    PointAlong(shape, f, origin);
  }
  // Indexed directly by Kind. Entry 0 is only padding, and kinds outside 1 to 4 keep the style
  // already selected.
  static constexpr int32_t kStyles[5] = {0, 20, 21, 62, 63};
  if (CurLine.Kind >= 1 && CurLine.Kind <= 4) Device->SelectStyle(kStyles[CurLine.Kind]);
  TLocalFrame m{};
  lines.GetLocalSystem(CurIndex, m);
  DrawLocalAxes(origin, m, 12);
}

// Reads the record bytes in CurSupport together with CurIndex and CurLine, which DrawSupport fills
// before calling this.
void TStdDrawing::DrawSupportLocalAxes() {
  if (!(Parts & kPartSymbols) || !View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  TSupportRec r{};
  std::memcpy(&r, CurSupport.data(), sizeof r);
  if ((r.Kind != 5 && r.Kind != 6) || CurIndex < 1 || CurIndex > db.Supports().Count()) return;
  if (r.Ref < 1 || r.Ref > db.Lines().Count()) return;
  int32_t first = 0, second = 0;
  db.Supports().GetEdgeEnds(CurIndex, first, second);
  // 40 % of the edge from the support's first end node, measured along the line as it runs.
  const double f = CurLine.StartNode == first ? 0.4 : 0.6;
  // When the line runs against the support, 0.6 from the line's start is the same point as 0.4
  // from the support's first end.
  TVector3 origin = Lerp(View->NodePosition(CurLine.StartNode), View->NodePosition(CurLine.EndNode), f);
  if (DeformedView()) {
    std::vector<TVector3> shape;
    View->DeformedLine(r.Ref, 0, true, shape);
    PointAlong(shape, f, origin);
  }
  TMatrix3 m{};
  db.Supports().GetEdgeSystem(CurIndex, m);
  DrawLocalAxes(origin, FrameOfMatrix(m), 8);
}

void TStdDrawing::DrawEndReleases() {
  if (!(Parts & kPartLabels) || Is3D() || !View || CurLine.Kind != 1) return;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  // Dividing by the world size of one pixel, separately in x and y, gives the bar's length in
  // pixels even if the two scales differ.
  const double pxX = Device->PixelsToWorldX(1), pxY = Device->PixelsToWorldY(1);
  const double dx = (ScreenPts[2][xa - 1] - ScreenPts[1][xa - 1]) / pxX;
  const double dy = (ScreenPts[2][ya - 1] - ScreenPts[1][ya - 1]) / pxY;
  // Bars no more than 8 pixels in both directions get no marks. This also keeps pixels above 8, so
  // t below stays under 1 and never divides by zero.
  if (!(std::fabs(dx) > 8) && !(std::fabs(dy) > 8)) return;
  const double pixels = std::hypot(dx, dy);
  const bool selected = LineSelected();
  TBeamPart beam;
  std::memcpy(&beam, CurLine.Attr.Raw, sizeof beam);
  // Restores the pen width and a solid brush on leaving the function, since the loop changes the
  // pen for each mark.
  struct TBack {
    TPaintDevice* d;
    int32_t width;
    ~TBack() {
      d->Pen.Width = width;
      d->Brush.Style = TBrushStyle::bsSolid;
      d->Pen.Changed();
      d->Brush.Changed();
    }
  } back{Device, Device->Pen.Width};
  for (int end = 0; end < 2; ++end) {
    // The bar's drawn end and its attribute end can be swapped: a value of 2 picks the second set
    // of releases, anything else the first.
    const int attrEnd = (end == 0 ? CurLine.StartEnd : CurLine.OtherEnd) == 2 ? 1 : 0;
    const TEndReleaseRec* dofs = beam.Ends[attrEnd];
    bool any = false;
    for (int k = 0; k < 6; ++k) any = any || Released(dofs[k]);
    if (!any) continue;
    const size_t from = size_t(end) + 1, to = size_t(2 - end);
    // Moves the mark 8 pixels inwards from the node. On an 80 pixel bar t is 0.1.
    const double t = 8 / pixels;
    // Visibility is tested in the world at the same fraction as the mark, not at the node itself.
    if (View->DrawRenderMode() != 0 && !View->PointVisible(Lerp(WorldPts[from], WorldPts[to], t), 0)) continue;
    const double cx = ScreenPts[from][xa - 1] + t * (ScreenPts[to][xa - 1] - ScreenPts[from][xa - 1]);
    const double cy = ScreenPts[from][ya - 1] + t * (ScreenPts[to][ya - 1] - ScreenPts[from][ya - 1]);
    const bool allRotations = dofs[3].Connection != 0 && dofs[4].Connection != 0 && dofs[5].Connection != 0;
    // Selection takes precedence over the colour for three released rotations. That test looks at
    // release types alone, so a fixed rotation with a stiffness doesn't count.
    SetPen(selected ? 3 : allRotations ? 13 : 11, 1);
    Device->Brush.Style = TBrushStyle::bsSolid;
    Device->Brush.Color = DrawColor(1);
    Device->Brush.Changed();
    Device->Disk(0, cx, cy, 3 * pxX, 0);
    if (SemiRigid(dofs[4]) || SemiRigid(dofs[5])) {
      Device->Line(cx - pxX, cy - 3 * pxY, cx - pxX, cy + 3 * pxY);
      Device->Line(cx + 3 * pxX, cy, cx - 3 * pxX, cy);
    }
  }
}

void TStdDrawing::DrawSupport(int32_t support, bool highlight) {
  if (!Switch(13) || !View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  if (support < 1 || support > db.Supports().Count()) return;
  TSupportRec r{};
  db.Supports().GetSupport(support, r);
  // The symbol and axis drawing work from this shared state, so it must be set before either is
  // called. It is overwritten even when a check below returns without drawing.
  std::memcpy(CurSupport.data(), &r, sizeof r);
  CurIndex = support;
  Highlight = highlight ? 1 : 0;
  const bool edge = r.Kind == 5 || r.Kind == 6;
  const bool onLine = edge || r.Kind == 1 || r.Kind == 2;
  if (r.Kind >= 5 && !edge) return;  // no drawer for other line kinds
  const bool lineOk = r.Ref >= 1 && r.Ref <= db.Lines().Count();
  if (edge) {
    if (!lineOk || !View->LineShown(r.Ref)) return;
  } else if (r.Node < 1 || r.Node > db.Nodes().Count() || !View->NodeShown(r.Node)) {
    return;
  }
  // Kinds 1 and 2 sit on a node and are still drawn when their line reference is out of range;
  // CurLine then keeps its earlier contents.
  if (onLine && lineOk) db.Lines().GetLineInfo(r.Ref, CurLine);
  if (edge) {
    WorldPts[1] = View->NodePosition(CurLine.StartNode);
    WorldPts[2] = View->NodePosition(CurLine.EndNode);
    // In 3D the screen points are simply the world points.
    ScreenPts[1] = Is3D() ? WorldPts[1] : View->NodeScreen(CurLine.StartNode);
    ScreenPts[2] = Is3D() ? WorldPts[2] : View->NodeScreen(CurLine.EndNode);
  } else {
    WorldPts[1] = View->NodePosition(r.Node);
    ScreenPts[1] = Is3D() ? WorldPts[1] : View->NodeScreen(r.Node);
  }
  Device->SelectStyle(30);
  DrawSupportSymbol();
  // A highlight pass redraws the symbol alone, without axes or number.
  if (highlight) return;
  if (Switch(51)) DrawSupportLocalAxes();
  if (!(Parts & kPartLabels) || !Switch(35)) return;
  const std::string number = std::to_string(db.Supports().ClassNumber(support));
  if (edge) {
    DrawLineLabel(number, 36, 8, 6, 31, 0.5);
    return;
  }
  // Numbers of nodal supports appear only in 2D, while edge supports have already taken the line
  // label path above.
  if (Is3D()) return;
  Device->SelectStyle(31);
  Device->Font.Color = DrawColor(36);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  TextAt(number, WorldPts[1], 1, Device->OffsetWorldX(4, ScreenPts[1][xa - 1]),
         Device->OffsetWorldY(-3, ScreenPts[1][ya - 1]));
}
