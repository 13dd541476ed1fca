// Minimum reinforcement of VBC 1990: the reinforcement of a member's bar
// layout that carries the cracking moment and normal force of the uncracked
// section, capped at 1.25 times the reinforcement present. Every routine
// refuses unusable input (not a number, infinite, a negative size) with
// status 9 and writes nothing else.
#pragma once

#include <cstdint>

#include "libs/concrete/qxn20318/QxnExport.h"

// Cracking actions Mr, Nr for the acting M and N (their signs and ratio) of
// a section of modulus W and area A; both 0 when M/N lies inside the kern.
// Statuses above 1 come from the tensile strength routine.
QXN_EXPORT void VBC_9_9_2_1_MR_NR(const float* fck, const int32_t* kind, const int32_t* r, const float* W,
                                  const float* A, const float* M, const float* N, const float* h, float* Mr,
                                  float* Nr, int32_t* status);
// Minimum reinforcement As,min of the layout for the cracking actions, at
// most 1.25 * As. status 6 above grade 65 or for an unknown steel class, 5 +
// the status of the cracking actions, else the equilibrium search's
// remaining status (3 to 5, As,min 0).
QXN_EXPORT void VBC_9_9_2_1(const float* fck, const int32_t* kind, const int32_t* r, int32_t* steelClass,
                            const float* W, const float* A, const float* M, const float* N, const int32_t* layout,
                            const float* h, const float* b, const float* a, const float* As, float* AsMin, float* Mr,
                            float* Nr, int32_t* status);
QXN_EXPORT void VBC_9_9_2_1_WAPFAC(float* factor);
// With flag 0, As is raised to As,min; status 1 when the minimum governs.
QXN_EXPORT void VBC_9_9_2_2_B(const int32_t* flag, const float* AsMin, float* As, int32_t* status);
// Reinforcement of the layout that carries Nr and Mr at the ultimate
// strains; the gross area when the section cannot carry them at any factor.
QXN_EXPORT void VBC_MINWP(const float* fck, float* fyk, const int32_t* kind, const int32_t* r, const float* b,
                          const float* h, const float* a, const float* Nr, const float* Mr, const int32_t* layout,
                          float* AsMin, float* v, int32_t* status);
