// The equilibrium plane: a reinforced rectangle held at the concrete's
// ultimate strain at the top reaches the hand value of its ultimate moment
// from the rectangular stress block, through the closed-form rectangle and
// through the polygon alike; every bar and zone is kept in the details; bad
// input and planes without equilibrium append nothing.
#include "libs/concrete/qxbet318/EquilibriumPlane.h"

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

struct PlaneFixture : BilinearSectionFixture {
  void SetUpSection() {
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, static_cast<int32_t>(bars.size()), bars.data());
    ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 0), 1);
  }
  // The top held at the ultimate strain; the bottom searched between full
  // compression and the plane through the lowest bar at rupture.
  int32_t Ultimate(double N = 0.0, int32_t keepDetails = 1) {
    return somH0(&table, &drsn, N, 0.0, 0, keepDetails, 0, 0, "Eps'bu", kPointConcreteUltimate, -kBilinearFc, 200,
                 -0.0035, 0, -0.0035, bars.empty() ? 0 : bars[0].y, 0.05);
  }
};

TEST_F(PlaneFixture, UltimateMomentOfTheRectangleByHand) {
  // 5 Ø16 at d = 160: As·fy = 0.75·f'b·b·x gives x, and
  // Mu = As·fy·(d − 0.389·x) with the top in compression (negative).
  AddBar(40, 16, 5);
  SetUpSection();
  const double As = 5 * M_PI * 64;
  const double x = As * kBilinearFy / (0.75 * kBilinearFc * 1000);
  const double z = 160 - 7.0 / 18.0 * x;
  for (intptr_t code : {intptr_t{kCodeNen6720}, intptr_t{kCodeNone}}) {  // closed form, then polygon
    table.code = code;
    QXBET_Init_MnkDiagram(&drsn, 0);
    ASSERT_EQ(Ultimate(), 1) << code;
    const MnkDiagram& slot = drsn.diagrams[0];
    ASSERT_EQ(slot.count, 1);
    const MnkPunt& p = slot.points[0];
    EXPECT_STREQ(p.name, "Eps'bu");
    EXPECT_EQ(p.code, kPointConcreteUltimate);
    EXPECT_NEAR(p.x, x, 1e-3) << code;
    EXPECT_NEAR(p.moment, -As * kBilinearFy * z, 1e-4 * As * kBilinearFy * z) << code;
    EXPECT_NEAR(p.epsTop, -0.0035, 1e-12);
    EXPECT_NEAR(p.epsBottom, 0.0035 * (200 - x) / x, 1e-6);
    EXPECT_NEAR(p.kappa, (p.epsTop - p.epsBottom) / 200, 1e-15);
    EXPECT_NEAR(p.depth, 160, 1e-9);
    EXPECT_NEAR(p.leverArm, z, 1e-2);
    EXPECT_NEAR(p.areaCompression, 1000 * x, 1.0);
    EXPECT_NEAR(p.stiffness, p.moment / p.kappa, 1e-6 * std::fabs(p.moment / p.kappa));
    EXPECT_GE(p.trials, 3);
    // The bar and the compression zone; the cracked tension is dropped.
    ASSERT_EQ(p.detailCount, 2);
    const MnkDetail* d = static_cast<const MnkDetail*>(p.details);
    EXPECT_EQ(d[0].isBar, 1);
    EXPECT_NEAR(d[0].force, As * kBilinearFy, 1e-6);
    EXPECT_NEAR(d[0].stress, kBilinearFy, 1e-9);
    EXPECT_EQ(d[1].isBar, 0);
    EXPECT_NEAR(d[1].force, -As * kBilinearFy, 0.5);
    EXPECT_NEAR(d[1].height, 200 - 7.0 / 18.0 * x, 1e-3);
  }
}

TEST_F(PlaneFixture, EveryBarIsKeptInTheDetails) {
  // 60 bars at distinct heights: more than the 51 entries a fixed list held.
  for (int i = 0; i < 60; ++i) AddBar(10 + i, 8, 1);
  SetUpSection();
  table.code = kCodeNen6720;
  ASSERT_EQ(Ultimate(), 1);
  const MnkPunt& p = drsn.diagrams[0].points[0];
  ASSERT_GE(p.detailCount, 61);
  const MnkDetail* d = static_cast<const MnkDetail*>(p.details);
  double sum = 0.0;
  int barsSeen = 0;
  for (int32_t i = 0; i < p.detailCount; ++i) {
    sum += d[i].force;
    barsSeen += d[i].isBar;
    if (i > 0) {
      EXPECT_LE(d[i - 1].height, d[i].height);
    }
  }
  EXPECT_EQ(barsSeen, p.detailCount - 1);
  EXPECT_NEAR(sum, 0.0, 0.5);  // in equilibrium with N = 0
}

TEST_F(PlaneFixture, ConcreteTensionOnlyWithTheFlag) {
  AddBar(40, 16, 5);
  SetUpSection();
  table.code = kCodeNen6720;
  // A small plane: top slightly compressed, bottom beyond the tension limit.
  const auto tensileZones = [&] {
    QXBET_Init_MnkDiagram(&drsn, 0);
    EXPECT_EQ(somH0(&table, &drsn, 0, 0, 0, 1, 0, 0, "k", 0, 0, 200, -0.0003, 0, -0.0003, 40, 0.002), 1);
    const MnkPunt& p = drsn.diagrams[0].points[0];
    const MnkDetail* d = static_cast<const MnkDetail*>(p.details);
    int zones = 0;
    for (int32_t i = 0; i < p.detailCount; ++i) zones += !d[i].isBar && d[i].force > 0;
    return zones;
  };
  EXPECT_EQ(tensileZones(), 0);
  drsn.concreteTension = 1;
  EXPECT_EQ(tensileZones(), 1);
}

TEST_F(PlaneFixture, NoPlaneAppendsNothing) {
  AddBar(40, 16, 5);
  SetUpSection();
  table.code = kCodeNen6720;
  ASSERT_EQ(Ultimate(), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // y2 at y1; NaN and infinite input; a compression no plane carries;
  // the top strained beyond the concrete diagram.
  EXPECT_EQ(somH0(&table, &drsn, 0, 0, 0, 1, 0, 0, "a", 0, 0, 200, -0.0035, 200, -0.001, 40, 0.05), 0);
  EXPECT_EQ(somH0(&table, &drsn, nan, 0, 0, 1, 0, 0, "a", 0, 0, 200, -0.0035, 0, -0.0035, 40, 0.05), 0);
  EXPECT_EQ(somH0(&table, &drsn, 0, 0, 0, 1, 0, 0, "a", 0, 0, 200, inf, 0, -0.0035, 40, 0.05), 0);
  EXPECT_EQ(Ultimate(-1e9), 0);
  EXPECT_EQ(somH0(&table, &drsn, 0, 0, 0, 1, 0, 0, "a", 0, 0, 200, -0.005, 0, -0.005, 40, 0.05), 0);
  EXPECT_EQ(somH0(&table, &drsn, 0, 0, 8, 1, 0, 0, "a", 0, 0, 200, -0.0035, 0, -0.0035, 40, 0.05), 0);
  EXPECT_EQ(drsn.diagrams[0].count, 1);
  // Bars whose diagram no two bars at different heights can share a plane
  // in: each turn of the plane puts the other bar outside, and the turns are
  // bounded.
  std::vector<SeDiagramPunt> narrow = {BilinearPoint("", kPointSteelCompressionRupture, -1e-6, 1e-6, kBilinearEs, 0),
                                       BilinearPoint("", kPointSteelTensionRupture, 1e-6, 1e-6, 0, 0)};
  SeDiagram narrowDiagram{{}, 1, 2, narrow.data()};
  NenBetonStaalGegevens narrowData;
  std::memset(&narrowData, 0, sizeof narrowData);
  narrowData.modulus = kBilinearEs;
  narrowData.diagrams[0] = narrowData.diagrams[1] = &narrowDiagram;
  MateriaalRecord narrowSteel{kMaterialNenSteel, 0, &narrowData};
  bars[0].steel = &narrowSteel;
  AddBar(100, 16, 5);
  bars[1].steel = &narrowSteel;
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 2, bars.data());
  EXPECT_EQ(Ultimate(), 0);
  EXPECT_EQ(drsn.diagrams[0].count, 0);

  // A material without diagrams.
  concrete.kind = 5;
  EXPECT_EQ(Ultimate(), 0);
  EXPECT_EQ(drsn.diagrams[0].count, 0);
}

}  // namespace
