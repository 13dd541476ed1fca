// The joint calculator's input as the run writes it: every line in its
// place with "." as decimal point under any regional settings, names kept
// as they are (a comma in a name stays a comma), a name with a line break
// refused before a file is touched, and the fixed alpha chart. The golden
// files are also read back by the calculator's own reader in its tests.
// Joint: the window's default sections (beam 20 + 360 + 20 with flanges 220
// and 286 and a 10 web; column 25 + 450 + 25, flanges 300 and 450, web 16).
#include "design/steel/JointInputFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/SysFiles.h"

namespace {

using namespace joint;

struct TJinCase {
  const char* golden;
  bool rolled;
  bool extension;
  uint8_t kind;
};

// Extension row: plate 90 past the tension flange, the extension row 40
// below the plate's top edge, rows at 160 and 240; flush: plate 30 past the
// flange, rows at 160 and 240.
TJointParams JinJointWindow(const TJinCase& c) {
  TJointParams j;
  j.P.JointKind = c.kind;
  j.SetDefaultSections();
  j.UpdateParameters(kNoTag, kNoTag, true);
  j.P.JointKind = c.kind;
  j.P.G1Lengths = {6.0};
  j.P.AutoPosition = false;
  j.P.ExtBoltRow = c.extension;
  j.P.RowCount = c.extension ? 3 : 2;
  j.P.RowPos = std::vector<double>(kMaxRows, 0.0);
  if (c.extension) j.P.RowPos[0] = 0.040, j.P.RowPos[1] = 0.160, j.P.RowPos[2] = 0.240;
  else j.P.RowPos[0] = 0.160, j.P.RowPos[1] = 0.240;
  j.P.RowStiffener = std::vector<bool>(kMaxRows, false);
  j.P.RowStiffener[0] = true;
  j.P.BoltSize = 2;   // M 20
  j.P.BoltGrade = 3;  // 10.9
  j.P.HorizStiffener = 3;
  j.P.DiagStiffener = 0;
  j.P.WebPlateFlags = 1;
  j.P.BeamSlope = 0;
  j.Edit[kTagT1].Value = 0.008;
  j.Edit[kTagThickness].Value = 0.020;
  j.Edit[kTagWeld].Value = 0.008;
  j.Edit[kTagA].Value = 0.280;
  j.Edit[kTagB].Value = c.extension ? 0.090 : 0.030;
  j.Edit[kTagC].Value = c.extension ? 0.510 : 0.450;
  j.Edit[kTagD].Value = 0.150;
  j.Edit[kTagGammaM0].Value = 1.0;
  j.Edit[kTagGammaMb].Value = 1.25;
  j.Edit[kTagWebShear].Value = 0.0072;
  return j;
}

TInputFileData JinModelValues(bool rolled) {
  TInputFileData d;
  d.SectionKind = rolled ? 2 : 1;
  d.OutputLanguage = 1;
  d.BeamFy = 235, d.BeamFu = 360, d.ColumnFy = 355, d.ColumnFu = 510, d.PlateFy = 275, d.PlateFu = 430;
  d.BeamWeld = rolled ? 16 : 7;
  d.ColumnWeld = rolled ? 0.020 : 0.009;
  d.BeamArea = 14320, d.BeamHalfMoment = HalfSectionMoment(0.286, 0.4, 0.01, 0.02), d.BeamSecondMoment = 4.2e8;
  d.ColumnArea = 22200, d.ColumnHalfMoment = HalfSectionMoment(0.3, 0.5, 0.016, 0.025), d.ColumnSecondMoment = 9.1e8;
  d.BeamSectionName = "W 400, S235";  // a comma in a name is not a decimal point
  d.ColumnSectionName = "W 500";
  return d;
}

// Two cases; the input is written for the second.
std::vector<TKijelolesRec> JinJoints() {
  TKijelolesRec r;
  r.Node = 7;
  r.JointKind = 3;
  r.CaseCount = 2;
  r.Forces[kSlotG1] = {{1, 2, 3}, {-10, 80, 120}};
  r.Forces[kSlotG2] = {{0, 0, 0}, {-5, 30, 40.5}};
  r.Forces[kSlotO3] = {{0, 0, 0}, {300, 20, 50}};
  r.Forces[kSlotO4] = {{0, 0, 0}, {200, 10, -40}};
  return {r};
}

std::string JinText(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

std::string JinReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const TJinCase kJinCases[] = {
    {"joint_welded_extended.jin", false, true, 3},
    {"joint_welded_flush.jin", false, false, 3},
    {"joint_rolled_extended.jin", true, true, 3},
    {"joint_rolled_flush.jin", true, false, 3},
};

// The files were checked line by line against the format by hand; a change
// of the writer shows here first. KORVAN_WRITE_GOLDEN=1 writes them anew.
TEST(JointInputFile, GoldenFilesOfRolledAndWeldedJointsUnderACommaLocale) {
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ASSERT_TRUE(comma) << "the de_DE.UTF-8 locale is needed";
  for (const TJinCase& c : kJinCases) {
    SCOPED_TRACE(c.golden);
    const std::string text = JinText(JointInputLines(JinJointWindow(c), JinModelValues(c.rolled), JinJoints(), 0, 1));
    const std::string path = std::string(KORVAN_TEST_DATA) + "/" + c.golden;
    if (std::getenv("KORVAN_WRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, JinReadFile(path));
  }
  std::setlocale(LC_NUMERIC, "C");
}

TEST(JointInputFile, LinesFollowTheFormat) {
  const std::vector<std::string> w = JointInputLines(JinJointWindow(kJinCases[0]), JinModelValues(false), JinJoints(), 0, 1);
  // Head: welded, layout "a", both horizontal stiffeners "a", column web
  // plate (16 + 8) / 16.
  EXPECT_EQ(w[0], "1");
  EXPECT_EQ(w[1], "a");
  EXPECT_EQ(w[2], "a");
  EXPECT_EQ(w[6], "1.5000000");
  EXPECT_EQ(w[7], "1");
  // Beam flanges of a joint to a column: flange 2 (286 wide) first.
  EXPECT_EQ(w[17], "286.0000000");
  EXPECT_EQ(w[19], "220.0000000");
  EXPECT_EQ(w[32], "9.0000000");  // column weld 0.009 m in mm
  // Tail from line 34: "0", "y", 3 rows.
  EXPECT_EQ(w[33], "0");
  EXPECT_EQ(w[34], "y");
  EXPECT_EQ(w[35], "3");
  // Row distances + 0.1: 40, 90 - 40, 160 - (90 + 20), 240 - 160,
  // 90 + 20 + 360 - 240; marks "0", row 0's "10", "0".
  const std::vector<std::string> rows(w.begin() + 43, w.begin() + 48);
  EXPECT_EQ(rows, (std::vector<std::string>{"40.1000000", "50.1000000", "50.1000000", "80.1000000", "230.1000000"}));
  EXPECT_EQ(std::vector<std::string>(w.begin() + 48, w.begin() + 51), (std::vector<std::string>{"0", "10", "0"}));
  EXPECT_EQ(w[51], "65.0000000");  // min((280 - 150) / 2, (300 - 150) / 2)
  EXPECT_EQ(w[53], "7200.0000000");
  EXPECT_EQ(w[54], "10.9");
  EXPECT_EQ(w[57], "M 20");
  EXPECT_EQ(w[59], "35.0300000");  // across corners, single precision in the table
  EXPECT_EQ(w[66], "5500.0000000");  // 6000 - column depth 500
  // Forces of case 2 as M, V, N of G1 (its M always 0), O3, G2, O4.
  const std::vector<std::string> forces(w.begin() + 67, w.begin() + 79);
  EXPECT_EQ(forces, (std::vector<std::string>{"0.0000000", "80.0000000", "-10.0000000", "50.0000000", "20.0000000",
                                              "300.0000000", "40.5000000", "30.0000000", "-5.0000000", "-40.0000000",
                                              "10.0000000", "200.0000000"}));
  EXPECT_EQ(w.size(), 80u);

  // Flush, two rows: plate extension as line 34, rows 160 - 50, 80,
  // 30 + 20 + 360 - 240; marks "10", "0".
  const std::vector<std::string> f = JointInputLines(JinJointWindow(kJinCases[1]), JinModelValues(false), JinJoints(), 0, 1);
  EXPECT_EQ(f[33], "30.0000000");
  EXPECT_EQ(f[34], "n");
  EXPECT_EQ(std::vector<std::string>(f.begin() + 43, f.begin() + 46),
            (std::vector<std::string>{"110.1000000", "80.1000000", "170.1000000"}));
  EXPECT_EQ(std::vector<std::string>(f.begin() + 46, f.begin() + 48), (std::vector<std::string>{"10", "0"}));
  EXPECT_EQ(f.size(), 77u);

  // Rolled: the name as given, S in mm3 (286·20·380/2 + 10·360²/8 = 1248800).
  const std::vector<std::string> r = JointInputLines(JinJointWindow(kJinCases[2]), JinModelValues(true), JinJoints(), 0, 1);
  EXPECT_EQ(r[19], "1248800.0000000");
  EXPECT_EQ(r[21], "W 400, S235");
  EXPECT_EQ(r[28], "20.0000000");
  EXPECT_EQ(r[32], "W 500");
}

TEST(JointInputFile, SpliceAndLayoutLetters) {
  for (const auto& [kind, letter] : std::vector<std::pair<uint8_t, const char*>>{{0, "b"}, {1, "a"}, {2, "a"}, {3, "a"}, {4, "c"}}) {
    TJinCase c{"", false, true, kind};
    const std::vector<std::string> w = JointInputLines(JinJointWindow(c), JinModelValues(false), JinJoints(), 0, 0);
    EXPECT_EQ(w[1], letter) << int(kind);
    // A splice's span is the whole G1 length; a column's depth comes off otherwise.
    EXPECT_EQ(w[66], kind == 4 ? "6000.0000000" : "5500.0000000") << int(kind);
  }
}

// A splice has no lower column: the record's column values stay zero and
// the rolled layout names the column "Oszlop".
TEST(JointInputFile, SpliceWritesNoColumn) {
  TInputFileData d = JinModelValues(true);
  const TInputFileData none;
  d.ColumnFy = none.ColumnFy, d.ColumnFu = none.ColumnFu, d.ColumnWeld = none.ColumnWeld;
  d.ColumnArea = none.ColumnArea, d.ColumnHalfMoment = none.ColumnHalfMoment;
  d.ColumnSecondMoment = none.ColumnSecondMoment, d.ColumnSectionName = none.ColumnSectionName;
  const std::vector<std::string> w = JointInputLines(JinJointWindow({"", true, true, 4}), d, JinJoints(), 0, 1);
  EXPECT_EQ(w[1], "c");
  for (const size_t line : {22, 23, 28, 29, 30, 31}) EXPECT_EQ(w[line], "0.0000000") << line + 1;
  EXPECT_EQ(w[32], "Oszlop");
}

TEST(JointInputFile, NameWithALineBreakIsRefusedAndTheFileKept) {
  const std::string folder = sys::CreatePrivateTempFolder("jin");
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "/" + JointInputFileName(0, 1);
  {
    std::ofstream(file, std::ios::binary) << "before";
  }
  for (const char* name : {"W 400\r\nS235", "W 400\nS235", "W 400\rS235"}) {
    TInputFileData d = JinModelValues(true);
    d.ColumnSectionName = name;
    EXPECT_THROW(WriteJointInput(file, JinJointWindow(kJinCases[2]), d, JinJoints(), 0, 1), EJointInput);
    EXPECT_EQ(JinReadFile(file), "before");
  }
  // A case or joint the list lacks is refused too.
  EXPECT_THROW(WriteJointInput(file, JinJointWindow(kJinCases[2]), JinModelValues(true), JinJoints(), 0, 2), EJointInput);
  EXPECT_THROW(WriteJointInput(file, JinJointWindow(kJinCases[2]), JinModelValues(true), JinJoints(), 1, 0), EJointInput);
  EXPECT_EQ(JinReadFile(file), "before");
  // A sound input replaces the file whole.
  WriteJointInput(file, JinJointWindow(kJinCases[2]), JinModelValues(true), JinJoints(), 0, 1);
  EXPECT_EQ(JinReadFile(file), JinText(JointInputLines(JinJointWindow(kJinCases[2]), JinModelValues(true), JinJoints(), 0, 1)));
  sys::RemoveFolderTree(folder);
}

TEST(JointInputFile, FileNamesAndAlphaChart) {
  EXPECT_EQ(JointInputFileName(0, 0), "00000000.JIN");
  EXPECT_EQ(JointInputFileName(26, 255), "00001AFF.JIN");
  EXPECT_EQ(JointInputFileName(1, 256), "000001100.JIN");
  EXPECT_EQ(JointRealText(-0.0), "0.0000000");
  EXPECT_EQ(JointRealText(-1e-9), "0.0000000");
  EXPECT_EQ(JointRealText(-2.5), "-2.5000000");

  const std::string folder = sys::CreatePrivateTempFolder("jin");
  ASSERT_FALSE(folder.empty());
  WriteAlphaChart(folder);
  const std::string chart = JinReadFile(folder + "/alpha.in");
  EXPECT_EQ(chart.size(), 1217u);
  EXPECT_EQ(chart.substr(0, 6), "0.20 8");
  EXPECT_EQ(chart.substr(chart.size() - 2 - 81, 81),
            "0.90 8.00 4.93 4.50 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45\r\n");
  EXPECT_EQ(chart.substr(chart.size() - 2), "\r\n");
  sys::RemoveFolderTree(folder);
}

}  // namespace
