/*
 * Draws displacement results on top of the structural drawing, one node, line or surface at a
 * time. The line methods work on the current element in CurIndex and CurLine, with Parts and
 * Highlight telling which pass is running. Trusses, beams, ribs, springs, gaps and rigid lines
 * first offer themselves to DrawIsoLine, and when it returns true they are finished. Otherwise the
 * base class draws the element, then the deformed curves and, for some types, the value labels are
 * added per result entry.
 */
#include "display/DrawElmozd.h"

#include <algorithm>
#include <cmath>

#include "display/ResultDrawings.h"
#include "graphics/devices/DevStd.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/views/Views.h"

namespace {

// The model flag of a line whose deformed shape and labels show without the mesh.
constexpr uint16_t kLineMeshShownFlag = 0x40;

}  // namespace

void TDrawElmozd::SetupResult() {
  RequestResults({SourceBit()});
  TakeComponentUnit();
}

void TDrawElmozd::DrawStructure() {
  const uint8_t kind = DisplayKind();
  // Only an iso kind with at least one surface takes the surfaces-first stepping; a model of lines
  // alone keeps the base order.
  if (!IsIsoDisplayKind(kind) || SurfaceCount() == 0) {
    TStdDrawing::DrawStructure();
    return;
  }
  StepSurfacesFirst();
}

void TDrawElmozd::DrawNode(int32_t node, bool highlight) {
  TStdDrawing::DrawNode(node, highlight);
  if (!Panel || !(Parts & (kPartGeometry | kPartDetails | kPartLabels))) return;
  const uint8_t kind = DisplayKind();
  const bool sectionNode = Panel->NodeFlags.HasFlag(node, kViewOnSection);
  // In rdSections a flagged node counts as deformed even when OnDisplaced() holds, while in
  // rdDiagram it does not. Other nodes go on only if their values are switched on.
  const bool deformed = (!OnDisplaced() && kind == rdDiagram) || (kind == rdSections && sectionNode);
  if (!deformed && !Switch(31)) return;
  const bool displace = !OnDisplaced() && (kind == rdDiagram || kind == rdSections);
  const double f = DeformationFactor();
  for (int32_t i = 0; i < EntryCount(); ++i) {
    TVector3 at = View->NodePosition(node);
    if (displace) {
      // Without ResultObjects a failed read does not skip the node; drawing goes on with d, which
      // starts at zero.
      TVector3 d{};
      // A node without a finite displacement has no displaced place to draw at.
      if (!NodeTranslation(i, node, d) && Panel->ResultObjects) continue;
      TVector3 model{};
      Panel->DataBase->Nodes().GetCoord(node, model);
      // The factor scales only the displacement: a node at x = 2 moved by 0.003 with factor 100 is
      // drawn at 2.3.
      at = {model.x + d.x * f, model.y + d.y * f, model.z + d.z * f};
    }
    if (!IsFiniteVector(at)) continue;
    TVector3 screen = at;
    // From here screen holds the projected place in 2D and equals at in 3D; the label call below
    // needs both.
    if (!Is3D()) View->ProjectDrawPoint(at, screen);
    if (deformed && Switch(12)) {
      Device->SelectStyle(kDeformedStyle);
      Device->Pen.Color = DrawColor(kDeformedColour);
      Device->Pen.Changed();
      // The marker belongs to different passes: a small filled rectangle with the details in 2D, a
      // point with the geometry in 3D.
      if (!Is3D() && (Parts & kPartDetails)) {
        int32_t xa = 1, ya = 2;
        View->ScreenAxes(xa, ya);
        // ScreenAxes gives axis numbers from 1, so xa = 1 and ya = 3 pick screen[0] and screen[2].
        const double x = screen[size_t(xa - 1)], y = screen[size_t(ya - 1)];
        Device->Brush.Color = Device->Pen.Color;
        Device->Brush.Style = TBrushStyle::bsSolid;
        Device->Brush.Changed();
        Device->Rectangle(Device->OffsetWorldX(-1, x), Device->OffsetWorldY(-1, y), Device->OffsetWorldX(1, x),
                          Device->OffsetWorldY(1, y), 0);
      } else if (Is3D() && (Parts & kPartGeometry)) {
        Device->Point3D(at, 1, Device->Pen.Color);
      }
    }
    if (LabelsAllowed() && Switch(31) && (kind != rdSections || sectionNode)) {
      if (Switch(72) && !NodeIsExtreme(i, node)) continue;
      float v = 0;
      // Values within 1e-8 of zero are not written, which keeps supported nodes free of zero
      // labels.
      if (!NodeValue(i, node, v) || std::fabs(v) <= 1e-8) continue;
      // The minimum and maximum of an envelope stand on opposite sides of the node.
      DrawPointValue(screen, at, 6, i == 0 ? 8 : 0, kResultLabelColour, kResultLabelStyle, ValueText(v));
    }
  }
}

bool TDrawElmozd::LineHasSectionFlag() const {
  return Panel && Panel->LineFlags.HasFlag(CurIndex, kViewOnSection);
}

// True tells the caller to draw nothing more, even when a missing run or a point that is not
// finite left the line undrawn.
bool TDrawElmozd::DrawIsoLine(int32_t style) {
  if (!IsIsoDisplayKind(DisplayKind()) || !Panel) return false;
  // A selected line returns false, so the caller goes on to its normal drawing instead of the
  // colour bands.
  if (LineSelected()) return false;
  TLineRun run;
  // The bands show entry 0 only, unlike the deformed curves, which are drawn for each entry.
  if (LineRun(0, CurIndex, run)) {
    TVector3 a{}, b{};
    Panel->DataBase->Nodes().GetCoord(CurLine.StartNode, a);
    Panel->DataBase->Nodes().GetCoord(CurLine.EndNode, b);
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    std::vector<TVector3> points(size_t(run.Count()));
    bool finite = true;
    for (int32_t k = 0; k < run.Count(); ++k) {
      // Even places of Ordinates hold the distance from the start node: 1.5 on a line of length 6
      // gives t = 0.25. The clamp keeps a slight overshoot on the line, and a line of zero length
      // uses its start.
      const double t = length > 0 ? std::clamp(double(run.Ordinates[size_t(2 * k)]) / length, 0.0, 1.0) : 0.0;
      TVector3& p = points[size_t(k)];
      if (OnDisplaced()) Panel->GetDeformedPointAt(true, CurIndex, p, t, 0);
      else p = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
      finite = finite && IsFiniteVector(p);
    }
    // A single point that is not finite drops the whole line, bands and labels alike.
    if (finite) DrawBandedPolyline(style, 2, kPartGeometry, 1, run.Ordinates, points, run.Count());
    const bool beamOrRib = CurLine.Kind == 1 || CurLine.Kind == 2;
    if (finite && beamOrRib && Switch(32) && !Highlight)
      WriteRunLabels(run, points);
  }
  return true;
}

// The highlight, displaced and geometry tests sit here, so callers check only the display kind
// before calling.
void TDrawElmozd::DrawDeformedShapes(bool withOrdinates) {
  if (Highlight || OnDisplaced() || !(Parts & kPartGeometry)) return;
  for (int32_t i = 0; i < EntryCount(); ++i) DrawDeformedLine(kDeformedColour, kDeformedStyle, withOrdinates, i);
}

void TDrawElmozd::DrawLineLabels(int32_t entry) {
  if (!LabelsAllowed() || !Panel) return;
  TLineRun run;
  if (!LineRun(entry, CurIndex, run)) return;
  TVector3 a{}, b{};
  Panel->DataBase->Nodes().GetCoord(CurLine.StartNode, a);
  Panel->DataBase->Nodes().GetCoord(CurLine.EndNode, b);
  const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
  const uint8_t kind = DisplayKind();
  // Labels must sit on the curve they describe, so rdDiagram and rdSections take displaced points
  // too, and entry picks which envelope curve.
  const bool displaced = OnDisplaced() || kind == rdDiagram || kind == rdSections;
  std::vector<TVector3> points(size_t(run.Count()));
  for (int32_t k = 0; k < run.Count(); ++k) {
    const double t = length > 0 ? std::clamp(double(run.Ordinates[size_t(2 * k)]) / length, 0.0, 1.0) : 0.0;
    TVector3& p = points[size_t(k)];
    if (displaced) Panel->GetDeformedPointAt(true, CurIndex, p, t, entry);
    else p = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    if (!IsFiniteVector(p)) return;
  }
  WriteRunLabels(run, points);
}

void TDrawElmozd::WriteRunLabels(const TLineRun& run, const std::vector<TVector3>& points) {
  // With the node values shown the nodes carry the ends; otherwise the ends
  // the buffer flags, so that with extremes only a joint is written once.
  const bool nodeValues = Switch(31);
  DrawExtremeLabels(kResultLabelStyle, DrawColor(kResultLabelColour), Unit, false, nodeValues ? 0 : 1, 0.5f,
                    run.Ordinates, points, run.Count(), !nodeValues && run.StartLabel, !nodeValues && run.EndLabel);
}

// Trusses, like beams and rigid lines, show their deformed shape in rdDiagram only; a section flag
// has no effect on them.
void TDrawElmozd::DrawTruss() {
  if (DrawIsoLine(7)) return;
  TStdDrawing::DrawTruss();
  if (DisplayKind() == rdDiagram) DrawDeformedShapes(false);
}

void TDrawElmozd::DrawBeam() {
  if (DrawIsoLine(14)) return;
  TStdDrawing::DrawBeam();
  if (DisplayKind() != rdDiagram) return;
  DrawDeformedShapes(false);
  if (Switch(32) && !Highlight)
    for (int32_t i = 0; i < EntryCount(); ++i) DrawLineLabels(i);
}

void TDrawElmozd::DrawRib() {
  if (DrawIsoLine(16)) return;
  TStdDrawing::DrawRib();
  const uint8_t kind = DisplayKind();
  // Unlike a beam, a rib also appears in rdSections when its line carries the section flag.
  // Springs and gaps follow the same rule, without labels.
  if (kind != rdDiagram && !(kind == rdSections && LineHasSectionFlag())) return;
  DrawDeformedShapes(false);
  if (Switch(32) && !Highlight)
    for (int32_t i = 0; i < EntryCount(); ++i) DrawLineLabels(i);
}

void TDrawElmozd::DrawSpring() {
  if (DrawIsoLine(58)) return;
  TStdDrawing::DrawSpring();
  const uint8_t kind = DisplayKind();
  if (kind == rdDiagram || (kind == rdSections && LineHasSectionFlag())) DrawDeformedShapes(false);
}

void TDrawElmozd::DrawGap() {
  if (DrawIsoLine(59)) return;
  TStdDrawing::DrawGap();
  const uint8_t kind = DisplayKind();
  if (kind == rdDiagram || (kind == rdSections && LineHasSectionFlag())) DrawDeformedShapes(false);
}

void TDrawElmozd::DrawRigidLine() {
  if (DrawIsoLine(5)) return;
  TStdDrawing::DrawRigidLine();
  if (DisplayKind() == rdDiagram) DrawDeformedShapes(false);
}

void TDrawElmozd::DrawPlainLine() {
  TStdDrawing::DrawPlainLine();
  if (!Panel || !Panel->DataBase) return;
  const uint8_t kind = DisplayKind();
  // In rdDiagram a plain line shows its result only with switch 21 on or its own model flag set;
  // rdSections looks at the section flag instead.
  const bool meshed = Switch(21) || Panel->DataBase->Lines().HasFlag(CurIndex, kLineMeshShownFlag);
  if (!((kind == rdDiagram && meshed) || (kind == rdSections && LineHasSectionFlag()))) return;
  // Ordinates are requested only for section lines; in rdDiagram the curve is drawn without them.
  DrawDeformedShapes(kind == rdSections);
  if (Switch(32) && !Highlight)
    for (int32_t i = 0; i < EntryCount(); ++i) DrawLineLabels(i);
}

// Uses the same conditions as DrawPlainLine but adds labels only; no deformed curve is drawn here.
void TDrawElmozd::DrawEdgeLine() {
  TStdDrawing::DrawEdgeLine();
  if (!Panel || !Panel->DataBase) return;
  const uint8_t kind = DisplayKind();
  const bool meshed = Switch(21) || Panel->DataBase->Lines().HasFlag(CurIndex, kLineMeshShownFlag);
  if (!((kind == rdDiagram && meshed) || (kind == rdSections && LineHasSectionFlag()))) return;
  if (Switch(32) && !Highlight)
    for (int32_t i = 0; i < EntryCount(); ++i) DrawLineLabels(i);
}

void TDrawElmozd::DrawSurfaceFace() {
  // The plain face is the fallback for when DrawSurfaceIsoMap reports that it drew no map.
  if (!DrawSurfaceIsoMap()) TStdDrawing::DrawSurfaceFace();
}

void TDrawElmozd::DrawSurfaceCentre() {
  TStdDrawing::DrawSurfaceCentre();
  DrawSurfaceEntryLabels(kResultLabelStyle);
}

// The drawings become available under 1, 15 and 16 when this is called, not at program load.
void InstallDisplacementDrawings() {
  RegisterResultDrawingOf<TDrawElmozd>(1);
  RegisterResultDrawingOf<TDrawRezges>(15);
  RegisterResultDrawingOf<TDrawKihajlas>(16);
}
