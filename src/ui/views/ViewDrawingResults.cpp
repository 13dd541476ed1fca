#include "ui/views/ViewDrawingResults.h"

#include <algorithm>
#include <cmath>

#include "model/core/KorvDataBase.h"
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
