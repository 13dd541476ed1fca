/*
 * A line element's result is drawn either as a diagram polyline standing off the element or as
 * colour bands along it. ReadRun supplies the values for the banded form and can do so for a
 * diagram, whose world points the caller must add before DrawLayerDiagram. DrawElementUnderResult
 * draws the plain element where it is needed and tells the caller whether to go on with the
 * result. The pen is shared device state, so the drawing methods set it themselves.
 */
#include "display/LineDiagramDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/views/Views.h"

const TDrawingResults* TLineDiagramDrawing::Results() const { return View ? View->DrawResults() : nullptr; }

int32_t TLineDiagramDrawing::Component() const { return Panel ? Panel->Component : 0; }

bool TLineDiagramDrawing::SteelCheckGroups(std::array<int32_t, 3>& counts) const {
  // Zeroed first, so the caller reads three zeros when there is no panel or no design result.
  counts = {};
  return Panel && Panel->DesignResults && Panel->DesignResults->SteelCheckGroups(counts);
}

int32_t TLineDiagramDrawing::ReadRun(int32_t layer, size_t limit, TLineDiagram& d) const {
  // Old points are dropped here because they would no longer match the new ordinates. The return
  // value counts (position, value) pairs: ten floats make five stations.
  d.Points.clear();
  TLineRun run;
  LineRun(layer, CurIndex, run, limit);
  d.Ordinates = std::move(run.Ordinates);
  d.FirstLabel = run.StartLabel;
  d.LastLabel = run.EndLabel;
  return int32_t(d.Ordinates.size() / 2);
}

void TLineDiagramDrawing::StrokeDiagram(const std::vector<TVector3>& points) {
  if (points.empty()) return;
  std::vector<TVector3> all;
  all.reserve(points.size() + 2);
  // The end nodes enclose the diagram, so three finite points give a polyline of five.
  all.push_back(WorldPts[1]);
  // A point of a non-finite value (a mechanism) is left out rather than sent to the device.
  for (const TVector3& p : points)
    if (IsFiniteVector(p)) all.push_back(p);
  all.push_back(WorldPts[2]);
  if (Is3D()) {
    Device->Polyline3D(int32_t(all.size()), all.data());
    return;
  }
  std::vector<TPoint2D> flat;
  flat.reserve(all.size());
  for (const TVector3& p : all) flat.push_back(Flat(p));
  Device->Polyline(int32_t(flat.size()), flat.data());
}

void TLineDiagramDrawing::DrawBandedElement(int32_t style, bool oneBand, int32_t labelStyle, size_t limit) {
  TLineDiagram d;
  const int32_t n = ReadRun(0, limit, d);
  if (n < 1 || !View) return;
  std::vector<TVector3> base;
  if (View->DrawDeformedMode() == 1) View->DeformedLine(CurIndex, 0, true, base);
  else View->LineResultBase(CurIndex, true, base);
  // Stations the view does not give are taken along the straight element.
  if (int32_t(base.size()) != n) {
    base.clear();
    const TVector3 a = WorldPts[1], b = WorldPts[2];
    const double len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    for (int32_t k = 0; k < n; ++k) {
      // The position is a distance from the first node: 1 on an element of length 4 gives t =
      // 0.25. Clamping keeps stations between the nodes, and an element without length puts them
      // all on its first node.
      const double t = len > 0 ? std::clamp(double(d.Ordinates[size_t(2 * k)]) / len, 0.0, 1.0) : 0;
      base.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
    }
  }
  // A selected line gets no bands, which would cover the model drawing that shows the selection;
  // its labels may still follow.
  if (!LineSelected())
    DrawBandedPolyline(style, 2, kPartGeometry, oneBand ? 1u : 0u, d.Ordinates, base, n);
  if (Switch(32) && LabelsAllowed())
    DrawExtremeLabels(labelStyle, DrawColor(89), Unit, false, 2, 0.5f, d.Ordinates, base, n, d.FirstLabel,
                      d.LastLabel);
  Device->Pen.Width = 1;
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Changed();
}

void TLineDiagramDrawing::DrawModelElement(int32_t kind) {
  if (kind == lkTruss) TStdDrawing::DrawTruss();
  else if (kind == lkBeam) TStdDrawing::DrawBeam();
  else TStdDrawing::DrawRib();
}

bool TLineDiagramDrawing::DrawElementUnderResult(int32_t kind) {
  // With bands on display the plain element is left out, except in the highlight pass or for a
  // selected line.
  if (!IsIsoDisplayKind(DisplayKind()) || Highlight || LineSelected()) DrawModelElement(kind);
  if (Highlight) return false;
  if (!(Parts & (kPartGeometry | kPartLabels))) return false;
  // A pass for labels alone goes on only when switch 32 asks for them.
  return (Parts & kPartGeometry) || Switch(32);
}

void TLineDiagramDrawing::DrawLayerDiagram(const TLineDiagram& d, int32_t labelStyle) {
  Device->Pen.Color = DrawColor(88);
  Device->Pen.Width = 1;
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Changed();
  if (Parts & kPartGeometry) StrokeDiagram(d.Points);
  // The count comes from Points while the values come from Ordinates, so point k must belong to
  // pair k, with none skipped.
  if (Switch(32) && LabelsAllowed() && !Is3D())
    DrawExtremeLabels(labelStyle, DrawColor(89), Unit, false, 2, 0.5f, d.Ordinates, d.Points, d.Count(), d.FirstLabel,
                      d.LastLabel);
}
