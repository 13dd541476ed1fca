// Bolt rows in tension and the bolts in shear: the T-stub's three modes and
// their ties, n = min(e, 1.25 m), punching against bolt tension, the group
// sums of the effective lengths, the governing side per row, and the shear
// and bearing of the bolt group with the tension interaction. Values worked
// by hand (0.6 pi as 1.88495556).
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "design/steel/jointcalc/JointCalc.h"

namespace {

constexpr double kBoltRowTol = 1e-6;

// ---- the T-stub's modes --------------------------------------------------------

// gammaM2 1.25, dm 30, fu 360, As 245, fub 800. Bolt tension 0.9 x 800 x 245
// / 1.25 = 141120; punching with t = 20: 1.88495556 x 30 x 20 x 360 / 1.25 =
// 325720.32 (t = 5: 81430.080192). Two bolts: mode 3 = 282240.
struct TTStubCase {
  const char* what;
  double mpl1, mpl2, m, e, t;
  int32_t row;
  char side;
  const char* layout;
  double result;
  int32_t mode;
};

class JointTStubModeTest : public ::testing::TestWithParam<TTStubCase> {};

TEST_P(JointTStubModeTest, GoverningModeAndResistance) {
  const TTStubCase& c = GetParam();
  TJointCalc calc;
  calc.GammaM2 = 1.25;
  calc.ExtensionStiffener = 2;
  calc.JointLayout = c.layout;
  calc.mxPlate = 20;
  calc.exPlate = 30;
  double nb = 2;
  double result = -1;
  calc.TStubResistance(nb, c.mpl1, c.side, c.row, result, 245, 800, 360, c.t, 30, c.e, c.m, c.mpl2);
  EXPECT_EQ(calc.ErrorCode, 0) << c.what;
  EXPECT_NEAR(result, c.result, 1e-4) << c.what;
  EXPECT_EQ(nb, c.mode) << c.what;
  const TJointGroupTable& modes = c.side == kPlateSide ? calc.ModePlate : calc.ModeColumn;
  EXPECT_EQ(modes[size_t(c.row)], c.mode) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, JointTStubModeTest,
                         ::testing::Values(
                             // m 40, e 60: n = min(60, 50) = 50. Mode 1 = 4 x 1e6 / 40 = 100000;
                             // mode 2 = (2e6 + 50 x 2 x 141120) / 90 = 179022.2.
                             TTStubCase{"mode 1", 1e6, 1e6, 40, 60, 20, 2, 'o', "a", 100000, 1},
                             // e 30 < 1.25 m: n = 30: (2e6 + 30 x 2 x 141120) / 70 = 10467200 / 70.
                             TTStubCase{"n = e", 1e7, 1e6, 40, 30, 20, 2, 'o', "a", 149531.428571, 2},
                             // e 50 = 1.25 m: n = 50 either way: (2e6 + 14112000) / 90.
                             TTStubCase{"e = 1.25 m", 1e7, 1e6, 40, 50, 20, 2, 'o', "a", 179022.222222, 2},
                             // Mode 1 = 4 x 2e6 / 40 = 200000 = mode 2 = (3888000 + 14112000) / 90:
                             // the tie reports mode 2.
                             TTStubCase{"1 = 2", 2e6, 1944000, 40, 60, 20, 2, 'h', "a", 200000, 2},
                             // Mode 2 = (2e7 + 14112000) / 90 = 379022.2 > mode 3 = 282240.
                             TTStubCase{"mode 3", 1e7, 1e7, 40, 60, 20, 2, 'h', "a", 282240, 3},
                             // Mode 2 = (11289600 + 14112000) / 90 = 282240 = mode 3: mode 2 stays.
                             TTStubCase{"2 = 3", 1e7, 5644800, 40, 60, 20, 2, 'h', "a", 282240, 2},
                             // Mode 1 = 4 x 2822400 / 40 = 282240 = mode 3: mode 1 stays.
                             TTStubCase{"1 = 3", 2822400, 1e7, 40, 60, 20, 2, 'h', "a", 282240, 1},
                             // t 5: punching 81430.080192 per bolt governs; mode 3 = 162860.160384.
                             TTStubCase{"punching", 1e8, 1e8, 40, 60, 5, 2, 'h', "a", 162860.160384, 3},
                             // The extension row (row 0) of an unstiffened extension on the plate:
                             // mx 20, ex 30: mode 1 = 4e6 / 20 = 200000 < (2e6 + 25 x 2 x 141120)
                             // / 45 = 201244.4.
                             TTStubCase{"extension plate", 1e6, 1e6, 40, 60, 20, 0, 'h', "a", 200000, 1},
                             // ... on the column side of layout "b" too; layout "a" keeps m and e.
                             TTStubCase{"extension column b", 1e6, 1e6, 40, 60, 20, 0, 'o', "b", 200000, 1},
                             TTStubCase{"extension column a", 1e6, 1e6, 40, 60, 20, 0, 'o', "a", 100000, 1}));

TEST(JointTStubMode, AStubWithoutPositiveMOrEStopsTheStep) {
  for (const auto& [m, e] : {std::pair{0.0, 60.0}, std::pair{-5.0, 60.0}, std::pair{40.0, 0.0}}) {
    TJointCalc calc;
    calc.GammaM2 = 1.25;
    double nb = 2;
    double result = 7;
    calc.TStubResistance(nb, 1e6, kPlateSide, 2, result, 245, 800, 360, 20, 30, e, m, 1e6);
    EXPECT_EQ(calc.ErrorCode, jeTStubResistance) << m << " " << e;
    EXPECT_EQ(result, 7);
    EXPECT_EQ(nb, 2);
  }
}

// ---- rows and groups of one side ----------------------------------------------

TEST(JointBoltRows, PlasticMomentsWithABackingPlate) {
  // t 20, fy 235, gammaM0 1, backing 10 mm of 235: Mpl1 = 0.25 x 100 x 400 x
  // 235 + 0.5 x 0.25 x 100 x 100 x 235 = 2350000 + 293750 = 2643750;
  // Mpl2 = 0.25 x 120 x 400 x 235 = 2820000.
  TJointCalc calc;
  calc.ExtensionBoltRow = "n";
  calc.ColumnStiffening = "c";
  calc.RowCount[0] = 1;
  calc.RowCountTotal = 1;
  calc.GammaM0 = 1;
  calc.GammaM2 = 1.25;
  calc.As = 245;
  calc.fub = 800;
  calc.ExtensionStiffener = 2;  // no extension row to take m and e from
  calc.tBacking = 10;
  calc.fyBacking = 235;
  calc.LeffMode1.fill(100);
  calc.LeffMode2.fill(120);
  calc.BoltRowResistances(40, 60, 30, 20, 235, 360, kColumnSide, calc.LeffMode1, calc.LeffMode2);
  EXPECT_EQ(calc.ErrorCode, 0);
  EXPECT_NEAR(calc.Mpl1[1], 2643750, kBoltRowTol);
  EXPECT_NEAR(calc.Mpl2[1], 2820000, kBoltRowTol);
  // Mode 1 = 4 x 2643750 / 40 = 264375; mode 2 = (5640000 + 14112000) / 90
  // = 219466.7; mode 3 = 282240: mode 2.
  EXPECT_NEAR(calc.ResColumn[1], 219466.666667, 1e-4);
  EXPECT_EQ(calc.ModeColumn[1], 2);
  // A flush plate has no extension row (entry 0); one row: no group.
  EXPECT_EQ(calc.ResColumn[0], 0);
  EXPECT_EQ(calc.Mpl1[12], 0);
  EXPECT_EQ(calc.ResColumn[12], 0);
}

TEST(JointBoltRows, GroupsOfAFlushPlateSumTheirLengths) {
  // t 10, fy 100, gammaM0 1: 2500 N mm per mm of length.
  TJointCalc calc;
  calc.ExtensionBoltRow = "n";
  calc.ColumnStiffening = "c";
  calc.RowCount[0] = 3;
  calc.RowCountTotal = 3;
  calc.GammaM0 = 1;
  calc.GammaM2 = 1.25;
  calc.As = 245;
  calc.fub = 800;
  for (size_t k = 0; k <= 3; ++k) calc.LeffMode1[k] = calc.LeffMode2[k] = 100;
  calc.LeffMode1[11] = 100, calc.LeffMode2[11] = 90;
  calc.LeffMode1[22] = 150, calc.LeffMode2[22] = 200;
  calc.LeffMode1[33] = 120, calc.LeffMode2[33] = 130;
  calc.BoltRowResistances(40, 60, 30, 10, 100, 360, kPlateSide, calc.LeffMode1, calc.LeffMode2);
  EXPECT_EQ(calc.ErrorCode, 0);
  struct TGroup {
    size_t entry;
    double mpl1, mpl2;
  };
  // Rows 1-2: [11] + [22]: 100 capped to 90, + 150 = 240 (below 290):
  // 600000, 725000. Rows 1-3: + [33]: 360 (below 420): 900000, 1050000.
  // Rows 2-3: [22] + [33]: 270 (below 330): 675000, 825000.
  for (const TGroup& g :
       {TGroup{12, 600000, 725000}, TGroup{13, 900000, 1050000}, TGroup{23, 675000, 825000}}) {
    EXPECT_NEAR(calc.Mpl1[g.entry], g.mpl1, kBoltRowTol) << g.entry;
    EXPECT_NEAR(calc.Mpl2[g.entry], g.mpl2, kBoltRowTol) << g.entry;
  }
  // Groups from row 2 are evaluated ("c"): rows 2-3 with four bolts: mode 1 =
  // 4 x 675000 / 40 = 67500 < (1650000 + 50 x 4 x 141120) / 90.
  EXPECT_NEAR(calc.ResPlate[23], 67500, kBoltRowTol);
  EXPECT_EQ(calc.ModePlate[23], 1);
  EXPECT_EQ(calc.ResPlate[12], 0);
}

TEST(JointBoltRows, NoPartialFactorStopsTheStep) {
  TJointCalc calc;
  calc.ExtensionBoltRow = "n";
  calc.RowCount[0] = 1;
  calc.GammaM2 = 1.25;
  calc.BoltRowResistances(40, 60, 30, 10, 100, 360, kPlateSide, calc.LeffMode1, calc.LeffMode2);
  EXPECT_EQ(calc.ErrorCode, jeBoltRowResistances);
}

// ---- every plate kind, stiffening and row count ---------------------------------

// Each combination of plate kind, column stiffening and row count up to the
// nine rows a joint has runs the row stages with every table entry inside its
// table, keeps each row's mode 1 length alone within its mode 2 length, and
// gives each row a positive resistance.
TEST(JointBoltRows, EveryLayoutUpToNineRowsStaysInsideTheTables) {
  for (const char* extended : {"n", "y"}) {
    for (const char* stiffening : {"a", "b", "c", "d"}) {
      for (int32_t rows = 1; rows <= kJointMaxRows; ++rows) {
        TJointCalc calc;
        calc.ExtensionBoltRow = extended;
        calc.ColumnStiffening = stiffening;
        calc.JointLayout = "a";
        calc.ExtensionStiffener = 2;
        calc.RowCount[0] = rows;
        calc.RowCountTotal = rows;
        calc.GammaM0 = 1;
        calc.GammaM2 = 1.25;
        calc.As = 245;
        calc.fub = 800;
        calc.tfTop1 = 10;
        calc.mxPlate = 30;
        calc.exPlate = 40;
        calc.RowPos.fill(60);
        // Stiffeners beside every row, or beside none.
        const double mark = rows % 2 == 0 ? 10 : 0;
        for (int32_t i = 0; i <= rows; ++i) calc.RowMark[0][size_t(i)] = mark;
        calc.RowGovernMark[2] = 10;
        calc.EffectiveLengths(6, 40, calc.LeffMode2, calc.LeffMode1, 50);
        // Beside a stiffened column the extension row's lengths come from the
        // tension zone, not from the row patterns.
        if (calc.LeffMode2[0] == 0) calc.LeffMode1[0] = calc.LeffMode2[0] = 100;
        const std::string what = std::string(extended) + stiffening + std::to_string(rows);
        // A row alone: the mode 1 length never exceeds the mode 2 length
        // (entry 20 holds a group's end once the extension row is marked).
        for (const size_t k : {0, 1, 2, 3, 10, 20}) {
          if (k == 20 && mark != 0) continue;
          EXPECT_LE(calc.LeffMode1[k], calc.LeffMode2[k]) << what << " entry " << k;
        }
        calc.BoltRowResistances(40, 50, 30, 15, 235, 360, kPlateSide, calc.LeffMode1, calc.LeffMode2);
        calc.BoltRowResistances(40, 50, 30, 15, 235, 360, kColumnSide, calc.LeffMode1, calc.LeffMode2);
        calc.SelectRowResistances();
        calc.SelectGroupLengths(calc.LeffMode1, calc.LeffMode2);
        ASSERT_EQ(calc.ErrorCode, 0) << what;
        for (size_t i = 1; i <= size_t(rows); ++i) EXPECT_GT(calc.RowRes[i], 0) << what << " row " << i;
      }
    }
  }
}

// ---- the governing side and the group lengths ---------------------------------

TEST(JointRowSelection, EachRowTakesTheWeakerSide) {
  struct TCase {
    const char* extended;
    double mark1;
    std::array<double, 4> rowRes;  // rows 1..3 (entry 0 unused)
  };
  // Column singles [0..3] 50, 100, 200, 300; plate 80, 150, 120, 400.
  for (const TCase& c : {// Flush: row 3 the last row alone min(300, 400); row 2 an
                         // inner row min(200, 120); row 1 min(100, 150).
                         TCase{"n", 0, {0, 100, 120, 300}},
                         // A stiffener below row 1: row 2 takes entry [1].
                         TCase{"n", 10, {0, 100, 100, 300}},
                         // Extended: row 2 takes [1], row 1 the extension [0].
                         TCase{"y", 0, {0, 50, 100, 300}}}) {
    TJointCalc calc;
    calc.ExtensionBoltRow = c.extended;
    calc.RowCount[0] = 3;
    calc.RowCountTotal = 3;
    calc.RowMark[0][1] = c.mark1;
    calc.ResColumn[0] = 50, calc.ResColumn[1] = 100, calc.ResColumn[2] = 200, calc.ResColumn[3] = 300;
    calc.ResPlate[0] = 80, calc.ResPlate[1] = 150, calc.ResPlate[2] = 120, calc.ResPlate[3] = 400;
    calc.SelectRowResistances();
    EXPECT_EQ(calc.ErrorCode, 0);
    for (size_t i = 1; i <= 3; ++i)
      EXPECT_EQ(calc.RowRes[i], c.rowRes[i]) << c.extended << c.mark1 << " row " << i;
  }
}

TEST(JointRowSelection, GroupLengthsFollowTheRowsMarks) {
  struct TCase {
    const char* extended;
    std::array<double, 4> marks;  // RowGovernMark rows 0..3
    std::array<double, 4> mode1;  // entries 1..3 afterwards (0 unused)
  };
  // Entry k holds k (mode 1) and 100 + k (mode 2).
  for (const TCase& c : {// Flush: row 1 unmarked takes [11], row 2 marked [10], the
                         // last row unmarked [33].
                         TCase{"n", {0, 0, 10, 0}, {0, 11, 10, 33}},
                         // Extended "c": row 1 unmarked takes [9] (mode 2 [0]); row
                         // 2 unmarked [11]; the last row marked [10].
                         TCase{"y", {0, 0, 0, 10}, {0, 9, 11, 10}},
                         // Extended, row 1 marked: [0]; row 2 marked: [10].
                         TCase{"y", {0, 10, 10, 0}, {0, 0, 10, 33}}}) {
    TJointCalc calc;
    calc.ExtensionBoltRow = c.extended;
    calc.ColumnStiffening = "c";
    calc.RowCount[0] = 3;
    for (size_t i = 0; i < 4; ++i) calc.RowGovernMark[i] = c.marks[i];
    for (size_t k = 0; k < calc.LeffMode1.size(); ++k) {
      calc.LeffMode1[k] = double(k);
      calc.LeffMode2[k] = 100.0 + double(k);
    }
    calc.SelectGroupLengths(calc.LeffMode1, calc.LeffMode2);
    EXPECT_EQ(calc.ErrorCode, 0);
    for (size_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(calc.LeffMode1[i], c.mode1[i]) << c.extended << " row " << i;
      // Mode 2 follows mode 1's entry, but the extended first row always
      // takes [0].
      const double mode2 = (c.extended[0] == 'y' && i == 1) ? 100 : 100 + c.mode1[i];
      EXPECT_EQ(calc.LeffMode2[i], mode2) << c.extended << " row " << i;
    }
  }
}

TEST(JointRowCount, TheCounterStepsTheRowsUpToTheTotal) {
  TJointCalc calc;
  calc.BoltRowCount = 2;
  calc.RowCountTotal = 3;
  int32_t counter = 0;
  // First call: the counter becomes 1, no row is added.
  calc.CountBoltRow(counter);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(calc.BoltRowCount, 2);
  EXPECT_EQ(calc.RowFlag, "n");
  // Second: one more row.
  calc.CountBoltRow(counter);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(calc.BoltRowCount, 3);
  EXPECT_EQ(calc.RowFlag, "y");
  // All rows counted: nothing moves.
  calc.CountBoltRow(counter);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(calc.BoltRowCount, 3);
  EXPECT_EQ(calc.RowFlag, "n");
}

// ---- bolts in shear -------------------------------------------------------------

// Two bolts a row, d 20, As 245, fub 800, gammaM2 1.25, column flange 20 of
// fu 360 (7200), plate 15 of fu 360 (5400): ft = 5400. Shear of an "8.8"
// bolt: 0.6 x 800 x 245 / 1.25 = 94080. Bearing: alpha_b = min(50 / 60,
// 60 / 60 - 0.25 = 0.75) = 0.75; 2.5 x 0.75 x 5400 x 20 / 1.25 = 162000.
// F = 94080, 2F = 188160. Bolt tension: min(1.88495556 x 30 x 5400 / 1.25,
// 141120) = 141120; 2 x 1.4 x 141120 = 395136.
TJointCalc ShearJoint() {
  TJointCalc calc;
  calc.GammaM2 = 1.25;
  calc.BoltGrade = "8.8";
  calc.fub = 800;
  calc.As = 245;
  calc.dBolt = 20;
  calc.dm = 30;
  calc.fuFlange2 = 360;
  calc.tfTop2 = 20;
  calc.fuPlate = 360;
  calc.tp = 15;
  calc.ePlate2 = 50;
  calc.RowPos[3] = 60;
  calc.RowCount[0] = 2;
  calc.RowCountTotal = 3;
  return calc;
}

TEST(JointBoltShear, CapacityOfTheGroupAndTheDropOfTheLastRow) {
  struct TCase {
    const char* what;
    double force1, force2, shear;
    double capacity;
    int32_t dropFlag, rowCount;
    double lastForce;
  };
  for (const TCase& c : {// No tension: 2F for each of the three rows: 564480.
                         TCase{"no tension", 0, 0, 100, 564480, 0, 2, 0},
                         // Row 1 at half of 395136: S1 = F = 94080; row 2 past it: S2 = 0;
                         // the row out of tension 188160: 282240.
                         TCase{"interaction", 197568, 500000, 100, 282240, 0, 2, 500000},
                         // Q 376320 > 282240: Q' = 376320 - 282240 = 94080 <= 2F; row 2
                         // keeps 395136 (1 - 94080 / 188160) = 197568 and the capacity
                         // becomes 282240 + 188160 x 0.5 = 376320.
                         TCase{"row keeps part", 197568, 500000, 376.32, 376320, 0, 2, 197568},
                         // Q 500000: Q' = 217760 > 2F: the last tension row drops.
                         TCase{"row drops", 197568, 500000, 500, 282240, 1, 1, 500000}}) {
    TJointCalc calc = ShearJoint();
    calc.RowForce[0][1] = c.force1;
    calc.RowForce[0][2] = c.force2;
    calc.EndForce[1].V = c.shear;
    calc.BoltGroupShear();
    EXPECT_NEAR(calc.BoltShearCapacity, c.capacity, 1e-4) << c.what;
    EXPECT_EQ(calc.RowDropFlag, c.dropFlag) << c.what;
    EXPECT_EQ(calc.RowCount[0], c.rowCount) << c.what;
    EXPECT_NEAR(calc.RowForce[0][2], c.lastForce, 1e-4) << c.what;
  }
}

TEST(JointBoltShear, TheBeamAngleTurnsTheAxialForceIntoShear) {
  // 90 degrees: Q = |sin x 500| x 1000 = 500000 > 282240: the row drops.
  TJointCalc calc = ShearJoint();
  calc.RowForce[0][1] = 197568;
  calc.RowForce[0][2] = 500000;
  calc.EndForce[1].N = 500;
  calc.BeamAngle = 90;
  calc.BoltGroupShear();
  EXPECT_EQ(calc.RowDropFlag, 1);
}

TEST(JointBoltShear, OneRowIsNeverDropped) {
  TJointCalc calc = ShearJoint();
  calc.RowCount[0] = 1;
  calc.RowCountTotal = 1;
  calc.RowForce[0][1] = 1e6;
  calc.EndForce[1].V = 1e4;
  calc.BoltGroupShear();
  EXPECT_EQ(calc.RowDropFlag, 1);
  EXPECT_EQ(calc.RowCount[0], 1);
}

TEST(JointBoltShear, ShearFactorAndBearingFactorOfEachCase) {
  struct TCase {
    const char* grade;
    double tp, ePlate2, pitch;
    double capacity;  // no tension, three rows: 6 F
  };
  for (const TCase& c : {// "10.9" and an unknown grade: 0.5 x 800 x 245 / 1.25 = 78400.
                         TCase{"10.9", 15, 50, 60, 470400}, TCase{"x", 15, 50, 60, 470400},
                         // Plate 2 mm: ft = 720; alpha_b 0.75: 2.5 x 0.75 x 720 x 20 / 1.25
                         // = 21600 (< 94080).
                         TCase{"8.8", 2, 50, 60, 129600},
                         // Pitch 10 < 0.75 d: alpha_b stays 50 / 60: 2.5 x 50 / 60 x 14400
                         // / 1.25 = 24000.
                         TCase{"8.8", 2, 50, 10, 144000},
                         // Edge 100: 100 / 60 held to 1.0: 2.5 x 14400 / 1.25 = 28800.
                         TCase{"8.8", 2, 100, 0, 172800}}) {
    TJointCalc calc = ShearJoint();
    calc.BoltGrade = c.grade;
    calc.tp = c.tp;
    calc.ePlate2 = c.ePlate2;
    calc.RowPos[3] = c.pitch;
    calc.BoltGroupShear();
    EXPECT_NEAR(calc.BoltShearCapacity, c.capacity, 1e-4) << c.grade << " " << c.tp << " " << c.pitch;
  }
}

}  // namespace
