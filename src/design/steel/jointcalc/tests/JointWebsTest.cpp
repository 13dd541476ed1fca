// The joint's web and flange components: the shear interaction factor over
// the transformation parameter, the column web in compression (stocky and
// slender, welded and rolled), the webs in tension with the axial share of
// the row, the beam flange in compression and the column's largest stress.
// Expected values are worked from the rules by hand.
#include "design/steel/jointcalc/JointCalc.h"

#include <gtest/gtest.h>

namespace joint_webs_test {

struct TOmegaCase {
  double beta;
  double expected;
};

class JointOmegaTest : public ::testing::TestWithParam<TOmegaCase> {};

TEST_P(JointOmegaTest, OverBeta) {
  TJointCalc c;
  c.AvColumn = 1000;
  c.Beta = GetParam().beta;
  double omega = 7;  // a negative beta leaves it so
  c.ShearInteractionOmega(omega, 100, 10);
  EXPECT_NEAR(omega, GetParam().expected, 1e-9) << "beta " << GetParam().beta;
  double twin = 7;
  c.ShearInteractionOmegaReport(twin, 100, 10);
  EXPECT_EQ(twin, omega);
}

// x = 100 x 10 / 1000 = 1; omega1 = 1/sqrt(2.3) = 0.6593804734,
// omega2 = 1/sqrt(6.2) = 0.4016096645.
INSTANTIATE_TEST_SUITE_P(
    Cases, JointOmegaTest,
    ::testing::Values(TOmegaCase{0, 1}, TOmegaCase{0.5, 1},
                      // omega1 + 2 x 0.25 x (1 - omega1) = 0.8296902367.
                      TOmegaCase{0.75, 0.8296902367}, TOmegaCase{1, 0.6593804734},
                      // omega1 + 0.5 (omega2 - omega1) = 0.5304950689.
                      TOmegaCase{1.5, 0.5304950689}, TOmegaCase{2, 0.4016096645},
                      TOmegaCase{3, 0.4016096645}, TOmegaCase{-0.1, 7}));

struct TRhoCase {
  double lambda;
  double expected;
};

class JointPlateReductionTest : public ::testing::TestWithParam<TRhoCase> {};

TEST_P(JointPlateReductionTest, OverSlenderness) {
  EXPECT_NEAR(TJointCalc::PlateReduction(GetParam().lambda), GetParam().expected, 1e-12)
      << "lambda " << GetParam().lambda;
}

// 1 up to 0.673 (the formula would give 0.453 / 0.452929 = 1.00016 there),
// else (lambda - 0.22) / lambda^2.
INSTANTIATE_TEST_SUITE_P(Cases, JointPlateReductionTest,
                         ::testing::Values(TRhoCase{0, 1}, TRhoCase{0.673, 1},
                                           // 0.58 / 0.64 = 0.90625
                                           TRhoCase{0.8, 0.90625},
                                           // 0.78 / 1 = 0.78
                                           TRhoCase{1.0, 0.78},
                                           // 1.78 / 4 = 0.445
                                           TRhoCase{2.0, 0.445}));

// A welded column web: no welds, beam flange 10, plate 20, column flanges
// 15, depth 300, fy 235, gamma 1, beta 0 (omega 1).
TJointCalc CompressionJoint() {
  TJointCalc c;
  c.SectionKind = 1;
  c.GammaM0 = 1;
  c.fyWeb2 = c.fyFlange2 = 235;
  c.h2 = 300;
  c.tfTop2 = c.tfBot2 = 15;
  c.aw2 = 0;
  c.awWeb = 0;
  c.tfTop1 = c.tfBot1 = 10;
  c.tp = 20;
  c.AvColumn = 3000;
  c.Beta = 0;
  return c;
}

TEST(JointColumnWebCompression, StockyAndSlender) {
  TJointCalc c = CompressionJoint();
  c.EndForce[1].N = 100;
  c.AxialShare1 = 0.4;
  double width = 0;
  double res = 0;
  c.ColumnWebCompressionResistance(width, res, 10);
  EXPECT_EQ(c.ErrorCode, 0);
  // beff = 0 + 10 + 2 x 20 + 5 (15 + 0) = 125; dwc = 300 - 30 = 270;
  // lambda = 0.932 sqrt(125 x 270 x 235 / 210000 / 100) = 0.5727658 <= 0.673;
  // 235 x 10 x 125 = 293750 less N' 100000 x 0.4 = 40000: 253750.
  EXPECT_DOUBLE_EQ(width, 125);
  EXPECT_NEAR(res, 253750, 1e-6);

  // t = 5: lambda = 0.932 sqrt(7931250 / 210000 / 25) = 1.1455316;
  // rho = (1.1455316 - 0.22) / 1.1455316^2 = 0.7053052;
  // 0.7053052 x 235 x 5 x 125 = 103591.70, less 40000 = 63591.70.
  c.ColumnWebCompressionResistance(width, res, 5);
  EXPECT_NEAR(res, 63591.70, 0.01);
}

TEST(JointColumnWebCompression, RolledTakesRootRadiusAndHalfShare) {
  TJointCalc c = CompressionJoint();
  c.SectionKind = 2;
  c.fyWeb2 = 0;  // set equal to the flange's
  c.aw2 = 12;
  c.tfBot1 = 99;  // set equal to tfTop1
  c.EndForce[1].N = 100;
  c.AxialShare1 = 0.9;  // replaced by 0.5
  double width = 0;
  double res = 0;
  c.ColumnWebCompressionResistance(width, res, 10);
  EXPECT_EQ(c.ErrorCode, 0);
  // beff = 10 + 40 + 5 (15 + 12) = 185; dwc = 300 - 30 - 24 = 246;
  // lambda = 0.932 sqrt(185 x 246 x 235 / 210000 / 100) = 0.932 x 0.7135
  // = 0.665 <= 0.673: rho 1; 235 x 10 x 185 = 434750 less 100000 x 0.5.
  EXPECT_DOUBLE_EQ(width, 185);
  EXPECT_NEAR(res, 384750, 1e-6);
  EXPECT_EQ(c.AxialShare1, 0.5);
}

TEST(JointColumnWebCompression, WebWithoutThicknessStopsWithItsNumber) {
  TJointCalc c = CompressionJoint();
  double width = 3;
  double res = 4;
  c.ColumnWebCompressionResistance(width, res, 0);
  EXPECT_EQ(c.ErrorCode, jeColumnWebCompression);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(res, 4);
}

TJointCalc TensionJoint() {
  TJointCalc c;
  c.SectionKind = 1;
  c.GammaM0 = 1;
  c.fyWeb1 = 235;
  c.fyWeb2 = 235;
  c.AvColumn = 1000;
  c.Beta = 0;
  c.AxialShare1 = 0.5;
  c.RowAxialFactor = 0.25;
  c.EndForce[1].N = 50;
  c.EndForce[1].V = 20;
  return c;
}

TEST(JointWebTension, AxialShareOfTheRow) {
  TJointCalc c = TensionJoint();
  double col = 0;
  double colTwin = 0;
  double beam = 0;
  double beamTwin = 0;
  // 235 x 200 x 10 = 470000, plus (1 - 0.5) x 50000 x 0.25 = 6250.
  c.ColumnWebTensionResistance(10, 200, col);
  c.ColumnWebTensionResistanceReport(10, 200, colTwin);
  c.BeamWebTensionResistance(200, 10, beam);
  c.BeamWebTensionResistanceReport(200, 10, beamTwin);
  EXPECT_EQ(c.ErrorCode, 0);
  EXPECT_NEAR(col, 476250, 1e-6);
  EXPECT_NEAR(beam, 476250, 1e-6);
  EXPECT_EQ(colTwin, col);
  EXPECT_EQ(beamTwin, beam);

  // Beam at 90 degrees: N' = cos N - sin V = -20 kN:
  // 470000 - 0.5 x 20000 x 0.25 = 467500.
  c.BeamAngle = 90;
  c.BeamWebTensionResistance(200, 10, beam);
  EXPECT_NEAR(beam, 467500, 1e-3);

  // Column web with beta 1 and x = 10 x 200 / 1000 = 2: omega1 = 1/sqrt(6.2)
  // = 0.4016096645; 0.4016096645 x 470000 = 188756.54, less 2500.
  c.Beta = 1;
  c.ColumnWebTensionResistance(10, 200, col);
  EXPECT_NEAR(col, 186256.54, 0.01);
}

TEST(JointWebTension, RolledWebsTakeTheFlangeStrength) {
  TJointCalc c = TensionJoint();
  c.SectionKind = 2;
  c.fyFlange1 = 355;
  c.fyFlange2 = 275;
  c.RowAxialFactor = 0;
  double beam = 0;
  double col = 0;
  c.BeamWebTensionResistance(100, 10, beam);
  c.ColumnWebTensionResistance(10, 100, col);
  EXPECT_NEAR(beam, 355000, 1e-6);  // 355 x 100 x 10
  EXPECT_NEAR(col, 275000, 1e-6);   // 275 x 100 x 10
}

struct TTensionFailCase {
  int32_t which;  // 0 beam, 1 beam twin, 2 column, 3 column twin
  int32_t expected;
};

class JointWebTensionFailTest : public ::testing::TestWithParam<TTensionFailCase> {};

TEST_P(JointWebTensionFailTest, OwnNumberAndResultKept) {
  TJointCalc c = TensionJoint();
  c.GammaM0 = 0;
  double r = 9;
  switch (GetParam().which) {
    case 0: c.BeamWebTensionResistance(200, 10, r); break;
    case 1: c.BeamWebTensionResistanceReport(200, 10, r); break;
    case 2: c.ColumnWebTensionResistance(10, 200, r); break;
    default: c.ColumnWebTensionResistanceReport(10, 200, r); break;
  }
  EXPECT_EQ(c.ErrorCode, GetParam().expected);
  EXPECT_EQ(r, 9);
}

INSTANTIATE_TEST_SUITE_P(Cases, JointWebTensionFailTest,
                         ::testing::Values(TTensionFailCase{0, jeBeamWebTension},
                                           TTensionFailCase{1, jeBeamWebTensionReport},
                                           TTensionFailCase{2, jeColumnWebTension},
                                           TTensionFailCase{3, jeColumnWebTensionReport}));

TEST(JointBeamFlangeCompression, LeverArmAndAxialShare) {
  TJointCalc c;
  c.SectionKind = 1;
  c.h1 = 420;
  c.tfTop1 = c.tfBot1 = 10;
  c.SlotIndex = 6;  // the next entry is index 0
  c.MomentRes1[0] = 4.1e8;
  c.EndForce[1].N = 100;
  c.AxialShare1 = 0.3;
  double res = 0;
  // No lever arm yet: z = 420 - 10 = 410; 4.1e8 / 410 - 100000 x 0.3 = 970000.
  c.BeamFlangeCompressionResistance(res);
  EXPECT_NEAR(res, 970000, 1e-6);
  EXPECT_EQ(c.ReducedMoment, 4.1e8);
  // z = 400: 1025000 - 30000 = 995000.
  c.JointLeverArm[5] = 400;
  c.BeamFlangeCompressionResistance(res);
  EXPECT_NEAR(res, 995000, 1e-6);
  // Rolled: share 0.5: 1025000 - 50000 = 975000.
  c.SectionKind = 2;
  c.BeamFlangeCompressionResistance(res);
  EXPECT_NEAR(res, 975000, 1e-6);
  EXPECT_EQ(c.AxialShare1, 0.5);
  EXPECT_EQ(c.ErrorCode, 0);
}

TEST(JointColumnStress, LargestOfTheThreeCandidates) {
  TJointCalc c;
  c.JointLayout = "a";
  c.MomentSum[0] = 1e8;
  c.SecondMoment2 = 1e8;
  c.Centroid2 = 100;
  c.h2 = 300;
  c.Area2 = 1e4;
  // Joint: 1e8 / 1e8 x 100 = 100, no shear: 100.
  // End 2: M 200 kNm >= 0, c = 100: 200; N 500 kN: 50; sqrt(42500) = 206.16.
  c.EndForce[2] = {200, 0, 500};
  // End 4: M -150 kNm, c = 300 - 100 = 200: -300; N 0: 300 governs.
  c.EndForce[4] = {-150, 0, 0};
  double stress = 0;
  c.ColumnStress(stress);
  EXPECT_EQ(c.ErrorCode, 0);
  EXPECT_NEAR(stress, 300, 1e-9);

  c.EndForce[4] = {};
  c.ColumnStress(stress);
  EXPECT_NEAR(stress, 206.1552813, 1e-6);  // sqrt(40000 + 2500)

  // A splice has no column: nothing changes.
  c.JointLayout = "c";
  stress = 5;
  c.ColumnStress(stress);
  EXPECT_EQ(stress, 5);
}

TEST(JointColumnStress, ColumnWithoutAreaStopsWithItsNumber) {
  TJointCalc c;
  c.JointLayout = "a";
  c.SecondMoment2 = 1e8;
  c.Area2 = 0;
  double stress = 5;
  c.ColumnStress(stress);
  EXPECT_EQ(c.ErrorCode, jeColumnStress);
  EXPECT_EQ(stress, 5);
}

}  // namespace joint_webs_test
