// Section planes in the model drawing: the dotted frame of each plane the
// view shows, sized to the model, with the plane's name along its top edge,
// and the traces the plane cuts through the surface elements.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/surfaces/DBFeluletObj.h"

using namespace drawpts;

namespace {

constexpr int32_t kSectionPlaneStyle = 86;
constexpr int32_t kSectionPlaneColour = 111;

bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Puts the pen style back however the drawing ends.
struct TPenStyleBack {
  // Borrowed, not owned: the device must outlive this object.
  TPaintDevice* device;
  ~TPenStyleBack() {
    // Sets a fixed state, solid and one wide, and not the values the pen had before.
    device->Pen.Style = TPenStyle::psSolid;
    device->Pen.Width = 1;
    device->Pen.Changed();
  }
};

}  // namespace

bool TStdDrawing::AnySectionPlaneShown() const {
  // Planes are numbered from 1. With a count of zero the loop does not run and View is not
  // touched.
  const int64_t n = SectionPlaneCount();
  for (int64_t i = 1; i <= n; ++i)
    if (View->SectionPlaneShown(i)) return true;
  return false;
}

// Projects the saved model box onto the plane and widens the result by a margin. The corners are
// written only on success and follow each other round the frame, which the closed outline and the
// choice of label edge both rely on.
bool TStdDrawing::SectionPlaneFrame(int32_t plane, std::array<TVector3, 4>& corners) const {
  if (!View || !View->DrawModel()) return false;
  const TDBMetszoSikObj& planes = View->DrawModel()->SectionPlanes();
  TSectionPlaneRec r{};
  if (!planes.GetPlane(plane, r) || !Finite(r.Point)) return false;
  TLocalFrame f{};
  planes.GetPlaneFrame(plane, f);
  // The frame's x and z axes lie in the plane, its y axis along the normal.
  const TVector3 &u = f[0], &v = f[2];
  // A zero or non-finite axis would collapse the frame or spread NaN into its corners.
  if (VecLength(u) == 0 || VecLength(v) == 0 || !Finite(u) || !Finite(v)) return false;
  TVector3 lo{}, hi{};
  if (!View->SavedModelBox(lo, hi) || !Finite(lo) || !Finite(hi)) return false;
  double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
  for (int k = 0; k < 8; ++k) {
    // The three low bits of k choose low or high for x, y and z: k = 5 gives high x, low y, high
    // z.
    const TVector3 c{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
    const TVector3 d = Sub(c, r.Point);
    // The dot products give the corner's coordinates along the plane's own axes; its distance from
    // the plane drops out.
    const double x = VecDot(d, u), y = VecDot(d, v);
    xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
  // The margin is a tenth of the extent but at least 1: an extent of 30 gains 3 at each end, an
  // extent of 4 gains 1. A flat model box seen edge-on therefore still gets a frame with some
  // width.
  const float my = std::max(1.0f, 0.1f * float(ymax - ymin));
  ymin -= my, ymax += my;
  const float mx = std::max(1.0f, 0.1f * float(xmax - xmin));
  xmin -= mx, xmax += mx;
  auto at = [&](double x, double y) { return Add(r.Point, Add(Scaled(u, x), Scaled(v, y))); };
  corners = {{at(xmin, ymin), at(xmin, ymax), at(xmax, ymax), at(xmax, ymin)}};
  return true;
}

void TStdDrawing::DrawSectionPlaneFrame(int32_t plane) {
  if (!(Parts & (kPartGeometry | kPartLabels)) || !View || !View->DrawModel()) return;
  if (plane < 1 || plane > SectionPlaneCount() || !View->SectionPlaneShown(plane)) return;
  std::array<TVector3, 4> world{};
  if (!SectionPlaneFrame(plane, world)) return;
  // The name is written only in flat views, so a 3D view with labels alone draws nothing here.
  const bool labels = (Parts & kPartLabels) && !Is3D();
  // The name runs along the frame's highest edge, towards the farther of the top corner's neighbours.
  size_t top = 0, next = 1;
  if (labels) {
    // The strict comparison keeps the lowest index among equally high corners, so a level frame
    // starts from corner 0.
    for (size_t k = 1; k < 4; ++k)
      if (world[k].z > world[top].z) top = k;
    // Adding 3 modulo 4 steps back one corner without going negative: top = 0 gives 3 before and 1
    // after.
    const size_t before = (top + 3) % 4, after = (top + 1) % 4;
    // Lengths are compared in world space, before projection, so foreshortening in the view does
    // not change the chosen edge.
    next = PointDistance(world[top], world[before]) > PointDistance(world[top], world[after]) ? before : after;
  }
  std::array<TVector3, 5> ring{};
  for (size_t k = 0; k < 4; ++k) {
    ring[k] = world[k];
    if (!Is3D()) View->ProjectDrawPoint(world[k], ring[k]);
  }
  // The fifth point repeats the first so that the polyline closes.
  ring[4] = ring[0];
  Device->SelectStyle(kSectionPlaneStyle);
  if (Parts & kPartGeometry) {
    // The inner block ends this object's life before the name is drawn, so the dotted pen does not
    // reach the label.
    TPenStyleBack back{Device};
    SetPen(kSectionPlaneColour, 1);
    Device->Pen.Style = TPenStyle::psDot;
    Device->Pen.Changed();
    if (Is3D()) {
      Device->Polyline3D(5, ring.data());
    } else {
      int32_t xa = 1, ya = 2;
      View->ScreenAxes(xa, ya);
      Device->PolylinePlane(5, ring.data(), xa, ya);
    }
  }
  if (!labels) return;
  TSectionPlaneRec r{};
  View->DrawModel()->SectionPlanes().GetPlane(plane, r);
  const std::string name = TDBMetszoSikObj::PlaneName(r);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->Font.Color = DrawColor(7);
  DrawValueLabel(10, name, ring[top][xa - 1], ring[top][ya - 1], ring[next][xa - 1], ring[next][ya - 1], name,
                 world[top], world[next]);
}

// Turns a stored cut, given as a side number and a fraction along that side for each end, into two
// points. On failure the first point may already have been written, so callers must test the
// result before using either.
bool TStdDrawing::SectionCutEnds(const TSectionPointRec& cut, TVector3& a, TVector3& b) const {
  if (!View || !View->DrawModel()) return false;
  const TKorvDataBase& db = *View->DrawModel();
  if (cut.Surface < 1 || cut.Surface > db.Surfaces().Count()) return false;
  const TSurfaceRec& s = db.Surfaces().Surface(cut.Surface);
  const int32_t n = TDBFeluletObj::CornersOf(s);
  auto point = [&](int32_t side, double t, TVector3& p) {
    if (side < 1 || side > n || !std::isfinite(t)) return false;
    // Side k joins corner k to the next one, and the modulo wraps the last side: side 4 of a
    // quadrilateral runs from Corners[3] to Corners[0].
    const int32_t i = s.Corners[side - 1], j = s.Corners[side % n];
    if (i < 1 || i > db.Nodes().Count() || j < 1 || j > db.Nodes().Count()) return false;
    const TVector3 pi = View->NodePosition(i), pj = View->NodePosition(j);
    // A fraction of 0.25 between (0, 0, 0) and (4, 0, 0) gives (1, 0, 0). The fraction is checked
    // for being finite but is not limited to 0..1.
    p = Add(pi, Scaled(Sub(pj, pi), t));
    return true;
  };
  return n >= 3 && point(cut.K1, cut.T1, a) && point(cut.K2, cut.T2, b);
}

// Draws with whatever pen is current; both trace methods select the style and colour before
// calling it.
void TStdDrawing::DrawSectionCut(const TSectionPointRec& cut) {
  TVector3 a{}, b{};
  if (!SectionCutEnds(cut, a, b)) return;
  if (Is3D()) {
    Device->Line3D(a, b);
    return;
  }
  // The temporary copy keeps the input apart from the output, which is written into the same
  // variable.
  View->ProjectDrawPoint(TVector3(a), a);
  View->ProjectDrawPoint(TVector3(b), b);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->Line(a[xa - 1], a[ya - 1], b[xa - 1], b[ya - 1]);
}

void TStdDrawing::DrawSectionPlaneTraces(int32_t plane) {
  if (!(Parts & kPartGeometry) || !View || !View->DrawModel()) return;
  if (plane < 1 || plane > SectionPlaneCount() || !View->SectionPlaneShown(plane)) return;
  const TDBMetszoSikObj& planes = View->DrawModel()->SectionPlanes();
  TSectionPlaneRec r{};
  planes.GetPlane(plane, r);
  Device->SelectStyle(kSectionPlaneStyle);
  // Declared before the loop so that the pen is also reset when an abort ends the drawing early.
  TPenStyleBack back{Device};
  SetPen(kSectionPlaneColour, 1);
  Device->Pen.Style = TPenStyle::psSolid;
  TMetszesDataA cuts;
  // Abort is tested between chains, so a chain already begun is finished.
  for (int32_t k = 1; k <= r.ChainCount && !Aborted; ++k) {
    planes.GetChainPoints(plane, k, cuts);
    for (const TSectionPointRec& cut : cuts)
      if (View->SurfaceShown(cut.Surface)) DrawSectionCut(cut);
  }
}

// Reaches the same traces from the surface's side: it follows the index entries of one surface
// instead of going through every chain of a plane.
void TStdDrawing::DrawSurfaceSectionTraces(int32_t surface) {
  if (!Switch(26) || !(Parts & kPartGeometry) || !View || !View->DrawModel()) return;
  TDBMetszoSikObj& planes = View->DrawModel()->SectionPlanes();
  if (planes.Count() == 0 || surface < 1 || surface > View->DrawModel()->Surfaces().Count()) return;
  TChainFile& index = planes.SurfaceIndex();
  // First and NextPayload move the index's own walk position, so it is saved here and restored
  // below for a caller that may be in the middle of a walk.
  const TChainFile::WalkState saved = index.GetWalk();
  std::vector<TSectionPointRec> cuts;
  TSectionSurfaceRef ref{};
  index.First(surface);
  while (index.NextPayload(&ref) != 0) {
    TSectionPointRec cut{};
    // An index entry counts only if its plane exists and is shown, and the point it names can be
    // read and belongs to this surface.
    if (ref.Plane >= 1 && ref.Plane <= planes.Count() && View->SectionPlaneShown(ref.Plane) &&
        planes.GetChainPoint(ref.Point, cut) && cut.Surface == surface)
      cuts.push_back(cut);
  }
  // The cuts are gathered first so that the walk is restored before any drawing and before the
  // early return.
  index.SetWalk(saved);
  if (cuts.empty()) return;
  Device->SelectStyle(kSectionPlaneStyle);
  TPenStyleBack back{Device};
  SetPen(kSectionPlaneColour, 1);
  for (const TSectionPointRec& cut : cuts) DrawSectionCut(cut);
}
