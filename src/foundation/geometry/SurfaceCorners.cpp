#include "foundation/geometry/SurfaceCorners.h"

#include <algorithm>
#include <cstring>

float SurfaceCentreQ8(const float (&v)[8]) {
  double corners = 0, middles = 0;
  for (int k = 0; k < 8; k += 2) corners += v[k], middles += v[k + 1];
  return float(-0.25 * corners + 0.5 * middles);
}

float SurfaceCentreT6(const float (&v)[6]) {
  double corners = 0, middles = 0;
  for (int k = 0; k < 6; k += 2) corners += v[k], middles += v[k + 1];
  return float(-0.1111111111 * corners + 0.4444444444 * middles);
}

void CompleteSurfaceElement(float* v, int n, int32_t valuesPerPoint) {
  for (int c = 0; c < kPointValues; ++c) {
    auto at = [&](int point) -> float& { return v[(point - 1) * valuesPerPoint + c]; };
    for (int k = 1; k <= n; ++k) at(2 * k) = 0.5f * (at(2 * k - 1) + at(k == n ? 1 : 2 * k + 1));
    if (n == 4) {
      const float q[8] = {at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)};
      at(9) = SurfaceCentreQ8(q);
    } else if (n == 3) {
      const float t[6] = {at(1), at(2), at(3), at(4), at(5), at(6)};
      at(7) = SurfaceCentreT6(t);
    }
  }
}

bool CornersGiveEveryRecord(const std::vector<int8_t>& corners) {
  if (corners.size() < 2) return false;
  return std::all_of(corners.begin() + 1, corners.end(), [](int8_t n) { return n == 3 || n == 4; });
}

namespace {

// The surface (from 1) of record k (from 0).
int32_t CornersRecordSurface(int64_t k, int32_t surfaces) { return int32_t(k % surfaces) + 1; }

}  // namespace

bool PackSmoothedCorners(const float* whole, int64_t first, int64_t n, int32_t surfaces,
                         const std::vector<int8_t>& corners, float* packed) {
  if (surfaces < 1 || int64_t(corners.size()) <= surfaces) return false;
  constexpr int32_t V = kPointValues;
  for (int64_t k = 0; k < n; ++k) {
    const float* w = whole + k * kForceRecordFloats;
    float* p = packed + k * kCornerRecordFloats;
    const int c = corners[size_t(CornersRecordSurface(first + k, surfaces))];
    if (c != 3 && c != 4) return false;
    for (int j = 0; j < c; ++j) std::memcpy(p + j * V, w + 2 * j * V, sizeof(float) * V);
    if (c == 3) {
      std::fill(p + 3 * V, p + 4 * V, 0.0f);
      // A triangle uses seven points: the two after them must be nothing
      // but zero bytes, as the reader gives them.
      for (int32_t i = 7 * V; i < kForceRecordFloats; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &w[i], 4);
        if (bits != 0) return false;
      }
    }
  }
  return true;
}

void UnpackSmoothedCorners(const float* packed, int64_t first, int64_t n, int32_t surfaces,
                           const std::vector<int8_t>& corners, float* whole) {
  constexpr int32_t V = kPointValues;
  for (int64_t k = 0; k < n; ++k) {
    float* w = whole + k * kForceRecordFloats;
    const float* p = packed + k * kCornerRecordFloats;
    std::fill(w, w + kForceRecordFloats, 0.0f);
    const int64_t s = surfaces > 0 ? CornersRecordSurface(first + k, surfaces) : 0;
    const int c = s < int64_t(corners.size()) ? corners[size_t(s)] : 0;
    if (c != 3 && c != 4) continue;
    for (int j = 0; j < c; ++j) std::memcpy(w + 2 * j * V, p + j * V, sizeof(float) * V);
    CompleteSurfaceElement(w, c, V);
  }
}
