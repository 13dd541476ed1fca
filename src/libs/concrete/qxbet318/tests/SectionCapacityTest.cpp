// Capacity work on a reinforced rectangle: the ultimate moment against the
// rectangular stress block by hand, the required reinforcement for a moment
// against the same closed formula within the search tolerance, the acting
// moment of a cracked elastic section, the prestress load of two tendons,
// the width at a level, and the statuses of bad input.
#include "libs/concrete/qxbet318/SectionCapacity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"
#include "libs/concrete/qxbet318/tests/BilinearSectionFixture.h"

namespace {

using namespace concrete;
using namespace bilinear_section;

// 1000 × 200; position 1 at y = 160, position 2 at y = 40; the steel's fs
// given for the design of reinforcement.
struct CapFixture : BilinearSectionFixture {
  CapFixture() : BilinearSectionFixture(kCodeNen6720) { steelData.fs = kBilinearFy; }

  void SetUpSection(int32_t kind = 0) {
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, kind, 1, &part);
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, static_cast<int32_t>(bars.size()), bars.data());
    QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 160, 40);
    ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 0), 1);
  }
};

TEST_F(CapFixture, UltimateMomentAgainstTheStressBlock) {
  AddBar(40, 16, 5);
  SetUpSection();
  // x = As·fy/(0.75·f'b·b), Mu = As·fy·(d − 0.389·x), the top compressed.
  const double As = 5 * M_PI * 64;
  const double x = As * kBilinearFy / (0.75 * kBilinearFc * 1000);
  const double mu = As * kBilinearFy * (160 - 7.0 / 18.0 * x);
  double Mu = 0.0;
  ASSERT_EQ(QXBET_Bepaal_Mu(&table, &drsn, 0.0, 0, 0, 1, &Mu), 1);
  EXPECT_NEAR(Mu, -mu, 1e-3 * mu);
  double area = 0, level = 0;
  ASSERT_EQ(QXBET_Bepaal_Aanwezige_Trekwapening(&table, &drsn, 0.0, 0, 0, 1, &area, &level), 1);
  EXPECT_NEAR(area, As, 1e-9);
  EXPECT_EQ(level, 40.0);
}

TEST_F(CapFixture, RequiredReinforcementMatchesTheClosedFormula) {
  SetUpSection();
  // M = T·(d − 0.389·T/(0.75·f'b·b)) with T = As·fy: the smaller root.
  const double M = 5e7;
  const double a = 7.0 / 18.0 / (0.75 * kBilinearFc * 1000);
  const double T = (160 - std::sqrt(160.0 * 160 - 4 * a * M)) / (2 * a);
  const double expected = T / kBilinearFy;
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  LangsStaaf* own = drsn.bars;
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, -M, 0, 0.0, &steel, 500, 5000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(As1, 0.0);
  // Tolerance of the search: 0.001 % of A = 2 mm².
  EXPECT_NEAR(As2, expected, 2.0);
  EXPECT_EQ(drsn.bars, own);  // the section's own bars are back
  EXPECT_EQ(drsn.barCount, 0);

  // The same moment of the other sign: the steel at position 1.
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, M, 0, 0.0, &steel, 500, 5000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As1, expected, 2.0);
  EXPECT_EQ(As2, 0.0);
}

TEST_F(CapFixture, TensionSteelForAGivenCompressionDepth) {
  SetUpSection();
  // xmax = 50 at εcu at the top: C = 0.75·f'b·b·x = 562500 at 7/18·x below
  // the top; the steel at y = 40 yields (ε = 0.0035·110/50): At = C/fy.
  const double C = 0.75 * kBilinearFc * 1000 * 50;
  double At = -1;
  int32_t status = -1;
  ASSERT_EQ(QXBET_Bepaal_At_xmax(&table, &drsn, 0.0, 0, 1, 50, &steel, &At, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(At, C / kBilinearFy, 1e-6);
  // Compressed at the bottom, tension steel at y = 160: the same by symmetry.
  ASSERT_EQ(QXBET_Bepaal_At_xmax(&table, &drsn, 0.0, 0, 0, 50, &steel, &At, &status), 1);
  EXPECT_NEAR(At, C / kBilinearFy, 1e-6);
  ASSERT_EQ(QXBET_Bepaal_At_xmax(&table, &drsn, 0.0, 0, 1, 0.0, &steel, &At, &status), 1);
  EXPECT_EQ(At, 0.0);

  // Directly for M = 1e8 with xmax = 50: the zone carries
  // ΔM = C·(200 − 7/18·50 − 40); the rest by compression steel at y = 160
  // (ε = −0.0035·10/50, σ = −140) over z = 120.
  const double dM = C * (160 - 7.0 / 18.0 * 50);
  const double Fc = (1e8 - dM) / 120;
  double As1 = -1, As2 = -1;
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, -1e8, 0, 50, &steel, 500, 5000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As2, C / kBilinearFy + Fc / kBilinearFy, 1e-6);
  EXPECT_NEAR(As1, Fc / 140, 1e-6);
  // Compression steel in the tension zone: xmax = 30 leaves y = 160 at +.
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, -1e8, 0, 30, &steel, 500, 5000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, kAbenCompressionNotCompressed);
}

TEST_F(CapFixture, ReinforcementStatuses) {
  SetUpSection();
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  // Nothing to carry: N below 0.5 and M below h/2.
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.3, 0.4 * 200, 0, 0.0, &steel, 500, 5000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(As1 + As2, 0.0);
  // More than the largest area can carry.
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, -5e8, 0, 0.0, &steel, 500, 3000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, kAbenNoSolution);
  EXPECT_EQ(As1 + As2, 0.0);
  // Positions not set.
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, kDrsnNoPosition, 40);
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, -5e7, 0, 0.0, &steel, 500, 5000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, kAbenPositionMissing);
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 250, 40);  // outside
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, -5e7, 0, 0.0, &steel, 500, 5000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, kAbenPositionMissing);
  EXPECT_EQ(QXBET_Bereken_Aben(&table, &drsn, std::numeric_limits<double>::quiet_NaN(), -5e7, 0, 0.0, &steel, 500,
                               5000, &As1, &As2, &status),
            0);
}

TEST_F(CapFixture, CircularSectionDesignsEighteenBars) {
  // A circle of radius 250 as a 72-gon, bars on the circle of radius 190.
  outline.clear();
  for (int i = 0; i < 72; ++i) {
    const double t = -2 * M_PI * i / 72;  // clockwise
    outline.push_back({250 * std::cos(t), 250 * std::sin(t), 0});
  }
  part.shape = kShapeCircle;
  part.count = 72;
  part.points = outline.data();
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 190, -190);
  ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 0), 1);
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  const double M = 1e8;
  ASSERT_EQ(QXBET_Bereken_Aben(&table, &drsn, 0.0, M, 0, 0.0, &steel, 500, 20000, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(As2, 0.0);
  ASSERT_GT(As1, 0.0);
  // Eighteen bars of As1/18 on that circle carry the moment.
  std::vector<LangsStaaf> ring(18);
  ASSERT_EQ(QXBET_Set_Wapening_Rond(&table, ring.data(), 18, &steel, std::sqrt(4 * As1 / 18 / M_PI), 1, 190), 1);
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 18, ring.data());
  double Mu = 0;
  ASSERT_EQ(QXBET_Bepaal_Mu(&table, &drsn, 0.0, 0, 0, 0, &Mu), 1);
  EXPECT_NEAR(Mu, M, 0.01 * M);
}

TEST_F(CapFixture, ActingMomentOfTheCrackedElasticSection) {
  AddBar(40, 16, 5);
  SetUpSection();
  // εs = 0.001 at the bars: b·x²/2 = n·As·(d − x), M = As·Es·εs·(d − x/3).
  const double As = 5 * M_PI * 64;
  const double n = kBilinearEs / kBilinearEc;
  const double x = (-n * As + std::sqrt(n * As * n * As + 2 * 1000 * n * As * 160)) / 1000;
  double M = 0;
  ASSERT_EQ(QXBET_Bepaal_Optredend_Moment(&table, &drsn, 0.0, 1, 0, 40, 0.001, &M), 1);
  const double expected = As * kBilinearEs * 0.001 * (160 - x / 3);
  EXPECT_NEAR(M, -expected, 1e-3 * expected);
  EXPECT_EQ(drsn.diagrams[0].count, 0);  // the point is removed again
  EXPECT_EQ(QXBET_Bepaal_Optredend_Moment(&table, &drsn, 0.0, 1, 0, 250, 0.001, &M), 0);
  EXPECT_EQ(M, 0.0);
}

TEST_F(CapFixture, PrestressLoadOfTwoTendons) {
  // 100 mm² at y = 40 with 1000 N/mm², 50 mm² at y = 160 with 1200 N/mm²,
  // about the centroid 100: N = −160000, M = −(−60·100000 + 60·60000) = 2.4e6.
  AddBar(40, std::sqrt(400 / M_PI), 1, 1000);
  AddBar(160, std::sqrt(200 / M_PI), 1, 1200);
  SetUpSection();
  double N, e, M;
  ASSERT_EQ(QXBET_Bepaal_Voorspan_Belasting(&table, &drsn, 0, &N, &e, &M), 1);
  EXPECT_NEAR(N, -160000, 1e-6);
  EXPECT_NEAR(M, 2.4e6, 1e-3);
  EXPECT_NEAR(e, -15, 1e-9);
  EXPECT_EQ(QXBET_Bepaal_Voorspan_Belasting(&table, &drsn, 3, &N, &e, &M), 0);
  EXPECT_EQ(N, 0.0);
}

TEST_F(CapFixture, WidthAtALevel) {
  outline = {{0, 0, 0}, {0, 500, 0}, {300, 500, 0}, {300, 0, 0}};
  part.points = outline.data();
  SetUpSection();
  double width = -1;
  QXBET_Bepaal_Breedte(&table, &drsn, 250, &width);
  EXPECT_NEAR(width, 300, 1e-9);
  QXBET_Bepaal_Breedte(&table, &drsn, 600, &width);
  EXPECT_EQ(width, 0.0);
  QXBET_Bepaal_Breedte(&table, &drsn, std::numeric_limits<double>::infinity(), &width);
  EXPECT_EQ(width, 0.0);
}

}  // namespace
