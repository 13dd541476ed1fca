// The clause routines that the BETON_ wrappers reach through the function
// table: their slots and the function types the wrappers call them by, which
// are the routines' own (each clause library checks its declarations against
// them). The VBC 1990 routines take every argument by reference in 32-bit
// reals (inputs const, outputs and in/out arguments not: a routine may write
// back an input it completes, such as fyk from the steel class, so the
// wrappers hand such an argument a copy they can write); the Eurocode 2
// functions take the table first and their reals in 64 bits by value.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"

namespace beton::wrap {

using F = const float*;
using I = const int32_t*;
using Fo = float*;
using Io = int32_t*;

// VBC 1990 routines (void slots).
constexpr int kVbc613Slot = 52;
// The numbers of this group index voidSlots, which starts at word 263, so slot 56 is table word
// 319. BetonVoidEntry does not check the index; it must stay below kBetonVoidSlots (196).
constexpr int kVbc615Table8Slot = 56;
constexpr int kVbc621Slot = 58;
// Vbc81Mu takes fyk through a writable pointer, so the moment wrapper narrows its p2 into a float
// that is not const.
constexpr int kVbc81MuSlot = 83;
// Vbc811Shift has no status output. A caller learns from the null slot alone that there is no
// result.
constexpr int kVbc811ShiftSlot = 87;
constexpr int kVbc813BSlot = 89;
// Vbc821A has one input real fewer than Vbc824 and a writable angle. Slot and type must be chosen
// together: 94 goes with Vbc821A, 102 and 104 go with Vbc824.
constexpr int kVbc821ASlot = 94;
constexpr int kVbc822Slot = 97;
// Seventeen reals follow each other in Vbc823, so swapping two of them compiles. The order at the
// call is the only guard.
constexpr int kVbc823Slot = 98;
// 8.2.4 a and 8.2.4 d have the same signature, and only the slot number tells them apart.
// Exchanging 102 and 104 would compile and run, but return the other clause's quantity.
constexpr int kVbc824ASlot = 102;
constexpr int kVbc824DSlot = 104;
// Vbc8521 takes 32 inputs, then four real and three integer outputs. It takes fyk as const, unlike
// the 8.6.2 types for Ei and Me.
constexpr int kVbc8521Slot = 134;
// Four inputs of Vbc862Ei are writable: fyk and the moments m1 to m3. A caller needs a copy of its
// own for each.
constexpr int kVbc862EiSlot = 138;
constexpr int kVbc862MeSlot = 142;
// Vbc862Mr has no fyk, so kind comes straight after fck. The argument list of the Me routine
// cannot be reused for it.
constexpr int kVbc862MrSlot = 143;
// The moduli argument of Vbc871 must point to two floats. The type shows a plain pointer, so the
// compiler does not catch a single value.
constexpr int kVbc871Slot = 145;
constexpr int kVbc872ASlot = 146;
constexpr int kVbc872BSlot = 147;
// Compared with 8.7.2 a, this routine takes no n and no s, and its second output is deltaSigma
// instead of diameterMax. The outputs share one type, so mixing them up compiles.
constexpr int kVbc873ASlot = 150;
// Vbc873B starts with fck where Vbc872B starts with fyk, so the two b routines need separate
// types.
constexpr int kVbc873BSlot = 151;
constexpr int kVbc92Slot = 154;
constexpr int kVbc962Slot = 156;
// The g arguments of Vbc991 point to 16-bit integers, the only ones among these types. An int32_t
// variable cannot be passed by address without a cast.
constexpr int kVbc991Slot = 160;
constexpr int kVbc91141BSlot = 166;
constexpr int kVbc91144Slot = 167;
constexpr int kVbcMaxWapFacSlot = 168;
constexpr int kVbcMaxHoh2Slot = 171;
// Here too fyk is writable and needs a copy. The type mixes runs of reals and integers, and its
// order differs from that of the wrapper's parameters.
constexpr int kVbcWapber2Slot = 172;
constexpr int kVbcKendiamSlot = 173;
constexpr int kVbcOppdiamSlot = 174;
constexpr int kVbc91Slot = 182;

using Vbc613 = void (*)(F fck, Fo modulus, Io status);
using Vbc615Table8 = void (*)(F first, F second, Fo value);
using Vbc621 = void (*)(F fyk, I kind, I r, Fo fs, Fo gammaS);
using Vbc81Mu = void (*)(F, Fo fyk, I, I, I, F, F, F, I, F, F, F, F, I, F, F, Fo mu, Io, Io);
using Vbc811Shift = void (*)(F, F, F, I side, F position, F, F, F angle, Fo shifted);
using Vbc813B = void (*)(F, F, I, I, F, F, F, Fo, Fo);
using Vbc821A = void (*)(F, I, I, I, F, F, F, I, F, F, Fo alpha, F, Fo tau, Io scratch);
using Vbc822 = void (*)(F, F, F, F, F, F, Fo tau);
using Vbc8521 = void (*)(F fck, F fyk, I kind, I r, I lambdaFlag, I spanType, F L1, F L2, F L3, I support, F b,
                         F h, F ct, F c, F bAlt, F WAlt, F S, F A, F T, F V, F N, F MAlt, F M, F VAlt, F alpha2,
                         F alpha1, F Amax, I m, F diameter, F As1, F As2, F Az, Fo AswT, Fo AswV, Fo Asb, Fo Asl,
                         Io deepClass, Io overLimit, Io status);
using Vbc823 = void (*)(F, I, I, I, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, Fo tau, Io, Io);
// The shape of 8.2.1 a also serves 8.2.4 a and d, which read one more real.
using Vbc824 = void (*)(F, I, I, I, F, F, F, I, F, F, F, F, F, Fo result, Io scratch);
using Vbc862Ei = void (*)(F fck, Fo fyk, I kind, I r, F phi, F h, F b, F inertia, F c1, F c2, F as, F as2, Fo m1,
                          Fo m2, Fo m3, Fo ei, Fo ei3, Io status);
using Vbc862Me = void (*)(F fck, Fo fyk, I kind, I r, I shortTerm, F phi, F h, F b, F c1, F c2, F as, F as2, Fo me,
                          Fo kappa, Fo x, Fo xp, Fo yc, Io status);
using Vbc862Mr = void (*)(F fck, I kind, I r, I shortTerm, F phi, F h, F b, F c1, F c2, F as, F as2, Fo mr,
                          Fo kappa, Fo x, Io status);
using Vbc871 = void (*)(F fck, I kind, I r, F m, F moduli, Io cracked);
using Vbc872A = void (*)(F fck, F fyk, I kind, I r, F h, F b, F c1, F c2, I a9, F as, F as2, I envClass, I j38,
                         I i39, I j39, F m, F n, F diameter, F s, F rho1, F rho2, Fo sigma, Fo diameterMax,
                         Fo sMax, Io status);
using Vbc872B = void (*)(F fyk, I kind, I r, I envClass, I j38, I i39, I j39, F n, F mu, F h, F diameter, F s,
                         F rho1, F rho2, Fo m, Io status);
using Vbc873A = void (*)(F fck, F fyk, I kind, I r, F h, F b, F c1, F c2, I a9, F as, F as2, I envClass, I j38,
                         I i39, I j39, F m, F diameter, F rho1, F rho2, Fo sigma, Fo deltaSigma, Fo diameterMax,
                         Io status);
using Vbc873B = void (*)(F fck, F fyk, I kind, I r, I envClass, I j38, I i39, I j39, F mu, F diameter, F rho1,
                         F rho2, Fo m, Io status);
using Vbc92 = void (*)(I type, I, I, I, I, F, F, F, F, Fo c, Fo ccr);
using Vbc962 = void (*)(F fck, F fyk, I kind, I r, F sigma, F diameter, F cover, I bond, I barKind, I reduction,
                        I flag, Fo lvr);
using Vbc991 = void (*)(F fyk, const int16_t* g1, const int16_t* g2, I type, const int16_t* g3, const int16_t* g4,
                        Io diameterMin, Io status);
using Vbc91141B = void (*)(F a, F b, Fo s);
using Vbc91144 = void (*)(I flag, F b, Fo s1, Fo s2);
using VbcMaxWapFac = void (*)(I flag, Fo factor);
using VbcMaxHoh2 = void (*)(F h, I type, I flag, Fo smax);
using VbcWapber2 = void (*)(F, Fo fyk, I, I, I, F, F, F, F, F, I, F, F, F, I, Fo, Fo, Fo, Io, Io);
using VbcKendiam = void (*)(I k1, I bars1, F diameters1, I pairs1, I k2, I bars2, F diameters2, I pairs2,
                            Fo diameter, Io status);
using VbcOppdiam = void (*)(I k1, I bars1, F diameters1, I k2, I bars2, F diameters2, Fo area);
using Vbc91 = void (*)(I type, F dg, F l, I f1, I f2, I f3, I count, Fo hmin);

// The NEN 6720 clause function that serves the clear spacing (int slot).
constexpr int kNen6720ClearSpacingSlot = 252;
using Nen6720ClearSpacing = int32_t (*)(const BetonDllTable*, int32_t kind, double, int32_t, int32_t, double,
                                        double* spacing);

// Eurocode 2 functions (int slots unless named otherwise).
constexpr int kEc2EmodulusSlot = 76;
// From here the numbers index intSlots, which starts at word 8, so 77 is table word 85. The arrays
// are numbered separately: 97 is VBC 8.2.2 among the void slots, but shear with torsion among
// these.
constexpr int kEc2CreepSlot = 77;
constexpr int kEc2CoverSlot = 80;
// Turns a width and a force, in that order, into a stress. Several shear wrappers call it after an
// entry that yields a force, so without it they have no Eurocode 2 result even when the force
// entry is bound.
constexpr int kEc2ShearSlot = 89;
// Same type as slot 89, but a separate entry. The stirrup wrapper takes its stress from this one.
constexpr int kEc2ShearBSlot = 90;
constexpr int kEc2ConcreteShearSlot = 91;
// This entry and slot 94 share the type Ec2FourReals, and the wrappers treat the result of both as
// a force that still has to be turned into a stress.
constexpr int kEc2ShearMaxSlot = 92;
constexpr int kEc2SteelShearSlot = 94;
constexpr int kEc2StirrupSlot = 95;
constexpr int kEc2ShearTorsionSlot = 97;
constexpr int kEc2CrackSlot = 105;
// Unlike slot 105, this entry has one real output and no status pointer.
constexpr int kEc2CrackBSlot = 106;
constexpr int kEc2ClearSpacingSlot = 113;
constexpr int kEc2AnchorageSlot = 118;
constexpr int kEc2MaxAreaBeamSlot = 123;
constexpr int kEc2LinkSpacingSlot = 125;
// The list is not in numeric order, as 124 follows 125 here. Compare the numbers themselves when
// looking for a free slot.
constexpr int kEc2MomentLineSlot = 124;
constexpr int kEc2StiffnessSlot = 130;
constexpr int kEc2MrSlot = 131;
constexpr int kEc2MeSlot = 133;
constexpr int kEc2MaxHohSlot = 135;
constexpr int kEc2Wapber2Slot = 146;
constexpr int kEc2MomentCapacitySlot = 147;
constexpr int kEc2AreaAtXuSlot = 149;
constexpr int kEc2KendiamSlot = 150;
constexpr int kEc2OppdiamSlot = 151;
// This slot and the next belong to entries that return nothing, so they index voidSlots: 30 is
// table word 293. BetonIntEntry would compile with the same number and fetch an unrelated entry.
constexpr int kEc2BondVoidSlot = 30;
constexpr int kEc2MaxAreaColumnVoidSlot = 33;
// The last four numbers index doubleSlots, which starts at word 463, so 22 is table word 485.
// These entries hand back their result as the return value and have no output for a status, so
// test the entry for null before the call.
constexpr int kEc2MinDimensionDoubleSlot = 22;
constexpr int kEc2ColumnDiameterDoubleSlot = 23;
constexpr int kEc2ColumnLinkDiameterDoubleSlot = 25;
constexpr int kEc2WallDiameterDoubleSlot = 27;

using T = BetonDllTable*;
using Ec2Value = int32_t (*)(T, double, double*);
using Ec2Creep = int32_t (*)(T, double*);
using Ec2Cover = int32_t (*)(T, int32_t, int32_t, int32_t, int32_t, int32_t, double, double, double, double*);
using Ec2Shear = int32_t (*)(T, double, double, double*);
using Ec2ConcreteShear = int32_t (*)(T, double, double, double, double, double, double, double, double*);
using Ec2FourReals = int32_t (*)(T, double, double, double, double, double*);
using Ec2Stirrup = int32_t (*)(T, double, double, double, double*);
using Ec2ShearTorsion = int32_t (*)(T, double fck, double fyk, double b, double h, double ct, double c, double Tt,
                                    double V, double N, double alpha2, double alpha1, double Amax, int32_t m,
                                    double diameter, double As1, double* AswT, double* AswV, double* Asb,
                                    double* Asl, int32_t* deepClass, int32_t* overLimit, int32_t* status);
using Ec2Crack = int32_t (*)(T, double, double, double, double, double, double, double, double*, double*, double*,
                             int32_t*);
using Ec2CrackB = int32_t (*)(T, double, double, double, double, double, double, double, double*);
using Ec2ClearSpacing = int32_t (*)(T, int32_t, double, double, double*);
using Ec2Anchorage = int32_t (*)(T, double, double, int32_t, int32_t, int32_t, int32_t, double, double, double,
                                 double, double*);
using Ec2MaxAreaBeam = int32_t (*)(T, int32_t, double, double, double*);
using Ec2MaxAreaColumn = void (*)(T, double, double*, double*);
using Ec2LinkSpacing = int32_t (*)(T, double, double, double, double, int32_t, double, double*, double*);
using Ec2MomentLine = int32_t (*)(T, int32_t, double, double, double, double, int32_t, double, double, double,
                                  double, double, double*);
using Ec2Stiffness = int32_t (*)(T, double, double, double, double, double, double, double, double, double, double,
                                 double, double, double, double*, double*, int32_t*);
using Ec2Mr = int32_t (*)(T, double, int32_t, double, double, double, double, double, double, double, double*,
                          double*, double*, int32_t*);
using Ec2Me = int32_t (*)(T, double, double, int32_t, double, double, double, double, double, double, double,
                          double*, double*, double*, double*, double*, int32_t*);
using Ec2MaxHoh = int32_t (*)(T, int32_t, double, double, double, int32_t, double*);
using Ec2Wapber2 = int32_t (*)(T, int32_t, double, double, double, double, double, double, double, double, double*,
                               double*, int32_t*);
using Ec2MomentCapacity = int32_t (*)(T, double, double, double, double, double, double, double, double, double,
                                      double*);
using Ec2AreaAtXu = int32_t (*)(T, int32_t, double, double, double, double, double, double, double*, double*);
using Ec2Kendiam = int32_t (*)(T, int32_t, const int32_t*, const double*, const int32_t*, int32_t, const int32_t*,
                               const double*, const int32_t*, double*);
using Ec2Oppdiam = int32_t (*)(T, int32_t, const int32_t*, const double*, int32_t, const int32_t*, const double*,
                               double*);
using Ec2Bond = void (*)(T, double, double, double, int32_t*);
using Ec2TableValue = double (*)(T);
using Ec2IntValue = double (*)(T, int32_t);
using Ec2RealValue = double (*)(T, double);
using Ec2RealIntValue = double (*)(T, double, int32_t);

}  // namespace beton::wrap
