// NEN 6720 shear check of a member without shear reinforcement at a
// distance x from its end: the prestress transmitted there (9.7.3), then a
// section cracked in bending is checked with the shear strength τ1
// (8.2.3.1, with the normal-stress term of 8.2.3.2) and an uncracked one
// with the principal tensile stress (8.2.3.3). Results are 1, or 0 when a
// step fails or an input is not a usable number; the verdict is in the
// status (0 satisfied, 1 |V| > Vu, 2 in the end zone, not checked).
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxn20318/QxnExport.h"

extern "C" {

#pragma pack(push, 1)
struct Nen8231Record {
  double g;
  double r;  // shear slenderness |M/(V·d)|
  double M;
  double V;
  double A0;
  double kLambda;
  double kh;
  double tensionArea;
  double omega;
  double deltaTau;
  double tau1;
};
struct NenShearResult {
  double fb;
  double lt;
  double a;
  double b;
  double d;
  double x;
  double Np;
  double Mp;
  double M;
  double sigma;
  double sigmaN;
  int32_t clause;
  Nen8231Record strength;
  double S;
  double tau8233;
  double V;
  double tauD;
  double Vu;
  double tauU;
};
#pragma pack(pop)

}  // extern "C"

namespace concrete {

static_assert(sizeof(Nen8231Record) == 88);
static_assert(sizeof(NenShearResult) == 228 && offsetof(NenShearResult, clause) == 88 &&
              offsetof(NenShearResult, strength) == 92 && offsetof(NenShearResult, S) == 180 &&
              offsetof(NenShearResult, tauU) == 220);

constexpr int32_t kNenClauseShearCracked = 672008231;
constexpr int32_t kNenClauseShearUncracked = 672008233;

}  // namespace concrete

QXN_EXPORT int32_t NEN6720_Controleer_Dwarskracht(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                                  double V, double x, double b, double a, double fb0,
                                                  NenShearResult* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_8_2_3_1(BetonDllTable* table, DrsnRecord* drsn, double N, double sigmaN, double M,
                                   double V, int32_t unitKLambda, double b, double A0, Nen8231Record* rec);
QXN_EXPORT void NEN6720_8_2_3_2(BetonDllTable* table, double sigmaN, double* tau1, double* deltaTau);
QXN_EXPORT void NEN6720_8_2_3_3(BetonDllTable* table, double fb, double sigmaN, double I, double S, double d,
                                double* tau);
// Transmission of prestress of one bar: 0 for a bar kind other than 2, 4, 5
// and 6 or a top-bar flag other than 0 and 1, with the lengths left 0.
QXN_EXPORT int32_t NEN6720_9_7_3(BetonDllTable* table, double diameter, int32_t barKind, int32_t topBar, double fbc,
                                 double fbc0, double fpd, double fpud, double sigmaP0, double* lt, double* lbpd,
                                 double* ltot);
