// The model's own symbols of the entities (nodes, midside nodes, surface
// faces and centres, supports, interface elements), the masses and the small
// markers; the result drawings replace the symbol operations.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

// Side lengths and line widths of the selection and mark squares, in device pixels. The entity
// drawings share them. The size is halved as an integer in the plane marker, so 6 reaches 3 pixels
// to each side and 7 does the same.
int32_t SelMarkSize = 6, SelMarkWidth = 1, MarkMarkSize = 10, MarkMarkWidth = 1;

using namespace drawpts;

namespace {

constexpr uint16_t kSelected = 0x8000;
constexpr int32_t kMassQuantity = 11;

// Restores the pen width on every way out.
struct TPenWidthGuard {
  // The width is the one to leave behind, chosen by the user of the guard: DrawSupportSymbol
  // passes 1, DrawCrossBoxMarker passes the width it found.
  TPaintDevice* device;
  int32_t width;
  ~TPenWidthGuard() {
    device->Pen.Width = width;
    device->Pen.Changed();
  }
};

// The current surface is kept as raw bytes without the alignment of a record, so it is copied out
// instead of being read through a cast. The record must fit into the 85 bytes.
TSurfaceRec SurfaceOf(const std::array<uint8_t, 85>& bytes) {
  TSurfaceRec r{};
  std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

// One value other than zero is enough, and a negative one counts too.
bool HasBedding(const TSurfaceRec& r) {
  float bed[3];
  std::memcpy(bed, r.Foundation, sizeof bed);
  return bed[0] != 0 || bed[1] != 0 || bed[2] != 0;
}

// The number a text starts with: its first run of number characters,
// converted whole; 0 when there is none or it does not convert.
double LeadingNumber(const std::string& text) {
  // E and e belong to the run because of exponents: "1.5e3 kN" gives 1500. A capital E in a word
  // also starts a run, so "Ex 5" yields the run "E", which does not convert, and the result is 0.
  static constexpr std::string_view kNumberChars = "+-.0123456789Ee";
  const size_t from = text.find_first_of(kNumberChars);
  if (from == std::string::npos) return 0;
  size_t to = text.find_first_not_of(kNumberChars, from);
  if (to == std::string::npos) to = text.size();
  const std::string run = text.substr(from, to - from);
  char* end = nullptr;
  const double v = std::strtod(run.c_str(), &end);
  // The whole run must convert: "1-2" stops after the 1 and gives 0, not 1. An infinite value
  // gives 0 as well.
  return end == run.c_str() + run.size() && std::isfinite(v) ? v : 0;
}

}  // namespace

TColor TStdDrawing::SurfaceKindColor(int32_t surface) const {
  uint8_t kind = 0;
  if (View && View->DrawModel() && surface >= 1 && surface <= View->DrawModel()->Surfaces().Count())
    kind = View->DrawModel()->Surfaces().Surface(surface).Kind;
  // The same colours as kKindColours of the entity drawings, with 27 for kinds from 4 on. Change
  // both together, or surfaces and domains of one kind will differ in colour.
  static constexpr int32_t kByKind[4] = {28, 25, 24, 26};
  return DrawColor(kind < 4 ? kByKind[kind] : 27);
}

// The line width is built from nested one-pixel rectangles, each a pixel further in: size 10 and
// thickness 2 draw squares reaching 5 and 4 pixels from the centre. The pen width is 1 afterwards.
// In 3D nothing is drawn; callers use DrawSquareMarker3D there.
void TStdDrawing::DrawSquareMarker(const TVector3& view, int32_t size, int32_t thickness) {
  if (Is3D() || !View) return;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const double x = view[xa - 1], y = view[ya - 1];
  Device->Pen.Width = 1;
  Device->Pen.Changed();
  const int32_t h = size / 2;
  // A thickness of 0 still shows the thinnest square: callers ask for it on tiny symbols.
  for (int32_t k = 0; k < std::max(thickness, 1); ++k)
    Device->Rectangle(Device->OffsetWorldX(k - h, x), Device->OffsetWorldY(k - h, y), Device->OffsetWorldX(h - k, x),
                      Device->OffsetWorldY(h - k, y), 0);
}

// The square is laid out in eye coordinates, so it faces the viewer from any direction, and its
// corners are then turned back into world points. Without a projector the world point itself
// serves as the eye point.
void TStdDrawing::DrawSquareMarker3D(const TVector3& world, int32_t size) {
  TVector3 eye = world;
  if (Projector) Projector->WorldToEye(world, eye);
  const double h = PixelsWorld3D(size / 2.0);
  // The first corner is repeated at the end because a polyline does not close itself.
  const double corners[5][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
  TVector3 pts[5];
  // Eye x and z span the screen; eye y is the depth.
  for (int i = 0; i < 5; ++i) {
    const TVector3 e{eye.x + corners[i][0], eye.y, eye.z + corners[i][1]};
    if (Projector) Projector->EyeToWorld(e, pts[i]);
    else pts[i] = e;
  }
  Device->Polyline3D(5, pts);
}

void TStdDrawing::DrawNodeSymbol() {
  if (!(Parts & kPartGeometry) || !Switch(12) || !View || !View->DrawModel()) return;
  const TDBCspObj& nodes = View->DrawModel()->Nodes();
  if (CurIndex < 1 || CurIndex > nodes.Count() || !View->NodeSymbolAllowed(CurIndex)) return;
  // The first match wins: a node with a nonzero freedom mask takes colour 8 even when flag 1 is
  // set. Flag 1 alone gives 70, neither gives 5.
  const int32_t colour = nodes.GetDofMask(CurIndex) != 0 ? 8 : nodes.HasFlag(CurIndex, 0x0001) ? 70 : 5;
  Device->Pen.Color = DrawColor(colour);
  Device->Pen.Changed();
  if (Is3D()) {
    Device->Point3D(WorldPts[1], 3 * Device->PixelMultiplier, Device->Pen.Color);
    return;
  }
  PointBox(true);
}

// Here CurIndex is the number of the line that carries the midside node, not a node number.
void TStdDrawing::DrawMidsideSymbol() {
  if (!(Parts & kPartGeometry) || !Switch(12) || !View || !View->DrawModel()) return;
  const TDBVonalObj& lines = View->DrawModel()->Lines();
  if (CurIndex < 1 || CurIndex > lines.Count() || !View->LineSymbolAllowed(CurIndex)) return;
  Device->Pen.Color = DrawColor(lines.GetFpAttrByte(CurIndex) != 0 ? 8 : 70);
  Device->Pen.Changed();
  if (Is3D()) {
    Device->Point3D(WorldPts[1], 3, Device->Pen.Color);
    return;
  }
  PointBox(false);
}

// Reaches one pixel to each side of the point. Nodes get a centre dot in the pen colour, midside
// nodes do not, which tells the two apart on the screen.
void TStdDrawing::PointBox(bool withCentre) {
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const double x = ScreenPts[1][xa - 1], y = ScreenPts[1][ya - 1];
  Device->Rectangle(Device->OffsetWorldX(-1, x), Device->OffsetWorldY(-1, y), Device->OffsetWorldX(1, x),
                    Device->OffsetWorldY(1, y), 0);
  if (withCentre) Device->Dot(Device->Pen.Color, x, y);
}

// Draws from the state left by DrawSurface: the record bytes, CornerCount and the points from
// index 1 on. Calling it without that state would draw the face of an earlier element.
void TStdDrawing::DrawSurfaceFace() {
  const TSurfaceRec s = SurfaceOf(CurSurface);
  if (s.Kind == 0 || !(Parts & (kPartFaces | kPartFaceHatch)) || !View) return;
  // The local copy of the outline holds 8 points, so the count is limited to that. Fewer than 3
  // points make no polygon.
  const int32_t n = std::clamp(CornerCount, 0, 8);
  if (n < 3) return;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->SelectStyle(46);
  // The hatch test below can return early, and the brush must be solid again then too.
  struct TBrushBack {
    TPaintDevice* d;
    ~TBrushBack() {
      d->Brush.Style = TBrushStyle::bsSolid;
      d->Brush.Changed();
    }
  } back{Device};
  if (Parts & kPartFaces) {
    Device->Brush.Style = TBrushStyle::bsSolid;
    Device->Brush.Color = DrawColor(60);
    Device->Brush.Changed();
    if (Is3D()) Device->Polygon3D(n, &WorldPts[1]);
    else Device->PolygonPlane(n, &ScreenPts[1], xa, ya);
  }
  TKorvDataBase* db = View->DrawModel();
  if (!(Parts & kPartFaceHatch) || !Switch(13) || !HasBedding(s) || !db || CurIndex < 1 ||
      CurIndex > db->Surfaces().Count())
    return;
  // The hatch lies just off the face on the side the viewer sees, so that it is not hidden by the fill.
  TVector3 normal{};
  db->Surfaces().GetNormal(CurIndex, normal);
  double lift = 0.001;
  if (Projector) {
    TVector3 a, b;
    Projector->WorldToEye(Projector->Target, a);
    Projector->WorldToEye(Add(Projector->Target, normal), b);
    lift = b.z - a.z >= 0 ? -0.001 : 0.001;
  }
  TLocalSystem m{};
  db->Surfaces().GetLocalSystem(CurIndex, m);
  std::array<TVector3, 8> copy{};
  // The shift is applied to a copy, so WorldPts still holds the true outline for whatever is drawn
  // next.
  for (int32_t i = 0; i < n; ++i) copy[size_t(i)] = Add(WorldPts[size_t(i) + 1], Scaled(m[2], lift));
  Device->Brush.Style = TBrushStyle::bsDiagCross;
  Device->Brush.Color = DrawColor(35);
  Device->Brush.Changed();
  if (Is3D()) {
    Device->Polygon3D(n, copy.data());
    return;
  }
  for (int32_t i = 0; i < n; ++i) View->ProjectDrawPoint(copy[size_t(i)], copy[size_t(i)]);
  Device->PolygonPlane(n, copy.data(), xa, ya);
}

// Draws two separate things: the centre mark, coloured by the surface kind, and a small cross
// along the local axes for elements with design parameters. The cross has its own conditions and
// may appear without the mark.
void TStdDrawing::DrawSurfaceCentre() {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  const TSurfaceRec s = SurfaceOf(CurSurface);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const double x = ScreenPts[1][xa - 1], y = ScreenPts[1][ya - 1];
  if ((Parts & kPartGeometry) && Switch(22)) {
    Device->Pen.Color = SurfaceKindColor(CurIndex);
    Device->Pen.Changed();
    const int32_t kind = View->DrawResultDisplayKind();
    // A text may stand at the centre in these cases, so the mark is left out to keep it readable.
    // Surfaces of kind 0 get their smaller mark regardless.
    const bool labelled = Switch(16) || (Switch(35) && Switch(13) && HasBedding(s)) || (Switch(28) && kind != 0);
    if (s.Kind == 0) {
      if (Is3D()) Device->Point3D(WorldPts[1], 2, Device->Pen.Color);
      else Device->Rectangle(x, y, Device->OffsetWorldX(-1, x), Device->OffsetWorldY(-1, y), 0);
    } else if (!labelled) {
      if (Is3D()) {
        Device->Point3D(WorldPts[1], 3, Device->Pen.Color);
      } else {
        Device->Rectangle(Device->OffsetWorldX(-1, x), Device->OffsetWorldY(-1, y), Device->OffsetWorldX(1, x),
                          Device->OffsetWorldY(1, y), 0);
        Device->Dot(Device->Pen.Color, x, y);
      }
    }
  }
  if (!(Parts & kPartDetails) || !Switch(34) || db.GetDesignCode() != 6 || SuppressSurfaceLabels) return;
  // Kinds above 7 are turned away before the kind is used as a bit number below.
  if (CurIndex < 1 || CurIndex > db.Surfaces().Count() || s.Kind > 7) return;
  // The options hold one bit for each surface kind: kind 3 asks for bit 3, the value 8.
  if (!((db.Surfaces().GetCodeOptions() >> s.Kind) & 1) || !db.Surfaces().HasDesignParams(CurIndex)) return;
  SetPen(108, Device->Pen.Width);
  TVector3 c{};
  db.Surfaces().GetCentre(CurIndex, c);
  TLocalSystem m{};
  db.Surfaces().GetLocalSystem(CurIndex, m);
  // Half the length of each arm, since the lines run from -l to l around the centre.
  const double l = Is3D() ? PixelsWorld3D(4) : Device->PixelsToWorldX(4) * SymbolScale();
  for (int axis = 0; axis < 2; ++axis) {
    TVector3 a = Add(c, Scaled(m[size_t(axis)], -l)), b = Add(c, Scaled(m[size_t(axis)], l));
    if (Is3D()) {
      Device->Line3D(a, b);
      continue;
    }
    View->ProjectDrawPoint(a, a);
    View->ProjectDrawPoint(b, b);
    Device->Line(a[xa - 1], a[ya - 1], b[xa - 1], b[ya - 1]);
  }
}

// Expects CurSupport, CurIndex and the current points to be set by the caller. Supports of kind 5
// and above are drawn along the current segment, the others as up to six axis segments from the
// view.
void TStdDrawing::DrawSupportSymbol() {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  if (CurIndex < 1 || CurIndex > db.Supports().Count()) return;
  TSupportRec r{};
  std::memcpy(&r, CurSupport.data(), sizeof r);
  // Declared before the style guard, so it is destroyed after it. Its Changed call then passes on
  // both the width and the solid style, which the style guard sets without a call of its own. Keep
  // this order.
  TPenWidthGuard last{Device, 1};
  struct TSolid {
    TPaintDevice* d;
    ~TSolid() { d->Pen.Style = TPenStyle::psSolid; }
  } solid{Device};
  const bool selected = db.Supports().HasFlag(CurIndex, kSelected);
  const bool displaced = Switch(14) && View->SupportLoadShown(CurIndex);
  const TPenStyle ownStyle = TPenStyle(std::min<uint8_t>(SupportPenStyle, uint8_t(TPenStyle::psInsideFrame)));
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  auto segment = [&](const TVector3& a, const TVector3& b) {
    if (Is3D()) Device->Line3D(a, b);
    else Device->Line(a[xa - 1], a[ya - 1], b[xa - 1], b[ya - 1]);
  };

  if (r.Kind >= 5) {
    if (!(Parts & kPartGeometry)) return;
    // A support also counts as selected when the line it refers to is selected.
    const bool sel = selected || (r.Ref >= 1 && r.Ref <= db.Lines().Count() && db.Lines().HasFlag(r.Ref, kSelected));
    Device->Pen.Width = 3;
    Device->Pen.Style = sel ? TPenStyle::psSolid : displaced ? TPenStyle::psDash : ownStyle;
    const double tol = db.ModelTolerance();
    // Tests three stiffnesses in a row, from 0 for the displacements and from 3 for the rotations.
    // Values within the model tolerance count as zero.
    auto any = [&](int from) {
      for (int i = from; i < from + 3; ++i)
        if (std::fabs(r.Stiffness[i]) > tol) return true;
      return false;
    };
    if (any(0)) {
      SetPen(sel ? 31 : 32, 3);
      CurrentSegment();
      // The second colour goes over the same segment. Dashing it leaves the first colour visible
      // in the gaps, so a support with both kinds of stiffness shows both.
      if (!sel) Device->Pen.Style = TPenStyle::psDash;
    }
    if (any(3)) {
      SetPen(sel ? 31 : 33, 3);
      CurrentSegment();
    }
    return;
  }

  if (!(Parts & kPartSymbols)) return;
  TSupportSymbolAxes axes;
  View->SupportSymbolAxes(Is3D(), CurIndex, SymbolScale(), Device, axes);
  // Entries 0 to 2 are displacements and 3 to 5 the rotations about the same axes. Counting down
  // draws the displacements last and so on top.
  for (int c = 5; c >= 0; --c) {
    Device->Pen.Width = 3;
    // Set again in each pass, because the dotted line of a displaced support changes width and
    // style further down.
    Device->Pen.Style = ownStyle;
    if (!axes.Flags[size_t(c)]) continue;
    const bool rotation = c >= 3;
    SetPen(selected ? 31 : rotation ? 33 : 32, 3);
    TVector3 a = axes.Segments[size_t(c)][0], b = axes.Segments[size_t(c)][1];
    // Where an axis has both components, the rotation keeps the outer half and the displacement
    // the given length. A displacement alone is drawn twice as long. With a segment from 0 to 10,
    // the rotation runs from 5 to 10 beside a displacement, and a lone displacement from 0 to 20.
    if (rotation && axes.Flags[size_t(c - 3)]) a = Lerp(a, b, 0.5);
    if (!rotation && !axes.Flags[size_t(c + 3)]) b = Lerp(a, b, 2);
    TVector3 pa = a, pb = b;
    // In 3D the segment is in world points and is projected just to measure its length on the
    // screen. Otherwise it already is in view coordinates.
    if (Is3D()) {
      View->ProjectDrawPoint(a, pa);
      View->ProjectDrawPoint(b, pb);
    }
    const double dx = std::fabs(pb[xa - 1] - pa[xa - 1]) / Device->PixelsToWorldX(1);
    const double dy = std::fabs(pb[ya - 1] - pa[ya - 1]) / Device->PixelsToWorldY(1);
    const double shortest = Is3D() ? 2 * SymbolScale() : 3;
    // An axis that points nearly at the viewer would shrink to a speck, so a small square replaces
    // it. With a limit of 3, lengths of 2 and 1 pixels give the square, 2 and 4 the line. The
    // negated comparison also sends values that are not numbers here.
    if (!(dx >= shortest) && !(dy >= shortest)) {
      Device->Pen.Width = 1;
      Device->Pen.Changed();
      if (Is3D()) DrawSquareMarker3D(a, 5);
      else DrawSquareMarker(a, rotation ? 4 : 3, 0);
      continue;
    }
    segment(a, b);
    // A support with a shown displacement load gets a thin black dotted line over its coloured
    // one. The selection colour is left uncovered.
    if (displaced && !selected) {
      Device->Pen.Style = TPenStyle::psDot;
      Device->Pen.Color = clBlack;
      Device->Pen.Width = 1;
      Device->Pen.Changed();
      segment(a, b);
    }
  }
  // The last pass may leave the pen wide, dashed or dotted, which would spoil the selection
  // square.
  Device->Pen.Width = 1;
  Device->Pen.Style = TPenStyle::psSolid;
  const bool nodeSelected = r.Node >= 1 && r.Node <= db.Nodes().Count() && db.Nodes().HasFlag(r.Node, kSelected);
  if (!selected && !nodeSelected) return;
  // Colour 31 marks the selected support itself, 3 a support whose node alone is selected.
  SetPen(selected ? 31 : 3, SelMarkWidth);
  if (Is3D()) DrawSquareMarker3D(WorldPts[1], SelMarkSize);
  else DrawSquareMarker(ScreenPts[1], SelMarkSize, SelMarkWidth);
}

void TStdDrawing::DrawInterfaceSymbol() {
  if (!(Parts & kPartSymbols) || !View || !View->DrawModel()) return;
  const TDBInterfaceObj& faces = View->DrawModel()->Interfaces();
  const bool selected = CurIndex >= 1 && CurIndex <= faces.Count() && faces.HasFlag(CurIndex, kSelected);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  auto p = [&](int i) { return TPoint2D{ScreenPts[size_t(i)][xa - 1], ScreenPts[size_t(i)][ya - 1]}; };
  {
    // The block ends the wide pen of a selected element before the arrow head is drawn, so the
    // head has width 1.
    TPenWidthGuard one{Device, 1};
    SetPen(selected ? 3 : 109, selected ? 3 : 1);
    if (Is3D()) Device->Line3D(WorldPts[1], WorldPts[2]);
    else Device->Line(p(1).x, p(1).y, p(2).x, p(2).y);
  }
  if (!Is3D()) {
    DrawArrowHead(false, true, p(1), p(3));
    return;
  }
  TVector3 dir;
  // Without a usable plane direction in 3D the arrow head is left out and the line stands alone.
  if (ArrowPlaneDirection(WorldPts[1], WorldPts[3], 6, dir))
    DrawArrowHead3D(WorldPts[1], WorldPts[3], -1, -1, 16, true, false, dir);
}

void TStdDrawing::DrawMass(int32_t mass) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  TTomegRec r{};
  if (mass < 1 || mass > db.Masses().Count() || !db.Masses().GetMass(mass, r)) return;
  if (r.Node < 1 || r.Node > db.Nodes().Count() || !View->NodeShown(r.Node)) return;
  Device->SelectStyle(3);
  // The current index becomes the node of the mass, not the mass number.
  CurIndex = r.Node;
  WorldPts[1] = View->NodePosition(r.Node);
  ScreenPts[1] = Is3D() ? WorldPts[1] : View->NodeScreen(r.Node);
  SetPen(9, Device->Pen.Width);
  Device->Brush.Color = DrawColor(9);
  Device->Brush.Changed();
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const double x = ScreenPts[1][xa - 1], y = ScreenPts[1][ya - 1];
  if (Parts & kPartDetails) {
    if (Is3D()) {
      Device->Point3D(WorldPts[1], int32_t(std::lround(6 * SymbolScale())), Device->Pen.Color);
    } else {
      TPenWidthGuard one{Device, 1};
      SetPen(9, 3);
      Device->Circle(0, x, y, Device->PixelsToWorldX(6), 0);
    }
  }
  if (!(Parts & kPartLabels) || !Switch(55)) return;
  Device->SelectStyle(49);
  float m[3];
  std::memcpy(m, r.Mass, sizeof m);
  const TMertekObj* unit = GetQuantityObject(kMassQuantity);
  auto format = [&](double v) {
    if (unit) return unit->FormatValue(v, Switch(56));
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string(b);
  };
  std::vector<std::string> lines;
  // Three equal values are written once without a prefix: 5, 5, 5 gives "5". Otherwise the nonzero
  // ones get a line each: 5, 0, 5 gives two lines with the prefixes 251 and 253. With all three
  // zero the list is empty and no label is drawn.
  const int k = (m[0] != 0) + (m[1] != 0) + (m[2] != 0);
  if (k == 3 && m[0] == m[1] && m[1] == m[2]) {
    lines.push_back(format(m[0]));
  } else {
    for (int i = 0; i < 3; ++i)
      if (m[i] != 0) lines.push_back(DocumentText(251 + i) + ":" + format(m[i]));
  }
  const int32_t step = std::abs(Device->Font.Height()) / std::max(Device->PixelMultiplier, 1) + 1;
  const double lx = Device->OffsetWorldX(2, x);
  // Starts with the first line highest, so that the last one ends 4 units from the node. With 3
  // lines and a step of 11 the offsets are 26, 15 and 4.
  double ly = Device->OffsetWorldY(step * int32_t(lines.size() - 1) + 4, y);
  for (const std::string& text : lines) {
    Device->Font.Color = Device->Pen.Color;
    DrawValueLabel(1, text, lx, ly, lx, ly, text, WorldPts[1], WorldPts[1]);
    ly = Device->OffsetWorldY(-step, ly);
  }
}

void TStdDrawing::DrawPointValue(const TVector3& view, const TVector3& world, int32_t hAlign, int32_t vAlign,
                                 int32_t colour, int32_t style, const std::string& text) {
  // A value that reads as zero, such as "0.00", is not written, nor is a text without a number.
  if (Is3D() || !View || LeadingNumber(text) == 0) return;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->SelectStyle(style);
  Device->Font.Color = DrawColor(colour);
  Device->SetTextAlign(hAlign, vAlign);
  TextAtPoint(text, world, 1, 0, Device->OffsetWorldX(2, view[xa - 1]), view[ya - 1]);
  Device->SetTextAlign(0, 0);
}

void TStdDrawing::DrawCrossBoxMarker(const TVector3& point) {
  if (!(Parts & kPartDetails) || !View) return;
  // Keeps the width the caller had set, on the 3D return as well.
  TPenWidthGuard back{Device, Device->Pen.Width};
  SetPen(107, 1);
  if (Is3D()) {
    Device->Point3D(point, 2 * SelMarkSize - 1, Device->Pen.Color);
    return;
  }
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  // The corners lie 4 pixels from the point in each direction. The two diagonals share them, so
  // they meet at the point itself.
  const double x1 = Device->OffsetWorldX(-4, point[xa - 1]), x2 = Device->OffsetWorldX(4, point[xa - 1]);
  const double y1 = Device->OffsetWorldY(-4, point[ya - 1]), y2 = Device->OffsetWorldY(4, point[ya - 1]);
  Device->Rectangle(x1, y1, x2, y2, 0);
  Device->Line(x1, y1, x2, y2);
  Device->Line(x1, y2, x2, y1);
}
