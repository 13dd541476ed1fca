// Minimum reinforcement of VBC 1990 (clause 9.9.2), worked by hand: the
// cracking actions inside and outside the kern, the reinforcement of a
// rectangle's one-face layout that carries the cracking moment, the 1.25 cap
// and the governing minimum; unusable input gives status 9 and no result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcMinimumReinforcement.h"

namespace {

const int32_t kMinReinfReserved = 0;
const int32_t kMinReinfDesign = 0;
constexpr float kMinReinfUntouched = -7.0f;

// B 25 in design values: fb,rep = 0.7 * (1.05 + 0.05 * 25) = 1.61,
// fb,1.4 = 1.4 * 1.61 = 2.254. Rectangle 300 x 500: W = 300 * 500^2 / 6 =
// 12.5e6, A = 150000, W/A = 83.33 (the kern). 1.4 * W * fb,1.4 = 39.445e6.
TEST(VbcMinimumReinforcement, CrackingActionsInsideAndOutsideTheKern) {
  struct Row {
    const char* clause;
    float M, N;
    float Mr, Nr;
  } rows[] = {
      {"9.9.2 no actions: Mr = 1.4 W fb,1.4", 0, 0, 39.445e6f, 0},
      {"9.9.2 bending alone: Mr = 1.4 W fb,1.4", 50e6f, 0, 39.445e6f, 0},
      {"9.9.2 a negative moment still gives a positive Mr", -50e6f, 0, 39.445e6f, 0},
      {"9.9.2 normal force alone: Nr = 1.4 A fb,1.4 = 473340 with the sign of N", 0, -100e3f, 0, -473340.0f},
      {"9.9.2 compression inside the kern: e = 5e6/200e3 = 25 <= 83.33", 5e6f, -200e3f, 0, 0},
      // e = 500, q = A e / W = 6, t = -1 + 6 = 5: Mr = 39.445e6 * 6 / 5,
      // Nr = Mr / e = 94668 with the sign of N.
      {"9.9.2 compression outside the kern", 100e6f, -200e3f, 47.334e6f, -94668.0f},
      // t = 1 + 6 = 7: Mr = 39.445e6 * 6 / 7 = 33.81e6, Nr = 67620.
      {"9.9.2 tension outside the kern", 100e6f, 200e3f, 33.81e6f, 67620.0f},
  };
  const float fck = 25, W = 12.5e6f, A = 150000, h = 500;
  for (const Row& r : rows) {
    float Mr = kMinReinfUntouched, Nr = kMinReinfUntouched;
    int32_t status = -1;
    VBC_9_9_2_1_MR_NR(&fck, &kMinReinfDesign, &kMinReinfReserved, &W, &A, &r.M, &r.N, &h, &Mr, &Nr, &status);
    EXPECT_EQ(status, 0) << r.clause;
    EXPECT_NEAR(Mr, r.Mr, 1.0e-5 * std::fabs(r.Mr) + 1.0) << r.clause;
    EXPECT_NEAR(Nr, r.Nr, 1.0e-5 * std::fabs(r.Nr) + 0.01) << r.clause;
  }
}

// The one-face layout of the 300 x 500 rectangle (a = 50, d = 450) carrying
// Mr = 39.445e6 without normal force, class 4 (fyk 500, fs = 434.78,
// esu = 0.0275), f'b = 15 elastic to 0.00175 and plastic beyond. The steel
// strain limit governs: with x the compression depth, eps'c = 0.0275 x /
// (450 - x); the plastic block b f'b (x - xe) and the triangle b f'b xe / 2
// (xe = x 0.00175 / eps'c) balance As fs and their moment about the steel
// is Mr. Solving by hand gives x = 33.25, eps'c = 0.00219 (< 0.0035),
// C = 89946 N, As = C / fs = 206.9 mm2. The search stops within its
// tolerances (moment 0.2 %, factor bracket), so within 3 mm2.
TEST(VbcMinimumReinforcement, OneFaceLayoutCarriesTheCrackingMoment) {
  const float fck = 25, W = 12.5e6f, A = 150000, M = 0, N = 0, h = 500, b = 300, a = 50;
  const int32_t layout = 1;
  int32_t steelClass = 4;
  struct Row {
    const char* clause;
    float As, AsMin;
  } rows[] = {
      {"9.9.2.1 well reinforced: the layout's minimum", 1000, 206.9f},
      {"9.9.2.1 capped at 1.25 * As = 125", 100, 125},
      {"9.9.2.1 no reinforcement present: capped at 0", 0, 0},
  };
  for (const Row& r : rows) {
    float AsMin = kMinReinfUntouched, Mr = kMinReinfUntouched, Nr = kMinReinfUntouched;
    int32_t status = -1;
    VBC_9_9_2_1(&fck, &kMinReinfDesign, &kMinReinfReserved, &steelClass, &W, &A, &M, &N, &layout, &h, &b, &a,
                &r.As, &AsMin, &Mr, &Nr, &status);
    EXPECT_EQ(status, 0) << r.clause;
    EXPECT_NEAR(AsMin, r.AsMin, 3.0) << r.clause;
    EXPECT_NEAR(Mr, 39.445e6, 40.0) << r.clause;
    EXPECT_EQ(Nr, 0.0f) << r.clause;
  }
  float factor = 0;
  VBC_9_9_2_1_WAPFAC(&factor);
  EXPECT_EQ(factor, 1.25f);
}

TEST(VbcMinimumReinforcement, InsideTheKernOrAboveGrade65) {
  const float W = 12.5e6f, A = 150000, h = 500, b = 300, a = 50, As = 1000;
  const int32_t layout = 1;
  int32_t steelClass = 4;
  {
    const float fck = 25, M = 5e6f, N = -200e3f;
    float AsMin = kMinReinfUntouched, Mr = kMinReinfUntouched, Nr = kMinReinfUntouched;
    int32_t status = -1;
    VBC_9_9_2_1(&fck, &kMinReinfDesign, &kMinReinfReserved, &steelClass, &W, &A, &M, &N, &layout, &h, &b, &a, &As,
                &AsMin, &Mr, &Nr, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(AsMin, 0.0f);
    EXPECT_EQ(Mr, 0.0f);
    EXPECT_EQ(Nr, 0.0f);
  }
  {
    const float fck = 70, M = 0, N = 0;
    float AsMin = kMinReinfUntouched, Mr = 0, Nr = 0;
    int32_t status = -1;
    VBC_9_9_2_1(&fck, &kMinReinfDesign, &kMinReinfReserved, &steelClass, &W, &A, &M, &N, &layout, &h, &b, &a, &As,
                &AsMin, &Mr, &Nr, &status);
    EXPECT_EQ(status, 6) << "9.9.2.1 grade 70 lies outside the rules";
    EXPECT_EQ(AsMin, kMinReinfUntouched);
  }
  {
    // A load kind the tensile strength does not know: its status 3 + 5.
    const float fck = 25, M = 0, N = 0;
    const int32_t kind = 2;
    float AsMin = kMinReinfUntouched, Mr = kMinReinfUntouched, Nr = kMinReinfUntouched;
    int32_t status = -1;
    VBC_9_9_2_1(&fck, &kind, &kMinReinfReserved, &steelClass, &W, &A, &M, &N, &layout, &h, &b, &a, &As, &AsMin, &Mr,
                &Nr, &status);
    EXPECT_EQ(status, 8);
    EXPECT_EQ(AsMin, kMinReinfUntouched);
  }
}

TEST(VbcMinimumReinforcement, GoverningMinimum) {
  struct Row {
    const char* clause;
    int32_t flag;
    float AsMin, As, result;
    int32_t status;
  } rows[] = {
      {"9.9.2.2 the minimum raises As", 0, 300, 200, 300, 1},
      {"9.9.2.2 As above the minimum stays", 0, 300, 400, 400, 0},
      {"9.9.2.2 within 0.1 the minimum governs", 0, 300, 299.95f, 300, 1},
      {"9.9.2.2 another flag changes nothing", 1, 300, 200, 200, 0},
  };
  for (const Row& r : rows) {
    float As = r.As;
    int32_t status = -1;
    VBC_9_9_2_2_B(&r.flag, &r.AsMin, &As, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    EXPECT_EQ(As, r.result) << r.clause;
  }
}

TEST(VbcMinimumReinforcement, UnusableInputGivesStatus9AndNothingElse) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float good = 25, W = 12.5e6f, A = 150000, M = 0, N = 0, h = 500, b = 300, a = 50, As = 1000, neg = -1;
  const int32_t layout = 1;
  struct Row {
    const char* what;
    const float *fck, *W, *A, *M, *N, *h, *b, *a, *As;
    int32_t steelClass;
  } rows[] = {
      {"grade not a number", &nan, &W, &A, &M, &N, &h, &b, &a, &As, 4},
      {"negative modulus", &good, &neg, &A, &M, &N, &h, &b, &a, &As, 4},
      {"moment not a number", &good, &W, &A, &nan, &N, &h, &b, &a, &As, 4},
      {"negative depth", &good, &W, &A, &M, &N, &neg, &b, &a, &As, 4},
      {"negative width", &good, &W, &A, &M, &N, &h, &neg, &a, &As, 4},
      {"negative reinforcement", &good, &W, &A, &M, &N, &h, &b, &a, &neg, 4},
      {"class 0 has no strength of its own here", &good, &W, &A, &M, &N, &h, &b, &a, &As, 0},
  };
  for (const Row& r : rows) {
    int32_t steelClass = r.steelClass;
    float AsMin = kMinReinfUntouched, Mr = kMinReinfUntouched, Nr = kMinReinfUntouched;
    int32_t status = -1;
    VBC_9_9_2_1(r.fck, &kMinReinfDesign, &kMinReinfReserved, &steelClass, r.W, r.A, r.M, r.N, &layout, r.h, r.b,
                r.a, r.As, &AsMin, &Mr, &Nr, &status);
    EXPECT_EQ(status, 9) << r.what;
    EXPECT_EQ(AsMin, kMinReinfUntouched) << r.what;
    EXPECT_EQ(Mr, kMinReinfUntouched) << r.what;
  }
  float Mr = kMinReinfUntouched, Nr = kMinReinfUntouched;
  int32_t status = -1;
  const float zero = 0, bending = 1e6f, force = -1e5f;
  VBC_9_9_2_1_MR_NR(&good, &kMinReinfDesign, &kMinReinfReserved, &zero, &A, &bending, &force, &h, &Mr, &Nr, &status);
  EXPECT_EQ(status, 9) << "a moment and a force on a section without modulus";
  EXPECT_EQ(Mr, kMinReinfUntouched);

  float fyk = 500, AsMin = kMinReinfUntouched, v = 0;
  VBC_MINWP(&good, &fyk, &kMinReinfDesign, &kMinReinfReserved, &b, &h, &a, &nan, &bending, &layout, &AsMin, &v,
            &status);
  EXPECT_EQ(status, 9) << "cracking force not a number";
  EXPECT_EQ(AsMin, kMinReinfUntouched);

  float AsIn = 200;
  VBC_9_9_2_2_B(&layout, &nan, &AsIn, &status);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(AsIn, 200.0f);
}

}  // namespace
