// Nodal support forces: arrows, end-on crosses and moment arcs at the support,
// or its symbol in the colour of the value's band.
#include "display/SupportForceDrawing.h"

#include "display/ResultDrawings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/Views.h"

using drawpts::Add;
using drawpts::Scaled;
using drawpts::Sub;

namespace {

constexpr uint16_t kSupportSelected = 0x8000;
// Labels of nodal support values at most this large are left out.
constexpr double kSupportLabelFloor = 1e-5;

// The number a label text begins with; 0 when it has none (a value that reads 0 says nothing).
double SupportLabelNumber(const std::string& text) {
  const size_t from = text.find_first_of("+-.0123456789");
  if (from == std::string::npos) return 0;
  const char* begin = text.c_str() + from;
  char* end = nullptr;
  // A lone sign parses to nothing and an overflowing number comes back infinite; both read as 0
  // and so suppress the label.
  const double v = std::strtod(begin, &end);
  return end != begin && std::isfinite(v) ? v : 0;
}

// The view's value buffers and ranges of the shown component: the request above rebuilds them
// only while the group's bit is pending, and a changed component empties them without it.
void BuildSupportBuffers(TViewPanel* panel) {
  if (!panel) return;
  panel->UpdateRanges();
  panel->BuildResultBuffers();
}

}  // namespace

// The steps depend on each other: the results are requested first, then the panel's buffers are
// built from them, then the unit and the component are taken over. The drawing methods read
// ShownComponent and not the panel's component, so this has to run before them.
void TDrawCsTamIge::SetupResult() {
  if (OnDisplaced()) RequestResults({13, 19});
  else RequestResults({19});
  BuildSupportBuffers(Panel);
  TakeComponentUnit();
  ShownComponent = Panel ? Panel->Component : 0;
}

// Components 42 to 44 are forces and 45 to 47 moments along the support's axes; 48 is the
// resultant force and 49 the resultant moment. Display kinds 2, 3 and 5 colour the symbol by its
// value, kind 1 draws the plain symbol and an arrow for each entry, and what cannot be shown as a
// result falls back to the plain symbol. An index outside the support table draws nothing.
void TDrawCsTamIge::DrawSupport(int32_t support, bool highlight) {
  TViewPanel* data = Panel;
  const int32_t kind = DisplayKind();
  const int32_t c = ShownComponent;
  if (!data || !View || !View->DrawModel() || kind == 0 || c < 42 || c > 49) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  TKorvDataBase& db = *View->DrawModel();
  if (support < 1 || support > db.Supports().Count()) return;
  TSupportRec r{};
  db.Supports().GetSupport(support, r);
  if (r.Kind > 4) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  if (!(Parts & (kPartSymbols | kPartLabels))) return;
  const int32_t node = r.Node;
  if (node < 1 || node > db.Nodes().Count()) return;
  TSupportSymbolAxes axes;
  View->SupportSymbolAxes(Is3D(), support, SymbolScale(), Device, axes);
  // A single component whose axis flag is unset has no segment to carry an arrow. The resultants
  // have no axis of their own, so the test leaves them out.
  if (c < 48 && !axes.Flags[size_t(c - 42)]) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  if (kind == 2 || kind == 3 || kind == 5) {
    float v = 0;
    // The coloured kinds show entry 0 only; an envelope's further entries appear just as arrows.
    NodeValue(0, node, v);
    DrawBandedSymbol(support, highlight, v);
    return;
  }
  if (kind != 1) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  // The symbol goes first so that the arrows lie on top of it; a highlight pass ends with the
  // symbol.
  TStdDrawing::DrawSupport(support, highlight);
  const TDrawingResults* results = View->DrawResults();
  if (highlight || !results || !data->ResultObjects) return;
  Device->SelectStyle(69);
  const TVector3 nodeWorld = View->NodePosition(node);
  // In 3D the arrow starts from the world position, on a flat view from the node's place on the
  // screen.
  const TVector3 nodeShown = Is3D() ? nodeWorld : View->NodeScreen(node);
  const int32_t entries = EntryCount();
  std::vector<TSupportForceValues> forces;
  for (int32_t i = 0; i < entries; ++i) {
    data->ResultObjects->SupportForces(support, FirstEntry() + i, forces);
    if (forces.empty()) continue;
    const TSupportForceValues f = forces[0];
    // Component 47 reads v[5], component 49 reads Resultant[1].
    const double v = c < 48 ? f.v[c - 42] : f.Resultant[c - 48];
    if (!std::isfinite(v)) continue;
    const int32_t colour = results->ColourOf(v);
    Device->Pen.Color = ScaleColor(colour);
    Device->Pen.Style = ScalePenStyle(colour);
    Device->Pen.Width = 1;
    Device->Pen.Changed();
    const bool moment = c == 45 || c == 46 || c == 47 || c == 49;
    TArrowFigure figure = afNone;
    if (c >= 48) {
      // The resultant points along the sum of the support's axes times their values
      // (moments turned the other way); a zero sum has no direction and draws no arrow.
      TVector3 direction{};
      for (int32_t d = 1; d <= 3; ++d) {
        TVector3 e{};
        // For d = 1 a force takes direction 1 with v[0], a moment direction 4 with -v[3]. The sign
        // has to be settled here, because DrawForceArrow turns only components 42 to 47.
        db.Supports().GetDirectionVector(support, moment ? d + 3 : d, e);
        const double value = moment ? -double(f.v[d + 2]) : double(f.v[d - 1]);
        if (std::isfinite(value)) direction = Add(direction, Scaled(e, value));
      }
      // The sum tests all three coordinates at once: a NaN or infinity in one of them makes it
      // non-finite.
      if (VecNormalize(direction) && std::isfinite(direction.x + direction.y + direction.z)) {
        TVector3 end = Add(nodeWorld, direction);
        if (!Is3D()) View->ProjectDrawPoint(end, end);
        figure = DrawForceArrow(nodeShown, end, moment, v);
      }
    } else {
      const auto& seg = axes.Segments[size_t(c - 42)];
      figure = DrawForceArrow(seg[0], seg[1], moment, v);
    }
    if ((Parts & kPartLabels) && Switch(31)) DrawEntryLabel(i, entries, v, figure, nodeShown, nodeWorld);
  }
  // The loop leaves the last band's pen style behind, so later lines would inherit it without this
  // reset.
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

// Draws one arrow whose tip is at the end point and whose length grows with the value, and reports
// which figure it became. FarEnd is left at the arrow's tail, and DrawEntryLabel places the text
// from it and from the figure. Both are worked out even when the symbols pass is off, so that a
// pass drawing only labels puts them in the same places.
TDrawCsTamIge::TArrowFigure TDrawCsTamIge::DrawForceArrow(const TVector3& start, const TVector3& end, bool moment,
                                                         double value) {
  // Figures without a tail, the cross and the arcs, keep the end point as the label's reference.
  FarEnd = end;
  if (!(value != 0) || !std::isfinite(value) || !View) return afNone;
  const int32_t c = ShownComponent;
  const TDrawingResults* results = View->DrawResults();
  const double scale = results ? results->RaiseScale(c) : 1.0;
  TVector3 direction = Sub(end, start);
  // The symbol's segment runs from the node outwards against the support's axis: a positive
  // force and a negative moment act along the axis.
  if (c >= 42 && c <= 47 && ((!moment && value > 0) || (moment && value < 0))) direction = Scaled(direction, -1);
  const double magnitude = std::fabs(value);
  const bool symbols = (Parts & kPartSymbols) != 0;

  if (Is3D()) {
    // At a raise scale of 1, a value of 20 gives an arrow of 20 pixels.
    const double length = magnitude * PixelsWorld3D(1) * scale;
    if (!VecNormalize(direction) || !std::isfinite(length)) return afNone;
    // The floor on the divisor avoids a division by zero when the pixel size is zero.
    const double pixels = length / std::max(PixelsWorld3D(1), 1e-300);
    // As on the screen, the arrow ends at the end point, so that it stands clear of the bar
    // that the support holds and where its label is.
    const TVector3 far = Sub(end, Scaled(direction, length));
    FarEnd = far;
    TVector3 plane{};
    // Forces under 3 pixels are left out altogether, while moments under 12 pixels go on to the
    // arc below.
    if (!moment || pixels >= 12) {
      if (moment ? pixels < 12 : pixels < 3) return afNone;
      if (!symbols) return afStraight;
      Device->Line3D(far, end);
      ArrowPlaneDirection(far, end, 0, plane);
      DrawArrowHead3D(far, end, -1, -1, 16, true, moment, plane);
      return afStraight;
    }
    if (!symbols) return afArcAbove;
    // A short moment: half a turn round its axis, with a small head at the end of the turn.
    TVector3 side{-direction.y, direction.x, 0};
    // A direction along z has no part in the xy plane, so the side vector is zero and the x axis
    // stands in for it.
    if (!VecNormalize(side)) side = {1, 0, 0};
    const double r = PixelsWorld3D(10);
    const TVector3 from = Add(start, Scaled(side, r));
    TVector3 turn{};
    // The direction and the side are perpendicular unit vectors, so their product is a unit vector
    // too and completes the plane in which the arc turns.
    VecCross(direction, side, turn);
    const TVector3 across = Add(start, turn);
    Device->Arc3D(start, from, across, std::numbers::pi, 14);
    const TVector3 arcEnd = Sub(start, Scaled(side, r));
    // The arc leaves the side vector towards the turn vector, so after half a turn it is moving
    // against the turn vector; hence the minus. The head is drawn over half a radius ending at the
    // arc's end.
    const TVector3 tangent = Scaled(turn, -r / 2);
    DrawArrowHead3D(Sub(arcEnd, tangent), arcEnd, -1, -1, 4, true, false, direction);
    return afArcAbove;
  }

  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  // The axis numbers 1, 2 and 3 add up to 6, so the remainder is the axis along the line of sight:
  // x and z on the screen leave 2, which is y.
  const int32_t za = 6 - xa - ya;
  const double px = std::fabs(Device->PixelsToWorldX(1)), py = std::fabs(Device->PixelsToWorldY(1));
  // The pixel sizes are divisors in the tests below.
  if (!(px > 0) || !(py > 0)) return afNone;
  const double dx = direction[xa - 1], dy = direction[ya - 1];
  const double length = magnitude * SymbolScale() * px * scale;
  const TPoint2D tip{end[xa - 1], end[ya - 1]};
  auto off = [&](double x, double y) {
    return TPoint2D{Device->OffsetWorldX(x, tip.x), Device->OffsetWorldY(y, tip.y)};
  };
  // The length of the direction as it appears on the screen. Dividing by it lays out the arrow at
  // full length, so a tilted force is not foreshortened. It must be above zero before farPoint is
  // called, which both callers check.
  const double planar = std::hypot(dx, dy);
  auto farPoint = [&]() {
    const TPoint2D f{tip.x - dx / planar * length, tip.y - dy / planar * length};
    FarEnd[xa - 1] = f.x, FarEnd[ya - 1] = f.y;
    return f;
  };
  if (!moment) {
    // The direction must cover more than a pixel on the screen; below that it points practically
    // along the line of sight, and its heading there means nothing.
    if ((std::fabs(dx) / px > 1 || std::fabs(dy) / py > 1) && planar > 0 && std::isfinite(length)) {
      const TPoint2D far = farPoint();
      if (symbols) {
        Line2D(far, tip);
        DrawArrowHead(false, true, far, tip);
      }
      return afStraight;
    }
    // Seen end-on: a cross at the end point.
    if (symbols) {
      Line2D(off(-4, -4), off(4, 4));
      Line2D(off(-4, 4), off(4, -4));
    }
    return afCross;
  }
  // The limit applies to each screen direction separately: a moment of 16 pixels at 45 degrees
  // covers about 11.3 each way and still becomes an arc.
  if (planar > 0 && std::isfinite(length) &&
      (std::fabs(dx / planar * length) / px > 12 || std::fabs(dy / planar * length) / py > 12)) {
    const TPoint2D far = farPoint();
    if (symbols) {
      Line2D(far, tip);
      DrawArrowHead(true, true, far, tip);
    }
    return afStraight;
  }
  // A short moment becomes an arc round the end point; which way it turns shows whether
  // its vector points into the screen or out of it.
  const bool above = za == 2 ? !(direction[za - 1] < 0) : direction[za - 1] < 0;
  // Mirrors the small triangular head vertically, so that one set of offsets serves both arcs.
  const double m = above ? 1 : -1;
  if (symbols) {
    if (above) Device->Arc(tip.x, tip.y, 90, 135, Device->PixelsToWorldX(10));
    else Device->Arc(tip.x, tip.y, 225, 270, Device->PixelsToWorldX(10));
    const TPoint2D head = off(7, -8 * m);
    Line2D(off(0, -10 * m), head);
    Line2D(off(3, -3 * m), head);
    Line2D(off(0, -10 * m), off(3, -3 * m));
  }
  return above ? afArcAbove : afArcBelow;
}

// Places the text of one entry on a flat view; 3D views get none. It has to follow the
// DrawForceArrow call for the same entry, because it reads the FarEnd left there.
void TDrawCsTamIge::DrawEntryLabel(int32_t entry, int32_t entries, double value, TArrowFigure figure,
                                   const TVector3& node, const TVector3& nodeWorld) {
  if (Is3D() || !View) return;
  const std::string text = ValueText(value);
  // Tests the rounded text and not the value: one small enough to print as 0.00 gets no label.
  if (SupportLabelNumber(text) == 0) return;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  double x = 0, y = 0;
  int32_t h = 0, v = 8;
  TVector3 anchor = node;
  Device->SelectStyle(70);
  if (entries > 1) {
    // An envelope: the entries stacked beside the node, one text height apart.
    x = Device->OffsetWorldX(2, node[xa - 1]);
    // Entry 0 sits one pixel from the node, entry 2 two text heights from it, so the values of an
    // envelope do not cover each other.
    y = entry == 0 ? Device->OffsetWorldY(1, node[ya - 1]) : node[ya - 1] + Device->TextHeight(text) * entry;
  } else {
    if (!(std::fabs(value) > kSupportLabelFloor)) return;
    switch (figure) {
      case afArcAbove:
        anchor = FarEnd;
        x = Device->OffsetWorldX(8, anchor[xa - 1]), y = Device->OffsetWorldY(8, anchor[ya - 1]);
        break;
      case afArcBelow:
        anchor = FarEnd;
        x = Device->OffsetWorldX(-8, anchor[xa - 1]), y = Device->OffsetWorldY(8, anchor[ya - 1]);
        h = 2;
        break;
      default: {
        // An arrow is labelled halfway between the node and its tail. A cross has no tail, so its
        // text goes halfway to the end point.
        const double mx = (node[xa - 1] + FarEnd[xa - 1]) / 2, my = (node[ya - 1] + FarEnd[ya - 1]) / 2;
        x = Device->OffsetWorldX(2, mx), y = Device->OffsetWorldY(1, my);
        v = 6;
        break;
      }
    }
  }
  Device->Font.Color = DrawColor(93);
  Device->SetTextAlign(h, v);
  TextAtPoint(text, nodeWorld, 1, 0, x, y);
  // The alignment is put back so that later texts on the device are not shifted.
  Device->SetTextAlign(0, 0);
}

// Draws the standard symbol with the band's colour swapped into the shared colour table, then
// labels it beside the node on flat views. The model and the view are used unchecked, so the
// caller must have tested them, as DrawSupport does.
void TDrawCsTamIge::DrawBandedSymbol(int32_t support, bool highlight, double value) {
  TKorvDataBase& db = *View->DrawModel();
  const TDrawingResults* results = View->DrawResults();
  if ((Parts & kPartSymbols) && results && std::isfinite(value)) {
    const int32_t colour = results->ColourOf(value);
    // A selected support, or any support while alternative colours are active, keeps those
    // colours, since the band's would hide that state.
    const bool keep = db.Supports().HasFlag(support, kSupportSelected) || AltColorsActive;
    const TDrawColorTable saved = DrawColors;
    const uint8_t savedStyle = SupportPenStyle;
    // Puts the colour table and the pen style back when the block ends, also if the drawing
    // throws. The table is not a member of this object, so a colour left in it would reach other
    // drawings. The saved table is held by reference and must be declared before the guard, so
    // that it outlives it.
    struct TRestore {
      const TDrawColorTable& table;
      uint8_t style;
      uint8_t& target;
      ~TRestore() {
        DrawColors = table;
        target = style;
      }
    } restore{saved, savedStyle, SupportPenStyle};
    if (!keep) {
      DrawColors.colors[32] = DrawColors.colors[33] = ScaleColor(colour);
      SupportPenStyle = uint8_t(ScalePenStyle(colour));
    }
    Device->SelectStyle(69);
    TStdDrawing::DrawSupport(support, highlight);
  } else {
    // The symbols pass is not drawn; the support's number and axes still are.
    TStdDrawing::DrawSupport(support, highlight);
  }
  if (!(Parts & kPartLabels) || !Switch(31) || Is3D() || !std::isfinite(value) ||
      !(std::fabs(value) > kSupportLabelFloor))
    return;
  const std::string text = ValueText(value);
  if (SupportLabelNumber(text) == 0) return;
  const int32_t node = db.Supports().Support(support).Node;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const TVector3 p = View->NodeScreen(node);
  Device->SelectStyle(70);
  Device->Font.Color = DrawColor(93);
  Device->SetTextAlign(0, 0);
  TextAtPoint(text, View->NodePosition(node), 1, 0, Device->OffsetWorldX(3, p[xa - 1]),
              Device->OffsetWorldY(-1, p[ya - 1]));
}

// --- line supports and beds ---

namespace {

constexpr size_t kBedRunLimit = 79;
constexpr int32_t kLineSupportStyle = 69, kLineSupportLabelStyle = 70, kLineSupportLabelColour = 93;

// Of an edge support of kind 5 (global directions): the global axis (0 x, 1 y, 2 z) that a
// component's offset runs along, by the edge's main axis (0 to 2; -1 none above the tolerance).
int32_t GlobalOffsetAxis(int32_t component, int32_t mainAxis) {
  // Rows are components 50 to 55, columns the edge's main axis. An offset along the edge itself
  // would fold the diagram onto the line, so component 50 runs along z on an edge in x, but along
  // x on an edge in y or z.
  static constexpr int32_t kTable[6][3] = {
      {2, 0, 0}, {1, 2, 1}, {2, 2, 0}, {2, 2, 1}, {2, 2, 0}, {1, 0, 0},
  };
  static constexpr int32_t kNone[6] = {0, 1, 2, 2, 2, 0};
  const int32_t k = component - 50;
  if (k < 0 || k > 5) return 2;
  return mainAxis < 0 ? kNone[k] : kTable[k][mainAxis];
}

}  // namespace

// Follows the same order as the nodal drawing: request, buffers, unit, component. GetEdgePoints,
// GetDiagramPoints and the drawing methods use the component stored here.
void TDrawVTamIge::SetupResult() {
  if (OnDisplaced()) RequestResults({13, 20});
  else RequestResults({20});
  BuildSupportBuffers(Panel);
  TakeComponentUnit();
  ShownComponent = Panel ? Panel->Component : 0;
}

// Builds the outline of an edge support's diagram. Points 0 and 4 are the ends of the edge itself;
// points 1 to 3 are its start, middle and end moved out by their values. The ordinates are three
// pairs of position and value in the edge's direction. False means that the entry has nothing to
// draw, and the outputs may then be partly filled.
bool TDrawVTamIge::GetEdgePoints(int32_t support, int32_t entry, std::array<TVector3, 5>& points,
                                 std::array<float, 6>& ordinates, std::array<bool, 2>& ends) const {
  if (!Panel || !Panel->DataBase) return false;
  TKorvDataBase& db = *Panel->DataBase;
  if (support < 1 || support > db.Supports().Count()) return false;
  const TSupportRec r = db.Supports().Support(support);
  const int32_t line = r.Ref;
  if ((r.Kind != 5 && r.Kind != 6) || line < 1 || line > db.Lines().Count()) return false;
  TLineRun run;
  // Exactly three stations are needed, because they are matched to the start, middle and end of
  // the edge.
  if (!LineRun(entry, line, run, 3) || run.Count() != 3) return false;
  int32_t first = 0, second = 0;
  db.Supports().GetEdgeEnds(support, first, second);
  TLineInfoRec info{};
  db.Lines().GetLineInfo(line, info);
  // The run follows the line; the diagram follows the support's edge.
  const bool reversed = info.StartNode == second && info.EndNode == first;
  // Only the values change places while the positions keep ascending: the pairs (0, 1), (2, 5),
  // (4, 9) become (0, 9), (2, 5), (4, 1). The end label marks are swapped with them.
  if (reversed) {
    for (int32_t k = 0; k < 3; ++k) ordinates[size_t(2 * k)] = run.Ordinates[size_t(2 * k)];
    for (int32_t k = 0; k < 3; ++k) ordinates[size_t(2 * k + 1)] = run.Ordinates[size_t(2 * (2 - k) + 1)];
    ends = {run.EndLabel, run.StartLabel};
  } else {
    for (size_t k = 0; k < 6; ++k) ordinates[k] = run.Ordinates[k];
    ends = {run.StartLabel, run.EndLabel};
  }
  const int32_t a = reversed ? info.EndNode : info.StartNode, b = reversed ? info.StartNode : info.EndNode;
  const TVector3 pa = View->NodePosition(a), pb = View->NodePosition(b);
  const TVector3 mid = drawpts::Lerp(pa, pb, 0.5);
  const int32_t c = ShownComponent;
  const TDrawingResults* results = View->DrawResults();
  const double f = results ? results->RaiseScale(c) : 1.0;
  TMatrix3 m{};
  db.Supports().GetEdgeSystem(support, m);
  const TLocalFrame local = FrameOfMatrix(m);
  const TVector3 base[3] = {pa, mid, pb};
  std::vector<TSupportForceValues> forces;
  // Component 56 is drawn as a vector, so it needs all three force components at each station; the
  // run holds a single value there.
  if (c == 56 && Panel->ResultObjects) Panel->ResultObjects->SupportForces(support, FirstEntry() + entry, forces);
  // The edge's main axis: the last global axis along which the edge runs beyond the tolerance.
  int32_t mainAxis = -1;
  if (r.Kind == 5 && c >= 50 && c <= 55) {
    const TVector3 d = Sub(pb, pa);
    // Later axes overwrite earlier ones, so an edge running 3 in x and 2 in y counts as y.
    for (int32_t k = 0; k < 3; ++k)
      if (std::fabs(d[size_t(k)]) > db.ModelTolerance()) mainAxis = k;
  }
  points[0] = pa;
  points[4] = pb;
  for (int32_t k = 0; k < 3; ++k) {
    const double v = ordinates[size_t(2 * k + 1)];
    TVector3 offset{};
    if (c == 56) {
      // With any other number of records the offset stays zero and the point lies on the edge.
      if (forces.size() == 3) {
        // A support along the edge's own axes gives its forces in them; one along the global axes in those.
        const TSupportForceValues& rec = forces[size_t(reversed ? 2 - k : k)];
        for (int32_t j = 0; j < 3; ++j) {
          TVector3 axis{};
          axis[size_t(j)] = 1;
          offset = Add(offset, Scaled(r.Kind == 6 ? local[size_t(j)] : axis, double(rec.v[j]) * f));
        }
      }
    } else if (r.Kind == 6 || c == 57) {
      // Components 52 and 54 stand along the edge's third local axis, the others here along its
      // second.
      const bool alongZ = c == 52 || c == 54;
      offset = Scaled(local[alongZ ? 2 : 1], v * f);
    } else {
      offset[size_t(GlobalOffsetAxis(c, mainAxis))] = v * f;
    }
    points[size_t(k + 1)] = Add(base[k], offset);
    // One bad point rejects the whole diagram instead of leaving a gap or a stray line.
    if (!IsFiniteVector(points[size_t(k + 1)])) return false;
  }
  return true;
}

// Passes on only edge supports of kind 5 or 6 with a component from 50 to 57. DrawEdgeSupport uses
// the panel, the view and the model without testing them, so it depends on the checks made here.
void TDrawVTamIge::DrawSupport(int32_t support, bool highlight) {
  const int32_t c = ShownComponent;
  if (!Panel || !View || !View->DrawModel() || DisplayKind() == rdNone || c < 50 || c > 57 || support < 1 ||
      support > View->DrawModel()->Supports().Count()) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  const uint8_t kind = View->DrawModel()->Supports().Support(support).Kind;
  if (kind != 5 && kind != 6) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  DrawEdgeSupport(support, highlight);
}

// Diagram and section displays draw the standard symbol and, over it, a diagram for each entry.
// The iso kinds draw the edge itself in the colours of its values, for entry 0 only. A selected
// support in an iso kind falls through to the standard symbol, so that its selection stays
// visible.
void TDrawVTamIge::DrawEdgeSupport(int32_t support, bool highlight) {
  TKorvDataBase& db = *View->DrawModel();
  const TSupportRec r = db.Supports().Support(support);
  const uint8_t kind = DisplayKind();
  const bool onSection = Panel->LineFlags.HasFlag(r.Ref, kViewOnSection);
  auto labels = [&](const std::array<float, 6>& ordinates, const TVector3* points, bool endFlag) {
    if (!Switch(32) || !LabelsAllowed()) return;
    DrawDiagramLabels(kLineSupportLabelStyle, DrawColor(kLineSupportLabelColour), Unit, endFlag, 1, 0.5f,
                      ordinates, std::span<const TVector3>(points, 3), 3);
  };
  if (kind == rdDiagram || kind == rdSections) {
    TStdDrawing::DrawSupport(support, highlight);
    // In a section display, only supports whose line lies on a section get a diagram.
    if (highlight || (kind == rdSections && !onSection)) return;
    Device->SelectStyle(kLineSupportStyle);
    for (int32_t i = 0; i < EntryCount(); ++i) {
      std::array<TVector3, 5> p{};
      std::array<float, 6> o{};
      std::array<bool, 2> ends{};
      if (!GetEdgePoints(support, i, p, o, ends)) continue;
      // Both points of a closing line carry the end's value, so the line keeps that value's colour
      // from the edge to the curve instead of running through the bands from zero.
      const float start[4] = {0, o[1], 0, o[1]}, end[4] = {0, o[5], 0, o[5]};
      const TVector3 startPts[2] = {p[0], p[1]}, endPts[2] = {p[3], p[4]};
      DrawBandedPolyline(kLineSupportStyle, 1, kPartGeometry, 1, start, startPts, 2);
      DrawBandedPolyline(kLineSupportStyle, 2, kPartGeometry, 0, o, std::span<const TVector3>(p.data() + 1, 3), 3);
      DrawBandedPolyline(kLineSupportStyle, 1, kPartGeometry, 1, end, endPts, 2);
      labels(o, p.data() + 1, ends[0] || ends[1]);
    }
    return;
  }
  if (IsIsoDisplayKind(kind) && !db.Supports().HasFlag(support, kSupportSelected)) {
    std::array<TVector3, 5> p{};
    std::array<float, 6> o{};
    std::array<bool, 2> ends{};
    if (!GetEdgePoints(support, 0, p, o, ends)) return;
    // The line itself, in the colours of its values.
    int32_t first = 0, second = 0;
    db.Supports().GetEdgeEnds(support, first, second);
    TVector3 line[3] = {p[0], drawpts::Lerp(p[0], p[4], 0.5), p[4]};
    // On the displaced shape the three points come from the deformed line; the ordinates stay as
    // they are, since they only choose the colours.
    if (OnDisplaced()) {
      std::vector<TVector3> shape;
      View->DeformedLine(r.Ref, 0, true, shape);
      if (shape.size() >= 2) {
        TLineInfoRec info{};
        db.Lines().GetLineInfo(r.Ref, info);
        // The shape follows the line, so its ends are exchanged when the support's edge runs the
        // other way.
        const bool reversed = info.StartNode == second;
        line[0] = reversed ? shape.back() : shape.front();
        line[2] = reversed ? shape.front() : shape.back();
        line[1] = shape[shape.size() / 2];
      }
    }
    DrawBandedPolyline(kLineSupportStyle, 2, kPartGeometry, 0, o, line, 3);
    labels(o, line, ends[0] || ends[1]);
    return;
  }
  TStdDrawing::DrawSupport(support, highlight);
}

// Gives one point per station of the current bar's bed reaction, moved out from the bar by the
// value. CurIndex and CurLine must already be set to that bar. False means no results or a point
// that is not finite.
bool TDrawVTamIge::GetDiagramPoints(int32_t entry, std::vector<TVector3>& points, TLineRun& run) const {
  points.clear();
  if (!Panel || !Panel->DataBase) return false;
  if (!LineRun(entry, CurIndex, run, kBedRunLimit)) return false;
  TKorvDataBase& db = *Panel->DataBase;
  const int32_t c = ShownComponent;
  const TDrawingResults* results = View->DrawResults();
  const double f = results ? results->RaiseScale(c) : 1.0;
  // The coordinates are taken from the node table, so they describe the undeformed bar; the
  // displaced shape comes in further down, station by station.
  TVector3 a{}, b{};
  db.Nodes().GetCoord(CurLine.StartNode, a);
  db.Nodes().GetCoord(CurLine.EndNode, b);
  TLocalFrame frame{};
  db.Lines().GetLocalSystem(CurIndex, frame);
  TVector3 across = c == 51 ? frame[1] : frame[2];
  if (c == 50) {
    // An axial bed reaction stands across the bar in the plane of the screen.
    TVector3 axis = Sub(b, a), depth{};
    int32_t xa = 1, ya = 3;
    View->ScreenAxes(xa, ya);
    // The zero-based index of the axis along the line of sight: with x and z on the screen it is
    // 1, which is y.
    depth[size_t(6 - xa - ya - 1)] = 1;
    VecCross(depth, axis, across);
    // A bar seen end-on runs parallel to the line of sight, so the product vanishes and the local
    // z axis is used instead.
    if (!VecNormalize(across)) across = frame[2];
  }
  const double length = VecLength(Sub(b, a));
  std::vector<TVector3> shape;
  if (OnDisplaced()) View->DeformedLine(CurIndex, entry, true, shape);
  points.resize(size_t(run.Count()));
  for (int32_t k = 0; k < run.Count(); ++k) {
    const double x = run.Ordinates[size_t(2 * k)], v = run.Ordinates[size_t(2 * k + 1)];
    // The clamp keeps a station that rounding puts just past the end on the bar; a bar of zero
    // length puts its stations at the start.
    const double t = length > 0 ? std::clamp(x / length, 0.0, 1.0) : 0.0;
    TVector3 on = drawpts::Lerp(a, b, t);
    if (shape.size() >= 2) {
      // With 5 shape points, t = 0.6 gives 2.4: four tenths of the way from point 2 to point 3. At
      // t = 1 the index is held at 3 and the fraction becomes 1, which reaches the last point
      // without reading past it.
      const double at = t * double(shape.size() - 1);
      const size_t i = std::min(size_t(at), shape.size() - 2);
      on = drawpts::Lerp(shape[i], shape[i + 1], at - double(i));
    }
    // Component 57 gets no offset, so its diagram lies on the bar itself.
    points[size_t(k)] = c == 57 ? on : Add(on, Scaled(across, v * f));
    if (!IsFiniteVector(points[size_t(k)])) return false;
  }
  return true;
}

// Draws the bed reaction of the current bar after the bar itself. Only components 50, 51, 52 and
// 57 apply to bars. Diagrams take every entry, with a closing line at each end; the iso kinds
// colour the bar's own line from entry 0.
void TDrawVTamIge::DrawBed() {
  const int32_t c = ShownComponent;
  const uint8_t kind = DisplayKind();
  if (!Panel || kind == rdNone || c < 50 || c > 57 || (c >= 53 && c <= 56)) return;
  // A highlight pass goes on only for an unselected bar in an iso kind, where the coloured line
  // has to be drawn again over the highlighted one.
  if (Highlight && !(IsIsoDisplayKind(kind) && !LineSelected())) return;
  if (!drawpts::Bedded(CurLine.Attr.Raw)) return;
  const TVector3 pa = View->NodePosition(CurLine.StartNode), pb = View->NodePosition(CurLine.EndNode);
  if (kind == rdDiagram || (kind == rdSections && Panel->LineFlags.HasFlag(CurIndex, kViewOnSection))) {
    Device->SelectStyle(kLineSupportStyle);
    for (int32_t i = 0; i < EntryCount(); ++i) {
      std::vector<TVector3> p;
      TLineRun run;
      // An entry without results is skipped so that the others are still drawn.
      if (!GetDiagramPoints(i, p, run) || p.empty()) continue;
      const float first[4] = {0, run.Ordinates[1], 0, run.Ordinates[1]};
      const float last[4] = {0, run.Ordinates.back(), 0, run.Ordinates.back()};
      const TVector3 firstPts[2] = {pa, p.front()}, lastPts[2] = {p.back(), pb};
      DrawBandedPolyline(kLineSupportStyle, 1, kPartGeometry, 1, first, firstPts, 2);
      DrawBandedPolyline(kLineSupportStyle, 2, kPartGeometry, 0, run.Ordinates, p, run.Count());
      DrawBandedPolyline(kLineSupportStyle, 1, kPartGeometry, 1, last, lastPts, 2);
      if (Switch(32) && LabelsAllowed())
        DrawDiagramLabels(kLineSupportLabelStyle, DrawColor(kLineSupportLabelColour), Unit,
                          run.StartLabel || run.EndLabel, 1, 0.5f, run.Ordinates, p, run.Count());
    }
    return;
  }
  if (IsIsoDisplayKind(kind) && !LineSelected()) {
    TLineRun run;
    if (!LineRun(0, CurIndex, run, kBedRunLimit)) return;
    const double length = VecLength(Sub(pb, pa));
    std::vector<TVector3> p(size_t(run.Count()));
    for (int32_t k = 0; k < run.Count(); ++k) {
      const double t = length > 0 ? std::clamp(double(run.Ordinates[size_t(2 * k)]) / length, 0.0, 1.0) : 0.0;
      // The station's share of the length, from 0 to 1, picks the point, so the colours stay with
      // the same place on the bar whether it is drawn displaced or straight.
      if (OnDisplaced()) Panel->GetDeformedPointAt(true, CurIndex, p[size_t(k)], t, 0);
      else p[size_t(k)] = drawpts::Lerp(pa, pb, t);
    }
    DrawBandedPolyline(kLineSupportStyle, 2, kPartGeometry, 1, run.Ordinates, p, run.Count());
    if (Switch(32) && LabelsAllowed())
      DrawDiagramLabels(kLineSupportLabelStyle, DrawColor(kLineSupportLabelColour), Unit,
                        run.StartLabel || run.EndLabel, 1, 0.5f, run.Ordinates, p, run.Count());
  }
}

void TDrawVTamIge::DrawBeam() {
  TStdDrawing::DrawBeam();
  // The bed comes second so that its lines are not covered by the beam.
  DrawBed();
}

void TDrawVTamIge::DrawRib() {
  TStdDrawing::DrawRib();
  DrawBed();
}

void TDrawVTamIge::DrawSurfaceFace() {
  // Beside a diagram only the hatch of supported elements is drawn, by its own step.
  const uint8_t kind = DisplayKind();
  if (kind == rdDiagram || kind == rdSections) return;
  TStdDrawing::DrawSurfaceFace();
}

void InstallSupportForceDrawings() {
  RegisterResultDrawingOf<TDrawCsTamIge>(4);
  RegisterResultDrawingOf<TDrawVTamIge>(5);
}
