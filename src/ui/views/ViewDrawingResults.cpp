#include "ui/views/ViewDrawingResults.h"

#include <algorithm>
#include <cmath>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/ViewData.h"

namespace {
const TViewDesignResults& DesignOf(const TViewData& v) {
  return v.DesignResults ? *v.DesignResults : NoDesignResults();
}
}  // namespace

int32_t TViewDrawingResults::LevelIndex(double value) const { return view_.LevelIndex(value); }

double TViewDrawingResults::Level(int32_t i) const { return view_.Levels[size_t(std::clamp(i, 0, 30))]; }

int32_t TViewDrawingResults::BandColour(int32_t band) const {
  return std::clamp(view_.Colours[size_t(std::clamp(band, 0, 30))], 0, 30);
}

int32_t TViewDrawingResults::Component() const { return view_.Component; }

uint8_t TViewDrawingResults::DrawingKind() const { return view_.DrawingKind; }

double TViewDrawingResults::RaiseScale(int32_t component) const {
  double base = 1;
  if (view_.DataBase && component >= 1 && component <= kResultIdCount) {
    const float s = view_.DataBase->ModelSettings.ResultScales[component - 1];
    if (std::isfinite(s) && s > 0) base = s;
  }
  return double(view_.GetScaleFactor(component)) * base;
}

bool TViewDrawingResults::SurfaceValues(int64_t surface, int32_t layer, std::array<float, 9>& values) const {
  values = {};
  if (!view_.DataBase || layer < 0) return false;
  const int64_t count = view_.DataBase->Surfaces().Count();
  if (surface < 1 || surface > count) return false;
  float v[9];
  if (!ReadSurfaceValues(view_.SurfaceValues, int64_t(layer) * count + surface, v)) return false;
  std::copy(std::begin(v), std::end(v), values.begin());
  return true;
}

uint8_t TViewDrawingResults::ReinforcementStatus(int64_t surface, int32_t point, int32_t slot) const {
  if (point < 1 || point > 9 || slot < 1 || slot > 4) return 0;
  TSurfaceRebarRec r{};
  if (!DesignOf(view_).Reinforcement(surface, r)) return 0;
  return r.Points[point - 1][75 + slot];
}

bool TViewDrawingResults::HasReinforcementParams(int64_t surface) const {
  return DesignOf(view_).DesignsSurface(surface);
}

bool TViewDrawingResults::HasCrackWidth(int64_t surface, int32_t) const {
  TCrackWidthRec r{};
  return DesignOf(view_).Cracks(surface, r);
}

int32_t TViewDrawingResults::LayerCount() const { return std::max(view_.LayerCount, 1); }

int32_t TViewDrawingResults::LineRun(int64_t line, int32_t layer, size_t limit, std::vector<float>& ordinates,
                                     bool& startLabel, bool& endLabel) const {
  ordinates.clear();
  startLabel = endLabel = false;
  if (!view_.DataBase || layer < 0) return 0;
  const int64_t count = view_.DataBase->Lines().Count();
  if (line < 1 || line > count) return 0;
  const int64_t entry = int64_t(layer) * count + line;
  TLineValueEntry e{};
  if (!ReadLineEntry(view_.LineValues, entry, e)) return 0;
  std::vector<TLineValuePoint> points;
  const size_t n = ReadLinePoints(view_.LineValues, entry, points, limit);
  ordinates.reserve(2 * n);
  for (size_t k = 0; k < n; ++k) {
    ordinates.push_back(points[k].Position);
    ordinates.push_back(points[k].Value);
  }
  startLabel = e.StartLabel != 0;
  endLabel = e.EndLabel != 0;
  return int32_t(n);
}

bool TViewDrawingResults::SteelCheckGroups(std::array<int32_t, 3>& counts) const {
  return DesignOf(view_).SteelCheckGroups(counts);
}
