// Shear of VBC 1990 (clause 8.2), worked by hand: the acting stress, the
// concrete's stress tau1 at several shear slendernesses, the normal-force
// term and the alternative stress, the upper limit tau2 with one and two
// groups of reinforcement, and the stirrups for a stress and back; deep
// beams keep vertical bars; unusable input gives status 9 or leaves the
// outputs untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcShear.h"

namespace {

// Runs the shear routines on tables of hand-worked cases, mostly variations of one 300 x 500 beam
// with c = 50. Inputs go in by pointer, outputs are preset to values that no case expects, and the
// results are compared with the row's own numbers. The tests share nothing but the constants
// below, so they can run in any order. The cases move from the stress the concrete carries,
// through the acting stress and its upper limit, to the stirrups and the stress those stirrups
// give back. The last test feeds bad values and checks that the presets survive.
const int32_t kShearReserved = 0;
// With this 0 the strengths come out as design values: fck 25 gives fb = 1.15 and f'b = 15, and
// fyk 500 gives fs = 434.7826. The expected numbers below rest on these, so another value here
// would invalidate them.
const int32_t kShearDesign = 0;
// Preset for float outputs. The expected results here run from -1.0 to 1.0e10 and none is -7, so
// finding it afterwards means that the routine did not write.
constexpr float kShearUntouched = -7.0f;

// The relative part suits values of any size, while the absolute 1.0e-6 keeps the check usable
// when the expected value is 0. For 0.5636666 the allowed gap is about 2.9e-5.
void ExpectShearNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-6) << what;
}

// Every row: B 25 in design values (fb = 0.7 * 2.3 / 1.4 = 1.15,
// f'b = 15), a beam b = 300, h = 500, c = 50 (d = 450, b d = 135000),
// As1 = 1000 (omega0 = 100 * 1000 / 135000 = 0.74074), Az = 1000
// ((Az / b / d)^(1/3) = 0.194934), kh = 1.6 - 0.5 = 1.1, V = 100e3 and
// M = lambda * V * d.
// tau1 = max(0.4 * omega0^(1/3) * fb * kh * klambda, 0.4 * fb), klambda =
// max(1, 0.194934 * 12 / beta).
TEST(VbcShear, ConcreteShearStressBySlenderness) {
  struct Row {
    const char* clause;
    // 1 applies the slenderness factor klambda, 0 leaves it at 1. The row with 0 keeps lambda at
    // 0.2, so its drop from 0.5636666 to 0.46 comes from the flag alone.
    int32_t lambdaFlag;
    float lambda, As1, L2, h;
    float tau1;
    // 0 for an ordinary beam; a deep beam gives 2 when lambda is below 0.4, otherwise 1.
    int32_t deepClass;
  } rows[] = {
      // beta = max(1.36, 2.5 - 0.6) = 1.9: klambda = 1.23116.
      {"8.2.3 lambda 0.2: beta 1.9", 1, 0.2f, 1000, 0, 500, 0.5636666f, 0},
      // beta = max(1.36, 2.5 - 1.5) = 1.36: klambda = 1.72001.
      {"8.2.3 lambda 0.5: beta raised to 1.36", 1, 0.5f, 1000, 0, 500, 0.7874754f, 0},
      // beta = 0.6^2 + 1 = 1.36.
      {"8.2.3 lambda 0.6: beta = lambda^2 + 1 = 1.36", 1, 0.6f, 1000, 0, 500, 0.7874754f, 0},
      // beta = 2, klambda = 1.16960.
      {"8.2.3 lambda 1.0: beta 2", 1, 1.0f, 1000, 0, 500, 0.5354833f, 0},
      // klambda = 1: 0.4 * 0.904769 * 1.15 * 1.1 = 0.45783 < 0.46.
      {"8.2.3 without the lambda rule the floor 0.4 fb", 0, 0.2f, 1000, 0, 500, 0.46f, 0},
      // omega0 = max(0, 0.7 - 0.5 * 0.2) = 0.6.
      {"8.2.3 no bars: omega0 = 0.7 - 0.5 lambda", 1, 0.2f, 0, 0, 500, 0.5254330f, 0},
      // Deep (3 * 1200 > 3000, 2000.001 / 1200 <= 2): lambda = M / (V h) with
      // M = 0.25 * V * 1200; tau1 falls to 0.4 fb.
      {"8.2.3 deep beam, lambda 0.25 < 0.4: class 2", 1, 0.25f, 1000, 2000, 1200, 0.46f, 2},
      {"8.2.3 deep beam, lambda 0.5: class 1", 1, 0.5f, 1000, 2000, 1200, 0.46f, 1},
  };
  for (const Row& r : rows) {
    const float fck = 25, L1 = 3000, b = 300, c = 50, V = 100e3f, As2 = 0, Az = 1000;
    // The routine receives M and V, not lambda, so M is built to make it find the row's lambda
    // again. The depth must match the one it divides by: h - c for an ordinary beam (0.2 * 100e3 *
    // 450 = 9e6), the full h for a deep one (0.25 * 100e3 * 1200 = 30e6).
    const float M = r.lambda * V * (r.L2 > 0 ? r.h : r.h - c);
    float tau1 = kShearUntouched;
    int32_t deepClass = -1;
    VBC_8_2_3_1_A(&fck, &kShearDesign, &kShearReserved, &r.lambdaFlag, &L1, &r.L2, &b, &r.h, &c, &M, &V, &r.As1,
                  &As2, &Az, &tau1, &deepClass);
    ExpectShearNear(tau1, r.tau1, r.clause);
    EXPECT_EQ(deepClass, r.deepClass) << r.clause;
  }
}

TEST(VbcShear, NormalForceAlternativeAndOverLimit) {
  struct DeltaRow {
    const char* clause;
    // Compression is negative N and gives a positive delta. The factors differ by sign: a stress
    // of 2 adds 0.3 in compression but takes off 1.0 in tension.
    float N, delta;
  } deltaRows[] = {
      {"8.2.3.2 compression adds 0.15 * 300e3 / 150000", -300e3f, 0.3f},
      {"8.2.3.2 tension takes off 0.5 * 300e3 / 150000", 300e3f, -1.0f},
  };
  for (const DeltaRow& r : deltaRows) {
    const float A = 150000;
    float delta = kShearUntouched;
    VBC_8_2_3_2(&r.N, &A, &delta);
    ExpectShearNear(delta, r.delta, r.clause);
  }

  // 8.2.3.3: fb,h = 2.254 * 1.1 = 2.4794, 0.25 fb,h = 0.61985; with
  // sigma = 0, t = fb^2 and tau' = S / (b d) * fb = 1.15 for S = 135000.
  struct AltRow {
    const char* clause;
    float L2, sigma2, tauD;
    float tau;
    // 0 when the alternative stress applies, 1 when it does not; in the second case tau is still
    // written, as 0.
    int32_t status;
  } altRows[] = {
      {"8.2.3.3 tau' = 1.15 at or above taud", 0, 0, 1.0f, 1.15f, 0},
      {"8.2.3.3 tau' below taud does not apply", 0, 0, 2.0f, 0, 1},
      {"8.2.3.3 fibre stress 1.0 beyond 0.25 fb,h", 0, 1.0f, 1.0f, 0, 1},
      {"8.2.3.3 not for a deep beam", 2000, 0, 1.0f, 0, 1},
  };
  for (const AltRow& r : altRows) {
    const float fck = 25, L1 = 3000, h = 500, S = 135000, b = 300, c = 50, sigma = 0;
    // The deep row needs the larger depth: 3 * 1200 = 3600 exceeds L1 = 3000, whereas 3 * 500 =
    // 1500 would leave the beam ordinary whatever L2 says.
    const float hh = r.L2 > 0 ? 1200.0f : h;
    float tau = kShearUntouched;
    int32_t status = -1;
    VBC_8_2_3_3(&fck, &kShearDesign, &kShearReserved, &L1, &r.L2, &hh, &S, &b, &c, &sigma, &r.sigma2, &r.tauD, &tau,
                &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectShearNear(tau, r.tau, r.clause);
  }

  // tau1 at lambda 0.2 is 0.5636666; compression 300e3 adds 0.3. No modulus
  // for the alternative. The flag compares taud with 2 tau1.
  struct CombinedRow {
    const char* clause;
    float N, tauD;
    float tau1;
    // 1 when taud exceeds twice the final tau1, that is after the normal-force term. With
    // compression the limit is 2 * 0.8636666 = 1.7273, so 1.0 passes and 1.8 does not. With
    // tension 0.5636666 - 1.0 is negative, tau1 is held at 0, and then 1.0 is over the limit.
    int32_t overLimit;
  } combinedRows[] = {
      {"8.2.3 with compression", -300e3f, 1.0f, 0.8636666f, 0},
      {"8.2.3 tension takes tau1 to 0", 300e3f, 1.0f, 0, 1},
      {"8.2.3 taud above 2 tau1", -300e3f, 1.8f, 0.8636666f, 1},
  };
  for (const CombinedRow& r : combinedRows) {
    const float fck = 25, L1 = 6000, L2 = 0, b = 300, h = 500, c = 50, W = 0, S = 0, A = 150000, MAlt = 0;
    // M = 9e6 gives lambda = 0.2 at d = 450, so the base value is the first row of the slenderness
    // test and only the normal-force term is new.
    const float V = 100e3f, M = 0.2f * V * 450.0f, As1 = 1000, As2 = 0, Az = 1000;
    const int32_t flag = 1;
    float tau1 = kShearUntouched;
    int32_t deepClass = -1, overLimit = -1;
    VBC_8_2_3(&fck, &kShearDesign, &kShearReserved, &flag, &L1, &L2, &b, &h, &c, &b, &W, &S, &A, &r.N, &MAlt, &M, &V,
              &As1, &As2, &Az, &r.tauD, &tau1, &deepClass, &overLimit);
    ExpectShearNear(tau1, r.tau1, r.clause);
    EXPECT_EQ(overLimit, r.overLimit) << r.clause;
    EXPECT_EQ(deepClass, 0) << r.clause;
  }
}

TEST(VbcShear, ActingStressAndUpperLimit) {
  struct ActRow {
    const char* clause;
    float L2, h, b;
    // An ordinary beam divides by h - c, a deep one by the full h. Zero width gives the huge
    // 1.0e10 in place of a division by zero, so a later comparison with a limit fails clearly.
    float tauD;
  } actRows[] = {
      {"8.2.2 V / (b d) = 100e3 / 135000", 0, 500, 300, 0.7407407f},
      {"8.2.2 deep: V / (b h) = 100e3 / 360000", 2000, 1200, 300, 0.2777778f},
      {"8.2.2 no width: 1.0e10", 0, 500, 0, 1.0e10f},
  };
  for (const ActRow& r : actRows) {
    const float L1 = 3000, c = 50, V = 100e3f;
    float tauD = kShearUntouched;
    VBC_8_2_2(&L1, &r.L2, &r.h, &r.b, &c, &V, &tauD);
    ExpectShearNear(tauD, r.tauD, r.clause);
  }

  // tau2 = 0.2 * min(1, 1.6666666 * (1 - sigma / 15)) * 15 * k, k = 2 (cot
  // 45 + cot alpha) / (cot^2 45 + 1).
  struct LimitRow {
    const char* clause;
    float L2, h, alpha, sigma;
    // alphaOut is the angle after the call. For the deep beam 60 degrees would give k = 1.577 and
    // tau2 = 4.73; the expected 3.0 shows that 90 was used in the calculation too.
    float tau2, alphaOut;
  } limitRows[] = {
      {"8.2.1 stirrups at 90: k = 1, tau2 = 0.2 * 15", 0, 500, 90, 0, 3.0f, 90},
      {"8.2.1 bars at 45: k = 2", 0, 500, 45, 0, 6.0f, 45},
      {"8.2.1 sigma = 9: strut factor 1.6666666 * 0.4", 0, 500, 90, 9, 2.0f, 90},
      {"8.2.1 a deep beam takes alpha = 60 as 90", 2000, 1200, 60, 0, 3.0f, 90},
  };
  for (const LimitRow& r : limitRows) {
    const float fck = 25, L1 = 3000, L3 = 0, c = 50;
    const int32_t single = 1, support = 1;
    // The routine may overwrite the angle, so it gets a copy and the row stays as written.
    float alpha = r.alpha, tau2 = kShearUntouched;
    int32_t status = -1;
    VBC_8_2_1_A(&fck, &kShearDesign, &kShearReserved, &single, &L1, &r.L2, &L3, &support, &r.h, &c, &alpha, &r.sigma,
                &tau2, &status);
    EXPECT_EQ(status, 0) << r.clause;
    ExpectShearNear(tau2, r.tau2, r.clause);
    EXPECT_EQ(alpha, r.alphaOut) << r.clause;
  }
  {
    // Two groups, A1 = A2 = 1 at 90 and 45: k = 2 * (0.5 / 1.5 * 0.5 + 0.5).
    const float fck = 25, L1 = 6000, L2 = 0, L3 = 0, h = 500, c = 50, a1 = 90, a2 = 45, sigma = 0, one = 1;
    const int32_t single = 1, support = 1;
    float tau2 = kShearUntouched;
    int32_t status = -1;
    VBC_8_2_1_B(&fck, &kShearDesign, &kShearReserved, &single, &L1, &L2, &L3, &support, &h, &c, &a1, &a2, &sigma,
                &one, &one, &tau2, &status);
    EXPECT_EQ(status, 0);
    ExpectShearNear(tau2, 4.0, "8.2.1 two groups");
    // With no area in the 45 degree group only the vertical one counts, so the result must equal
    // that of the single-group routine at 90.
    const float none = 0;
    VBC_8_2_1_B(&fck, &kShearDesign, &kShearReserved, &single, &L1, &L2, &L3, &support, &h, &c, &a1, &a2, &sigma,
                &one, &none, &tau2, &status);
    ExpectShearNear(tau2, 3.0, "8.2.1 no second group: k = 1");
  }
  // N / (b h) = 1.35e6 / 150000 = 9, the same stress as in the sigma = 9 row above, where this
  // factor lowers tau2 from 3.0 to 2.0.
  const float fck = 25, b = 300, h = 500, N = 1.35e6f;
  float kn = kShearUntouched;
  VBC_8_2_1_KN(&fck, &kShearDesign, &kShearReserved, &b, &h, &N, &kn);
  ExpectShearNear(kn, 0.6666666, "8.2.1 kn: 1.6666666 * (1 - 9 / 15)");
}

// Stirrups for tau_s = 1 in the 300 x 500 beam: z = 0.9 d = 405, fs =
// 434.7826; As = tau_s b d / (fs k z).
TEST(VbcShear, StirrupsForAStressAndBack) {
  struct Row {
    const char* clause;
    float L2, h, alpha, tauS;
    // For vertical stirrups 135000 / (434.7826 * 405) = 0.7666667. At 45 degrees k = 1.41421
    // divides that to 0.5421152.
    float As;
    int32_t status;
  } rows[] = {
      {"8.2.4 vertical stirrups: k = cot 45 = 1", 0, 500, 90, 1, 0.7666667f, 0},
      {"8.2.4 bars at 45: k = (1 + 1) sin 45", 0, 500, 45, 1, 0.5421152f, 0},
      {"8.2.4 no stress to carry", 0, 500, 90, -0.5f, 0, 0},
      // z = min(0.8 * 2000, 0.4 * 1200 + 400) = 880 with the full depth.
      {"8.2.4 deep beam with vertical stirrups: 300 * 1200 / (fs * 880)", 2000, 1200, 90, 1, 0.9409091f, 0},
      {"8.2.4 deep beam refuses inclined bars", 2000, 1200, 60, 1, 0, 1},
  };
  for (const Row& r : rows) {
    const float fyk = 500, L1 = 3000, L3 = 0, b = 300, c = 50;
    const int32_t single = 1, support = 1;
    float As = kShearUntouched;
    int32_t status = -1;
    VBC_8_2_4_A(&fyk, &kShearDesign, &kShearReserved, &single, &L1, &r.L2, &L3, &support, &b, &r.h, &c, &r.alpha,
                &r.tauS, &As, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectShearNear(As, r.As, r.clause);
    // A stress of 0 or less needs no steel, and As = 0 cannot give back the -0.5 it came from, so
    // such a row is not run backwards.
    if (r.tauS <= 0) continue;
    float tauS = kShearUntouched;
    // The way back starts from the table's As, not from the value just computed, so an error in
    // the first routine cannot cancel one in the second.
    VBC_8_2_4_D(&fyk, &kShearDesign, &kShearReserved, &single, &L1, &r.L2, &L3, &support, &b, &r.h, &c, &r.alpha,
                &r.As, &tauS, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    // The deep beam with inclined bars is refused in this direction too, with status 1 and a
    // stress of 0.
    ExpectShearNear(tauS, r.status == 0 ? r.tauS : 0.0f, r.clause);
  }
  float theta = 0;
  const int32_t any = 1;
  const float x = 0;
  // The angle is 45 even with all float inputs at 0, in line with the cot 45 = 1 behind the k
  // values above.
  VBC_8_2_4_C(&any, &x, &x, &x, &any, &x, &x, &theta);
  EXPECT_EQ(theta, 45.0f);
  int32_t result = -1;
  // 0.5 and 1.0 are exact in binary, so the first call hits the limit exactly and shows that the
  // comparison is strict. The second has 2 * 0.49 = 0.98, just below taud.
  const float tauD = 1.0f, tau1 = 0.5f, tau1Low = 0.49f;
  VBC_8_2_4_F(&tauD, &tau1, &result);
  EXPECT_EQ(result, 0) << "taud = 2 tau1 is not over the limit";
  VBC_8_2_4_F(&tauD, &tau1Low, &result);
  EXPECT_EQ(result, 1);
}

TEST(VbcShear, UnusableInputGivesStatus9OrLeavesOutputs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float fyk = 500, L = 3000, zero = 0, b = 300, h = 500, c = 50, alpha = 90, tauS = 1, neg = -1;
  const int32_t single = 1;
  struct Row {
    const char* what;
    // Pointers let a row swap one good input for a bad one. The row without effective depth passes
    // c as h, so that h - c = 0.
    const float *fyk, *b, *h, *c, *alpha, *value;
  } rows[] = {
      {"strength not a number", &nan, &b, &h, &c, &alpha, &tauS},
      {"negative width", &fyk, &neg, &h, &c, &alpha, &tauS},
      {"no effective depth", &fyk, &b, &c, &c, &alpha, &tauS},
      {"angle 0", &fyk, &b, &h, &c, &zero, &tauS},
      {"stress not a number", &fyk, &b, &h, &c, &alpha, &nan},
  };
  for (const Row& r : rows) {
    float As = kShearUntouched;
    int32_t status = -1;
    VBC_8_2_4_A(r.fyk, &kShearDesign, &kShearReserved, &single, &L, &zero, &zero, &single, r.b, r.h, r.c, r.alpha,
                r.value, &As, &status);
    EXPECT_EQ(status, 9) << r.what;
    EXPECT_EQ(As, kShearUntouched) << r.what;
  }
  // The angle is valid here, so the status 9 comes from the strength alone.
  float tau2 = kShearUntouched, a = 90;
  int32_t status = -1;
  VBC_8_2_1_A(&nan, &kShearDesign, &kShearReserved, &single, &L, &zero, &zero, &single, &h, &c, &a, &zero, &tau2,
              &status);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(tau2, kShearUntouched);
  float tau1 = kShearUntouched;
  int32_t deepClass = -1;
  const float fck = 25, V = 1e5f, As1 = 1000;
  // This routine has no status argument, so an unchanged tau1 is the only sign that it refused the
  // width. As1 also serves as Az, both being 1000 as in the slenderness test.
  VBC_8_2_3_1_A(&fck, &kShearDesign, &kShearReserved, &single, &L, &zero, &neg, &h, &c, &zero, &V, &As1, &zero,
                &As1, &tau1, &deepClass);
  EXPECT_EQ(tau1, kShearUntouched) << "negative width";
  float tauD = kShearUntouched;
  // No status here either. A force that is not a number leaves tauD alone, unlike zero width,
  // which writes 1.0e10.
  VBC_8_2_2(&L, &zero, &h, &b, &c, &nan, &tauD);
  EXPECT_EQ(tauD, kShearUntouched);
}

}  // namespace
