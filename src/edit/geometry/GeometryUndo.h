// The table groups an undo step of a geometry tool holds: nodes, lines,
// elements, loads, settings and dimension lines.
#pragma once

#include <cstdint>

constexpr uint16_t kGeometryUndoMask = 0x189E;
// The dimension table's group alone.
constexpr uint16_t kDimensionUndoMask = 0x1000;
