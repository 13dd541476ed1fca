// Crack control of VBC 1990 clause 8.7: whether a section cracks, the
// largest bar diameter and spacing for the steel stress in service under a
// fully developed crack pattern (8.7.2) or at crack formation (8.7.3), the
// moment up to which a diameter and spacing hold, and the steel stress at
// cracking, with the limits of Tables 38, 39 and 41.
//
// Statuses: 0 success; 1 the bars present exceed the limits (both diameter
// and spacing for 8.7.2, the diameter for 8.7.3), or a table index out of
// range (class outside 1 to 5, i outside 1 to 3); 2 a second table index
// out of range, or a moment at or beyond the capacity (limits 0); 3 the
// allowed moment found no fixed point within 100 passes (the last one is
// given); 9 a grade, strength, size, area, force, moment or ratio that is
// not a usable number (NaN, infinite or negative; h and b not positive, the
// ratio's divisor not positive): nothing else is written.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// cracked = 1 when the stress of M on the modulus of its sign (moduli[0]
// for positive, moduli[1] for negative moments) reaches fb,1.4. A modulus
// that is not positive, or an unusable grade or moment, leaves cracked as
// it was.
QXN_EXPORT void VBC_8_7_1(const float* fck, const int32_t* kind, const int32_t* r, const float* m,
                          const float* moduli, int32_t* cracked);
QXN_EXPORT void VBC_8_7_2_A(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                            const float* h, const float* b, const float* c1, const float* c2, const int32_t* a9,
                            const float* as, const float* as2, const int32_t* envClass, const int32_t* j38,
                            const int32_t* i39, const int32_t* j39, const float* m, const float* n,
                            const float* diameter, const float* s, const float* rho1, const float* rho2,
                            float* sigma, float* diameterMax, float* sMax, int32_t* status);
QXN_EXPORT void VBC_8_7_2_B(const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* envClass,
                            const int32_t* j38, const int32_t* i39, const int32_t* j39, const float* n,
                            const float* mu, const float* h, const float* diameter, const float* s,
                            const float* rho1, const float* rho2, float* m, int32_t* status);
QXN_EXPORT void VBC_8_7_2_TABEL_38(const int32_t* envClass, const int32_t* j, int32_t* t38a, int32_t* t38b,
                                   int32_t* status);
QXN_EXPORT void VBC_8_7_2_TABEL_39(const int32_t* i, const int32_t* j, float* k39, int32_t* status);
QXN_EXPORT void VBC_8_7_3_A(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                            const float* h, const float* b, const float* c1, const float* c2, const int32_t* a9,
                            const float* as, const float* as2, const int32_t* envClass, const int32_t* j38,
                            const int32_t* i39, const int32_t* j39, const float* m, const float* diameter,
                            const float* rho1, const float* rho2, float* sigma, float* deltaSigma,
                            float* diameterMax, int32_t* status);
QXN_EXPORT void VBC_8_7_3_B(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                            const int32_t* envClass, const int32_t* j38, const int32_t* i39, const int32_t* j39,
                            const float* mu, const float* diameter, const float* rho1, const float* rho2, float* m,
                            int32_t* status);
// Steel stress when the section cracks; left as it was for an unusable
// grade or size or a section without bars.
QXN_EXPORT void VBC_8_7_3_SIGMA_SR(const float* fck, const int32_t* kind, const int32_t* r, const float* h,
                                   const float* b, const float* c1, const float* as, float* sigmaSr);
QXN_EXPORT void VBC_8_7_3_TABEL_41(const int32_t* envClass, const int32_t* j, float* t41, int32_t* status);

namespace vbc {

// Passes of the allowed-moment search of 8.7.2 before it gives up.
inline constexpr int kCrackMomentPasses = 100;

}  // namespace vbc

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_8_7_1), beton::wrap::Vbc871>);
static_assert(std::is_same_v<decltype(&VBC_8_7_2_A), beton::wrap::Vbc872A>);
static_assert(std::is_same_v<decltype(&VBC_8_7_2_B), beton::wrap::Vbc872B>);
static_assert(std::is_same_v<decltype(&VBC_8_7_3_A), beton::wrap::Vbc873A>);
static_assert(std::is_same_v<decltype(&VBC_8_7_3_B), beton::wrap::Vbc873B>);
