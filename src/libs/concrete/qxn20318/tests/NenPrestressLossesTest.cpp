// NEN 6720 prestress losses of a pretensioned beam, worked by hand: table
// 14's rows, the elastic shortening at transfer, the transfer check of
// 8.1.7 with both limits, the working prestress after creep, shrinkage and
// relaxation, and the relaxation loss that stops at 0 once the other losses
// pass half the prestress (it would otherwise raise the prestress).
#include <gtest/gtest.h>

#include <cmath>

#include "libs/concrete/qxn20318/NenCreep.h"
#include "libs/concrete/qxn20318/NenPrestressLosses.h"
#include "libs/concrete/qxn20318/tests/NenClauseFixture.h"

namespace {

TEST(NenPrestressTable14, RowsAndInterpolation) {
  struct {
    double r;
    int32_t cls;
    double rho;
  } const rows[] = {
      {65, 1, 2.75}, {65, 4, 2.0}, {80, 3, 4.5}, {80, 2, 7.0}, {0, 1, 0.0}, {60, 6, 1.5},
      {30, 5, 0.75}, {75, 1, 5.5}, {80.1, 1, 0}, {-1, 1, 0},   {65, 7, 0},  {65, 0, 0},
  };
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(NEN6720_6_3_6_T_14(nullptr, r.r, r.cls), r.rho) << r.r << " " << r.cls;
  EXPECT_EQ(NEN6720_6_3_6_T_14(nullptr, std::nan(""), 1), 0.0);
}

struct NenPrestressFixture : ::testing::Test {
  NenPrestressFixture() {
    nenclause::NenClauseBindTable(&table);
    table.doubleSlots[4] = reinterpret_cast<void*>(&QXBET_Bepaal_E);
    QXBET_Init_Drsn(&table, &drsn);
  }
  ~NenPrestressFixture() override {
    QXBET_Delete_Drsn_Ber(&table, &drsn);
    QXBET_Delete_Materiaal(&table, &concreteRecord);
    QXBET_Delete_Materiaal(&table, &strand);
  }
  // 300 × 600 of B 45 with 10 strands of Ø12.5 FeP 1860 (class 2) at
  // y = 100, σpi = sigmaPi.
  void Beam(double sigmaPi) {
    ASSERT_EQ(QXBET_Create_Beton(&table, 45, 0, 0, 0, 0, 0, 2.0, 600, &concreteRecord), 1);
    ASSERT_EQ(QXBET_Create_VoorspanStaal(&table, 16, 0, 0, 0, &strand), 1);
    outline[0] = {0, 0, 0};
    outline[1] = {0, 600, 0};
    outline[2] = {300, 600, 0};
    outline[3] = {300, 0, 0};
    part.material = concreteRecord;
    part.count = 4;
    part.points = outline;
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
    bar.x = 150;
    bar.y = 100;
    bar.diameter = 12.5;
    bar.barType = 2;
    bar.steel = strand;
    bar.count1 = bar.count2 = 10;
    bar.initialStress = sigmaPi;
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, 1, &bar);
    QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 550, 100);
    ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 1), 1);
    ASSERT_EQ(concrete::Bepaal_BerStaven(&table, &drsn), 1);
  }
  BetonDllTable table;
  MateriaalRecord *concreteRecord = nullptr, *strand = nullptr;
  DrsnPunt outline[4] = {};
  DrsnOppervlak part{};
  LangsStaaf bar{};
  DrsnRecord drsn;
};

// Ap = 10·π·12.5²/4 = 1227.2; A0 = 180 000, I0 = 300·600³/12 = 5.4e9,
// yc0 = 300; Ep = 200 000.
constexpr double kNenPsAp = 10 * M_PI * 12.5 * 12.5 / 4;
constexpr double kNenPsA0 = 180000, kNenPsI0 = 5.4e9, kNenPsE = 200000;

// Concrete stress at the strands for a prestress σ: N = −Ap·σ,
// M = −(100 − 300)·Ap·σ: σc = N/A0 + M·(−200)/I0.
double NenPsConcreteStress(double sigma) {
  const double N = -kNenPsAp * sigma, M = 200 * kNenPsAp * sigma;
  return N / kNenPsA0 + M * (-200) / kNenPsI0;
}

TEST_F(NenPrestressFixture, TransferShorteningAndTheTransferCheck) {
  Beam(1300);
  ASSERT_NEAR(drsn.quantities.areaGroup0, kNenPsA0, 1e-6);
  ASSERT_NEAR(drsn.quantities.secondMomentGroup0, kNenPsI0, 1);
  ASSERT_NEAR(drsn.quantities.centroidGroup0, 300, 1e-9);
  // σc = −8.863 − 11.817 = −20.68; σp0 = 1300 − 200 000·20.68/30 000 = 1162.1.
  const double sigmaC = NenPsConcreteStress(1300);
  ASSERT_NEAR(sigmaC, -20.68, 0.005);
  const double sigma0 = 1300 + kNenPsE * sigmaC / 30000;
  ASSERT_EQ(NEN6720_Bepaal_AanvangsVoorSpanning(&table, &drsn, 0, 30000), 1);
  EXPECT_NEAR(drsn.ber[0].prestressLoadStress, sigma0, 1e-9);
  EXPECT_NEAR(drsn.ber[0].integrationStress, sigma0, 1e-9);

  // After transfer N = −Ap·σp0, M = 200·Ap·σp0: the bottom
  // N/A0 − 300·M/I0 = −23.77 governs. B 45: f'b = 27.
  const double N = -kNenPsAp * sigma0, M = 200 * kNenPsAp * sigma0;
  const double bottom = N / kNenPsA0 - 300 * M / kNenPsI0;
  struct {
    double fc0, factor, reference, limit;
  } const cases[] = {
      {40, 0.75, 27, 20.25},  // 0.75·27 = 20.25 ≤ 0.6·40 = 24
      {30, 0.6, 30, 18},      // 20.25 > 18
  };
  for (const auto& c : cases) {
    AanvangsDrukResultaat result{};
    int32_t flag = -1;
    ASSERT_EQ(NEN6720_Controleer_AanvangsDrukspanning(&table, &drsn, c.fc0, 30000, &result, &flag), 1);
    EXPECT_NEAR(+result.sigma, std::fabs(bottom), 1e-9);
    EXPECT_NEAR(+result.N, N, 1e-6);
    EXPECT_DOUBLE_EQ(+result.factor, c.factor);
    EXPECT_DOUBLE_EQ(+result.reference, c.reference);
    EXPECT_DOUBLE_EQ(+result.limit, c.limit);
    EXPECT_EQ(flag, 1);  // 23.77 ≥ either limit
  }
}

TEST_F(NenPrestressFixture, WorkingPrestressAfterCreepShrinkageAndRelaxation) {
  Beam(1300);
  // φ and εs by their clauses (B 45, hm 200, RH 70, t0 = 28, t = 10 000).
  const double phi = NEN6720_6_1_5(&table, 45, 0, 200, 70, 28, 2, 10000);
  const double rho = 100 * kNenPsAp / kNenPsA0;
  const double eps = -NEN6720_6_1_6(&table, 45, 0, 200, 70, 10000, rho) / 1000;
  ASSERT_GT(phi, 0.0);
  ASSERT_LT(eps, 0.0);
  ASSERT_EQ(NEN6720_Bepaal_WerkVoorSpanning(&table, &drsn, 0, 0, 0, 45, 30000, 200, 70, 28, 10000, 0), 1);
  // The section mechanics' all-parts properties and modulus, read back.
  const double A = drsn.quantities.area, I = drsn.quantities.secondMoment, yc = drsn.quantities.centroid;
  const double Ec = drsn.quantities.eRef;
  const double sigma0 = 1300 + kNenPsE * NenPsConcreteStress(1300) / 30000;
  const double N1 = -kNenPsAp * sigma0, M1 = -(100 - drsn.quantities.centroidGroup0) * kNenPsAp * sigma0;
  const double sigmaC = N1 / A + M1 * (100 - yc) / I;
  const double dSigma = kNenPsE * (eps + phi * sigmaC / Ec);
  // r = 100·σp0/1860 = 62.5 → class 2: 1.5 + 0.25·2.5 = 2.125 %.
  const double r = 100 * sigma0 / 1860;
  const double rhoR = 1.5 + (r - 60) / 10 * 2.5;
  const double relaxation = 3 * rhoR / 100 * (1 - 2 * std::fabs(dSigma) / sigma0) * sigma0;
  const BerStaaf& b = drsn.ber[0];
  EXPECT_NEAR(b.zero1, -dSigma, 1e-9);
  EXPECT_NEAR(b.zero2, relaxation, 1e-9);
  EXPECT_NEAR(b.integrationStress, sigma0 + dSigma - relaxation, 1e-9);
  EXPECT_GT(relaxation, 0.0);
}

TEST_F(NenPrestressFixture, RelaxationLossNeverRaisesThePrestress) {
  // A low prestress (σpi = 200) loses more than half of σp0 to creep and
  // shrinkage over a very long time in dry air: the relaxation term
  // 3·ρr·(1 − 2·|Δσ|/σp0) would be negative; it is 0 and the working
  // prestress is σp0 less the creep and shrinkage loss alone.
  Beam(200);
  ASSERT_EQ(NEN6720_Bepaal_WerkVoorSpanning(&table, &drsn, 0, 0, 0, 45, 30000, 50, 40, 3, 100000, 0), 1);
  const BerStaaf& b = drsn.ber[0];
  ASSERT_GT(b.zero1, b.prestressLoadStress / 2);
  ASSERT_GT(NEN6720_6_3_6_T_14(&table, 100 * b.prestressLoadStress / 1860, 2), 0.0);
  EXPECT_EQ(b.zero2, 0.0);
  EXPECT_NEAR(b.integrationStress, b.prestressLoadStress - b.zero1, 1e-9);
  EXPECT_LE(b.integrationStress, b.prestressLoadStress);
}

TEST_F(NenPrestressFixture, BarsWithoutPrestressAreLeftAlone) {
  Beam(0);
  ASSERT_EQ(NEN6720_Bepaal_WerkVoorSpanning(&table, &drsn, 0, 0, 0, 45, 30000, 200, 70, 28, 10000, 0), 1);
  EXPECT_EQ(drsn.ber[0].prestressLoadStress, 0.0);
  EXPECT_EQ(drsn.ber[0].zero1, 0.0);
  EXPECT_EQ(drsn.ber[0].zero2, 0.0);
  EXPECT_EQ(NEN6725_Bepaal_WerkVoorSpanning(&table, &drsn, 10000, 70, 70, 2, 2, 70, 0),
            0);  // B 70 is no grade
  EXPECT_EQ(NEN6720_Bepaal_AanvangsVoorSpanning(&table, &drsn, std::nan(""), 30000), 0);
}

// A precast element (300 × 400 of B 45, group 0) with a topping (300 × 100
// of B 25, group 1), strands at y = 50, σpi = 1300; transfer at B 35.
TEST_F(NenPrestressFixture, TwoStageWorkingPrestressOfAPrecastElementWithTopping) {
  MateriaalRecord* topping = nullptr;
  ASSERT_EQ(QXBET_Create_Beton(&table, 45, 0, 0, 0, 0, 0, 2.0, 400, &concreteRecord), 1);
  ASSERT_EQ(QXBET_Create_Beton(&table, 25, 0, 0, 0, 0, 0, 2.0, 100, &topping), 1);
  ASSERT_EQ(QXBET_Create_VoorspanStaal(&table, 16, 0, 0, 0, &strand), 1);
  DrsnPunt precast[4] = {{0, 0, 0}, {0, 400, 0}, {300, 400, 0}, {300, 0, 0}};
  DrsnPunt top[4] = {{0, 400, 0}, {0, 500, 0}, {300, 500, 0}, {300, 400, 0}};
  DrsnOppervlak parts[2] = {};
  parts[0].material = concreteRecord;
  parts[0].count = 4;
  parts[0].points = precast;
  parts[1].material = topping;
  parts[1].group = 1;
  parts[1].count = 4;
  parts[1].points = top;
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 2, parts);
  bar.x = 150;
  bar.y = 50;
  bar.diameter = 12.5;
  bar.barType = 2;
  bar.steel = strand;
  bar.count1 = bar.count2 = 10;
  bar.initialStress = 1300;
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 1, &bar);
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 450, 50);
  ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 1), 1);
  ASSERT_NEAR(drsn.quantities.areaGroup0, 120000, 1e-6);

  ASSERT_EQ(NEN6725_Bepaal_WerkVoorSpanning(&table, &drsn, 10000, 70, 60, 2, 2, 35, 0), 1);
  // Transfer with the moment taken off: σc = N0/A0 = −Ap·1300/120 000,
  // Ec0 = Eb(35) = 22 250 + 250·35 = 31 000.
  const double A0 = 120000;
  const double sigma0 = 1300 + kNenPsE * (-kNenPsAp * 1300 / A0) / 31000;
  // Stages: B1 = (35 + 45)/2 = 40 (E1 = 32 250) over h1 = 400 with the share
  // k = t/(t + 0.04·√400³) = 10 000/10 320; B2 = (25 + 45)/2 = 35
  // (E2 = 31 000) over h2 = 500 with 1 − k.
  const double k = 10000.0 / 10320.0, rho = 100 * kNenPsAp / A0;
  const auto shrink = [&](double B, double hm, double rh, double share) {
    return std::min(NEN6720_6_1_6_T_11(&table, B, rh), share * NEN6720_6_1_6_T_9(&table, rh) *
                                                           NEN6720_6_1_6_T_10(&table, hm) *
                                                           NEN6720_6_1_5_T_6(&table, B) / (1 + 0.2 * rho));
  };
  const auto creep = [&](double B, double hm, double rh, double t0, double share) {
    return std::min(NEN6720_6_1_5_T_8(&table, B, rh), share * NEN6720_6_1_5_T_4(&table, rh) *
                                                          NEN6720_6_1_5_T_5(&table, t0, 2) *
                                                          NEN6720_6_1_5_T_6(&table, B) * NEN6720_6_1_5_T_7(&table, hm));
  };
  const double eps = -(shrink(40, 400, 70, k) + shrink(35, 500, 60, 1 - k)) / 1000;
  const double sigmaC = -kNenPsAp * sigma0 / A0;
  const double strain =
      eps + sigmaC * creep(40, 400, 70, 7, k) / 32250 + sigmaC * creep(35, 500, 60, 28, 1 - k) / 31000;
  const double dSigma = kNenPsE * strain;
  const double r = 100 * sigma0 / 1860;
  const double rhoR = 1.5 + (r - 60) / 10 * 2.5;
  const double relaxation = std::max(0.0, 3 * rhoR / 100 * (1 - 2 * std::fabs(dSigma) / sigma0) * sigma0);
  const BerStaaf& b = drsn.ber[0];
  EXPECT_NEAR(b.prestressLoadStress, sigma0, 1e-9);
  EXPECT_NEAR(b.zero1, -dSigma, 1e-9);
  EXPECT_NEAR(b.zero2, relaxation, 1e-9);
  EXPECT_NEAR(b.integrationStress, sigma0 + dSigma - relaxation, 1e-9);
  QXBET_Delete_Drsn_Ber(&table, &drsn);
  QXBET_Delete_Materiaal(&table, &topping);
}

}  // namespace
