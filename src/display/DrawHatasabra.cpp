#include "display/DrawHatasabra.h"

#include <algorithm>
#include <cmath>

#include "display/ResultDrawings.h"
#include "graphics/devices/DevStd.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/views/Views.h"

namespace {

// The model flag of a line whose shape and labels show without the mesh.
constexpr uint16_t kInfluenceMeshShownFlag = 0x40;
// At most this many points of a line's run are drawn.
constexpr size_t kInfluenceRunLimit = 79;
// The deformation scale of displacements comes from component 7.
constexpr int32_t kDeformationComponent = 7;

// The view's value buffers and ranges of the shown component: the request above rebuilds them
// only while the group's bit is pending, and a changed component empties them without it.
void BuildInfluenceBuffers(TViewPanel* panel) {
  if (!panel) return;
  panel->UpdateRanges();
  panel->BuildResultBuffers();
}

}  // namespace

void TDrawHatasabra::SetupResult() {
  RequestResults({18});
  BuildInfluenceBuffers(Panel);
  TakeComponentUnit();
}

void TDrawHatasabra::DrawStructure() {
  if (!Panel) {
    TStdDrawing::DrawStructure();
    return;
  }
  // The deformed shapes follow the influence component's scale for this pass.
  const int32_t c = std::clamp(Panel->Component, 1, kComponentCount);
  float& viewScale = Panel->ComponentScale[size_t(kDeformationComponent - 1)];
  // The model's scale table is packed: its entry is read and written by value.
  auto* settings = Panel->DataBase ? &Panel->DataBase->ModelSettings : nullptr;
  constexpr size_t kModelEntry = size_t(kDeformationComponent - 1);
  struct TScaleBack {
    float& view;
    decltype(settings) model;
    float savedView, savedModel;
    ~TScaleBack() {
      view = savedView;
      if (model) model->ResultScales[kModelEntry] = savedModel;
    }
  } back{viewScale, settings, viewScale, settings ? float(settings->ResultScales[kModelEntry]) : 0.0f};
  viewScale = Panel->GetScaleFactor(c);
  // A scale not worked out yet (0) draws at the multiplier alone, as the value diagrams do.
  if (settings && c <= kResultIdCount) {
    const float own = settings->ResultScales[size_t(c - 1)];
    settings->ResultScales[kModelEntry] = std::isfinite(own) && own > 0 ? own : 1.0f;
  }

  const uint8_t kind = DisplayKind();
  if (!IsIsoDisplayKind(kind) || SurfaceCount() == 0) {
    TStdDrawing::DrawStructure();
    return;
  }
  StepSurfacesFirst();
}

void TDrawHatasabra::DrawNode(int32_t node, bool highlight) {
  TStdDrawing::DrawNode(node, highlight);
  if (!Panel || !Panel->DataBase || !Switch(31) || !LabelsAllowed()) return;
  // Only the influence component's own axis moves the label.
  const int32_t axis = Panel->Component - 15;
  if (axis < 0 || axis > 2) return;
  const double f = DeformationFactor();
  for (int32_t i = 0; i < EntryCount(); ++i) {
    if (Switch(72) && !NodeIsExtreme(i, node)) continue;
    float v = 0;
    if (!NodeValue(i, node, v) || !(std::fabs(v) > 1e-10)) continue;
    TVector3 at{};
    Panel->DataBase->Nodes().GetCoord(node, at);
    TVector3 d{};
    if (NodeTranslation(i, node, d)) at[size_t(axis)] += d[size_t(axis)] * f;
    if (!IsFiniteVector(at)) continue;
    TVector3 screen = at;
    if (!Is3D()) View->ProjectDrawPoint(at, screen);
    DrawPointValue(screen, at, 6, i == 0 ? 8 : 0, kResultLabelColour, kInfluenceLabelStyle, ValueText(v));
  }
}

bool TDrawHatasabra::LineHasSectionFlag() const { return Panel && Panel->LineFlags.HasFlag(CurIndex, kViewOnSection); }

bool TDrawHatasabra::RunPoints(const TLineRun& run, bool displaced, int32_t entry,
                               std::vector<TVector3>& points) const {
  TVector3 a{}, b{};
  Panel->DataBase->Nodes().GetCoord(CurLine.StartNode, a);
  Panel->DataBase->Nodes().GetCoord(CurLine.EndNode, b);
  const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
  points.assign(size_t(run.Count()), TVector3{});
  for (int32_t k = 0; k < run.Count(); ++k) {
    const double t = length > 0 ? std::clamp(double(run.Ordinates[size_t(2 * k)]) / length, 0.0, 1.0) : 0.0;
    TVector3& p = points[size_t(k)];
    if (displaced) Panel->GetDeformedPointAt(true, CurIndex, p, t, entry);
    else p = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    if (!IsFiniteVector(p)) return false;
  }
  return true;
}

void TDrawHatasabra::DrawLineLabels(int32_t entry) {
  if (!LabelsAllowed() || !Panel || !Panel->DataBase) return;
  TLineRun run;
  if (!LineRun(entry, CurIndex, run, kInfluenceRunLimit)) return;
  std::vector<TVector3> points;
  if (!RunPoints(run, true, entry, points)) return;
  DrawDiagramLabels(kInfluenceLabelStyle, DrawColor(kResultLabelColour), Unit, run.EndLabel, 3, 0.5f, run.Ordinates,
                    points, run.Count());
}

void TDrawHatasabra::DrawColoredLine(int32_t style, bool labels) {
  if (!Panel || !Panel->DataBase) return;
  TLineRun run;
  if (!LineRun(0, CurIndex, run, kInfluenceRunLimit)) return;
  std::vector<TVector3> points;
  if (!RunPoints(run, OnDisplaced(), 0, points)) return;
  DrawBandedPolyline(style, 2, kPartGeometry, 1, run.Ordinates, points, run.Count());
  if (labels && !Highlight && LabelsAllowed())
    DrawDiagramLabels(kInfluenceLabelStyle, DrawColor(kResultLabelColour), Unit, run.EndLabel, 3, 0.5f,
                      run.Ordinates, points, run.Count());
}

bool TDrawHatasabra::DrawIsoLine(int32_t style, bool labels) {
  if (!IsIsoDisplayKind(DisplayKind())) return false;
  if (LineSelected()) return false;
  DrawColoredLine(style, labels);
  return true;
}

// The deformed shape of each entry, hatched to the undeformed line.
void TDrawHatasabra::DrawShapes(bool highlightToo) {
  if ((Highlight && !highlightToo) || OnDisplaced() || !(Parts & kPartGeometry)) return;
  for (int32_t i = 0; i < EntryCount(); ++i) DrawDeformedLine(kDeformedColour, kInfluenceShapeStyle, true, i);
}

void TDrawHatasabra::DrawTruss() {
  if (DrawIsoLine(7, false)) return;
  TStdDrawing::DrawTruss();
  if (DisplayKind() == rdDiagram) DrawShapes(false);
}

void TDrawHatasabra::DrawRigidLine() {
  if (DrawIsoLine(5, false)) return;
  TStdDrawing::DrawRigidLine();
  if (DisplayKind() == rdDiagram) DrawShapes(false);
}

void TDrawHatasabra::DrawBeam() {
  if (DrawIsoLine(14, Switch(32))) return;
  TStdDrawing::DrawBeam();
  if (DisplayKind() == rdDiagram) DrawShapes(false);
  // Also without a display kind: the values along a beam are its influence line.
  if (Switch(32) && !Highlight)
    for (int32_t i = 0; i < EntryCount(); ++i) DrawLineLabels(i);
}

void TDrawHatasabra::DrawRib() {
  if (DrawIsoLine(16, Switch(32))) return;
  TStdDrawing::DrawRib();
  const uint8_t kind = DisplayKind();
  if (kind == rdDiagram || (kind == rdSections && LineHasSectionFlag())) DrawShapes(false);
  if (Switch(32) && !Highlight)
    for (int32_t i = 0; i < EntryCount(); ++i) DrawLineLabels(i);
}

void TDrawHatasabra::DrawSpring() {
  if (DrawIsoLine(58, false)) return;
  TStdDrawing::DrawSpring();
  const uint8_t kind = DisplayKind();
  if (kind == rdDiagram || (kind == rdSections && LineHasSectionFlag())) DrawShapes(false);
}

void TDrawHatasabra::DrawGap() {
  if (DrawIsoLine(59, false)) return;
  TStdDrawing::DrawGap();
  const uint8_t kind = DisplayKind();
  if (kind == rdDiagram || (kind == rdSections && LineHasSectionFlag())) DrawShapes(false);
}

void TDrawHatasabra::DrawPlainLine() {
  TStdDrawing::DrawPlainLine();
  if (!Panel || !Panel->DataBase || OnDisplaced()) return;
  const uint8_t kind = DisplayKind();
  const bool meshed = Switch(21) || Panel->DataBase->Lines().HasFlag(CurIndex, kInfluenceMeshShownFlag);
  if (!((kind == rdDiagram && meshed) || (kind == rdSections && LineHasSectionFlag()))) return;
  // Plain lines show their shape and values in the highlight pass too.
  DrawShapes(true);
  if (Switch(32))
    for (int32_t i = 0; i < EntryCount(); ++i) DrawLineLabels(i);
}

void TDrawHatasabra::DrawSurfaceFace() {
  if (DrawSurfaceIsoMap()) return;
  // Over a shape or a section the faces would hide it: only the hatch step draws them.
  const uint8_t kind = DisplayKind();
  if (kind == rdDiagram || kind == rdSections) return;
  TStdDrawing::DrawSurfaceFace();
}

void TDrawHatasabra::DrawSurfaceCentre() {
  TStdDrawing::DrawSurfaceCentre();
  DrawSurfaceEntryLabels(kInfluenceLabelStyle);
}

void InstallInfluenceDrawing() {
  RegisterResultDrawingOf<TDrawHatasabra>(12);
}
