// The 100 display switches of a view, numbered 1 to 100: which symbols,
// numbers, labels, layers and windows the view shows. The array travels
// whole in the view-state record of the model file.
#pragma once

#include <array>
#include <cstdint>

struct TViewSwitches {
  std::array<uint8_t, 100> Bytes{};
  // 0 for a number outside 1 to 100.
  uint8_t Get(int32_t n) const { return n >= 1 && n <= 100 ? Bytes[size_t(n - 1)] : 0; }
  void Set(int32_t n, uint8_t v) {
    if (n >= 1 && n <= 100) Bytes[size_t(n - 1)] = v;
  }
  bool On(int32_t n) const { return Get(n) != 0; }
  bool operator==(const TViewSwitches&) const = default;
};

// Switches that the views read by number.
enum : int32_t {
  swNodeNumbers = 1,
  swPartsDisplay = 3,
  swGrid = 4,
  swArchIdent = 8,
  swCoordWindow = 11,
  swNodeSymbols = 12,
  swSurfaceNumbers = 16,
  swHiddenLines = 19,
  swSurfaceLocal = 20,
  swMesh = 21,
  swSurfaceCentres = 22,
  swDxfShown = 38,
  swGuideLines = 39,
  swInfoPanel = 44,
  swLegend = 45,
  swThicknessLabels = 54,
  swArchShown = 61,
  swOwnLayersShown = 73,
  swOwnLayersIdent = 74,
};

// The switches of a new view: all off, then these on.
inline TViewSwitches DefaultViewSwitches() {
  TViewSwitches s;
  for (int32_t n : {4, 5, 6, 8, 11, 12, 13, 14, 15, 21, 22, 24, 25, 26, 27, 38, 39, 44, 45, 53, 61, 67, 69, 72, 73, 74})
    s.Set(n, 1);
  return s;
}
