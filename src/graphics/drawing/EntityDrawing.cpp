// The entities of the model one by one: nodes, midside nodes, surface
// elements with their labels, local axes and markers, the hatching of bedded
// surface elements and domains, and the colours by element kind.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/surfaces/DBFeluletObj.h"

using namespace drawpts;

namespace {

// Selection bit of the entity flags. Nodes and surfaces are asked through HasFlag, lines through
// HasFlag2.
constexpr uint16_t kSelected = 0x8000;
constexpr uint16_t kMarked = 0x1000;
constexpr int32_t kLengthQuantity = 2;
// Text alignment codes of the devices.
constexpr int32_t kLeft = 0, kCentre = 6, kTop = 0, kBottom = 8;

// Kinds from 4 upwards share the last colour: kind 7 reads entry 4, which is 27 in kKindColours.
TColor ByKind(uint8_t kind, const int32_t (&colours)[5]) { return DrawColor(colours[std::min<int>(kind, 4)]); }
constexpr int32_t kKindColours[5] = {28, 25, 24, 26, 27};
// One row for each load family 0 to 2, one column for each kind 0 to 4. The callers clamp the
// family, ByKind limits the column.
constexpr int32_t kLoadColours[3][5] = {{51, 49, 48, 50, 51}, {55, 53, 52, 54, 55}, {59, 57, 56, 58, 59}};

// Sets the pen width to 1 when the scope ends, whatever it was on entry, so that a wide marker pen
// does not carry over into the next drawing.
struct TPenWidthOne {
  TPaintDevice* d;
  ~TPenWidthOne() {
    d->Pen.Width = 1;
    d->Pen.Changed();
  }
};

}  // namespace

// ---- colours by element kind ----

TColor TStdDrawing::DomainKindColor(int32_t domain) const {
  // Without a view or model, or with a number out of range, kind 0 stays and the caller still gets
  // a valid colour.
  uint8_t kind = 0;
  if (View && View->DrawModel() && domain >= 1 && domain <= View->DrawModel()->Domains().Count()) {
    TDomainRec r{};
    View->DrawModel()->Domains().GetDomain(domain, r);
    kind = r.Props.Kind;
  }
  return ByKind(kind, kKindColours);
}

TColor TStdDrawing::SurfaceLoadColor(int32_t family, int32_t surface) const {
  uint8_t kind = 0;
  if (View && View->DrawModel() && surface >= 1 && surface <= View->DrawModel()->Surfaces().Count())
    kind = View->DrawModel()->Surfaces().Surface(surface).Kind;
  // A family outside 0 to 2 takes the nearest row: -1 reads row 0 and 5 reads row 2.
  return ByKind(kind, kLoadColours[std::clamp(family, 0, 2)]);
}

TColor TStdDrawing::DomainLoadColor(int32_t family, int32_t domain) const {
  uint8_t kind = 0;
  if (View && View->DrawModel() && domain >= 1 && domain <= View->DrawModel()->Domains().Count()) {
    TDomainRec r{};
    View->DrawModel()->Domains().GetDomain(domain, r);
    kind = r.Props.Kind;
  }
  return ByKind(kind, kLoadColours[std::clamp(family, 0, 2)]);
}

// ---- nodes ----

void TStdDrawing::DrawNode(int32_t node, bool highlight) {
  if (!View || !View->DrawModel()) return;
  const TDBCspObj& nodes = View->DrawModel()->Nodes();
  if (node < 1 || node > nodes.Count()) return;
  // The symbol operations take no arguments. They read CurIndex, WorldPts[1] and ScreenPts[1], so
  // these must be set before DrawNodeSymbol and the markers run.
  CurIndex = node;
  Highlight = highlight ? 1 : 0;
  WorldPts[1] = View->NodePosition(node);
  ScreenPts[1] = Is3D() ? WorldPts[1] : View->NodeScreen(node);
  Device->SelectStyle(1);
  // A highlight pass leaves out the symbol and the number and goes on to the markers.
  if (!highlight) {
    DrawNodeSymbol();
    if ((Parts & kPartLabels) && Switch(1) && !Is3D()) PointNumberLabel(node);
  }
  if (!(Parts & kPartSymbols)) return;
  TPenWidthOne one{Device};
  // The marked square comes before the selection square, so a node with both flags shows both, the
  // selection drawn last.
  if (nodes.HasFlag(node, kMarked)) {
    SetPen(2, MarkMarkWidth);
    if (Is3D()) DrawSquareMarker3D(WorldPts[1], MarkMarkSize);
    else DrawSquareMarker(ScreenPts[1], MarkMarkSize, MarkMarkWidth);
  }
  const bool selected = nodes.HasFlag(node, kSelected);
  if (highlight || selected) PointSelectionMarker(selected);
}

void TStdDrawing::DrawMidsideNode(int32_t line, bool highlight) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  const TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count()) return;
  const uint32_t m = Parts & (kPartGeometry | kPartSymbols | kPartLabels);
  // Leaves early when nothing could be drawn: geometry alone needs switch 12, labels alone need
  // switch 1. With several parts set the finer tests follow below, in DrawMidsideSymbol and at the
  // label.
  if (m == 0 || (m == kPartGeometry && !Switch(12)) || (m == kPartLabels && !Switch(1))) return;
  CurIndex = line;
  Highlight = highlight ? 1 : 0;
  WorldPts[1] = View->LineMidPosition(line);
  ScreenPts[1] = Is3D() ? WorldPts[1] : View->LineMidScreen(line);
  Device->SelectStyle(1);
  if (!highlight) {
    DrawMidsideSymbol();
    // Midside numbers continue after the node numbers: with 100 nodes and id 7 the label reads
    // 107.
    if ((Parts & kPartLabels) && Switch(1) && !Is3D())
      PointNumberLabel(db.Nodes().Count() + int64_t(lines.GetFpAttrId(line)));
  }
  if (!(Parts & kPartSymbols)) return;
  const bool selected = lines.HasFlag2(line, kSelected);
  if (!highlight && !selected) return;
  TPenWidthOne one{Device};
  PointSelectionMarker(selected);
}

// Expects WorldPts[1] and ScreenPts[1] to hold the point. The text is offset by 3 and 1 device
// units so that it stands beside the symbol, and the alignment goes back to left and top for the
// texts that follow.
void TStdDrawing::PointNumberLabel(int64_t number) {
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->SelectStyle(2);
  Device->Font.Color = DrawColor(7);
  Device->SetTextAlign(kLeft, kBottom);
  TextAt(std::to_string(number), WorldPts[1], 1, Device->OffsetWorldX(3, ScreenPts[1][xa - 1]),
         Device->OffsetWorldY(1, ScreenPts[1][ya - 1]));
  Device->SetTextAlign(kLeft, kTop);
}

// Pen colour 3 means selected, 1 means highlighted without being selected. The pen keeps
// SelMarkWidth afterwards; the callers hold a TPenWidthOne that resets it.
void TStdDrawing::PointSelectionMarker(bool selected) {
  SetPen(selected ? 3 : 1, SelMarkWidth);
  if (Is3D()) DrawSquareMarker3D(WorldPts[1], SelMarkSize);
  else DrawSquareMarker(ScreenPts[1], SelMarkSize, SelMarkWidth);
}

// ---- surface elements ----

void TStdDrawing::DrawSurface(int32_t surface, bool withEdges, bool highlight) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  if (surface < 1 || surface > db.Surfaces().Count()) return;
  // A highlight skips the face, the edges and the section drawings and goes straight to
  // DrawSurfaceLabels, which sets the current surface itself.
  if (!highlight) {
    CurIndex = surface;
    Highlight = 0;
    const TSurfaceRec& s = db.Surfaces().Surface(surface);
    // DrawSurfaceFace and DrawSurfaceCentre read the record back from these bytes, so they must be
    // filled before either is called.
    std::memcpy(CurSurface.data(), &s, sizeof s);
    std::array<TVector3, 9> pts{};
    int32_t count = 0;
    View->SurfacePoints(surface, false, pts, count);
    // The last point is the centre and not part of the outline: 9 points give 8 outline points, 7
    // give 6. An empty result gives 0 instead of -1.
    CornerCount = std::max(count - 1, 0);
    // The current points count from 1, so pts[0] goes to WorldPts[1]. DrawSurfaceFace starts
    // reading there.
    std::copy(pts.begin(), pts.begin() + count, WorldPts.begin() + 1);
    if (Is3D()) {
      ScreenPts = WorldPts;
    } else {
      // The second call reuses the buffer for the view positions, which is why the world points
      // had to be copied out first.
      View->SurfacePoints(surface, true, pts, count);
      std::copy(pts.begin(), pts.begin() + count, ScreenPts.begin() + 1);
    }
    DrawSurfaceFace();
    if (withEdges) {
      const int corners = TDBFeluletObj::CornersOf(s);
      for (int i = 0; i < corners; ++i) {
        const int32_t edge = s.Edges[i];
        // An edge number outside the line table or a hidden line is passed over, and the other
        // edges are still drawn.
        if (edge < 1 || edge > db.Lines().Count() || !View->LineShown(edge)) continue;
        const uint8_t kind = db.Lines().GetKind(edge);
        // With switch 19 on, and outside 3D, edges of line kinds 2 to 4 are drawn as kind 5.
        const bool plain = Switch(19) && !Is3D() && kind >= 2 && kind <= 4;
        // Puts ForcedLineKind back at the end of each pass, so the forced kind of one edge does
        // not reach the next edge or later drawings.
        struct TKindBack {
          int32_t& kind;
          int32_t saved;
          ~TKindBack() { kind = saved; }
        } back{ForcedLineKind, ForcedLineKind};
        if (plain) ForcedLineKind = 5;
        DrawLine(edge, false);
      }
      // The drawers left the current entity on the edges; the labels need the surface again.
      CurIndex = surface;
    }
    DrawSurfaceSectionTraces(surface);
    // The hook may be unset; that counts as not being on a result page.
    const bool resultPage = DrawingHooks().IsResultPage && DrawingHooks().IsResultPage();
    // A full pass draws the section results in a step of their own after the structure; only a
    // single element's redraw draws them with the element.
    if (SingleItem && resultPage && View->DrawResultDisplayKind() == 4 && AnySectionPlaneShown())
      DrawSurfaceSectionResult(surface);
  }
  DrawSurfaceLabels(surface, highlight);
}

void TStdDrawing::DrawSurfaceLabels(int32_t surface, bool highlight) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  if (surface < 1 || surface > db.Surfaces().Count() || !View->SurfaceShown(surface)) return;
  // The state is set again here although DrawSurface may have done so: on a highlight DrawSurface
  // sets none of it, and after the edges the first points may belong to a line.
  CurIndex = surface;
  Highlight = highlight ? 1 : 0;
  const TSurfaceRec s = db.Surfaces().Surface(surface);
  std::memcpy(CurSurface.data(), &s, sizeof s);
  std::array<TVector3, 9> pts{};
  int32_t count = 0;
  View->SurfacePoints(surface, false, pts, count);
  // The labels and the marker sit at the centre, the last point returned. Without points the
  // origin is taken.
  WorldPts[1] = count > 0 ? pts[size_t(count - 1)] : TVector3{};
  if (Is3D()) {
    ScreenPts[1] = WorldPts[1];
  } else {
    View->SurfacePoints(surface, true, pts, count);
    ScreenPts[1] = count > 0 ? pts[size_t(count - 1)] : TVector3{};
  }
  Device->SelectStyle(23);
  DrawSurfaceCentre();

  // A surface in a domain is labelled just where it departs from the domain: with material 2 in a
  // domain of material 2 the material label is left out. Without a valid domain, or with switch 21
  // on, all three stay true and the labels depend on their own switches.
  bool materialDiffers = true, thicknessDiffers = true, systemDiffers = true;
  if (s.Domain >= 1 && s.Domain <= db.Domains().Count() && !Switch(21)) {
    TDomainRec d{};
    db.Domains().GetDomain(s.Domain, d);
    materialDiffers = s.Material != d.Props.Material;
    thicknessDiffers = s.Thickness != d.Props.Thickness;
    systemDiffers = s.ZReference != d.Props.ZReference || s.XReference != d.Props.XReference;
  }
  if ((Parts & kPartLabels) && !highlight && s.Kind != 0 && !SuppressSurfaceLabels && !Is3D()) {
    int32_t xa = 1, ya = 2;
    View->ScreenAxes(xa, ya);
    const double x = ScreenPts[1][xa - 1], y = ScreenPts[1][ya - 1];
    const int32_t h = std::abs(Device->Font.Height()), m = std::max(Device->PixelMultiplier, 1);
    // Distance of the material and thickness texts from the centre. With font height 12 and
    // multiplier 1 it is 6 when the element number stands in the middle, else 2.
    const int32_t shift = (Switch(16) ? h / 2 : h / 6) / m;
    // The style is selected before colour and alignment are set, since selecting it afterwards
    // could replace them.
    auto label = [&](int32_t style, TColor colour, int32_t vAlign, const std::string& text, int32_t lift) {
      Device->SelectStyle(style);
      Device->Font.Color = colour;
      Device->SetTextAlign(kCentre, vAlign);
      TextAt(text, WorldPts[1], 1, x, Device->OffsetWorldY(lift, y));
    };
    if (Switch(16)) label(24, SurfaceKindColor(surface), kTextAlignVCenter, std::to_string(s.ElementNumber), 0);
    if (Switch(35) && Switch(13)) {
      // A value below 1 means there is no number to show.
      const int32_t support = db.Surfaces().FoundationNumbers().GetValue(surface);
      if (support >= 1) label(31, DrawColor(37), kTextAlignVCenter, std::to_string(support), 0);
    }
    if (Switch(42) && materialDiffers) label(9, DrawColor(14), kBottom, std::to_string(s.Material), shift);
    if (Switch(52) && materialDiffers) label(10, DrawColor(14), kBottom, db.Materials().GetName(s.Material), shift);
    // Top alignment and the negative lift put the thickness on the other side of the centre from
    // the material text.
    if (Switch(54) && thicknessDiffers) label(48, DrawColor(18), kTop, ThicknessLabel(s.Thickness), -shift);
    Device->SetTextAlign(kLeft, kTop);
  }
  // The axes depend on neither the label part nor the view type, so they are drawn in 3D too.
  // DrawSurfaceLocalSystem tests the symbol part itself.
  if (!highlight && s.Kind != 0 && Switch(20) && !SuppressSurfaceLabels && systemDiffers) DrawSurfaceLocalSystem();
  if (!(Parts & kPartSymbols)) return;
  const bool selected = db.Surfaces().HasFlag(surface, kSelected);
  if ((!highlight && !selected) || SuppressSurfaceLabels) return;
  TPenWidthOne one{Device};
  SetPen(selected ? 3 : 1, SelMarkWidth);
  if (Is3D()) DrawSquareMarker3D(WorldPts[1], SelMarkSize);
  else DrawSquareMarker(ScreenPts[1], SelMarkSize, SelMarkWidth);
}

// Without a unit object the plain number is used: 0.25 gives the prefix text 250 followed by
// "0.25".
std::string TStdDrawing::ThicknessLabel(double t) const {
  const TMertekObj* unit = GetQuantityObject(kLengthQuantity);
  char plain[32];
  std::snprintf(plain, sizeof plain, "%g", t);
  return DocumentText(250) + (unit ? unit->FormatValue(t, Switch(56)) : plain);
}

// Works on CurIndex, so the caller must have made the surface current.
void TStdDrawing::DrawSurfaceLocalSystem() {
  if (!(Parts & kPartSymbols) || !View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  if (CurIndex < 1 || CurIndex > db.Surfaces().Count()) return;
  Device->SelectStyle(25);
  TVector3 origin{};
  // In a deformed view the origin is the last of the points the view returns, so that the axes
  // follow the drawn element. Otherwise the centre stored in the model serves.
  if (DeformedView()) {
    std::array<TVector3, 9> pts{};
    int32_t count = 0;
    View->SurfacePoints(CurIndex, false, pts, count);
    if (count > 0) origin = pts[size_t(count - 1)];
  } else {
    db.Surfaces().GetCentre(CurIndex, origin);
  }
  TLocalSystem m{};
  db.Surfaces().GetLocalSystem(CurIndex, m);
  DrawLocalAxes(origin, m, 12);
}

// ---- hatching of bedded elements and domains ----

void TStdDrawing::HatchSurface(int32_t surface) {
  if (!(Parts & kPartBedding) || !Switch(13) || !View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  if (surface < 1 || surface > db.Surfaces().Count()) return;
  const TSurfaceRec& s = db.Surfaces().Surface(surface);
  if (s.Kind == 0 || !Bedded(s.Foundation)) return;
  std::array<TVector3, 9> pts{};
  int32_t count = 0;
  View->SurfacePoints(surface, !Is3D(), pts, count);
  // The outline alternates corners and midside points with the centre last: 9 points allow 4
  // corners, 7 allow 3. Taking the smaller count keeps the even indices read below within the
  // points that were returned.
  const int corners = std::min(TDBFeluletObj::CornersOf(s), (count - 1) / 2);
  if (corners < 3) return;
  std::array<TVector3, 4> polygon{};
  for (int k = 0; k < corners; ++k) polygon[size_t(k)] = pts[size_t(2 * k)];
  Device->SelectStyle(46);
  Device->Brush.Style = TBrushStyle::bsDiagCross;
  Device->Brush.Color = DrawColor(35);
  Device->Brush.Changed();
  // Returns the brush to solid on both ways out, the early 3D return included, so later fills are
  // not hatched.
  struct TSolid {
    TPaintDevice* d;
    ~TSolid() {
      d->Brush.Style = TBrushStyle::bsSolid;
      d->Brush.Changed();
    }
  } solid{Device};
  if (Is3D()) {
    Device->Polygon3D(corners, polygon.data());
    return;
  }
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->PolygonPlane(corners, polygon.data(), xa, ya);
}

void TStdDrawing::HatchDomain(int32_t domain) {
  if (!(Parts & kPartBedding) || !View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  TDBRegioObj& domains = db.Domains();
  if (domain < 1 || domain > domains.Count() || !IsDomainUnmeshedShown(domain)) return;
  TDomainRec d{};
  domains.GetDomain(domain, d);
  Device->SelectStyle(46);
  // The solid brush is set before the bedding test, so a domain without hatching also leaves style
  // 46 with a solid brush.
  Device->Brush.Style = TBrushStyle::bsSolid;
  Device->Brush.Changed();
  if (!Bedded(d.Props.Bed) || !Switch(13)) return;
  struct TSolid {
    TPaintDevice* d;
    ~TSolid() {
      d->Brush.Style = TBrushStyle::bsSolid;
      d->Brush.Changed();
    }
  } solid{Device};
  Device->Brush.Color = DrawColor(35);
  Device->Brush.Style = TBrushStyle::bsDiagCross;
  Device->Brush.Changed();
  // The domain is hatched triangle by triangle. In 3D the points go to the device as they are,
  // otherwise each corner is projected first.
  TTriangList triangles;
  domains.GetTriangles(domain, triangles);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  for (const TTriangle& t : triangles) {
    if (Is3D()) {
      Device->Polygon3D(3, t.p);
      continue;
    }
    TVector3 p[3];
    for (int k = 0; k < 3; ++k) View->ProjectDrawPoint(t.p[k], p[k]);
    Device->PolygonPlane(3, p, xa, ya);
  }
}

// ---- interface elements ----

void TStdDrawing::DrawInterface(int32_t element, bool highlight) {
  if (!View || !View->DrawModel()) return;
  const TDBInterfaceObj& faces = View->DrawModel()->Interfaces();
  TInterfaceRec r{};
  // Kinds beyond ikSurfaces have no symbol here, and hidden elements are left out.
  if (!faces.GetInterface(element, r) || r.Kind > ikSurfaces || !View->InterfaceShown(element)) return;
  TVector3 a{}, b{};
  if (!View->InterfaceEnds(element, false, a, b)) return;
  // The arrow points at the base point: along the joint for lines, from the table otherwise.
  TVector3 c = a;
  if (r.Kind == ikLines) {
    const double length = PointDistance(a, b);
    // Position is either a distance or already a fraction of the joint. A distance of 1.5 on a
    // length of 6 gives 0.25, so the base point lies a quarter of the way from a to b. A joint of
    // zero length gives 0 and so point a.
    const double t = r.PositionIsDistance == 1 ? (length > 0 ? r.Position / length : 0.0) : r.Position;
    c = Add(a, Scaled(Sub(b, a), t));
  } else {
    faces.GetBasePoint(element, c);
  }
  // A base point that is not finite would spoil the projection and the arrow, so the first end
  // replaces it.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) c = a;
  CurIndex = element;
  Highlight = highlight ? 1 : 0;
  // DrawInterfaceSymbol relies on this order: the line runs from point 1 to point 2, the arrow
  // from point 1 to point 3.
  WorldPts[1] = a;
  WorldPts[2] = b;
  WorldPts[3] = c;
  if (Is3D()) {
    ScreenPts = WorldPts;
  } else {
    if (!View->InterfaceEnds(element, true, ScreenPts[1], ScreenPts[2])) return;
    View->ProjectDrawPoint(c, ScreenPts[3]);
  }
  Device->SelectStyle(82);
  DrawInterfaceSymbol();
}
