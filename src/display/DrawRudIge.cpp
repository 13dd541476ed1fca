/*
 * Shows internal forces of trusses, beams and ribs, and with SteelDesign set the steel design
 * results, through the same code. SetupResult fixes that flag before anything is drawn, and it
 * then steers the choice of frame, pen style and labels. DrawElement picks between a raised
 * diagram, built by GetDiagramPoints for each entry, and a coloured line that needs a run of at
 * least two points.
 */
#include "display/DrawRudIge.h"

#include <array>

#include "display/DiagramFrame.h"
#include "graphics/drawing/DrawPoints.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

using drawpts::Add;

void TDrawRudIge::SetupResult() {
  SteelDesign = 0;
  RequestResults({13, 15});
  TakeComponentUnit();
}

// Differs from the base set-up in the flag and in the results requested; the drawing methods are
// inherited and branch on SteelDesign.
void TDrawAcelMeretezo::SetupResult() {
  SteelDesign = 1;
  RequestResults({13, 36});
  TakeComponentUnit();
}

void TDrawRudIge::DrawTruss() { DrawElement(lkTruss); }
void TDrawRudIge::DrawBeam() { DrawElement(lkBeam); }
void TDrawRudIge::DrawRib() { DrawElement(lkRib); }

void TDrawRudIge::DrawElement(int32_t kind) {
  if (!DrawElementUnderResult(kind)) return;
  const int32_t shown = DisplayKind();
  const bool banded = shown == 2 || shown == 3 || shown == 5;
  // A truss shows only component 9 among the internal forces, but any component in steel design.
  if (kind == lkTruss && Component() != 9 && !SteelDesign) return;
  // In display kind 4 only ribs get a diagram; trusses and beams stay as drawn underneath.
  if (shown == 1 || (shown == 4 && kind == lkRib)) {
    DrawDiagram();
  } else if (banded) {
    TLineDiagram d;
    // A coloured line needs two points. With fewer, an unselected element is drawn plain so that
    // it does not vanish from the picture.
    if (ReadRun(0, kBarDiagramPoints, d) < 2) {
      if (!LineSelected()) DrawModelElement(kind);
      return;
    }
    DrawColoredLine(kind == lkTruss ? 7 : kind == lkBeam ? 14 : 16);
  }
}

int32_t TDrawRudIge::GetDiagramPoints(int32_t entry, TLineDiagram& d) {
  const int32_t n = ReadRun(entry, kBarDiagramPoints, d);
  const TDrawingResults* r = Results();
  if (n == 0 || !r || !View) return 0;
  const int32_t c = Component();
  const TVector3 a = WorldPts[1], b = WorldPts[2];
  TLocalSystem f{};
  // Components 9 and 12 and the steel results take their side from the screen axes in view kinds
  // up to 2; the others follow the line's local system.
  if (ViewKind() <= 2 && (c == 9 || c == 12 || SteelDesign)) {
    int32_t xa = 1, ya = 3;
    View->ScreenAxes(xa, ya);
    f = FrameThroughPoint(a, b, PlanePerpendicularPoint(a, b, xa, ya));
  } else if (TKorvDataBase* db = View->DrawModel()) {
    db->Lines().GetLocalSystem(CurIndex, f);
  }
  const double scale = r->RaiseScale(c);
  auto value = [&](int32_t k) { return double(d.Ordinates[size_t(2 * k + 1)]); };
  if (CurLine.Kind != lkBeam && CurLine.Kind != lkRib) {
    // A truss: a straight diagram from the value at one end to the value at the other.
    const double v0 = value(0), v1 = value(n - 1);
    // Only the end values count, each raised from its own end point. With end values 10 and 6 and
    // scale 0.1 the diagram runs from 1 to 0.6, and points inside the run are dropped from the
    // ordinates too.
    d.Points = {Add(a, OutOfFrame(f, 0, 0, v0 * scale)), Add(b, OutOfFrame(f, 0, 0, v1 * scale))};
    const float p1 = d.Ordinates[size_t(2 * (n - 1))];
    d.Ordinates = {d.Ordinates[0], float(v0), p1, float(v1)};
    return 2;
  }
  double ySign = 0, zSign = 1;
  if (c == 10) ySign = 1, zSign = 0;
  if (c == 14) ySign = -1, zSign = 0;
  // Turned last, so that it acts on the axis chosen above: component 10 goes from +y to -y,
  // component 11 from +z to -z.
  if ((c == 10 || c == 11) && AxisPointsBackwards(f[0], 0.045)) ySign = -ySign, zSign = -zSign;
  const bool displaced = OnDisplaced();
  std::vector<TVector3> bent;
  if (displaced) View->DeformedLine(CurIndex, entry, true, bent);
  d.Points.reserve(size_t(n));
  for (int32_t k = 0; k < n; ++k) {
    // On the displaced shape the bent point carries the position already, so only the sideways
    // offset is added.
    const double x = displaced ? 0 : double(d.Ordinates[size_t(2 * k)]);
    const double o = value(k) * scale;
    const TVector3 at = displaced ? (k < int32_t(bent.size()) ? bent[size_t(k)] : (bent.empty() ? a : bent.back())) : a;
    d.Points.push_back(Add(at, OutOfFrame(f, x, ySign * o, zSign * o)));
  }
  return n;
}

// Steel components are numbered from 130, group after group. With group sizes 3, 2 and 4 the first
// group is 130 to 132; an empty group matches nothing.
bool TDrawRudIge::FirstSteelGroup(int32_t c) const {
  std::array<int32_t, 3> g{};
  if (!SteelCheckGroups(g)) return false;
  return c >= 130 && c <= 129 + g[0];
}

bool TDrawRudIge::ThirdSteelGroup(int32_t c) const {
  std::array<int32_t, 3> g{};
  if (!SteelCheckGroups(g)) return false;
  // Skips the first two groups: sizes 3, 2 and 4 give 135 to 138.
  const int32_t from = 130 + g[0] + g[1];
  return c >= from && c < from + g[2];
}

void TDrawRudIge::DrawDiagram() {
  Device->SelectStyle(53);
  const int32_t c = Component();
  const int32_t entries = EntryCount();
  TLineDiagram d;
  for (int32_t i = 0; i < entries; ++i) {
    if (GetDiagramPoints(i, d) == 0) continue;
    Device->Pen.Color = DrawColor(88);
    Device->Pen.Width = 1;
    // The second layer of a utilisation is dotted unless its check is of the third group.
    Device->Pen.Style = SteelDesign && i == 1 && !ThirdSteelGroup(c) ? TPenStyle::psDot : TPenStyle::psSolid;
    Device->Pen.Changed();
    if (Parts & kPartGeometry) StrokeDiagram(d.Points);
    bool labelled = Switch(32) && LabelsAllowed() && !Is3D();
    if (labelled && SteelDesign) {
      // In steel design just one side is labelled: entry 0 for the first group and component 155,
      // the later entry for all other components.
      const bool first = FirstSteelGroup(c) || c == 155;
      labelled = i == 0 ? first : !first;
    }
    if (labelled) {
      // With several entries the fractions differ, 0.4 for the first and 0.6 after it, which keeps
      // their labels from sharing one setting.
      const float fraction = entries == 1 ? 0.5f : i == 0 ? 0.4f : 0.6f;
      DrawExtremeLabels(54, DrawColor(89), Unit, false, 2, fraction, d.Ordinates, d.Points, d.Count(),
                        d.FirstLabel, d.LastLabel);
    }
  }
  // The last entry may have left the pen dotted.
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Changed();
}

void TDrawRudIge::DrawColoredLine(int32_t style) {
  // On the displaced shape a bent beam or rib crosses bands even where its values do not.
  const bool oneBand = !(OnDisplaced() && CurLine.Kind != lkTruss);
  DrawBandedElement(style, oneBand, 54, kBarDiagramPoints);
}
