// The pages of the value window for the results of a surface element at the
// picked point: internal forces by the element's kind (only the block of the
// shown component), the same forces in percent of a reference, the stresses
// of one stress group and the nonlinear bed moduli. Kept apart from the
// window so that the rows can be built and checked without a display.
#pragma once

#include <cstdint>

#include "display/ErtekRows.h"

struct TErtekRequest;

// Surface kinds of the element's kind byte.
constexpr uint8_t kMembraneKind1 = 1, kMembraneKind2 = 2, kPlateKind = 3, kShellKind = 4;

constexpr int32_t kSurfaceForceCount = 19;
constexpr int32_t kSurfaceRatioCount = 8;
constexpr int32_t kSurfaceStressCount = 9;
constexpr int32_t kBedModulusCount = 2;

// Whether an element of the kind carries internal force component n (1-19).
bool SurfaceKindListsForce(uint8_t surfaceKind, int32_t n);
// The unit quantity of internal force component n.
int32_t SurfaceForceQuantity(int32_t n);
// The first and last component of the block that holds n: 1-9, 10-15 or 16-19
// (a number outside 1-19 takes the first block).
void SurfaceForceBlock(int32_t n, int32_t& first, int32_t& last);
// Whether the percentage window of the kind lists component n (1-8).
bool SurfaceKindListsRatio(uint8_t surfaceKind, int32_t n);

// Internal forces: Values1 (and Values2) hold the 19 components, Kind the
// surface kind, DisplayedRow the shown component (id - 17). Only the block of
// the shown component is listed, and of it what the kind carries.
TErtekPage SurfaceForceRows(const TErtekRequest& r);
// Percentages: Values1 holds the eight components already in percent of the
// reference, Kind the surface kind, DisplayedRow id - 121. One column.
TErtekPage SurfaceRatioRows(const TErtekRequest& r);
// Stresses: Values1 (and Values2) hold eight stresses and a direction, Number
// the stress group 1 to 3 (none outside it), DisplayedRow the index 1 to 9.
// Never titles.
TErtekPage SurfaceStressRows(const TErtekRequest& r);
// Bed moduli: Values1 holds the two moduli, DisplayedRow id - 168; rows only
// under the Dutch design code, the one that keeps them.
TErtekPage BedModulusRows(const TErtekRequest& r, uint8_t designCode);
