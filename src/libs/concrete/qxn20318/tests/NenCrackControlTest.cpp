// NEN 6720 clause 8.7 crack control: the tables, the equivalent diameter of
// bundled bars, the 8.7.2 diameter and spacing rules and their admissible
// moment for a slab strip by hand, the 8.7.3 rule, the crack type, and the
// admissible-moment search that gives up within its bound and reports it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxn20318/NenCrackControl.h"
#include "libs/concrete/qxn20318/tests/NenClauseFixture.h"

namespace {

using nenclause::NenStripFixture;

TEST(NenCrackTables, Tables38To43) {
  double c1 = -1, c2 = -1, c3 = -1;
  EXPECT_EQ(NEN6720_8_7_2_T_38(nullptr, 1, 0, &c1, &c2), 1);
  EXPECT_EQ(c1, 5000);
  EXPECT_EQ(c2, 1000);
  EXPECT_EQ(NEN6720_8_7_2_T_38(nullptr, 2, 1, &c1, &c2), 1);
  EXPECT_EQ(c1, 2500);
  EXPECT_EQ(c2, 500);
  EXPECT_EQ(NEN6720_8_7_2_T_38(nullptr, 5, 1, &c1, &c2), 1);
  EXPECT_EQ(c1, 1250);
  EXPECT_EQ(c2, 250);
  EXPECT_EQ(NEN6720_8_7_2_T_38(nullptr, 6, 0, &c1, &c2), 0);
  EXPECT_EQ(c1, 0);
  EXPECT_EQ(c2, 0);
  EXPECT_EQ(NEN6720_8_7_3_T_41(nullptr, 1, 1, &c3), 1);
  EXPECT_EQ(c3, 60000);
  EXPECT_EQ(NEN6720_8_7_3_T_41(nullptr, 0, 0, &c3), 0);
  double t[4];
  EXPECT_EQ(NEN6720_8_7_4_T_43(nullptr, 2, &t[0], &t[1], &t[2], &t[3]), 1);
  EXPECT_EQ(t[0], 0.9);
  EXPECT_EQ(t[3], 0.3);
  EXPECT_EQ(NEN6720_8_7_4_T_43(nullptr, 6, &t[0], &t[1], &t[2], &t[3]), 0);
  struct {
    int32_t type;
    double selector, xi;
  } const t39[] = {{1, 0, 0.5}, {3, 1, 0.25}, {5, 0, 0.75}, {5, 1, 0.5}, {2, 0, 1.0},
                   {4, 1, 0.75}, {2, 2, 0.0}, {2, 0.5, 0.0}, {6, 0, 0.0}};
  for (const auto& r : t39) EXPECT_EQ(NEN6720_8_7_2_T_39(nullptr, r.type, r.selector), r.xi) << r.type;
}

struct NenCrackFixture : NenStripFixture {
  // 7 ribbed Ø12 at y = 169, 150 apart: a slab strip of kind 1.
  void Strip(double diameter = 12) {
    MakeStrip(200);
    for (int i = 0; i < 7; ++i) {
      AddBars(169, diameter, 1);
      bars.back().x = 50 + 150 * i;
      bars.back().layer = 1;
      bars.back().barType = 2;
    }
    Finish(169, 31);
  }
  // The strip's capacity as the rule takes it by hand:
  // Mu = fs·A·(d − 14/27·fs·A/(b·f'b)), A = 7·π·36 = 791.7, d = 169.
  double Mu() const {
    const double T = fs() * 7 * M_PI * 36;
    return T * (169 - 14.0 / 27.0 * T / (1000 * 15));
  }
};

TEST_F(NenCrackFixture, BundledBarsCountAsOneThickerBar) {
  MakeStrip(200);
  struct {
    double x2, d1, d2, eq;
  } const cases[] = {
      {525, 25, 25, std::sqrt(2.0) * 25},  // touching: one bundle
      {600, 25, 25, 25},                   // apart
      {512, 12, 25, (12 + 25) / 2.0},      // Ø12 < 2/3·25 stays alone
  };
  for (const auto& c : cases) {
    bars.clear();
    AddBars(169, c.d1, 1);
    AddBars(169, c.d2, 1);
    bars[0].x = 500;
    bars[1].x = c.x2;
    bars[0].layer = bars[1].layer = 1;
    Finish(169, 31);
    EXPECT_NEAR(concrete::NenEquivalentDiameter(&drsn, 1), c.eq, 1e-9) << c.x2;
  }
}

TEST_F(NenCrackFixture, FullyDevelopedPatternByDiameterAndSpacing) {
  Strip();
  // M = 30e6: σs = M/Mu·fs = 30/54.08·434.78 = 241.2; ξ = 1 (ribbed).
  // Class 1: Ømax = 5000/241.2 = 20.7 ≥ 12; class 3: Ømax = 10.4 < 12 and
  // smax = (500/241.2 − 1.3)·100 = 77.3 < 150; class 6: c1 = c2 = 0.
  const double mu = Mu();
  ASSERT_NEAR(mu, 54.08e6, 0.01e6);
  const double sigma = 30e6 / mu * fs();
  struct {
    int32_t envClass;
    double c1, c2;
    int32_t status;
    double sigmaAdm;  // max(ξ·c1/Øeq, 100·ξ·c2/(130 + s)), at most fs
  } const cases[] = {
      {1, 5000, 1000, 0, std::max(5000 / 12.0, 100 * 1000 / 280.0)},
      {3, 2500, 500, 1010, std::max(2500 / 12.0, 100 * 500 / 280.0)},
      {6, 0, 0, 1010, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.envClass);
    Nen872Record rec{};
    int32_t status = -1;
    ASSERT_EQ(NEN6720_8_7_2(&table, &drsn, c.envClass, 30e6, 30e6, 0, 30e6, 1, 0, 999999, 999999, 0, 3, &rec, &status),
              1);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(+rec.sigmaS, sigma, 1e-6);
    EXPECT_EQ(+rec.c1, c.c1);
    EXPECT_EQ(+rec.xi, 1.0);
    EXPECT_EQ(+rec.kh, 1.0);
    EXPECT_EQ(+rec.diameterEq, 12.0);
    EXPECT_EQ(+rec.s, 150.0);
    EXPECT_NEAR(+rec.diameterMax, std::min(c.c1 / sigma, 50.0), 1e-9);
    EXPECT_NEAR(+rec.sMax, std::max(0.0, (c.c2 / sigma - 1.3) * 100), 1e-9);
    EXPECT_NEAR(+rec.Madm, mu * c.sigmaAdm / fs(), 1e-3);
  }
  // M1 = 3·M2: k1 = 2, k2 = √2; the check alone leaves Madm 0.
  Nen872Record rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_7_2(&table, &drsn, 1, 90e6, 30e6, 0, 30e6, 1, 0, 999999, 999999, 0, 1, &rec, &status), 1);
  EXPECT_EQ(+rec.k1, 2.0);
  EXPECT_DOUBLE_EQ(+rec.k2, std::sqrt(2.0));
  EXPECT_NEAR(+rec.diameterMax, 2 * 5000 / sigma, 1e-9);
  EXPECT_EQ(+rec.Madm, 0.0);
  // No moment, no steel stress: nothing to judge.
  ASSERT_EQ(NEN6720_8_7_2(&table, &drsn, 3, 0, 0, 0, 0, 1, 0, 999999, 999999, 0, 1, &rec, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(+rec.sigmaS, 0.0);
  EXPECT_EQ(+rec.diameterMax, 0.0);
  // Bad input.
  EXPECT_EQ(NEN6720_8_7_2(&table, &drsn, 1, 0, 0, 0, std::nan(""), 1, 0, 999999, 999999, 0, 1, &rec, &status), 0);
  EXPECT_EQ(NEN6720_8_7_2(&table, &drsn, 1, 0, 0, 0, 30e6, 1, 0, 999999, 999999, 0, 4, &rec, &status), 0);
}

TEST_F(NenCrackFixture, PatternNotFullyDeveloped) {
  Strip();
  const double mu = Mu();
  // B = 25, ξ = 1. M = 30e6, σs = 241.2, class 3 (c1 2500, c3 40 000):
  // max(25·40 000/241.2², 2500/241.2) = max(17.2, 10.4) ≥ 12. M = 50e6,
  // σs = 402.0: max(6.19, 6.22) < 12. σadm = max(√(25·40 000/12), 2500/12)
  // = 288.7.
  struct {
    double M;
    int32_t status;
  } const cases[] = {{30e6, 0}, {50e6, 1010}};
  for (const auto& c : cases) {
    Nen873Record rec{};
    int32_t status = -1;
    ASSERT_EQ(NEN6720_8_7_3(&table, &drsn, 3, c.M, c.M, 0, c.M, 1, 0, 999999, 999999, 0, 3, &rec, &status), 1);
    const double sigma = c.M / mu * fs();
    EXPECT_EQ(status, c.status) << c.M;
    EXPECT_EQ(+rec.B, 25.0);
    EXPECT_EQ(+rec.c3, 40000.0);
    EXPECT_NEAR(+rec.diameterMax, std::max(25 * 40000 / (sigma * sigma), 2500 / sigma), 1e-9);
    EXPECT_NEAR(+rec.Madm, mu * std::sqrt(25 * 40000 / 12.0) / fs(), 1e-3);
  }
}

TEST_F(NenCrackFixture, CrackTypeFromTheUncrackedEdgeStress) {
  Strip();
  // Without prestress: N/A + |M|/W against fbm = 2.254, W ≈ 6.7e6 (with
  // the transformed bars left out, the concrete section).
  int32_t type = -1;
  ASSERT_EQ(NEN6720_8_7_1(&table, &drsn, 0, 30e6, &type), 1);
  EXPECT_EQ(type, 0);
  ASSERT_EQ(NEN6720_8_7_1(&table, &drsn, 0, 1e6, &type), 1);
  EXPECT_EQ(type, 1);
}

// An acting moment that swings the factor kh between 0.5 and 1 every
// round: the admissible stress never settles.
struct NenCrackSwing {
  static inline int calls = 0;
  static int32_t Stress(BetonDllTable*, DrsnRecord*, double, double, int32_t, double, double, MateriaalRecord*,
                        double* stress, double* strain, int32_t* err) {
    *stress = 100;
    *strain = 0.0005;
    *err = 0;
    return 1;
  }
  static int32_t Moment(BetonDllTable*, DrsnRecord*, double, int32_t, int32_t, double, double, double* M) {
    *M = (calls++ % 2) ? 1e12 : 1.0;  // kh = 1, then kh = 0.5
    return 1;
  }
};

TEST_F(NenCrackFixture, AdmissibleMomentSearchGivesUpWithinItsBound) {
  Strip(32);
  BetonSetIntEntry<concrete::NenSteelStressFn>(&table, concrete::kNenSlotSteelStress, &NenCrackSwing::Stress);
  BetonSetIntEntry<concrete::NenActingMomentFn>(&table, concrete::kNenSlotActingMoment, &NenCrackSwing::Moment);
  // N = 1e6 (tension, not the simple rule). Class 3, Ø32: ξ·c1/Øeq = 78.1;
  // 100·500·kh/(130·kh + 150) is 116.3 at kh = 0.5 and 178.6 at kh = 1.
  // From M = 1e12 (kh = 1) the swing is steady, 62.3 each round: the
  // search runs its 500 rounds.
  NenCrackSwing::calls = 0;
  Nen872Record rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_7_2(&table, &drsn, 3, 1e12, 1e12, 1e6, 1e12, 1, 0, 999999, 999999, 0, 2, &rec, &status), 1);
  EXPECT_EQ(status, 1010);
  EXPECT_EQ(+rec.Madm, 0.0);
  EXPECT_EQ(NenCrackSwing::calls, concrete::kNenAdmissibleRounds + 1);
  // From M = 30e6 (kh = 0.8, 157.5) the steps grow, 41.2 then 62.3: it
  // gives up at once.
  NenCrackSwing::calls = 0;
  status = -1;
  ASSERT_EQ(NEN6720_8_7_2(&table, &drsn, 3, 30e6, 30e6, 1e6, 30e6, 1, 0, 999999, 999999, 0, 2, &rec, &status), 1);
  EXPECT_EQ(status, 1010);
  EXPECT_EQ(+rec.Madm, 0.0);
  EXPECT_EQ(NenCrackSwing::calls, 3);
}

// Prestressed sections (8.7.4): 300 × 600 of B 45 with 10 strands Ø12.5
// (class 2, ξ = 1) at y = 100 under a working prestress of 1000.
TEST_F(NenCrackFixture, PrestressedSectionByItsAdmissibleTensileStress) {
  ASSERT_EQ(QXBET_Create_Beton(&table, 45, 0, 0, 0, 0, 0, 2.0, 600, &concreteRecord), 1);
  MateriaalRecord* strand = nullptr;
  ASSERT_EQ(QXBET_Create_VoorspanStaal(&table, 16, 0, 0, 0, &strand), 1);
  outline[0] = {0, 0, 0};
  outline[1] = {0, 600, 0};
  outline[2] = {300, 600, 0};
  outline[3] = {300, 0, 0};
  part.material = concreteRecord;
  part.count = 4;
  part.points = outline;
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
  LangsStaaf strands{};
  strands.x = 150;
  strands.y = 100;
  strands.diameter = 12.5;
  strands.barType = 2;
  strands.steel = strand;
  strands.count1 = strands.count2 = 10;
  strands.initialStress = 1000;
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 1, &strands);
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 550, 100);
  ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 1), 1);
  ASSERT_NEAR(drsn.quantities.area, 180000, 1e-6);
  ASSERT_NEAR(drsn.quantities.centroid, 300, 1e-9);
  // Np = −1227.2·1000; ρp = 1, ep = −200, a = 300, b = a + ep = 100 ≥ 60:
  // k = 0.25·200/300 + 0.9 − 0.2 = 0.8667; σN = −6.818; class 1: t1 = 1.2;
  // σadm = (6.818 + 1.5)·1·1·1.2·0.8667 = 8.650 (above 0.9·fbm); W = 1.8e7;
  // Madm = −W·(σadm − σN) = −278.4e6.
  const double sigmaN = -10 * M_PI * 12.5 * 12.5 / 4 * 1000 / 180000;
  const double k = 0.25 * 200 / 300 + 0.9 - 0.2;
  const double sigmaAdm = (-sigmaN + 1.5) * 1.2 * k;
  struct {
    double M;
    int32_t status;
  } const cases[] = {{-300e6, 1}, {-250e6, 0}};  // edge 16.67 − 6.82 = 9.85; 13.89 − 6.82 = 7.07
  for (const auto& c : cases) {
    Nen874Record rec{};
    int32_t status = -1;
    ASSERT_EQ(NEN6720_Controleer_Scheurvorming(&table, &drsn, 1, 0, c.M, &rec, &status), 1);
    EXPECT_EQ(status, c.status) << c.M;
    EXPECT_DOUBLE_EQ(+rec.rhoP, 1.0);
    EXPECT_NEAR(+rec.ep, -200, 1e-9);
    EXPECT_NEAR(+rec.k, k, 1e-12);
    EXPECT_NEAR(+rec.sigmaN, sigmaN, 1e-9);
    EXPECT_NEAR(+rec.sigmaAdm, sigmaAdm, 1e-9);
    EXPECT_GT(sigmaAdm, 0.9 * rec.fbm);
    EXPECT_NEAR(+rec.sigmaEdge, -c.M / 1.8e7 + sigmaN, 1e-9);
    EXPECT_NEAR(+rec.Madm, -1.8e7 * (sigmaAdm - sigmaN), 1e-3);
  }
  QXBET_Delete_Drsn_Ber(&table, &drsn);
  QXBET_Delete_Materiaal(&table, &strand);
}

TEST_F(NenCrackFixture, ReinforcedSectionIsNoCaseForThePrestressRule) {
  Strip();
  Nen874Record rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_8_7_4(&table, &drsn, 1, 0, 30e6, &rec, &status), 1);
  EXPECT_EQ(status, 2);
}

}  // namespace
