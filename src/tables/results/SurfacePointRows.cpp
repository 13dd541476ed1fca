#include "tables/results/SurfacePointRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
bool SameValue(float a, float b) {
  if (a == b) return true;
  uint32_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// The result tables' notion of two extremes being the same.
bool EqualExtremes(float a, float b) {
  constexpr float kZero = 1e-8f, kRelative = 0.001f;
  const float fa = std::fabs(a) < kZero ? 0.0f : a;
  const float fb = std::fabs(b) < kZero ? 0.0f : b;
  if (fa == fb) return true;
  return std::fabs(fa - fb) <= kRelative * std::max(std::fabs(fa), std::fabs(fb));
}
}  // namespace

bool PointValuesAgree(const float* a, const float* b, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!SameValue(a[i], b[i])) return false;
  return true;
}

std::vector<TPointRow> PointCaseRows(const std::vector<int32_t>& elements, const std::vector<float>& values,
                                     int32_t valueCount) {
  std::vector<TPointRow> rows;
  const size_t n = elements.size();
  if (n == 0 || valueCount <= 0 || values.size() < n * size_t(valueCount)) return rows;
  const float* reference = values.data();
  size_t firstDiffering = n;
  for (size_t i = 1; i < n && firstDiffering == n; ++i)
    if (!PointValuesAgree(reference, values.data() + i * size_t(valueCount), valueCount)) firstDiffering = i;
  if (firstDiffering == n) {
    rows.push_back({n > 1 ? -1 : elements[0], 0, 0});
    return rows;
  }
  rows.reserve(n);
  for (size_t i = 0; i < n; ++i) rows.push_back({elements[i], int32_t(i), int32_t(i)});
  return rows;
}

TPointExtreme PointExtreme(const std::vector<float>& componentValues, uint8_t side) {
  TPointExtreme result;
  for (size_t i = 0; i < componentValues.size(); ++i) {
    const float v = componentValues[i];
    if (std::isnan(v)) continue;
    if (result.Position < 0) {
      result.Position = int32_t(i);
      continue;
    }
    const float best = componentValues[size_t(result.Position)];
    if (side == 0 ? v < best : v > best) result.Position = int32_t(i);
  }
  if (result.Position < 0) return result;
  const float best = componentValues[size_t(result.Position)];
  for (size_t i = 0; i < componentValues.size(); ++i)
    if (int32_t(i) != result.Position && !std::isnan(componentValues[i]) && EqualExtremes(componentValues[i], best))
      result.Ambiguous = true;
  return result;
}
