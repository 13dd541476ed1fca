/*
 * Answers what the result drawings ask about a view, reading the view's state on each call and
 * keeping nothing of its own. Shown values, extremes and ranges come from the view's own tables,
 * statuses and cracks from its design results, and derived values and stresses from its result
 * objects. A method that returns a success flag and fills an output clears that output first, so a
 * missing source or an index out of range leaves zeros behind. Surfaces count from 1 and layers
 * from 0.
 */
#include "ui/views/ViewDrawingResults.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/ViewData.h"

namespace {
// Gives a usable reference with or without design results, so the design queries below need no
// null check of their own.
const TViewDesignResults& DesignOf(const TViewData& v) {
  return v.DesignResults ? *v.DesignResults : NoDesignResults();
}
}  // namespace

int32_t TViewDrawingResults::LevelIndex(double value) const { return view_.LevelIndex(value); }

// An index outside the table takes the nearest end: -1 reads level 0 and 31 reads level 30.
double TViewDrawingResults::Level(int32_t i) const { return view_.Levels[size_t(std::clamp(i, 0, 30))]; }

// Both the band and the stored colour number are held to 0 to 30, so a table entry of 40 comes
// back as 30.
int32_t TViewDrawingResults::BandColour(int32_t band) const {
  return std::clamp(view_.Colours[size_t(std::clamp(band, 0, 30))], 0, 30);
}

int32_t TViewDrawingResults::Component() const { return view_.Component; }

uint8_t TViewDrawingResults::DrawingKind() const { return view_.DrawingKind; }

double TViewDrawingResults::RaiseScale(int32_t component) const {
  double base = 1;
  if (view_.DataBase && component >= 1 && component <= kResultIdCount) {
    const float s = view_.DataBase->ModelSettings.ResultScales[component - 1];
    // A stored scale that is zero, negative, infinite or NaN is passed over and the base stays 1.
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
  // The buffer holds layer after layer with one record per surface, numbered from 1. With 100
  // surfaces, surface 7 of layer 2 is record 207.
  if (!ReadSurfaceValues(view_.SurfaceValues, int64_t(layer) * count + surface, v)) return false;
  std::copy(std::begin(v), std::end(v), values.begin());
  return true;
}

int32_t TViewDrawingResults::LayerCount() const { return std::clamp(view_.LayerCount, 1, 31); }

bool TViewDrawingResults::SurfaceExtremes(int64_t surface, int32_t layer, std::array<uint8_t, 9>& flags) const {
  flags = {};
  if (!view_.DataBase || layer < 0) return false;
  const int64_t count = view_.DataBase->Surfaces().Count();
  if (surface < 1 || surface > count) return false;
  uint8_t f[9];
  if (!ReadSurfaceExtremes(view_.SurfaceExtremes, int64_t(layer) * count + surface, f)) return false;
  std::copy(std::begin(f), std::end(f), flags.begin());
  return true;
}

uint8_t TViewDrawingResults::ReinforcementStatus(int64_t surface, int32_t point, int32_t slot) const {
  if (point < 1 || point > 9 || slot < 1 || slot > 4) return 0;
  TSurfaceRebarRec r{};
  if (!DesignOf(view_).Reinforcement(surface, r)) return 0;
  // Point and slot count from 1. The four status bytes of a point lie at offsets 76 to 79, so slot
  // 2 reads byte 77.
  return r.Points[point - 1][75 + slot];
}

void TViewDrawingResults::ReinforcementStatuses(int64_t surface, int32_t slot,
                                                std::array<uint8_t, 9>& statuses) const {
  statuses.fill(0);
  if (slot < 1 || slot > 4) return;
  // One record serves all nine points, which saves fetching it again for each of them.
  TSurfaceRebarRec r{};
  if (!DesignOf(view_).Reinforcement(surface, r)) return;
  for (size_t p = 0; p < 9; ++p) statuses[p] = r.Points[p][75 + slot];
}

bool TViewDrawingResults::HasReinforcementParams(int64_t surface) const {
  return DesignOf(view_).DesignsSurface(surface);
}

bool TViewDrawingResults::HasCrackWidth(int64_t surface, int32_t) const {
  TCrackWidthRec r{};
  return DesignOf(view_).Cracks(surface, r);
}

bool TViewDrawingResults::ComponentRange(int32_t component, double& lo, double& hi) const {
  lo = hi = 0;
  if (component < 1 || component > kViewResultIdCount) return false;
  const TResultRange r = view_.ModelRanges[size_t(component - 1)];
  lo = r.Min;
  hi = r.Max;
  return true;
}

bool TViewDrawingResults::SurfaceDerivedPoint(int64_t surface, int32_t layer, int32_t point,
                                              std::array<float, 11>& values) const {
  values = {};
  TFelIgeDerivPont r{};
  if (!view_.ResultObjects || layer < 0 || point < 0 || point > 8 ||
      !view_.ResultObjects->SurfaceDerivedAt(surface, view_.ResultNumber + layer, point, r))
    return false;
  // The first eleven singles of the record are taken in their stored order, so a change to the
  // record's layout changes what the drawings get.
  std::memcpy(values.data(), &r, sizeof(float) * values.size());
  return true;
}

bool TViewDrawingResults::SurfaceStressPoint(int64_t surface, int32_t layer, int32_t point, int32_t face,
                                             std::array<float, 9>& values) const {
  values = {};
  TSurfaceStressRec r{};
  if (!view_.ResultObjects || layer < 0 || point < 0 || point > 8 || face < 1 || face > 3 ||
      !view_.ResultObjects->SurfaceStresses(surface, view_.ResultNumber + layer, r))
    return false;
  // Each point stores its faces one after another, nine values apiece, so face 3 starts at index
  // 18.
  std::memcpy(values.data(), &r.p[point][9 * (face - 1)], sizeof(float) * values.size());
  return true;
}

bool TViewDrawingResults::CrackDirections(int64_t surface, int32_t point, int32_t face,
                                          std::array<TCrackDirection, 2>& directions) const {
  directions = {};
  TCrackWidthRec r{};
  if (point < 0 || point > 8 || face < 0 || face > 1 || !DesignOf(view_).DesignsSurface(surface) ||
      !DesignOf(view_).Cracks(surface, r))
    return false;
  // Singles 11 and 12 of a face block are the crack and the principal direction, 13 to 16 the widths
  // at the reinforcement and at the surface, across and along the principal direction.
  const uint8_t* f = r.Points[point][face];
  // Entry 0 takes singles 13, 15 and 11, entry 1 takes 14, 16 and 12, so each pair of widths stays
  // with its own direction.
  directions[0] = {SingleAt(f, 13), SingleAt(f, 15), SingleAt(f, 11)};
  directions[1] = {SingleAt(f, 14), SingleAt(f, 16), SingleAt(f, 12)};
  return true;
}
