/*
 * Draws the results of surface elements as colour maps, diagrams along edges and section cuts,
 * value labels, and principal or crack directions. Preparing a drawing clears its filter flags and
 * lets the family's set-up choose styles and filters and, when a result display is on, ask the
 * view for one family of results and take the unit. The drawing steps then read those results
 * through the view, using the current element's index and its world and screen points, which the
 * steps share. Values turn into heights along the element's local normal. Some steps borrow the
 * shared points for the labeller and put them back afterwards, so the order of saving, drawing and
 * restoring matters.
 */
#include "display/DrawFelIge.h"

#include "display/ResultDrawings.h"
#include "ui/views/Views.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"

namespace {

// The change bits of the view that load each family of surface results.
constexpr int32_t kBitDisplaced = 13;
constexpr int32_t kBitSurfaceForces = 16;
constexpr int32_t kBitSurfaceSupports = 21;
constexpr int32_t kBitSurfaceStresses = 24;
constexpr int32_t kBitPercentForces = 25;
constexpr int32_t kBitBedModuli = 30;
constexpr int32_t kBitReinforcement = 31;
constexpr int32_t kBitCracks = 32;
constexpr int32_t kBitDesignLengths = 33;
constexpr int32_t kBitAppliedReinforcement = 34;
constexpr int32_t kBitReinforcementChecks = 35;

// The label colour of result values.
constexpr int32_t kLabelColour = 91;
// The paint style of principal and crack directions, and the colour of crack directions.
constexpr int32_t kDirectionStyle = 57;
constexpr int32_t kCrackColour = 67;
// Half-lengths of direction segments in pixels: a base plus a share scaled by the model's largest value.
constexpr double kPrincipalBase = 6, kPrincipalSpan = 9;
constexpr double kCrackBase = 3, kCrackSpan = 11;
// The paint style and colour of a section plane's trace under its diagram.
constexpr int32_t kSectionTraceStyle = 86;
constexpr int32_t kSectionTraceColour = 111;
// Pixels from a compressive principal direction to each line of its mark.
constexpr double kCompressionOffset = 3;
constexpr double kDegree = 3.14159265358979323846 / 180;

// A value that no colour level reaches: a design length of 0 falls outside the scale.
constexpr float kOutsideScale = 1e30f;

// Copies the first three floats out of the record byte by byte, so nothing depends on how the
// field is declared. One non-zero stiffness is enough: 0, 0, 5 counts as supported, and 0, 0, 0
// does not.
bool SurfaceHasSupport(const TSurfaceRec& r) {
  float bed[3];
  std::memcpy(bed, r.Foundation, sizeof bed);
  return bed[0] != 0 || bed[1] != 0 || bed[2] != 0;
}

}  // namespace

// Gives 0 when there is no view or no results, so callers can compare component numbers without
// null checks of their own.
int32_t TDrawFelIge::ShownComponent() const {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  return r ? r->Component() : 0;
}

// The first component id of the shown component's group. The set-ups and filters branch on it, and
// StatusLayer counts positions from it.
int32_t TDrawFelIge::ShownGroup() const { return ResultIdGroupStart(ShownComponent()); }

// Kind 0 means that no result is displayed: the set-ups then request nothing and the structure is
// drawn by the base.
int32_t TDrawFelIge::ShownDisplayKind() const { return View ? View->DrawResultDisplayKind() : 0; }

// The clamp keeps the layer loops running at least once and at most 31 times, whatever count the
// results report.
int32_t TDrawFelIge::Layers() const {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  return r ? std::clamp(r->LayerCount(), 1, 31) : 1;
}

void TDrawFelIge::RequestSurfaceResults(int32_t bit) {
  if (!View) return;
  // The mask has to be built in 64 bits, because the bits for cracks and reinforcement lie at 32
  // and above, where shifting a 32-bit integer would be undefined. Cracks on a deformed shape, for
  // example, ask for bits 32 and 13 together.
  uint64_t bits = uint64_t(1) << bit;
  if (View->DrawDeformedMode() == 1) bits |= uint64_t(1) << kBitDisplaced;
  Dispatch(bits);
}

// Components whose ordinates point against the local normal. For the second set the direction
// depends on the layer: component 85 is reversed in layer 0 and not in layer 1, so the two layers'
// diagrams part to opposite sides of the surface for values of the same sign.
bool TDrawFelIge::IsReversedComponent(int32_t c, int32_t layer) {
  switch (c) {
    case 81: case 82: case 114: case 116: case 156: case 157: case 163: case 164: return true;
    case 85: case 86: case 160: case 161: case 167: case 168: return layer == 0;
    default: return false;
  }
}

// With a panel the unit comes from the inherited routine; without one it is looked up from the
// component and display kind, and the caption that comes with it is dropped.
void TDrawFelIge::TakeUnit() {
  if (Panel) {
    TakeComponentUnit();
    return;
  }
  std::string caption;
  ResultLabelAndUnit(ShownComponent(), uint8_t(ShownDisplayKind()), caption, 0, Unit);
}

void TDrawFelIge::PrepareDraw() {
  // The set-ups below mostly switch flags on and do not clear the others, so a flag left from the
  // previous component would go on filtering surfaces if it were not reset here first.
  DistributionFilter = NoLabelFilter = ParameterFilter = CrackDirections = PrincipalDirections = SupportFilter = 0;
  SetupResult();
  // The base's set-up reads its panel; the families' own set-up above asked for the results.
  TStdDrawing::PrepareDraw();
}

void TDrawFelIge::SetupResult() {
  LabelStyle = 56;
  FillStyle = 55;
  const int32_t c = ShownComponent();
  // Decided before the early return, since DrawStructure and DrawSurfaceFace consult the flag even
  // when no result display is on.
  PrincipalDirections = c == 29 || c == 32 ? 1 : 0;
  if (ShownDisplayKind() == 0) return;
  const int32_t g = ShownGroup();
  // Groups 122 and 169 have change bits of their own; the other groups of this drawing share the
  // surface forces' bit.
  RequestSurfaceResults(g == 122 ? kBitPercentForces : g == 169 ? kBitBedModuli : kBitSurfaceForces);
  TakeUnit();
}

void TDrawFelFesz::SetupResult() {
  LabelStyle = 76;
  FillStyle = 75;
  const int32_t c = ShownComponent();
  PrincipalDirections = c == 95 || c == 104 || c == 113 ? 1 : 0;
  if (ShownDisplayKind() == 0) return;
  RequestSurfaceResults(kBitSurfaceStresses);
  TakeUnit();
}

void TDrawFTamIge::SetupResult() {
  LabelStyle = 70;
  FillStyle = 69;
  // Set ahead of the display-kind check, so surfaces without support are left out by DrawSurface
  // even when no result is displayed.
  SupportFilter = 1;
  if (ShownDisplayKind() == 0) return;
  RequestSurfaceResults(kBitSurfaceSupports);
  TakeUnit();
}

void TDrawVasalas::SetupResult() {
  LabelStyle = 80;
  FillStyle = 81;
  const int32_t g = ShownGroup();
  int32_t bit = kBitReinforcement;
  // The group decides both which results the view must load and which filter applies.
  // ParameterFilter also makes the value labels show negative values as 0, while NoLabelFilter
  // suppresses the labels altogether. Group 179 sets no filter, so its surfaces need no
  // reinforcement parameters to be drawn.
  switch (g) {
    case 156: ParameterFilter = 1, bit = kBitDesignLengths; break;
    case 162: NoLabelFilter = 1, bit = kBitReinforcementChecks; break;
    case 163: DistributionFilter = 1, bit = kBitAppliedReinforcement; break;
    case 179: bit = kBitReinforcementChecks; break;
    default: ParameterFilter = 1; break;
  }
  if (ShownDisplayKind() == 0) return;
  RequestSurfaceResults(bit);
  TakeUnit();
}

void TDrawRepedes::SetupResult() {
  LabelStyle = 83;
  FillStyle = 84;
  ParameterFilter = 1;
  const int32_t c = ShownComponent();
  // These two components are drawn as line segments at the element's centre instead of a map;
  // CrackFace later turns the component into the face to read.
  CrackDirections = c == 118 || c == 119 ? 1 : 0;
  if (ShownDisplayKind() == 0) return;
  RequestSurfaceResults(kBitCracks);
  TakeUnit();
}

// Decides whether a surface takes part in the result drawing. Surface numbers are 1-based, and a
// missing model, missing results or a record with fewer than three corners means no. The flags
// from SetupResult then narrow the choice, so this is meaningful once PrepareDraw has run.
bool TDrawFelIge::PassesFilter(int32_t surface) const {
  TKorvDataBase* db = View ? View->DrawModel() : nullptr;
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  if (!db || !r || surface < 1 || surface > db->Surfaces().Count()) return false;
  const TSurfaceRec s = db->Surfaces().Surface(surface);
  if (s.CornerCount < 3) return false;
  if (SupportFilter && !SurfaceHasSupport(s)) return false;
  if ((ParameterFilter || NoLabelFilter) && !r->HasReinforcementParams(surface)) return false;
  // Placed reinforcement is read through the design results, which answer for elements with a distribution.
  if ((DistributionFilter || NoLabelFilter) && !r->HasReinforcementParams(surface)) return false;
  // In the crack group a surface needs a width for the very component shown; having reinforcement
  // parameters is not enough.
  if (ShownGroup() == 114 && !r->HasCrackWidth(surface, ShownComponent())) return false;
  return true;
}

// Fetches one layer's nine values for the colour map. In group 156 the negated comparison catches
// zero, negative and NaN values alike and replaces them with a number that AcceptMapValue refuses.
// Diagrams and labels read the results directly and so see the unreplaced values.
bool TDrawFelIge::MapValues(int32_t layer, std::array<float, 9>& values) const {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  if (!r || !r->SurfaceValues(CurIndex, layer, values)) return false;
  if (ShownGroup() == 156)
    for (float& v : values)
      if (!(v > 0)) v = kOutsideScale;
  return true;
}

void TDrawFelIge::DrawStructure() {
  // Direction symbols and the plain structure keep the base's drawing order; the other result
  // displays step through the surfaces first.
  if (ShownDisplayKind() == 0 || PrincipalDirections || CrackDirections) {
    TStdDrawing::DrawStructure();
    return;
  }
  StepSurfacesFirst();
}

void TDrawFelIge::DrawSurface(int32_t surface, bool withEdges, bool highlight) {
  // The support forces leave out what carries no surface support.
  if (SupportFilter && !PrincipalDirections && !CrackDirections && !PassesFilter(surface)) return;
  TStdDrawing::DrawSurface(surface, withEdges, highlight);
}

// Splits by display kind: 1 and 4 draw the ordinary face and then diagrams on chosen edges, 2 and
// 3 draw the colour map, and 5 draws the map as a relief with diagrams on its edges. Highlighted
// elements, direction components and surfaces that fail the filter get the ordinary face.
void TDrawFelIge::DrawSurfaceFace() {
  const int32_t kind = ShownDisplayKind();
  const bool map = kind >= 1 && kind <= 5 && !PrincipalDirections && !CrackDirections;
  if (!map || Highlight || !PassesFilter(CurIndex)) {
    TStdDrawing::DrawSurfaceFace();
    return;
  }
  if (kind == 1 || kind == 4 || kind == 5) {
    if (kind != 5) TStdDrawing::DrawSurfaceFace();
  }
  if (kind != 2 && kind != 3 && kind != 5) {
    if (kind == 1 || kind == 4) DrawEdgeDiagrams();
    return;
  }
  // A relief stands on the element itself, or on its hatch in the hidden-line view.
  if (kind == 5) {
    if (View->DrawRenderMode() == 1) TStdDrawing::DrawSurfaceFace();
    else HatchSurface(CurIndex);
  }
  const int32_t c = ShownComponent();
  const int32_t layers = Layers();
  for (int32_t layer = 0; layer < layers && !Aborted; ++layer) {
    std::array<float, 9> values{};
    // A layer without values is skipped on its own, so the remaining layers still appear.
    if (!MapValues(layer, values)) continue;
    Device->SelectStyle(FillStyle);
    DrawSurfaceMap(values, 0, IsReversedComponent(c, layer) ? -1 : 1);
  }
  // Comes after the layer loop, so the edge lines and labels are drawn over the finished map.
  if (kind == 5) DrawEdgeDiagrams();
}

// Chooses the edges that carry a diagram. An edge number outside the line table qualifies in the
// relief alone, because the other kinds need the line's own data: kind 1 takes lines flagged as
// breaks unless switch 21 admits all of them, and kind 4 takes lines lying on the view's section.
bool TDrawFelIge::EdgeQualifies(int32_t line) const {
  TKorvDataBase* db = View->DrawModel();
  if (!db || line < 1 || line > db->Lines().Count()) return ShownDisplayKind() == 5;
  switch (ShownDisplayKind()) {
    case 1: return Switch(21) || db->Lines().HasFlag(line, kLineBreak);
    case 4: return View->LineOnSectionView(line);
    case 5: return true;
    default: return false;
  }
}

// Finds which status slot belongs to the component and layer, with 0 for none. The position in the
// group maps straight to slots 1 to 4, while positions 5 and 6 combine two slots, one per layer.
// In group 81, component 85 is position 85 - 81 + 1 = 5, so layer 0 reads slot 1 and layer 1 reads
// slot 3.
int32_t TDrawFelIge::StatusLayer(int32_t layer) const {
  if (!ParameterFilter && !DistributionFilter) return 0;
  const int32_t c = ShownComponent(), g = ShownGroup();
  if (g != 81 && g != 156) return 0;
  const int32_t p = c - g + 1;
  if (p == 5) return layer == 0 ? 1 : 3;
  if (p == 6) return layer == 0 ? 2 : 4;
  return p >= 1 && p <= 4 ? p : 0;
}

// Draws, for each layer, the diagram raised over the qualifying edges, with failure marks and
// labels. Each edge has a start, a middle and an end point and is handled as two halves, so a
// failed or empty point removes just the halves that touch it.
void TDrawFelIge::DrawEdgeDiagrams() {
  constexpr uint32_t kDiagramParts = kPartGeometry | kPartDetails | kPartLabels;
  if (!(Parts & kDiagramParts) || !(Switch(32) || Parts > kPartLabels)) return;
  TKorvDataBase* db = View->DrawModel();
  const TDrawingResults* r = View->DrawResults();
  // CornerCount counts corners and edge midpoints together, so 6 means a triangle and 8 a
  // quadrilateral; other shapes are left out.
  const int32_t n = CornerCount / 2;
  if (!db || !r || (n != 3 && n != 4) || CurIndex < 1 || CurIndex > db->Surfaces().Count()) return;
  TLocalSystem m{};
  db->Surfaces().GetLocalSystem(CurIndex, m);
  const int32_t c = ShownComponent(), g = ShownGroup();
  const double f = r->RaiseScale(c);
  const bool design = ParameterFilter || DistributionFilter;
  const TSurfaceRec s = db->Surfaces().Surface(CurIndex);
  const uint32_t options = g == 156 ? 2u : (g == 81 || g == 114 || g == 163) ? 4u : 0u;
  const bool lines = (ShownDisplayKind() == 1 || ShownDisplayKind() == 4) && (Parts & kPartGeometry);
  const bool labels = Switch(32) && (Parts & kPartLabels) && !NoLabelFilter;
  for (int32_t layer = 0; layer < Layers() && !Aborted; ++layer) {
    std::array<float, 9> v{};
    if (!r->SurfaceValues(CurIndex, layer, v)) continue;
    std::array<uint8_t, 9> marks{};
    r->SurfaceExtremes(CurIndex, layer, marks);
    const double sign = design && IsReversedComponent(c, layer) ? -1 : 1;
    const int32_t slot = StatusLayer(layer);
    // Statuses 3 and 4 count as failures: the point gets a crossed box and no ordinate. Slot 0
    // carries no status, so nothing fails there.
    auto failed = [&](int32_t point) {
      if (slot == 0) return false;
      const uint8_t st = r->ReinforcementStatus(CurIndex, point, slot);
      return st == 3 || st == 4;
    };
    // Point 2n + 1 is the element's centre, number 7 on a triangle and 9 on a quadrilateral. It
    // lies on no edge, so the loop below would not mark it.
    if (slot != 0 && (Parts & kPartDetails) && failed(2 * n + 1)) DrawCrossBoxMarker(ScreenPts[size_t(2 * n + 1)]);
    for (int32_t j = 1; j <= n; ++j) {
      if (!EdgeQualifies(s.Edges[j - 1])) continue;
      // Corners have odd numbers and midpoints even ones, counted from 1 around the element. On a
      // triangle edge 1 is 1, 2, 3, and edge 3 closes the ring with 5, 6, 1. The value array
      // starts at 0, hence the minus one when it is read.
      const int32_t idx[3] = {2 * j - 1, 2 * j, j == n ? 1 : 2 * j + 1};
      std::array<TVector3, 3> base{}, top{};
      std::array<float, 3> val{};
      bool drop[3] = {false, false, false};
      for (int k = 0; k < 3; ++k) {
        val[size_t(k)] = v[size_t(idx[k] - 1)];
        base[size_t(k)] = WorldPts[size_t(idx[k])];
        // A value that is not finite gets no lift, which keeps NaN out of the coordinates.
        // Otherwise the height is value times scale, so a value of 4 with scale 0.5 stands 2 off
        // the edge, or -2 when reversed.
        const double lift = std::isfinite(val[size_t(k)]) ? sign * val[size_t(k)] * f : 0;
        top[size_t(k)] = {base[size_t(k)].x + m[2].x * lift, base[size_t(k)].y + m[2].y * lift,
                          base[size_t(k)].z + m[2].z * lift};
        drop[k] = failed(idx[k]);
        if (drop[k] && (Parts & kPartDetails)) DrawCrossBoxMarker(ScreenPts[size_t(idx[k])]);
      }
      // In group 156 a half edge is drawn when both its ends are above zero. With 3, 2, 0 along
      // the edge the first half appears and the second does not.
      auto positive = [&](int a, int b) { return g != 156 || (val[size_t(a)] > 0 && val[size_t(b)] > 0); };
      const bool first = !drop[0] && !drop[1] && positive(0, 1);
      const bool second = !drop[1] && !drop[2] && positive(1, 2);
      if (lines) {
        auto stroke = [&](const TVector3& a, float va, const TVector3& b, float vb, int32_t width) {
          const float ord[4] = {0, va, 1, vb};
          const TVector3 pts[2] = {a, b};
          DrawBandedPolyline(FillStyle, width, kPartGeometry, options, ord, pts, 2);
        };
        if (first) {
          stroke(base[0], val[0], top[0], val[0], 1);
          stroke(top[0], val[0], top[1], val[1], 2);
        }
        // The middle ordinate closes a diagram that stops halfway. When both halves are drawn the
        // line runs on past the middle and needs no closing; when neither is, there is nothing to
        // close.
        if (first != second) stroke(base[1], val[1], top[1], val[1], 1);
        if (second) {
          stroke(top[1], val[1], top[2], val[2], 2);
          stroke(base[2], val[2], top[2], val[2], 1);
        }
      }
      if (!labels || (!first && !second)) continue;
      std::array<float, 6> ord{};
      std::array<TVector3, 3> at{};
      int32_t count = 0;
      for (int k = 0; k < 3; ++k) {
        // An end point is labelled only with its own half. The middle always stays, because at
        // least one half was drawn to get here.
        if ((k == 0 && !first) || (k == 2 && !second)) continue;
        float value = val[size_t(k)];
        if (ParameterFilter && value < 0) value = 0;
        // The labeller takes pairs of relative position and value, so the three points stand at 0,
        // 0.5 and 1 along the edge even when one of the ends was left out.
        ord[size_t(2 * count)] = float(k) / 2;
        ord[size_t(2 * count + 1)] = value;
        at[size_t(count++)] = top[size_t(k)];
      }
      // The labels stand off the edge, which the labeller reads from the first two screen points.
      const TVector3 keep1 = ScreenPts[1], keep2 = ScreenPts[2];
      ScreenPts[1] = ScreenPts[size_t(idx[0])];
      ScreenPts[2] = ScreenPts[size_t(idx[2])];
      DrawExtremeLabels(LabelStyle, DrawColor(kLabelColour), Unit, false, 1, 0.5f, ord, at, count,
                        first && marks[size_t(idx[0] - 1)] != 0, second && marks[size_t(idx[2] - 1)] != 0);
      ScreenPts[1] = keep1;
      ScreenPts[2] = keep2;
    }
  }
}

void TDrawFelIge::DrawSurfaceCentre() {
  TStdDrawing::DrawSurfaceCentre();
  if (Highlight || NoLabelFilter || !View) return;
  if (PrincipalDirections || CrackDirections) {
    // Without a result display the view loaded nothing to point with.
    if (ShownDisplayKind() == 0 || !PassesFilter(CurIndex)) return;
    // Decides between numbers and symbols at the centre. In a 3D view the numbers are off, so the
    // direction segments are drawn instead.
    const bool labels = Switch(28) && !Is3D() && (Parts & kPartLabels);
    if (PrincipalDirections) {
      float p1 = 0, p2 = 0, angle = 0;
      // The three numbers are written for a single layer; with several layers the segments are
      // drawn even when labels are asked for.
      if (labels && Layers() == 1) {
        if (!GetPrincipalValues(p1, p2, angle)) return;
        const TMertekObj* values = nullptr;
        std::string caption;
        // The direction component's own unit serves the angle. The two values take theirs from the
        // component two places before, 27 for 29 and 30 for 32.
        ResultLabelAndUnit(ShownComponent() - 2, 0, caption, 0, values);
        DrawCentreTriple({p1, p2, angle}, {values, values, Unit});
      } else {
        DrawPrincipalDirections();
      }
    } else if (labels) {
      DrawCrackLabels();
    } else {
      DrawCrackDirections();
    }
    return;
  }
  const int32_t kind = ShownDisplayKind();
  if (!Switch(28) || kind < 1 || kind > 3 || !(Parts & kPartLabels) || !PassesFilter(CurIndex)) return;
  // The labels step left only the centre in the first point: the element's result points are needed again.
  const TVector3 world1 = WorldPts[1], screen1 = ScreenPts[1];
  const int32_t corners = CornerCount;
  std::array<TVector3, 9> pts{};
  int32_t count = 0;
  View->SurfacePoints(CurIndex, false, pts, count);
  if (count == 7 || count == 9) {
    std::copy(pts.begin(), pts.begin() + count, WorldPts.begin() + 1);
    if (Is3D()) {
      // In 3D nothing is projected, so the labels work from world coordinates in both arrays.
      ScreenPts = WorldPts;
    } else {
      View->SurfacePoints(CurIndex, true, pts, count);
      std::copy(pts.begin(), pts.begin() + count, ScreenPts.begin() + 1);
    }
    // The count includes the centre but CornerCount does not: 9 points give 8, and the centre is
    // then read at zero-based index 8.
    CornerCount = count - 1;
    DrawValueLabels();
  }
  // The centre goes back into the first point and the old count with it, since these are the
  // values the step was entered with.
  WorldPts[1] = world1;
  ScreenPts[1] = screen1;
  CornerCount = corners;
}

// Labels each layer at the element's points, with the result's extreme marks passed along. It
// expects the caller to have filled the point arrays and CornerCount for the element.
void TDrawFelIge::DrawValueLabels() {
  const TDrawingResults* r = View->DrawResults();
  const int32_t g = ShownGroup();
  const int32_t layers = Layers();
  const int32_t c = ShownComponent();
  // On single-layer elements with eight edge points these four components are labelled by a pair
  // of values, not point by point.
  if (c >= 33 && c <= 36 && CornerCount == 8 && layers == 1) {
    DrawDesignPairLabels();
    return;
  }
  const bool design = ParameterFilter || DistributionFilter;
  for (int32_t layer = 0; layer < layers; ++layer) {
    std::array<float, 9> values{};
    if (!r->SurfaceValues(CurIndex, layer, values)) continue;
    std::array<uint8_t, 9> marks{};
    r->SurfaceExtremes(CurIndex, layer, marks);
    if (ParameterFilter)
      for (float& v : values)
        if (v < 0) v = 0;
    int32_t placement = 0;
    std::array<float, 9> shown = values;
    if (g == 122 || g == 169) {
      // The centre value alone.
      shown[0] = values[size_t(CornerCount)];
      placement = 1;
    } else if (layers > 1) {
      placement = design ? (layer == 0 ? -4 : -3) : (layer == 0 ? -2 : -1);
    }
    DrawSurfaceValues(LabelStyle, DrawColor(kLabelColour), layer, Unit, marks, shown, placement);
  }
}

// With switch 72 on, the nine point values are labelled. Otherwise one governing point is found
// and the pair derived at that point is shown.
void TDrawFelIge::DrawDesignPairLabels() {
  const TDrawingResults* r = View->DrawResults();
  std::array<float, 9> values{};
  if (!r->SurfaceValues(CurIndex, 0, values)) return;
  std::array<uint8_t, 9> marks{};
  r->SurfaceExtremes(CurIndex, 0, marks);
  if (Switch(72)) {
    DrawSurfaceValues(LabelStyle, DrawColor(kLabelColour), 0, Unit, marks, values, 2);
    return;
  }
  // The point of largest magnitude among the element's nine: the first of equal ones.
  int32_t at = -1;
  // The strict comparison keeps the first of equal magnitudes: among 3, -5, 5 the second point
  // wins. Values that are not finite are passed over, and if none is finite no label is drawn.
  for (int32_t j = 0; j <= CornerCount; ++j)
    if (std::isfinite(values[size_t(j)]) && (at < 0 || std::abs(values[size_t(j)]) > std::abs(values[size_t(at)])))
      at = j;
  std::array<float, 11> derived{};
  if (at < 0 || !r->SurfaceDerivedPoint(CurIndex, 0, at, derived)) return;
  // Components 33 and 34 share the derived values at 7 and 8, components 35 and 36 those at 9 and
  // 10.
  const size_t first = ShownComponent() <= 34 ? 7 : 9;
  const std::array<float, 2> pair = {derived[first], derived[first + 1]};
  DrawSurfaceValues(LabelStyle, DrawColor(kLabelColour), -1, Unit, marks, pair, 2);
}

// The larger magnitude of the component's range, to which the direction segments are scaled: -12
// to 5 gives 12. The floor of 1e-8 keeps the callers' division away from zero when the range is
// empty, zero or not finite.
double TDrawFelIge::ComponentMagnitude() const {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  double lo = 0, hi = 0;
  if (r) r->ComponentRange(ShownComponent(), lo, hi);
  const double m = std::max(std::abs(lo), std::abs(hi));
  return std::isfinite(m) ? std::max(m, 1e-8) : 1e-8;
}

bool TDrawFelIge::GetPrincipalValues(float& first, float& second, float& angle) const {
  first = second = angle = 0;
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  TKorvDataBase* db = View ? View->DrawModel() : nullptr;
  if (!r || !db || CurIndex < 1 || CurIndex > db->Surfaces().Count()) return false;
  const int32_t corners = TDBFeluletObj::CornersOf(db->Surfaces().Surface(CurIndex));
  std::array<float, 11> d{};
  // Derived points count from 0, so 2 * corners is the centre: 6 on a triangle, 8 on a
  // quadrilateral.
  if (corners < 3 || !r->SurfaceDerivedPoint(CurIndex, 0, 2 * corners, d)) return false;
  // The membrane forces' values come first, the moments' after them.
  const size_t k = ShownComponent() == 32 ? 4 : 1;
  first = d[k], second = d[k + 1], angle = d[k + 2];
  return std::isfinite(first) && std::isfinite(second) && std::isfinite(angle);
}

// The stress version of the same query: the component id also tells which face to read, and the
// two principal values and their angle are the last three of the nine stresses at the centre.
bool TDrawFelFesz::GetPrincipalValues(float& first, float& second, float& angle) const {
  first = second = angle = 0;
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  TKorvDataBase* db = View ? View->DrawModel() : nullptr;
  if (!r || !db || CurIndex < 1 || CurIndex > db->Surfaces().Count()) return false;
  const int32_t corners = TDBFeluletObj::CornersOf(db->Surfaces().Surface(CurIndex));
  int32_t face = 1, position = 1;
  SplitResultId(ShownComponent(), face, position);
  std::array<float, 9> st{};
  if (corners < 3 || !r->SurfaceStressPoint(CurIndex, 0, 2 * corners, face, st)) return false;
  first = st[6], second = st[7], angle = st[8];
  return std::isfinite(first) && std::isfinite(second) && std::isfinite(angle);
}

// Draws a line between two world points in either kind of view. In 2D the points are projected
// first, and the view names the two coordinates to use as 1-based axes, hence the minus one.
void TDrawFelIge::WorldLine(const TVector3& a, const TVector3& b) {
  if (Is3D()) {
    Device->Line3D(a, b);
    return;
  }
  TVector3 p{}, q{};
  View->ProjectDrawPoint(a, p);
  View->ProjectDrawPoint(b, q);
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->Line(p[xa - 1], p[ya - 1], q[xa - 1], q[ya - 1]);
}

// Draws a segment through the element's centre, which must be in WorldPts[1] at this step. The
// length is given as half-length in pixels, and the ends are handed back so that a compression
// mark can be laid beside them.
void TDrawFelIge::DrawCentreSegment(const TVector3& along, double pixels, TVector3& a, TVector3& b) {
  const double half = Device->PixelsToWorldX(pixels * SymbolScale());
  const TVector3 c = WorldPts[1];
  a = {c.x - along.x * half, c.y - along.y * half, c.z - along.z * half};
  b = {c.x + along.x * half, c.y + along.y * half, c.z + along.z * half};
  WorldLine(a, b);
}

void TDrawFelIge::DrawCompressionMark(const TVector3& a, const TVector3& b, const TVector3& across) {
  const double off = Device->PixelsToWorldX(kCompressionOffset * SymbolScale());
  for (double side : {off, -off}) {
    const TVector3 d{across.x * side, across.y * side, across.z * side};
    WorldLine({a.x + d.x, a.y + d.y, a.z + d.z}, {b.x + d.x, b.y + d.y, b.z + d.z});
  }
}

// Draws the two principal directions at the centre as perpendicular segments in the plane of the
// element, coloured by value and longer for larger magnitudes. A negative value gets two thin
// parallel lines beside its segment.
void TDrawFelIge::DrawPrincipalDirections() {
  if (!(Parts & kPartDetails) || !View) return;
  TKorvDataBase* db = View->DrawModel();
  const TDrawingResults* r = View->DrawResults();
  float p1 = 0, p2 = 0, angle = 0;
  if (!db || !r || !GetPrincipalValues(p1, p2, angle)) return;
  TLocalSystem m{};
  db->Surfaces().GetLocalSystem(CurIndex, m);
  // The angle is in degrees and turns the first local axis towards the second. At 30 degrees the
  // first direction is 0.866 of axis one plus 0.5 of axis two, and the second is -0.5 and 0.866, a
  // right angle further.
  const double cs = std::cos(angle * kDegree), sn = std::sin(angle * kDegree);
  const TVector3 d1{cs * m[0].x + sn * m[1].x, cs * m[0].y + sn * m[1].y, cs * m[0].z + sn * m[1].z};
  const TVector3 d2{-sn * m[0].x + cs * m[1].x, -sn * m[0].y + cs * m[1].y, -sn * m[0].z + cs * m[1].z};
  const double range = ComponentMagnitude();
  Device->SelectStyle(kDirectionStyle);
  const struct {
    double value;
    TVector3 along, across;
  } segments[2] = {{p1, d1, d2}, {p2, d2, d1}};
  for (const auto& s : segments) {
    const int32_t colour = r->ColourOf(s.value);
    Device->Pen.Color = ScaleColor(colour);
    Device->Pen.Style = ScalePenStyle(colour);
    Device->Pen.Width = 2;
    Device->Pen.Changed();
    TVector3 a{}, b{};
    // The half-length runs from 6 to 15 pixels before symbol scaling: a value at half the range
    // gives 0.5 * 9 + 6 = 10.5. The base keeps even a zero value visible.
    DrawCentreSegment(s.along, std::abs(s.value) / range * kPrincipalSpan + kPrincipalBase, a, b);
    if (s.value < 0) {
      Device->Pen.Width = 1;
      Device->Pen.Changed();
      DrawCompressionMark(a, b, s.across);
    }
  }
  // What draws next expects a plain pen.
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

namespace {
// The crack face of a crack direction component: 118 the bottom, 119 the top.
int32_t CrackFace(int32_t component) { return component == 119 ? 1 : 0; }
}  // namespace

// Draws up to two crack directions at the centre for the face the component names, dotted and in
// one fixed colour, with the crack width setting the length.
void TDrawFelIge::DrawCrackDirections() {
  if (!(Parts & kPartDetails) || !View) return;
  TKorvDataBase* db = View->DrawModel();
  const TDrawingResults* r = View->DrawResults();
  if (!db || !r || CurIndex < 1 || CurIndex > db->Surfaces().Count()) return;
  const int32_t corners = TDBFeluletObj::CornersOf(db->Surfaces().Surface(CurIndex));
  std::array<TCrackDirection, 2> cracks{};
  if (corners < 3 || !r->CrackDirections(CurIndex, 2 * corners, CrackFace(ShownComponent()), cracks)) return;
  TLocalSystem m{};
  db->Surfaces().GetLocalSystem(CurIndex, m);
  const double range = ComponentMagnitude();
  Device->SelectStyle(kDirectionStyle);
  Device->Pen.Color = DrawColor(kCrackColour);
  Device->Pen.Style = TPenStyle::psDot;
  Device->Pen.Changed();
  for (const TCrackDirection& k : cracks) {
    const double w = k.Width;
    // The negated test also drops a NaN width. Skipping one crack leaves the other to be drawn.
    if (!(w > 0) || !std::isfinite(w) || !std::isfinite(k.Angle)) continue;
    const double cs = std::cos(k.Angle * kDegree), sn = std::sin(k.Angle * kDegree);
    const TVector3 along{cs * m[0].x + sn * m[1].x, cs * m[0].y + sn * m[1].y, cs * m[0].z + sn * m[1].z};
    TVector3 a{}, b{};
    // Half-lengths start at 3 pixels and gain 11 at full range, so a width of half the range gives
    // 8.5 before symbol scaling.
    DrawCentreSegment(along, std::abs(w) / range * kCrackSpan + kCrackBase, a, b);
  }
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Changed();
}

// Writes up to three numbers in a column around the centre, which must be in the first world and
// screen points. A value that cannot be shown leaves its row empty and the others keep their
// places.
void TDrawFelIge::DrawCentreTriple(const std::array<double, 3>& values, const std::array<const TMertekObj*, 3>& units) {
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->SelectStyle(LabelStyle);
  Device->Font.Color = DrawColor(kLabelColour);
  Device->SetTextAlign(6, 6);
  const double cx = ScreenPts[1][xa - 1], cy = ScreenPts[1][ya - 1], fh = Device->FontHeightY();
  const bool withUnits = Switch(56);
  for (size_t i = 0; i < 3; ++i) {
    if (!std::isfinite(values[i])) continue;
    std::string t = units[i] ? units[i]->FormatValue(values[i], withUnits) : std::to_string(values[i]);
    const size_t from = t.find_first_not_of(' ');
    if (from == std::string::npos) continue;
    t = t.substr(from, t.find_last_not_of(' ') - from + 1);
    // The rows are one font height apart with the second on the centre: with centre 10 and height
    // 2 they stand at 12, 10 and 8.
    TextAt(t, WorldPts[1], 1, cx, cy + fh * (1 - double(i)));
  }
  Device->SetTextAlign(0, 0);
}

void TDrawFelIge::DrawCrackLabels() {
  TKorvDataBase* db = View->DrawModel();
  const TDrawingResults* r = View->DrawResults();
  if (!db || !r || CurIndex < 1 || CurIndex > db->Surfaces().Count()) return;
  const int32_t corners = TDBFeluletObj::CornersOf(db->Surfaces().Surface(CurIndex));
  std::array<TCrackDirection, 2> cracks{};
  if (corners < 3 || !r->CrackDirections(CurIndex, 2 * corners, CrackFace(ShownComponent()), cracks)) return;
  // Of the two cracks the wider one is labelled; at equal widths the first is taken.
  const TCrackDirection& k = cracks[1].Width > cracks[0].Width ? cracks[1] : cracks[0];
  if (!(k.Width > 0) || !std::isfinite(k.Width)) return;
  const TMertekObj *width = nullptr, *angle = nullptr;
  std::string caption;
  // The width and the value after it share the unit of component 114, and the angle takes that of
  // component 118.
  ResultLabelAndUnit(114, 0, caption, 0, width);
  ResultLabelAndUnit(118, 0, caption, 0, angle);
  DrawCentreTriple({k.Width, k.Second, k.Angle}, {width, width, angle});
}

// Gives the points of one section segment in an element, both on the surface and raised by their
// values along the normal of the surface the cut's chain point belongs to. Returns the number of
// points, or 0 when the segment, model or results are missing, in which case the output arrays
// must not be used.
int32_t TDrawFelIge::GetSectionPoints(int32_t plane, int64_t cut, int32_t position, int32_t layer,
                                      std::array<uint8_t, 3>& flags, std::array<float, 3>& values,
                                      std::array<TVector3, 3>& base, std::array<TVector3, 3>& raised) const {
  raised = {};
  const int32_t n = SectionSegmentPoints(plane, cut, position, layer, flags, values, base);
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  TKorvDataBase* db = View ? View->DrawModel() : nullptr;
  TSectionPointRec q{};
  if (n == 0 || !r || !db || !db->SectionPlanes().GetChainPoint(cut, q)) return 0;
  TLocalSystem m{};
  db->Surfaces().GetLocalSystem(q.Surface, m);
  const int32_t c = ShownComponent();
  const double f = r->RaiseScale(c);
  const double sign = (ParameterFilter || DistributionFilter) && IsReversedComponent(c, layer) ? -1 : 1;
  for (int32_t k = 0; k < n; ++k) {
    const double lift = std::isfinite(values[size_t(k)]) ? sign * values[size_t(k)] * f : 0;
    const TVector3& b = base[size_t(k)];
    raised[size_t(k)] = {b.x + m[2].x * lift, b.y + m[2].y * lift, b.z + m[2].z * lift};
  }
  // The percentages label their first point only.
  if (ShownGroup() == 122)
    for (int32_t k = 1; k < n; ++k) flags[size_t(k)] = 0;
  return n;
}

void TDrawFelIge::DrawSurfaceSectionResult(int32_t surface) {
  if (Highlight || !View || !View->DrawModel() || !View->DrawResults()) return;
  TKorvDataBase& db = *View->DrawModel();
  if (surface < 1 || surface > db.Surfaces().Count() || !PassesFilter(surface)) return;
  TDBMetszoSikObj& planes = db.SectionPlanes();
  if (planes.Count() == 0) return;
  // The element's cuts by the planes the view shows, with their place in their chains.
  std::vector<TSectionSurfaceRef> cuts;
  TChainFile& index = planes.SurfaceIndex();
  // The index keeps a single walk position, so it is saved before this walk and put back before
  // drawing starts; a walk already under way elsewhere can then continue. The cuts are gathered
  // first for the same reason.
  const TChainFile::WalkState saved = index.GetWalk();
  TSectionSurfaceRef ref{};
  index.First(surface);
  while (index.NextPayload(&ref) != 0)
    if (ref.Plane >= 1 && ref.Plane <= planes.Count() && View->SectionPlaneShown(ref.Plane)) cuts.push_back(ref);
  index.SetWalk(saved);
  const int32_t g = ShownGroup();
  const uint32_t options = g == 156 ? 2u : (g == 81 || g == 114) ? 4u : 0u;
  const bool lines = (Parts & kPartGeometry) != 0;
  const bool labels = Switch(32) && (Parts & kPartLabels) && !Is3D() && !NoLabelFilter;
  for (const TSectionSurfaceRef& cut : cuts) {
    for (int32_t layer = 0; layer < Layers() && !Aborted; ++layer) {
      std::array<uint8_t, 3> flags{};
      std::array<float, 3> values{};
      std::array<TVector3, 3> base{}, raised{};
      const int32_t n = GetSectionPoints(cut.Plane, cut.Point, cut.End, layer, flags, values, base, raised);
      // A lone point makes no diagram, and it would also make the division by n - 1 below a
      // division by zero.
      if (n < 2) continue;
      std::array<float, 6> ord{};
      for (int32_t k = 0; k < n; ++k) {
        ord[size_t(2 * k)] = float(k) / float(n - 1);
        ord[size_t(2 * k + 1)] = values[size_t(k)];
      }
      if (lines) {
        // The trace of the cut on the surface is drawn beneath the diagram unless switch 26 turns
        // it off.
        if (!Switch(26)) {
          Device->SelectStyle(kSectionTraceStyle);
          SetPen(kSectionTraceColour, 1);
          for (int32_t k = 0; k + 1 < n; ++k) WorldLine(base[size_t(k)], base[size_t(k + 1)]);
        }
        DrawBandedPolyline(FillStyle, 2, kPartGeometry, options, ord, raised, n);
        for (int32_t k = 0; k < n; ++k) {
          // GetSectionPoints clears the percentages' flags after the first point to hold back
          // labels, so their ordinates go by position, at both ends of the segment. Other groups
          // follow the flags.
          const bool ordinate = g == 122 ? (k == 0 || k == n - 1) : flags[size_t(k)] != 0;
          if (!ordinate) continue;
          const float one[4] = {0, values[size_t(k)], 1, values[size_t(k)]};
          const TVector3 pts[2] = {raised[size_t(k)], base[size_t(k)]};
          DrawBandedPolyline(FillStyle, 1, kPartGeometry, options, one, pts, 2);
        }
      }
      if (!labels) continue;
      // The labels stand off the cut, which the labeller reads from the first two screen points.
      const TVector3 keep1 = ScreenPts[1], keep2 = ScreenPts[2];
      View->ProjectDrawPoint(base[0], ScreenPts[1]);
      View->ProjectDrawPoint(base[size_t(n - 1)], ScreenPts[2]);
      DrawSectionExtremeLabels(LabelStyle, DrawColor(kLabelColour), Unit, false, 1, 0.5f, ord, raised, n,
                               flags[0] != 0, flags[size_t(n - 1)] != 0);
      // The borrowed points are put back for each layer, so later steps find the element's own
      // points again.
      ScreenPts[1] = keep1;
      ScreenPts[2] = keep2;
    }
  }
}

// In a relief of groups 81 and 156, bands whose brush is not solid are refused; other displays
// accept every band.
bool TDrawFelIge::AcceptMapBand(int32_t displayKind, int32_t colour) {
  const int32_t g = ShownGroup();
  if (displayKind == 5 && (g == 81 || g == 156)) return ScaleBrushStyle(colour) == TBrushStyle::bsSolid;
  return true;
}

bool TDrawFelIge::AcceptMapValue(double& value) {
  const int32_t g = ShownGroup();
  if (g == 81) return value > 0;
  if (g == 156) return value < 1e30;
  return true;
}

void InstallSurfaceResultDrawings() {
  RegisterResultDrawingOf<TDrawFTamIge>(6);
  RegisterResultDrawingOf<TDrawFelIge>(7);
  RegisterResultDrawingOf<TDrawVasalas>(8);
  RegisterResultDrawingOf<TDrawFelFesz>(9);
  RegisterResultDrawingOf<TDrawRepedes>(10);
}
