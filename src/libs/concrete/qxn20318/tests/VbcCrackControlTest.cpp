// Crack control of VBC 1990 clause 8.7, worked by hand: the tables, the
// cracking test, the diameter and spacing limits of 8.7.2 and 8.7.3 for one
// rectangle and the moment up to which they hold; the allowed-moment search
// always ends, and unusable inputs give status 9.
#include "libs/concrete/qxn20318/VbcCrackControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void ExpectCrackNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-5) << what;
}

TEST(VbcCrackControl, TablesThirtyEightThirtyNineAndFortyOne) {
  struct Row {
    int32_t envClass, j, t38a, t38b;
    float t41;
    int32_t status;
  } rows[] = {
      // m = min(class, 3); t38b = (5 - m - j) 250; t38a = 5 t38b; t41 = (5 - m - j) 20000.
      {1, 0, 5000, 1000, 80000, 0}, {1, 1, 3750, 750, 60000, 0}, {2, 0, 3750, 750, 60000, 0},
      {2, 1, 2500, 500, 40000, 0},  {5, 0, 2500, 500, 40000, 0}, {3, 1, 1250, 250, 20000, 0},
      {0, 0, 6250, 1250, 100000, 1},  // computed with m = 0, class refused
      {6, 2, 0, 0, 0, 2},             // m = 3, j = 2: both refused, the later wins
  };
  for (const Row& row : rows) {
    int32_t a = -1, b = -1, status = -1;
    VBC_8_7_2_TABEL_38(&row.envClass, &row.j, &a, &b, &status);
    EXPECT_EQ(a, row.t38a) << row.envClass << ' ' << row.j;
    EXPECT_EQ(b, row.t38b) << row.envClass << ' ' << row.j;
    EXPECT_EQ(status, row.status) << row.envClass << ' ' << row.j;
    float t41 = -1;
    status = -1;
    VBC_8_7_3_TABEL_41(&row.envClass, &row.j, &t41, &status);
    EXPECT_EQ(t41, row.t41) << row.envClass << ' ' << row.j;
    EXPECT_EQ(status, row.status) << row.envClass << ' ' << row.j;
  }
  struct Row39 {
    int32_t i, j;
    float k39;
    int32_t status;
  } rows39[] = {
      // k39 = 0.25 i + 0.25 - 0.25 j, 0 for j = 2.
      {1, 0, 0.5f, 0}, {3, 0, 1.0f, 0}, {2, 1, 0.5f, 0}, {3, 2, 0.0f, 0}, {4, 0, 1.25f, 1}, {1, 3, -0.25f, 2},
  };
  for (const Row39& row : rows39) {
    float k = -1;
    int32_t status = -1;
    VBC_8_7_2_TABEL_39(&row.i, &row.j, &k, &status);
    EXPECT_FLOAT_EQ(k, row.k39) << row.i << ' ' << row.j;
    EXPECT_EQ(status, row.status) << row.i << ' ' << row.j;
  }
}

TEST(VbcCrackControl, CrackingByTheModulusOfTheMomentsSign) {
  // fck 30, representative values: fb,1.4 = 1.4 (1.05 + 0.05 * 30) = 3.57;
  // moduli 12.5e6 (positive) and 10e6 (negative).
  const float fck = 30, moduli[2] = {12.5e6f, 10e6f};
  const int32_t kind = 1, r = 0;
  struct Row {
    float m;
    int32_t cracked;
  } rows[] = {{40e6f, 0}, {45e6f, 1}, {-36e6f, 1}, {-35e6f, 0}};
  for (const Row& row : rows) {
    int32_t cracked = -1;
    VBC_8_7_1(&fck, &kind, &r, &row.m, moduli, &cracked);
    EXPECT_EQ(cracked, row.cracked) << row.m;
  }
  const float none[2] = {0.0f, 0.0f}, m = 40e6f;
  int32_t cracked = -1;
  VBC_8_7_1(&fck, &kind, &r, &m, none, &cracked);
  EXPECT_EQ(cracked, -1);
}

// The rectangle of the hand calculations: fck 30, fyk 500 with design
// values (kind 2): f'b = 0.72 * 30 / 1.2 = 18, fs = 500 / 1.15 = 434.7826;
// b 300, h 500, c1 = c2 = 50 (d 450), As 1256, no compression bars.
// 8.1.1 Mu without minimum: F = 1256 * 434.7826 = 546087.0;
// x = 4/3 F / (300 * 18) = 134.8363 (x/d 0.2996 below 500 / 934.78);
// sigma's = Es 0.0035 (x - 50) / x = 440.4 >= fs, so state 2 with the same x;
// Cc = 0.75 x 5400 = 546087.0, T = As fs; Mu = 450 T - 0.3888889 x Cc =
// 217.1043e6.
struct CrackSection {
  float fck = 30, fyk = 500, h = 500, b = 300, c1 = 50, c2 = 50, as = 1256, as2 = 0, rho1 = 1, rho2 = 1;
  int32_t kind = 2, r = 0, a9 = 0, envClass = 1, j38 = 0, i39 = 3, j39 = 0;
};
constexpr double kCrackMu = 217.1043e6;

TEST(VbcCrackControl, FullCrackPatternLimitsOfDiameterAndSpacing) {
  // Class 1, j 0: t38a 5000, t38b 1000; k39 (3, 0) = 1; rho 1: r1 = r2 = 1.
  // M = 120e6: sigma_s = 120e6 / 217.1043e6 * 434.7826 = 240.3172;
  // diameter max = 5000 / 240.3172 = 20.80583; s max = (1000 / 240.3172 -
  // 1.3) 100 = 286.1166; with N = 2e6 (e = 60): kN = (6 * 60 / 500)
  // 0.3333333 + 0.5 = 0.74, s max 211.7263.
  struct Row {
    const char* working;
    float m, n, diameter, s;
    double sigma, diameterMax, sMax;
    int32_t status;
  } rows[] = {
      {"both within", 120e6f, 0, 16, 150, 240.3172, 20.80583, 286.1166, 0},
      {"only the diameter beyond: passes", 120e6f, 0, 25, 150, 240.3172, 20.80583, 286.1166, 0},
      {"both beyond", 120e6f, 0, 25, 300, 240.3172, 20.80583, 286.1166, 1},
      {"tension force scales the spacing", 120e6f, 2e6f, 25, 250, 240.3172, 20.80583, 211.7263, 1},
      {"|M| below 1: limits 999", 0.5f, 0, 40, 400, 0, 999, 999, 0},
      {"M at the capacity: limits 0", 217.2e6f, 0, 16, 150, 217.2e6 / kCrackMu * 434.7826, 0, 0, 2},
  };
  CrackSection c;
  for (const Row& row : rows) {
    float sigma = -1, dmax = -1, smax = -1;
    int32_t status = -1;
    VBC_8_7_2_A(&c.fck, &c.fyk, &c.kind, &c.r, &c.h, &c.b, &c.c1, &c.c2, &c.a9, &c.as, &c.as2, &c.envClass, &c.j38,
                &c.i39, &c.j39, &row.m, &row.n, &row.diameter, &row.s, &c.rho1, &c.rho2, &sigma, &dmax, &smax,
                &status);
    EXPECT_EQ(status, row.status) << row.working;
    ExpectCrackNear(sigma, row.sigma, row.working);
    ExpectCrackNear(dmax, row.diameterMax, row.working);
    ExpectCrackNear(smax, row.sMax, row.working);
  }
  // A table index out of range stays the status of a section without
  // moment; Table 39 with j 2 makes both limits 0, so any bar fails.
  CrackSection refused;
  refused.envClass = 0;
  const float small = 0.5f, zero = 0, d16 = 16, s150 = 150, m = 120e6f;
  float sigma = -1, dmax = -1, smax = -1;
  int32_t status = -1;
  VBC_8_7_2_A(&refused.fck, &refused.fyk, &refused.kind, &refused.r, &refused.h, &refused.b, &refused.c1,
              &refused.c2, &refused.a9, &refused.as, &refused.as2, &refused.envClass, &refused.j38, &refused.i39,
              &refused.j39, &small, &zero, &d16, &s150, &refused.rho1, &refused.rho2, &sigma, &dmax, &smax, &status);
  EXPECT_EQ(status, 1);
  CrackSection noK;
  noK.j39 = 2;
  VBC_8_7_2_A(&noK.fck, &noK.fyk, &noK.kind, &noK.r, &noK.h, &noK.b, &noK.c1, &noK.c2, &noK.a9, &noK.as, &noK.as2,
              &noK.envClass, &noK.j38, &noK.i39, &noK.j39, &m, &zero, &d16, &s150, &noK.rho1, &noK.rho2, &sigma, &dmax,
              &smax, &status);
  EXPECT_EQ(dmax, 0.0f);
  EXPECT_EQ(smax, 0.0f);
  EXPECT_EQ(status, 1);
}

TEST(VbcCrackControl, AllowedMomentOfAFullCrackPattern) {
  // fs 434.7826; diameter 16: sigma_d = min(5000 / 16, fs) = 312.5.
  // s 150, k 1: sigma_s = min(fs, 1000 * 100 / (130 + 150)) = 357.1429, not
  // below sigma_d: M = Mu 357.1429 / 434.7826 = 178.3357e6; no force: one pass.
  // s 250: sigma_s = 100000 / 380 = 263.1579 < sigma_d: M = Mu 312.5 / fs =
  // 156.0437e6.
  // s 150, N 5e6: pass 1 M = 178.3357e6, e = 35.667, k' = (6 e / 500)
  // 0.3333333 + 0.5 = 0.6427; pass 2 sigma_s = 64266 / (83.55 + 150) = 275.2
  // < sigma_d: M = 156.0437e6.
  // s 150, N 1e6: e = 178.3, k' capped at 1 = k: stops at 178.3357e6.
  struct Row {
    float n, s;
    double m;
  } rows[] = {{0, 150, 178.3357e6}, {0, 250, 156.0437e6}, {5e6f, 150, 156.0437e6}, {1e6f, 150, 178.3357e6}};
  CrackSection c;
  const float mu = static_cast<float>(kCrackMu), d16 = 16;
  for (const Row& row : rows) {
    float m = -1;
    int32_t status = -1;
    VBC_8_7_2_B(&c.fyk, &c.kind, &c.r, &c.envClass, &c.j38, &c.i39, &c.j39, &row.n, &mu, &c.h, &d16, &row.s, &c.rho1,
                &c.rho2, &m, &status);
    EXPECT_EQ(status, 0) << row.n << ' ' << row.s;
    ExpectCrackNear(m, row.m, "allowed moment");
  }
  // Whatever the force and spacing, the search ends within its passes.
  for (float n : {0.002f, 1.0f, 1e3f, 1e9f, 1e30f})
    for (float s : {0.0f, 1.0f, 1e4f, 1e30f}) {
      float m = -1;
      int32_t status = -1;
      VBC_8_7_2_B(&c.fyk, &c.kind, &c.r, &c.envClass, &c.j38, &c.i39, &c.j39, &n, &mu, &c.h, &d16, &s, &c.rho1,
                  &c.rho2, &m, &status);
      EXPECT_TRUE(status == 0 || status == 3) << n << ' ' << s;
      EXPECT_TRUE(std::isfinite(m)) << n << ' ' << s;
    }
}

TEST(VbcCrackControl, CrackFormationDiameterAndAllowedMoment) {
  // Class 1, j 0: t38a 5000, t41 80000; k39 1, r2 1.
  // M = 120e6: sigma = 240.3172; diameter max = min(50, max(30 * 80000 /
  // 240.3172^2, 5000 / 240.3172)) = max(41.55673, 20.80583) = 41.55673.
  // M = 20e6: sigma = 40.05287, 30 * 80000 / 40.05287^2 = 1496: capped at 50.
  struct Row {
    float m, diameter;
    double sigma, diameterMax;
    int32_t status;
  } rows[] = {{120e6f, 40, 240.3172, 41.55673, 0},
              {120e6f, 45, 240.3172, 41.55673, 1},
              {20e6f, 50, 40.05287, 50, 0},
              {0.5f, 50, 0, 50, 0},
              {230e6f, 12, 230e6 / kCrackMu * 434.7826, 0, 2}};
  CrackSection c;
  for (const Row& row : rows) {
    float sigma = -1, delta = -1, dmax = -1;
    int32_t status = -1;
    VBC_8_7_3_A(&c.fck, &c.fyk, &c.kind, &c.r, &c.h, &c.b, &c.c1, &c.c2, &c.a9, &c.as, &c.as2, &c.envClass, &c.j38,
                &c.i39, &c.j39, &row.m, &row.diameter, &c.rho1, &c.rho2, &sigma, &delta, &dmax, &status);
    EXPECT_EQ(status, row.status) << row.m;
    ExpectCrackNear(sigma, row.sigma, "sigma");
    ExpectCrackNear(dmax, row.diameterMax, "diameter max");
  }
  // Allowed moment, diameter 16: sigma = min(max(sqrt(30 * 80000 / 16),
  // 5000 / 16), fs) = 387.2983; M = Mu 387.2983 / 434.7826 = 193.3935e6.
  const float mu = static_cast<float>(kCrackMu), d16 = 16;
  float m = -1;
  int32_t status = -1;
  VBC_8_7_3_B(&c.fck, &c.fyk, &c.kind, &c.r, &c.envClass, &c.j38, &c.i39, &c.j39, &mu, &d16, &c.rho1, &c.rho2, &m,
              &status);
  EXPECT_EQ(status, 0);
  ExpectCrackNear(m, 193.3935e6, "allowed moment at crack formation");
}

TEST(VbcCrackControl, SteelStressAtCracking) {
  // fck 30, design values: fb,1.4 = 1.4 * 0.7 * 2.55 = 2.499; kh = 0.9 -
  // 0.25 = 0.65; E'b 29750; h 500, b 300, c1 50, As 1256.
  // x = (500^2 300 E'b + 2 As Es 450) / (2 500 300 E'b + 2 As Es) = 260.6583;
  // sigma_t = 1.62435; Mr = (h - x/3) Fc - 50 Fs - (h - x)/3 Ft = 23.37862e6;
  // xc = (sqrt(As Es (2 b E'b d + As Es)) - As Es) / (b E'b) = 133.4813;
  // sigma_sr = Mr / (450 - xc / 3) / As = 45.90200.
  const float fck = 30, h = 500, b = 300, c1 = 50, as = 1256;
  const int32_t kind = 2, r = 0;
  float sigma = -1;
  VBC_8_7_3_SIGMA_SR(&fck, &kind, &r, &h, &b, &c1, &as, &sigma);
  ExpectCrackNear(sigma, 45.90200, "sigma_sr");
  const float none = 0;
  sigma = -1;
  VBC_8_7_3_SIGMA_SR(&fck, &kind, &r, &h, &b, &c1, &none, &sigma);
  EXPECT_EQ(sigma, -1.0f);
}

TEST(VbcCrackControl, UnusableInputsGiveStatusNine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* what;
    float CrackSection::*field;
    float value;
  } rows[] = {{"fck NaN", &CrackSection::fck, nan},     {"fyk negative", &CrackSection::fyk, -500},
              {"h zero", &CrackSection::h, 0},          {"b NaN", &CrackSection::b, nan},
              {"As negative", &CrackSection::as, -1},   {"rho2 zero", &CrackSection::rho2, 0},
              {"rho1 NaN", &CrackSection::rho1, nan}};
  for (const Row& row : rows) {
    CrackSection c;
    c.*row.field = row.value;
    const float m = 120e6f, n = 0, d16 = 16, s150 = 150, mu = 200e6f;
    float sigma = -1, dmax = -1, smax = -1, delta = -1, allowed = -1;
    int32_t status = -1;
    VBC_8_7_2_A(&c.fck, &c.fyk, &c.kind, &c.r, &c.h, &c.b, &c.c1, &c.c2, &c.a9, &c.as, &c.as2, &c.envClass, &c.j38,
                &c.i39, &c.j39, &m, &n, &d16, &s150, &c.rho1, &c.rho2, &sigma, &dmax, &smax, &status);
    EXPECT_EQ(status, 9) << row.what;
    EXPECT_EQ(sigma, -1.0f) << row.what;
    status = -1;
    VBC_8_7_3_A(&c.fck, &c.fyk, &c.kind, &c.r, &c.h, &c.b, &c.c1, &c.c2, &c.a9, &c.as, &c.as2, &c.envClass, &c.j38,
                &c.i39, &c.j39, &m, &d16, &c.rho1, &c.rho2, &sigma, &delta, &dmax, &status);
    EXPECT_EQ(status, 9) << row.what;
    EXPECT_EQ(dmax, -1.0f) << row.what;
    if (row.field == &CrackSection::fyk || row.field == &CrackSection::h || row.field == &CrackSection::rho1 ||
        row.field == &CrackSection::rho2) {
      status = -1;
      VBC_8_7_2_B(&c.fyk, &c.kind, &c.r, &c.envClass, &c.j38, &c.i39, &c.j39, &n, &mu, &c.h, &d16, &s150, &c.rho1,
                  &c.rho2, &allowed, &status);
      EXPECT_EQ(status, 9) << row.what;
      EXPECT_EQ(allowed, -1.0f) << row.what;
    }
  }
  CrackSection c;
  const float mu = 200e6f, d16 = 16, negativeS = -1, infN = std::numeric_limits<float>::infinity();
  float allowed = -1;
  int32_t status = -1;
  VBC_8_7_2_B(&c.fyk, &c.kind, &c.r, &c.envClass, &c.j38, &c.i39, &c.j39, &infN, &mu, &c.h, &d16, &negativeS,
              &c.rho1, &c.rho2, &allowed, &status);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(allowed, -1.0f);
}

}  // namespace
