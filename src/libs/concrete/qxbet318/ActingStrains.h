// The strain state of a section under acting N and M, found on its
// moment-curvature diagram and cached in the diagram slot, and the stress
// and strain of one bar in that state.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace concrete {

constexpr int32_t kActingOutsideDiagram = 1008;
constexpr int32_t kActingNotComputed = 1009;

}  // namespace concrete

// 1 with the state in *out (err 0), or with err 1008 (M outside the diagram)
// or 1009 (no state at M) and *out untouched; 0 when the diagram cannot be
// built.
QXBET_EXPORT int32_t QXBET_Bepaal_Optredende_Rekken(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                                    int32_t diagramType, MnkPunt* out, int32_t* err);
// The total stress and strain of the bar at height y of that diameter and
// steel in the acting state: 1 when found; 0 without such a bar or a diagram
// of its steel; 1 with err set and zero outputs when there is no state.
QXBET_EXPORT int32_t QXBET_Bepaal_Optredende_Staalspanning(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                                           int32_t diagramType, double y, double diameter,
                                                           MateriaalRecord* steel, double* stress, double* strain,
                                                           int32_t* err);
