/*
 * Shows spring and gap results over the model, either as a diagram raised beside the element or as
 * the element's own symbol redrawn thick in the colour of its value. The spring and gap classes
 * only request their results and pass their line kind to the shared DrawElement, which chooses by
 * display kind. On the diagram path each entry's run is read into a TLineDiagram, its position and
 * value pairs become world points, and DrawLayerDiagram receives them. The symbol path needs no
 * points and works from the first and last value of the run.
 */
#include "display/DrawKntkRugoIge.h"

#include <cmath>

#include "display/DiagramFrame.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"

using drawpts::Add;

void TDrawRugoIge::SetupResult() {
  RequestResults({13, 22});
  TakeComponentUnit();
}
void TDrawKontaktIge::SetupResult() {
  RequestResults({13, 23});
  TakeComponentUnit();
}
void TDrawRugoIge::DrawSpring() { DrawElement(lkSpring); }
void TDrawKontaktIge::DrawGap() { DrawElement(lkGap); }

void TDrawKntkRugoIge::DrawElement(int32_t kind) {
  const int32_t shown = DisplayKind();
  const bool banded = shown == 2 || shown == 3 || shown == 5;
  const bool spring = kind == lkSpring;
  // Outside the banded kinds the plain symbol is the ground for what follows, so display kind 4
  // gets its coloured symbol on top of it. A selected or highlighted element gets the plain symbol
  // in every kind.
  if (!banded || LineSelected() || Highlight) {
    if (spring) TStdDrawing::DrawSpring();
    else TStdDrawing::DrawGap();
  }
  if (Highlight || shown == 0) return;
  if (!(Parts & (kPartGeometry | kPartSymbols | kPartLabels))) return;
  // A pass that asks for labels alone has work here only while switch 32 is on.
  if (!(Parts & (kPartGeometry | kPartSymbols)) && !Switch(32)) return;
  if (shown == 1) {
    if (Parts & (kPartGeometry | kPartLabels)) {
      if (spring) DrawDiagram(72, 71);
      else DrawDiagram(74, 73);
    }
    return;
  }
  if (!(Parts & (kPartSymbols | kPartLabels)) || !View) return;
  const TDrawingResults* r = Results();
  if (!r) return;
  const int32_t labelStyle = spring ? 71 : 73;
  int32_t xa = 1, ya = 3;
  View->ScreenAxes(xa, ya);
  TLineDiagram d;
  for (int32_t i = 0; i < EntryCount(); ++i) {
    const int32_t n = ReadRun(i, kSpringDiagramPoints, d);
    if (n == 0) continue;
    // Ordinates interleave position and value, so values sit at the odd indices: with n = 3 the
    // last one is at index 5, and with n = 1 first and last are the same number.
    const float first = d.Ordinates[1], last = d.Ordinates[size_t(2 * n - 1)];
    // A selected element keeps the plain symbol drawn above, but its labels still follow below.
    if ((Parts & kPartSymbols) && !LineSelected()) {
      // A value the scale cannot place (a mechanism) keeps the element's plain symbol.
      if (std::isfinite(first)) {
        const int32_t colour = r->ColourOf(first);
        Device->Pen.Color = ScaleColor(colour);
        Device->Pen.Style = ScalePenStyle(colour);
        Device->Pen.Width = 3;
        Device->Pen.Changed();
        if (Is3D()) {
          if (spring) DrawSpringSymbol3D(WorldPts[1], WorldPts[2]);
          else DrawGapSymbol3D(WorldPts[1], WorldPts[2], CurLine.Attr.Gap.ActsIn);
        } else {
          // ScreenAxes numbers the axes from 1, so the pair 1 and 3 reads indices 0 and 2 of the
          // screen points.
          const TPoint2D a{ScreenPts[1][xa - 1], ScreenPts[1][ya - 1]}, b{ScreenPts[2][xa - 1], ScreenPts[2][ya - 1]};
          if (spring) DrawSpringSymbol(a, b);
          else DrawGapSymbol(a, b, CurLine.Attr.Gap.ActsIn);
        }
      }
    }
    if (Switch(32) && LabelsAllowed()) {
      // The run is cut down to its two ends, so a value between them gets no label on this path.
      const float ends[4] = {0, first, 1, last};
      const TVector3 at[2] = {WorldPts[1], WorldPts[2]};
      DrawExtremeLabels(labelStyle, DrawColor(spring ? 94 : 95), Unit, false, 0, 0.5f, ends, at, 2, d.FirstLabel,
                        d.LastLabel);
    }
  }
  // Put back a thin solid pen, or the thick banded one would carry over into later drawing.
  Device->Pen.Width = 1;
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Changed();
}

// Gives the number of raised points put into d, or 0 without a run, results or a model. Each point
// starts at WorldPts[1], moves along the frame's first axis by its position and sideways by its
// scaled value.
int32_t TDrawKntkRugoIge::GetDiagramPoints(int32_t entry, TLineDiagram& d) {
  const int32_t n = ReadRun(entry, kSpringDiagramPoints, d);
  const TDrawingResults* r = Results();
  TKorvDataBase* db = View ? View->DrawModel() : nullptr;
  if (n == 0 || !r || !db) return 0;
  const int32_t c = Component();
  // The frame is the undeformed element's, wherever the view shows the element.
  TVector3 a{}, b{};
  db->Nodes().GetCoord(CurLine.StartNode, a);
  db->Nodes().GetCoord(CurLine.EndNode, b);
  const bool spring = CurLine.Kind == lkSpring;
  // These springs use a frame laid through a reference point instead of the line's own local
  // system. In view kinds up to 2 that point depends on the screen axes, otherwise on the two
  // nodes alone.
  const bool throughPoint = spring && (CurLine.Attr.Spring.SystemKind == 1 || c == 62 || c == 65);
  TLocalSystem f{};
  if (throughPoint) {
    TVector3 ref{};
    if (ViewKind() <= 2) {
      int32_t xa = 1, ya = 3;
      View->ScreenAxes(xa, ya);
      ref = PlanePerpendicularPoint(a, b, xa, ya);
    } else {
      ref = DefaultRefPoint(a, b);
    }
    f = FrameThroughPoint(a, b, ref);
  } else {
    db->Lines().GetLocalSystem(CurIndex, f);
  }
  double ySign = 0, zSign = 1;
  if (!throughPoint && c == 63) ySign = 1, zSign = 0;
  if (!throughPoint && c == 67) ySign = -1, zSign = 0;
  // The turn must come after the axis is chosen, as it negates whichever sign is set. With
  // component 63 in the line's own frame, a value of 4 at scale 0.5 moves the point by 2 along y,
  // or by -2 when the axis points backwards.
  if ((c == 63 || c == 64) && AxisPointsBackwards(f[0], 1e-4)) ySign = -ySign, zSign = -zSign;
  const double scale = r->RaiseScale(c);
  d.Points.reserve(size_t(n));
  for (int32_t k = 0; k < n; ++k) {
    const double o = double(d.Ordinates[size_t(2 * k + 1)]) * scale;
    d.Points.push_back(Add(WorldPts[1], OutOfFrame(f, double(d.Ordinates[size_t(2 * k)]), ySign * o, zSign * o)));
  }
  return n;
}

void TDrawKntkRugoIge::DrawDiagram(int32_t style, int32_t labelStyle) {
  Device->SelectStyle(style);
  TLineDiagram d;
  for (int32_t i = 0; i < EntryCount(); ++i)
    if (GetDiagramPoints(i, d) > 0) DrawLayerDiagram(d, labelStyle);
}
