// The joint parameters under the distance rules: defaults of a fresh window,
// limits by joint kind, the automatic bolt rows, the layout flags and the
// messages that send a refused change back to its last accepted value.
// Expected values are worked by hand from the rules (millimetres in the
// comments; the window's default sections: G1 20 + 360 + 20, flanges 220 and
// 286 with a 10 web; column 25 + 450 + 25, flanges 300 and 450).
#include "design/steel/JointParams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace joint;

constexpr double kMm = 0.001;
constexpr double kS2 = 1.4142135623730951;

TJointParams FreshJointWindow(int32_t designCode) {
  TJointParams j;
  j.DesignCode = designCode;
  j.SetDefaultSections();
  j.UpdateParameters(kNoTag, kNoTag, false);
  return j;
}

TEST(JointParams, FullResetGivesTheDefaultsOfEachCode) {
  for (int32_t code : {0, 1}) {
    SCOPED_TRACE(code);
    TJointParams j = FreshJointWindow(code);
    EXPECT_EQ(j.P.JointKind, 3);
    EXPECT_NEAR(j.Thickness(), 25 * kMm, 1e-12);  // column flange 1
    EXPECT_NEAR(j.Weld(), 10 * kMm, 1e-12);       // max(20, 20) / 2
    EXPECT_NEAR(j.Edit[kTagWeld].Min, 10 * kMm, 1e-12);
    EXPECT_NEAR(j.A(), 286 * kMm, 1e-12);  // min(286, 300), up to 1.5 x 300
    EXPECT_NEAR(j.Edit[kTagA].Max, 450 * kMm, 1e-12);
    EXPECT_NEAR(j.B(), kS2 * 10 * kMm, 1e-12);
    EXPECT_NEAR(j.C(), (2 * kS2 * 10 + 400) * kMm, 1e-12);
    EXPECT_NEAR(j.D(), 148 * kMm, 1e-12);  // (286 + 10) / 2
    EXPECT_EQ(j.P.BoltSize, 5);            // first d >= 25: M 27
    EXPECT_STREQ(kBoltSizeNames[size_t(j.P.BoltSize)], "M 27");
    EXPECT_STREQ(kBoltGradeNames[size_t(j.P.BoltGrade)], "8.8");
    EXPECT_EQ(j.P.RowCount, 2);
    EXPECT_TRUE(j.P.AutoPosition);
    EXPECT_TRUE(j.P.SwayFrame);
    // H3 = 500 / 3; top edge 166.667 + 428.284 + 14.142; above 166.667.
    EXPECT_NEAR(j.PlateTopX, 609 * kMm, 1e-12);
    EXPECT_NEAR(j.ColumnAbove, 167 * kMm, 1e-12);
    EXPECT_NEAR(j.P.WebShearArea, 10 * 360 * 1e-6, 1e-12);
    EXPECT_DOUBLE_EQ(j.P.GammaM0, code == 0 ? 1.0 : 1.1);
    EXPECT_DOUBLE_EQ(j.P.GammaMb, code == 0 ? 1.44 : 1.25);
    // d from 2 sqrt2 10 + 2 k_web 27 + 10 to 286 - 2 k_edge 27.
    const double k = code == 0 ? 1.5 : 1.2;
    EXPECT_NEAR(j.Edit[kTagD].Min, (2 * kS2 * 10 + 2 * k * 27 + 10) * kMm, 1e-7);  // single bolt table
    EXPECT_NEAR(j.Edit[kTagD].Max, (286 - 2 * k * 27) * kMm, 1e-7);
    EXPECT_EQ(j.CheckBoltLayout(), 0);
  }
}

TEST(JointParams, DefaultBoltIsTheFirstNotThinnerThanThePlate) {
  const struct {
    double flangeMm;
    int32_t size;
  } cases[] = {{20, 2}, {21, 3}, {25, 5}, {36, 7}, {40, 0}};
  for (const auto& c : cases) {
    TJointParams j;
    j.SetDefaultSections();
    j.ColFlange1T = c.flangeMm * kMm;
    j.UpdateParameters(kNoTag, kNoTag, false);
    EXPECT_EQ(j.P.BoltSize, c.size) << c.flangeMm;
  }
}

TEST(JointParams, SpliceTakesItsLimitsFromTheBeamsAlone) {
  // Column flange 1 narrowed to 216 and thickened to 40: a beam-to-column
  // joint is bound by it, a splice is not.
  const struct {
    uint8_t kind;
    double tp, aMin, aMax, dMax;
    int32_t bolt;
  } cases[] = {
      // Plate 40 -> no bolt that thick: M 12; a from min(286, 216); d up to min(216, a) - 2.4 x 12.
      {3, 40, 216, 429, 216 - 2.4 * 12, 0},
      // Splice: plate max(20, 20), M 20; a from 286; d up to a - 2.4 x 20.
      {4, 20, 286, 429, 286 - 2.4 * 20, 2},
  };
  for (const auto& c : cases) {
    TJointParams j;
    j.P.JointKind = c.kind;
    j.SetDefaultSections();
    j.ColOutL[1] = j.ColOutR[1] = 100 * kMm;
    j.ColFlange1T = 40 * kMm;
    j.UpdateParameters(kNoTag, kNoTag, true);
    SCOPED_TRACE(int(c.kind));
    EXPECT_NEAR(j.Edit[kTagThickness].Min, c.tp * kMm, 1e-12);
    EXPECT_NEAR(j.Edit[kTagA].Min, c.aMin * kMm, 1e-12);
    EXPECT_NEAR(j.Edit[kTagA].Max, c.aMax * kMm, 1e-12);
    EXPECT_NEAR(j.Edit[kTagD].Max, c.dMax * kMm, 1e-7);
    EXPECT_EQ(j.P.BoltSize, c.bolt);
  }
}

TEST(JointParams, AutomaticRowsKeepTheirMarginsToTheFlanges) {
  // Eurocode, M 27, two rows: e = 360 - 2.4 x 27 - 2 sqrt2 10 = 266.916;
  // t0 = 14.142 + 20 + 14.142 + 32.4; r = round(609 - t0 + e + 0.1) - 1 = 794;
  // rows at round(609 - 527.084) = 82 and round(609 - 260.168) = 349. The
  // bottom clearance 394.142 - 349 = 45 is 2 short of 14.142 + 32.4 = 47:
  // the last row moves up by 3 to 346.
  // Hungarian: e = 360 - 4 x 27 - 28.284 = 223.716, t0 = 102.284, r = 730;
  // rows 103 and 326, clearance 68 = need 68: no move.
  const struct {
    int32_t code;
    double row0, row1;
  } cases[] = {{1, 82, 346}, {0, 103, 326}};
  for (const auto& c : cases) {
    TJointParams j = FreshJointWindow(c.code);
    EXPECT_NEAR(j.P.RowPos[0], c.row0 * kMm, 1e-12) << c.code;
    EXPECT_NEAR(j.P.RowPos[1], c.row1 * kMm, 1e-12) << c.code;
  }
}

TEST(JointParams, VerticalDistancesAlwaysFillTwentyEntries) {
  TJointParams j = FreshJointWindow(1);
  std::array<double, kVerticalDistances> v{};
  int32_t first = 0, count = 0;
  j.GetVerticalDistances(v, first, count);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(count, 5);
  EXPECT_NEAR(v[0], -0.9999, 1e-12);
  EXPECT_NEAR(v[1], -0.9999, 1e-12);
  EXPECT_NEAR(v[2], 0.082 - (0.020 + kS2 * 0.010) + 0.0001, 1e-12);  // flange 2 to row 1
  EXPECT_NEAR(v[3], 0.264 + 0.0001, 1e-12);                          // row 1 to row 2
  EXPECT_NEAR(v[4], 0.380 + kS2 * 0.010 - 0.346 + 0.0001, 1e-12);    // row 2 to flange 1
  for (size_t i = 5; i < v.size(); ++i) EXPECT_NEAR(v[i], -0.9999, 1e-12) << i;
}

TEST(JointParams, LayoutFlagsFollowTheDistanceRules) {
  // Eurocode, M 27 (k d = 32.4 -> 32; pitch 2.2 x 27 = 59.4 -> 59), a 286,
  // weld 10 (leg 14.142); flange 2 inner face at 34.142 below the plate's
  // top edge, flange 1 inner face at 394.142.
  const struct {
    const char* what;
    double d, row0, row1;
    bool rib;
    uint8_t flags;
  } cases[] = {
      {"as placed", 148, 82, 346, false, 0},
      {"to web weld 31", 100, 82, 346, false, kFlagWebWeld},   // (100-10)/2 - 14.142
      {"to plate edge 30", 226, 82, 346, false, kFlagPlateEdge},  // (286-226)/2
      {"first row 26 from flange 2", 148, 60, 346, false, kFlagRowsInDepth},
      {"pitch 58", 148, 82, 140, false, kFlagRowsInDepth},
      {"pitch 59", 148, 82, 141, false, 0},
      {"last row 46 from flange 1", 148, 82, 348, false, kFlagRowsInDepth},
      {"last row 47 from flange 1", 148, 82, 347, false, 0},
      {"pitch 68 with a rib", 148, 82, 150, true, kFlagRowsInDepth},  // 59.4 + 10
      {"pitch 69 with a rib", 148, 82, 151, true, 0},
      {"same row twice", 148, 82, 82, false, kFlagRowsInDepth | kFlagOrder},
  };
  for (const auto& c : cases) {
    TJointParams j = FreshJointWindow(1);
    j.P.AutoPosition = false;
    j.Edit[kTagD].Value = c.d * kMm;
    j.P.RowPos[0] = c.row0 * kMm;
    j.P.RowPos[1] = c.row1 * kMm;
    j.P.RowStiffener[0] = c.rib;
    EXPECT_EQ(j.CheckBoltLayout(), c.flags) << c.what;
  }
}

TEST(JointParams, BoltSizeMessagesByFlags) {
  const struct {
    uint8_t flags;
    TJointMessage m;
  } cases[] = {
      {2, {5567, {5568}}}, {1, {5567, {5569}}}, {3, {5567, {5570}}},     {4, {5564, {5571}}},
      {8, {5567, {5566}}}, {16, {5565, {5572}}}, {20, {5565, {5572}}}, {12, {5564, {5573, 5574}}},
  };
  for (const auto& c : cases) EXPECT_EQ(BoltLayoutMessage(c.flags), c.m) << int(c.flags);
}

TEST(JointParams, ExtensionRowThatDoesNotFitLeavesCountAndLimits) {
  // b = 14.142: the row at b/2 is 7 from the top edge, under 1.2 x 27 = 32.
  TJointParams j = FreshJointWindow(1);
  j.SetExtBoltRow(true);
  EXPECT_FALSE(j.P.ExtBoltRow);
  EXPECT_EQ(j.P.RowCount, 2);
  EXPECT_EQ(j.RowCountMin, 2);
  EXPECT_EQ(j.RowCountMax, 8);
  ASSERT_EQ(j.Messages.size(), 1u);
  EXPECT_EQ(j.Messages[0], (TJointMessage{kTxtError, {5559, 5562}}));
}

TEST(JointParams, ExtensionRowInALongPlate) {
  // c 600 lets b reach 600 - 414.142; with b 110 the row at 55 is 55 from
  // the top edge (>= 32) and 55 from flange 2 (>= 14.142 + 32.4).
  TJointParams j = FreshJointWindow(1);
  j.SetEditValue(kTagC, 0.600);
  j.SetEditValue(kTagB, 0.110);
  ASSERT_NEAR(j.B(), 0.110, 1e-12);
  j.SetExtBoltRow(true);
  EXPECT_TRUE(j.Messages.empty());
  EXPECT_TRUE(j.P.ExtBoltRow);
  EXPECT_EQ(j.P.RowCount, 3);
  EXPECT_EQ(j.RowCountMin, 3);
  EXPECT_EQ(j.RowCountMax, 9);
  EXPECT_NEAR(j.P.RowPos[0], 0.055, 1e-12);
  EXPECT_EQ(j.StiffenerItems(), 1);  // one gap, below the first row in the depth
  EXPECT_EQ(j.CheckBoltLayout(), 0);
  j.SetExtBoltRow(false);
  EXPECT_EQ(j.P.RowCount, 2);
  EXPECT_FALSE(j.P.ExtStiffener);
}

TEST(JointParams, NegativeSpacingKeepsTheRow) {
  TJointParams j = FreshJointWindow(1);
  j.P.AutoPosition = false;
  EXPECT_FALSE(j.SetBoltRowPosition(1, -0.010, true));
  EXPECT_NEAR(j.P.RowPos[1], 0.346, 1e-12);
  ASSERT_EQ(j.Messages.size(), 1u);
  EXPECT_EQ(j.Messages[0], (TJointMessage{kTxtError, {5510}}));
}

TEST(JointParams, ManualRowBeyondTheFlangeIsPulledBackWithAWarning) {
  // Lowest position 14.142 + 380 - 50.85 / 2; e/2 = 25.425 < 1.2 x 27.
  TJointParams j = FreshJointWindow(1);
  j.P.AutoPosition = false;
  j.AppliedJointType = "T1";
  EXPECT_TRUE(j.SetBoltRowPosition(1, 1.0, true));
  EXPECT_NEAR(j.P.RowPos[1], (kS2 * 10 + 380 - 50.85 / 2) * kMm, 1e-6);
  EXPECT_TRUE(j.AppliedJointType.empty());
  ASSERT_EQ(j.Messages.size(), 1u);
  EXPECT_EQ(j.Messages[0], (TJointMessage{kTxtWarning, {5511}}));
  // A spacing read from the grid: blanks dropped, unreadable text is 0.
  EXPECT_DOUBLE_EQ(TJointParams::ParseSpacing(" 12 5.5 ", 0.001), 0.1255);
  EXPECT_DOUBLE_EQ(TJointParams::ParseSpacing("abc", 0.001), 0.0);
}

TEST(JointParams, TooManyAutomaticRowsAreRefused) {
  // 8 rows: e = 266.916 / 7 = 38.1 < 59.4.
  TJointParams j = FreshJointWindow(1);
  j.SetRowCount(8);
  EXPECT_EQ(j.P.RowCount, 2);
  EXPECT_EQ(j.LastRowCount, 2);
  ASSERT_EQ(j.Messages.size(), 1u);
  EXPECT_EQ(j.Messages[0], (TJointMessage{kTxtError, {5561}, true, 8}));
}

TEST(JointParams, AutomaticPositioningReducesTheRowCountStepByStep) {
  // Normal beam: n rows fit while 266.916 / (n - 1) >= 59.4, so 5.
  // Web of 150: two rows 150 - 64.8 - 28.284 = 56.9 apart, the lower one
  // then 3 higher for its clearance: 54 < 59 still, and the count stops at 2.
  const struct {
    double webMm;
    int32_t manualRows, expected;
  } cases[] = {{360, 8, 5}, {150, 4, 2}};
  for (const auto& c : cases) {
    TJointParams j;
    j.DesignCode = 1;
    j.SetDefaultSections();
    j.BeamWebH[1] = c.webMm * kMm;
    j.UpdateParameters(kNoTag, kNoTag, false);
    j.SetAutoPosition(false);
    j.SetRowCount(c.manualRows);
    ASSERT_EQ(j.P.RowCount, c.manualRows);
    j.Messages.clear();
    j.SetAutoPosition(true);
    EXPECT_EQ(j.P.RowCount, c.expected) << c.webMm;
    EXPECT_EQ(j.LastRowCount, c.expected);
    ASSERT_EQ(j.Messages.size(), 1u);
    EXPECT_EQ(j.Messages[0], (TJointMessage{kTxtError, {5561}, true, c.manualRows}));
  }
}

TEST(JointParams, WeldTooCloseToTheBoltsRestoresTheThroat) {
  // In a 600 plate with b 110: the throat may reach
  // min(143 - 5 - 2.4 x 27, (360 - 4.6 x 27) / 2, 110) = 73.2. A 30 throat
  // leaves (148 - 10) / 2 - 42.43 = 26.6 -> 27 < 32 from the web weld.
  TJointParams j = FreshJointWindow(1);
  j.SetEditValue(kTagC, 0.600);
  j.SetEditValue(kTagB, 0.110);
  j.AppliedJointType = "T1";
  j.SetWeldThroat(0.030);
  EXPECT_NEAR(j.Weld(), 0.010, 1e-12);
  EXPECT_EQ(j.AppliedJointType, "T1");
  ASSERT_EQ(j.Messages.size(), 1u);
  EXPECT_EQ(j.Messages[0], (TJointMessage{kTxtError, {5559, 5560}}));
  // A 12 throat passes and is accepted.
  j.Messages.clear();
  j.SetWeldThroat(0.012);
  EXPECT_NEAR(j.Weld(), 0.012, 1e-12);
  EXPECT_TRUE(j.Messages.empty());
  EXPECT_TRUE(j.AppliedJointType.empty());
  EXPECT_TRUE(j.ModelChanged);
  // Below the minimum (half the thinner of the flanges and the plate, 10)
  // the minimum is taken and b starts again from its leg.
  j.SetWeldThroat(0.004);
  EXPECT_NEAR(j.Weld(), 0.010, 1e-12);
  EXPECT_NEAR(j.Edit[kTagWeld].Last, 0.010, 1e-12);
  EXPECT_NEAR(j.B(), kS2 * 0.010, 1e-12);
  EXPECT_TRUE(j.Messages.empty());
}

TEST(JointParams, RolledBeamShearAreaLeavesOutTheRoots) {
  // r = 400 / 25 = 16: 10 x (360 - 32); with 8 web plates 18 x 328.
  TJointParams j;
  j.DesignCode = 1;
  j.G1RolledHeight = 0.400;
  j.SetDefaultSections();
  j.UpdateParameters(kNoTag, kNoTag, false);
  EXPECT_NEAR(j.P.WebShearArea, 10 * 328 * 1e-6, 1e-12);
  j.SetEditValue(kTagT2, 0.008);
  j.SetStiffenerButtons(0, 0, 2);
  EXPECT_NEAR(j.P.WebShearArea, 18 * 328 * 1e-6, 1e-12);
  EXPECT_EQ(TJointParams::RowLabel(0, "mm"), "e1 [mm]");
}

TEST(JointParams, PlateMaterialListKeepsDesignableSteels) {
  const std::vector<TJointMaterialItem> table = {
      {"C25/30", 2, 1}, {"S235", 1, 1}, {"S275", 1, 0}, {"S355", 1, 2}, {"S235", 1, 2}};
  EXPECT_EQ(JointPlateMaterialNames(table), (std::vector<std::string>{"S235", "S355", "S235"}));
  EXPECT_EQ(FindPlateMaterial(table, "S235"), 2);  // the first of that name
  EXPECT_EQ(FindPlateMaterial(table, "S 235"), -1);
  EXPECT_EQ(PlateMaterialMessage(table, 4), TJointMessage{});
  EXPECT_EQ(PlateMaterialMessage(table, 1), (TJointMessage{3883, {5558}}));
}

}  // namespace
