// The tension and compression zones of a joint pass: every bolt row gets
// the smallest of the limits that apply to it (its own resistance, the
// groups it closes, the panel shear and compression left by the rows above,
// the plastic fall-off below a strong row), a row with nothing left ends the
// pass with the rows above it, and the panel and compression capacities
// follow the column's stiffening. Values worked by hand in the comments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "design/steel/jointcalc/JointCalc.h"

namespace jointrowforces_test {

// Four rows at lever arms 400, 300, 200, 100 mm with no web limits, bolts
// M20 8.8 in 20 mm plates: BoltTensionRes = min(1.88495556 x 20 x min(20 x
// 360, 20 x 360) / 1.25, 0.9 x 800 x 245 / 1.25) = min(217146.88, 141120)
// = 141120 N, so the plastic fall-off starts at 1.9 x 141120 = 268128 N.
void FourRows(TJointCalc& c, int32_t rows) {
  c.SlotIndex = 1;
  c.OtherSideKind = 2;
  c.JointLayout = "a";
  c.ColumnStiffening = "b";
  c.ExtensionBoltRow = "y";
  c.RowShift = 0;
  c.RowCount[0] = rows;
  c.BoltRowCount = rows;
  c.RowCountTotal = rows;
  c.Beta = 1;
  c.dm = 20;
  c.tfTop2 = 20;
  c.fuFlange2 = 360;
  c.tp = 20;
  c.fuPlate = 360;
  c.GammaM2 = 1.25;
  c.fub = 800;
  c.As = 245;
  for (int32_t i = 1; i <= 4; ++i) c.LeverArm[size_t(i)] = 500 - 100 * i;
}

struct TLimitCase {
  const char* name;
  int32_t rows;
  double panel;        // ShearPanelRes
  double beta;
  double compression;  // CompressionRes
  double rowRes;       // each row alone
  bool restart;
  int32_t rowsLeft;    // BoltRowCount after the assignment
  std::array<double, 5> forces;  // rows 1..4
};

class JointRowLimits : public testing::TestWithParam<TLimitCase> {};

// A stiffener beside every row: no row forms a group, so each row is limited
// by its own resistance and what the rows above left of the panel and the
// compression zone.
TEST_P(JointRowLimits, EachRowTakesTheSmallestLimit) {
  const TLimitCase& k = GetParam();
  TJointCalc c;
  FourRows(c, k.rows);
  for (size_t i = 0; i <= 5; ++i) c.RowMark[0][i] = 10;
  c.ShearPanelRes = k.panel;
  c.Beta = k.beta;
  c.CompressionRes = k.compression;
  for (size_t i = 1; i <= 4; ++i) c.RowRes[i] = k.rowRes;
  c.GroupPass = 11;
  EXPECT_EQ(c.AssignRowForces(), k.restart);
  EXPECT_EQ(c.ErrorCode, 0);
  EXPECT_EQ(c.BoltRowCount, k.rowsLeft);
  for (size_t i = 1; i <= 4; ++i) EXPECT_NEAR(c.RowForce[0][i], k.forces[i], 1e-6) << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointRowLimits,
    testing::Values(
        // Each row its own 100000.
        TLimitCase{"OwnResistance", 4, 1E6, 1, 1E6, 100000, false, 4, {0, 100000, 100000, 100000, 100000}},
        // Compression 250000: rows 1, 2 take 100000, row 3 the 50000 left,
        // row 4 nothing, so the pass ends with three rows.
        TLimitCase{"Compression", 4, 1E6, 1, 250000, 100000, true, 3, {0, 100000, 100000, 50000, 0}},
        // Panel 300000 / Beta 2 = 150000: row 1 100000, row 2 50000, row 3 none.
        TLimitCase{"PanelOverBeta", 4, 300000, 2, 1E6, 100000, true, 2, {0, 100000, 50000, 0, 0}},
        // 200000.09 - 2 x 100000 = 0.09 left of the panel counts as nothing.
        TLimitCase{"RemainderBelowATenth", 4, 200000.09, 1, 1E6, 100000, true, 2, {0, 100000, 100000, 0, 0}},
        // Row 1 at 300000 >= 268128: below it F_i = 300000 x h_i / 400:
        // 300000 x 300 / 400 = 225000, x 200 / 400 = 150000, x 100 / 400 = 75000.
        TLimitCase{"PlasticFallOff", 4, 1E7, 1, 1E7, 300000, false, 4, {0, 300000, 225000, 150000, 75000}},
        // One row: only row 1, min(panel, compression, own) = 80000.
        TLimitCase{"OneRow", 1, 1E6, 1, 80000, 100000, false, 1, {0, 80000, 0, 0, 0}}),
    [](const testing::TestParamInfo<TLimitCase>& info) { return std::string(info.param.name); });

TEST(JointRowForces, FirstRowWithoutForceIsAnError) {
  // No panel resistance: row 1 gets 0 and the joint would report a moment
  // resistance of 0 as a result.
  TJointCalc c;
  FourRows(c, 4);
  for (size_t i = 0; i <= 5; ++i) c.RowMark[0][i] = 10;
  c.ShearPanelRes = 0;
  c.CompressionRes = 1E6;
  for (size_t i = 1; i <= 4; ++i) c.RowRes[i] = 100000;
  c.GroupPass = 11;
  EXPECT_FALSE(c.AssignRowForces());
  EXPECT_EQ(c.ErrorCode, TJointCalc::kErrTensionZone);
}

struct TGroupCase {
  const char* name;
  const char* stiffening;
  int32_t rows;
  int32_t stiffenerBelowRow;  // 0: none
  std::array<double, 5> forces;
  std::array<double, 5> governed;  // RowGovernMark
};

class JointRowGroups : public testing::TestWithParam<TGroupCase> {};

// Rows alone 100000 each (both sides); the group of rows 2-3 has 150000,
// 2-4 has 210000, 3-4 has 150000, 1-2 has 150000 and 1-3 has 1E6. The
// extension row forms no group while the column is stiffened at the beam's
// tension flange.
TEST_P(JointRowGroups, GroupsLimitTheRowThatClosesThem) {
  const TGroupCase& k = GetParam();
  TJointCalc c;
  FourRows(c, k.rows);
  c.ColumnStiffening = k.stiffening;
  c.ShearPanelRes = 1E7;
  c.CompressionRes = 1E7;
  for (size_t e = 0; e <= 11; ++e) c.ResColumn[e] = c.ResPlate[e] = 100000;
  for (size_t i = 1; i <= 4; ++i) c.RowRes[i] = 100000;
  c.ResColumn[23] = 150000;
  c.ResPlate[23] = 170000;
  c.ResColumn[24] = c.ResPlate[24] = 210000;
  c.ResColumn[34] = c.ResPlate[34] = 150000;
  c.ResColumn[12] = c.ResPlate[12] = 150000;
  c.ResColumn[13] = c.ResPlate[13] = 1E6;
  if (k.stiffenerBelowRow > 0) c.RowMark[0][size_t(k.stiffenerBelowRow)] = 10;
  c.GroupPass = 0;
  EXPECT_FALSE(c.AssignRowForces());
  EXPECT_EQ(c.ErrorCode, 0);
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_NEAR(c.RowForce[0][i], k.forces[i], 1e-6) << "row " << i;
    EXPECT_EQ(c.RowGovernMark[i], k.governed[i]) << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointRowGroups,
    testing::Values(
        // Row 3 closes the group 2-3: min(150000, 170000) - 100000 = 50000.
        TGroupCase{"PairBelowTheExtension", "b", 3, 0, {0, 100000, 100000, 50000, 0}, {0, 10, 10, 0, 0}},
        // A stiffener between rows 2 and 3: row 3 forms no group (it would
        // get 50000 from 2-3); row 4 only the pair 3-4: 150000 - 100000 =
        // 50000 (the group 2-4 across the stiffener would leave 210000 -
        // 200000 = 10000).
        TGroupCase{"StiffenerSplitsTheGroups", "b", 4, 2, {0, 100000, 100000, 100000, 50000}, {0, 10, 10, 10, 0}},
        // No stiffener at the tension flange: the extension row is a first
        // row like any other. The pair rule gives row 1 150000 x 400 / (400
        // + 300) = 85714.286 (its mark 12 then cleared); row 2 closes the
        // group 1-2: 150000 - 85714.286 = 64285.714; row 3 the group 1-3
        // (1E6 - 150000 left) so its own 100000 governs.
        TGroupCase{"ExtensionRowAsFirstRow",
                   "d",
                   3,
                   0,
                   {0, 150000.0 * 400 / 700, 150000 - 150000.0 * 400 / 700, 100000, 0},
                   {0, 0, 0, 10, 0}}),
    [](const testing::TestParamInfo<TGroupCase>& info) { return std::string(info.param.name); });

TEST(JointRowForces, LeverArmsAndAxialShares) {
  // Extended plate, rows 40 mm above the tension flange, 50 and 150 mm
  // below it; beam 400 x 150 x 10 flanges, web 8.
  TJointCalc c;
  c.SlotIndex = 1;
  c.ExtensionBoltRow = "y";
  c.JointLayout = "a";
  c.RowShift = 0;
  c.SectionKind = 1;
  c.h1 = 400;
  c.tfTop1 = c.tfBot1 = 10;
  c.bTop1 = 150;
  c.bBot1 = 120;  // taken as the top flange's
  c.tWeb1 = 8;
  c.PlateHeight = 480;
  c.RowPos[2] = 40;
  c.RowPos[3] = 50;
  c.RowPos[4] = 100;
  c.RowCount[0] = 3;
  c.RowLeverArms();
  // Row 1: 400 - 5 + 40 = 435; row 2: 395 - 10 - 50 = 335; row 3: 395 - 10 - 150 = 235.
  EXPECT_DOUBLE_EQ(c.LeverArm[1], 435);
  EXPECT_DOUBLE_EQ(c.LeverArm[2], 335);
  EXPECT_DOUBLE_EQ(c.LeverArm[3], 235);
  EXPECT_EQ(c.RowCount[0], 3);
  EXPECT_EQ(c.bBot1, 150);
  // Area 380 x 8 + 2 x 1500 = 6040; centroid from the tension face
  // (1500 x 5 + 3040 x 200 + 1500 x 395) / 6040 = 1208000 / 6040 = 200;
  // d_c = 395 - 200 = 195; D = 240 + 140 + 40 + (200 + 40) = 660.
  EXPECT_NEAR(c.RowAxialShare[1], 240.0 / 660, 1e-12);
  EXPECT_NEAR(c.RowAxialShare[2], 140.0 / 660, 1e-12);
  EXPECT_NEAR(c.RowAxialShare[3], 40.0 / 660, 1e-12);

  // The last row 400 mm further down has no lever arm: 395 - 10 - 450 < 0.
  c.RowPos[4] = 400;
  c.RowCount[0] = 3;
  c.RowLeverArms();
  EXPECT_EQ(c.RowCount[0], 2);
}

TEST(JointRowForces, FlushPlateRowsStartBelowTheFlange) {
  // Flush plate: row 1 is the first row below the flange, 50 mm under it:
  // 400 - 5 - 10 - 50 = 335; row 2 100 mm lower: 235.
  TJointCalc c;
  c.SlotIndex = 1;
  c.ExtensionBoltRow = "n";
  c.JointLayout = "a";
  c.RowShift = 1;
  c.SectionKind = 1;
  c.h1 = 400;
  c.tfTop1 = c.tfBot1 = 10;
  c.bTop1 = c.bBot1 = 150;
  c.tWeb1 = 8;
  c.RowPos[3] = 50;
  c.RowPos[4] = 100;
  c.RowCount[0] = 2;
  c.RowLeverArms();
  EXPECT_DOUBLE_EQ(c.LeverArm[1], 335);
  EXPECT_DOUBLE_EQ(c.LeverArm[2], 235);
  EXPECT_EQ(c.RowCount[0], 2);
  // d_c = 195 (as for the extended plate): D = 140 + 40 = 180.
  EXPECT_NEAR(c.RowAxialShare[1], 140.0 / 180, 1e-12);
  EXPECT_NEAR(c.RowAxialShare[2], 40.0 / 180, 1e-12);
}

struct TMarkCase {
  const char* stiffening;
  int32_t rowShift;
  std::array<double, 6> marks;  // entries 0..5 with four rows
};

class JointStiffenerMarks : public testing::TestWithParam<TMarkCase> {};

// "a", "b": a stiffener at the tension flange, above the first row below it
// (entry 1 - RowShift); "a", "c": one at the compression flange, below the
// last of the four rows (entry 4).
TEST_P(JointStiffenerMarks, StiffenersAtTheBeamFlanges) {
  const TMarkCase& k = GetParam();
  TJointCalc c;
  c.SlotIndex = 2;
  c.ColumnStiffening = k.stiffening;
  c.RowShift = k.rowShift;
  c.RowCountTotal = 4;
  c.MarkColumnStiffeners();
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(c.RowMark[1][i], k.marks[i]) << k.stiffening << " entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, JointStiffenerMarks,
                         testing::Values(TMarkCase{"a", 0, {0, 10, 0, 0, 10, 0}},
                                         TMarkCase{"a", 1, {10, 0, 0, 0, 10, 0}},
                                         TMarkCase{"b", 1, {10, 0, 0, 0, 0, 0}},
                                         TMarkCase{"c", 0, {0, 0, 0, 0, 10, 0}},
                                         TMarkCase{"d", 0, {0, 0, 0, 0, 0, 0}}));

// ---- compression zone and column web panel ----

struct TPanelCase {
  const char* name;
  const char* layout;
  const char* stiffening;
  double diagonal;
  double expected;  // ShearPanelRes after the compression zone
};

class JointPanel : public testing::TestWithParam<TPanelCase> {};

// Column: web 235 N/mm2, Av 2000 mm2, flanges 200 x 15; beam 400 deep with
// 150 x 10 flanges; gamma_M0 1. Web alone: 0.9 x 235 x 2000 / sqrt(3) =
// 423000 / 1.7320508 = 244219.164 N. Frame of stiffeners at both flanges:
// F = 2 x 15^2 x 200 = 90000, G = 2 x 10^2 x 150 = 30000, d_s = 390;
// V1 = 4 x 90000 x 0.25 x 235 x 0.5 / 390 = 27115.385,
// V2 = (30000 + 90000) x 0.5 x 235 x 0.5 / 390 = 18076.923 (governs).
TEST_P(JointPanel, PanelResistance) {
  const TPanelCase& k = GetParam();
  TJointCalc c;
  c.SlotIndex = 1;
  c.JointLayout = k.layout;
  c.OtherSideKind = c.JointLayout == "c" ? 1 : 2;
  c.ColumnStiffening = k.stiffening;
  c.DiagonalStiffener = k.diagonal;
  c.SectionKind = 1;
  c.fyWeb2 = 235;
  c.fyFlange2 = 235;
  c.fyFlange1 = 235;
  c.AvColumn = 2000;
  c.GammaM0 = 1;
  c.tfTop2 = c.tfBot2 = 15;
  c.bTop2 = c.bBot2 = 200;
  c.tfTop1 = c.tfBot1 = 10;
  c.bTop1 = c.bBot1 = 150;
  c.h1 = 400;
  c.FlangeCompressionRes = 500000;
  c.ColumnWebPanel();
  c.CompressionZone();
  EXPECT_EQ(c.ErrorCode, 0);
  EXPECT_NEAR(c.ShearPanelRes, k.expected, 1e-3);
  EXPECT_EQ(c.CompressionRes, 500000);  // the flange's: no web check with "a", "c"
  EXPECT_EQ(c.ColumnWebCompressionRes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointPanel,
    testing::Values(TPanelCase{"WebAlone", "a", "c", 2, 244219.16386721},
                    TPanelCase{"FrameOfStiffeners", "a", "a", 2, 244219.16386721 + 18076.92307692},
                    TPanelCase{"DiagonalStiffener", "b", "c", 1, 24421916.386721},
                    // A splice has no panel: ten times the compression capacity.
                    TPanelCase{"Splice", "c", "a", 2, 5000000}),
    [](const testing::TestParamInfo<TPanelCase>& info) { return std::string(info.param.name); });

TEST(JointCompressionZone, NoFlangeValueLeavesNoLimit) {
  // A flange value of 0 is not a limit: the capacity stays at 1E20.
  TJointCalc c;
  c.OtherSideKind = 2;
  c.ColumnStiffening = "a";
  c.FlangeCompressionRes = 0;
  c.CompressionZone();
  EXPECT_EQ(c.CompressionRes, 1E20);
}

}  // namespace jointrowforces_test
