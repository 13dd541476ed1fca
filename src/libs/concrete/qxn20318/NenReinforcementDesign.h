// NEN 6720 design of bending reinforcement (8.1 d: the ordinary design by
// the closed formula of a rectangle or the basics library's search, deep
// beams by the lever-arm rule, the compression-zone limit xmax) and the
// minimum reinforcement of 9.9.2.1 (its check and its area, from the
// cracking load). As1 lies at position 1 (tension for M > 0), As2 at
// position 2. Results are 1, or 0 when a step fails or an input is not a
// usable number; the verdict is in the status (0, 1005 reinforcement
// positions missing, 1006, 1007 the minimum governs or the 1.25 rule
// applies, 1011 the minimum is not met, 1012).
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxn20318/NenBending.h"
#include "libs/concrete/qxn20318/QxnExport.h"

extern "C" {

#pragma pack(push, 1)
struct Nen9921Record {
  double M;
  double N;
  double e;  // |M/N|, 0 without a normal force
  double A;
  double W;
  double k;
  double sigmaN;
  double fbm;
  double Mr;
  double Nr;
  double governingMr;  // check only
  double capacity;     // check only
};
#pragma pack(pop)

}  // extern "C"

namespace concrete {

static_assert(sizeof(Nen9921Record) == 96);

// The cracking load of a section under (N, M): k, Mr = 1.4·fbm·W·…, Nr.
struct NenCrackingLoad {
  double A = 0.0, W = 0.0, fbm = 0.0, e = 0.0, k = 0.0, Mr = 0.0, Nr = 0.0;
};
NenCrackingLoad NenCrackingLoadOf(const DrsnRecord* drsn, double N, double M);

// Tensile reinforcement of a rectangle b·d without compression steel for a
// moment M, by the closed formula (no allowance); 0 when M = 0.
double NenRectangleSteel(double fb, double fs, double b, double d, double M);

}  // namespace concrete

QXN_EXPORT int32_t NEN6720_8_1_3_d(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t side, double M1,
                                   double M2, MateriaalRecord* steel, Nen813Record* rec);
QXN_EXPORT int32_t NEN6720_8_1_4_d(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                   MateriaalRecord* steel, int32_t spanKind, int32_t loadKind, double l, double x,
                                   double y, double* As1, double* As2, Nen814Record* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_8_1_1_d(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                   int32_t designOption, double M1, double M2, MateriaalRecord* steel,
                                   NenBendingResult* block, double* As1, double* As2, int32_t* status);
QXN_EXPORT int32_t NEN6720_8_1_d(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption,
                                 double M1, double M2, MateriaalRecord* steel, int32_t spanKind, int32_t loadKind,
                                 double l, double x, double y, double* As1, double* As2, int32_t* status);
QXN_EXPORT int32_t NEN6720_Bepaal_Atrek_bij_xmax(BetonDllTable* table, DrsnRecord* drsn, double N,
                                                 int32_t designOption, double M1, double M2, int32_t side,
                                                 MateriaalRecord* steel, double* xmax, double* At, int32_t* status);
QXN_EXPORT int32_t NEN6720_9_9_2_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t spanKind,
                                   int32_t loadKind, double l, double x, double y, double* Mu, Nen9921Record* rec,
                                   int32_t* status);
QXN_EXPORT int32_t NEN6720_Controleer_Minimum_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                                       int32_t spanKind, int32_t loadKind, double l, double x,
                                                       double y, double* Mu, Nen9921Record* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_9_9_2_1_d(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                     int32_t designOption, double M1, double M2, MateriaalRecord* steel,
                                     double Areq, int32_t spanKind, int32_t loadKind, double l, double x, double y,
                                     double* Amin, Nen9921Record* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_Bereken_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                            int32_t designOption, int32_t noMinimum, double M1, double M2,
                                            MateriaalRecord* steel, int32_t spanKind, int32_t loadKind, double l,
                                            double x, double y, double* As1, double* As2, int32_t* status);
// The closed formula in single precision, by reference: the tensile steel
// (mm²) and its percentage of b·d. A moment above 27·f'b·b·d²/56, which no
// tensile steel alone carries, or an input that is not a usable number
// gives -1.
QXN_EXPORT float WAPBEN(float* fb, float* fs, float* b, float* d, float* M);
QXN_EXPORT float WAPPCT(float* fb, float* fs, float* b, float* d, float* M);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&NEN6720_Bereken_Wapening), concrete::clause::DesignFn>);
static_assert(std::is_same_v<decltype(&NEN6720_Bepaal_Atrek_bij_xmax), concrete::clause::AtXmaxFn>);
static_assert(std::is_same_v<decltype(&NEN6720_9_9_2_1), concrete::clause::NenMinimumFn>);
static_assert(sizeof(Nen9921Record) == concrete::clause::kNenMinimumBlock);
