// The moment-curvature diagram of a singly reinforced rectangle: its
// cracking, yield and ultimate states against the hand values of the
// uncracked transformed section, the cracked elastic section and the
// rectangular stress block of the same diagrams; the zero-moment state; the
// cracked branch of the short-term diagram; the rebuild rules and bad input.
#include "libs/concrete/qxbet318/MomentCurvature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "libs/concrete/qxbet318/ActingStrains.h"
#include "libs/concrete/qxbet318/DiagramStiffness.h"
#include "libs/concrete/qxbet318/EquilibriumPlane.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"
#include "libs/concrete/qxbet318/tests/BilinearSectionFixture.h"

namespace {

using namespace concrete;
using namespace bilinear_section;

// 1000 × 200 with 5 Ø16 at y = 40 (d = 160).
struct MnkFixture : BilinearSectionFixture {
  MnkFixture() : BilinearSectionFixture(kCodeNen6720) { AddBar(40, 16, 5); }

  void SetUpSection(bool withBars = true) {
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, withBars ? 1 : 0, bars.data());
    ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 0), 1);
  }
  const MnkPunt* Find(int32_t type, int32_t code, double y1) const {
    const MnkDiagram& slot = drsn.diagrams[type];
    for (int32_t i = 0; i < slot.count; ++i)
      if (slot.points[i].code == code && std::fabs(slot.points[i].y1 - y1) < 1e-9) return &slot.points[i];
    return nullptr;
  }
};

TEST_F(MnkFixture, CrackingYieldAndUltimateByHand) {
  SetUpSection();
  ASSERT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 0, 0, 5, 0), 1);
  const MnkDiagram& slot = drsn.diagrams[0];
  ASSERT_GE(slot.count, 4);
  const double As = 5 * M_PI * 64;
  const double n = kBilinearEs / kBilinearEc;

  // Cracking with the bottom at εt: M = σt·I_tr/(y_tr − 0), top compressed.
  // The integration counts the full concrete outline and the bars on top of
  // it (it removes no concrete where a bar lies), so the bars add n·As.
  const double atr = 200000 + n * As;
  const double ytr = (200000 * 100.0 + n * As * 40) / atr;
  const double itr =
      1000.0 * 200 * 200 * 200 / 12 + 200000 * (100 - ytr) * (100 - ytr) + n * As * (ytr - 40) * (ytr - 40);
  const double mcr = kBilinearEc * kBilinearEt * itr / ytr;
  const MnkPunt* crack = Find(0, kPointConcreteTension, 0.0);
  ASSERT_NE(crack, nullptr);
  EXPECT_NEAR(crack->moment, -mcr, 0.005 * mcr);

  // Yield of the bars, cracked elastic: b·x²/2 = n·As·(d − x), z = d − x/3.
  const double x = (-n * As + std::sqrt(n * As * n * As + 2 * 1000 * n * As * 160)) / 1000;
  const double my = As * kBilinearFy * (160 - x / 3);
  const MnkPunt* yield = Find(0, kPointSteelTensionYield, 40.0);
  ASSERT_NE(yield, nullptr);
  EXPECT_NEAR(yield->moment, -my, 0.005 * my);
  EXPECT_NEAR(yield->x, x, 0.005 * x);

  // Crushing at the top: the rectangular block 0.75·f'b·b·x at 7/18·x.
  const double xu = As * kBilinearFy / (0.75 * kBilinearFc * 1000);
  const double mu = As * kBilinearFy * (160 - 7.0 / 18.0 * xu);
  const MnkPunt* ultimate = Find(0, kPointConcreteUltimate, 200.0);
  ASSERT_NE(ultimate, nullptr);
  EXPECT_NEAR(ultimate->moment, -mu, 0.005 * mu);

  // Sorted by curvature; a state at M = 0 between the two signs.
  bool zero = false;
  for (int32_t i = 0; i < slot.count; ++i) {
    if (i > 0) {
      EXPECT_LE(slot.points[i - 1].kappa, slot.points[i].kappa);
    }
    if (slot.points[i].code == 0 && std::fabs(slot.points[i].moment) < 0.5 * 200) zero = true;
  }
  EXPECT_TRUE(zero);
  EXPECT_EQ(slot.detail, 5);
  EXPECT_EQ(slot.sign, 0);
  EXPECT_EQ(slot.cachedMoment, kMnkNoMoment);
}

TEST_F(MnkFixture, ShortTermDiagramKeepsOnlyTheCrackedBranch) {
  SetUpSection();
  ASSERT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 1, 0, 5, 0), 1);
  const MnkDiagram& slot = drsn.diagrams[1];
  // Negative moments run from the most negative curvature: between the
  // yield and the cracking point of that sign no other state remains, and
  // the moment falls in magnitude monotonically from yield to cracking.
  int32_t crack = -1, yield = -1;
  for (int32_t i = 0; i < slot.count; ++i) {
    if (slot.points[i].moment >= 0) continue;
    if (slot.points[i].code == kPointConcreteTension) crack = i;
    if (slot.points[i].code == kPointSteelTensionYield) yield = i;
  }
  ASSERT_GE(crack, 0);
  ASSERT_GE(yield, 0);
  EXPECT_EQ(std::abs(crack - yield), 1);
  for (int32_t i = 1; i < slot.count; ++i) EXPECT_LE(slot.points[i - 1].kappa, slot.points[i].kappa);
}

TEST_F(MnkFixture, RebuiltOnlyWhenItsInputsChange) {
  SetUpSection();
  ASSERT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 0, 0, 5, 0), 1);
  MnkDiagram& slot = drsn.diagrams[0];
  slot.points[0].trials = -7;  // a mark a rebuild overwrites
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 0, 0, 5, 0), 1);
  EXPECT_EQ(slot.points[0].trials, -7);
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.4, 0, 1, 0, 0), 1);  // lower level, sign within both
  EXPECT_EQ(slot.points[0].trials, -7);
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.6, 0, 0, 5, 0), 1);
  EXPECT_NE(slot.points[0].trials, -7);
  slot.points[0].trials = -7;
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.6, 0, 0, 5, 1), 1);  // details asked
  EXPECT_NE(slot.points[0].trials, -7);
  EXPECT_NE(slot.points[0].details, nullptr);
}

TEST_F(MnkFixture, WithoutBarsOnlyTheConcreteDefinesIt) {
  SetUpSection(false);
  ASSERT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 0, 0, 5, 0), 1);
  const MnkDiagram& slot = drsn.diagrams[0];
  ASSERT_GE(slot.count, 1);
  for (int32_t i = 0; i < slot.count; ++i) EXPECT_LT(slot.points[i].code, kPointSteelCompressionRupture);
  // The plain section cracks at σt·b·h²/6.
  const MnkPunt* crack = Find(0, kPointConcreteTension, 0.0);
  ASSERT_NE(crack, nullptr);
  const double mcr = kBilinearEc * kBilinearEt * 1000.0 * 200 * 200 / 6;
  EXPECT_NEAR(crack->moment, -mcr, 0.005 * mcr);
}

TEST_F(MnkFixture, SteelStressOfTheCrackedSectionByHand) {
  SetUpSection();
  // Between cracking and yield: σs = n·M·(d − x)/I_cr with
  // b·x²/2 = n·As·(d − x) and I_cr = b·x³/3 + n·As·(d − x)².
  const double As = 5 * M_PI * 64;
  const double n = kBilinearEs / kBilinearEc;
  const double x = (-n * As + std::sqrt(n * As * n * As + 2 * 1000 * n * As * 160)) / 1000;
  const double icr = 1000 * x * x * x / 3 + n * As * (160 - x) * (160 - x);
  const double M = -3e7;
  const double expected = n * 3e7 * (160 - x) / icr;
  double stress = 0, strain = 0;
  int32_t err = -1;
  ASSERT_EQ(QXBET_Bepaal_Optredende_Staalspanning(&table, &drsn, 0.0, M, 0, 40, 16, &steel, &stress, &strain, &err), 1);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(stress, expected, 1e-3 * expected);
  EXPECT_NEAR(strain, stress / kBilinearEs, 1e-12);  // no initial stress: the plane's strain

  // Asked again: the cached state answers (a mark on it survives).
  MnkDiagram& slot = drsn.diagrams[0];
  slot.points[slot.count].trials = -7;
  MnkPunt state{};
  ASSERT_EQ(QXBET_Bepaal_Optredende_Rekken(&table, &drsn, 0.0, M + 50, 0, &state, &err), 1);
  EXPECT_EQ(state.trials, -7);
  EXPECT_NEAR(state.moment, M, 100);

  // A diameter 0.5 mm off finds no bar; a moment beyond the diagram none.
  EXPECT_EQ(QXBET_Bepaal_Optredende_Staalspanning(&table, &drsn, 0.0, M, 0, 40, 16.5, &steel, &stress, &strain, &err),
            0);
  ASSERT_EQ(QXBET_Bepaal_Optredende_Staalspanning(&table, &drsn, 0.0, -1e12, 0, 40, 16, &steel, &stress, &strain,
                                                  &err),
            1);
  EXPECT_EQ(err, kActingOutsideDiagram);
  EXPECT_EQ(stress, 0.0);
  EXPECT_EQ(QXBET_Bepaal_Optredende_Rekken(&table, &drsn, 0.0, std::nan(""), 0, &state, &err), 0);
}

TEST(MnkReading, InterpolatesInTheIntervalThatHoldsTheMoment) {
  DrsnRecord drsn;
  QXBET_Init_Drsn(nullptr, &drsn);
  MnkPunt points[3] = {};
  const double moments[3] = {-10, 0, 20}, kappas[3] = {-1, 0, 2}, areas[3] = {5, 0, 3};
  for (int i = 0; i < 3; ++i) {
    points[i].moment = moments[i];
    points[i].kappa = kappas[i];
    points[i].areaCompression = areas[i];
  }
  double kappa = 99;
  EXPECT_EQ(Bepaal_Kappa_M0(&drsn, 0), 0.0);  // an empty slot
  drsn.diagrams[0].points = points;
  drsn.diagrams[0].count = 3;
  drsn.diagrams[0].capacity = 3;
  EXPECT_EQ(Bepaal_Kappa(&drsn, 0, 10, &kappa), 2);
  EXPECT_DOUBLE_EQ(kappa, 1.0);
  EXPECT_EQ(Bepaal_Kappa(&drsn, 0, -5, &kappa), 2);
  EXPECT_DOUBLE_EQ(kappa, -0.5);
  kappa = 99;
  EXPECT_EQ(Bepaal_Kappa(&drsn, 0, 30, &kappa), -1);
  EXPECT_EQ(kappa, 99);
  EXPECT_EQ(Bepaal_Kappa_M0(&drsn, 0), 0.0);
  // From an uncracked origin (area 0) the interval takes its other end.
  double area = 0;
  EXPECT_EQ(Bepaal_Abd(&drsn, 0, 10, &area), 2);
  EXPECT_DOUBLE_EQ(area, 3.0);
  EXPECT_EQ(Bepaal_Abd(&drsn, 0, -5, &area), 2);
  EXPECT_DOUBLE_EQ(area, 5.0);  // read from the end: the origin comes first
}

TEST_F(MnkFixture, DesignStiffnessUncrackedAndCracked) {
  SetUpSection();
  const double As = 5 * M_PI * 64;
  const double n = kBilinearEs / kBilinearEc;
  // Uncracked (|M| below h/2): Eref × the transformed second moment, (n − 1)·As.
  const double atr = 200000 + (n - 1) * As;
  const double ytr = (200000 * 100.0 + (n - 1) * As * 40) / atr;
  const double itr = 1000.0 * 200 * 200 * 200 / 12 + 200000 * (100 - ytr) * (100 - ytr) +
                     (n - 1) * As * (ytr - 40) * (ytr - 40);
  double EId = 0, EAd = 0;
  ASSERT_EQ(QXBET_Bepaal_EId_EAd(&table, &drsn, 0.0, -50, 0, &EId, &EAd), 1);
  EXPECT_NEAR(EId, kBilinearEc * itr, 1e-6 * kBilinearEc * itr);
  EXPECT_NEAR(EAd, kBilinearEc * atr, 1e-6 * kBilinearEc * atr);

  // Cracked at M = −3e7: the curvature interpolated between the cracking
  // point (κ = −εt/y_na of the outline plus n·As) and the yield point
  // (κ = −εy/(d − x) of the cracked elastic section).
  const double an = 200000 + n * As;
  const double yn = (200000 * 100.0 + n * As * 40) / an;
  const double in =
      1000.0 * 200 * 200 * 200 / 12 + 200000 * (100 - yn) * (100 - yn) + n * As * (yn - 40) * (yn - 40);
  const double mcr = -kBilinearEc * kBilinearEt * in / yn, kcr = -kBilinearEt / yn;
  const double x = (-n * As + std::sqrt(n * As * n * As + 2 * 1000 * n * As * 160)) / 1000;
  const double my = -As * kBilinearFy * (160 - x / 3), ky = -kBilinearEy / (160 - x);
  const double M = -3e7;
  const double kappa = kcr + (ky - kcr) * (M - mcr) / (my - mcr);
  ASSERT_EQ(QXBET_Bepaal_EId_EAd(&table, &drsn, 0.0, M, 0, &EId, &EAd), 1);
  EXPECT_NEAR(EId, M / kappa, 0.005 * M / kappa);
  EXPECT_GT(EAd, 0.0);
}

TEST_F(MnkFixture, EffectiveStiffnessWithoutCreepIsTheSecant) {
  SetUpSection();
  // Same short- and long-term diagrams: no creep increment, so every load
  // pair reads the secant of the same cracked branch (hand values as above).
  const double As = 5 * M_PI * 64;
  const double n = kBilinearEs / kBilinearEc;
  const double an = 200000 + n * As;
  const double yn = (200000 * 100.0 + n * As * 40) / an;
  const double in =
      1000.0 * 200 * 200 * 200 / 12 + 200000 * (100 - yn) * (100 - yn) + n * As * (yn - 40) * (yn - 40);
  const double mcr = -kBilinearEc * kBilinearEt * in / yn, kcr = -kBilinearEt / yn;
  const double x = (-n * As + std::sqrt(n * As * n * As + 2 * 1000 * n * As * 160)) / 1000;
  const double my = -As * kBilinearFy * (160 - x / 3), ky = -kBilinearEy / (160 - x);
  const double M = -3e7;
  const double kappa = kcr + (ky - kcr) * (M - mcr) / (my - mcr);
  double k1t, k1v, k1p, k2p, keff, eiEff, eiVar;
  ASSERT_EQ(QXBET_Bepaal_Stijfheid(&table, &drsn, 0, M, 0, M, 0, M, &k1t, &k1v, &k1p, &k2p, &keff, &eiEff, &eiVar), 1);
  EXPECT_NEAR(k1t, kappa, 0.005 * std::fabs(kappa));
  EXPECT_DOUBLE_EQ(k1p, k2p);
  EXPECT_DOUBLE_EQ(keff, k1t);
  EXPECT_NEAR(eiEff, M / kappa, 0.005 * M / kappa);
  EXPECT_DOUBLE_EQ(eiVar, eiEff);

  // A long-term cracking point above the short-term one is lowered to it,
  // with the long-term diagram's curvature there.
  MnkDiagram& longTerm = drsn.diagrams[2];
  int32_t crack = -1;
  for (int32_t i = 1; i < longTerm.count; ++i)
    if (longTerm.points[i].code == kPointConcreteTension && longTerm.points[i].moment < 0) crack = i;
  ASSERT_GT(crack, 0);
  const double shortMoment = longTerm.points[crack].moment;
  longTerm.points[crack].moment = 1.2 * shortMoment;
  double expectedKappa = 0;
  ASSERT_GT(Bepaal_Kappa(&drsn, 2, shortMoment, &expectedKappa), 0);
  QXBET_Corrigeer_MNK_lang(&table, &drsn);
  EXPECT_DOUBLE_EQ(longTerm.points[crack].moment, shortMoment);
  EXPECT_DOUBLE_EQ(longTerm.points[crack].kappa, expectedKappa);
  EXPECT_EQ(longTerm.points[crack].corrected, 1);
}

TEST_F(MnkFixture, BadInputBuildsNothing) {
  SetUpSection();
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, std::numeric_limits<double>::quiet_NaN(), 0, 0, 5, 0), 0);
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 8, 0, 5, 0), 0);
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 0, 2, 5, 0), 0);
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, nullptr, 0.0, 0, 0, 5, 0), 0);
  concrete.kind = 5;  // no diagrams
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 0, 0, 5, 0), 0);
  EXPECT_EQ(drsn.diagrams[0].count, 0);
  concrete.kind = kMaterialNenConcrete;
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 0, nullptr);
  EXPECT_EQ(QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 0, 0, 5, 0), 0);
}

}  // namespace
