// Design-code-independent capacity work on a section: the ultimate moment
// read off its moment-curvature diagram, the tensile reinforcement present,
// the required reinforcement by a bounded search on a trial bar area, the
// acting moment for a strain at a level, the prestress load and the width
// at a level.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace concrete {

// Status codes of the reinforcement design.
constexpr int32_t kAbenNoTensionStress = 1000;
constexpr int32_t kAbenNoCompressionStress = 1001;
constexpr int32_t kAbenTensionNotInTension = 1002;
constexpr int32_t kAbenCompressionNotCompressed = 1003;
constexpr int32_t kAbenNoLeverArm = 1004;
constexpr int32_t kAbenPositionMissing = 1005;
constexpr int32_t kAbenNoSolution = 1006;

constexpr int kAbenMaxSteps = 100;
constexpr int32_t kAbenCircleBars = 18;
constexpr int32_t kShapeCircle = 26;

}  // namespace concrete

QXBET_EXPORT int32_t QXBET_Bepaal_Mu(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t designOption,
                                     int32_t momentMode, int32_t side, double* Mu);
QXBET_EXPORT int32_t QXBET_Bepaal_Aanwezige_Trekwapening(BetonDllTable* table, DrsnRecord* drsn, double N,
                                                         int32_t designOption, int32_t momentMode, int32_t side,
                                                         double* area, double* level);
// As1 at position 1, As2 at position 2; result 1 (0 only when a step it
// calls fails), the outcome in *status.
QXBET_EXPORT int32_t QXBET_Bereken_Aben(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                        int32_t designOption, double xmax, MateriaalRecord* steel, double startArea,
                                        double maxArea, double* As1, double* As2, int32_t* status);
// The tensile reinforcement that balances the concrete of a compression zone
// of depth xmax at the ultimate strain (side flag nonzero: compressed at the
// top, tension steel at position 2).
QXBET_EXPORT int32_t QXBET_Bepaal_At_xmax(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t designOption,
                                          int32_t sideFlag, double xmax, MateriaalRecord* steel, double* At,
                                          int32_t* status);
QXBET_EXPORT int32_t QXBET_Bepaal_Optredend_Moment(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t side,
                                                   int32_t designOption, double y, double strain, double* M);
QXBET_EXPORT int32_t QXBET_Bepaal_Voorspan_Belasting(BetonDllTable* table, DrsnRecord* drsn, int32_t kind,
                                                     double* N, double* e, double* M);
QXBET_EXPORT void QXBET_Bepaal_Breedte(BetonDllTable* table, DrsnRecord* drsn, double y, double* width);
