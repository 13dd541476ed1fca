// Rotational stiffness of a joint: the row coefficients k3, k4, k5, k10 and
// keff, the equivalent lever arm and stiffness, the panel and column web
// coefficients k1, k2, and the curve's first and last points; a joint
// whose stiffness has no divisor stops with its error number. Values worked
// by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/steel/jointcalc/JointCalc.h"

namespace jointstiffness_test {

// Column 300 deep, flanges 15, web 10 (d_c = 270); bolts As 245 over Lb 50
// (k10 = 1.6 x 245 / 50 = 7.84); column flange m 30, end plate 20 thick
// with m 40; every row 200 mm long in the column, 180 in the plate; beam
// 400 deep with 10 mm flanges; Av 2000. Per row, without stiffeners:
//   k3 = 0.7 x 200 x 10 / 270 = 5.1851852
//   k4 = 0.85 x 200 x 15^3 / 30^3 = 170 x 0.125 = 21.25
//   k5 = 0.85 x 180 x 20^3 / 40^3 = 153 x 0.125 = 19.125
//   keff = 1 / (0.1928571 + 0.0470588 + 0.0522876 + 0.1275510) = 2.3823445
void Joint(TJointCalc& c, int32_t rows) {
  c.SlotIndex = 1;
  c.OtherSideKind = 2;
  c.SectionKind = 1;
  c.JointLayout = "a";
  c.ColumnStiffening = "a";
  c.ExtensionBoltRow = "n";
  c.ExtensionStiffener = 2;
  c.DiagonalStiffener = 2;
  c.BoltLength = 50;
  c.As = 245;
  c.h2 = 300;
  c.tfTop2 = c.tfBot2 = 15;
  c.tWeb2 = 10;
  c.mColumn = 30;
  c.mPlate = 40;
  c.tp = 20;
  c.h1 = 400;
  c.tfTop1 = c.tfBot1 = 10;
  c.RowPos[2] = 40;
  c.RowPos[3] = 50;
  c.AvColumn = 2000;
  c.Beta = 1;
  c.RowCount[0] = rows;
  for (size_t i = 1; i <= 2; ++i) {
    c.LeffMode1[i] = 200;
    c.LeffMode2[i] = 180;
  }
  c.LeverArm[1] = 350;
  c.LeverArm[2] = 250;
  c.MomentSum[0] = 100E6;
}

constexpr double kKeff = 2.3823445295370;

TEST(JointStiffness, TwoRowsEquivalentLeverArmAndCurveEnds) {
  TJointCalc c;
  Joint(c, 2);
  c.RowStiffness();
  ASSERT_EQ(c.ErrorCode, 0);
  EXPECT_DOUBLE_EQ(c.StiffBolt[0], 7.84);
  EXPECT_NEAR(c.StiffColumnWebTens[1], 1400.0 / 270, 1e-12);
  EXPECT_NEAR(c.StiffColumnFlange[2], 21.25, 1e-12);
  EXPECT_NEAR(c.StiffPlate[2], 19.125, 1e-12);
  EXPECT_NEAR(c.StiffRow[1], kKeff, 1e-9);
  // z = (350^2 + 250^2) / (350 + 250) = 185000 / 600 = 308.33333;
  // k_eq = keff x 600 / z = 4.6359137.
  EXPECT_NEAR(c.JointLeverArm[0], 185000.0 / 600, 1e-9);
  EXPECT_NEAR(c.StiffEq[0], kKeff * 600 / (185000.0 / 600), 1e-9);

  c.StiffnessCurve();
  ASSERT_EQ(c.ErrorCode, 0);
  // k1 = 0.38 x 2000 / (1 x 308.33333) = 2.4648649; k2 rigid with "a".
  EXPECT_NEAR(c.PanelStiffness[0], 760 / (185000.0 / 600), 1e-9);
  EXPECT_EQ(c.StiffColumnWebComp[0], 1E15);
  EXPECT_EQ(c.StiffBeamWeb[0], 1E15);
  // Point 1: rho = 2/3, mu = 1; S = 308.333^2 x 210000 / (1/4.6359137 +
  // 1/2.4648649) = 1.9964E10 / 0.6214094 = 3.2127929E10 N mm/rad.
  EXPECT_NEAR(TJointCalc::CurveMu(1), 1, 1e-12);
  EXPECT_NEAR(c.InitialStiffness[0] / 3.2127929457E10, 1, 1e-9);
  EXPECT_EQ(c.CurveStiffness[1], c.InitialStiffness[0]);
  EXPECT_NEAR(c.CurveMoment[0][1], 100E6 * 0.6666666666666666, 1e-3);
  // Point 26: rho = 25 x 4 x 3.3333333333 x 0.001 + 2/3 = 0.99999999999667,
  // mu = 1.49999999999500^2.7 = 2.98845279; S = 3.2127929E10 / 2.98845279.
  EXPECT_NEAR(TJointCalc::CurveRho(26), 0.33333333333 + 0.6666666666666666, 1e-15);
  EXPECT_NEAR(TJointCalc::CurveMu(26), 2.9884527898, 1e-9);
  EXPECT_NEAR(c.CurveStiffness[26] / 1.0750689978E10, 1, 1e-9);
  EXPECT_NEAR(c.CurveMoment[0][26], 100E6 * 0.99999999999666667, 1e-3);
}

TEST(JointStiffness, RowNextToStiffenerHasRigidColumnWeb) {
  // A stiffener mark below row 1: both rows touch it, so k3 = 1E15 and
  // keff = 1 / (1/21.25 + 1/19.125 + 1/7.84) = 1 / 0.2268974 = 4.4072.
  TJointCalc c;
  Joint(c, 2);
  c.RowMark[0][1] = 10;
  c.RowStiffness();
  EXPECT_EQ(c.StiffColumnWebTens[1], 1E15);
  EXPECT_EQ(c.StiffColumnWebTens[2], 1E15);
  EXPECT_NEAR(c.StiffRow[2], 1 / (1 / 21.25 + 1 / 19.125 + 1 / 7.84 + 1E-15), 1e-9);
}

TEST(JointStiffness, SpliceIsRigidButForPlatesAndBolts) {
  // A splice: k3 and k1, k2 rigid, k4 = k5 = 19.125;
  // keff = 1 / (2 / 19.125 + 1 / 7.84) = 1 / 0.2321314 = 4.3079.
  TJointCalc c;
  Joint(c, 2);
  c.OtherSideKind = 1;
  c.JointLayout = "c";
  c.RowStiffness();
  ASSERT_EQ(c.ErrorCode, 0);
  EXPECT_EQ(c.StiffColumnWebTens[1], 1E15);
  EXPECT_EQ(c.StiffColumnFlange[1], 19.125);
  EXPECT_NEAR(c.StiffRow[1], 1 / (2 / 19.125 + 1 / 7.84 + 1E-15), 1e-9);
  c.StiffnessCurve();
  EXPECT_EQ(c.PanelStiffness[0], 1E15);
  EXPECT_EQ(c.StiffColumnWebComp[0], 1E15);
}

struct TSingleCase {
  const char* name;
  const char* layout;
  const char* stiffening;
  const char* extended;
  double k3;      // row 1 after the curve
  double factor;  // SingleRowFactor
  double s1;      // initial stiffness
};

class JointSingleRow : public testing::TestWithParam<TSingleCase> {};

// One row: the whole series of coefficients, k1 = 0.38 x 2000 / z.
TEST_P(JointSingleRow, FullSeries) {
  const TSingleCase& k = GetParam();
  TJointCalc c;
  Joint(c, 1);
  c.JointLayout = k.layout;
  c.ColumnStiffening = k.stiffening;
  c.ExtensionBoltRow = k.extended;
  c.ColumnWebCompressionWidth = 150;
  c.RowStiffness();
  c.StiffnessCurve();
  ASSERT_EQ(c.ErrorCode, 0);
  EXPECT_NEAR(c.StiffColumnWebTens[1], k.k3, 1e-9);
  EXPECT_NEAR(c.SingleRowFactor, k.factor, 1e-12);
  EXPECT_NEAR(c.InitialStiffness[0] / k.s1, 1, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointSingleRow,
    testing::Values(
        // Flush: z = 400 - 5 - 10 - 50 = 335, k1 = 760 / 335 = 2.2686567;
        // S = 335^2 x 210000 / (1/2.2686567 + 1/5.1851852 + 1/21.25 +
        // 1/7.84 + 1/19.125) = 2.3567E10 / 0.8605614 = 2.7386454E10.
        TSingleCase{"Flush", "a", "a", "n", 1400.0 / 270, 1, 2.7386454202E10},
        // Corner joint with its extension row: z = 395 + 40 = 435,
        // k1 = 760 / 435 = 1.7471264, k2 = 0.7 x 150 x 10 / 270 = 3.8888889;
        // factor = 1 - 5.1851852 / (1.7471264 + 5.1851852 + 3.8888889 +
        // 21.25 + 7.84 + 19.125) = 1 - 5.1851852 / 59.0362 = 0.9121694;
        // k3 rigid; S = 435^2 x 0.9121694 x 210000 / (1/1.7471264 +
        // 1/3.8888889 + 1/21.25 + 1/7.84 + 1/19.125) = 3.43116288E10.
        TSingleCase{"CornerExtensionRow", "b", "d", "y", 1E15, 0.9121693953825547, 3.4311628800E10}),
    [](const testing::TestParamInfo<TSingleCase>& info) { return std::string(info.param.name); });

TEST(JointStiffness, NoDivisorIsAnError) {
  // A bolt without elongation length, a column without web depth, a
  // curve without lever arm: the stiffness stops with its number.
  {
    TJointCalc c;
    Joint(c, 2);
    c.BoltLength = 0;
    c.RowStiffness();
    EXPECT_EQ(c.ErrorCode, TJointCalc::kErrStiffness);
  }
  {
    TJointCalc c;
    Joint(c, 2);
    c.h2 = 30;
    c.RowStiffness();
    EXPECT_EQ(c.ErrorCode, TJointCalc::kErrStiffness);
  }
  {
    TJointCalc c;
    Joint(c, 2);
    c.StiffnessCurve();
    EXPECT_EQ(c.ErrorCode, TJointCalc::kErrStiffness);
  }
}

}  // namespace jointstiffness_test
