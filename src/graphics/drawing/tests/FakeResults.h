// A result display for the drawing tests: levels given by the test, band b the
// palette index b unless the test says otherwise, and surface values by element.
#pragma once

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/tests/FakeView.h"

class TFakeResults : public TDrawingResults {
 public:
  std::vector<double> levels;  // levels 1..n (index 0 unused)
  std::array<int32_t, 31> colours{};
  int32_t component = 18;
  uint8_t drawingKind = 0;
  std::map<int64_t, std::array<float, 9>> surfaceValues;
  std::map<std::tuple<int64_t, int32_t, int32_t>, uint8_t> status;  // (surface, point, slot)
  bool reinforcementParams = true;
  bool crackWidths = false;

  // Levels lo, lo + step, ... (count of them); band b takes palette index b.
  TFakeResults(double lo = 0, double step = 1, int32_t count = 11) {
    levels.push_back(0);
    for (int32_t i = 0; i < count; ++i) levels.push_back(lo + step * i);
    for (int32_t b = 0; b < 31; ++b) colours[size_t(b)] = b;
  }
  int32_t Count() const { return int32_t(levels.size()) - 1; }
  int32_t LevelIndex(double v) const override {
    const int32_t n = Count();
    if (!(v >= levels[1])) return 0;
    int32_t b = 1;
    while (b < n && v >= levels[size_t(b + 1)]) ++b;
    return b;
  }
  double Level(int32_t i) const override { return i >= 1 && i <= Count() ? levels[size_t(i)] : 0; }
  int32_t BandColour(int32_t band) const override { return colours[size_t(std::clamp(band, 0, 30))]; }
  int32_t Component() const override { return component; }
  uint8_t DrawingKind() const override { return drawingKind; }
  bool SurfaceValues(int64_t s, int32_t, std::array<float, 9>& v) const override {
    const auto it = surfaceValues.find(s);
    if (it == surfaceValues.end()) return false;
    v = it->second;
    return true;
  }
  uint8_t ReinforcementStatus(int64_t s, int32_t point, int32_t slot) const override {
    const auto it = status.find({s, point, slot});
    return it == status.end() ? 0 : it->second;
  }
  bool HasReinforcementParams(int64_t) const override { return reinforcementParams; }
  bool HasCrackWidth(int64_t, int32_t) const override { return crackWidths; }
};

// The test view with a result display.
class TResultFakeView : public TFakeView {
 public:
  using TFakeView::TFakeView;
  TFakeResults results;
  const TDrawingResults* DrawResults() const override { return &results; }
};
