// Section design and checks by design code: the entries through which a
// caller designs or checks a section without knowing the code. Each reads
// the design code from the function table and calls the clause rule of
// that code through its slot (NEN 6720 or the Eurocode 2 library); a code
// a function does not serve gives 0 from the design functions and 1 from
// the checks, with zeroed outputs. A clause rule that fails makes the
// function return 0 at once.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

QXBET_EXPORT int32_t QXBET_Bereken_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                            int32_t designOption, int32_t noMinimum, double M1, double M2,
                                            MateriaalRecord* steel, int32_t spanKind, int32_t loadKind, double l,
                                            double x, double y, double* As1, double* As2, int32_t* status);
QXBET_EXPORT int32_t QXBET_Bepaal_Atrek_bij_xmax(BetonDllTable* table, DrsnRecord* drsn, double N,
                                                 int32_t designOption, double M1, double M2, int32_t side,
                                                 MateriaalRecord* steel, double* xmax, double* At, int32_t* status);
// The moment capacity; under NEN 6720 a capacity that the check passes (or
// exceeds by the moment) is followed by the minimum-reinforcement check
// unless skipMinimum is set, and an exceeded capacity stays reported.
QXBET_EXPORT int32_t QXBET_Bepaal_Opneembaar_Moment(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                                    int32_t unused1, int32_t unused2, int32_t unused3,
                                                    int32_t unused4, int32_t spanKind, int32_t loadKind, double l,
                                                    double x, double y, int32_t skipMinimum, double* Mu,
                                                    int32_t* status);
// Crack control of a fully developed pattern: steel stress, its strength,
// equivalent and largest diameter, spacing and largest spacing, and the
// admissible moment (N·mm) of the clause rule's record.
QXBET_EXPORT int32_t QXBET_Scheur_Volledig(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double a,
                                           double b, double N, double M, int32_t p, int32_t q, double r, double s,
                                           double t, int32_t u, double* out1, double* out2, double* out3,
                                           double* out4, double* out5, double* out6, double* out7, int32_t* status);
// The same for a pattern not fully developed: steel stress, strength,
// equivalent and largest diameter and the admissible moment.
QXBET_EXPORT int32_t QXBET_Scheur_Onvolledig(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double a,
                                             double b, double N, double M, int32_t p, int32_t q, double r,
                                             double s, double t, int32_t u, double* out1, double* out2,
                                             double* out3, double* out4, double* out5, int32_t* status);
QXBET_EXPORT int32_t QXBET_Bepaal_Scheurtype(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                             int32_t* crackType);
QXBET_EXPORT int32_t QXBET_Controleer_Beginexcentriciteit(BetonDllTable* table, const int32_t* memberKind, double N,
                                                          double M, double l, double* e0, int32_t* status);
QXBET_EXPORT int32_t QXBET_Minimale_Afmeting(BetonDllTable* table, double b, double h, double j, int32_t i1,
                                             int32_t memberType, int32_t i3, int32_t i4, double k,
                                             double* minimumB, double* minimumH, int32_t* status);
