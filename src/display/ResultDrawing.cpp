/*
 * Draws results from the buffers of a view and gives derived drawings checked access to them.
 * Entries count from 0 and nodes, lines and surfaces from 1, and a buffer holds one full block of
 * items per entry, so an item lies at entry * count + item. The readers return false for a missing
 * view, model or record or a number out of range, and callers must go by that result. PrepareDraw
 * sets up the result before the standard preparation, and the step and label methods then work on
 * the current item.
 */
#include "display/ResultDrawing.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/Mertek.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/Views.h"

// The view may be null: the accessors below then fall back to defaults or report no value.
TResultDrawing::TResultDrawing(TPaintDevice* device, TViewPanel* view)
    : TStdDrawing(device, view, 0), Panel(view) {}

void TResultDrawing::PrepareDraw() {
  // Runs ahead of the base class's preparation so that this already finds the result set up; with
  // display kind rdNone it is left out.
  if (Panel && DisplayKind() != rdNone) SetupResult();
  TStdDrawing::PrepareDraw();
}

void TResultDrawing::TakeComponentUnit() {
  if (!Panel) return;
  std::string caption;
  int32_t extra = 0;
  const int32_t c = Panel->Component;
  // Influence components take their unit from the component the case influences.
  if (c >= 15 && c <= 17 && Panel->DataBase) {
    const TDBTeherEsetObj& cases = Panel->DataBase->LoadCases();
    // A case number outside the load cases leaves extra at 0.
    if (Panel->CaseId >= 1 && Panel->CaseId <= cases.Count()) extra = cases.GetInfluenceComponent(Panel->CaseId);
  }
  // Only the unit is kept; the caption is a by-product of the call and is dropped.
  ResultLabelAndUnit(c, Panel->DisplayKind, caption, extra, Unit);
}

uint8_t TResultDrawing::DisplayKind() const { return Panel ? Panel->DisplayKind : 0; }
bool TResultDrawing::OnDisplaced() const { return Panel && Panel->DeformedMode == 1; }
// At least 1, so that loops over the entries run once even when the view has no layers.
int32_t TResultDrawing::EntryCount() const { return Panel ? std::max(Panel->LayerCount, 1) : 1; }
int32_t TResultDrawing::FirstEntry() const { return Panel ? Panel->ResultNumber : 1; }

bool TResultDrawing::NodeValue(int32_t entry, int64_t node, float& value) const {
  value = 0;
  if (!Panel || !Panel->DataBase) return false;
  const int64_t nodes = Panel->DataBase->Nodes().Count();
  if (node < 1 || node > nodes || entry < 0) return false;
  // With 100 nodes, node 7 of entry 1 is value 107. The product is formed in 64 bits so that large
  // models do not overflow.
  const int64_t at = int64_t(entry) * nodes + node;
  if (at > Panel->NodeValues.Count()) return false;
  value = Panel->NodeValues.GetValue(at);
  // A value that is not finite still stands in the output parameter when false is returned.
  return std::isfinite(value);
}

bool TResultDrawing::NodeIsExtreme(int32_t entry, int64_t node) const {
  if (!Panel || !Panel->DataBase) return false;
  const int64_t nodes = Panel->DataBase->Nodes().Count();
  if (node < 1 || node > nodes || entry < 0) return false;
  const int64_t at = int64_t(entry) * nodes + node;
  // Uses the same index as NodeValue; a mark beyond the end of the buffer counts as not extreme.
  return at <= Panel->NodeExtremes.Count() && Panel->NodeExtremes.GetValue(at);
}

bool TResultDrawing::LineRun(int32_t entry, int64_t line, TLineRun& run, size_t limit) const {
  run = TLineRun{};
  if (!Panel || !Panel->DataBase || entry < 0) return false;
  const int64_t lines = Panel->DataBase->Lines().Count();
  if (line < 1 || line > lines) return false;
  const int64_t at = int64_t(entry) * lines + line;
  TLineValueEntry e{};
  if (!ReadLineEntry(Panel->LineValues, at, e)) return false;
  std::vector<TLineValuePoint> points;
  ReadLinePoints(Panel->LineValues, at, points, limit);
  if (points.empty()) return false;
  // Ordinates holds pairs, position then value, so two numbers per point.
  run.Ordinates.reserve(points.size() * 2);
  for (const TLineValuePoint& p : points) {
    const float x = p.Position, v = p.Value;
    // A mechanism leaves values that are no numbers: the line has no result then.
    if (!std::isfinite(x) || !std::isfinite(v)) {
      // Points already taken over are thrown away too, so a caller never gets part of a line.
      run = TLineRun{};
      return false;
    }
    run.Ordinates.push_back(x);
    run.Ordinates.push_back(v);
  }
  run.StartLabel = e.StartLabel != 0;
  run.EndLabel = e.EndLabel != 0;
  return true;
}

// Unlike the node and line readers this does not test for finite numbers; DrawSurfaceIsoMap does
// so itself before drawing.
bool TResultDrawing::SurfaceRun(int32_t entry, int64_t surface, std::array<float, 9>& values) const {
  values.fill(0);
  if (!Panel || !Panel->DataBase || entry < 0) return false;
  const int64_t surfaces = Panel->DataBase->SurfaceCount();
  if (surface < 1 || surface > surfaces) return false;
  float v[9];
  if (!ReadSurfaceValues(Panel->SurfaceValues, int64_t(entry) * surfaces + surface, v)) return false;
  for (size_t k = 0; k < 9; ++k) values[k] = v[k];
  return true;
}

// The marks share the index of SurfaceRun. On failure all nine are 0, which lets
// DrawSurfaceEntryLabels ignore the result and draw the values unmarked.
bool TResultDrawing::SurfaceMarks(int32_t entry, int64_t surface, std::array<uint8_t, 9>& marks) const {
  marks.fill(0);
  if (!Panel || !Panel->DataBase || entry < 0) return false;
  const int64_t surfaces = Panel->DataBase->SurfaceCount();
  if (surface < 1 || surface > surfaces) return false;
  uint8_t m[9];
  if (!ReadSurfaceExtremes(Panel->SurfaceExtremes, int64_t(entry) * surfaces + surface, m)) return false;
  for (size_t k = 0; k < 9; ++k) marks[k] = m[k];
  return true;
}

double TResultDrawing::DeformationFactor() const {
  const double f = Panel ? double(Panel->DeformationScale()) : 1.0;
  // A scale that is not finite becomes 0, so displacements multiplied by it vanish instead of
  // spoiling the coordinates.
  return std::isfinite(f) ? f : 0.0;
}

bool TResultDrawing::NodeTranslation(int32_t entry, int64_t node, TVector3& t) const {
  t = {};
  if (!Panel || !Panel->ResultObjects) return false;
  // Results are addressed by number, not by entry: with first result 5, entry 1 reads result 6.
  if (!Panel->ResultObjects->Translation(0, node, FirstEntry() + entry, t)) return false;
  if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) {
    t = {};
    return false;
  }
  return true;
}

std::string TResultDrawing::ValueText(double value) const {
  if (!std::isfinite(value)) return {};
  // Without a unit the number is written plainly with up to six significant digits.
  if (Unit) return Unit->FormatValue(value, Switch(56));
  char plain[32];
  std::snprintf(plain, sizeof plain, "%g", value);
  return plain;
}

// Surfaces are drawn first so that bars, supports and nodes come over them. Aborted is tested
// before each step, so a drawing broken off in one starts none of the later ones.
void TResultDrawing::StepSurfacesFirst() {
  if (!Aborted) StepSurfaces(true);
  if (!Aborted) StepBarsAndLines();
  if (!Aborted) StepSupports();
  if (!Aborted) StepNodes();
}

bool TResultDrawing::DrawSurfaceIsoMap() {
  const uint8_t kind = DisplayKind();
  std::array<float, 9> values{};
  if (!IsIsoDisplayKind(kind) || CornerCount <= 0 || !SurfaceRun(0, CurIndex, values)) return false;
  // One value that is not finite rules out the whole surface, since the map is drawn from all nine
  // together. False tells the caller that nothing was drawn.
  if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) return false;
  DrawSurfaceMap(values, 0, kind == rdRelief ? 1 : 0);
  return true;
}

void TResultDrawing::DrawSurfaceEntryLabels(int32_t style) {
  const uint8_t kind = DisplayKind();
  if (Highlight || !Switch(28) || !LabelsAllowed() || kind == rdNone || kind == rdSections) return;
  for (int32_t i = 0; i < EntryCount(); ++i) {
    std::array<float, 9> values{};
    std::array<uint8_t, 9> marks{};
    // An entry without values is skipped and the rest are still labelled; the first entry has its
    // own colour and all later ones share the second.
    if (!SurfaceRun(i, CurIndex, values)) continue;
    SurfaceMarks(i, CurIndex, marks);
    DrawSurfaceValues(style, DrawColor(i == 0 ? kResultLabelColour : kSecondLabelColour), i, Unit, marks, values, 0);
  }
}
