/*
 * Answers calculation requests in 64-bit reals by forwarding them to the clause routine that the
 * function table holds for its design code. Code 1 goes to a VBC routine by reference, with the
 * reals narrowed to 32-bit locals and the results widened again. Codes 2 to 4 go to Eurocode 2
 * entries, which take their reals by value and write into 64-bit outputs. A return of 0 means that
 * a routine was called, not that it succeeded: its own return value is dropped, and its verdict,
 * if it has one, is in the integer outputs. A return of 1 means that nothing was calculated.
 */
#include "libs/concrete/qxbet318/BetonWrappers.h"

#include <cstdint>
#include <initializer_list>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"

namespace {

using namespace beton::wrap;

// The 32-bit copy of a real on its way to a VBC routine.
inline float WrapNarrow(double v) { return static_cast<float>(v); }

// The wrappers do not tell the three variants apart; the entry gets the table and can read the
// code there. Code 0, which a null table also gives, and codes above 4 fail this test and end in a
// wrapper's fallback.
inline bool WrapServesEc2(int32_t code) { return code >= 2 && code <= 4; }

}  // namespace

// VBC 8.7.2 a gets all 21 inputs, the Eurocode 2 entry only seven of them. Under the VBC routine
// p22 to p24 are sigma, diameterMax and sMax. Without an entry they become zero and the status p25
// becomes 2, so the output pointers must be valid even when nothing can be calculated.
int32_t BETON_scheur_volledig(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, double p5,
                              double p6, double p7, double p8, int32_t p9, double p10, double p11, int32_t p12,
                              int32_t p13, int32_t p14, int32_t p15, double p16, double p17, double p18,
                              double p19, double p20, double p21, double* p22, double* p23, double* p24,
                              int32_t* p25) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    // An empty slot does not return from here. Control leaves the outer if and reaches the same
    // fallback as a code that is not served.
    if (const auto vbc = BetonVoidEntry<Vbc872A>(table, kVbc872ASlot)) {
      // The routine reads floats through pointers, so the doubles need float copies with addresses
      // of their own. Precision is lost here: 0.1 becomes about 0.1000000015, and widening a
      // result afterwards does not restore the digits.
      const float a1 = WrapNarrow(p1), a2 = WrapNarrow(p2), a5 = WrapNarrow(p5), a6 = WrapNarrow(p6),
                  a7 = WrapNarrow(p7), a8 = WrapNarrow(p8), a10 = WrapNarrow(p10), a11 = WrapNarrow(p11),
                  a16 = WrapNarrow(p16), a17 = WrapNarrow(p17), a18 = WrapNarrow(p18), a19 = WrapNarrow(p19),
                  a20 = WrapNarrow(p20), a21 = WrapNarrow(p21);
      // Starting at zero keeps the copies below defined even if the routine leaves an output
      // unwritten.
      float r22 = 0.0f, r23 = 0.0f, r24 = 0.0f;
      // The integers are passed as addresses of this function's own parameters, so the caller's
      // variables are out of reach. The status pointer p25 goes through unchanged, as both sides
      // use 32-bit integers for it.
      vbc(&a1, &a2, &p3, &p4, &a5, &a6, &a7, &a8, &p9, &a10, &a11, &p12, &p13, &p14, &p15, &a16, &a17, &a18, &a19,
          &a20, &a21, &r22, &r23, &r24, p25);
      *p22 = r22;
      *p23 = r23;
      *p24 = r24;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Crack>(table, kEc2CrackSlot)) {
      // In the names of the VBC type these are fck, h, c1, as, m, diameter and s. Width, second
      // layer, steel class and environment inputs stay behind. The results land directly in the
      // caller's doubles without passing through 32 bits.
      ec2(table, p1, p5, p7, p10, p16, p18, p19, p22, p23, p24, p25);
      return 0;
    }
  }
  *p22 = *p23 = *p24 = 0.0;
  *p25 = 2;
  return 1;
}

// The counterpart of BETON_scheur_volledig that returns a moment in p18 instead of taking one. The
// two codes read different inputs: p1 goes only to the Eurocode 2 entry, as do p14 and p15, while
// the steel strength p2 goes only to the VBC routine.
int32_t BETON_scheur_volledig_b(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, int32_t p5,
                                int32_t p6, int32_t p7, int32_t p8, double p9, double p10, double p11, double p12,
                                double p13, double p14, double p15, double p16, double p17, double* p18,
                                int32_t* p19) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc872B>(table, kVbc872BSlot)) {
      const float a2 = WrapNarrow(p2), a9 = WrapNarrow(p9), a10 = WrapNarrow(p10), a11 = WrapNarrow(p11),
                  a12 = WrapNarrow(p12), a13 = WrapNarrow(p13), a16 = WrapNarrow(p16), a17 = WrapNarrow(p17);
      float r18 = 0.0f;
      // The argument list jumps from p13 to p16, because p14 and p15 have no place in the VBC
      // type.
      vbc(&a2, &p3, &p4, &p5, &p6, &p7, &p8, &a9, &a10, &a11, &a12, &a13, &a16, &a17, &r18, p19);
      *p18 = r18;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2CrackB>(table, kEc2CrackBSlot)) {
      // The entry's order is not the wrapper's: p11 and p15 come before p10 and p14. All seven
      // inputs are doubles, so sorting them by number would still compile and give wrong results.
      ec2(table, p1, p11, p15, p10, p14, p12, p13, p18);
      return 0;
    }
  }
  *p18 = 0.0;
  *p19 = 2;
  return 1;
}

// Only code 1 has a routine here, so codes 2 to 4 get zeros, status 2 and a return of 1 however
// the table is bound. The outputs do not line up with those of BETON_scheur_volledig: the second
// one, p21, is deltaSigma, and diameterMax comes third in p22.
int32_t BETON_scheur_onvolledig(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, double p5,
                                double p6, double p7, double p8, int32_t p9, double p10, double p11, int32_t p12,
                                int32_t p13, int32_t p14, int32_t p15, double p16, double p17, double p18,
                                double p19, double* p20, double* p21, double* p22, int32_t* p23) {
  if (BetonDesignCode(table) == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc873A>(table, kVbc873ASlot)) {
      const float a1 = WrapNarrow(p1), a2 = WrapNarrow(p2), a5 = WrapNarrow(p5), a6 = WrapNarrow(p6),
                  a7 = WrapNarrow(p7), a8 = WrapNarrow(p8), a10 = WrapNarrow(p10), a11 = WrapNarrow(p11),
                  a16 = WrapNarrow(p16), a17 = WrapNarrow(p17), a18 = WrapNarrow(p18), a19 = WrapNarrow(p19);
      float r20 = 0.0f, r21 = 0.0f, r22 = 0.0f;
      vbc(&a1, &a2, &p3, &p4, &a5, &a6, &a7, &a8, &p9, &a10, &a11, &p12, &p13, &p14, &p15, &a16, &a17, &a18, &a19,
          &r20, &r21, &r22, p23);
      *p20 = r20;
      *p21 = r21;
      *p22 = r22;
      return 0;
    }
  }
  *p20 = *p21 = *p22 = 0.0;
  *p23 = 2;
  return 1;
}

// Serves code 1 only, like the function above, and returns the moment in p13. It passes fck (p1),
// which the 8.7.2 b call leaves out, and has no n, so mu is p9 here and not p10.
int32_t BETON_scheur_onvolledig_b(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, int32_t p5,
                                  int32_t p6, int32_t p7, int32_t p8, double p9, double p10, double p11, double p12,
                                  double* p13, int32_t* p14) {
  if (BetonDesignCode(table) == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc873B>(table, kVbc873BSlot)) {
      const float a1 = WrapNarrow(p1), a2 = WrapNarrow(p2), a9 = WrapNarrow(p9), a10 = WrapNarrow(p10),
                  a11 = WrapNarrow(p11), a12 = WrapNarrow(p12);
      float r13 = 0.0f;
      vbc(&a1, &a2, &p3, &p4, &p5, &p6, &p7, &p8, &a9, &a10, &a11, &a12, &r13, p14);
      *p13 = r13;
      return 0;
    }
  }
  *p13 = 0.0;
  *p14 = 2;
  return 1;
}

// Reports in p6 whether the section counts as cracked. If no routine can be called, p6 is 1, so a
// caller that ignores the return value goes on with a cracked section. The unnamed integer is
// accepted but not read.
int32_t BETON_bepaal_scheurtype(BetonDllTable* table, double p1, int32_t p2, int32_t p3, double p4, int32_t,
                                int32_t* p6) {
  if (BetonDesignCode(table) == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc871>(table, kVbc871Slot)) {
      // The routine reads two moduli of resistance from its fifth argument;
      // the wrapper has none to give, so both are zero rather than whatever
      // lay beside a single scratch value.
      const float a1 = WrapNarrow(p1), a4 = WrapNarrow(p4);
      const float moduli[2] = {0.0f, 0.0f};
      vbc(&a1, &p2, &p3, &a4, moduli, p6);
      return 0;
    }
  }
  *p6 = 1;
  return 1;
}

// Returns the moment mr with its kappa and x in p12 to p14. In the fallback the status is 0, not 2
// as in the crack wrappers, so the return value of 1 is what shows that the zeros are not a
// result.
int32_t BETON_bepaal_mr(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4, double p5, double p6,
                        double p7, double p8, double p9, double p10, double p11, double* p12, double* p13,
                        double* p14, int32_t* p15) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc862Mr>(table, kVbc862MrSlot)) {
      const float a1 = WrapNarrow(p1), a5 = WrapNarrow(p5), a6 = WrapNarrow(p6), a7 = WrapNarrow(p7),
                  a8 = WrapNarrow(p8), a9 = WrapNarrow(p9), a10 = WrapNarrow(p10), a11 = WrapNarrow(p11);
      float r12 = 0.0f, r13 = 0.0f, r14 = 0.0f;
      vbc(&a1, &p2, &p3, &p4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &r12, &r13, &r14, p15);
      *p12 = r12;
      *p13 = r13;
      *p14 = r14;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Mr>(table, kEc2MrSlot)) {
      // The kind and r of the steel, p2 and p3, have no place in this entry. The flag p4 therefore
      // follows fck directly, and p5 to p11 keep their order.
      ec2(table, p1, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
      return 0;
    }
  }
  *p12 = *p13 = *p14 = 0.0;
  *p15 = 0;
  return 1;
}

// Works like BETON_bepaal_mr, but also takes the steel strength p2 and returns five values: me,
// kappa, x, xp and yc in the VBC type. The fallback again sets the status to 0, so check the
// return value before using the zeros.
int32_t BETON_bepaal_me(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, int32_t p5, double p6,
                        double p7, double p8, double p9, double p10, double p11, double p12, double* p13,
                        double* p14, double* p15, double* p16, double* p17, int32_t* p18) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc862Me>(table, kVbc862MeSlot)) {
      // The routine writes the class strength it used back into its copy of
      // p2, which the wrapper does not return.
      float a2 = WrapNarrow(p2);
      // These inputs can be const because the type only reads them; a2 above cannot, as its
      // parameter is a writable pointer.
      const float a1 = WrapNarrow(p1), a6 = WrapNarrow(p6), a7 = WrapNarrow(p7), a8 = WrapNarrow(p8),
                  a9 = WrapNarrow(p9), a10 = WrapNarrow(p10), a11 = WrapNarrow(p11), a12 = WrapNarrow(p12);
      float r13 = 0.0f, r14 = 0.0f, r15 = 0.0f, r16 = 0.0f, r17 = 0.0f;
      vbc(&a1, &a2, &p3, &p4, &p5, &a6, &a7, &a8, &a9, &a10, &a11, &a12, &r13, &r14, &r15, &r16, &r17, p18);
      *p13 = r13;
      *p14 = r14;
      *p15 = r15;
      *p16 = r16;
      *p17 = r17;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Me>(table, kEc2MeSlot)) {
      // Here p2 is passed as given and by value, without the p3 and p4 that let the VBC routine
      // complete it from a steel class.
      ec2(table, p1, p2, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15, p16, p17, p18);
      return 0;
    }
  }
  *p13 = *p14 = *p15 = *p16 = *p17 = 0.0;
  *p18 = 0;
  return 1;
}

// Both codes are served, from different parts of the list. The integer p1 and the real p4 reach
// only the Eurocode 2 entry, while p5 to p7, p10 to p13 and p15 reach only the VBC routine.
int32_t BETON_wapber2(BetonDllTable* table, int32_t p1, double p2, double p3, double p4, int32_t p5, int32_t p6,
                      int32_t p7, double p8, double p9, double p10, double p11, double p12, int32_t p13, double p14,
                      int32_t p15, double p16, double p17, double* p18, double* p19, double* p20, int32_t* p21,
                      int32_t* p22) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<VbcWapber2>(table, kVbcWapber2Slot)) {
      const float a2 = WrapNarrow(p2), a8 = WrapNarrow(p8), a9 = WrapNarrow(p9), a10 = WrapNarrow(p10),
                  a11 = WrapNarrow(p11), a12 = WrapNarrow(p12), a14 = WrapNarrow(p14), a16 = WrapNarrow(p16),
                  a17 = WrapNarrow(p17);
      float a3 = WrapNarrow(p3);  // the routine completes fyk from its class
      float r18 = 0.0f, r19 = 0.0f, r20 = 0.0f;
      // The real p14 goes in after p16 and p17, because the type expects it last of these three.
      // All of them are const float pointers, so restoring the numeric order would compile and
      // silently feed the routine the wrong values.
      vbc(&a2, &a3, &p5, &p6, &p7, &a8, &a9, &a10, &a11, &a12, &p13, &a16, &a17, &a14, &p15, &r18, &r19, &r20, p21,
          p22);
      *p18 = r18;
      *p19 = r19;
      *p20 = r20;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Wapber2>(table, kEc2Wapber2Slot)) {
      // The entry has two real outputs and one integer output, which are tied to p18, p19 and p22.
      ec2(table, p1, p2, p3, p4, p8, p9, p14, p16, p17, p18, p19, p22);
      return 0;
    }
  }
  *p18 = *p19 = *p20 = 0.0;
  *p21 = *p22 = 0;
  return 1;
}

// Returns the moment capacity in p18, with two integers from the VBC routine in p19 and p20. The
// real p3 is read only by the Eurocode 2 entry, and the integers p4 to p6, p10 and p11 only by the
// VBC routine.
int32_t BETON_bereken_opneembaar_moment(BetonDllTable* table, double p1, double p2, double p3, int32_t p4,
                                        int32_t p5, int32_t p6, double p7, double p8, double p9, int32_t p10,
                                        int32_t p11, double p12, double p13, double p14, double p15, double p16,
                                        double p17, double* p18, int32_t* p19, int32_t* p20) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc81Mu>(table, kVbc81MuSlot)) {
      const float a1 = WrapNarrow(p1), a7 = WrapNarrow(p7), a8 = WrapNarrow(p8), a9 = WrapNarrow(p9),
                  a12 = WrapNarrow(p12), a13 = WrapNarrow(p13), a14 = WrapNarrow(p14), a15 = WrapNarrow(p15),
                  a16 = WrapNarrow(p16), a17 = WrapNarrow(p17);
      float a2 = WrapNarrow(p2);  // the routine completes fyk from its class
      float r18 = 0.0f;
      // The integer p11 moves behind p15, where the type has its fifth integer. The strength goes
      // in as the writable a2, and what the routine stores there is dropped on return.
      vbc(&a1, &a2, &p4, &p5, &p6, &a7, &a8, &a9, &p10, &a12, &a13, &a14, &a15, &p11, &a16, &a17, &r18, p19, p20);
      *p18 = r18;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2MomentCapacity>(table, kEc2MomentCapacitySlot)) {
      // The entry wants p16 and p17 before p12 to p15. As all nine inputs are doubles, the
      // compiler would accept any other order.
      ec2(table, p1, p2, p3, p16, p17, p12, p13, p14, p15, p18);
      return 0;
    }
  }
  *p18 = 0.0;
  *p19 = *p20 = 0;
  return 1;
}

// Has two real outputs and no status, so the return value is the only sign that the zeros in p10
// and p11 come from the fallback.
int32_t BETON_bepaal_wap_bij_xu(BetonDllTable* table, int32_t p1, double p2, double p3, double p4, int32_t p5,
                                int32_t p6, double p7, double p8, double p9, double* p10, double* p11) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc813B>(table, kVbc813BSlot)) {
      const float a2 = WrapNarrow(p2), a3 = WrapNarrow(p3), a7 = WrapNarrow(p7), a8 = WrapNarrow(p8),
                  a9 = WrapNarrow(p9);
      float r10 = 0.0f, r11 = 0.0f;
      // The inputs p1 and p4 are left out, as the VBC type has no argument for them. The Eurocode
      // 2 call below takes both, but not the integers p5 and p6.
      vbc(&a2, &a3, &p5, &p6, &a7, &a8, &a9, &r10, &r11);
      *p10 = r10;
      *p11 = r11;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2AreaAtXu>(table, kEc2AreaAtXuSlot)) {
      ec2(table, p1, p2, p3, p4, p7, p8, p9, p10, p11);
      return 0;
    }
  }
  *p10 = *p11 = 0.0;
  return 1;
}

// Gives the modulus of elasticity for the concrete strength p1. Zero in p2 together with a return
// of 1 means that no value is available, so a caller must test the return value before dividing by
// p2.
int32_t BETON_bepaal_emodulus_beton(BetonDllTable* table, double p1, double* p2) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc613>(table, kVbc613Slot)) {
      const float a1 = WrapNarrow(p1);
      float r2 = 0.0f;
      // The routine insists on a place for its status. This wrapper has no output for it, so the
      // value ends here and the caller does not see it.
      int32_t scratch = 0;
      vbc(&a1, &r2, &scratch);
      *p2 = r2;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Value>(table, kEc2EmodulusSlot)) {
      ec2(table, p1, p2);
      return 0;
    }
  }
  *p2 = 0.0;
  return 1;
}

// The two inputs matter under code 1 only, where they are looked up through the routine for table
// 8 of 6.1.5.
int32_t BETON_bep_max_kruipcoefficient(BetonDllTable* table, double p1, double p2, double* p3) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc615Table8>(table, kVbc615Table8Slot)) {
      const float a1 = WrapNarrow(p1), a2 = WrapNarrow(p2);
      float r3 = 0.0f;
      vbc(&a1, &a2, &r3);
      *p3 = r3;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Creep>(table, kEc2CreepSlot)) {
      // Neither p1 nor p2 is passed on, so under codes 2 to 4 changing them has no effect on the
      // coefficient.
      ec2(table, p3);
      return 0;
    }
  }
  *p3 = 0.0;
  return 1;
}

// The VBC routine uses all six reals. Under codes 2 to 4 the stress follows from p4 and p6 alone,
// and the other four are ignored.
int32_t BETON_tau_optredend(BetonDllTable* table, double p1, double p2, double p3, double p4, double p5, double p6,
                            double* p7) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc822>(table, kVbc822Slot)) {
      const float a1 = WrapNarrow(p1), a2 = WrapNarrow(p2), a3 = WrapNarrow(p3), a4 = WrapNarrow(p4),
                  a5 = WrapNarrow(p5), a6 = WrapNarrow(p6);
      float r7 = 0.0f;
      vbc(&a1, &a2, &a3, &a4, &a5, &a6, &r7);
      *p7 = r7;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Shear>(table, kEc2ShearSlot)) {
      // The force per unit width takes the width first, as the other shear
      // wrappers pass it: b (p4), then V (p6).
      ec2(table, p4, p6, p7);
      return 0;
    }
  }
  *p7 = 0.0;
  return 1;
}

namespace {

// 8.2.1 a, 8.2.4 a and 8.2.4 d share one argument list; 8.2.1 a leaves p9
// out.
int32_t WrapShearByVbc(BetonDllTable* table, int slot, bool withP9, double p1, int32_t p2, int32_t p3, int32_t p4,
                       double p5, double p6, double p7, int32_t p8, double p9, double p10, double p11, double p12,
                       double p13, double* p14) {
  // The copy of p9 is made in both cases, though the 8.2.1 a call does not use it.
  const float a1 = WrapNarrow(p1), a5 = WrapNarrow(p5), a6 = WrapNarrow(p6), a7 = WrapNarrow(p7),
              a9 = WrapNarrow(p9), a10 = WrapNarrow(p10), a11 = WrapNarrow(p11), a13 = WrapNarrow(p13);
  float a12 = WrapNarrow(p12);  // 8.2.1 a sets the angle of a deep beam to 90 degrees
  float r14 = 0.0f;
  int32_t scratch = 0;
  // The flag picks the function type and the slot picks the entry, and nothing checks that they
  // match. 8.2.1 a needs false, 8.2.4 a and d need true; a wrong pair would call the routine with
  // a shifted argument list.
  if (withP9) {
    const auto vbc = BetonVoidEntry<Vbc824>(table, slot);
    if (!vbc) return 1;
    vbc(&a1, &p2, &p3, &p4, &a5, &a6, &a7, &p8, &a9, &a10, &a11, &a12, &a13, &r14, &scratch);
  } else {
    const auto vbc = BetonVoidEntry<Vbc821A>(table, slot);
    if (!vbc) return 1;
    vbc(&a1, &p2, &p3, &p4, &a5, &a6, &a7, &p8, &a10, &a11, &a12, &a13, &r14, &scratch);
  }
  *p14 = r14;
  // p14 is written only once a routine has run. When the slot is empty the function returns 1
  // before that, and the caller decides what the output should hold.
  return 0;
}

}  // namespace

// Gives the upper limit of the shear stress. VBC 8.2.1 a returns a stress directly, whereas the
// Eurocode 2 entry yields a force, so that path takes two steps.
int32_t BETON_bepaal_tau_max(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4, double p5,
                             double p6, double p7, int32_t p8, double p9, double p10, double p11, double p12,
                             double p13, double* p14) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    return WrapShearByVbc(table, kVbc821ASlot, false, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14);
  }
  if (WrapServesEc2(code)) {
    const auto limit = BetonIntEntry<Ec2FourReals>(table, kEc2ShearMaxSlot);
    const auto stress = BetonIntEntry<Ec2Shear>(table, kEc2ShearSlot);
    // Both entries are fetched and tested before the first call, so the limit is not calculated
    // when it could not be turned into a stress.
    if (limit && stress) {
      double force = 0.0;
      limit(table, p1, p9, p10, p11, &force);
      // The width p9 is used twice: to find the limiting force, and here to spread that same
      // force. Both steps must use the same width, or the stress would belong to another section.
      stress(table, p9, force, p14);
      return 0;
    }
  }
  return 1;
}

// Gives the stress carried by the shear steel, through VBC 8.2.4 d or through a Eurocode 2 force
// that is then converted with p9 as the width. If either path lacks an entry, p14 is zero and the
// return value 1.
int32_t BETON_bepaal_tau_staal(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4, double p5,
                               double p6, double p7, int32_t p8, double p9, double p10, double p11, double p12,
                               double p13, double* p14) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    // The helper's failure is not returned directly. Falling through lets the code below set p14
    // to zero, which the helper has not done.
    if (WrapShearByVbc(table, kVbc824DSlot, true, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14) == 0)
      return 0;
  } else if (WrapServesEc2(code)) {
    const auto steel = BetonIntEntry<Ec2FourReals>(table, kEc2SteelShearSlot);
    const auto stress = BetonIntEntry<Ec2Shear>(table, kEc2ShearSlot);
    if (steel && stress) {
      double force = 0.0;
      steel(table, p1, p13, p12, p12, &force);
      stress(table, p9, force, p14);
      return 0;
    }
  }
  *p14 = 0.0;
  return 1;
}

// Gives the shear stress that the concrete can carry, in p23. The list serves two different rules:
// p18 is read only under Eurocode 2, while most of the other reals belong to VBC 8.2.3. In the
// fallback p23 and p24 are zero and p25 is 1.
int32_t BETON_tau_opneembaar_beton(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4, double p5,
                                   double p6, double p7, double p8, double p9, double p10, double p11, double p12,
                                   double p13, double p14, double p15, double p16, double p17, double p18,
                                   double p19, double p20, double p21, double p22, double* p23, int32_t* p24,
                                   int32_t* p25) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc823>(table, kVbc823Slot)) {
      const float a1 = WrapNarrow(p1), a5 = WrapNarrow(p5), a6 = WrapNarrow(p6), a7 = WrapNarrow(p7),
                  a8 = WrapNarrow(p8), a9 = WrapNarrow(p9), a10 = WrapNarrow(p10), a11 = WrapNarrow(p11),
                  a12 = WrapNarrow(p12), a13 = WrapNarrow(p13), a14 = WrapNarrow(p14), a15 = WrapNarrow(p15),
                  a16 = WrapNarrow(p16), a17 = WrapNarrow(p17), a19 = WrapNarrow(p19), a20 = WrapNarrow(p20),
                  a21 = WrapNarrow(p21), a22 = WrapNarrow(p22);
      float r23 = 0.0f;
      // The call passes from p17 to p19, since p18 is not an argument of 8.2.3. Adding it would
      // not compile, but putting it in place of a neighbour would.
      vbc(&a1, &p2, &p3, &p4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12, &a13, &a14, &a15, &a16, &a17, &a19, &a20,
          &a21, &a22, &r23, p24, p25);
      *p23 = r23;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    const auto concrete = BetonIntEntry<Ec2ConcreteShear>(table, kEc2ConcreteShearSlot);
    const auto stress = BetonIntEntry<Ec2Shear>(table, kEc2ShearSlot);
    if (concrete && stress) {
      double force = 0.0;
      // The entry takes p18 and p19 right after the strength, then the section values. Its result
      // is a force, which the next call divides over the width p7, the same value that was just
      // passed in.
      concrete(table, p1, p18, p19, p7, p8, p9, p14, &force);
      stress(table, p7, force, p23);
      return 0;
    }
  }
  *p23 = 0.0;
  *p24 = 0;
  *p25 = 1;
  return 1;
}

// Gives the required shear steel in p14. VBC 8.2.4 a shares its argument list with 8.2.4 d, so the
// helper is called with true and only the slot differs from BETON_bepaal_tau_staal.
int32_t BETON_bep_a_dwkwap(BetonDllTable* table, double p1, int32_t p2, int32_t p3, int32_t p4, double p5,
                           double p6, double p7, int32_t p8, double p9, double p10, double p11, double p12,
                           double p13, double* p14) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    return WrapShearByVbc(table, kVbc824ASlot, true, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14);
  }
  if (WrapServesEc2(code)) {
    const auto stress = BetonIntEntry<Ec2Shear>(table, kEc2ShearBSlot);
    const auto stirrups = BetonIntEntry<Ec2Stirrup>(table, kEc2StirrupSlot);
    if (stress && stirrups) {
      // The steps run the other way round from the stress wrappers: the stress is calculated first
      // and kept here, then given to the stirrup entry as its third real. Both entries must be
      // present for either to be called.
      double tau = 0.0;
      stress(table, p13, p9, &tau);
      stirrups(table, p1, p12, tau, p14);
      return 0;
    }
  }
  return 1;
}

// Designs the steel for shear with torsion. In the VBC type p35 to p38 are AswT, AswV, Asb and
// Asl, followed by deepClass, overLimit and a status. Without a routine the four areas are zero
// and overLimit (p40) is 1, so the zeros do not pass for a section that needs no steel. The two
// unnamed integers are not read.
int32_t BETON_bep_a_dwkwrgwap(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4, int32_t p5,
                              int32_t p6, double p7, double p8, double p9, int32_t p10, double p11, double p12,
                              double p13, double p14, double p15, double p16, double p17, double p18, double p19,
                              double p20, double p21, double p22, double p23, double p24, double p25, double p26,
                              double p27, int32_t p28, double p29, double p30, double p31, double p32, int32_t,
                              int32_t, double* p35, double* p36, double* p37, double* p38, int32_t* p39,
                              int32_t* p40, int32_t* p41) {
  if (BetonDesignCode(table) == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc8521>(table, kVbc8521Slot)) {
      const float a1 = WrapNarrow(p1), a2 = WrapNarrow(p2), a7 = WrapNarrow(p7), a8 = WrapNarrow(p8),
                  a9 = WrapNarrow(p9), a11 = WrapNarrow(p11), a12 = WrapNarrow(p12), a13 = WrapNarrow(p13),
                  a14 = WrapNarrow(p14), a15 = WrapNarrow(p15), a16 = WrapNarrow(p16), a17 = WrapNarrow(p17),
                  a18 = WrapNarrow(p18), a19 = WrapNarrow(p19), a20 = WrapNarrow(p20), a21 = WrapNarrow(p21),
                  a22 = WrapNarrow(p22), a23 = WrapNarrow(p23), a24 = WrapNarrow(p24), a25 = WrapNarrow(p25),
                  a26 = WrapNarrow(p26), a27 = WrapNarrow(p27), a29 = WrapNarrow(p29), a30 = WrapNarrow(p30),
                  a31 = WrapNarrow(p31), a32 = WrapNarrow(p32);
      float r35 = 0.0f, r36 = 0.0f, r37 = 0.0f, r38 = 0.0f;
      // The wrapper's numbering matches the type from p1 to p32, so b is p11, T is p19 and As1 is
      // p30. The results resume at p35, because the two unnamed integers lie between.
      vbc(&a1, &a2, &p3, &p4, &p5, &p6, &a7, &a8, &a9, &p10, &a11, &a12, &a13, &a14, &a15, &a16, &a17, &a18, &a19,
          &a20, &a21, &a22, &a23, &a24, &a25, &a26, &a27, &p28, &a29, &a30, &a31, &a32, &r35, &r36, &r37, &r38, p39,
          p40, p41);
      *p35 = r35;
      *p36 = r36;
      *p37 = r37;
      *p38 = r38;
      return 0;
    }
  } else if (WrapServesEc2(BetonDesignCode(table))) {
    // The Eurocode 2 design reads the section, actions, angles, link limit,
    // bar diameter and tension steel; spans, supports and the deep-member
    // inputs belong to rules it does not have.
    if (const auto ec2 = BetonIntEntry<Ec2ShearTorsion>(table, kEc2ShearTorsionSlot)) {
      // The jumps are deliberate in position: p11 to p14 are b, h, ct and c, p19 to p21 are Tt, V
      // and N, and p25 to p30 run from alpha2 to As1. Leaving out or adding one real would shift
      // those after it.
      ec2(table, p1, p2, p11, p12, p13, p14, p19, p20, p21, p25, p26, p27, p28, p29, p30, p35, p36, p37, p38, p39, p40,
          p41);
      return 0;
    }
  }
  *p35 = *p36 = *p37 = *p38 = 0.0;
  *p39 = 0;
  *p40 = 1;
  return 1;
}

// Gives the same answer for every design code: ten zeros, p47 zero, p48 one and a return of 1. The
// table is not read, so it may be null, but p37 to p48 must be valid pointers.
int32_t BETON_bep_a_dwkwrgtau(BetonDllTable*, double, double, double, double, double, double, double, double,
                              double, double, double, double, double, double, double, double, double, double,
                              double, double, double, double, double, double, double, double, double, double,
                              double, double, double, int32_t, int32_t, int32_t, int32_t, int32_t, double* p37,
                              double* p38, double* p39, double* p40, double* p41, double* p42, double* p43,
                              double* p44, double* p45, double* p46, int32_t* p47, int32_t* p48, int32_t*) {
  for (double* out : {p37, p38, p39, p40, p41, p42, p43, p44, p45, p46}) *out = 0.0;
  *p47 = 0;
  *p48 = 1;
  return 1;
}

// Returns two stiffness values, ei and ei3 in the VBC type, for the three moments r11 to r13. When
// nothing can be calculated both are zero and the status is 999, so a caller has to check before
// dividing by a stiffness.
int32_t BETON_bepaal_stijfheid(BetonDllTable* table, double r1, double r2, int32_t i1, int32_t i2, double r3,
                               double r4, double r5, double r6, double r7, double r8, double r9, double r10,
                               double r11, double r12, double r13, double* out1, double* out2, int32_t* status) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc862Ei>(table, kVbc862EiSlot)) {
      // The routine may write its copies of the strength and the moments;
      // those copies stay here.
      float a2 = WrapNarrow(r2), a11 = WrapNarrow(r11), a12 = WrapNarrow(r12), a13 = WrapNarrow(r13);
      const float a1 = WrapNarrow(r1), a3 = WrapNarrow(r3), a4 = WrapNarrow(r4), a5 = WrapNarrow(r5),
                  a6 = WrapNarrow(r6), a7 = WrapNarrow(r7), a8 = WrapNarrow(r8), a9 = WrapNarrow(r9),
                  a10 = WrapNarrow(r10);
      float e1 = 0.0f, e2 = 0.0f;
      // The integers i1 and i2 go in as kind and r, after the strength. From r3 on the order is
      // phi, h, b, inertia, c1, c2, as and as2, and then the three writable moments.
      vbc(&a1, &a2, &i1, &i2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12, &a13, &e1, &e2, status);
      *out1 = e1;
      *out2 = e2;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Stiffness>(table, kEc2StiffnessSlot)) {
      // All thirteen reals are passed in their own order; only the steel integers i1 and i2 drop
      // out.
      ec2(table, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, out1, out2, status);
      return 0;
    }
  }
  *out1 = *out2 = 0.0;
  *status = 999;
  return 1;
}

// Moves a position r6 along the member to allow for the shifted moment line. If no routine serves
// the code, the position comes back unchanged with a return of 1: for r6 = 2.5 the output is 2.5,
// not zero, so it still is a usable position.
int32_t BETON_bepaal_verschuiving_m_lijn(BetonDllTable* table, int32_t p0, double r1, double r2, double q3,
                                         double r4, int32_t i5, double r6, double r7, double r8, double q9,
                                         double r10, double* out) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc811Shift>(table, kVbc811ShiftSlot)) {
      const float a1 = WrapNarrow(r1), a2 = WrapNarrow(r2), a4 = WrapNarrow(r4), a6 = WrapNarrow(r6),
                  a7 = WrapNarrow(r7), a8 = WrapNarrow(r8), a10 = WrapNarrow(r10);
      float shifted = 0.0f;
      // The VBC rule has no argument for p0, q3 and q9. The side i5 stands directly before the
      // position, and the angle r10 comes last.
      vbc(&a1, &a2, &a4, &i5, &a6, &a7, &a8, &a10, &shifted);
      *out = shifted;
      return 0;
    }
  } else if (WrapServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2MomentLine>(table, kEc2MomentLineSlot)) {
      // This entry takes the whole list in the wrapper's own order, including the three values
      // that the VBC call leaves out.
      ec2(table, p0, r1, r2, q3, r4, i5, r6, r7, r8, q9, r10, out);
      return 0;
    }
  }
  *out = r6;
  return 1;
}
