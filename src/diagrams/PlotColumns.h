// A long curve made short for a raster: of each run of consecutive points
// that fall into one pixel column only the first, the smallest, the largest
// and the last are kept, in their order along the curve. The line through
// them covers the same pixels of that column and joins its neighbours at the
// same points, so it draws the same picture as every point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/devices/DevStd.h"

// column(i) is the pixel column of point i; out receives the kept points.
template <class Column>
void ReduceToPixelColumns(const TPoint2D* pts, size_t n, Column&& column, std::vector<TPoint2D>& out) {
  out.clear();
  size_t i = 0;
  while (i < n) {
    const int32_t c = column(i);
    size_t j = i + 1, lo = i, hi = i;
    for (; j < n && column(j) == c; ++j) {
      if (pts[j].y < pts[lo].y) lo = j;
      if (pts[j].y > pts[hi].y) hi = j;
    }
    const size_t last = j - 1;
    const size_t a = lo < hi ? lo : hi, b = lo < hi ? hi : lo;
    out.push_back(pts[i]);
    if (a != i && a != last) out.push_back(pts[a]);
    if (b != i && b != last && b != a) out.push_back(pts[b]);
    if (last != i) out.push_back(pts[last]);
    i = j;
  }
}
