// The rows of one surface result point (a corner node or an edge midpoint)
// of the surface point tables: the elements that meet at the point, in the
// order they meet it, each with its values there. One row stands for every
// element ("*") when they all agree; otherwise each element has its own row.
// In the extreme modes the point gets, per component and side, the element
// whose value is extreme there.
#pragma once

#include <cstdint>
#include <vector>

// One row of a point: the element it shows (-1: every element of the point)
// and its position among the point's rows (0 for the first).
struct TPointRow {
  int32_t Element = 0;
  int32_t Position = 0;
  // The index, in the point's element list, of the element whose values the
  // row shows.
  int32_t Source = 0;
};

// Two value records agree when each value is equal to the other's (0 and -0
// agree) or has the very same bits (the same invalid value agrees with
// itself). Only the values are compared, never the bytes between records.
bool PointValuesAgree(const float* a, const float* b, int32_t count);

// elements[i] has the values values[i * valueCount .. + valueCount). No
// elements: no rows. One element: its own row, never "*".
std::vector<TPointRow> PointCaseRows(const std::vector<int32_t>& elements, const std::vector<float>& values,
                                     int32_t valueCount);

// The winner of one component at a point: the position (0-based) of the
// element with the smallest (side 0) or greatest (side 1) value, the first
// one in chain order among equal values; ambiguous when another element
// gives a value equal to it within the result tables' tolerance (0.1 %
// relative, values below 1e-8 count as 0). No values: position -1.
struct TPointExtreme {
  int32_t Position = -1;
  bool Ambiguous = false;
};
TPointExtreme PointExtreme(const std::vector<float>& componentValues, uint8_t side);
