// NEN 6720 chapter 6: the design values of concrete, reinforcing steel and
// prestressing steel, their tables, and the material records with their
// stress-strain diagrams that the basics library wraps. Results are 1 for
// success and 0 for failure; NaN, infinite or negative grades, heights and
// moduli are refused. A constructor that fails frees what it built and
// leaves its output null.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Table 1: aggregate kinds (0 normal concrete) with density and unit weight.
QXN_EXPORT int32_t NEN6720_5_1_1_T_1(BetonDllTable* table, int32_t key, char* name, int32_t size, double* density,
                                     double* unitWeight);
QXN_EXPORT int32_t NEN6720_6_1_1(BetonDllTable* table, double grade, int32_t mode, double* fbCompr, double* fck,
                                 double* factor);
QXN_EXPORT int32_t NEN6720_6_1_2(BetonDllTable* table, double grade, int32_t mode, double height, double* fbRep,
                                 double* fb, double* fbm, double* fbmFlexural, double* factor);
QXN_EXPORT int32_t NEN6720_6_1_3(BetonDllTable* table, double grade, double* eb);
QXN_EXPORT int32_t NEN6720_6_1_4(BetonDllTable* table, NenBetonGegevens* concrete, int32_t mode, int32_t tension,
                                 double height, int32_t kind, SeDiagram** out);
QXN_EXPORT int32_t NEN6720_Create_Beton(BetonDllTable* table, double grade, int32_t aggregate, int32_t mode,
                                        int32_t tension, double modulusUls, double modulusSls, double creep,
                                        double height, NenBetonGegevens** out);
QXN_EXPORT void NEN6720_Delete_Beton(BetonDllTable* table, NenBetonGegevens** record);

// Table 12: reinforcing steel; εsu as a ratio.
QXN_EXPORT int32_t NEN6720_6_2_T_12(BetonDllTable* table, int32_t key, char* name, int32_t size, double* fsRep,
                                    double* fsPrinted, double* epsUltimate);
QXN_EXPORT int32_t NEN6720_6_2_1(BetonDllTable* table, int32_t key, int32_t mode, char* name, int32_t size,
                                 double* fsRep, double* fs, double* epsUltimate, double* gammaS);
QXN_EXPORT void NEN6720_6_2_2(BetonDllTable* table, double* es);
QXN_EXPORT int32_t NEN6720_6_2_5(BetonDllTable* table, NenBetonStaalGegevens* steel, int32_t kind,
                                 SeDiagram** out);
QXN_EXPORT int32_t NEN6720_Create_BetonStaal(BetonDllTable* table, int32_t key, int32_t mode,
                                             NenBetonStaalGegevens** out);
QXN_EXPORT void NEN6720_Delete_BetonStaal(BetonDllTable* table, NenBetonStaalGegevens** record);

// Table 13: prestressing steel; εpu as a ratio.
QXN_EXPORT int32_t NEN6720_6_3_T_13(BetonDllTable* table, int32_t key, char* name, int32_t size, int32_t* form,
                                    double* fpk, double* fpudPrinted, double* fpRep, double* fpdPrinted,
                                    double* epsUltimate);
QXN_EXPORT int32_t NEN6720_6_3_1(BetonDllTable* table, int32_t key, int32_t mode, char* name, int32_t size,
                                 int32_t* form, double* fpRep, double* fpd, double* epsUltimate, double* gammaP);
QXN_EXPORT int32_t NEN6720_6_3_2(BetonDllTable* table, int32_t key, int32_t mode, char* name, int32_t size,
                                 int32_t* form, double* fpk, double* fpud, double* epsUltimate, double* gammaP);
QXN_EXPORT void NEN6720_6_3_3(BetonDllTable* table, double* ep);
// Clause 4.1.4.5 a: the largest initial prestress with and without overstress.
QXN_EXPORT int32_t NEN6720_4_1_4_5_a(BetonDllTable* table, int32_t key, int32_t mode, double* withOverstress,
                                     double* largest);
QXN_EXPORT int32_t NEN6720_6_3_7(BetonDllTable* table, NenVoorspanStaalGegevens* steel, int32_t kind,
                                 SeDiagram** out);
QXN_EXPORT int32_t NEN6720_Create_VoorSpanStaal(BetonDllTable* table, int32_t key, int32_t mode,
                                                NenVoorspanStaalGegevens** out);
QXN_EXPORT void NEN6720_Delete_VoorSpanStaal(BetonDllTable* table, NenVoorspanStaalGegevens** record);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&NEN6720_Create_Beton), concrete::clause::NenCreateBetonFn>);
static_assert(std::is_same_v<decltype(&NEN6720_Create_BetonStaal), concrete::clause::NenCreateSteelFn>);
static_assert(std::is_same_v<decltype(&NEN6720_Create_VoorSpanStaal), concrete::clause::NenCreatePrestressFn>);
static_assert(std::is_same_v<decltype(&NEN6720_Delete_Beton), concrete::clause::DeleteDataFn<NenBetonGegevens>>);
static_assert(
    std::is_same_v<decltype(&NEN6720_Delete_BetonStaal), concrete::clause::DeleteDataFn<NenBetonStaalGegevens>>);
static_assert(std::is_same_v<decltype(&NEN6720_Delete_VoorSpanStaal),
                             concrete::clause::DeleteDataFn<NenVoorspanStaalGegevens>>);
