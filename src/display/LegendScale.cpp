/*
 * These functions turn level counts, font heights and window heights into one another without
 * keeping state. Sizes build on each other: the box gives the row pitch, the pitch and top box
 * give the window height, and DragLevelCount runs that last step backwards.
 */
#include "display/LegendScale.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/settings/ColorSchemes.h"

int32_t ClampLevelCount(int32_t n) { return std::clamp(n, kMinLevelCount, kMaxLevelCount); }

int32_t TopBoxIndex(int32_t n, uint8_t scaleKind) { return scaleKind == 2 ? n : n - 1; }

void InterpolateLevels(TLevels& values, int32_t n, float lowest, float highest) {
  n = ClampLevelCount(n);
  if (n == 1) {
    values[1] = 0;
    return;
  }
  // Five levels from 0 to 10 give a step of 2.5. The early return for a single level keeps this
  // divisor above zero.
  const float step = (highest - lowest) / float(n - 1);
  for (int32_t i = 1; i < n; ++i) values[size_t(i)] = lowest + float(i - 1) * step;
  values[size_t(n)] = highest;
}

int32_t LegendBoxSize(int32_t fontHeight, int32_t measuredTextHeight) {
  const int32_t h = fontHeight != 0 ? std::abs(fontHeight) : std::abs(measuredTextHeight);
  return std::max(2, h * 12 / 10);
}

int32_t LegendRowPitch(int32_t boxSize) { return std::max(1, boxSize * 130 / 100); }

int32_t LegendHeight(int32_t pitch, int32_t topBox, int32_t headerBottom, int32_t editHeight) {
  return pitch * (topBox + 2) + headerBottom + pitch / 2 + editHeight;
}

int32_t DragLevelCount(int32_t height, int32_t editHeight, int32_t pitch, int32_t headerBottom, uint8_t scaleKind) {
  if (pitch <= 0) return 0;
  // This inverts LegendHeight: pitch 20, top box 9, header 30 and edit 25 make 285, and (285 - 25
  // - 10 - 30) / 20 - 2 gives 9 again.
  const int32_t k = (height - editHeight - pitch / 2 - headerBottom) / pitch - 2;
  if (scaleKind == 2) return k >= 1 && k <= 29 ? k : 0;
  return k >= 0 && k <= 28 ? k + 1 : 0;
}

void ChooseScaleColours(int32_t topBox, std::array<int32_t, 31>& indexes, bool reduced, bool reverse) {
  TMapColorList list{};
  const int32_t n = ChooseMapColors(topBox, list, reduced ? 1 : 0, reverse ? 1 : 0);
  for (int32_t i = 0; i < 31; ++i) indexes[size_t(i)] = i < n ? list[size_t(i)] : 0;
}
