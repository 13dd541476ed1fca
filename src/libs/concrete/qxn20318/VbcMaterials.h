// Material values of VBC 1990 from the concrete strength (the
// characteristic cube strength, the grade number) and the steel class:
// strengths with their material factors, the concrete modulus and diagram
// strains, the creep constants and the reinforcing steel of the class table.
// kind 1 selects representative values, any other kind design values; r is
// the caller's reserved word, handed to the material-factor hook.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Hook on every material factor; leaves it as it is.
QXN_EXPORT void VBC_4_2_2_1(const int32_t* r, float* factor);

// Concrete in compression. status 2 when fck is below 0.0001 or not a number,
// 1 (values computed) above grade 65.
QXN_EXPORT void VBC_6_1_1(const float* fck, const int32_t* kind, const int32_t* r, float* gammaC, float* fb,
                          int32_t* status);
QXN_EXPORT void VBC_6_1_1_A(const float* fck, const int32_t* kind, const int32_t* r, float* fb);
QXN_EXPORT void VBC_6_1_1_B(const float* fck, float* fbRep);
QXN_EXPORT void VBC_6_1_1_C(const int32_t* kind, const int32_t* r, float* gammaC);
QXN_EXPORT void VBC_6_1_TABEL_3(const float* fck, const int32_t* kind, const int32_t* r, float* fbCompr,
                                float* fbTens, float* fb14, float* modulus);

// Concrete in tension, with the depth factor for a member of depth h. status
// 2 for an unusable fck or h, 3 for a kind other than 0 or 1.
QXN_EXPORT void VBC_6_1_2(const float* fck, const int32_t* kind, const int32_t* r, const float* h, float* fbRep,
                          float* gammaT, float* fb, float* fb14, float* fbh, int32_t* status);
QXN_EXPORT void VBC_6_1_2_A(const float* fck, const int32_t* kind, const int32_t* r, float* fb);
QXN_EXPORT void VBC_6_1_2_B(const float* fck, const int32_t* kind, const int32_t* r, float* fbRep, float* gammaT);
QXN_EXPORT void VBC_6_1_2_C(const float* fck, const int32_t* kind, const int32_t* r, float* fb14);
QXN_EXPORT void VBC_6_1_2_D(const float* fck, const int32_t* kind, const int32_t* r, const float* h, float* fbh);

// Modulus of elasticity; the statuses of VBC_6_1_1.
QXN_EXPORT void VBC_6_1_3(const float* fck, float* modulus, int32_t* status);
// The concrete diagram: strength, flexural tensile strength at depth h,
// plastic and ultimate strains. status 2 for an unusable fck or h.
QXN_EXPORT void VBC_6_1_4(const float* fck, const int32_t* kind, const int32_t* r, const float* h, float* fb,
                          float* fbmh, float* epsPl, float* epsU, int32_t* status);
QXN_EXPORT void VBC_6_1_4_EB(const float* fck, const int32_t* kind, float* modulus);

// Creep constants.
QXN_EXPORT void VBC_6_1_5(float* value);
QXN_EXPORT void VBC_6_1_5_TABEL_8(const float* first, const float* second, float* value);

// Reinforcing steel. Class 0 keeps the strength and strain given; 1 to 5 take
// them from the class table; any other class (or class 0 with an unusable
// strength) gives status 1.
QXN_EXPORT void VBC_6_2_TABEL_12(const int32_t* steelClass, const int32_t* kind, const int32_t* r, float* fyk,
                                 float* fs, float* epsSu, int32_t* status);
QXN_EXPORT void VBC_6_2_1(const float* fyk, const int32_t* kind, const int32_t* r, float* fs, float* gammaS);
QXN_EXPORT void VBC_6_2_2(float* modulus);
// As the class table, with class 0 first derived from fyk (and written back)
// and the yield strain fs / Es.
QXN_EXPORT void VBC_6_2_5(int32_t* steelClass, const int32_t* kind, const int32_t* r, float* fyk, float* fs,
                          float* epsS, float* epsSu, int32_t* status);

namespace vbc {

// Grades below this carry no strength.
inline constexpr float kLeastGrade = 0.0001f;
// Grades above this lie outside the rules: values are given with status 1.
inline constexpr float kGreatestGrade = 65.0f;

// A concrete strength the formulas can take.
bool UsableGrade(float fck);

}  // namespace vbc

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_6_1_3), beton::wrap::Vbc613>);
static_assert(std::is_same_v<decltype(&VBC_6_1_5_TABEL_8), beton::wrap::Vbc615Table8>);
static_assert(std::is_same_v<decltype(&VBC_6_2_1), beton::wrap::Vbc621>);
