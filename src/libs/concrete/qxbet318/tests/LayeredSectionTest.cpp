// The layered section sums and their normal-force iteration: a 300 × 500
// rectangle with two bar layers under strain planes worked by hand
// (elastic, cut-off, plastic block with yielding bars), both variants of the
// iteration reaching the same hand point, their bounds and refusals, and the
// parabolic interpolation with its fallbacks.
#include "libs/concrete/qxbet318/LayeredSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "libs/concrete/qxbet318/DiagnosticSink.h"

namespace {

using concrete::LayeredSection;
using concrete::LayeredState;

// Concrete 20 MPa plastic from 0.001; bars 435 MPa, Es 200000 (yield 0.002175).
constexpr double kLsFb = 20.0, kLsEb = 20000.0, kLsFs = 435.0, kLsEs = 200000.0;
constexpr double kLsB = 300.0, kLsH = 500.0, kLsBar = 6000.0;

struct LsRectangle {
  float area[2] = {float(kLsB * kLsH), 1.0f};
  float level[2] = {0.0f, 0.0f};
  float width[2] = {float(kLsB), 1e-4f};  // the second strip is too narrow to count
  float bars[2] = {float(kLsBar), float(kLsBar)};
  float barLevel[2] = {210.0f, -210.0f};
  LayeredSection section;
  explicit LsRectangle(double factor, double ft = 0.0) {
    section.stripArea = area;
    section.stripLevel = level;
    section.stripWidth = width;
    section.strips = 2;
    section.layerArea = bars;
    section.layerLevel = barLevel;
    section.layers = 2;
    section.d = 250.0;
    section.s = 1;
    section.h0 = 460.0;
    section.factor = factor;
    section.fmax = kLsFs;
    section.fmin = -kLsFs;
    section.Es = kLsEs;
    section.Eb = kLsEb;
    section.fb = kLsFb;
    section.ft = ft;
  }
};

// Top fibre at 0.0035, bottom bars (depth 460) just yielding: neutral axis
// x = 460·0.0035/0.005675; the block is plastic over 5/7·x and elastic
// (a triangle over the 2/7·x where the strain is below 0.001) beneath; the top bars (depth 40) yield too, so the bars add no
// force and a couple 2·As·fs·210.
struct LsBalanced {
  double x = 460.0 * 0.0035 / (0.0035 + kLsFs / kLsEs);
  double plastic = kLsFb * kLsB * x * 5.0 / 7.0, triangle = kLsFb * kLsB * x / 7.0;
  double N = plastic + triangle;
  double concreteM = plastic * (250.0 - x * 5.0 / 14.0) + triangle * (250.0 - x * 17.0 / 21.0);
  double M(double factor) const { return concreteM + 2.0 * factor * kLsBar * kLsFs * 210.0; }
};

struct LsSumCase {
  const char* name;
  double factor, ft, ea, eb, N, M;
};

const LsBalanced kLsBal;

// Elastic: 0.0005 at the top to −0.0005 at depth 500 (εb at 460 is
// 0.0005 − 0.001·460/500), ±10 MPa at the faces, bars ±200000·0.00042.
const double kLsEbLinear = 0.0005 - 0.001 * 460.0 / 500.0;

class LsSums : public ::testing::TestWithParam<LsSumCase> {};

TEST_P(LsSums, AgainstHand) {
  const LsSumCase c = GetParam();
  LsRectangle r(c.factor, c.ft);
  const concrete::LayeredSums sums = concrete::Som_Lagen(r.section, c.ea, c.eb);
  EXPECT_NEAR(sums.N, c.N, 1e-6 * std::max(1.0, std::fabs(c.N)) + 1e-3) << c.name;
  EXPECT_NEAR(sums.M, c.M, 1e-6 * std::max(1.0, std::fabs(c.M)) + 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LsSums,
    ::testing::Values(
        // All at 0.002: the block at fb, the bars elastic at 400 MPa.
        LsSumCase{"uniform", 1.0, 0.0, 0.002, 0.002, kLsFb * kLsB * kLsH + 2 * kLsBar * 400.0, 0.0},
        // Beyond yield the bars carry fs.
        LsSumCase{"bars capped", 1.0, 0.0, 0.004, 0.004, kLsFb * kLsB * kLsH + 2 * kLsBar * kLsFs, 0.0},
        // Concrete elastic in tension too: N 0, M = σ/(h/2)·b·h³/12 plus the bars' couple 2·84·6000·210.
        LsSumCase{"elastic", 1.0, 100.0, 0.0005, kLsEbLinear, 0.0,
                  10.0 / 250.0 * kLsB * kLsH * kLsH * kLsH / 12.0 + 2 * 84.0 * kLsBar * 210.0},
        // Tension cut off: the compressed triangle 0.5·10·250·300 at 250/3 from the top; no bars.
        LsSumCase{"cracked", 0.0, 0.0, 0.0005, kLsEbLinear, 0.5 * 10.0 * 250.0 * kLsB,
                  0.5 * 10.0 * 250.0 * kLsB * (250.0 - 250.0 / 3.0)},
        LsSumCase{"balanced", 0.5, 0.0, 0.0035, -kLsFs / kLsEs, kLsBal.N, kLsBal.M(0.5)}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(LsIteration, FindsTheBalancedStrainForItsNormalForce) {
  LsRectangle r(0.5);
  LayeredState state;
  state.ea = 0.0035;
  state.eb = -0.01;
  ASSERT_EQ(concrete::Evenwicht_Iteratie(r.section, kLsBal.N, 0.0, 1e-4, 0.0035, &state), concrete::kLayeredConverged);
  EXPECT_NEAR(state.N, kLsBal.N, 1e-4 * kLsBal.N);
  EXPECT_NEAR(state.eb, -kLsFs / kLsEs, 1e-3 * kLsFs / kLsEs);
  EXPECT_NEAR(state.M, kLsBal.M(0.5), 1e-3 * kLsBal.M(0.5));
  EXPECT_LE(state.trials, 41);
}

struct LsStatusCase {
  const char* name;
  double factor, ea, ebStart, ebLimit, targetN, targetM, tolerance;
  int32_t status;
};

class LsIterationStatus : public ::testing::TestWithParam<LsStatusCase> {};

TEST_P(LsIterationStatus, EndsWithItsStatus) {
  const LsStatusCase c = GetParam();
  LsRectangle r(c.factor);
  LayeredState state;
  state.ea = c.ea;
  state.eb = c.ebStart;
  EXPECT_EQ(concrete::Evenwicht_Iteratie(r.section, c.targetN, c.targetM, c.tolerance, c.ebLimit, &state), c.status)
      << c.name;
  EXPECT_LE(state.trials, 41) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LsIterationStatus,
    ::testing::Values(
        // More than the whole section carries at its largest strain.
        LsStatusCase{"out of reach", 1.0, 0.0035, -0.01, 0.0035, 1e8, 0.0, 1e-4, concrete::kLayeredOutOfReach},
        // A start strain of 0 cannot be doubled into tension.
        LsStatusCase{"start zero", 1.0, 0.0035, 0.0, 0.0035, -1e8, 0.0, 1e-4, concrete::kLayeredNoInterval},
        // Doubling reaches the strain limit: the bars cap the tension.
        LsStatusCase{"doubling bounded", 1.0, 0.0035, -0.01, 0.0035, -1e8, 0.0, 1e-4, concrete::kLayeredNoInterval},
        // A tolerance of 0 is never met: the trials end at their limit.
        LsStatusCase{"trial limit", 0.5, 0.0035, -0.01, 0.0035, 1.2e6, 0.0, 0.0, concrete::kLayeredTrialLimit},
        // Plain section: e = 0.5·h0 lies outside 0.485·h0.
        LsStatusCase{"plain outside core", 0.0, 0.0035, -0.01, 0.0035, 1000.0, 1000.0 * 0.5 * 460.0, 1e-4,
                     concrete::kLayeredPlainOutsideCore}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(LsIteration, PlainSectionOutsideItsCoreCarriesTheCoreMoment) {
  LsRectangle r(0.0);
  LayeredState state;
  state.ea = 0.0035;
  state.eb = -0.01;
  ASSERT_EQ(concrete::Evenwicht_Iteratie(r.section, 1000.0, 1000.0 * 0.5 * 460.0, 1e-4, 0.0035, &state),
            concrete::kLayeredPlainOutsideCore);
  EXPECT_DOUBLE_EQ(state.N, 1000.0);
  EXPECT_DOUBLE_EQ(state.M, 1000.0 * 460.0 * 0.485);
}

// A point of the interaction diagram at factor 0.5 worked by hand: the top
// fibre at εa = 0.003, the bottom bars (depth 460) at εb = −0.005.
//   x = 460·0.003/(0.003 + 0.005) = 172.5; the concrete is plastic where
//   ε ≥ 0.001, over 2/3·x = 115, a triangle over the 57.5 beneath:
//   plastic 20·300·115 = 690 000 N at 57.5, triangle ½·20·300·57.5 =
//   172 500 N at 115 + 57.5/3 = 134.1667 from the top.
//   Top bars (depth 40): 0.003 − 0.008·40/460 = 0.0023 > 0.002175, yielding
//   at +435; bottom bars yielding at −435: no force, a couple
//   2·0.5·6000·435·210 = 548 100 000.
//   N = 862 500 N; M = 690 000·192.5 + 172 500·115.8333 + 548 100 000
//     = 700 906 250 N·mm about the centre.
constexpr double kLsPointEa = 0.003, kLsPointEb = -0.005, kLsPointN = 862500.0, kLsPointM = 700906250.0;

TEST(LsIteration, BothVariantsReachTheHandPointOfTheYieldingSection) {
  LsRectangle r(0.5);
  // Main variant: εa held at 0.003, εb from −0.01 up to 0.0035.
  LayeredState onEb;
  onEb.ea = kLsPointEa;
  onEb.eb = -0.01;
  ASSERT_EQ(concrete::Evenwicht_Iteratie(r.section, kLsPointN, kLsPointM, 1e-4, 0.0035, &onEb),
            concrete::kLayeredConverged);
  // Second variant: εb held at −0.005, εa from its start 0.0035 down to −0.01.
  LayeredState onEa;
  onEa.ea = 0.0035;
  onEa.eb = kLsPointEb;
  ASSERT_EQ(concrete::Evenwicht_Iteratie(r.section, kLsPointN, kLsPointM, 1e-4, -0.01, &onEa,
                                         concrete::LayeredVariant::kAdjustEa),
            concrete::kLayeredConverged);
  EXPECT_EQ(onEa.eb, kLsPointEb);
  EXPECT_NEAR(onEa.ea, kLsPointEa, 0.01 * kLsPointEa);
  EXPECT_NEAR(onEb.eb, kLsPointEb, 0.01 * -kLsPointEb);
  for (const LayeredState* s : {&onEb, &onEa}) {
    EXPECT_NEAR(s->N, kLsPointN, 0.01 * kLsPointN);
    EXPECT_NEAR(s->M, kLsPointM, 0.01 * kLsPointM);
  }
  EXPECT_NEAR(onEa.N, onEb.N, 0.01 * kLsPointN);
  EXPECT_NEAR(onEa.M, onEb.M, 0.01 * kLsPointM);
  // Three halvings of [−0.01, 0.0035] leave the point short; regula falsi ends it.
  EXPECT_GT(onEa.trials, 3);
  EXPECT_LE(onEa.trials, 21);
  EXPECT_EQ(onEa.stepKind, 'I');
  EXPECT_EQ(onEb.stepKind, 0);
}

TEST(LsIteration, SecondVariantHalvesFirst) {
  // The interval 0.0025 to 0.0035 has the hand point's εa at its midpoint:
  // the first halving meets it.
  LsRectangle r(0.5);
  LayeredState state;
  state.ea = 0.0035;
  state.eb = kLsPointEb;
  ASSERT_EQ(concrete::Evenwicht_Iteratie(r.section, kLsPointN, 0.0, 1e-4, 0.0025, &state,
                                         concrete::LayeredVariant::kAdjustEa),
            concrete::kLayeredConverged);
  EXPECT_EQ(state.trials, 1);
  EXPECT_EQ(state.stepKind, 'H');
  EXPECT_NEAR(state.N, kLsPointN, 1e-4 * kLsPointN);
}

struct LsVariantCase {
  const char* name;
  concrete::LayeredVariant variant;
  double factor, ea, eb, limit, targetN, targetM, tolerance, h0;
  int32_t status, trials;
  char stepKind;
};

class LsVariantStatus : public ::testing::TestWithParam<LsVariantCase> {};

TEST_P(LsVariantStatus, EndsWithItsStatus) {
  const LsVariantCase c = GetParam();
  LsRectangle r(c.factor);
  r.section.h0 = c.h0;
  LayeredState state;
  state.ea = c.ea;
  state.eb = c.eb;
  EXPECT_EQ(concrete::Evenwicht_Iteratie(r.section, c.targetN, c.targetM, c.tolerance, c.limit, &state, c.variant),
            c.status)
      << c.name;
  EXPECT_EQ(state.trials, c.trials) << c.name;
  EXPECT_EQ(state.stepKind, c.stepKind) << c.name;
  EXPECT_TRUE(std::isfinite(state.N) && std::isfinite(state.M)) << c.name;
}

constexpr auto kLsOnEa = concrete::LayeredVariant::kAdjustEa, kLsOnEb = concrete::LayeredVariant::kAdjustEb;
const double kLsNaN = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Cases, LsVariantStatus,
    ::testing::Values(
        // More than the whole section carries at εa = 0.0035 (εb −0.005).
        LsVariantCase{"out of reach", kLsOnEa, 0.5, 0.0035, kLsPointEb, -0.01, 1e8, 0.0, 1e-4, 460.0,
                      concrete::kLayeredOutOfReach, 0, 0},
        // Even at εa = −0.01 the yielding bars carry less tension than that.
        LsVariantCase{"no interval", kLsOnEa, 0.5, 0.0035, kLsPointEb, -0.01, -1e8, 0.0, 1e-4, 460.0,
                      concrete::kLayeredNoInterval, 0, 0},
        // A tolerance of 0 is never met: the 21st trial ends it, an interpolation.
        LsVariantCase{"trial limit", kLsOnEa, 0.5, 0.0035, kLsPointEb, -0.01, kLsPointN, 0.0, 0.0, 460.0,
                      concrete::kLayeredTrialLimit, 21, 'I'},
        LsVariantCase{"plain outside core", kLsOnEa, 0.0, 0.0035, kLsPointEb, -0.01, 1000.0, 1000.0 * 0.5 * 460.0,
                      1e-4, 460.0, concrete::kLayeredPlainOutsideCore, 0, 0},
        // Not a number, or no depth: refused before any trial, by both variants.
        LsVariantCase{"NaN force", kLsOnEa, 0.5, 0.0035, kLsPointEb, -0.01, kLsNaN, 0.0, 1e-4, 460.0,
                      concrete::kLayeredNoInterval, 0, 0},
        LsVariantCase{"NaN start", kLsOnEa, 0.5, kLsNaN, kLsPointEb, -0.01, kLsPointN, 0.0, 1e-4, 460.0,
                      concrete::kLayeredNoInterval, 0, 0},
        LsVariantCase{"NaN limit", kLsOnEb, 0.5, kLsPointEa, -0.01, kLsNaN, kLsPointN, 0.0, 1e-4, 460.0,
                      concrete::kLayeredNoInterval, 0, 0},
        LsVariantCase{"no depth", kLsOnEa, 0.5, 0.0035, kLsPointEb, -0.01, kLsPointN, 0.0, 1e-4, 0.0,
                      concrete::kLayeredNoInterval, 0, 0},
        LsVariantCase{"no depth main", kLsOnEb, 0.5, kLsPointEa, -0.01, 0.0035, kLsPointN, 0.0, 1e-4, 0.0,
                      concrete::kLayeredNoInterval, 0, 0}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

void LsCollectLines(const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); }

struct LsParabolaCase {
  const char* name;
  double x1, y1, ym, x3, y3, target, x;
};

class LsParabola : public ::testing::TestWithParam<LsParabolaCase> {};

TEST_P(LsParabola, Interpolates) {
  const LsParabolaCase c = GetParam();
  std::vector<std::string> lines;
  concrete::SetDiagnosticSink(&LsCollectLines, &lines);
  EXPECT_DOUBLE_EQ(concrete::Parabool_Interpolatie(c.x1, c.y1, c.ym, c.x3, c.y3, c.target), c.x) << c.name;
  concrete::SetDiagnosticSink(nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, LsParabola,
                         ::testing::Values(LsParabolaCase{"x squared", 0, 0, 1, 2, 4, 2.25, 1.5},
                                           LsParabolaCase{"collinear", 0, 0, 2, 2, 4, 3.0, 1.5},
                                           LsParabolaCase{"falling root", 0, 4, 1, 2, 0, 2.25, 0.5},
                                           LsParabolaCase{"equal values", 0, 3, 3, 2, 3, 5.0, 1.0},
                                           LsParabolaCase{"never reached", 0, 0, 1, 2, 4, -1.0, 1.0},
                                           LsParabolaCase{"equal x", 1, 0, 1, 1, 4, 2.0, 1.0}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(LsParabola, NoRealRootIsReported) {
  std::vector<std::string> lines;
  concrete::SetDiagnosticSink(&LsCollectLines, &lines);
  concrete::Parabool_Interpolatie(0, 0, 1, 2, 4, -1.0);
  concrete::SetDiagnosticSink(nullptr, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("parint A,B,C,D", 0), 0u);
}

}  // namespace
