/*
 * Shows stresses of trusses, beams and ribs as diagrams beside the elements or as a colouring of
 * the elements themselves. The three element operations meet in DrawElement, which first lets
 * DrawElementUnderResult handle the element and goes on only if that allows it. For a diagram,
 * GetDiagramPoints turns one entry's run into world points, and DrawDiagram passes them on entry
 * by entry.
 */
#include "display/DrawRudFesz.h"

#include <cmath>

#include "display/DiagramFrame.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

using drawpts::Add;

void TDrawRudFesz::SetupResult() {
  RequestResults({13, 17});
  TakeComponentUnit();
}

void TDrawRudFesz::DrawTruss() { DrawElement(lkTruss); }
void TDrawRudFesz::DrawBeam() { DrawElement(lkBeam); }
void TDrawRudFesz::DrawRib() { DrawElement(lkRib); }

void TDrawRudFesz::DrawElement(int32_t kind) {
  if (!DrawElementUnderResult(kind)) return;
  const int32_t shown = DisplayKind();
  const bool banded = shown == 2 || shown == 3 || shown == 5;
  const int32_t c = Component();
  // Trusses have results here only for components 37 to 39; for others nothing is added to the
  // element.
  if (kind == lkTruss && (c < 37 || c > 39)) return;
  if (shown == 1 || shown == 4) DrawDiagram();
  else if (banded) DrawColoredLine(kind == lkTruss ? 7 : kind == lkBeam ? 14 : 16);
}

int32_t TDrawRudFesz::GetDiagramPoints(int32_t entry, TLineDiagram& d) {
  const int32_t n = ReadRun(entry, kBarDiagramPoints, d);
  const TDrawingResults* r = Results();
  if (n == 0 || !r || !View) return 0;
  const int32_t c = Component();
  const TVector3 a = WorldPts[1], b = WorldPts[2];
  TLocalSystem f{};
  // Components 40 and 41 keep the line's own axes in every view, because their sides are set by
  // those axes further down.
  if (c != 40 && c != 41 && ViewKind() <= 2) {
    int32_t xa = 1, ya = 3;
    View->ScreenAxes(xa, ya);
    f = FrameThroughPoint(a, b, PlanePerpendicularPoint(a, b, xa, ya));
  } else if (TKorvDataBase* db = View->DrawModel()) {
    db->Lines().GetLocalSystem(CurIndex, f);
  }
  const double scale = r->RaiseScale(c);
  auto value = [&](int32_t k) { return double(d.Ordinates[size_t(2 * k + 1)]); };
  if (CurLine.Kind != lkBeam && CurLine.Kind != lkRib) {
    // A truss: a band of constant height, its stress.
    const double len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    // One value stands for the whole truss: the second of the run, or the first if there is no
    // second. With length 4, value 10 and scale 0.02, both points lie 0.2 off the axis, at
    // positions 0 and 4. The ordinates are rewritten to match these two points.
    const double v = value(n >= 2 ? 1 : 0);
    d.Points = {Add(a, OutOfFrame(f, 0, 0, v * scale)), Add(a, OutOfFrame(f, len, 0, v * scale))};
    d.Ordinates = {0, float(v), float(len), float(v)};
    return 2;
  }
  double ySign = c == 40 ? 1 : 0, zSign = c == 40 ? 0 : 1;
  if ((c == 40 || c == 41) && AxisPointsBackwards(f[0], 1e-4)) ySign = -ySign, zSign = -zSign;
  const bool displaced = OnDisplaced();
  std::vector<TVector3> bent;
  // DrawDiagram can ask for entry 1 while the view has a single entry, so an entry beyond the
  // count borrows the deformed shape of entry 0.
  if (displaced) View->DeformedLine(CurIndex, entry < EntryCount() ? entry : 0, true, bent);
  d.Points.reserve(size_t(n));
  for (int32_t k = 0; k < n; ++k) {
    // A bent point already includes the position along the line, so adding x again would shift it
    // twice. If the bent line is shorter than the run, its last point serves the rest.
    const double x = displaced ? 0 : double(d.Ordinates[size_t(2 * k)]);
    const double o = value(k) * scale;
    const TVector3 at = displaced ? (k < int32_t(bent.size()) ? bent[size_t(k)] : (bent.empty() ? a : bent.back())) : a;
    d.Points.push_back(Add(at, OutOfFrame(f, x, ySign * o, zSign * o)));
  }
  return n;
}

void TDrawRudFesz::DrawDiagram() {
  Device->SelectStyle(65);
  // The stress of both envelope extremes always has its two diagrams.
  const int32_t entries = Component() == 39 ? 2 : EntryCount();
  TLineDiagram d;
  for (int32_t i = 0; i < entries; ++i)
    if (GetDiagramPoints(i, d) > 0) DrawLayerDiagram(d, 66);
}

void TDrawRudFesz::DrawColoredLine(int32_t style) {
  // False only for a beam or rib on the displaced shape.
  const bool oneBand = !(OnDisplaced() && CurLine.Kind != lkTruss);
  DrawBandedElement(style, oneBand, 66, kBarDiagramPoints);
}
