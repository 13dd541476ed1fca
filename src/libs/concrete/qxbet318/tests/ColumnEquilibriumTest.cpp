// The factor search on a column's reinforcement: the factor with which a
// rectangular and a circular strip and layer section carries a point of its
// interaction diagram worked by hand (the balanced point with a plastic
// block and yielding bars, and pure compression N = fb·Ac + k·fs·As), its
// early returns, its step bound and bad input.
#include "libs/concrete/qxbet318/ColumnEquilibrium.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "libs/concrete/qxbet318/ColumnStrips.h"

namespace {

// Concrete 20 MPa plastic from 0.001 up to 0.0035; bars 435 MPa, Es 200000.
constexpr float kCeFb = 20.0f, kCeEb = 20000.0f, kCeEbu = 0.0035f, kCeFs = 435.0f, kCeEs = 200000.0f,
                kCeEsu = 0.01f;

struct CeColumn {
  float strip[15] = {}, stripLevel[15] = {}, stripWidth[15] = {};
  float layer[12] = {}, layerLevel[12] = {};
  int32_t strips = 0, layers = 0;
  float total = 0.0f, depth = 0.0f;
  CeColumn(float b, float h, float a, int32_t kind, float side = 1.0f) {
    int32_t stripDim = 15, layerDim = 12;
    BET_KLW_VM(&b, &h, &a, &total, &kind, &side, strip, stripLevel, stripWidth, &stripDim, &strips, layer, layerLevel,
               &layerDim, &layers);
    depth = h > 0.0f ? h : b;
  }
};

struct CeResult {
  float N, M, ea = -9, eb = -9, k = -9, stiffness = -9;
  int32_t status = -1;
};

CeResult CeRun(CeColumn& c, float n, float m, float tau = 0.001f, float kHigh = 1.0f) {
  CeResult r{n, m};
  float ref = c.depth / 2, ft = 0, ebu = kCeEbu, zero = 0, eb = kCeEb, fs = kCeFs, fsMin = -kCeFs, esu = kCeEsu,
        esuMin = -kCeEsu, es = kCeEs, eaLow = -kCeEsu, eaHigh = kCeEbu, ebOther = kCeEbu, ebStart = -kCeEsu,
        kLow = 0, fb = kCeFb;
  int32_t unused = 0;
  BET_BETITP(c.strip, c.stripLevel, c.stripWidth, &c.strips, c.layer, c.layerLevel, &c.layers, &ref, &c.depth, &fb,
             &ft, &ebu, &zero, &eb, &fs, &fsMin, &esu, &esuMin, &es, &r.N, &r.M, &tau, &eaLow, &eaHigh, &ebOther,
             &ebStart, &kLow, &kHigh, &r.ea, &r.eb, &r.k, &r.stiffness, &unused, &r.status);
  return r;
}

// The 300 × 500 rectangle with two layers of 6000 mm² at ±210 (depths 40
// and 460 from the compressed face), its top at 0.0035 and its bottom bars
// just yielding: x = 460·0.0035/0.005675, the block plastic over 5/7·x and
// a triangle over 2/7·x; both layers yield, so at factor k the bars add a
// couple 2·k·6000·435·210 and no force.
double CeBalancedX() { return 460.0 * 0.0035 / (0.0035 + 435.0 / 200000.0); }
double CeBalancedN() { return 20.0 * 300.0 * CeBalancedX() * 6.0 / 7.0; }
double CeBalancedM(double k) {
  const double x = CeBalancedX(), plastic = 20.0 * 300.0 * x * 5.0 / 7.0, triangle = 20.0 * 300.0 * x / 7.0;
  return plastic * (250.0 - x * 5.0 / 14.0) + triangle * (250.0 - x * 17.0 / 21.0) + 2.0 * k * 6000.0 * 435.0 * 210.0;
}

struct CeCase {
  const char* name;
  float b, h, a;
  int32_t kind;
  double N, M, k;
};

// The circle of diameter 400 in its 9 strips, all at fb, and its 7 layers
// (8 % of the concrete) at fs: N = fb·πR² + k·0.08·πR²·fs; the moment is
// nominal (below the 10 kN·mm floor of the moment misfit).
const double kCeCircle = M_PI * 200.0 * 200.0;

class CeInteraction : public ::testing::TestWithParam<CeCase> {};

TEST_P(CeInteraction, FindsTheFactorOfTheHandPoint) {
  const CeCase c = GetParam();
  CeColumn column(c.b, c.h, c.a, c.kind);
  const CeResult r = CeRun(column, float(c.N), float(c.M));
  ASSERT_EQ(r.status, kColumnFound) << c.name;
  EXPECT_NEAR(r.k, c.k, 0.01 * c.k) << c.name;
  EXPECT_NEAR(r.N, c.N, 0.01 * c.N) << c.name;
  EXPECT_GT(r.stiffness, 0.0f) << c.name;
  EXPECT_LE(r.ea, kCeEbu) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CeInteraction,
    ::testing::Values(CeCase{"rectangle balanced", 300, 500, 40, 2, CeBalancedN(), CeBalancedM(0.5), 0.5},
                      CeCase{"rectangle balanced negative moment", 300, 500, 40, 2, CeBalancedN(), -CeBalancedM(0.3),
                             0.3},
                      CeCase{"rectangle compression", 300, 500, 40, 2, 20.0 * 150000 + 0.4 * 12000 * 435.0, 1000.0,
                             0.4},
                      CeCase{"circle compression", 400, 0, 50, 0, kCeFb * kCeCircle + 0.3 * 0.08 * kCeCircle * kCeFs,
                             1000.0, 0.3}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(CeInteraction, MomentBeyondTheLargestFactorLeavesTheTargets) {
  CeColumn column(300, 500, 40, 2);
  const CeResult r = CeRun(column, float(CeBalancedN()), float(10 * CeBalancedM(1.0)));
  EXPECT_EQ(r.status, kColumnMomentOutOfReach);
  EXPECT_FLOAT_EQ(r.N, float(CeBalancedN()));
  EXPECT_FLOAT_EQ(r.M, float(10 * CeBalancedM(1.0)));
  EXPECT_EQ(r.stiffness, -9.0f);
  EXPECT_FLOAT_EQ(r.k, 1.0f);
}

TEST(CeInteraction, TensionWithoutFarBarsEndsBeforeAnyPass) {
  CeColumn column(300, 500, 40, 1, -1.0f);  // one layer, on the compressed side for a positive moment
  ASSERT_EQ(column.layers, 1);
  ASSERT_GT(column.layerLevel[0], 0.0f);
  const CeResult r = CeRun(column, -1e5f, 1e6f);
  EXPECT_EQ(r.status, kColumnTensionWithoutBars);
  EXPECT_EQ(r.ea, -9.0f);
  EXPECT_EQ(r.eb, -9.0f);
  EXPECT_FLOAT_EQ(r.N, -1e5f);
}

TEST(CeInteraction, StepBoundEndsAWideFactorBracket) {
  // Closing a factor bracket of 0 to 100000 to within 0.001 takes some 27
  // halvings, more than the 20 factor updates allowed: status 5, with the
  // last state written.
  CeColumn column(300, 500, 40, 2);
  const float n = float(20.0 * 150000 + 0.4 * 12000 * 435.0);
  const CeResult r = CeRun(column, n, 1000.0f, 0.001f, 1e5f);
  EXPECT_EQ(r.status, kColumnStepLimit);
  EXPECT_NE(r.N, n);
  EXPECT_TRUE(std::isfinite(r.N));
  EXPECT_TRUE(std::isfinite(r.M));
  EXPECT_GT(r.stiffness, 0.0f);
}

TEST(CeInteraction, SectionWithoutLayersIsPlain) {
  // No layers: factor 0 and the depth D. Within the core (e = 0.2·D) the
  // concrete alone carries the point; beyond 0.485·D it cannot (status 2).
  CeColumn column(300, 500, 40, 0);
  ASSERT_EQ(column.layers, 0);
  const CeResult inside = CeRun(column, 1e6f, 1e6f * 100.0f);
  EXPECT_EQ(inside.status, kColumnFound);
  EXPECT_EQ(inside.k, 0.0f);
  EXPECT_NEAR(inside.N, 1e6, 1e3);
  EXPECT_NEAR(inside.M, 1e8, 0.002 * 1e8 + 1e4);
  const CeResult outside = CeRun(column, 1e6f, 1e6f * 250.0f);
  EXPECT_EQ(outside.status, kColumnMomentOutOfReach);
  EXPECT_EQ(outside.k, 0.0f);
  EXPECT_FLOAT_EQ(outside.M, 2.5e8f);
}

struct CeBadCase {
  const char* name;
  float N, M, tau, depthScale;
};

class CeBadInput : public ::testing::TestWithParam<CeBadCase> {};

TEST_P(CeBadInput, RefusedWithoutAPass) {
  const CeBadCase c = GetParam();
  CeColumn column(300, 500, 40, 2);
  column.depth *= c.depthScale;
  const CeResult r = CeRun(column, c.N, c.M, c.tau);
  EXPECT_EQ(r.status, kColumnForceOutOfReach) << c.name;
  EXPECT_EQ(r.k, -9.0f) << c.name;
  EXPECT_EQ(r.stiffness, -9.0f) << c.name;
}

const float kCeNaN = std::numeric_limits<float>::quiet_NaN(), kCeInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, CeBadInput,
                         ::testing::Values(CeBadCase{"NaN force", kCeNaN, 1e8f, 0.001f, 1},
                                           CeBadCase{"infinite moment", 1e6f, kCeInf, 0.001f, 1},
                                           CeBadCase{"negative tolerance", 1e6f, 1e8f, -0.001f, 1},
                                           CeBadCase{"NaN tolerance", 1e6f, 1e8f, kCeNaN, 1},
                                           CeBadCase{"no depth", 1e6f, 1e8f, 0.001f, 0},
                                           CeBadCase{"negative depth", 1e6f, 1e8f, 0.001f, -1}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(CeBadInput, NaNLevelOrNegativeCountRefused) {
  CeColumn column(300, 500, 40, 2);
  column.layerLevel[1] = kCeNaN;
  EXPECT_EQ(CeRun(column, 1e6f, 1e8f).k, -9.0f);
  CeColumn counted(300, 500, 40, 2);
  counted.strips = -1;
  const CeResult r = CeRun(counted, 1e6f, 1e8f);
  EXPECT_EQ(r.status, kColumnForceOutOfReach);
  EXPECT_EQ(r.k, -9.0f);
}

}  // namespace
