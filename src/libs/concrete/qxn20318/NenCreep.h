// NEN 6720 clauses 6.1.5 (creep) and 6.1.6 (shrinkage): the final creep
// coefficient and the final shrinkage strain (per mille) as products of
// table factors, each clause and table an entry of its own. An argument
// outside a table gives 0; NaN, infinite or negative inputs give 0.0.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxn20318/QxnExport.h"

QXN_EXPORT double NEN6720_6_1_5(BetonDllTable* table, double grade, int32_t aggregate, double hm, double rh,
                                double t0, int32_t cement, double t);
QXN_EXPORT double NEN6720_6_1_5_T_4(BetonDllTable* table, double rh);
QXN_EXPORT double NEN6720_6_1_5_T_5(BetonDllTable* table, double t0, int32_t cement);
QXN_EXPORT double NEN6720_6_1_5_T_6(BetonDllTable* table, double grade);
QXN_EXPORT double NEN6720_6_1_5_T_7(BetonDllTable* table, double hm);
QXN_EXPORT double NEN6720_6_1_5_T_8(BetonDllTable* table, double grade, double rh);
// Notional thickness 2·A / u; 0 without a perimeter.
QXN_EXPORT double NEN6720_6_1_5_hm(BetonDllTable* table, double area, double perimeter);
QXN_EXPORT double NEN6720_6_1_6(BetonDllTable* table, double grade, int32_t lightweight, double hm, double rh,
                                double t, double reinforcement);
QXN_EXPORT double NEN6720_6_1_6_T_9(BetonDllTable* table, double rh);
QXN_EXPORT double NEN6720_6_1_6_T_10(BetonDllTable* table, double hm);
QXN_EXPORT double NEN6720_6_1_6_T_11(BetonDllTable* table, double grade, double rh);
