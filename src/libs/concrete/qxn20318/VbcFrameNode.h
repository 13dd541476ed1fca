// One node of a braced frame by VBC 1990 clause 7.7.3.3: the column above
// and below and the beams left and right (a member whose length is not
// above 0.001 is absent). Each present column gets its first-order,
// second-order and total eccentricity and the restraint of the beams; the
// unbalanced moment of the second-order effects goes to the beams in
// proportion to their stiffness.
//
// Statuses: 0 success (or the modulus status of the grade); 1 a beam's
// Table 15 value failed; 2 a column's shape factor failed; 3 a column's
// restraint equals |N| l (no finite amplification: the eccentricities are
// given, the final moments stay 0); 9 a grade, strength,
// size, force or moment that is not a usable number, a present member
// without extent, a present column without normal force or mode 1 with P
// = 0: nothing else is written.
#pragma once

#include <cstdint>

#include "libs/concrete/qxn20318/QxnExport.h"

QXN_EXPORT void VBC_7_7_3_3(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r,
                            const int32_t* mode, const float* p, const float* q, const float* l1, const float* h1,
                            const float* b1, const float* m1, const float* n1, const float* l2, const float* h2,
                            const float* b2, const float* m2, const float* n2, const float* l3, const float* h3,
                            const float* b3, const float* as3, const float* asc3, const float* m3, const float* l4,
                            const float* h4, const float* b4, const float* as4, const float* asc4, const float* m4,
                            float* e01, float* e21, float* etot1, float* c1, float* m1Final, float* e02, float* e22,
                            float* etot2, float* c2, float* m2Final, float* t3, float* s3, float* m3Final, float* t4,
                            float* s4, float* m4Final, float* deltaM, int32_t* status);
