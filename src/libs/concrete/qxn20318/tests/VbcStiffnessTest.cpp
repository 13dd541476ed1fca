// Cracking and yield moments, Figure 73 curvatures and the flexural
// stiffness of VBC 1990 clause 8.6, worked by hand for one rectangle; a
// line of Figure 73 that cannot be formed reports its status with a finite
// curvature, and inputs that are not usable numbers give status 9.
#include "libs/concrete/qxn20318/VbcStiffness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void ExpectStiffNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-12) << what;
}

// The rectangle of every hand calculation below: fck 30, representative
// values (kind 1), h 500, b 300, c1 = c2 = 50 (d 450), As 1256, A's 402,
// creep coefficient 2, fyk 500.
struct StiffSection {
  float fck = 30, phi = 2, h = 500, b = 300, c1 = 50, c2 = 50, as = 1256, as2 = 402, fyk = 500;
  int32_t kind = 1, r = 0;
};

// 6.1.2: fb,rep = 1.05 + 0.05 * 30 = 2.55; fb,1.4 = 3.57; fbm,h = 3.57 * (1.6
// - 0.5) = 3.927. 6.1.3: E'b = 22250 + 250 * 30 = 29750; long term 29750 /
// (1 + 0.75 * 2) = 11900. Es = 200000.
TEST(VbcStiffness, CrackingMomentOfTheUncrackedSection) {
  // Short term: sigma_t = 1.4 * 3.927 = 5.4978;
  // x = 0.5 (300 * 500^2 * 29750 + 2 * 1256 * 200000 * (500 - 50) + 2 * 402 * 50 * 200000)
  //     / (300 * 500 * 29750 + (402 + 1256) * 200000) = 257.1254;
  // sigma_c = x * 5.4978 / (500 - x); Ft = (500 - x) / 2 * 300 * 5.4978;
  // Fc = -x * 300 * sigma_c / 2; eps_t = 5.4978 / 29750;
  // Fs = 1256 * (500 - x - 50) eps_t / (500 - x) * Es, F's = -402 (x - 50) eps_t / (500 - x) * Es;
  // Mr = -((500 - x/3) Fc + (500 - x)/3 Ft + 450 F's + 50 Fs) = 80.64587e6;
  // kappa_r = eps_t / (500 - x) = 7.608866e-7.
  // Long term: sigma_t = 1.2 * 3.927 = 4.7124 with E'b = 11900: x = 266.1391,
  // Mr = 84.49670e6, kappa_r = 1.693314e-6.
  struct Row {
    int32_t shortTerm;
    double mr, kappa, x;
  } rows[] = {{1, 80.64587e6, 7.608866e-7, 257.1254}, {0, 84.49670e6, 1.693314e-6, 266.1391}};
  StiffSection s;
  for (const Row& row : rows) {
    float mr = 0, kappa = 0, x = 0;
    int32_t status = -1;
    VBC_8_6_2_MR_2(&s.fck, &s.kind, &s.r, &row.shortTerm, &s.phi, &s.h, &s.b, &s.c1, &s.c2, &s.as, &s.as2, &mr,
                   &kappa, &x, &status);
    EXPECT_EQ(status, 0);
    ExpectStiffNear(mr, row.mr, "Mr");
    ExpectStiffNear(kappa, row.kappa, "kappa_r");
    ExpectStiffNear(x, row.x, "x");
  }
  // With creep the long-term cracking moment is held to the short-term one:
  // Mr = 80.64587e6, kappa = 1.693314e-6 * 80.64587 / 84.49670 = 1.616144e-6.
  const int32_t longTerm = 0;
  float mr = 0, kappa = 0, x = 0;
  int32_t status = -1;
  VBC_8_6_2_MR(&s.fck, &s.kind, &s.r, &longTerm, &s.phi, &s.h, &s.b, &s.c1, &s.c2, &s.as, &s.as2, &mr, &kappa, &x,
               &status);
  EXPECT_EQ(status, 0);
  ExpectStiffNear(mr, 80.64587e6, "Mr long");
  ExpectStiffNear(kappa, 1.616144e-6, "kappa_r long");
  ExpectStiffNear(x, 266.1391, "x long");
}

TEST(VbcStiffness, YieldMomentPartlyPlasticAndElastic) {
  // f = 0.72 * 30 = 21.6; eps_y = 500 / 200000 = 0.0025.
  // Short term (E'b 29750, eps_el = 21.6 / 29750 = 7.260504e-4): the elastic
  // depth x = (sqrt(Es) sqrt(2 * 300 * 29750 (1256 * 450 + 402 * 50) + Es
  // 1658^2) - Es 1658) / (300 * 29750) = 129.0156 gives eps_c = 1.004843e-3
  // above eps_el, so the partly plastic depth x = 134.4368 (the closed form
  // with R), eps_c = 1.065054e-3; xp = (x eps_y - (450 - x) eps_el) / eps_y =
  // 42.79084; yc = ((2 xp + x)(x - xp) 0.3333333 + xp^2) / (xp + x) =
  // 48.25614; C' = 402 * Es * (x - 50) eps_c / x = 53782.54; C = (x - xp) 150
  // * 21.6 + xp * 21.6 * 300 = 574217.5 (C + C' = T = 628000);
  // Me = 450 C' + (500 - yc) C - 50 T = 252.2014e6; kappa_e = eps_y / (450 -
  // x) = 7.922343e-6.
  // Long term (E'b 11900, eps_el = 1.815126e-3): elastic x = 179.5254,
  // eps_c = 1.659355e-3 below eps_el, xp = 0, yc = 59.84178;
  // Me = 245.9667e6, kappa_e = 9.243010e-6.
  struct Row {
    int32_t shortTerm;
    double me, kappa, x, xp, yc;
  } rows[] = {{1, 252.2014e6, 7.922343e-6, 134.4368, 42.79084, 48.25614},
              {0, 245.9667e6, 9.243010e-6, 179.5254, 0.0, 59.84178}};
  StiffSection s;
  for (const Row& row : rows) {
    float fyk = 450;  // class 4 by its strength: computed with 500
    float me = 0, kappa = 0, x = 0, xp = -1, yc = 0;
    int32_t status = -1;
    VBC_8_6_2_ME(&s.fck, &fyk, &s.kind, &s.r, &row.shortTerm, &s.phi, &s.h, &s.b, &s.c1, &s.c2, &s.as, &s.as2, &me,
                 &kappa, &x, &xp, &yc, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fyk, 500.0f);
    ExpectStiffNear(me, row.me, "Me");
    ExpectStiffNear(kappa, row.kappa, "kappa_e");
    ExpectStiffNear(x, row.x, "x");
    EXPECT_NEAR(xp, row.xp, 1.0e-3);
    ExpectStiffNear(yc, row.yc, "yc");
  }
}

TEST(VbcStiffness, FigureSeventyThreeCurvatures) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* working;
    float mr, me, kappaR, kappaE, m;
    float mAfter, kappa;
    int32_t status;
  } rows[] = {
      {"|M| below 1 is set to 0: kappa 0", 80e6f, 250e6f, 1e-6f, 8e-6f, 0.5f, 0.0f, 0.0f, 0},
      {"M = -Mr: -kappa_r", 80e6f, 250e6f, 1e-6f, 8e-6f, -80e6f, -80e6f, -1e-6f, 0},
      {"halfway to Mr: kappa_r / 2", 80e6f, 250e6f, 1e-6f, 8e-6f, 40e6f, 40e6f, 0.5e-6f, 0},
      {"between Mr and Me: 1e-6 + (165 - 80) / 170 * 7e-6 = 4.5e-6", 80e6f, 250e6f, 1e-6f, 8e-6f, 165e6f, 165e6f,
       4.5e-6f, 0},
      {"M = Me: 9999, status 2", 80e6f, 250e6f, 1e-6f, 8e-6f, 250e6f, 250e6f, 9999.0f, 2},
      {"M beyond -Me: -9999, status 2", 80e6f, 250e6f, 1e-6f, 8e-6f, -300e6f, -300e6f, -9999.0f, 2},
      {"Mr = 0 and M = 0: the line through (0, 0) and (0, kappa_r) cannot be formed, status 1, curvature 0", 0.0f,
       250e6f, 1e-6f, 8e-6f, 0.0f, 0.0f, 0.0f, 1},
      {"Mr = Me: beyond it the figure ends, status 2, never an infinity", 80e6f, 80e6f, 1e-6f, 8e-6f, 100e6f, 100e6f,
       9999.0f, 2},
      {"a moment that is not a number: status 9, M kept", 80e6f, 250e6f, 1e-6f, 8e-6f, inf, inf, -5.0f, 9},
      {"a negative cracking moment: status 9", -1.0f, 250e6f, 1e-6f, 8e-6f, 10e6f, 10e6f, -5.0f, 9},
  };
  for (const Row& row : rows) {
    float m = row.m, kappa = -5.0f;
    int32_t status = -1;
    VBC_8_6_2_FIG_73(&row.mr, &row.me, &m, &row.kappaR, &row.kappaE, &kappa, &status);
    EXPECT_EQ(status, row.status) << row.working;
    EXPECT_EQ(m, row.mAfter) << row.working;
    EXPECT_TRUE(std::isfinite(kappa)) << row.working;
    ExpectStiffNear(kappa, row.kappa, row.working);
  }
}

TEST(VbcStiffness, CurvatureAndStiffnessOfThreeMoments) {
  // From the values above (Mr,l held to 80.64587e6 with kappa_r,l =
  // 1.616144e-6): M1 = 150e6 and M2 = 100e6 long term on the line from
  // (80.64587e6, 1.616144e-6) to (245.9667e6, 9.243010e-6): 4.815709e-6 and
  // 2.509022e-6; short term on the line to (252.2014e6, 7.922343e-6):
  // 3.656023e-6 and 1.568810e-6; M3 = 60e6 short on the first line:
  // 60 / 80.64587 * 7.608866e-7 = 5.660946e-7.
  // Delta = 2.509022e-6 - 1.568810e-6 = 9.402116e-7 (kept: |ks1| is not
  // above |ks1 + Delta|); |kl1| is not below ks1 + Delta = 4.596235e-6, so
  // kappa = 4.596235e-6. EI = 150e6 / kappa = 3.263541e13; EI3 = 60e6 /
  // 5.660946e-7 = 1.059893e14.
  StiffSection s;
  float fyk = s.fyk, m1 = 150e6f, m2 = 100e6f, m3 = 60e6f, kappa = 0, kappa3 = 0;
  int32_t status = -1;
  VBC_8_6_2(&s.fck, &fyk, &s.kind, &s.r, &s.phi, &s.h, &s.b, &s.c1, &s.c2, &s.as, &s.as2, &m1, &m2, &m3, &kappa,
            &kappa3, &status);
  EXPECT_EQ(status, 0);
  ExpectStiffNear(kappa, 4.596235e-6, "kappa");
  ExpectStiffNear(kappa3, 5.660946e-7, "kappa3");

  const float inertia = 300.0f * 500.0f * 500.0f * 500.0f / 12.0f;  // 3.125e9
  float ei = 0, ei3 = 0;
  VBC_8_6_2_EI(&s.fck, &fyk, &s.kind, &s.r, &s.phi, &s.h, &s.b, &inertia, &s.c1, &s.c2, &s.as, &s.as2, &m1, &m2,
               &m3, &ei, &ei3, &status);
  EXPECT_EQ(status, 0);
  ExpectStiffNear(ei, 3.263541e13, "EI");
  ExpectStiffNear(ei3, 1.059893e14, "EI3");

  // Moments below 1 give curvature 0: EI falls back to I * E'b, long term
  // 3.125e9 * 11900 = 3.71875e13 and short term 3.125e9 * 29750 =
  // 9.296875e13.
  m1 = 0.5f;
  m3 = 0.5f;
  VBC_8_6_2_EI(&s.fck, &fyk, &s.kind, &s.r, &s.phi, &s.h, &s.b, &inertia, &s.c1, &s.c2, &s.as, &s.as2, &m1, &m2,
               &m3, &ei, &ei3, &status);
  EXPECT_EQ(status, 0);
  ExpectStiffNear(ei, 3.71875e13, "EI fallback");
  ExpectStiffNear(ei3, 9.296875e13, "EI3 fallback");

  // A moment at the yield moment has no curvature of the figure: its
  // status, and the fallback stiffness.
  m1 = 300e6f;
  VBC_8_6_2_EI(&s.fck, &fyk, &s.kind, &s.r, &s.phi, &s.h, &s.b, &inertia, &s.c1, &s.c2, &s.as, &s.as2, &m1, &m2,
               &m3, &ei, &ei3, &status);
  EXPECT_EQ(status, 2);
  ExpectStiffNear(ei, 3.71875e13, "EI beyond yield");

  const float negative = -1.0f;
  VBC_8_6_2(&s.fck, &fyk, &s.kind, &s.r, &s.phi, &s.h, &s.b, &s.c1, &s.c2, &negative, &s.as2, &m1, &m2, &m3, &kappa,
            &kappa3, &status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(kappa, 0.0f);
}

TEST(VbcStiffness, UnusableInputsGiveStatusNine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* what;
    float StiffSection::*field;
    float value;
  } rows[] = {
      {"fck NaN", &StiffSection::fck, nan},        {"h negative", &StiffSection::h, -500.0f},
      {"b zero", &StiffSection::b, 0.0f},           {"As NaN", &StiffSection::as, nan},
      {"A's negative", &StiffSection::as2, -1.0f},  {"creep negative", &StiffSection::phi, -0.5f},
      {"c1 beyond h", &StiffSection::c1, 600.0f},
      {"c2 infinite", &StiffSection::c2, std::numeric_limits<float>::infinity()},
      {"fyk NaN (yield moment only)", &StiffSection::fyk, nan},
  };
  for (const Row& row : rows) {
    StiffSection s;
    s.*row.field = row.value;
    const int32_t flag = 1;
    float mr = -5, kappa = -5, x = -5, xp = -5, yc = -5, me = -5;
    int32_t status = -1;
    if (row.field != &StiffSection::fyk) {
      VBC_8_6_2_MR(&s.fck, &s.kind, &s.r, &flag, &s.phi, &s.h, &s.b, &s.c1, &s.c2, &s.as, &s.as2, &mr, &kappa, &x,
                   &status);
      EXPECT_EQ(status, 9) << row.what;
      EXPECT_EQ(mr, -5.0f) << row.what;
    }
    status = -1;
    VBC_8_6_2_ME(&s.fck, &s.fyk, &s.kind, &s.r, &flag, &s.phi, &s.h, &s.b, &s.c1, &s.c2, &s.as, &s.as2, &me, &kappa,
                 &x, &xp, &yc, &status);
    EXPECT_EQ(status, 9) << row.what;
    EXPECT_EQ(me, -5.0f) << row.what;
    float m1 = 100e6f, m2 = 50e6f, m3 = 50e6f, ei = -5, ei3 = -5;
    const float inertia = 3.125e9f;
    status = -1;
    VBC_8_6_2_EI(&s.fck, &s.fyk, &s.kind, &s.r, &s.phi, &s.h, &s.b, &inertia, &s.c1, &s.c2, &s.as, &s.as2, &m1, &m2,
                 &m3, &ei, &ei3, &status);
    EXPECT_EQ(status, 9) << row.what;
    EXPECT_EQ(ei, -5.0f) << row.what;
  }
  StiffSection s;
  float m1 = 100e6f, m2 = 50e6f, m3 = 50e6f, ei = -5, ei3 = -5;
  const float inertia = nan;
  int32_t status = -1;
  VBC_8_6_2_EI(&s.fck, &s.fyk, &s.kind, &s.r, &s.phi, &s.h, &s.b, &inertia, &s.c1, &s.c2, &s.as, &s.as2, &m1, &m2,
               &m3, &ei, &ei3, &status);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(ei, -5.0f);
}

}  // namespace
