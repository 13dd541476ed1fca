// Checks of a section record with bars through the slots the basics
// library's capacity and crack entries call for codes 2 to 4, against hand
// calculations on a C30/37 rectangle 300 × 500 with B500 bars 50 above its
// bottom.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

class Ec2SectionChecksTest : public Ec2BoundTable {
 protected:
  void SetUp() override {
    Ec2BoundTable::SetUp();
    concrete_ = Concrete(30.0);
    steel_ = Steel(500.0);
    ASSERT_TRUE(concrete_ && steel_);
    QXBET_Init_Drsn(&table_, &drsn_);
    part_.material = concrete_;
    part_.count = 4;
    part_.points = corners_;
    QXBET_Set_Drsn_Oppervlak(&table_, &drsn_, 0, 1, &part_);
  }
  void TearDown() override {
    QXBET_Delete_Drsn_Ber(&table_, &drsn_);
    Delete(concrete_);
    Delete(steel_);
  }
  // count bars of one diameter at y = 50.
  void BottomBars(double count, double diameter) {
    bar_ = LangsStaaf{};
    bar_.y = 50.0;
    bar_.diameter = diameter;
    bar_.steel = steel_;
    bar_.count1 = bar_.count2 = count;
    QXBET_Set_Drsn_LangsWapening(&table_, &drsn_, 1, &bar_);
  }

  MateriaalRecord* concrete_ = nullptr;
  MateriaalRecord* steel_ = nullptr;
  DrsnPunt corners_[4] = {{0, 0, 0}, {0, 500, 0}, {300, 500, 0}, {300, 0, 0}};
  DrsnOppervlak part_{};
  LangsStaaf bar_{};
  DrsnRecord drsn_{};
};

// λ·η·fcd·b = 0.8·20·300 = 4800 per mm of x; d = 450.
// 3 Ø 20 (942.48): x = 942.48·434.783/4800 = 85.369 below the yield limit
//   3.5/(3.5 + 2.174)·450 = 277.59; MRd = 409773·(450 − 0.4·85.369) =
//   409773·415.852 = 170.405 kNm.
// 8 Ø 32 (6433.98): 409.77e3·… would need x = 582.79, beyond 277.59: the
//   steel stays elastic, 4800·x² + k·x − k·450 = 0 with k = 6433.98·200000·
//   0.0035 = 4.50379e6: x = 332.308, σs = 700·(450 − 332.308)/332.308 =
//   247.915; MRd = 6433.98·247.915·200 + 4800·332.308·(250 − 132.923) =
//   505.763 kNm.
TEST_F(Ec2SectionChecksTest, MomentCapacityOfTheRectangle) {
  struct Row {
    double count, diameter, x, sigma, MRd;
  };
  for (const Row& r : {Row{3, 20, 85.369, 434.783, 170.405e6}, Row{8, 32, 332.308, 247.915, 505.763e6}}) {
    BottomBars(r.count, r.diameter);
    double block[7] = {};
    int32_t status = -1;
    ASSERT_EQ(IntSlot<&EC2_P11_4_3_1_2>(186)(&table_, &drsn_, 0.0, -1.0, block, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(block[0], r.MRd, 1e3) << r.diameter;
    EXPECT_NEAR(block[1], r.x, 1e-3) << r.diameter;
    EXPECT_NEAR(block[3], 450.0, 1e-9);
    EXPECT_NEAR(block[4], r.sigma, 1e-3) << r.diameter;
  }
  // No bars on the tension face: no capacity to give.
  double block[7] = {};
  int32_t status = -1;
  ASSERT_EQ(IntSlot<&EC2_P11_4_3_1_2>(186)(&table_, &drsn_, 0.0, 1.0, block, &status), 1);
  EXPECT_EQ(status, ec2::kStatusNoSolution);
  EXPECT_EQ(block[0], 0.0);
}

// As,min = kc·k·fctm·Act/fyk = 0.4·0.86·2.8965·75000/500 = 149.46 with
// k = 1 − 0.35·(500 − 300)/500 = 0.86, Act = 300·250.
TEST_F(Ec2SectionChecksTest, MinimumReinforcementForCrackControl) {
  for (const auto& [count, diameter, status] : {std::tuple{3.0, 20.0, ec2::kStatusOk}, {1.0, 12.0, ec2::kStatusNotSatisfied}}) {
    BottomBars(count, diameter);
    double block[6] = {};
    int32_t got = -1;
    ASSERT_EQ(IntSlot<&EC2_P11_4_4_2_2>(194)(&table_, &drsn_, 0.0, -1.0, block, &got), 1);
    EXPECT_EQ(got, status) << diameter;
    EXPECT_NEAR(block[0], 149.46, 0.01);
    EXPECT_NEAR(block[3], 0.86, 1e-12);
  }
}

// 3 Ø 20, 100 kNm long-term: αe·ρ = 6.09077·0.0069813 = 0.042522; x =
// 450·0.042522·(√(1 + 2/0.042522) − 1) = 113.483; σs = 100e6/(942.48·
// (450 − 37.828)) = 257.425; hc,ef = min(2.5·50, 386.52/3, 250) = 125,
// ρp,eff = 942.48/37500 = 0.025133; c = 50 − 10 = 40: sr,max = 136 +
// 0.17·20/0.025133 = 271.282; εsm − εcm = (257.425 − 0.4·2.8965/0.025133·
// 1.153078)/200000 = 0.00102135 (above 0.6·257.425/200000 = 0.00077227);
// wk = 0.27707.
TEST_F(Ec2SectionChecksTest, CrackWidthOfTheRectangle) {
  BottomBars(3, 20);
  double block[9] = {};
  int32_t status = -1;
  ASSERT_EQ(IntSlot<&EC2_P11_4_4_2_3_h2>(195)(&table_, &drsn_, 0.0, -100e6, 1, block, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(block[2], 0.27707, 1e-5);
  EXPECT_NEAR(block[4], 257.425, 1e-3);
  EXPECT_NEAR(block[5], 271.282, 1e-3);
  EXPECT_NEAR(block[6], 0.00102135, 1e-8);
  EXPECT_NEAR(block[7], 113.483, 1e-3);
  // A normal force is outside this rule; a section of another material is
  // refused.
  ASSERT_EQ(IntSlot<&EC2_P11_4_4_2_3_h2>(195)(&table_, &drsn_, -10e3, -100e6, 1, block, &status), 1);
  EXPECT_EQ(status, ec2::kStatusNoSolution);
  EXPECT_EQ(block[2], 0.0);
  part_.material = steel_;
  EXPECT_EQ(IntSlot<&EC2_P11_4_4_2_3_h2>(195)(&table_, &drsn_, 0.0, -100e6, 1, block, &status), 0);
  EXPECT_EQ(status, ec2::kStatusBadInput);
  part_.material = concrete_;
}

}  // namespace
