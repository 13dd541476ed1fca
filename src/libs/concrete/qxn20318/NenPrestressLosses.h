// NEN 6720 and NEN 6725 prestress losses, bar by bar in the calculation bars
// of a prestressed section: the prestress after the elastic shortening at
// transfer, the working prestress after creep, shrinkage and relaxation (by
// NEN 6720, and in two stages by NEN 6725 for a precast element with a
// topping), and the concrete compressive stress at transfer (8.1.7).
// Results are 1, or 0 when the prestress load or a clause fails or an input
// is not a usable number; bars already updated stay updated.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxn20318/QxnExport.h"

extern "C" {

#pragma pack(push, 1)
struct AanvangsDrukResultaat {
  double M;
  double N;
  double e;
  double sigma;  // magnitude of the governing concrete stress
  double factor;     // 0.75 or 0.6
  double reference;  // the strength the factor applies to
  double limit;
};
#pragma pack(pop)

}  // extern "C"

static_assert(sizeof(AanvangsDrukResultaat) == 56);

// Table 14: relaxation in percent after 1000 hours at r = 100·σp0/fpk.
QXN_EXPORT double NEN6720_6_3_6_T_14(BetonDllTable* table, double r, int32_t relaxationClass);
QXN_EXPORT int32_t NEN6720_Bepaal_AanvangsVoorSpanning(BetonDllTable* table, DrsnRecord* drsn, double dM0,
                                                       double Ec0);
QXN_EXPORT int32_t NEN6720_Bepaal_WerkVoorSpanning(BetonDllTable* table, DrsnRecord* drsn, double dN, double dM0,
                                                   double dM, double grade, double Ec0, double hm, double rh,
                                                   double t0, double t, int32_t unused);
QXN_EXPORT int32_t NEN6725_Bepaal_WerkVoorSpanning(BetonDllTable* table, DrsnRecord* drsn, double t, double rh1,
                                                   double rh2, int32_t cement1, int32_t cement2, double grade0,
                                                   int32_t unused);
QXN_EXPORT int32_t NEN6720_8_1_7(BetonDllTable* table, DrsnRecord* drsn, double fc0, double Ec0,
                                 AanvangsDrukResultaat* result, int32_t* flag);
QXN_EXPORT int32_t NEN6720_Controleer_AanvangsDrukspanning(BetonDllTable* table, DrsnRecord* drsn, double fc0,
                                                           double Ec0, AanvangsDrukResultaat* result,
                                                           int32_t* flag);
