// Slender columns of VBC 1990 clause 7, worked by hand for a 300 x 300
// column (fck 30, fyk 500, As = A's = 402): Table 15, the minimum and
// biaxial eccentricities, slenderness and its limit, critical and buckling
// lengths, the second-order eccentricity of a braced and of a sway column;
// the Table 28 amplification stays finite when the restraint equals |N| l,
// and unusable inputs give status 9.
#include "libs/concrete/qxn20318/VbcColumns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void ExpectColumnNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-4) << what;
}

const int32_t kColumnRepresentative = 1, kColumnDesign = 2, kColumnReserved = 0;

TEST(VbcColumns, TableFifteenByForceRatio) {
  // Representative values: f'b = 21.6, fs = 500; Ab 90000; d = 30 - 15 = 15;
  // omega = 100 * 804 / 90000 = 0.893333; n = |N| / (804 * 500 + 90000 *
  // 21.6) = |N| / 2346000.
  // N = 0: omega0 = 0.446667, max(2650 + 5800 omega0, 3950) = 5240.667.
  // n 0.25: 1750 + 4250 omega + 0.25 (16500 - 1750 omega) = 9280.833.
  // n 0.5 (first formula): 13015.0.
  // n 0.75: max((15000 + 5062.5 omega)(1 - 0.6666667 n), 8375) = 9761.25.
  // n 0.95: 0 with status 1.
  struct Row {
    float n;
    double t15;
    int32_t status;
  } rows[] = {{0, 5240.667, 0},      {-586500, 9280.833, 0}, {1173000, 13015.0, 0},
              {-1759500, 9761.25, 0}, {2228700, 0, 1}};
  const float fck = 30, fyk = 500, ab = 90000, as = 402;
  for (const Row& row : rows) {
    float t15 = -1;
    int32_t status = -1;
    VBC_7_2_3_TABEL_15(&fck, &fyk, &kColumnRepresentative, &kColumnReserved, &ab, &as, &as, &row.n, &t15, &status);
    EXPECT_EQ(status, row.status) << row.n;
    ExpectColumnNear(t15, row.t15, "T15");
    float same = -1;
    VBC_7_7_2_2_EF(&fck, &fyk, &kColumnRepresentative, &kColumnReserved, &ab, &as, &as, &row.n, &same, &status);
    EXPECT_EQ(same, t15);
  }
}

TEST(VbcColumns, MinimumAndBiaxialEccentricity) {
  struct Row {
    float l, e, after;
    int32_t status;
  } rows[] = {{6000, -5, -20, 1}, {6000, 25, 25, 0}, {6000, 0, 20, 1}, {2000, 8, 10, 1}};  // emin max(10, l / 300)
  for (const Row& row : rows) {
    float e = row.e;
    int32_t status = -1;
    VBC_7_3_4_1(&row.l, &e, &status);
    EXPECT_EQ(e, row.after) << row.l << ' ' << row.e;
    EXPECT_EQ(status, row.status) << row.l << ' ' << row.e;
  }
  // ey' = ey n, ez' = n / (n - 1) ez: n 3, ey 20, ez 30 gives 60 and 45.
  const float b = 300, h = 300, wide = 700, ey = 20, ez = 30, n = 3, one = 1;
  float ey2 = -1, ez2 = -1;
  int32_t status = -1;
  VBC_7_3_4_3(&b, &h, &ey, &ez, &n, &ey2, &ez2, &status);
  EXPECT_EQ(status, 0);
  ExpectColumnNear(ey2, 60, "ey'");
  ExpectColumnNear(ez2, 45, "ez'");
  VBC_7_3_4_3(&wide, &h, &ey, &ez, &n, &ey2, &ez2, &status);
  EXPECT_EQ(status, 2);  // b / h = 2.33: computed all the same
  ExpectColumnNear(ey2, 60, "ey' wide");
  ey2 = -1;
  VBC_7_3_4_3(&b, &h, &ey, &ez, &one, &ey2, &ez2, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ey2, -1.0f);
}

TEST(VbcColumns, SlendernessAndItsLimit) {
  // Design values: f'b 18, fs 434.7826; capacity 804 fs + (90000 - 804) 18 =
  // 1955093; I = 300^4 / 12 = 6.75e8, l 6000: lambda = 6000 / (3.4641016
  // sqrt(7500)) = 20.
  struct Row {
    float n;
    double ratio, lambdaMax;
    int32_t status;
  } rows[] = {
      {-586528.0f, 0.3, 10, 1},            // 0.25 < n <= 0.5: 10
      {-195509.3f, 0.1, 15.81139, 1},      // 5 / sqrt(0.1)
      {-1466320.0f, 0.75, 7.5, 1},         // 15 - 10 n
      {1000.0f, -1000.0 / 1955093, 1e30, 0},  // tension: never slender
  };
  const float fck = 30, fyk = 500, inertia = 6.75e8f, a = 90000, as = 402, l = 6000;
  for (const Row& row : rows) {
    float ratio = -1, lambda = -1, lambdaMax = -1;
    int32_t status = -1;
    VBC_7_6_2_1(&fck, &fyk, &kColumnDesign, &kColumnReserved, &row.n, &inertia, &a, &as, &as, &l, &ratio, &lambda,
                &lambdaMax, &status);
    EXPECT_EQ(status, row.status) << row.n;
    EXPECT_NEAR(ratio, row.ratio, 1.0e-5) << row.n;
    ExpectColumnNear(lambda, 20.0, "lambda");
    ExpectColumnNear(lambdaMax, row.lambdaMax, "lambda max");
  }
  const float beyond = -1.01f * 1955093.2f;
  float ratio = -1, lambda = -1, lambdaMax = -1;
  int32_t status = -1;
  VBC_7_6_2_1(&fck, &fyk, &kColumnDesign, &kColumnReserved, &beyond, &inertia, &a, &as, &as, &l, &ratio, &lambda,
              &lambdaMax, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(lambdaMax, -1.0f);
}

TEST(VbcColumns, SecondOrderEccentricityOfABracedColumn) {
  // k = 0.25 (13 - 36 I / (h^3 b) - 12 y / h) = 0.25 (13 - 3 - 6) = 1 for
  // the rectangle with y = h / 2. e0 30, e1 15: f = max(0.75, 0.5 (0.5 + 1))
  // = 0.75.
  // c 1: rho = (6000 / 100) / 300 = 0.2; e2 = 3 * 0.04 ((4 - 3) 30 + 450) =
  // 57.6; etot = max(30, 87.6 * 0.75) = 65.7.
  // end code 3 with a 3000: c = 0.5, rho 0.1: e2 = 14.4, etot = max(30, 44.4
  // * 0.75) = 33.3.
  // e0 = e1 = 200 (not below h / 2): e2 = 6 * 300 * 1 * 0.04 = 72; f 1:
  // etot 272.
  struct Row {
    float e0, e1;
    int16_t flagC;
    int32_t endCode;
    double e2, etot;
    int32_t status;
  } rows[] = {{30, 15, 0, 0, 57.6, 65.7, 0},
              {30, 15, 1, 3, 14.4, 33.3, 0},
              {200, 200, 0, 0, 72, 272, 0},
              {30, 15, 1, 2, 57.6, 65.7, 0},
              {30, 15, 1, 5, -1, -1, 2}};
  const float h = 300, b = 300, l = 6000, inertia = 6.75e8f, y = 150, a = 3000;
  for (const Row& row : rows) {
    float e2 = -1, etot = -1;
    int32_t status = -1;
    VBC_7_6_3(&row.e0, &row.e1, &h, &b, &l, &l, &inertia, &y, &a, &row.flagC, &row.endCode, &e2, &etot, &status);
    EXPECT_EQ(status, row.status) << row.e0 << ' ' << row.endCode;
    ExpectColumnNear(e2, row.e2, "e2");
    ExpectColumnNear(etot, row.etot, "etot");
  }
}

TEST(VbcColumns, CriticalAndBucklingLengths) {
  // Ef = 333 * 30 = 9990. N = -1e6, I 6.75e8: lcr = sqrt(6.75e8 * 9990 /
  // 1e6) = 2596.777; l 6000 exceeds it: status 1. No compression: 1e30.
  const float fck = 30, inertia = 6.75e8f, l = 6000, compressed = -1e6f, none = 0;
  float lcr = -1;
  int32_t status = -1;
  VBC_7_7_2_1(&fck, &compressed, &inertia, &l, &lcr, &status);
  EXPECT_EQ(status, 1);
  ExpectColumnNear(lcr, 2596.777, "lcr");
  VBC_7_7_2_1(&fck, &none, &inertia, &l, &lcr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lcr, 1e30f);
  // Sway frame, K 1e10, l 4000: rho = K l / (I Ef) = 5.931858;
  // m 5: sqrt(9.869604 / (2 rho) + 1.2544) l = 5777.633; m 1: sqrt(9.869604 /
  // rho + 4) l = 9519.521; m 3 half of each: 7648.577; m 7 as 5; m 0 none.
  struct Row {
    int32_t m;
    double lc;
    int32_t status;
  } rows[] = {{5, 5777.633, 0}, {1, 9519.521, 0}, {3, 7648.577, 0}, {7, 5777.633, 0}, {0, -1, 1}};
  const float k = 1e10f, l4 = 4000;
  for (const Row& row : rows) {
    float lc = -1;
    VBC_7_8_2_2(&fck, &k, &inertia, &l4, &row.m, &status, &lc);
    EXPECT_EQ(status, row.status) << row.m;
    ExpectColumnNear(lc, row.lc, "lc");
  }
  // With N -1e6 the critical length 2596.8 is below lc: result 0.
  float lc = -1;
  int32_t result = -1;
  const int32_t m5 = 5;
  VBC_7_8_2(&fck, &compressed, &inertia, &k, &l4, &m5, &lc, &lcr, &result, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, 0);
  const float small = -1.0f;
  VBC_7_8_2(&fck, &small, &inertia, &k, &l4, &m5, &lc, &lcr, &result, &status);
  EXPECT_EQ(result, 1);  // lcr = sqrt(6.75e8 * 9990) = 2.6e6
}

TEST(VbcColumns, SecondOrderEccentricityOfASwayColumn) {
  // e1 20, e0 40, l 4000, h 300 (k 1), N 1e6, N' 1.2e6, K 1e10;
  // rho^2 = (40 / 300)^2 = 0.0177778.
  // Case 2: x = 12 N' rho^2 ((4 - 3) 40 + 450) / N = 125.44; y = 12 (0.5 * 20 /
  // 40 + 1.5) 300 N' rho^2 / N = 134.4; e2 = 125.44; D = K - 4000 N' = 5.2e9;
  // g = 1.923077; etot = 165.44 g = 318.1538.
  // Case 3 with flag f: 0.5 h > e0: e2 = 3 N' rho^2 ((4 - 2) 40 + 300) / N *
  // 1.3333334 = 32.42667; D = K - 0.5 * 4000 N' = 7.6e9, g = 1.315789; etot =
  // 72.42667 g = 95.29825.
  struct Row {
    int32_t swayCase;
    int16_t flagF;
    float k;
    double e2, etot;
    int32_t status;
  } rows[] = {{2, 0, 1e10f, 125.44, 318.1538, 0},
              {3, 1, 1e10f, 32.42667, 95.29825, 0},
              {4, 0, 1e10f, -1, -1, 2},
              {2, 0, 4e9f, 125.44, -1, 3}};  // D = 4e9 - 4.8e9 < 0
  const float e1 = 20, e0 = 40, l = 4000, h = 300, n2 = 1.2e6f, n = 1e6f, b = 300, y = 150, inertia = 6.75e8f;
  const int16_t noC = 0;
  const int32_t endCode = 2;
  for (const Row& row : rows) {
    float e2 = -1, etot = -1;
    int32_t status = -1;
    VBC_7_8_3(&e1, &e0, &l, &h, &n2, &n, &row.k, &b, &y, &inertia, &row.swayCase, &row.flagF, &endCode, &noC, &e2,
              &etot, &status);
    EXPECT_EQ(status, row.status) << row.swayCase;
    ExpectColumnNear(e2, row.e2, "e2");
    ExpectColumnNear(etot, row.etot, "etot");
  }
  // An end code the end-condition factor does not know: its status 2, no
  // eccentricity.
  const int16_t withC = 1;
  const int32_t unknown = 7, case2 = 2;
  float e2 = -1, etot = -1;
  int32_t status = -1;
  VBC_7_8_3(&e1, &e0, &l, &h, &n2, &n, &rows[0].k, &b, &y, &inertia, &case2, &noC, &unknown, &withC, &e2, &etot,
            &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(e2, -1.0f);
}

TEST(VbcColumns, TableTwentyEightAmplificationStaysFinite) {
  // h 300, l 6000, N -1e6, e0 30, k 1: rho = 6000 / 30000 = 0.2;
  // e2 = min(18 * 300 * 0.04, 12 * 0.04 (30 + 450)) = min(216, 230.4) = 216.
  // C 1e10: amplification 1e10 / (1e10 - 6e9) = 2.5. C = |N| l = 6e9: no
  // finite amplification, 1.0e30.
  const float h = 300, l = 6000, n = -1e6f, e0 = 30, k = 1;
  struct Row {
    float c;
    double amplification;
  } rows[] = {{1e10f, 2.5}, {6e9f, 1e30}};
  for (const Row& row : rows) {
    float amplification = -1, e2 = -1;
    VBC_7_7_3_2_TABEL_28(&h, &l, &n, &e0, &row.c, &k, &amplification, &e2);
    EXPECT_TRUE(std::isfinite(amplification));
    ExpectColumnNear(amplification, row.amplification, "amplification");
    ExpectColumnNear(e2, 216, "e2");
  }
}

TEST(VbcColumns, UnusableInputsGiveStatusNine) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), good = 300, fck = 30, fyk = 500;
  float out1 = -1, out2 = -1, out3 = -1;
  int32_t status = -1;
  const float ab = 90000, as = 402;
  VBC_7_2_3_TABEL_15(&fck, &fyk, &kColumnDesign, &kColumnReserved, &ab, &as, &as, &nan, &out1, &status);
  EXPECT_EQ(status, 9);
  const float negative = -1;
  VBC_7_2_3_TABEL_15(&fck, &fyk, &kColumnDesign, &kColumnReserved, &ab, &negative, &as, &good, &out1, &status);
  EXPECT_EQ(status, 9);
  float e = nan;
  VBC_7_3_4_1(&good, &e, &status);
  EXPECT_EQ(status, 9);
  const float inertia = 6.75e8f, zeroArea = 0;
  VBC_7_6_2_1(&fck, &fyk, &kColumnDesign, &kColumnReserved, &good, &inertia, &zeroArea, &as, &as, &good, &out1,
              &out2, &out3, &status);
  EXPECT_EQ(status, 9);
  VBC_7_7_2_1(&nan, &good, &inertia, &good, &out1, &status);
  EXPECT_EQ(status, 9);
  const float zero = 0, e0 = 40, k = 1;
  const int32_t case2 = 2;
  const int16_t noF = 0;
  VBC_7_8_3_2(&e0, &e0, &good, &good, &k, &good, &zero, &good, &case2, &noF, &out1, &out2, &status);
  EXPECT_EQ(status, 9);  // N = 0 would be divided by
  EXPECT_EQ(out1, -1.0f);
}

}  // namespace
