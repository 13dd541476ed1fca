// Rectangular bending at the ultimate limit state and the minimum tension
// steel, against hand calculations: the closed formulas of the rectangular
// stress block and, through the function table of code 2, a section
// record of Eurocode 2 concrete designed as the basics library's design
// entry calls it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Ec2Bending.h"
#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// C30/37 and B500 with the recommended factors: fcd = 30/1.5 = 20,
// fyd = 500/1.15 = 434.783, λ = 0.8, η = 1; b = 300, h = 500, d = 450,
// d2 = 50. Ductility limit x/d = 0.45: λξ = 0.36, μlim = 0.36·(1 − 0.18)
// = 0.2952.
// 200 kNm: μ = 200e6/(300·450²·20) = 0.164609; λξ = 1 − √(1 − 0.329218)
//   = 0.180987, ξ = 0.226234; z = 450·(1 − 0.090494) = 409.278;
//   As1 = 200e6/(409.278·434.783) = 1123.93.
// 400 kNm: μ = 0.329218 > μlim; Mlim = 0.2952·300·450²·20 = 358.668 kNm;
//   x = 202.5, εs2 = 3.5‰·(202.5 − 50)/202.5 = 2.636‰ > εyd: σs2 = fyd;
//   As2 = (400 − 358.668)e6/(400·434.783) = 237.66; z = 450·0.82 = 369;
//   As1 = 358.668e6/(369·434.783) + 237.66 = 2235.60 + 237.66 = 2473.26.
ec2::RectangleSection Ec2BnC30Rectangle() {
  ec2::RectangleSection s{};
  EXPECT_TRUE(ec2::ConcreteClassOf(30.0, &s.concrete));
  s.fcd = 20.0;
  s.fyd = 500.0 / 1.15;
  s.Es = 200000.0;
  s.b = 300.0, s.h = 500.0, s.d = 450.0, s.d2 = 50.0;
  return s;
}

TEST(Ec2Bending, RectangleByHand) {
  struct Row {
    double M;
    bool compression;
    double mu, xi, z, As1, As2;
    int32_t status;
  };
  const Row rows[] = {
      {200e6, true, 0.164609, 0.226234, 409.278, 1123.93, 0.0, ec2::kStatusOk},
      {-200e6, false, 0.164609, 0.226234, 409.278, 1123.93, 0.0, ec2::kStatusOk},
      {400e6, true, 0.329218, 0.45, 369.0, 2473.26, 237.66, ec2::kStatusOk},
      {400e6, false, 0.329218, 0.45, 369.0, 0.0, 0.0, ec2::kStatusNoSolution},
  };
  for (const Row& r : rows) {
    ec2::RectangleDesign d;
    ASSERT_TRUE(ec2::DesignRectangle(Ec2BnC30Rectangle(), 0.0, r.M, r.compression, &d));
    EXPECT_EQ(d.status, r.status) << r.M;
    EXPECT_NEAR(d.mu, r.mu, 1e-6) << r.M;
    EXPECT_NEAR(d.muLim, 0.2952, 1e-12);
    EXPECT_NEAR(d.xi, r.xi, 1e-6) << r.M;
    EXPECT_NEAR(d.z, r.z, 1e-3) << r.M;
    EXPECT_NEAR(d.As1, r.As1, 0.01) << r.M;
    EXPECT_NEAR(d.As2, r.As2, 0.01) << r.M;
  }
}

// A normal force moves the design to the tension steel: N = −200 kN with
// 200 kNm gives Ms = 200 + 200·(0.45 − 0.25) = 240 kNm; μ = 240e6/1.215e9
// = 0.197531; λξ = 1 − √(1 − 0.395062) = 0.222222, z = 450·0.888889 = 400;
// As1 = 240e6/(400·434.783) − 200e3/434.783 = 1380.0 − 460.0 = 920.0.
TEST(Ec2Bending, NormalForceAboutTheTensionSteel) {
  ec2::RectangleDesign d;
  ASSERT_TRUE(ec2::DesignRectangle(Ec2BnC30Rectangle(), -200e3, 200e6, true, &d));
  EXPECT_NEAR(d.mu, 0.197531, 1e-6);
  EXPECT_NEAR(d.z, 400.0, 1e-3);
  EXPECT_NEAR(d.As1, 920.0, 0.01);
}

TEST(Ec2Bending, UnusableInputIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ec2::RectangleDesign d;
  EXPECT_FALSE(ec2::DesignRectangle(Ec2BnC30Rectangle(), 0.0, nan, true, &d));
  EXPECT_FALSE(ec2::DesignRectangle(Ec2BnC30Rectangle(), HUGE_VAL, 1e6, true, &d));
  for (double b : {0.0, -300.0, nan}) {
    ec2::RectangleSection s = Ec2BnC30Rectangle();
    s.b = b;
    EXPECT_FALSE(ec2::DesignRectangle(s, 0.0, 1e6, true, &d)) << b;
  }
  ec2::RectangleSection s = Ec2BnC30Rectangle();
  s.d = 600.0;  // deeper than the section
  EXPECT_FALSE(ec2::DesignRectangle(s, 0.0, 1e6, true, &d));
}

// Minimum tension steel max(0.26·fctm/fyk, 0.0013)·bt·d, bt = 300, d = 450,
// fyk = 500: C30/37 fctm = 2.8965, 0.26·2.8965/500 = 0.0015062 > 0.0013:
// 203.33; C12/15 fctm = 0.30·12^(2/3) = 1.5724, 0.26·1.5724/500 = 0.000818
// < 0.0013: 0.0013·135000 = 175.5.
TEST(Ec2Bending, MinimumTensionSteelBothGoverning) {
  ec2::ConcreteClass c30, c12;
  ASSERT_TRUE(ec2::ConcreteClassOf(30.0, &c30) && ec2::ConcreteClassOf(12.0, &c12));
  EXPECT_NEAR(ec2::MinimumTensionSteel(c30.fctm, 500.0, 300.0, 450.0), 203.33, 0.01);
  EXPECT_NEAR(ec2::MinimumTensionSteel(c12.fctm, 500.0, 300.0, 450.0), 175.5, 1e-9);
  EXPECT_LT(ec2::MinimumTensionSteel(c30.fctm, 0.0, 300.0, 450.0), 0.0);
  EXPECT_LT(ec2::MinimumTensionSteel(c30.fctm, 500.0, std::numeric_limits<double>::quiet_NaN(), 450.0), 0.0);
}

// The C30/37 rectangle 300 × 500 as a section record, reinforcement levels
// 50 and 450 above its bottom.
class Ec2BendingThroughTable : public Ec2BoundTable {
 protected:
  void SetUp() override {
    Ec2BoundTable::SetUp();
    concrete_ = Concrete(30.0);
    steel_ = Steel(500.0);
    ASSERT_TRUE(concrete_ && steel_);
    ASSERT_EQ(+concrete_->kind, 11);
    ASSERT_EQ(+steel_->kind, 12);
    QXBET_Init_Drsn(&table_, &drsn_);
    part_.material = concrete_;
    part_.shape = 0;
    part_.count = 4;
    part_.points = corners_;
    QXBET_Set_Drsn_Oppervlak(&table_, &drsn_, 0, 1, &part_);
    QXBET_Set_Drsn_Pos_LangsWapening(&table_, &drsn_, 50.0, 450.0);
  }
  void TearDown() override {
    QXBET_Delete_Drsn_Ber(&table_, &drsn_);
    Delete(concrete_);
    Delete(steel_);
  }

  MateriaalRecord* concrete_ = nullptr;
  MateriaalRecord* steel_ = nullptr;
  DrsnPunt corners_[4] = {{0, 0, 0}, {0, 500, 0}, {300, 500, 0}, {300, 0, 0}};
  DrsnOppervlak part_{};
  DrsnRecord drsn_{};
};

// The hand values of RectangleByHand, through the slot that the basics
// library's reinforcement design calls for codes 2 to 4.
TEST_F(Ec2BendingThroughTable, DesignOfTheSectionRecord) {
  const auto design = IntSlot<&EC2_Bereken_Wapening>(190);
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  ASSERT_EQ(design(&table_, &drsn_, 0.0, 200e6, 0, 200e6, 200e6, steel_, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As1, 1123.93, 0.01);
  EXPECT_EQ(As2, 0.0);
  ASSERT_EQ(design(&table_, &drsn_, 0.0, -400e6, 0, 0.0, 0.0, steel_, &As1, &As2, &status), 1);
  EXPECT_NEAR(As1, 2473.26, 0.01);
  EXPECT_NEAR(As2, 237.66, 0.01);
  ASSERT_EQ(design(&table_, &drsn_, 0.0, 400e6, 1, 0.0, 0.0, steel_, &As1, &As2, &status), 1);
  EXPECT_EQ(status, ec2::kStatusNoSolution);
  EXPECT_EQ(As1, 0.0);
  // A steel record that is not Eurocode 2 steel, or no number: result 0.
  EXPECT_EQ(design(&table_, &drsn_, 0.0, 200e6, 0, 0.0, 0.0, concrete_, &As1, &As2, &status), 0);
  EXPECT_EQ(status, ec2::kStatusBadInput);
  EXPECT_EQ(design(&table_, &drsn_, std::nan(""), 200e6, 0, 0.0, 0.0, steel_, &As1, &As2, &status), 0);
  EXPECT_EQ(As1, 0.0);
}

// At the ductility limit x = 0.45·450 = 202.5; At = 0.8·202.5·300·20/434.783
// = 97200/434.783 = 2235.60 (the 358.668 kNm of Mlim over z = 369).
TEST_F(Ec2BendingThroughTable, TensionSteelAtTheDuctilityLimit) {
  double xmax = 0, At = 0;
  int32_t status = -1;
  ASSERT_EQ(IntSlot<&EC2_Bepaal_Atrek_bij_xmax>(191)(&table_, &drsn_, 0.0, 0, 0.0, 0.0, 0, steel_, &xmax, &At, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(xmax, 202.5, 1e-9);
  EXPECT_NEAR(At, 2235.60, 0.01);
}

// Two bars of 12 at y = 50: 226.19 < 203.33? No: 226.19 ≥ the C30/37 minimum
// 0.0015062·300·450 = 203.33, satisfied; one bar of 12 (113.10) is not.
TEST_F(Ec2BendingThroughTable, MinimumReinforcementOfTheSection) {
  LangsStaaf bars[1] = {};
  bars[0].y = 50.0;
  bars[0].diameter = 12.0;
  bars[0].steel = steel_;
  bars[0].count1 = bars[0].count2 = 2.0;
  QXBET_Set_Drsn_LangsWapening(&table_, &drsn_, 1, bars);
  double block[3] = {}, Mu = 7.0;
  int32_t status = -1;
  const auto minimum = IntSlot<&EC2_P11_5_4_2_1_1_h1>(197);
  ASSERT_EQ(minimum(&table_, &drsn_, 0.0, -100e6, &Mu, block, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(block[0], 203.33, 0.01);
  EXPECT_NEAR(block[1], 226.19, 0.01);
  EXPECT_DOUBLE_EQ(block[2], 450.0);
  EXPECT_EQ(Mu, 7.0);
  bars[0].count1 = bars[0].count2 = 1.0;
  ASSERT_EQ(minimum(&table_, &drsn_, 0.0, -100e6, &Mu, block, &status), 1);
  EXPECT_EQ(status, ec2::kStatusNotSatisfied);
}

}  // namespace

namespace {

// The older entries take the rectangle by its sizes and classes: the same
// hand values, C30/37 and B500, 300 × 500, steel 50 from either face.
TEST_F(Ec2BoundTable, RectangleByItsSizes) {
  double As = 0, AsC = 0;
  int32_t status = -1;
  ASSERT_EQ(IntSlot<&EC2_wapber2>(146)(&table_, 0, 30, 500, 0, 300, 500, 400e6, 50, 50, &As, &AsC, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As, 2473.26, 0.01);
  EXPECT_NEAR(AsC, 237.66, 0.01);
  // 3 Ø 20: 170.405 kNm (Ec2SectionChecksTest's hand value).
  double Mu = 0;
  ASSERT_EQ(IntSlot<&EC2_bereken_opneembaar_moment>(147)(&table_, 30, 500, 0, 942.478, 0, 300, 500, 50, 50, &Mu), 1);
  EXPECT_NEAR(Mu, 170.405e6, 1e3);
  double AsMax = 0, xMax = 0;
  ASSERT_EQ(IntSlot<&EC2_bepaal_wap_bij_xu>(149)(&table_, 0, 30, 500, 0, 300, 500, 50, &AsMax, &xMax), 1);
  EXPECT_NEAR(xMax, 202.5, 1e-9);
  EXPECT_NEAR(AsMax, 2235.60, 0.01);
  // A steel outside 400 to 600, a class outside the code, a cover beyond the
  // section.
  EXPECT_EQ(IntSlot<&EC2_wapber2>(146)(&table_, 0, 30, 700, 0, 300, 500, 400e6, 50, 50, &As, &AsC, &status), 0);
  EXPECT_EQ(status, ec2::kStatusBadInput);
  EXPECT_EQ(IntSlot<&EC2_bereken_opneembaar_moment>(147)(&table_, 100, 500, 0, 942.478, 0, 300, 500, 50, 50, &Mu), 0);
  EXPECT_EQ(Mu, 0.0);
  EXPECT_EQ(IntSlot<&EC2_bepaal_wap_bij_xu>(149)(&table_, 0, 30, 500, 0, 300, 500, 600, &AsMax, &xMax), 0);
  EXPECT_EQ(AsMax + xMax, 0.0);
}

}  // namespace
