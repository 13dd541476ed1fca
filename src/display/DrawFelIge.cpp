#include "display/DrawFelIge.h"

#include "display/ResultDrawings.h"
#include "ui/views/Views.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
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

// A value that no colour level reaches: a design length of 0 falls outside the scale.
constexpr float kOutsideScale = 1e30f;

bool SurfaceHasSupport(const TSurfaceRec& r) {
  float bed[3];
  std::memcpy(bed, r.Foundation, sizeof bed);
  return bed[0] != 0 || bed[1] != 0 || bed[2] != 0;
}

}  // namespace

int32_t TDrawFelIge::ShownComponent() const {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  return r ? r->Component() : 0;
}

int32_t TDrawFelIge::ShownGroup() const { return ResultIdGroupStart(ShownComponent()); }

int32_t TDrawFelIge::ShownDisplayKind() const { return View ? View->DrawResultDisplayKind() : 0; }

int32_t TDrawFelIge::Layers() const {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  return r ? std::clamp(r->LayerCount(), 1, 31) : 1;
}

void TDrawFelIge::RequestSurfaceResults(int32_t bit) {
  if (!View) return;
  uint64_t bits = uint64_t(1) << bit;
  if (View->DrawDeformedMode() == 1) bits |= uint64_t(1) << kBitDisplaced;
  Dispatch(bits);
}

bool TDrawFelIge::IsReversedComponent(int32_t c, int32_t layer) {
  switch (c) {
    case 81: case 82: case 114: case 116: case 156: case 157: case 163: case 164: return true;
    case 85: case 86: case 160: case 161: case 167: case 168: return layer == 0;
    default: return false;
  }
}

void TDrawFelIge::TakeUnit() {
  if (Panel) {
    TakeComponentUnit();
    return;
  }
  std::string caption;
  ResultLabelAndUnit(ShownComponent(), uint8_t(ShownDisplayKind()), caption, 0, Unit);
}

void TDrawFelIge::PrepareDraw() {
  DistributionFilter = NoLabelFilter = ParameterFilter = CrackDirections = PrincipalDirections = SupportFilter = 0;
  SetupResult();
  // The base's set-up reads its panel; the families' own set-up above asked for the results.
  TStdDrawing::PrepareDraw();
}

void TDrawFelIge::SetupResult() {
  LabelStyle = 56;
  FillStyle = 55;
  const int32_t c = ShownComponent();
  PrincipalDirections = c == 29 || c == 32 ? 1 : 0;
  if (ShownDisplayKind() == 0) return;
  const int32_t g = ShownGroup();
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
  CrackDirections = c == 118 || c == 119 ? 1 : 0;
  if (ShownDisplayKind() == 0) return;
  RequestSurfaceResults(kBitCracks);
  TakeUnit();
}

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
  if (ShownGroup() == 114 && !r->HasCrackWidth(surface, ShownComponent())) return false;
  return true;
}

bool TDrawFelIge::MapValues(int32_t layer, std::array<float, 9>& values) const {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  if (!r || !r->SurfaceValues(CurIndex, layer, values)) return false;
  if (ShownGroup() == 156)
    for (float& v : values)
      if (!(v > 0)) v = kOutsideScale;
  return true;
}

void TDrawFelIge::DrawStructure() {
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
    if (!MapValues(layer, values)) continue;
    Device->SelectStyle(FillStyle);
    DrawSurfaceMap(values, 0, IsReversedComponent(c, layer) ? -1 : 1);
  }
  if (kind == 5) DrawEdgeDiagrams();
}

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

int32_t TDrawFelIge::StatusLayer(int32_t layer) const {
  if (!ParameterFilter && !DistributionFilter) return 0;
  const int32_t c = ShownComponent(), g = ShownGroup();
  if (g != 81 && g != 156) return 0;
  const int32_t p = c - g + 1;
  if (p == 5) return layer == 0 ? 1 : 3;
  if (p == 6) return layer == 0 ? 2 : 4;
  return p >= 1 && p <= 4 ? p : 0;
}

void TDrawFelIge::DrawEdgeDiagrams() {
  constexpr uint32_t kDiagramParts = kPartGeometry | kPartDetails | kPartLabels;
  if (!(Parts & kDiagramParts) || !(Switch(32) || Parts > kPartLabels)) return;
  TKorvDataBase* db = View->DrawModel();
  const TDrawingResults* r = View->DrawResults();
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
    auto failed = [&](int32_t point) {
      if (slot == 0) return false;
      const uint8_t st = r->ReinforcementStatus(CurIndex, point, slot);
      return st == 3 || st == 4;
    };
    if (slot != 0 && (Parts & kPartDetails) && failed(2 * n + 1)) DrawCrossBoxMarker(ScreenPts[size_t(2 * n + 1)]);
    for (int32_t j = 1; j <= n; ++j) {
      if (!EdgeQualifies(s.Edges[j - 1])) continue;
      const int32_t idx[3] = {2 * j - 1, 2 * j, j == n ? 1 : 2 * j + 1};
      std::array<TVector3, 3> base{}, top{};
      std::array<float, 3> val{};
      bool drop[3] = {false, false, false};
      for (int k = 0; k < 3; ++k) {
        val[size_t(k)] = v[size_t(idx[k] - 1)];
        base[size_t(k)] = WorldPts[size_t(idx[k])];
        const double lift = std::isfinite(val[size_t(k)]) ? sign * val[size_t(k)] * f : 0;
        top[size_t(k)] = {base[size_t(k)].x + m[2].x * lift, base[size_t(k)].y + m[2].y * lift,
                          base[size_t(k)].z + m[2].z * lift};
        drop[k] = failed(idx[k]);
        if (drop[k] && (Parts & kPartDetails)) DrawCrossBoxMarker(ScreenPts[size_t(idx[k])]);
      }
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
        if ((k == 0 && !first) || (k == 2 && !second)) continue;
        float value = val[size_t(k)];
        if (ParameterFilter && value < 0) value = 0;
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
  if (Highlight || NoLabelFilter || PrincipalDirections || CrackDirections || !View) return;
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
      ScreenPts = WorldPts;
    } else {
      View->SurfacePoints(CurIndex, true, pts, count);
      std::copy(pts.begin(), pts.begin() + count, ScreenPts.begin() + 1);
    }
    CornerCount = count - 1;
    DrawValueLabels();
  }
  WorldPts[1] = world1;
  ScreenPts[1] = screen1;
  CornerCount = corners;
}

void TDrawFelIge::DrawValueLabels() {
  const TDrawingResults* r = View->DrawResults();
  const int32_t g = ShownGroup();
  const int32_t layers = Layers();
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
