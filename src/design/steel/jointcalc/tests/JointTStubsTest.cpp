// T-stub geometry, the alpha chart and the effective lengths of the bolt
// rows: values worked by hand from the chart and the length patterns
// (pi as 3.1415926, 2 pi as 6.2831852, sqrt2 as 1.41421356).
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/tests/JointInputLines.h"

namespace {

constexpr double kTStubTol = 1e-6;

// ---- alpha chart -------------------------------------------------------------

struct TAlphaCase {
  const char* what;
  double lambda1;
  double lambda2;
  double alpha;
  double lambda1After;
};

class JointAlphaChartTest : public ::testing::TestWithParam<TAlphaCase> {};

TEST_P(JointAlphaChartTest, InterpolatesTheChart) {
  const TAlphaCase& c = GetParam();
  TJointCalc calc;
  double lambda1 = c.lambda1;
  double alpha = -1;
  calc.AlphaFromChart(c.lambda2, lambda1, alpha);
  EXPECT_EQ(calc.ErrorCode, 0) << c.what;
  EXPECT_NEAR(alpha, c.alpha, 1e-9) << c.what;
  EXPECT_DOUBLE_EQ(lambda1, c.lambda1After) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, JointAlphaChartTest,
                         ::testing::Values(
                             // Below the first row and above the last: the chart's end values.
                             TAlphaCase{"below 0.20", 0.5, 0.1999, 8.0, 0.5},
                             TAlphaCase{"above 0.90", 0.5, 0.9001, 4.45, 0.5},
                             // lambda2 = 0.20 uses rows 0.20 and 0.25 with weight 0 on 0.25:
                             // row 0.20 is 8.00 (row 0.25 would give (7.90 + 7.80) / 2).
                             TAlphaCase{"row 0.20", 0.55, 0.2, 8.0, 0.55},
                             // lambda2 = 0.90 uses rows 0.85 and 0.90, all weight on 0.90;
                             // lambda1 0.15 halfway between 4.93 and 4.50: 4.715.
                             TAlphaCase{"row 0.90", 0.15, 0.9, 4.715, 0.15},
                             // lambda1 above 1.4 reads the last column and becomes 1.4; lambda2
                             // halfway between 0.55 (5.00) and 0.60 (4.85): 4.925.
                             TAlphaCase{"lambda1 2.0", 2.0, 0.575, 4.925, 1.4},
                             TAlphaCase{"lambda1 1.4", 1.4, 0.575, 4.925, 1.4},
                             // lambda1 0 and lambda2 0.5: the first column, 8.00.
                             TAlphaCase{"lambda1 0", 0.0, 0.5, 8.0, 0.0},
                             // On a column line (0.3, weight 0 on 0.4) and a row (0.40): 7.05.
                             TAlphaCase{"on a cell", 0.3, 0.4, 7.05, 0.3},
                             // Inside a cell: the mean of 6.07, 5.77 (row 0.50, columns 0.4, 0.5)
                             // and 5.81, 5.50 (row 0.55): 23.15 / 4 = 5.7875.
                             TAlphaCase{"cell middle", 0.45, 0.525, 5.7875, 0.45}));

TEST(JointAlphaChart, ANegativeLambdaHasNoColumnAndStopsTheStep) {
  TJointCalc calc;
  double lambda1 = -0.1;
  double alpha = 3.0;
  calc.AlphaFromChart(0.5, lambda1, alpha);
  EXPECT_EQ(calc.ErrorCode, jeAlphaChart);
  EXPECT_EQ(alpha, 3.0);
}

// ---- T-stub geometry -----------------------------------------------------------

struct TGeometryCase {
  const char* what;
  int32_t otherSide;
  double sectionKind;
  const char* stiffening;
  double bTop2, bp;
  double ePlate2, eColumn, mPlate, mColumn, m2Column, m2ColumnB;
};

class JointTStubGeometryTest : public ::testing::TestWithParam<TGeometryCase> {};

// ePlate 50 (40 where the flange is narrower), tWeb1 10, awWeb 5, tWeb2 12,
// aw2 4 (welded) or r = 15 (rolled), RowPos 1..3 = 40, 50, 60.
// Plate weld allowance 0.8 x 1.41421356 x 5 = 5.65685425; column weld
// allowance 0.8 x 1.41421356 x 4 = 4.52548340.
TEST_P(JointTStubGeometryTest, DistancesOfBothTStubs) {
  const TGeometryCase& c = GetParam();
  TJointCalc calc;
  calc.OtherSideKind = c.otherSide;
  calc.SectionKind = c.sectionKind;
  calc.ColumnStiffening = c.stiffening;
  calc.bTop2 = c.bTop2;
  calc.bp = c.bp;
  calc.ePlate = c.bTop2 >= c.bp ? 50 : 40;
  calc.tWeb1 = 10;
  calc.awWeb = 5;
  calc.tWeb2 = 12;
  calc.aw2 = c.sectionKind == 1 ? 4 : 15;
  calc.RowPos[1] = 40;
  calc.RowPos[2] = 50;
  calc.RowPos[3] = 60;
  calc.ComputeTStubGeometry();
  EXPECT_EQ(calc.ErrorCode, 0);
  EXPECT_NEAR(calc.ePlate2, c.ePlate2, kTStubTol) << c.what;
  EXPECT_NEAR(calc.eColumn, c.eColumn, kTStubTol) << c.what;
  EXPECT_NEAR(calc.mPlate, c.mPlate, kTStubTol) << c.what;
  EXPECT_NEAR(calc.mColumn, c.mColumn, kTStubTol) << c.what;
  EXPECT_NEAR(calc.m2Column, c.m2Column, kTStubTol) << c.what;
  EXPECT_NEAR(calc.m2ColumnB, c.m2ColumnB, kTStubTol) << c.what;
  // mx = 50 - 5.65685425, ex = RowPos[1], m2 of the plate = 60 - 5.65685425.
  EXPECT_NEAR(calc.mxPlate, 44.34314575, kTStubTol);
  EXPECT_NEAR(calc.exPlate, 40, kTStubTol);
  EXPECT_NEAR(calc.m2Plate, 54.34314575, kTStubTol);
  EXPECT_NEAR(calc.wPlate, c.bp - 2 * c.ePlate2, kTStubTol);
  EXPECT_NEAR(calc.wColumn, c.bTop2 - 2 * c.eColumn, kTStubTol);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointTStubGeometryTest,
    ::testing::Values(
        // Flange 300 wider than plate 250: ePlate2 = 50, eColumn = (300 - 250
        // + 100) / 2 = 75; mPlate = (250 - 10 - 11.3137085 - 100) / 2 =
        // 64.34314575; mColumn = (300 - 12 - 9.0509668 - 150) / 2 =
        // 64.4745166; m2 = 50 - 4.5254834, 60 - 4.5254834.
        TGeometryCase{"welded", 2, 1, "c", 300, 250, 50, 75, 64.34314575, 64.4745166, 45.4745166, 55.4745166},
        // Rolled column: 0.8 r = 12 without sqrt2: mColumn = (300 - 12 - 24
        // - 150) / 2 = 57; m2 of the column from the plate weld: 50 -
        // 5.65685425; m2B = RowPos[3] = 60 without a stiffener ("c") ...
        TGeometryCase{"rolled c", 2, 2, "c", 300, 250, 50, 75, 64.34314575, 57, 44.34314575, 60},
        // ... and 60 - 5.65685425 with one ("a").
        TGeometryCase{"rolled a", 2, 2, "a", 300, 250, 50, 75, 64.34314575, 57, 44.34314575, 54.34314575},
        // Flange 200 narrower than plate 250, ePlate 40: eColumn = 40,
        // ePlate2 = (250 - 200 + 80) / 2 = 65; mPlate = (250 - 10 - 11.3137085
        // - 130) / 2 = 49.34314575; mColumn = (200 - 12 - 9.0509668 - 80) / 2
        // = 49.4745166.
        TGeometryCase{"narrow flange", 2, 1, "c", 200, 250, 65, 40, 49.34314575, 49.4745166, 45.4745166,
                      55.4745166},
        // A splice takes ePlate 40 on both sides: mPlate = (250 - 10 -
        // 11.3137085 - 80) / 2 = 74.34314575; mColumn = (200 - 12 - 9.0509668
        // - 80) / 2 = 49.4745166.
        TGeometryCase{"splice", 1, 1, "c", 200, 250, 40, 40, 74.34314575, 49.4745166, 45.4745166,
                      55.4745166}));

// ---- effective lengths ---------------------------------------------------------

// alpha 6, m 40, e 50, tf 10: 2m + 0.625e = 111.25, 4m + 1.25e = 222.5,
// pi m = 125.663704, 2 pi m = 251.327408, alpha m = 240.
TJointCalc LengthsJoint(const char* extended, const char* stiffening, int32_t rows, double total) {
  TJointCalc calc;
  calc.ExtensionBoltRow = extended;
  calc.ColumnStiffening = stiffening;
  calc.RowCount[0] = rows;
  calc.RowCountTotal = total;
  calc.tfTop1 = 10;
  return calc;
}

struct TLeffEntry {
  int32_t entry;
  double mode1, mode2;
};

void ExpectEntries(const TJointCalc& calc, std::initializer_list<TLeffEntry> entries, const char* what) {
  for (const TLeffEntry& e : entries) {
    EXPECT_NEAR(calc.LeffMode1[size_t(e.entry)], e.mode1, kTStubTol) << what << " entry " << e.entry;
    EXPECT_NEAR(calc.LeffMode2[size_t(e.entry)], e.mode2, kTStubTol) << what << " entry " << e.entry;
  }
}

TEST(JointEffectiveLengths, FlushPlateUnstiffenedColumnAllRows) {
  TJointCalc calc = LengthsJoint("n", "c", 2, 2);
  calc.RowPos = {20, 0, 0, 45, 80};
  calc.EffectiveLengths(6, 40, calc.LeffMode2, calc.LeffMode1, 50);
  EXPECT_EQ(calc.ErrorCode, 0);
  ExpectEntries(calc,
                {// [11]: min(111.25 + 40, 20 + 10 + 45 + 40 = 115); min(125.663704
                 // + 80, 2 x 75 + 80 = 230).
                 {11, 205.663704, 115},
                 // alone: 222.5; min(251.327408, 222.5).
                 {20, 222.5, 222.5},
                 {2, 222.5, 222.5},
                 // [33], "c", all rows, 2 x 45 > p5 = 0: 0.5 x 80 + 240 -
                 // 111.25 = 168.75; 80 + 125.663704.
                 {33, 205.663704, 168.75},
                 {10, 240, 240},
                 // [1]: min(222.5, 111.25 + 20 + 10 + 45 = 186.25); min(251.33,
                 // 125.66 + 150, 186.25).
                 {1, 186.25, 186.25},
                 // [3] of "c" with all rows: entry [10].
                 {3, 240, 240}},
                "flush");
}

TEST(JointEffectiveLengths, ExtendedPlateStiffenedColumnAndTheExtensionRow) {
  TJointCalc calc = LengthsJoint("y", "a", 3, 3);
  calc.RowPos = {0, 40, 50, 45, 80};
  calc.AlphaPlate = 6;
  calc.mPlate = 40;
  calc.ePlate2 = 50;
  calc.mxPlate = 15;
  calc.exPlate = 40;
  calc.bp = 300;
  calc.wPlate = 100;
  calc.ExtensionStiffener = 2;
  calc.EndPlateEffectiveLengths();
  EXPECT_EQ(calc.ErrorCode, 0);
  ExpectEntries(calc,
                {// [11], "a": 0.5 x 80 + 240 - 111.25 = 168.75; 125.663704 + 80.
                 {11, 205.663704, 168.75},
                 {33, 205.663704, 168.75},
                 // [1] = [10] = 240 with a stiffener; [3] = [1] ("a", all rows).
                 {1, 240, 240},
                 {3, 240, 240},
                 // The extension row, mx 15, ex 40: min(60 + 50 = 110, 30 + 50 +
                 // 25 = 105, 150, 50 + 30 + 25 = 105) = 105; min(94.247778,
                 // 47.123889 + 100, 47.123889 + 100, 105) = 94.247778.
                 {0, 94.247778, 105}},
                "extended");

  // A stiffened extension takes the first row's lengths.
  calc.ExtensionStiffener = 1;
  calc.EndPlateEffectiveLengths();
  ExpectEntries(calc, {{0, 240, 240}}, "stiffened extension");
}

TEST(JointEffectiveLengths, AStiffenerBesideTheFirstRowOfAFlushPlate) {
  TJointCalc calc = LengthsJoint("n", "d", 3, 4);
  calc.RowPos = {20, 0, 0, 45, 80, 70, 60};
  calc.RowMark[0][0] = 10;  // cleared for a flush plate
  calc.RowMark[0][1] = 10;
  calc.EffectiveLengths(6, 40, calc.LeffMode2, calc.LeffMode1, 50);
  EXPECT_EQ(calc.ErrorCode, 0);
  EXPECT_EQ(calc.RowMark[0][0], 0);
  ExpectEntries(calc,
                {// The marked first row: 0.5 (0 + 10 + 45) + 240 - 111.25 =
                 // 156.25; 125.663704 + 55.
                 {11, 180.663704, 156.25},
                 // [2] the alpha pattern: 240, min(251.33, 240).
                 {2, 240, 240},
                 // [1] keeps its mode 2 length 186.25 and its mode 1 length
                 // takes [2]'s 240, held to 186.25.
                 {1, 186.25, 186.25},
                 // The inner row 2: (80 + 70) / 2 = 75, twice that 150.
                 {22, 150, 75},
                 // [33], "d": 0.5 x 70 + 111.25 = 146.25; 70 + 125.663704.
                 {33, 195.663704, 146.25},
                 // [3] of "d": [2] as it was before the mark (222.5).
                 {3, 222.5, 222.5}},
                "flush marked");
}

TEST(JointEffectiveLengths, AStiffenerBeforeTheLastRowOfAnExtendedPlate) {
  TJointCalc calc = LengthsJoint("y", "c", 4, 4);
  calc.RowPos = {0, 40, 50, 45, 80, 70, 0};
  calc.RowMark[0][3] = 10;
  calc.EffectiveLengths(6, 40, calc.LeffMode2, calc.LeffMode1, 50);
  EXPECT_EQ(calc.ErrorCode, 0);
  ExpectEntries(calc,
                {// [9]: min(111.25 + 0.5 (50 + 45 + 10) = 163.75, 0 + 40 + 52.5 =
                 // 92.5); min(125.663704 + 105, 80 + 105 = 185).
                 {9, 185, 92.5},
                 // [11]: 0.5 (50 + 45 + 10 + 80) = 92.5, twice 185.
                 {11, 185, 92.5},
                 // [0]: min(222.5, 111.25 + 0 + 40 = 151.25); min(251.33,
                 // 125.66 + 80, 151.25).
                 {0, 151.25, 151.25},
                 {1, 222.5, 222.5},
                 {3, 240, 240},
                 // Mark of row 3: [22] = 0.5 p4 + 240 - 111.25 = 168.75, p4 +
                 // 125.663704; [23] = 0.5 p6 + 128.75 = 128.75, p6 + 125.663704;
                 // row 3 is the one before the last: [33] takes [23].
                 {22, 205.663704, 168.75},
                 {23, 125.663704, 128.75},
                 {33, 125.663704, 128.75}},
                "extended marked");
}

TEST(JointEffectiveLengths, ARowCountPastTheTablesStopsTheStep) {
  for (const int32_t rows : {0, kJointMaxRows + 1, 1000000000}) {
    TJointCalc calc = LengthsJoint("n", "c", rows, rows);
    calc.EffectiveLengths(6, 40, calc.LeffMode2, calc.LeffMode1, 50);
    EXPECT_EQ(calc.ErrorCode, jeEffectiveLengths) << rows;
  }
  // Nine rows are the most a joint has; every entry stays inside its table.
  TJointCalc calc = LengthsJoint("n", "a", kJointMaxRows, kJointMaxRows);
  for (auto& mark : calc.RowMark[0]) mark = 10;
  calc.EffectiveLengths(6, 40, calc.LeffMode2, calc.LeffMode1, 50);
  EXPECT_EQ(calc.ErrorCode, 0);
}

// ---- a whole joint's T-stubs -------------------------------------------------

struct TJointTStubCase {
  const char* what;
  std::vector<std::string> lines;
  double mColumn, m2Column, m2ColumnB;
  double alphaColumn, alphaStiffener;
};

class JointTStubsOfAnInputTest : public ::testing::TestWithParam<TJointTStubCase> {};

// The extended end-plate joint of the input tests: plate 150 wide, e 30,
// web 7.1, beam weld 5 (5.65685425); column flange 200, web 9, weld 6
// (6.78822510) or root radius 18; RowPos 1..3 = 40, 45, 50; layout "a",
// stiffening "d".
// ePlate2 = 30, eColumn = (200 - 150 + 60) / 2 = 55;
// mPlate = (150 - 7.1 - 11.3137085 - 60) / 2 = 35.79314575;
// mx = 45 - 5.65685425 = 39.34314575; m2 of the plate 44.34314575.
// The plate's chart: lambda1 = 35.79314575 / 65.79314575 = 0.54402545,
// lambda2 = 44.34314575 / 65.79314575 = 0.67397820; cells (0.65; 0.5, 0.6)
// 5.00, 4.90 and (0.70) 4.84, 4.75; tx 0.4402545, ty 0.4795640:
// 4.9559745 + (4.7996218 - 4.9559745) x 0.4795640 = 4.8813556.
TEST_P(JointTStubsOfAnInputTest, DistancesAndAlphasOfTheJoint) {
  const TJointTStubCase& c = GetParam();
  TJointCalc calc;
  calc.ResetRun();
  ASSERT_EQ(calc.ReadInput(JointInputText(c.lines)), 0) << c.what;
  calc.CompleteInput();
  EXPECT_EQ(calc.ErrorCode, 0) << c.what;
  EXPECT_NEAR(calc.ePlate2, 30, kTStubTol) << c.what;
  EXPECT_NEAR(calc.eColumn, 55, kTStubTol) << c.what;
  EXPECT_NEAR(calc.mPlate, 35.79314575, kTStubTol) << c.what;
  EXPECT_NEAR(calc.mxPlate, 39.34314575, kTStubTol) << c.what;
  EXPECT_NEAR(calc.m2Plate, 44.34314575, kTStubTol) << c.what;
  EXPECT_NEAR(calc.AlphaPlate, 4.8813556, kTStubTol) << c.what;
  EXPECT_NEAR(calc.mColumn, c.mColumn, kTStubTol) << c.what;
  EXPECT_NEAR(calc.m2Column, c.m2Column, kTStubTol) << c.what;
  EXPECT_NEAR(calc.m2ColumnB, c.m2ColumnB, kTStubTol) << c.what;
  EXPECT_NEAR(calc.AlphaColumn, c.alphaColumn, kTStubTol) << c.what;
  EXPECT_NEAR(calc.AlphaStiffener, c.alphaStiffener, kTStubTol) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointTStubsOfAnInputTest,
    ::testing::Values(
        // Welded: mColumn = (200 - 9 - 13.5764502 - 110) / 2 = 33.7117749;
        // m2 = 45 - 6.7882251, 50 - 6.7882251. Column chart: lambda1 =
        // 33.7117749 / 88.7117749 = 0.3800147 (tx 0.800147), lambda2 =
        // 43.2117749 / 88.7117749 = 0.4871030 (ty 0.742061): rows 0.45 (6.70,
        // 6.28) and 0.50 (6.35, 6.07): 6.3639384 - 0.2379794 x 0.742061 =
        // 6.1873432. Stiffener chart: lambda2 = 38.2117749 / 88.7117749 =
        // 0.4307407 (ty 0.614815), rows 0.40 (7.05, 6.60) and 0.45 (6.70, 6.28): 6.6899340
        // - 0.3259956 x 0.614815 = 6.4895072.
        TJointTStubCase{"welded", JointWeldedExtendedLines(), 33.7117749, 38.2117749, 43.2117749, 6.1873432,
                        6.4895072},
        // Rolled: 0.8 r = 14.4: mColumn = (200 - 9 - 28.8 - 110) / 2 = 26.1;
        // m2 from the plate weld 39.34314575; m2B = 50 ("d"). lambda1 =
        // 26.1 / 81.1 = 0.3218249 (tx 0.218249); column lambda2 = 50 / 81.1 =
        // 0.6165228 (ty 0.330456), rows 0.60 (5.95, 5.50) and 0.65 (5.55,
        // 5.23): 5.8517879 - 0.3716276 x 0.330456 = 5.7289813; stiffener
        // lambda2 = 39.34314575 / 81.1 = 0.4851189 (ty 0.702379), rows 0.45
        // (6.70, 6.28) and 0.50 (6.35, 6.07): 6.6083354 - 0.3194451 x
        // 0.702379 = 6.3839639.
        TJointTStubCase{"rolled", JointRolledExtendedLines(), 26.1, 39.34314575, 50, 5.7289813, 6.3839639}));

}  // namespace
