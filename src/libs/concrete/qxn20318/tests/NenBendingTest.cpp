// NEN 6720 clause 8.1 checks of bending with normal force: the status rules
// of 8.1.1 (with the 0.05·h and 0.1·h additions) and 8.1.6 against a capacity
// the table hands them, the deep-beam test and its four lever-arm rules, the
// 8.1.4 capacity z·At·fs, the 8.1.3 limit δ and ξ, and the dispatcher's
// result block; a B 25 strip's capacity against the stress block by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxn20318/NenBending.h"
#include "libs/concrete/qxn20318/tests/NenClauseFixture.h"

namespace {

using nenclause::NenStripFixture;

// A capacity and tensile steel handed to the clause rules in place of the
// section mechanics, so that each status rule is judged at its edge.
struct NenBendStub {
  static inline double mu = 0.0;
  static inline int32_t side = -1;
  static inline double area = 0.0;
  static inline double level = 0.0;
  static int32_t Mu(BetonDllTable*, DrsnRecord*, double, int32_t, int32_t, int32_t s, double* out) {
    side = s;
    *out = s == 0 ? mu : -mu;
    return 1;
  }
  static int32_t Tension(BetonDllTable* table, DrsnRecord* drsn, double, int32_t, int32_t, int32_t s, double* a,
                         double* y) {
    side = s;
    if (drsn->berCount == 0 && !concrete::Bepaal_BerStaven(table, drsn)) return 0;  // as the mechanics do
    *a = area;
    *y = level;
    return 1;
  }
};

struct NenBendingFixture : NenStripFixture {
  void UseStubs() {
    BetonSetIntEntry<concrete::NenMuFn>(&table, concrete::kNenSlotMu, &NenBendStub::Mu);
    BetonSetIntEntry<concrete::NenTensionSteelFn>(&table, concrete::kNenSlotTensionSteel, &NenBendStub::Tension);
  }
};

// h = 200, so the allowance 0.5·h is 100 N·mm, the eccentricity 0.05·h = 10
// mm and the minimum moment 0.1·h·|N| = 20·|N|.
struct NenBendCase {
  double N, M, Mu;
  int32_t status811, status816, side;
};
const NenBendCase kNenBendCases[] = {
    {0, 30e6, 30e6, 0, 0, 0},
    {0, 30e6 + 100, 30e6, 0, 0, 0},          // up to |Mu| + 0.5·h
    {0, 30e6 + 101, 30e6, 1012, 1012, 0},
    {0, -(30e6 + 101), 30e6, 1012, 1012, 1},  // M ≤ 0: the side of position 2
    {0, 0, 30e6, 0, 0, 1},
    // N = −1000: M + 1000·10 = 30e6 + 100 passes, one more fails; 8.1.6 has
    // no addition.
    {-1000, 30e6 - 10000 + 100, 30e6, 0, 0, 0},
    {-1000, 30e6 - 10000 + 101, 30e6, 1012, 0, 0},
    {-1000, -(30e6 - 10000 + 101), 30e6, 1012, 0, 1},
    // N = −1e6, M = 0: |M − 1e6·10| = 10e6, but the minimum 20e6 governs.
    {-1e6, 0, 20e6 - 100, 0, 0, 1},
    {-1e6, 0, 20e6 - 101, 1012, 0, 1},
    // Tension adds nothing.
    {1000, 30e6 + 100, 30e6, 0, 0, 0},
    {1000, 30e6 + 101, 30e6, 1012, 1012, 0},
    // No capacity at all.
    {0, 1.0, 0.0, 1006, 1006, 0},
};

TEST_F(NenBendingFixture, StatusRulesOfTheCapacityChecks) {
  MakeStrip(200);
  AddBars(169, 12, 5);
  Finish(169, 31);
  UseStubs();
  for (const NenBendCase& c : kNenBendCases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " M " << c.M << " Mu " << c.Mu);
    NenBendStub::mu = c.Mu;
    Nen811Record rec{};
    int32_t status = -1;
    ASSERT_EQ(NEN6720_8_1_1(&table, &drsn, c.N, c.M, &rec, &status), 1);
    EXPECT_EQ(status, c.status811);
    EXPECT_EQ(NenBendStub::side, c.side);
    EXPECT_EQ(+rec.M, c.M);
    EXPECT_EQ(+rec.N, c.N);
    EXPECT_EQ(+rec.Mu, c.side == 0 ? c.Mu : -c.Mu);
    Nen816Record plain{};
    status = -1;
    ASSERT_EQ(NEN6720_8_1_6(&table, &drsn, c.N, c.M, &plain, &status), 1);
    EXPECT_EQ(status, c.status816);
  }
  // The strength check clears what follows its 8.1.1 record.
  NenStrengthRecord strength;
  std::memset(&strength, 0x7f, sizeof strength);
  int32_t status = -1;
  NenBendStub::mu = 30e6;
  ASSERT_EQ(NEN6720_Controleer_Sterkte(&table, &drsn, 0, 1e6, &strength, &status), 1);
  EXPECT_EQ(status, 0);
  for (size_t i = 32; i < sizeof strength; ++i) EXPECT_EQ(reinterpret_cast<const char*>(&strength)[i], 0) << i;
}

TEST(NenBendingDeepBeam, DeepBeamTestAndLeverArmRules) {
  struct {
    double h, l, x;
    int32_t deep;
  } const tests[] = {
      {1000, 3000, 0, 0},        // l = 3h is not deep
      {1000, 2900, 0, 1},        // (0 + 0.0001)/h ≤ 2
      {1000, 2900, 1999.9, 1},   // 1999.9001/1000 ≤ 2
      {1000, 2900, 2000, 0},     // 2000.0001/1000 > 2
      {0, 100, 0, 0},            // no height
      {1000, std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {1000, 2900, std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& t : tests)
    EXPECT_EQ(NEN6720_8_1_4_Is_Gedrongen(nullptr, t.h, t.l, t.x), t.deep) << t.h << " " << t.l << " " << t.x;

  // h = 1000, d = 950 (0.95·d = 902.5).
  struct {
    int32_t span, load;
    double l, x, y;
    int32_t rule;
    double lUsed, L, yUsed, z;
  } const arms[] = {
      // min(0.4·1000 + 0.2·2000, 0.6·2000) = min(800, 1200)
      {1, 0, 2000, 0, 0, 0, 2000, 0, 0, 800},
      // min(400 + 100, 0.6·500 = 300)
      {1, 0, 500, 0, 0, 0, 500, 0, 0, 300},
      // y = 0.75·2000 = 1500, l = 3000: min(400 + 600, 2400) = 1000 → 0.95·d
      {1, 1, 2000, 0, 0, 3, 3000, 0, 1500, 902.5},
      // y = 500, l = 1000: min(400 + 200, 800) = 600
      {1, 1, 2000, 0, 500, 3, 1000, 0, 500, 600},
      // x = l = 2000 = L: min(0.3·2000 + 300, 0.75·2000) = min(900, 1500)
      {2, 0, 2000, 0, 0, 1, 2000, 2000, 0, 900},
      // L = 1.5·1000: min(450 + 300, 1125) = 750
      {2, 1, 2000, 1000, 0, 2, 2000, 1500, 0, 750},
      // L = 1.5·400 = 600: min(180 + 300, 450) = 450
      {0, 3, 2000, 400, 0, 2, 2000, 600, 0, 450},
  };
  for (const auto& a : arms) {
    SCOPED_TRACE(testing::Message() << "span " << a.span << " load " << a.load << " l " << a.l);
    Nen814Record rec{};
    concrete::NenDeepBeamLeverArm(1000, 950, a.span, a.load, a.l, a.x, a.y, &rec);
    EXPECT_EQ(+rec.rule, a.rule);
    EXPECT_DOUBLE_EQ(+rec.h, 1000);
    EXPECT_DOUBLE_EQ(+rec.d, 950);
    EXPECT_DOUBLE_EQ(+rec.l, a.lUsed);
    EXPECT_DOUBLE_EQ(+rec.L, a.L);
    EXPECT_DOUBLE_EQ(+rec.y, a.yUsed);
    EXPECT_DOUBLE_EQ(+rec.z, a.z);
  }
}

TEST_F(NenBendingFixture, DeepBeamCapacityAndTheDispatchersBlock) {
  MakeStrip(200);
  AddBars(169, 12, 5);
  Finish(169, 31);
  UseStubs();
  NenBendStub::area = 500;
  NenBendStub::level = 169;
  // l = 500 < 3h and x = 0: deep. Span 1, load 0: min(80 + 100, 300) = 180,
  // 0.95·d = 0.95·169 = 160.55 governs; Mu = 160.55·500·fs.
  const double fs = 500 / 1.15;
  const double mu = 160.55 * 500 * fs;  // 34 902 174 N·mm
  ASSERT_NEAR(this->fs(), fs, 1e-9);
  double Mu = 0;
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_1(&table, &drsn, 0, 34.9e6, 1, 0, 500, 0, 0, &Mu, &status), 1);
  EXPECT_NEAR(Mu, mu, 1e-6);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NenBendStub::side, 0);
  ASSERT_EQ(drsn.resultKind, concrete::kResultNenBending);
  const auto* block = static_cast<const NenBendingResult*>(drsn.result);
  EXPECT_EQ(+block->M, 34.9e6);
  EXPECT_NEAR(+block->Mu, mu, 1e-6);
  EXPECT_EQ(+block->reinforced, 1);
  EXPECT_EQ(+block->deepBeam, 1);
  EXPECT_DOUBLE_EQ(+block->deep.z, 160.55);
  EXPECT_DOUBLE_EQ(+block->deep.At, 500);
  EXPECT_DOUBLE_EQ(+block->deep.fs, fs);

  ASSERT_EQ(NEN6720_8_1(&table, &drsn, 0, 34.91e6, 1, 0, 500, 0, 0, &Mu, &status), 1);
  EXPECT_EQ(status, 1012);
  // Negative: tension steel at level 31 gives d = 200 − 31 = 169 again and
  // a negative capacity.
  NenBendStub::level = 31;
  ASSERT_EQ(NEN6720_8_1(&table, &drsn, 0, -34.9e6, 1, 0, 500, 0, 0, &Mu, &status), 1);
  EXPECT_NEAR(Mu, -mu, 1e-6);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NenBendStub::side, 1);

  // l = 3h: the ordinary rule, and no deep-beam record.
  NenBendStub::mu = 20e6;
  ASSERT_EQ(NEN6720_8_1(&table, &drsn, 0, 25e6, 1, 0, 600, 0, 0, &Mu, &status), 1);
  EXPECT_EQ(Mu, 20e6);
  EXPECT_EQ(status, 1012);
  block = static_cast<const NenBendingResult*>(drsn.result);
  EXPECT_EQ(+block->deepBeam, 0);
  EXPECT_EQ(+block->deep.z, 0.0);

  // Bad numbers are refused.
  EXPECT_EQ(NEN6720_8_1(&table, &drsn, std::nan(""), 1e6, 1, 0, 600, 0, 0, &Mu, &status), 0);
  EXPECT_EQ(NEN6720_8_1(&table, nullptr, 0, 1e6, 1, 0, 600, 0, 0, &Mu, &status), 0);
}

TEST_F(NenBendingFixture, UnreinforcedSectionGoesToThePlainRuleEvenWhenDeep) {
  MakeStrip(200);
  Finish(169, 31);
  UseStubs();
  NenBendStub::mu = 5e6;
  double Mu = 0;
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_1(&table, &drsn, -1e6, 5e6, 1, 0, 100, 0, 0, &Mu, &status), 1);
  EXPECT_EQ(status, 0);  // no 0.05·h addition, no minimum moment
  EXPECT_EQ(Mu, 5e6);
  const auto* block = static_cast<const NenBendingResult*>(drsn.result);
  EXPECT_EQ(+block->reinforced, 0);
  EXPECT_EQ(+block->deepBeam, 0);
  EXPECT_EQ(+block->plain.Mu, 5e6);
  NEN6720_Delete_Result(&table, &drsn);
  EXPECT_EQ(drsn.resultKind, 0);
  EXPECT_EQ(drsn.result, nullptr);
}

TEST_F(NenBendingFixture, StripCapacityAgainstTheStressBlock) {
  // 5 Ø12 at d = 169: As = 565.49, T = As·fs = 245 865 N,
  // x = T/(0.75·15·1000) = 21.855, Mu = T·(169 − 7/18·x) = 39.46e6 N·mm.
  MakeStrip(200);
  AddBars(169, 12, 5);
  Finish(169, 31);
  const double T = 5 * M_PI * 36 * fs();
  const double x = T / (0.75 * 15 * 1000);
  const double mu = T * (169 - 7.0 / 18.0 * x);
  Nen811Record rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_1_1(&table, &drsn, 0, 39e6, &rec, &status), 1);
  EXPECT_NEAR(+rec.Mu, mu, 0.01 * mu);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(NEN6720_8_1_1(&table, &drsn, 0, 40e6, &rec, &status), 1);
  EXPECT_EQ(status, 1012);
}

TEST_F(NenBendingFixture, CompressionZoneLimitWithRedistribution) {
  // 20 Ø12 at d = 169: T = 2262·434.78 = 983 460 N, x ≈ T/11250 = 87.4,
  // x/d ≈ 0.517 (the steel yields: 0.0035·81.6/87.4 = 0.0033 > 0.00217).
  // ξ = 500/(434.78 + 500) = 0.5349 without redistribution: satisfied;
  // M1 = 100, M2 = 70: δ = 0.3 limited to 0.2, ξ = 0.3349: too deep; M2 = 95:
  // δ = 0.05, ξ = 0.4849 < 0.517: too deep; opposite signs: δ = 0.
  MakeStrip(200);
  AddBars(169, 12, 20);
  Finish(169, 31);
  const double fs = this->fs();
  const double xi = 500 / (fs + 500);
  struct {
    double M1, M2, delta;
    int32_t status;
  } const cases[] = {
      {0, 0, 0, 0}, {100, 70, 0.2, 1013}, {100, 95, 0.05, 1013}, {100, -70, 0, 0}, {-100, -70, 0.2, 1013},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "M1 " << c.M1 << " M2 " << c.M2);
    Nen813Record rec{};
    int32_t status = -1;
    ASSERT_EQ(NEN6720_Controleer_Maximum_Wapening(&table, &drsn, 0, 0, c.M1, c.M2, &rec, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(+rec.delta, c.delta, 1e-12);
    EXPECT_NEAR(+rec.xi, xi - c.delta, 1e-12);
    EXPECT_NEAR(+rec.fsEq, fs, 1e-9);
    EXPECT_NEAR(+rec.areaOther, 20 * M_PI * 36, 1e-6);
    EXPECT_EQ(+rec.areaPrestressed, 0.0);
    EXPECT_NEAR(+rec.d, 169, 1e-9);
    EXPECT_NEAR(rec.x / rec.d, 87.4 / 169, 0.03);
  }
  // A column: −N ≥ 0.1·A·f'b = 0.1·200 000·15 = 300 000 is not checked.
  Nen813Record rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_1_3(&table, &drsn, -300000, 0, 100, 70, &rec, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(+rec.x, 0.0);
  EXPECT_EQ(+rec.xi, 0.0);
  EXPECT_EQ(+rec.N, -300000.0);
}

TEST_F(NenBendingFixture, CompressionZoneLimitWithoutBarsHasNothingToJudge) {
  MakeStrip(200);
  Finish(169, 31);
  Nen813Record rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_1_3(&table, &drsn, 0, 0, 0, 0, &rec, &status), 1);
  EXPECT_EQ(status, 2);
}

}  // namespace
