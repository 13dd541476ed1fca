// NEN 6720 clause 8.1: checks of a reinforced section for bending with a
// normal force. The moment capacity (8.1.1, with the additions for an
// eccentric normal force), the depth of the compression zone (8.1.3), deep
// beams by a lever-arm rule (8.1.4) and unreinforced sections (8.1.6); the
// dispatcher leaves its result block in the section record. Results are 1,
// or 0 when a step it calls fails or an input is not a usable number; the
// verdict is in the status (0, 1006, 1012, 1013, or 2 when 8.1.3 finds no
// tensile bars to judge).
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
struct Nen811Record {
  double M;
  double N;
  double Mu;
};
struct Nen816Record {
  double M;
  double unused;
  double Mu;
};
// The 8.1.1 record with the room the strength check clears behind it.
struct NenStrengthRecord {
  Nen811Record check;
  char rest[108];
};
struct Nen813Record {
  double N;
  int32_t side;
  double M1;
  double M2;
  double x;  // compression-zone depth (xmax in the design)
  double d;
  double fsEq;
  double areaPrestressed;
  double areaOther;
  double prestressedForce;  // Σ(f − σ0)·Ap
  double otherForce;        // ΣAs·f
  double delta;
  double xi;
};
struct Nen814Record {
  double M;
  double N;
  double Mu;
  int32_t rule;
  double h;
  double d;
  double l;
  double L;
  double y;
  double z;
  double At;
  double level;
  double fs;
};
// The block a bending check or design leaves in the section record.
struct NenBendingResult {
  double M;
  double N;
  double Mu;
  int32_t reinforced;
  int32_t deepBeam;
  Nen813Record limit;
  Nen814Record deep;
  Nen816Record plain;
};
#pragma pack(pop)

}  // extern "C"

namespace concrete {

static_assert(sizeof(Nen811Record) == 24 && sizeof(Nen816Record) == 24 && sizeof(NenStrengthRecord) == 132);
static_assert(sizeof(Nen813Record) == 100 && offsetof(Nen813Record, M1) == 12 && offsetof(Nen813Record, xi) == 92);
static_assert(sizeof(Nen814Record) == 100 && offsetof(Nen814Record, h) == 28 && offsetof(Nen814Record, fs) == 92);
static_assert(sizeof(NenBendingResult) == 256 && offsetof(NenBendingResult, limit) == 32 &&
              offsetof(NenBendingResult, deep) == 132 && offsetof(NenBendingResult, plain) == 232);

constexpr int32_t kNenSatisfied = 0;
constexpr int32_t kNenNoTensileBars = 2;
constexpr int32_t kNenNoCapacity = 1006;
constexpr int32_t kNenMinimumGoverns = 1007;
constexpr int32_t kNenCrackControlFails = 1010;
constexpr int32_t kNenMinimumNotMet = 1011;
constexpr int32_t kNenMomentExceedsCapacity = 1012;
constexpr int32_t kNenZoneTooDeep = 1013;

// The lever arm of a deep beam, shared by its check and its design: fills
// rule, h, d, l, L, y and z of the record.
void NenDeepBeamLeverArm(double h, double d, int32_t spanKind, int32_t loadKind, double l, double x, double y,
                         Nen814Record* rec);

// Frees whatever block the record holds and attaches a new zero-filled
// bending block; null when out of memory.
NenBendingResult* NenNewBendingResult(BetonDllTable* table, DrsnRecord* drsn);

}  // namespace concrete

QXN_EXPORT int32_t NEN6720_8_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t spanKind,
                               int32_t loadKind, double l, double x, double y, double* Mu, int32_t* status);
QXN_EXPORT int32_t NEN6720_8_1_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, Nen811Record* rec,
                                 int32_t* status);
QXN_EXPORT int32_t NEN6720_Controleer_Sterkte(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                              NenStrengthRecord* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_8_1_3(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t side, double M1,
                                 double M2, Nen813Record* rec, int32_t* status);
QXN_EXPORT int32_t NEN6720_Controleer_Maximum_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N,
                                                       int32_t side, double M1, double M2, Nen813Record* rec,
                                                       int32_t* status);
// 1 when a member of height h and length l (x the span length used) is a
// deep beam; 0 for a height of 0 or an input that is not a number.
QXN_EXPORT int32_t NEN6720_8_1_4_Is_Gedrongen(BetonDllTable* table, double h, double l, double x);
QXN_EXPORT int32_t NEN6720_8_1_4(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t spanKind,
                                 int32_t loadKind, double l, double x, double y, Nen814Record* rec,
                                 int32_t* status);
QXN_EXPORT int32_t NEN6720_8_1_6(BetonDllTable* table, DrsnRecord* drsn, double N, double M, Nen816Record* rec,
                                 int32_t* status);
QXN_EXPORT void NEN6720_Delete_Result(BetonDllTable* table, DrsnRecord* drsn);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&NEN6720_Delete_Result), concrete::clause::DeleteResultFn>);
static_assert(std::is_same_v<decltype(&NEN6720_8_1), concrete::clause::NenBendingFn>);
