// The moment-curvature diagram of a section under an axial force: each
// characteristic state (cracking, yielding, plasticity and crushing of the
// concrete, rupture of the steel) found by holding one fibre at a
// characteristic strain of its material and solving the plane for
// equilibrium, kept in the record's slot of the diagram type and rebuilt
// only when its inputs change.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace concrete {

constexpr int kMnkMaxControlPoints = 59;
constexpr int kMnkMaxBarGroups = 25;
constexpr int32_t kPointEurocodePivot = 1003;

// The first pair of consecutive points i−1, i with M(i−1) ≤ M ≤ M(i):
// 0 with their top and bottom strains, or kPointSteelTensionRupture when
// there is none.
int32_t Zoek_MnkInterval(const DrsnRecord* drsn, double M, int32_t diagramType, double* epsTopA, double* epsBotA,
                         double* epsTopB, double* epsBotB);

}  // namespace concrete

// Builds the diagram of slot diagramType for the axial force N: b the moment
// sign (0 both, 1 positive, -1 negative), c the detail level (a material's
// point counts when c reaches its level), keepDetails the contribution
// lists. 1, or 0 when a step fails.
QXBET_EXPORT int32_t QXBET_Bepaal_MnkDiagram(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t diagramType,
                                             int32_t b, int32_t c, int32_t keepDetails);
