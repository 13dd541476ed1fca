// Reading a joint input: every value lands in its field in the order of the
// format, the row lists take as many lines as the row count and the end
// plate kind say, a splice takes the beam for the column, and an input that
// cannot be trusted is refused with one code and the line of the value,
// nothing written. A run never depends on the runs before it.
#include "design/steel/jointcalc/JointCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "design/steel/jointcalc/tests/JointInputLines.h"
#include "foundation/tests/ScratchFolder.h"

namespace {

// Reads lines as the calculator's first stage does and completes them; the
// code is the reading's (the T-stub and chart steps have tests of their own).
int32_t Start(TJointCalc& calc, const std::vector<std::string>& lines, const char* end = "\r\n") {
  const std::string text = JointInputText(lines, end);
  calc.ResetRun();
  const int32_t code = calc.ReadInput(text);
  if (code == jrOk) calc.CompleteInput();
  return code;
}

TEST(JointInput, ValuesLandInTheirFieldsInFileOrder) {
  TJointCalc c;
  ASSERT_EQ(Start(c, JointWeldedExtendedLines()), 0);
  EXPECT_EQ(c.ErrorLine, 0);
  EXPECT_EQ(c.SlotIndex, 1);
  EXPECT_EQ(c.SectionKind, 1);
  EXPECT_EQ(c.JointLayout, "a");
  EXPECT_EQ(c.ColumnStiffening, "d");
  EXPECT_EQ(c.ExtensionStiffener, 2);
  EXPECT_EQ(c.DiagonalStiffener, 2);
  EXPECT_EQ(c.GammaM0, 1.0);
  EXPECT_EQ(c.GammaM2, 1.25);
  EXPECT_EQ(c.OutputLanguage, 1);
  EXPECT_EQ(c.fuWeb1, 360);
  EXPECT_EQ(c.h1, 300);
  EXPECT_EQ(c.tWeb1, 7.1);
  EXPECT_EQ(c.aw1, 5);
  EXPECT_EQ(c.h2, 200);
  EXPECT_EQ(c.tfTop2, 15);
  EXPECT_EQ(c.aw2, 6);
  EXPECT_EQ(c.ExtensionBoltRow, "y");
  EXPECT_EQ(c.BoltRowCount, 3);
  EXPECT_EQ(c.RowCount[0], 3);
  EXPECT_EQ(c.tp, 15);
  EXPECT_EQ(c.PlateHeight, 400);
  EXPECT_EQ(c.bp, 150);
  // "y" with 3 rows: n + 2 = 5 positions into entries 1..5.
  const double rowPos[] = {0, 40, 45, 50, 80, 160, 0};
  for (size_t k = 0; k < std::size(rowPos); ++k) EXPECT_EQ(c.RowPos[k], rowPos[k]) << "RowPos " << k;
  const double marks[] = {0, 0, 10, 0, 0};
  for (size_t i = 0; i < std::size(marks); ++i) EXPECT_EQ(c.RowMark[0][i], marks[i]) << "mark " << i;
  EXPECT_EQ(c.ePlate, 30);
  EXPECT_EQ(c.AvColumn, 1800);
  EXPECT_EQ(c.BoltGrade, "8.8");
  EXPECT_EQ(c.fub, 800);
  EXPECT_EQ(c.BoltSize, "M 20");
  EXPECT_EQ(c.As, 245);
  EXPECT_EQ(c.dBolt, 20);
  EXPECT_EQ(c.BeamSpan, 5800);
  EXPECT_EQ(c.EndForce[1].V, 80);
  EXPECT_EQ(c.EndForce[1].N, -10);
  EXPECT_EQ(c.EndForce[2].M, 50);
  EXPECT_EQ(c.EndForce[4].N, 200);
  EXPECT_EQ(c.GivenEndForce[4].M, 40);
  EXPECT_EQ(c.GivenEndForce[2].N, 300);
  // Completion: beam to column; dm = (30 + 33) / 2 = 31.5;
  // Lb = (13 + 16) / 2 + 15 + 15 + 0 + 1 x 4 = 48.5.
  EXPECT_EQ(c.OtherSideKind, 2);
  EXPECT_EQ(c.dm, 31.5);
  EXPECT_EQ(c.BoltLength, 48.5);
}

TEST(JointInput, AcceptedVariantsOfTheLines) {
  // Rest of a number line skipped, blanks before it, LF line ends, lines
  // after the beam angle, a grade with blanks around it, "+" signs.
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[11] = "  235.0000000 N/mm2";
  lines[54] = " 8.8 ";
  lines[79] = "+0.0000000";
  lines.push_back("whatever follows");
  lines.push_back("1,5");
  TJointCalc c;
  ASSERT_EQ(Start(c, lines, "\n"), 0);
  EXPECT_EQ(c.fyFlange1, 235);
  EXPECT_EQ(c.BoltGrade, "8.8");
  EXPECT_EQ(c.BeamAngle, 0);
}

TEST(JointInput, NumberLinesGiveTheDoubleNearestTheirDecimal) {
  // Short decimals are read the quick way, longer ones by the library: both
  // must give the correctly rounded double, the one strtod gives.
  const char* const factors[] = {"0.1",   "1.15",  "2.675",          "0.3333333333333", "9.999999999999999",
                                 "1.0000000000000002", "5.", "1e0", "0.000000000000001", "7.123456789012345",
                                 "+3.3",  "4"};
  for (const char* text : factors) {
    std::vector<std::string> lines = JointWeldedExtendedLines();
    lines[8] = text;  // gamma M0
    TJointCalc c;
    ASSERT_EQ(Start(c, lines), 0) << text;
    EXPECT_EQ(c.GammaM0, std::strtod(text, nullptr)) << text;
  }
  const char* const moments[] = {"-0.1", "-123.4567891", "-0", "-99999999.9999999", "0.0000001"};
  for (const char* text : moments) {
    std::vector<std::string> lines = JointWeldedExtendedLines();
    lines[67] = text;  // end 1 M
    TJointCalc c;
    ASSERT_EQ(Start(c, lines), 0) << text;
    const double expected = std::strtod(text, nullptr);
    EXPECT_EQ(c.GivenEndForce[1].M, expected) << text;
    EXPECT_EQ(std::signbit(c.GivenEndForce[1].M), std::signbit(expected)) << text;
  }
}

TEST(JointInput, RowListsFollowTheRowCountAndThePlateKind) {
  // "y" with one row reads two positions (entries 1, 2) and one mark.
  std::vector<std::string> one = JointWeldedExtendedLines();
  one[35] = "1";
  one.erase(one.begin() + 45, one.begin() + 48);  // keep positions 40, 45
  one.erase(one.begin() + 46, one.begin() + 48);  // keep the first mark only
  TJointCalc c;
  ASSERT_EQ(Start(c, one), 0) << "line " << c.ErrorLine;
  EXPECT_EQ(c.RowPos[1], 40);
  EXPECT_EQ(c.RowPos[2], 45);
  EXPECT_EQ(c.RowPos[3], 0);
  EXPECT_EQ(c.RowMark[0][1], 0);
  EXPECT_EQ(c.ePlate, 30);

  // "n" with two rows reads entries 3 to 5 (n + 1 values) and two marks.
  const std::vector<std::string> flush = JointFlushLines();
  TJointCalc f;
  ASSERT_EQ(Start(f, flush), 0) << "line " << f.ErrorLine;
  EXPECT_EQ(f.RowPos[0], 25);
  EXPECT_EQ(f.RowPos[1], 0);
  EXPECT_EQ(f.RowPos[2], 0);
  EXPECT_EQ(f.RowPos[3], 50);
  EXPECT_EQ(f.RowPos[4], 80);
  EXPECT_EQ(f.RowPos[5], 160);
  EXPECT_EQ(f.RowMark[0][2], 10);
  EXPECT_EQ(f.ePlate, 30);

  // Nine rows, the most the joint window allows: 11 positions, 9 marks.
  std::vector<std::string> nine = JointWeldedExtendedLines();
  nine[35] = "9";
  nine.insert(nine.begin() + 48, 6, "70.0000000");
  nine.insert(nine.begin() + 57, 6, "0");  // after the marks 0, 10, 0
  TJointCalc g;
  ASSERT_EQ(Start(g, nine), 0) << "line " << g.ErrorLine;
  EXPECT_EQ(g.RowCount[0], 9);
  EXPECT_EQ(g.RowPos[11], 70);
  EXPECT_EQ(g.RowPos[12], 0);
  EXPECT_EQ(g.RowMark[0][2], 10);
  EXPECT_EQ(g.RowMark[0][9], 0);
  EXPECT_EQ(g.ePlate, 30);
}

TEST(JointInput, ASpliceTakesTheBeamForTheColumnAndThePlateForItsFlange) {
  const std::vector<std::string> lines = JointSpliceLines();
  TJointCalc c;
  ASSERT_EQ(Start(c, lines), 0) << "line " << c.ErrorLine;
  EXPECT_EQ(c.OtherSideKind, 1);
  EXPECT_EQ(c.h2, 300);
  EXPECT_EQ(c.tWeb2, 7.1);
  EXPECT_EQ(c.bBot2, 150);
  EXPECT_EQ(c.fuFlange2, 360);
  EXPECT_EQ(c.aw2, 5);
  EXPECT_EQ(c.tfTop2, 15);  // the far side's flange is the other end plate
  // Lb = 14.5 + tp 15 + tfTop2 15 + 4 = 48.5.
  EXPECT_EQ(c.BoltLength, 48.5);
}

TEST(JointInput, RolledSectionsReadTheirLibraryValues) {
  const std::vector<std::string> lines = JointRolledExtendedLines();
  TJointCalc c;
  ASSERT_EQ(Start(c, lines), 0) << "line " << c.ErrorLine;
  EXPECT_EQ(c.SectionName1, "IPE 300");
  EXPECT_EQ(c.SectionName2, "HEB 200");
  EXPECT_EQ(c.SectionArea1In, 5381);
  EXPECT_EQ(c.HalfFirstMoment2, 321000);
  EXPECT_EQ(c.aw2, 18);
  // Completion: web = flange, second flange = first, centroid at h / 2.
  EXPECT_EQ(c.fyWeb1, 235);
  EXPECT_EQ(c.tfBot1, 10.7);
  EXPECT_EQ(c.bBot2, 200);
  EXPECT_EQ(c.Centroid1, 150);
  EXPECT_EQ(c.Centroid2, 100);
  EXPECT_EQ(c.AxialShare1, 0.5);
  EXPECT_EQ(c.Area2, 7808);

  // A rolled flange half as thick as the section is deep leaves no web.
  std::vector<std::string> flat = JointRolledExtendedLines();
  flat[16] = "150.0000000";  // line 17: tf of the 300 mm beam
  TJointCalc d;
  EXPECT_EQ(Start(d, flat), jrInputBadValue);
  EXPECT_EQ(d.ErrorLine, 17);
}

TEST(JointInput, TheCallersLanguageReplacesTheOneRead) {
  TJointCalc c;
  c.Language = 3;
  ASSERT_EQ(Start(c, JointWeldedExtendedLines()), 0);
  EXPECT_EQ(c.OutputLanguage, 3);
}

struct TRefusal {
  const char* what;
  size_t line;  // 1-based line replaced
  const char* text;
  int32_t code;
};

class JointInputRefusalTest : public ::testing::TestWithParam<TRefusal> {};

TEST_P(JointInputRefusalTest, OneCodeAndTheLineOfTheValue) {
  const TRefusal& r = GetParam();
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[r.line - 1] = r.text;
  TJointCalc c;
  EXPECT_EQ(Start(c, lines), r.code) << r.what;
  EXPECT_EQ(c.ErrorLine, int32_t(r.line)) << r.what;
  // The calculation's own road gives the same code.
  const std::string text = JointInputText(lines);
  TJointCalc d;
  std::vector<std::string> report, curve;
  EXPECT_EQ(d.ExecuteText(text, &report, &curve, 0), r.code) << r.what;
  EXPECT_EQ(d.ErrorLine, int32_t(r.line)) << r.what;
  EXPECT_TRUE(report.empty() && curve.empty()) << r.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointInputRefusalTest,
    ::testing::Values(
        TRefusal{"comma separator", 9, "1,0000000", jrInputNotNumber},
        TRefusal{"empty number line", 12, "", jrInputNotNumber},
        TRefusal{"letters after digits", 12, "235abc", jrInputNotNumber},
        TRefusal{"a word for a number", 39, "thick", jrInputNotNumber},
        TRefusal{"output language as a real", 11, "1.0000000", jrInputNotInteger},
        TRefusal{"row count as a real", 36, "3.0000000", jrInputNotInteger},
        TRefusal{"row count not a number", 36, "three", jrInputNotNumber},
        TRefusal{"row count of 10^9", 36, "1000000000", jrInputTooManyRows},
        TRefusal{"ten rows", 36, "10", jrInputTooManyRows},
        TRefusal{"no rows", 36, "0", jrInputTooManyRows},
        TRefusal{"row count beyond 64 bits", 36, "99999999999999999999999", jrInputTooManyRows},
        TRefusal{"negative plate thickness", 39, "-15.0000000", jrInputBadValue},
        TRefusal{"zero bolt area", 61, "0.0000000", jrInputBadValue},
        TRefusal{"not a number", 16, "nan", jrInputBadValue},
        TRefusal{"infinite depth", 16, "inf", jrInputBadValue},
        TRefusal{"depth beyond any double", 16, "1e400", jrInputBadValue},
        TRefusal{"a plate of a kilometre", 43, "1000000.0000000", jrInputBadValue},
        TRefusal{"zero partial factor", 9, "0.0000000", jrInputBadValue},
        TRefusal{"web plate ratio below 1", 7, "0.5000000", jrInputBadValue},
        TRefusal{"section kind 3", 1, "3", jrInputBadValue},
        TRefusal{"extension stiffener 0", 5, "0", jrInputBadValue},
        TRefusal{"row mark 5", 50, "5", jrInputBadValue},
        TRefusal{"no column web shear area", 54, "0.0000000", jrInputBadValue},
        TRefusal{"beam angle of 400 degrees", 80, "400.0000000", jrInputBadValue},
        // h 300 with flanges 10.7 + 290: no web left, refused at the second flange.
        TRefusal{"beam flanges as deep as the beam", 21, "290.0000000", jrInputBadValue},
        TRefusal{"column flanges deeper than the column", 32, "186.0000000", jrInputBadValue},
        TRefusal{"layout d", 2, "d", jrInputBadLetter},
        TRefusal{"stiffening e", 3, "e", jrInputBadLetter},
        TRefusal{"extension row x", 35, "x", jrInputBadLetter},
        TRefusal{"layout of two letters", 2, "ab", jrInputBadLetter},
        TRefusal{"bolt size with a line break", 58, "M\r20", jrInputBadText}));

TEST(JointInput, AShortInputNamesTheFirstMissingLine) {
  for (const size_t kept : {size_t(0), size_t(1), size_t(50), size_t(79)}) {
    std::vector<std::string> lines = JointWeldedExtendedLines();
    lines.resize(kept);
    TJointCalc c;
    EXPECT_EQ(Start(c, lines), jrInputShort) << kept;
    EXPECT_EQ(c.ErrorLine, int32_t(kept + 1)) << kept;
  }
}

TEST(JointInput, ATextLineWithAZeroByteIsRefused) {
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[54] = std::string("8\0" "8", 3);
  TJointCalc c;
  EXPECT_EQ(Start(c, lines), jrInputBadText);
  EXPECT_EQ(c.ErrorLine, 55);
}

// Files: a refused or missing input writes nothing and names no line.
TEST(JointInput, ExecuteNamesTheOutputsBesideTheInputAndWritesNothingForARefusal) {
  ScratchFolder dir;
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[35] = "12";
  dir.Write("0000A01.JIN", JointInputText(lines));
  TJointCalc c;
  EXPECT_EQ(c.Execute(dir.File("0000A01.JIN"), true, nullptr, nullptr, 0), jrInputTooManyRows);
  EXPECT_EQ(c.ErrorLine, 36);
  EXPECT_EQ(c.ReportFileName, dir.File("0000A01.OUT"));
  EXPECT_EQ(c.CurveFileName, dir.File("0000A01.MSFI"));
  EXPECT_EQ(c.WorkFolder, dir.Path());
  EXPECT_FALSE(sys::FileExists(dir.File("0000A01.OUT")));
  EXPECT_FALSE(sys::FileExists(dir.File("0000A01.MSFI")));

  // A folder with a dot keeps it; a name without extension gets one.
  c.Execute(dir.Path() + "a.d/joint", true, nullptr, nullptr, 0);
  EXPECT_EQ(c.ReportFileName, dir.Path() + "a.d/joint.OUT");

  std::vector<std::string> report = {"old"}, curve = {"old"};
  EXPECT_EQ(c.Execute(dir.File("missing.JIN"), false, &report, &curve, 0), jrInputMissing);
  EXPECT_EQ(c.ErrorLine, 0);
  EXPECT_TRUE(report.empty());
  EXPECT_TRUE(curve.empty());

  std::filesystem::create_directory(dir.File("folder.JIN"));
  EXPECT_EQ(c.Execute(dir.File("folder.JIN"), true, nullptr, nullptr, 0), jrInputMissing);

  dir.Write("empty.JIN", "");
  EXPECT_EQ(c.Execute(dir.File("empty.JIN"), true, nullptr, nullptr, 0), jrInputShort);
  EXPECT_EQ(c.ErrorLine, 1);
}

TEST(JointInput, EveryRunStartsFromAFreshStateInTheNextSlot) {
  // A run leaves values in its slot; the next runs must not see them.
  TJointCalc c;
  ASSERT_EQ(Start(c, JointWeldedExtendedLines()), 0);
  c.MomentSum[0] = 1e8;
  c.JointLeverArm[0] = 250;
  c.RowForce[0][1] = 1e5;
  std::vector<std::string> flush = JointWeldedExtendedLines();
  flush[49] = "0";
  for (int32_t run = 2; run <= 7; ++run) {
    ASSERT_EQ(Start(c, flush), 0);
    EXPECT_EQ(c.SlotIndex, run == 7 ? 1 : run);
    EXPECT_EQ(c.MomentSum[0], 0) << run;
    EXPECT_EQ(c.JointLeverArm[0], 0) << run;
    EXPECT_EQ(c.RowForce[0][1], 0) << run;
    EXPECT_EQ(c.RowMark[0][2], 0) << run;  // the first run's mark is gone
  }
  // A refused run leaves nothing of the run before it either.
  std::vector<std::string> bad = JointWeldedExtendedLines();
  bad[60] = "0";
  EXPECT_EQ(Start(c, bad), jrInputBadValue);
  EXPECT_EQ(c.OtherSideKind, 0);
  EXPECT_EQ(c.dm, 0);
}

TEST(JointInput, ResultCodesHaveTheirMessages) {
  for (int32_t code = kJointFirstInputCode; code <= kJointLastInputCode; ++code)
    EXPECT_NE(JointResultTextId(code), 0) << code;
  EXPECT_EQ(JointResultTextId(0), 0);
  EXPECT_EQ(JointResultTextId(jeReport), 0);
  EXPECT_NE(JointResultTextId(jrIterationLimit), JointResultTextId(jrNotConverged));
}

}  // namespace

namespace {

TEST(JointInput, AnEndPlateNarrowerThanItsBoltsAndWeldsStopsAtTheTStubs) {
  // bp = 10: m = (10 - 7.1 - 2 x 0.8 x sqrt2 x 5 - 2 x 30) / 2 = -34.2, so
  // m + e = -4.2 and the chart has no parameter m / (m + e).
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[42] = "10.0000000";
  TJointCalc c;
  ASSERT_EQ(Start(c, lines), jrOk);
  EXPECT_TRUE(c.ErrorCode == jeTStubGeometry || c.ErrorCode == jeAlphaChart) << c.ErrorCode;
  EXPECT_EQ(c.AlphaPlate, 0);
}

}  // namespace

namespace {

// Any one line spoiled: the input is read or refused at that line (the
// lines before it are sound), or where a later value is checked against it
// (a section's depth against its flanges, five lines on), never by a crash.
TEST(JointInput, ASpoiledLineIsRefusedWhereItStands) {
  const char* spoils[] = {"", "x", "1,5", "nan", "-1e300", "1e300", "-0", "12 rows", "\x01"};
  const std::vector<std::string> sound = JointWeldedExtendedLines();
  for (size_t line = 1; line <= sound.size(); ++line)
    for (const char* spoil : spoils) {
      std::vector<std::string> lines = sound;
      lines[line - 1] = spoil;
      TJointCalc c;
      const int32_t code = Start(c, lines);
      if (code == jrOk) continue;
      EXPECT_GE(code, kJointFirstInputCode);
      EXPECT_LE(code, kJointLastInputCode);
      EXPECT_GE(c.ErrorLine, int32_t(line)) << "'" << spoil << "' on line " << line << ", code " << code;
      EXPECT_LE(c.ErrorLine, int32_t(line) + 5) << "'" << spoil << "' on line " << line << ", code " << code;
    }
}

}  // namespace
