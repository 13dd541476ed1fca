// NEN 6720 clause 8.7: crack control. Which crack pattern applies (8.7.1);
// for the tensile bar layer the largest diameter or spacing at the acting
// steel stress, and the largest moment at which the rule is just met, for a
// fully developed (8.7.2) and a not fully developed pattern (8.7.3); the
// tables 38, 39, 41 and 43. Results are 1, or 0 when no bar layer can be
// judged, a step fails or an input is not a usable number; the verdict is
// in the status (0 satisfied, 1010 not satisfied).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxn20318/QxnExport.h"

extern "C" {

#pragma pack(push, 1)
struct Nen872Record {
  double M;
  double N;
  double c1;
  double c2;
  double kh;
  double xi;
  double sigmaS;
  double sigmaSAgain;
  double fs;
  double M1;
  double M2;
  double k1;
  double k2;
  double diameterEq;
  double diameterMax;
  double s;
  double sMax;
  double Madm;
};
struct Nen873Record {
  double M;
  double N;
  double c1;
  double c3;
  double xi;
  double deltaSigma;  // always 0
  double sigmaS;
  double sigmaSAgain;
  double B;
  double fs;
  double M1;
  double M2;
  double k1;
  double diameterEq;
  double diameterMax;
  double Madm;
};
struct Nen874Record {
  double M;
  double Mp;
  double As;
  double Ap;
  double rhoP;
  double k;
  double t1;
  double t2;
  double a;
  double ep;
  double sigmaN;
  double sigmaEdge;
  double zero;
  double sigmaAdm;
  double W;
  double xiMin;
  double fbm;
  double Madm;
};
#pragma pack(pop)

}  // extern "C"

namespace concrete {

static_assert(sizeof(Nen872Record) == 144 && offsetof(Nen872Record, Madm) == 136);
static_assert(sizeof(Nen873Record) == 128 && offsetof(Nen873Record, Madm) == 120);
static_assert(sizeof(Nen874Record) == 144 && offsetof(Nen874Record, Madm) == 136);

constexpr int32_t kNenCrackCheck = 1;
constexpr int32_t kNenCrackAdmissible = 2;
constexpr int32_t kNenCrackBoth = 3;
constexpr int kNenAdmissibleRounds = 500;

// The tensile bar layer's equivalent diameter: bars that touch (centre
// distance one diameter) and are not much thinner than the largest form a
// bundle counted √nb·Ø. 0 when the layer has no bars.
double NenEquivalentDiameter(const DrsnRecord* drsn, int32_t layer);

}  // namespace concrete

QXN_EXPORT int32_t NEN6720_8_7_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t* crackType);
QXN_EXPORT int32_t NEN6720_8_7_2(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double M1, double M2,
                                 double N, double M, int32_t spanKind, int32_t loadKind, double l, double x, double y,
                                 int32_t mode, Nen872Record* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_8_7_3(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double M1, double M2,
                                 double N, double M, int32_t spanKind, int32_t loadKind, double l, double x, double y,
                                 int32_t mode, Nen873Record* rec, int32_t* status);
// Prestressed sections: the edge stress against the admissible tensile
// stress; status 0, 1 (too high) or 2 (not a prestressed section for this
// rule).
QXN_EXPORT int32_t NEN6720_8_7_4(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double N, double M,
                                 Nen874Record* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_Controleer_Scheurvorming(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass,
                                                    double N, double M, Nen874Record* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_8_7_2_T_38(BetonDllTable* table, int32_t envClass, int32_t prestressed, double* c1,
                                      double* c2);
QXN_EXPORT double NEN6720_8_7_2_T_39(BetonDllTable* table, int32_t barType, double selector);
QXN_EXPORT int32_t NEN6720_8_7_3_T_41(BetonDllTable* table, int32_t envClass, int32_t prestressed, double* c3);
QXN_EXPORT int32_t NEN6720_8_7_4_T_43(BetonDllTable* table, int32_t envClass, double* t1, double* t2, double* t3,
                                      double* t4);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&NEN6720_8_7_2), concrete::clause::NenCrackFullFn>);
static_assert(std::is_same_v<decltype(&NEN6720_8_7_3), concrete::clause::NenCrackPartialFn>);
static_assert(sizeof(Nen872Record) == concrete::clause::kNenCrackFullBlock);
static_assert(sizeof(Nen873Record) == concrete::clause::kNenCrackPartialBlock);
static_assert(std::is_same_v<decltype(&NEN6720_8_7_1), concrete::clause::CrackTypeFn>);
