// Domains: the face and bedding hatch of unmeshed domains in OpenGL views,
// the contours drawn a few pixels inside the region and recorded in the view
// for picking, the labels at the domain's reference point and its local axes;
// and which domains and surface elements the hatch and load drawers draw.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBAnyagObj.h"

using namespace drawpts;

namespace {

constexpr uint16_t kSelected = 0x8000;
// Labels 0x20000, face hatch 0x2000, symbols 0x1000, details 0x400, bedding 0x200 and faces 0x10;
// DrawDomain does nothing in a pass with none of these bits.
constexpr uint32_t kDomainParts = 0x23610;
constexpr int32_t kCentre = 6, kTop = 0, kBottom = 8;

// Puts the solid style back when the fill block is left, also by an exception; the brush colour
// stays as last set.
struct TRestoreBrush {
  TPaintDevice* d;
  ~TRestoreBrush() {
    d->Brush.Style = TBrushStyle::bsSolid;
    d->Brush.Changed();
  }
};

// Entry first of the list holds the outer contour of the domain and the holes follow it.
bool Recorded(const TAzonPoliListObj& list, const std::vector<int32_t>& index, int32_t domain, int64_t holes) {
  if (size_t(domain) > index.size()) return false;
  const int64_t first = index[size_t(domain - 1)];
  // The contours take consecutive entries: with first 4 and two holes, entries 4 to 6 must exist.
  // Testing the domain number at both ends catches an index that no longer fits the list.
  if (first < 1 || first + holes > list.Count()) return false;
  TAzonPoliRec a{}, b{};
  return list.GetEntry(first, a) && list.GetEntry(first + holes, b) && a.ItemNumber == domain &&
         a.CurveMark == 0 && b.ItemNumber == domain;
}

}  // namespace

bool TStdDrawing::IsDomainUnmeshedShown(int32_t domain) const {
  if (!View || !View->DrawModel() || !View->DomainShown(domain)) return false;
  return !View->DrawModel()->Domains().HasSurfaces(domain);
}

// Switch 21 turns off the loads of domains that have surfaces; a nonzero deformed mode turns them
// off for every domain.
bool TStdDrawing::IsDomainLoadShown(int32_t domain) const {
  if (!View || !View->DrawModel() || !View->DomainShown(domain)) return false;
  if (Switch(21) && View->DrawModel()->Domains().HasSurfaces(domain)) return false;
  return View->DrawDeformedMode() == 0;
}

bool TStdDrawing::IsSurfaceLoadShown(int32_t surface) const { return View && View->SurfaceShown(surface); }

// Returns the entry of the outer contour, with hole k at that entry + k, or 0 when the view keeps
// no list and the caller has to compute the points. View and its model must not be null, which
// DrawDomain checks first.
int64_t TStdDrawing::DomainOutlineEntry(int32_t domain) {
  TAzonPoliListObj* list = View->DomainOutlines();
  std::vector<int32_t>* index = View->DomainOutlineIndex();
  if (!list || !index) return 0;
  TDBRegioObj& domains = View->DrawModel()->Domains();
  const int64_t holes = domains.HoleCount(domain);
  // A pick pass records anew; otherwise the entries stay until the view empties its list. The
  // table is checked against the entries themselves: a domain with holes takes several of them,
  // so the list's length says nothing about which domains it holds.
  if (!PickDomains && Recorded(*list, *index, domain, holes)) return (*index)[size_t(domain - 1)];
  // The inset becomes a world length at recording time, so a reused entry keeps the inset of the
  // scale it was made at.
  const double inset = Device->PixelsToWorldX(5) * SymbolScale();
  int64_t first = 0;
  for (int64_t k = 0; k <= holes; ++k) {
    TVector3A points;
    domains.GetContourPointsEx(domain, k, points, View->ShownNodePositions(), inset);
    // The contour number is stored in one byte, so hole 300 is recorded as 255; readers find a
    // hole by its entry's position instead.
    const int64_t e = list->AddPolyline(domain, k == 0 ? 0 : 1, uint8_t(std::min<int64_t>(k, 255)));
    for (const TVector3& p : points) list->AddVertex(e, p);
    list->UpdateBounds(e);
    if (k == 0) first = e;
  }
  // New slots get 0, which Recorded takes as no entry: adding domain 7 to a table of three leaves
  // 4 to 6 at 0.
  if (index->size() < size_t(domain)) index->resize(size_t(domain), 0);
  (*index)[size_t(domain - 1)] = int32_t(first);
  return first;
}

// Edge i joins points i and i + 1, so a closed contour of four edges needs five points, the first
// repeated at the end; edges without a second point are not drawn. An edge whose line is hidden
// leaves a gap.
void TStdDrawing::DrawDomainContour(const std::vector<TVector3>& points, int32_t domain, int32_t contour) {
  TRegioPoliDataA edges;
  View->DrawModel()->Domains().GetOutline(domain, contour, edges);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  std::vector<TVector3> q = points;
  // Each point is projected onto itself, so a copy goes in as the source and writing the result
  // cannot alter it midway.
  if (!Is3D())
    for (TVector3& p : q) View->ProjectDrawPoint(TVector3(p), p);
  for (size_t i = 0; i < edges.size() && i + 1 < q.size(); ++i) {
    if (!View->LineShown(edges[i].Line)) continue;
    if (Is3D()) Device->Line3D(q[i], q[i + 1]);
    else Device->Line(q[i][xa - 1], q[i][ya - 1], q[i + 1][xa - 1], q[i + 1][ya - 1]);
  }
}

// Contour -1 draws all contours, 0 the outer one and k hole k; the fill needs a value below 1.
// With selectedOnly the fill, labels and local axes are dropped, but the contours asked for are
// still drawn, selected or not.
void TStdDrawing::DrawDomain(int32_t domain, int32_t contour, bool selectedOnly) {
  if (!(Parts & kDomainParts) || !View || !View->DrawModel()) return;
  TDBRegioObj& domains = View->DrawModel()->Domains();
  if (domain < 1 || domain > domains.Count()) return;
  const bool selected = domains.HasFlag(domain, kSelected);
  if ((!Switch(67) && !selected) || !View->DomainShown(domain)) return;
  TDomainRec rec{};
  domains.GetDomain(domain, rec);

  if (Switch(19) && !selectedOnly && contour < 1 && Is3D() && (Parts & (kPartFaces | kPartFaceHatch)) &&
      View->DrawResultDisplayKind() == 0 && !domains.HasSurfaces(domain)) {
    TTriangList triangles;
    domains.GetTriangles(domain, triangles);
    TRestoreBrush solid{Device};
    if (Parts & kPartFaces) {
      Device->Brush.Style = TBrushStyle::bsSolid;
      Device->Brush.Color = DrawColor(60);
      Device->Brush.Changed();
      for (const TTriangle& t : triangles) Device->Polygon3D(3, t.p);
    }
    if ((Parts & kPartFaceHatch) && Switch(13) && Bedded(rec.Props.Bed)) {
      // The hatch lies just off the face on the side the viewer sees, so that the fill does not hide it.
      TVector3 normal{};
      domains.GetNormal(domain, normal);
      double lift = 0.001;
      if (Projector) {
        // The target moved by one normal tells in eye coordinates which way the face points: z of
        // 0 or more gives -0.001, otherwise 0.001. The shift itself runs along the third local
        // axis, so it relies on that axis pointing the same way as the normal.
        TVector3 eye;
        Projector->WorldToEye(Add(Projector->Target, normal), eye);
        lift = eye.z >= 0 ? -0.001 : 0.001;
      }
      TMatrix3 m{};
      domains.GetLocalSystem(domain, m);
      const TVector3 up = Scaled(TVector3{m[6], m[7], m[8]}, lift);
      Device->Brush.Style = TBrushStyle::bsDiagCross;
      Device->Brush.Color = DrawColor(35);
      Device->Brush.Changed();
      for (const TTriangle& t : triangles) {
        const TVector3 p[3] = {Add(t.p[0], up), Add(t.p[1], up), Add(t.p[2], up)};
        Device->Polygon3D(3, p);
      }
    }
  }

  if (Parts & kPartDetails) {
    Device->SelectStyle(87);
    // A selected contour may leave the pen at SelLineWidth, so the width returns to 1 however the
    // block ends.
    struct TWidthOne {
      TPaintDevice* d;
      ~TWidthOne() {
        d->Pen.Width = 1;
        d->Pen.Changed();
      }
    } widthOne{Device};
    const int64_t first = DomainOutlineEntry(domain);
    TAzonPoliListObj* list = View->DomainOutlines();
    const int32_t holes = int32_t(domains.HoleCount(domain));
    for (int32_t k = 0; k <= holes; ++k) {
      if (contour != -1 && contour != k) continue;
      std::vector<TVector3> points;
      if (first > 0) list->GetPolygon(first + k, points);
      else domains.GetContourPointsEx(domain, k, points, View->ShownNodePositions(),
                                      Device->PixelsToWorldX(5) * SymbolScale());
      // Each hole has its own selection flag, so a hole can be highlighted while the outer contour
      // is not.
      const bool sel = k == 0 ? selected : domains.HoleHasFlag(domain, k, kSelected);
      if (sel) {
        SetPen(3, SelLineWidth);
      } else {
        Device->Pen.Color = DomainKindColor(domain);
        Device->Pen.Width = 1;
        Device->Pen.Changed();
      }
      DrawDomainContour(points, domain, k);
    }
  }

  // A selected domain gets this far with switch 67 off, but only for its fill and contours; labels
  // and local axes need the switch.
  if (selectedOnly || (Switch(21) && domains.HasSurfaces(domain)) || !Switch(67) || SuppressSurfaceLabels) return;
  if (Parts & kPartLabels) {
    const TVector3 world = View->DomainPosition(domain);
    const TVector3 anchor = Is3D() ? world : View->DomainScreen(domain);
    int32_t xa = 1, ya = 2;
    View->ScreenAxes(xa, ya);
    const double x = anchor[xa - 1], y = anchor[ya - 1];
    // The height is taken without its sign, and the multiplier is kept at 1 or more because it
    // divides. Height 24 and multiplier 2 give a shift of 6 with the domain number shown (24 / 2 /
    // 2) and 2 without it (24 / 6 / 2).
    const int32_t h = std::abs(Device->Font.Height()), m = std::max(Device->PixelMultiplier, 1);
    const int32_t shift = (Switch(71) ? h / 2 : h / 6) / m;
    auto label = [&](int32_t style, TColor colour, int32_t vAlign, const std::string& text, int32_t lift) {
      Device->SelectStyle(style);
      Device->Font.Color = colour;
      Device->SetTextAlign(kCentre, vAlign);
      TextAt(text, world, 1, x, Device->OffsetWorldY(lift, y));
    };
    if (Switch(71)) label(24, DomainKindColor(domain), kTextAlignVCenter, std::to_string(domain), 0);
    if (Switch(42)) label(9, DrawColor(14), kBottom, std::to_string(rec.Props.Material), shift);
    if (Switch(52))
      label(10, DrawColor(14), kBottom, View->DrawModel()->Materials().GetName(rec.Props.Material), shift);
    if (Switch(54)) label(48, DrawColor(18), kTop, ThicknessLabel(rec.Props.Thickness), -shift);
    Device->SetTextAlign(0, 0);
  }
  if (Switch(70)) DrawDomainLocalSystem(domain);
}

void TStdDrawing::DrawDomainLocalSystem(int32_t domain) {
  if (!(Parts & kPartSymbols) || !View || !View->DrawModel()) return;
  TDBRegioObj& domains = View->DrawModel()->Domains();
  if (domain < 1 || domain > domains.Count()) return;
  Device->SelectStyle(25);
  TMatrix3 m{};
  domains.GetLocalSystem(domain, m);
  // Three consecutive matrix values make one axis; the third, m[6] to m[8], is also the hatch's
  // lift direction.
  const std::array<TVector3, 3> axes = {TVector3{m[0], m[1], m[2]}, TVector3{m[3], m[4], m[5]},
                                        TVector3{m[6], m[7], m[8]}};
  DrawLocalAxes(View->DomainPosition(domain), axes, 12);
}
