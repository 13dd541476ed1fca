// The detail text: its lines cut (never rounded) to the shown decimals, the
// tab stops of the result box, the force lines of the member ends and the
// lines a splice leaves out; and the whole text of two joints worked by hand
// as golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/tests/JointInputLines.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"

namespace {

class JointReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    Show(10, 1, 2);   // section lengths in mm
    Show(30, 3, 2);   // forces in kN
    Show(31, 18, 3);  // moments in kNm
    Show(35, 1, 2);   // stresses in N/mm2
    Show(23, 53, 2);  // rotational stiffness in kNm/rad
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  static void Show(int32_t quantity, int32_t unit, int32_t decimals) {
    TMertekObj* q = GetQuantityObject(quantity);
    ASSERT_NE(q, nullptr);
    q->DisplayUnit = unit;
    q->Decimals = decimals;
    q->ExponentForm = false;
  }
  // A beam-to-column joint with one row of 999 N and a moment resistance
  // of 123456789 N mm.
  static TJointCalc OneRowJoint() {
    TJointCalc c;
    c.SectionKind = 1;
    c.JointLayout = "a";
    c.ColumnStiffening = "a";
    c.DiagonalStiffener = 2;
    c.ExtensionBoltRow = "y";
    c.GammaM0 = 1;
    c.GammaM2 = 1.25;
    c.Area2 = 10000;
    c.SecondMoment2 = 1e8;
    c.Centroid2 = 150;
    c.h2 = 300;
    c.Beta = 1;
    c.dm = 30;
    c.fuFlange2 = c.fuPlate = 360;
    c.tfTop2 = c.tp = 20;
    c.fub = 800;
    c.As = 245;
    c.RowCount[0] = 1;
    c.RowCountTotal = 1;
    c.RowForce[0][1] = 999;
    c.RowGovernMark[1] = 10;
    c.LeverArm[1] = 250;
    c.MomentSum[0] = 123456789;
    c.InitialStiffness[0] = 5e10;
    c.StiffColumnWebTens[1] = 1E15;
    return c;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
};

std::string Pad(std::string s, size_t width) {
  s.resize(std::max(s.size(), width), ' ');
  return s;
}

TEST_F(JointReportTest, ValuesAreCutAndTheBoxKeepsItsTabStops) {
  TJointCalc c = OneRowJoint();
  c.WriteReport();
  ASSERT_EQ(c.ErrorCode, 0);
  const std::vector<std::string>& r = c.ReportBuffer;
  // 123456789 / 10^6 = 123.456789, cut at 2 decimals: 123.45 kNm, at the
  // second tab stop (column 50), the closing bar at the third (74).
  EXPECT_TRUE(std::find(r.begin(), r.end(), Pad(Pad(" |  Design moment resistance Mj,Rd", 49) + "123.45 kNm", 73) + "|") !=
              r.end());
  // 5E10 / 10^6 = 50000 kNm/rad.
  EXPECT_TRUE(std::find(r.begin(), r.end(),
                        Pad(Pad(" |  Initial stiffness Sj,ini", 49) + "50000 kNm/rad", 73) + "|") != r.end());
  // Row 1: 999 / 1000 = 0.999 -> 0.99 kN; Bt = min(1.88495556 x 30 x
  // min(360 x 20, 360 x 20) / 1.25, 0.9 x 800 x 245 / 1.25) = min(325720.3,
  // 141120) = 141120; 999 / (2 x 141120) x 100 = 0.35395 -> 0.35.
  EXPECT_TRUE(Has(r, Pad("  Row (1): Ft,Rd = 0.99 kN (0.3500 %)", 39) + "own resistance"));
  // The infinite web stiffness has no line; the joint's lines are there.
  EXPECT_FALSE(Has(r, "  k3 column web in tension"));
  EXPECT_TRUE(Has(r, "  k4 column flange in bending (1):"));
  EXPECT_TRUE(Has(r, "  Column stiffener at the tension flange:"));
  // No member-end force: the moment line shows the resistance, no force lines.
  EXPECT_FALSE(Has(r, "  | M"));
  EXPECT_FALSE(Has(r, TJointCalc::ReportText(32)));
}

TEST_F(JointReportTest, ForceLinesOfTheMemberEnds) {
  TJointCalc c;
  c.WriteForceLine("1", 12.345, -5.678, 0);
  c.WriteForceLine("2", 0, 0, 0);
  ASSERT_EQ(c.ReportBuffer.size(), 1u);
  // 12.345 -> 12.34; -5.678 cut downwards -> -5.68; padded to 26, 24, 23.
  EXPECT_EQ(c.ReportBuffer[0], Pad("  | M1 = 12.34 kNm", 26) + Pad("  T1 = -5.68 kN", 24) + Pad("  N1 = 0 kN", 23) + "|");
}

TEST_F(JointReportTest, ASpliceLeavesOutTheColumnLines) {
  TJointCalc c = OneRowJoint();
  c.JointLayout = "c";
  c.WriteReport();
  ASSERT_EQ(c.ErrorCode, 0);
  const std::vector<std::string>& r = c.ReportBuffer;
  EXPECT_FALSE(Has(r, "  Column stiffener at the tension flange:"));
  EXPECT_FALSE(Has(r, "  Largest longitudinal stress of the column:"));
  EXPECT_FALSE(Has(r, "  k1 column web panel in shear:"));
  EXPECT_TRUE(Has(r, "  k4 plate in bending (1):"));
  EXPECT_TRUE(Has(r, Pad("  -------- Beam --------", 39) + " -------- Beam --------"));
}

// The ".OUT" file of the two joints of JointHandCalcTest.cpp, byte for
// byte: wording from the language table, values cut, CR LF line ends.
// KORVAN_WRITE_GOLDEN=1 writes the files anew.
TEST_F(JointReportTest, TheDetailTextOfTwoJointsAsGoldenFiles) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } joints[] = {{"joint_hand_extended", JointHandExtendedLines()}, {"joint_hand_flush", JointHandFlushLines()}};
  for (const auto& j : joints) {
    SCOPED_TRACE(j.name);
    ScratchFolder dir;
    const std::string input = dir.File(std::string(j.name) + ".JIN");
    dir.Write(std::string(j.name) + ".JIN", JointInputText(j.lines));
    TJointCalc c;
    ASSERT_EQ(c.Execute(input, true, nullptr, nullptr, 0), jrOk);
    const std::string text = dir.Read(std::string(j.name) + ".OUT");
    const std::string golden = std::string(KORVAN_TEST_DATA) + "/" + j.name + ".out";
    if (std::getenv("KORVAN_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in.good()) << golden;
    EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

// A calculator and its two lists used again and again, as a batch uses
// them, lend the lines of one case their storage for the next: each case
// still gets exactly the lines a new calculator and new lists give it (a
// longer text after a shorter one and the reverse), and a refused case
// leaves both lists empty.
TEST_F(JointReportTest, AReusedCalculatorGivesEachCaseTheLinesOfANewOne) {
  std::vector<std::string> refused = JointWeldedExtendedLines();
  refused[60] = "0";  // no bolt area
  std::vector<std::string> loaded = JointRolledExtendedLines();
  loaded[loaded.size() - 13] = "150.0000000";  // a beam moment to scale
  const std::vector<std::string> cases[] = {
      JointWeldedExtendedLines(), JointSpliceLines(), refused,  JointFlushLines(), JointHandExtendedLines(),
      loaded,                     JointHandFlushLines(), refused, JointWeldedExtendedLines()};
  TJointCalc reused;
  std::vector<std::string> report{"from before"}, curve{"from before"};
  int32_t sound = 0;
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    const std::string input = JointInputText(cases[k]);
    TJointCalc fresh;
    std::vector<std::string> freshReport, freshCurve;
    const int32_t code = fresh.ExecuteText(input, &freshReport, &freshCurve, 0);
    sound += code == jrOk;
    EXPECT_EQ(reused.ExecuteText(input, &report, &curve, 0), code);
    EXPECT_EQ(report, freshReport);
    EXPECT_EQ(curve, freshCurve);
    if (code != jrOk) {
      EXPECT_TRUE(report.empty() && curve.empty());
    }
  }
  EXPECT_EQ(sound, 7);
}

}  // namespace
