// One line of the model drawn by its kind: the line-kind drawers, the labels
// along a line, the elastic-foundation mark of bars and the deformed shape.
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "foundation/settings/ProgramStartup.h"

namespace {

constexpr int32_t kLengthQuantity = 2;
// Bits of a line's flags as tested by HasFlag. HasFlag2 is a separate query, so the same bit may
// mean something else there.
constexpr uint16_t kLineSelected = 0x8000;
constexpr uint16_t kLineOnDomainEdge = 0x20;
constexpr uint16_t kLineOwnColour = 0x40;
// Text alignment codes of the devices.
constexpr int32_t kRight = 2, kCentre = 6, kTop = 0, kBottom = 8;

// Removes every blank and not just those at the ends, so "IPE 200" becomes "IPE200".
std::string WithoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

}  // namespace

// Works on CurIndex, so DrawLine must have chosen the line first. Without a view or model nothing
// counts as selected.
bool TStdDrawing::LineSelected() const {
  return View && View->DrawModel() && View->DrawModel()->Lines().HasFlag(CurIndex, kLineSelected);
}

bool TStdDrawing::DeformedView() const {
  return View && View->DrawDeformedMode() == 1 && View->DrawResultDisplayKind() != 0;
}

// Leaves the pen style alone. Callers that want another style set it first, and the Changed call
// here then applies style, colour and width together.
void TStdDrawing::SetPen(int32_t colour, int32_t width) {
  Device->Pen.Color = DrawColor(colour);
  Device->Pen.Width = width;
  Device->Pen.Changed();
}

// Draws the straight line between the two ends that DrawLine stored. Screen axes are numbered from
// 1 while vectors are indexed from 0, hence the subtraction.
void TStdDrawing::CurrentSegment() {
  if (Is3D()) {
    Device->Line3D(WorldPts[1], WorldPts[2]);
    return;
  }
  int32_t xa = 1, ya = 3;
  View->ScreenAxes(xa, ya);
  Device->Line(ScreenPts[1][xa - 1], ScreenPts[1][ya - 1], ScreenPts[2][xa - 1], ScreenPts[2][ya - 1]);
}

// Stores the line's number, record and end points in members before anything is drawn. The drawers
// and labels below read them instead of taking arguments, so they depend on this having run for
// the same line.
void TStdDrawing::DrawLine(int32_t line, bool highlight) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  TDBVonalObj& lines = db.Lines();
  CurIndex = line;
  Highlight = highlight ? 1 : 0;
  lines.GetLineInfo(line, CurLine);
  // Changes only the local copy of the record. A negative value leaves the line's own kind in
  // force.
  if (ForcedLineKind >= 0) CurLine.Kind = uint8_t(ForcedLineKind);
  WorldPts[1] = View->NodePosition(CurLine.StartNode);
  WorldPts[2] = View->NodePosition(CurLine.EndNode);
  if (Is3D()) {
    // On the three-dimensional device both pairs of points are the same, so code that reads either
    // gets valid ends.
    ScreenPts[1] = WorldPts[1];
    ScreenPts[2] = WorldPts[2];
  } else {
    ScreenPts[1] = View->NodeScreen(CurLine.StartNode);
    ScreenPts[2] = View->NodeScreen(CurLine.EndNode);
  }
  const bool labels = (Parts & kPartLabels) != 0;

  // A line that belongs to a rigid body gets this mark before its own kind is drawn, so the kind's
  // thinner line comes on top of the wide one.
  if (const int32_t body = lines.GetFpAttrValue(line); body != 0) {
    Device->SelectStyle(5);
    DrawRigidLine();
    if (labels && Switch(46)) DrawLineLabel(std::to_string(body), 67, kBottom, kCentre, 6, 0.5);
  }

  const std::string number = std::to_string(CurLine.Attr.ElementNumber);
  // The attribute labels of trusses, beams and ribs; beams write the material name first.
  auto attributeLabels = [&](int32_t numberSwitch, bool nameFirst) {
    if (!labels) return;
    // Material and length are written on the same side of the line. When the length is shown too,
    // the material moves to 0.7 and the length to 0.3; alone, each sits in the middle.
    const double materialAt = Switch(49) ? 0.7 : 0.5;
    auto materialNumber = [&] {
      if (Switch(42)) DrawLineLabel(std::to_string(CurLine.Attr.Material), 14, kTop, kCentre, 9, materialAt);
    };
    auto materialName = [&] {
      if (Switch(52)) DrawLineLabel(db.Materials().GetName(CurLine.Attr.Material), 14, kTop, kCentre, 10, materialAt);
    };
    if (nameFirst) {
      materialName();
      materialNumber();
    } else {
      materialNumber();
      materialName();
    }
    // The section shares its side with the element number, which sits at 0.5, so it moves to 0.3
    // when that number is switched on.
    const double sectionAt = Switch(numberSwitch) ? 0.3 : 0.5;
    if (Switch(41)) DrawLineLabel(std::to_string(CurLine.Attr.Section), 15, kBottom, kCentre, 11, sectionAt);
    if (Switch(48))
      DrawLineLabel(WithoutBlanks(db.Sections().GetName(CurLine.Attr.Section)), 15, kBottom, kCentre, 12, sectionAt);
    if (Switch(49)) {
      TVector3 a, b;
      // The length is computed from the model's node coordinates and not from the positions shown
      // in the view. Ends (0, 0, 0) and (3, 4, 0) give 5.
      db.Nodes().GetCoord(CurLine.StartNode, a);
      db.Nodes().GetCoord(CurLine.EndNode, b);
      const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
      const TMertekObj* unit = GetQuantityObject(kLengthQuantity);
      char plain[32];
      std::snprintf(plain, sizeof plain, "%g", length);
      // Without a length quantity the plain %g text is used, so the label still appears.
      const std::string text = unit ? unit->FormatValue(length, Switch(56)) : std::string(plain);
      DrawLineLabel(text, 19, kTop, kCentre, 13, Switch(42) || Switch(52) ? 0.3 : 0.5);
    }
  };
  auto anyFoundation = [&] {
    float bed[3];  // read by value: the record is packed
    std::memcpy(bed, &CurLine.Attr.Beam.Bed, sizeof bed);
    // One nonzero component is enough for the bar to count as having a foundation.
    return bed[0] != 0 || bed[1] != 0 || bed[2] != 0;
  };
  const bool onEdge = lines.HasFlag(line, kLineOnDomainEdge);

  switch (CurLine.Kind) {
    case 0:
      Device->SelectStyle(7);
      DrawTruss();
      if (labels && Switch(7)) DrawLineLabel("(" + number + ")", 10, kBottom, kCentre, 8, 0.5);
      // A highlighted truss stops after its line and number; marks, outline and attribute labels
      // are left to the ordinary drawing.
      if (highlight) return;
      if (Switch(69)) DrawMemberMark();
      if (Switch(27)) DrawSectionOutline();
      attributeLabels(7, false);
      return;
    case 1:
      Device->SelectStyle(14);
      DrawBeam();
      if (Switch(5) && labels) DrawEndReleases();
      // A highlighted beam has its line and end releases by now. Its number comes later, so unlike
      // a truss's it is not written when highlighted.
      if (highlight) return;
      if (Switch(69)) DrawMemberMark();
      if (Switch(13) && anyFoundation()) DrawBarFoundation();
      if (Switch(9)) DrawBarLocalAxes();
      if (Switch(27)) DrawSectionOutline();
      if (labels && Switch(2)) DrawLineLabel("[" + number + "]", 11, kBottom, kCentre, 15, 0.5);
      attributeLabels(2, true);
      return;
    case 2:
      Device->SelectStyle(16);
      DrawRib();
      if (highlight) return;
      if (Switch(69)) DrawMemberMark();
      if (Switch(13) && anyFoundation()) DrawBarFoundation();
      if (Switch(18)) DrawBarLocalAxes();
      if (Switch(27)) DrawSectionOutline();
      if (labels && Switch(17)) DrawLineLabel("{" + number + "}", 12, kBottom, kCentre, 17, 0.5);
      attributeLabels(17, false);
      DrawMidsideNode(line, false);
      return;
    case 3:
    case 4: {
      const bool spring = CurLine.Kind == 3;
      // A spring or gap may also be the edge of a domain. The edge is drawn first so that the
      // symbol lies over it; a highlight shows the symbol alone.
      if (!highlight && onEdge) {
        Device->SelectStyle(18);
        DrawEdgeLine();
      }
      Device->SelectStyle(spring ? 58 : 59);
      if (spring)
        DrawSpring();
      else
        DrawGap();
      if (!highlight) {
        if (labels && Switch(spring ? 59 : 60))
          DrawLineLabel(number, spring ? 16 : 17, kBottom, kRight, spring ? 60 : 61, 0.45);
        if (spring ? ((Parts & kPartDetails) && Switch(57)) : Switch(58)) DrawBarLocalAxes();
        if (onEdge) DrawMidsideNode(line, false);
      }
      return;
    }
    case 5:
      Device->SelectStyle(18);
      DrawEdgeLine();
      // This asks HasFlag2, while LineSelected asks HasFlag with the same bit. A highlighted edge
      // gets its midside node only when this second query is true.
      if (!highlight || lines.HasFlag2(line, kLineSelected)) DrawMidsideNode(line, false);
      return;
    case 6:
      Device->SelectStyle(19);
      DrawMeshLine();
      return;
    case 7:
      Device->SelectStyle(4);
      DrawPlainLine();
      return;
    case 8:
    case 9:
      Device->SelectStyle(82);
      DrawDottedLine();
      return;
    // Another kind draws nothing of its own, though the rigid body mark above may already be
    // there.
    default:
      return;
  }
}

// Writes a label at fraction f of the line's length from its start, turned to the line's angle. It
// works on plane devices only; callers need not test for the three-dimensional one.
void TStdDrawing::DrawLineLabel(const std::string& text, int32_t colour, int32_t v, int32_t h, int32_t style,
                                double f) {
  if (Is3D() || !View) return;
  int32_t xa = 1, ya = 3;
  View->ScreenAxes(xa, ya);
  const double x1 = ScreenPts[1][xa - 1], y1 = ScreenPts[1][ya - 1];
  const double x2 = ScreenPts[2][xa - 1], y2 = ScreenPts[2][ya - 1];
  // Lengths are compared in pixels, so the limit below means the same at any zoom. A line of at
  // most 6 pixels in both directions gets no label, as there is no room for one.
  const double dxp = std::abs(x2 - x1) / Device->PixelsToWorldX(1), dyp = std::abs(y2 - y1) / Device->PixelsToWorldY(1);
  if (dxp <= 6 && dyp <= 6) return;
  Device->SelectStyle(style);
  // Set after SelectStyle, so the label's own colour is the one that holds.
  Device->Font.Color = DrawColor(colour);
  Device->SetTextAlign(h, v);
  // With f = 0.3 a line from x = 0 to x = 100 is labelled at 30. The world point w is taken at the
  // same fraction, so both positions given to TextAtPoint belong together.
  double px = x1 + f * (x2 - x1), py = y1 + f * (y2 - y1);
  const TVector3 w{WorldPts[1].x + f * (WorldPts[2].x - WorldPts[1].x),
                   WorldPts[1].y + f * (WorldPts[2].y - WorldPts[1].y),
                   WorldPts[1].z + f * (WorldPts[2].z - WorldPts[1].z)};
  // The label is moved one pixel off the line: across a mostly horizontal line in y, otherwise in
  // x. kBottom and kTop move opposite ways, which keeps labels on the two sides apart.
  if (dxp > dyp)
    py = Device->OffsetWorldY(v == kBottom ? 1 : -1, py);
  else
    px = Device->OffsetWorldX(v == kBottom ? -1 : 1, px);
  TextAtPoint(text, w, 1, LabelAngle(x1, y1, x2, y2), px, py);
  // Put back because the alignment stays on the device and would affect the next text.
  Device->SetTextAlign(0, 0);
}

// Draws a dotted line parallel to the bar at a small distance as the sign of its foundation, then
// the number of its line support when that is switched on.
void TStdDrawing::DrawBarFoundation() {
  if (!(Parts & kPartDetails) || !View) return;
  // Set before SetPen, whose Changed call applies the style together with the colour.
  Device->Pen.Style = TPenStyle::psDot;
  SetPen(34, 1);
  const bool rib = CurLine.Kind == 2;
  if (!Is3D()) {
    int32_t xa = 1, ya = 3;
    View->ScreenAxes(xa, ya);
    const double x1 = ScreenPts[1][xa - 1], y1 = ScreenPts[1][ya - 1];
    const double x2 = ScreenPts[2][xa - 1], y2 = ScreenPts[2][ya - 1];
    // The direction is judged in pixels because the two axes may have different scales. The mark
    // is then shifted across the bar: 4 pixels in y for a flat one and 4 in x for a steep one.
    const bool flat = std::abs(x2 - x1) / Device->PixelsToWorldX(1) >= std::abs(y2 - y1) / Device->PixelsToWorldY(1);
    const double dx = flat ? 0 : Device->PixelsToWorldX(4), dy = flat ? -Device->PixelsToWorldY(4) : 0;
    // A rib's mark goes through its midpoint in two pieces, so it follows a midpoint that is off
    // the straight line between the ends. Other bars need just one piece.
    if (rib) {
      const TVector3 m = View->LineMidScreen(CurIndex);
      Device->Line(x1 + dx, y1 + dy, m[xa - 1] + dx, m[ya - 1] + dy);
      Device->Line(m[xa - 1] + dx, m[ya - 1] + dy, x2 + dx, y2 + dy);
    } else {
      Device->Line(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
    }
  } else {
    // Sideways in the bar's local frame; the local frames come with the local axes drawer.
    const double s = 4 * Device->PixelsToWorldX(1) * SymbolScale();
    // The ends are copied before being lowered along world z, because WorldPts is still needed by
    // whatever is drawn after this.
    TVector3 a = WorldPts[1], b = WorldPts[2];
    a.z -= s;
    b.z -= s;
    Device->Line3D(a, b);
  }
  // The solid style is restored before the label and before later lines, which would otherwise
  // come out dotted.
  Device->Pen.Style = TPenStyle::psSolid;
  SetPen(34, 1);
  if (Switch(35) && !Highlight && !Is3D() && (Parts & kPartLabels) && View->DrawModel())
    DrawLineLabel(std::to_string(View->DrawModel()->Supports().FindLineSupport(CurIndex)), 36, kTop, kCentre, 31, 0.5);
}

// Draws the current line in its deformed shape as the view supplies it, optionally with lines from
// each point to the undeformed base. It tests kPartGeometry itself, so callers can branch here
// before their own test.
void TStdDrawing::DrawDeformedLine(int32_t colour, int32_t style, bool withOrdinates, int32_t option) {
  if (!(Parts & kPartGeometry) || !View) return;
  Device->SelectStyle(style);
  if (LineSelected() && DeformedView()) {
    SetPen(3, SelLineWidth);
    // A selected line is drawn without ordinates, even when the caller asked for them.
    withOrdinates = false;
  } else {
    Device->Pen.Color = DrawColor(colour);
    Device->Pen.Changed();
  }
  // As many points as the line's result has stations, whatever their number.
  std::vector<TVector3> shape;
  View->DeformedLine(CurIndex, option, Is3D(), shape);
  // A mechanism's displacements are no numbers: such a shape has no place on the device.
  if (std::any_of(shape.begin(), shape.end(), [](const TVector3& p) {
        return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z);
      }))
    shape.clear();
  int32_t xa = 1, ya = 3;
  View->ScreenAxes(xa, ya);
  if (!shape.empty()) {
    if (Is3D())
      Device->Polyline3D(int32_t(shape.size()), shape.data());
    else
      Device->PolylinePlane(int32_t(shape.size()), shape.data(), xa, ya);
  }
  if (withOrdinates) {
    std::vector<TVector3> base;
    View->LineResultBase(CurIndex, Is3D(), base);
    // The two lists may differ in length, so the loop stops at the shorter one.
    for (size_t i = 0; i < shape.size() && i < base.size(); ++i) {
      if (Is3D())
        Device->Line3D(shape[i], base[i]);
      else
        Device->Line(shape[i][xa - 1], shape[i][ya - 1], base[i][xa - 1], base[i][ya - 1]);
    }
  }
  // Only the width goes back to 1, so a wide selection pen does not carry over; the colour stays
  // as set.
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

// ---- the line-kind drawers ----

namespace {
TPenStyle DrawPenStyleOfLines() {
  const uint8_t s = ProgramPens.lineElementPen;
  // A stored pen number beyond the last known style falls back to a solid line, which avoids
  // converting it to a value the enumeration lacks.
  return s <= uint8_t(TPenStyle::psInsideFrame) ? TPenStyle(s) : TPenStyle::psSolid;
}

// Colour of a plain or edge line that is not selected.
int32_t PlainLineColour(const TDBVonalObj& lines, int32_t line) {
  // Colour 70 needs both conditions: no own-colour flag, and bit 1 present in HasFlag2. Every
  // other line gets 69.
  return lines.HasFlag(line, kLineOwnColour) || !lines.HasFlag2(line, 1) ? 69 : 70;
}
}  // namespace

// In a deformed view the deformed shape replaces the straight line. Otherwise the line is drawn
// between the shown node positions.
void TStdDrawing::DrawTruss() {
  if (DeformedView()) {
    DrawDeformedLine(10, 7, false, 0);
    return;
  }
  if (!(Parts & kPartGeometry)) return;
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(10, Device->Pen.Width);
  CurrentSegment();
  // Back to one so that the marks and outlines drawn next do not inherit a wide pen.
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

// Follows the same path as DrawTruss with the beam's own colour and style, so a change to one
// usually concerns the other.
void TStdDrawing::DrawBeam() {
  if (DeformedView()) {
    DrawDeformedLine(11, 14, false, 0);
    return;
  }
  if (!(Parts & kPartGeometry)) return;
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(11, Device->Pen.Width);
  CurrentSegment();
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

// Draws a rib as a closed band of six points with a line across its middle. There is no separate
// branch for the deformed view; the band is taken as the view gives it.
void TStdDrawing::DrawRib() {
  if (!(Parts & kPartGeometry) || !View) return;
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(12, Device->Pen.Width);
  std::array<TVector3, 6> band{};
  // The second argument asks for points fit for the device: plane ones unless it is
  // three-dimensional.
  View->RibOffsetBand(CurIndex, !Is3D(), band);
  if (Is3D()) {
    // The first point is repeated as the seventh to close the band. Points 1 and 4 lie opposite
    // each other in the ring, and the line between them crosses it.
    const TVector3 ring[7] = {band[0], band[1], band[2], band[3], band[4], band[5], band[0]};
    Device->Polyline3D(7, ring);
    Device->Line3D(band[1], band[4]);
  } else {
    int32_t xa = 1, ya = 3;
    View->ScreenAxes(xa, ya);
    const TVector3 ring[7] = {band[0], band[1], band[2], band[3], band[4], band[5], band[0]};
    Device->PolylinePlane(7, ring, xa, ya);
    Device->Line(band[1][xa - 1], band[1][ya - 1], band[4][xa - 1], band[4][ya - 1]);
  }
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

void TStdDrawing::DrawSpring() {
  // Springs and gaps belong to the symbol part and not to the geometry part, so they appear in
  // another pass than bars and edges.
  if (!(Parts & kPartSymbols) || !View) return;
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(16, 1);
  if (Is3D()) {
    DrawSpringSymbol3D(WorldPts[1], WorldPts[2]);
  } else {
    int32_t xa = 1, ya = 3;
    View->ScreenAxes(xa, ya);
    DrawSpringSymbol({ScreenPts[1][xa - 1], ScreenPts[1][ya - 1]}, {ScreenPts[2][xa - 1], ScreenPts[2][ya - 1]});
  }
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

// Like DrawSpring, but the symbol also depends on ActsIn, which is passed on for both kinds of
// device.
void TStdDrawing::DrawGap() {
  if (!(Parts & kPartSymbols) || !View) return;
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(17, 1);
  if (Is3D()) {
    DrawGapSymbol3D(WorldPts[1], WorldPts[2], CurLine.Attr.Gap.ActsIn);
  } else {
    int32_t xa = 1, ya = 3;
    View->ScreenAxes(xa, ya);
    DrawGapSymbol({ScreenPts[1][xa - 1], ScreenPts[1][ya - 1]}, {ScreenPts[2][xa - 1], ScreenPts[2][ya - 1]},
                  CurLine.Attr.Gap.ActsIn);
  }
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

void TStdDrawing::DrawRigidLine() {
  if (!(Parts & kPartGeometry) || !View) return;
  SetPen(LineSelected() ? 3 : 67, 3);
  // In a deformed view a domain edge can have a displaced midpoint. The rigid line is then drawn
  // as two halves meeting there, so that it stays on the bent edge.
  const bool split = DeformedView() && View->DrawModel()->Lines().HasFlag(CurIndex, kLineOnDomainEdge);
  if (split) {
    if (Is3D()) {
      const TVector3 m = View->LineMidPosition(CurIndex);
      Device->Line3D(WorldPts[1], m);
      Device->Line3D(WorldPts[2], m);
    } else {
      int32_t xa = 1, ya = 3;
      View->ScreenAxes(xa, ya);
      const TVector3 m = View->LineMidScreen(CurIndex);
      // Both halves run from an end to the midpoint: slots 1 and 2 hold the line's ends.
      for (int k : {1, 2}) Device->Line(ScreenPts[k][xa - 1], ScreenPts[k][ya - 1], m[xa - 1], m[ya - 1]);
    }
  } else {
    CurrentSegment();
  }
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

void TStdDrawing::DrawEdgeLine() {
  // An edge is drawn when it is selected or when the view shows it on its section, so a selected
  // edge remains visible elsewhere too.
  if (!View || !(LineSelected() || View->LineOnSectionView(CurIndex))) return;
  if (DeformedView())
    DrawDeformedLine(PlainLineColour(View->DrawModel()->Lines(), CurIndex), 18, false, 0);
  else
    DrawPlainLine();
}

void TStdDrawing::DrawMeshLine() {
  // The same visibility rule as for edges, but with no deformed curve: a mesh line stays straight
  // between its nodes' shown positions.
  if (View && (LineSelected() || View->LineOnSectionView(CurIndex))) DrawPlainLine();
}

void TStdDrawing::DrawPlainLine() {
  if (!(Parts & kPartGeometry) || !View) return;
  // The style comes from the program's pen settings and is set before SetPen, which applies it.
  Device->Pen.Style = DrawPenStyleOfLines();
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(PlainLineColour(View->DrawModel()->Lines(), CurIndex), 1);
  CurrentSegment();
  Device->Pen.Style = TPenStyle::psSolid;
  // Leaves the pen solid, one wide and in the line's colour, so nothing drawn afterwards inherits
  // the configured style or the selection width.
  SetPen(LineSelected() ? 3 : PlainLineColour(View->DrawModel()->Lines(), CurIndex), 1);
}

void TStdDrawing::DrawDottedLine() {
  if (!(Parts & kPartGeometry) || !View) return;
  // Dotted only for this segment: SetPen applies the style, and the solid one is put back once the
  // line is drawn.
  Device->Pen.Style = TPenStyle::psDot;
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(109, Device->Pen.Width);
  CurrentSegment();
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

// Draws the bare segment in colour 67, the one unselected rigid lines use, but with the current
// pen width. It does not look at the deformed view.
void TStdDrawing::DrawLineSegment() {
  if (!(Parts & kPartGeometry) || !View) return;
  if (LineSelected()) SetPen(3, SelLineWidth);
  else SetPen(67, Device->Pen.Width);
  CurrentSegment();
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}
