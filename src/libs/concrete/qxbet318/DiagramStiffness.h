// Reading moment-curvature diagrams at a moment and turning them into
// stiffnesses: the curvature and compressed concrete area at a moment, the
// long-term diagram's cracking points lowered to the short-term ones, the
// effective bending stiffness with creep, and the design stiffnesses EI and
// EA of a cracked or uncracked section.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace concrete {

// 1 when the section cracks under (N, M) by its transformed quantities.
int32_t Is_Gescheurd(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t diagramType);
// Caps the cracking points of a section without bars below its plastic and
// ultimate neighbours.
void Beperk_Scheurmoment(DrsnRecord* drsn, int32_t diagramType);

}  // namespace concrete

// The index (1 or more) of the interval that holds M with the interpolated
// value, or -1 when M lies outside the diagram (output unchanged).
QXBET_EXPORT int32_t Bepaal_Kappa(DrsnRecord* drsn, int32_t diagramType, double M, double* kappa);
QXBET_EXPORT int32_t Bepaal_Abd(DrsnRecord* drsn, int32_t diagramType, double M, double* area);
// The curvature at M = 0, 0 when the diagram does not reach it.
QXBET_EXPORT double Bepaal_Kappa_M0(DrsnRecord* drsn, int32_t diagramType);
QXBET_EXPORT void QXBET_Corrigeer_MNK_lang(BetonDllTable* table, DrsnRecord* drsn);
QXBET_EXPORT int32_t QXBET_Bepaal_Stijfheid(BetonDllTable* table, DrsnRecord* drsn, double N, double M, double Np,
                                            double Mp, double Nv, double Mv, double* kappaShortTotal,
                                            double* kappaShortVar, double* kappaShortPerm, double* kappaLongPerm,
                                            double* kappaEff, double* EIeff, double* EIvar);
QXBET_EXPORT int32_t QXBET_Bepaal_EId_EAd(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                          int32_t diagramType, double* EId, double* EAd);
