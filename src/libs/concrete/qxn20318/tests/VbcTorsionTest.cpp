// Torsion of VBC 1990 and combined shear and torsion (clauses 8.4 and
// 8.5), worked by hand: the torsional stress of a rectangle and its shares
// in a composite section, the limits, the torsion stirrups and bars, and the
// combined design with its check at exactly 1, the stirrup cap and its
// statuses; unusable input gives status 9 or leaves the outputs untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcTorsion.h"

namespace {

const int32_t kTorsionReserved = 0;
const int32_t kTorsionDesign = 0;
constexpr float kTorsionUntouched = -7.0f;

void ExpectTorsionNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-6) << what;
}

// The rectangle of the rows: b = 300, h = 500, B 25 in design values
// (fb = 1.15, f'b = 15), fyk 500 (fs = 434.7826), stirrups of 10 at cover
// 30: k = 2 * 30 + 10 = 70, Ak = 230 * 430 = 98900, uk = 2 * (800 - 140) =
// 1320. 8.4.1.2: Wt = 500 * 300^2 / 3 / (1 + 0.6 * 300 / 500) = 11029412.
// 8.4.1.3: tau_t,lim = 0.3 * 1.15 = 0.345; 8.4.1.1: tau_t,max = 0.2 * 15 = 3.
// With N = 0, theta = 45: Asw = T / (2 fs Ak), Asl = T uk / (2 fs Ak).
TEST(VbcTorsion, RectangleDesign) {
  struct Row {
    const char* clause;
    float T;
    float Asw, Asl;
    int32_t status;
  } rows[] = {
      {"8.4.1 tau_t = 0.272 below the limit needs nothing", 3e6f, 0, 0, 0},
      {"8.4.1 tau_t = 2.72: Asw = 30e6 / 85999998, Asl = Asw * 1320", 30e6f, 0.3488372f, 460.4651f, 0},
      {"8.4.1 tau_t = 3.627 above 3: refused", 40e6f, 0, 0, 1},
  };
  for (const Row& r : rows) {
    const float fck = 25, fyk = 500, b = 300, h = 500, c = 30, diameter = 10, N = 0;
    float Asw = kTorsionUntouched, Asl = kTorsionUntouched;
    int32_t status = -1;
    VBC_8_4_1_1(&fck, &fyk, &kTorsionDesign, &kTorsionReserved, &b, &h, &c, &diameter, &r.T, &N, &Asw, &Asl,
                &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectTorsionNear(Asw, r.Asw, r.clause);
    ExpectTorsionNear(Asl, r.Asl, r.clause);
    if (r.status != 0 || r.Asw == 0) continue;
    // The reinforcement found takes the stress back.
    const float tauT = r.T / 11029412.0f;
    const int32_t flag = 0;
    float tauR = kTorsionUntouched;
    VBC_8_4_1_4_A(&fyk, &kTorsionDesign, &kTorsionReserved, &b, &h, &c, &diameter, &N, &tauT, &flag, &Asw, &Asl,
                  &tauR, &status);
    ExpectTorsionNear(tauR, 2.72, r.clause);
  }
}

TEST(VbcTorsion, StressesLimitsAndStrut) {
  const float a[2] = {300, 200}, b[2] = {500, 600}, T = 30e6f;
  float tau[2] = {kTorsionUntouched, kTorsionUntouched};
  const int32_t one = 1, two = 2;
  VBC_8_4_1_2(a, b, &T, &one, tau);
  ExpectTorsionNear(tau[0], 2.72, "8.4.1.2 one rectangle: T / Wt");
  EXPECT_EQ(tau[1], kTorsionUntouched);
  // It = l s^3 / 3 * (1 - 0.6 s / l): 2.88e9 and 1.28e9 of 4.16e9, each over
  // the modulus given, 1e7.
  const float Wt = 1e7f;
  VBC_8_4_1_2_B(a, b, &T, &Wt, &two, tau);
  ExpectTorsionNear(tau[0], 2.076923, "8.4.1.2 share of the first rectangle");
  ExpectTorsionNear(tau[1], 0.9230769, "8.4.1.2 share of the second rectangle");
  float smaller = 0, larger = 0;
  VBC_8_4_1_2_H_B(&b[0], &a[0], &smaller, &larger);
  EXPECT_EQ(smaller, 300.0f);
  EXPECT_EQ(larger, 500.0f);

  struct CaseRow {
    const char* clause;
    int32_t torsionCase;
    float tau;
  } caseRows[] = {
      {"8.5.2.2 case 0: the modulus of 8.4.1.2", 0, 2.72f},
      {"8.5.2.2 case 2 with b the larger side: the same modulus", 2, 2.72f},
      // Wt = 500^2 * 300 / 3 / 1.36 = 18382353.
      {"8.5.2.2 case 1 with a the smaller side: about the larger", 1, 1.632f},
  };
  for (const CaseRow& r : caseRows) {
    float t = kTorsionUntouched;
    VBC_8_5_2_2(a, b, &T, &one, &r.torsionCase, &t);
    ExpectTorsionNear(t, r.tau, r.clause);
  }

  struct LimitRow {
    const char* clause;
    float N, lim;
  } limitRows[] = {
      {"8.4.1.3 no normal force: 0.3 fb", 0, 0.345f},
      {"8.4.1.3 compression, sigma = -2: 0.345 + 0.15 * -2", -300e3f, 0.045f},
      {"8.4.1.3 tension, sigma = 2: 0.345 + 0.5 * 2", 300e3f, 1.345f},
  };
  for (const LimitRow& r : limitRows) {
    const float fck = 25, bw = 300, h = 500;
    float lim = kTorsionUntouched;
    VBC_8_4_1_3(&fck, &kTorsionDesign, &kTorsionReserved, &bw, &h, &r.N, &lim);
    ExpectTorsionNear(lim, r.lim, r.clause);
  }

  struct StrutRow {
    const char* clause;
    float N, tauT;
    float cotTheta, sigmaC;
  } strutRows[] = {
      {"8.4.1.4 no normal force: theta 45", 0, 1, 1.0f, 0},
      // x = 0.5 * 2 / 1 = 1: theta = atan(1 / (sqrt 2 + 1)) = 22.5 < 30.
      {"8.4.1.4 tension: theta 22.5 is held at 30", 300e3f, 1, 1.732051f, 1.0f},
      // x = -1: theta = atan(1 / (sqrt 2 - 1)) = 67.5.
      {"8.4.1.4 compression: theta 67.5", -300e3f, 1, 0.4142136f, -0.3f},
      {"8.4.1.4 no stress: theta 30", 0, 0, 1.732051f, 0},
  };
  for (const StrutRow& r : strutRows) {
    const float fyk = 500, bw = 300, h = 500, c = 30, diameter = 10;
    float Ak = 0, cotTheta = 0, uk = 0, W = 0, fs = 0, sigmaC = kTorsionUntouched;
    VBC_8_4_1_4_D(&fyk, &kTorsionDesign, &kTorsionReserved, &bw, &h, &c, &diameter, &r.N, &r.tauT, &Ak, &cotTheta,
                  &uk, &W, &fs, &sigmaC);
    ExpectTorsionNear(cotTheta, r.cotTheta, r.clause);
    ExpectTorsionNear(sigmaC, r.sigmaC, r.clause);
    ExpectTorsionNear(Ak, 98900, r.clause);
    ExpectTorsionNear(uk, 1320, r.clause);
    ExpectTorsionNear(fs, 434.7826, r.clause);
  }
}

struct TorsionCombinedCase {
  float b = 300, h = 500, c = 50, T = 0, V = 0, Amax = 0, As1 = 1000;
  int32_t m = 1;
};

struct TorsionCombinedResult {
  float AswT = kTorsionUntouched, AswV = kTorsionUntouched, Asb = kTorsionUntouched, Asl = kTorsionUntouched;
  int32_t deepClass = -1, overLimit = -1, status = -1;
};

TorsionCombinedResult TorsionCombine(const TorsionCombinedCase& k) {
  const float fck = 25, fyk = 500, L1 = 6000, L2 = 0, L3 = 0, ct = 30, W = 0, S = 0, A = k.b * k.h, N = 0;
  const float MAlt = 0, M = 0, alpha2 = 45, alpha1 = 90, diameter = 10, As2 = 0, Az = 0;
  const int32_t lambdaFlag = 0, single = 1, support = 1;
  TorsionCombinedResult r;
  VBC_8_5_2_1(&fck, &fyk, &kTorsionDesign, &kTorsionReserved, &lambdaFlag, &single, &L1, &L2, &L3, &support, &k.b,
              &k.h, &ct, &k.c, &k.b, &W, &S, &A, &k.T, &k.V, &N, &MAlt, &M, &k.V, &alpha2, &alpha1, &k.Amax, &k.m,
              &diameter, &k.As1, &As2, &Az, &r.AswT, &r.AswV, &r.Asb, &r.Asl, &r.deepClass, &r.overLimit, &r.status);
  return r;
}

// A section whose shear stress equals tau1 exactly: b = 256 and d = 256, so
// that taud = V / 65536 is exact; without bars and without the lambda rule
// tau1 = 0.4 fb, fb = 0.7 * (1.05 + 0.05 * 25) / 1.4; no torsion. Then
// taud / tau1 + 0 = 1: no combined reinforcement. The next larger shear
// needs stirrups.
TEST(VbcTorsion, CombinedCheckAtExactlyOne) {
  const float fb = 0.7f * (1.05f + 0.05f * 25.0f) / 1.4f;
  const float tau1 = 0.4f * fb;
  TorsionCombinedCase k;
  k.b = 256;
  k.h = 286;
  k.c = 30;
  k.As1 = 0;
  k.V = tau1 * 65536.0f;
  TorsionCombinedResult r = TorsionCombine(k);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.AswV, 0.0f);
  EXPECT_EQ(r.Asb, 0.0f);
  EXPECT_EQ(r.AswT, 0.0f);
  EXPECT_EQ(r.Asl, 0.0f);
  EXPECT_EQ(r.overLimit, 0);

  k.V = std::nextafter(k.V, 1.0e30f);
  r = TorsionCombine(k);
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(r.AswV, 0.0f) << "just above 1 the shear takes stirrups";
}

// The 300 x 500 beam (d = 450, cover 30 and stirrups of 10 for torsion):
// V = 100e3 gives taud = 0.740741; tau1 = 0.46 (0.4 * 0.904769 * 1.15 * 1.1 =
// 0.45783 is below 0.4 fb); T = 10e6 gives tau_t = tau_t' = 0.906667, T =
// 30e6 gives 2.72. tau_max = 3. Torsion stirrups Asw = T / 85999998 and bars
// Asl = Asw * 1320; shear stirrups (taud - tau1) * 300 * 450 / (fs * 405).
TEST(VbcTorsion, CombinedDesign) {
  struct Row {
    const char* clause;
    float T, Amax;
    int32_t m;
    float AswT, AswV, Asb, Asl;
    int32_t status;
  } rows[] = {
      {"8.5.2 both reinforcements, no stirrup limit", 10e6f, 0, 1, 0.1162791f, 0.2152346f, 0, 153.4884f, 0},
      // cap (0.2 - 0.116279) * 2 = 0.167442 takes tau_w = 0.218402; the rest
      // 0.062338 goes to bars at 45: 0.062338 * 135000 / (fs * 1.41421 * 405).
      {"8.5.2 stirrups capped, the rest to the bent bars", 10e6f, 0.2f, 2, 0.1162791f, 0.1674419f, 0.0337945f,
       153.4884f, 0},
      {"8.5.2 torsion stirrups above Amax: status 2, nothing", 10e6f, 0.1f, 1, 0, 0, 0, 0, 2},
      // 0.74 + 2.72 > 3: status 1; torsion alone 2.72 <= 3 still designed.
      {"8.5.2 combined above the limit, torsion alone designed", 30e6f, 0, 1, 0.3488372f, 0, 0, 460.4651f, 1},
      {"8.5.2 torsion alone above the limit: status 3", 40e6f, 0, 1, 0, 0, 0, 0, 3},
  };
  for (const Row& r : rows) {
    TorsionCombinedCase k;
    k.T = r.T;
    k.V = 100e3f;
    k.Amax = r.Amax;
    k.m = r.m;
    const TorsionCombinedResult got = TorsionCombine(k);
    EXPECT_EQ(got.status, r.status) << r.clause;
    ExpectTorsionNear(got.AswT, r.AswT, r.clause);
    ExpectTorsionNear(got.AswV, r.AswV, r.clause);
    ExpectTorsionNear(got.Asb, r.Asb, r.clause);
    ExpectTorsionNear(got.Asl, r.Asl, r.clause);
  }
}

TEST(VbcTorsion, UnusableInputGivesStatus9OrLeavesOutputs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float fck = 25, fyk = 500, b = 300, h = 500, c = 30, diameter = 10, T = 30e6f, N = 0, neg = -1, wide = 200;
  struct Row {
    const char* what;
    const float *fck, *b, *c, *T;
  } rows[] = {
      {"grade not a number", &nan, &b, &c, &T},
      {"negative width", &fck, &neg, &c, &T},
      {"cover leaves no core", &fck, &b, &wide, &T},
      {"moment not a number", &fck, &b, &c, &nan},
  };
  for (const Row& r : rows) {
    float Asw = kTorsionUntouched, Asl = kTorsionUntouched;
    int32_t status = -1;
    VBC_8_4_1_1(r.fck, &fyk, &kTorsionDesign, &kTorsionReserved, r.b, &h, r.c, &diameter, r.T, &N, &Asw, &Asl,
                &status);
    EXPECT_EQ(status, 9) << r.what;
    EXPECT_EQ(Asw, kTorsionUntouched) << r.what;
  }
  const float a[1] = {300}, bb[1] = {500};
  float tau[1] = {kTorsionUntouched};
  const int32_t negative = -2;
  VBC_8_4_1_2(a, bb, &T, &negative, tau);
  EXPECT_EQ(tau[0], kTorsionUntouched) << "a negative count writes nothing";
  const int32_t one = 1;
  VBC_8_4_1_2(nullptr, bb, &T, &one, tau);
  EXPECT_EQ(tau[0], kTorsionUntouched) << "a missing array writes nothing";
  const float flat[1] = {0};
  VBC_8_4_1_2(flat, bb, &T, &one, tau);
  EXPECT_EQ(tau[0], kTorsionUntouched) << "a rectangle without thickness writes nothing";
  TorsionCombinedCase k;
  k.T = nan;
  EXPECT_EQ(TorsionCombine(k).status, 9);
}

}  // namespace
