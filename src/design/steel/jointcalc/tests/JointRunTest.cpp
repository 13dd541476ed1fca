// The run's control values (force scale, web panel parameter, the moment
// test), the moment-rotation lines and the writing of the two outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "foundation/tests/ScratchFolder.h"
#include "design/steel/jointcalc/tests/JointInputLines.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace {

struct TScaleCase {
  double momentPrevious, beamMoment, expected;
};

TEST(JointRun, ForceScale) {
  const TScaleCase cases[] = {
      {5e7, 0, 1},      // a zero beam moment leaves the forces as they are
      {0, 40, 1},       // 0 / 40 / 10^6 = 0 -> 1
      {8e7, 40, 2},     // 8E7 / 40 / 10^6 = 2
      {3e7, -60, -0.5}, // 3E7 / -60 / 10^6 = -0.5
  };
  for (const TScaleCase& c : cases)
    EXPECT_DOUBLE_EQ(TJointCalc::ForceScaleFor(c.momentPrevious, c.beamMoment), c.expected)
        << c.momentPrevious << " " << c.beamMoment;
}

struct TBetaCase {
  double farMoment, momentSum, expected;
};

TEST(JointRun, BetaKeptWithinItsBounds) {
  const TBetaCase cases[] = {
      {100, 1e8, 1E-15},  // |1 - 100 10^6 / 10^8| = 0 -> 1E-15
      {50, 1e8, 0.5},     // |1 - 0.5|
      {-50, 1e8, 1.5},    // |1 + 0.5|
      {300, 1e8, 2},      // |1 - 3| = 2, not above 2
      {301, 1e8, 2},      // |1 - 3.01| = 2.01 -> 2
      {-101, 1e8, 2},     // |1 + 1.01| = 2.01 -> 2
  };
  for (const TBetaCase& c : cases)
    EXPECT_DOUBLE_EQ(TJointCalc::BetaFor(c.farMoment, c.momentSum), c.expected) << c.farMoment;
}

TEST(JointRun, MomentSettledWithinOneTenThousandth) {
  EXPECT_TRUE(TJointCalc::MomentSettled(1e8, 1e8));
  EXPECT_TRUE(TJointCalc::MomentSettled(100009999, 1e8));   // 0.00009999
  EXPECT_TRUE(TJointCalc::MomentSettled(99990001, 1e8));    // -0.00009999
  EXPECT_FALSE(TJointCalc::MomentSettled(100020000, 1e8));  // 0.0002
  EXPECT_FALSE(TJointCalc::MomentSettled(0, 1e8));          // the first pass: -1
  EXPECT_FALSE(TJointCalc::MomentSettled(1e8, 0));          // no resistance found
  EXPECT_FALSE(TJointCalc::MomentSettled(0, 0));
}

struct TCurveCase {
  double moment, stiffness;
  const char* line;
};

TEST(JointRun, CurveLinesCutToWholeNewtonMetres) {
  const TCurveCase cases[] = {
      // 123456789 / 1000 = 123456.789 -> 123456 / 1000 = 123.456 kNm;
      // 2E10 / 1000 = 2E7 / 1000 = 20000 kNm/rad; 123.456 / 20000 = 0.0061728.
      {123456789, 2e10, "    123.45600000   20000.00000000 0.006172800000000"},
      // 999999 -> 999.999 -> 999 -> 0.999; 1999999 -> 1.999; 0.999 / 1.999 =
      // 1 - 1 / 1.999 = 0.49974987493746873... -> 0.499749874937469.
      {999999, 1999999, "      0.99900000       1.99900000 0.499749874937469"},
  };
  for (const TCurveCase& c : cases) {
    std::string line;
    ASSERT_TRUE(TJointCalc::CurveLine(c.moment, c.stiffness, line));
    EXPECT_EQ(line, c.line);
  }
  std::string line = "kept";
  EXPECT_FALSE(TJointCalc::CurveLine(123456789, 999, line));     // 0.999 -> 0 -> 0
  EXPECT_EQ(line, "kept");
}

// A calculator whose curve is set point by point: moments 1..26 kNm and a
// stiffness of 5000 kNm/rad.
TJointCalc CurveCalc() {
  TJointCalc c;
  c.SlotIndex = 2;
  for (int32_t i = 1; i <= kJointCurvePoints; ++i) {
    c.CurveMoment[1][i] = i * 1e6;
    c.CurveStiffness[i] = 5e9;
  }
  return c;
}

TEST(JointRun, TheCurveFileHas26LinesWrittenWhole) {
  ScratchFolder dir;
  TJointCalc c = CurveCalc();
  c.WriteToFiles = true;
  c.ReportFileName = dir.File("j.OUT");
  c.CurveFileName = dir.File("j.MSFI");
  c.ReportBuffer = {"a", "b"};
  c.WriteMomentRotationFile();
  ASSERT_EQ(c.ErrorCode, 0);
  c.WriteOutputs();
  ASSERT_EQ(c.ErrorCode, 0);
  EXPECT_EQ(dir.Read("j.OUT"), "a\r\nb\r\n");
  const std::string curve = dir.Read("j.MSFI");
  int32_t lines = 0;
  for (size_t at = curve.find("\r\n"); at != std::string::npos; at = curve.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 26);
  // Point 26: 26 kNm / 5000 kNm/rad = 0.0052 rad.
  EXPECT_EQ(curve.substr(curve.size() - 53), "     26.00000000    5000.00000000 0.005200000000000\r\n");
}

TEST(JointRun, AStiffnessCutToZeroWritesNoCurve) {
  ScratchFolder dir;
  TJointCalc c = CurveCalc();
  c.CurveStiffness[26] = 999;  // 999 / 1000 -> 0
  c.WriteMomentRotationFile();
  EXPECT_EQ(c.ErrorCode, jeCurveFile);
  EXPECT_TRUE(c.CurveBuffer.empty());
}

TEST(JointRun, WithoutFilesTheLinesGoToTheLists) {
  TJointCalc c = CurveCalc();
  std::vector<std::string> report, curve;
  c.WriteToFiles = false;
  c.ReportLines = &report;
  c.CurveLines = &curve;
  c.ReportBuffer = {"x"};
  c.WriteMomentRotationFile();
  c.WriteOutputs();
  EXPECT_EQ(report, std::vector<std::string>{"x"});
  ASSERT_EQ(curve.size(), 26u);
  EXPECT_EQ(curve[0], "      1.00000000    5000.00000000 0.000200000000000");
}

TEST(JointRun, AnOutputThatCannotBeWrittenIsAnError) {
  ScratchFolder dir;
  TJointCalc c = CurveCalc();
  c.WriteToFiles = true;
  c.ReportFileName = dir.File("no/such/j.OUT");
  c.CurveFileName = dir.File("j.MSFI");
  c.WriteMomentRotationFile();
  c.WriteOutputs();
  EXPECT_EQ(c.ErrorCode, jeReport);
  EXPECT_FALSE(sys::FileExists(dir.File("j.MSFI")));
}

TEST(JointRun, AJointAloneAndAfterSixOthersGivesTheSameResult) {
  const std::string joint = JointInputText(JointWeldedExtendedLines());
  const std::string others[] = {JointInputText(JointRolledExtendedLines()), JointInputText(JointFlushLines()),
                                JointInputText(JointSpliceLines())};
  std::vector<std::string> report1, curve1, report2, curve2;
  TJointCalc alone;
  const int32_t code1 = alone.ExecuteText(joint, &report1, &curve1, 0);
  TJointCalc after;
  std::vector<std::string> r, c;
  for (int32_t k = 0; k < 6; ++k) after.ExecuteText(others[k % 3], &r, &c, 0);
  const int32_t code2 = after.ExecuteText(joint, &report2, &curve2, 0);
  EXPECT_EQ(after.SlotIndex, 1);  // the seventh run takes slot 1 again
  EXPECT_EQ(code1, code2);
  EXPECT_EQ(report1, report2);
  EXPECT_EQ(curve1, curve2);
  // Outputs come whole or not at all.
  if (code1 != jrOk) {
    EXPECT_TRUE(report1.empty());
    EXPECT_TRUE(curve1.empty());
  } else {
    EXPECT_EQ(curve1.size(), 26u);
  }
}

// Whole joints of the four kinds: the run ends settled, and its outputs agree with the
// values it settled on: the moment is the sum of row force times lever
// arm, the first point is two thirds of it with the initial stiffness
// E z^2 / (1/keq + 1/k1 + 1/k2 + 1/1E15), the last 0.99999999999 of it.
TEST(JointRun, AWholeJointSettlesAndItsOutputsFollowItsValues) {
  for (const std::vector<std::string>& lines :
       {JointWeldedExtendedLines(), JointRolledExtendedLines(), JointFlushLines(), JointSpliceLines()}) {
    TJointCalc c;
    std::vector<std::string> report, curve;
    ASSERT_EQ(c.ExecuteText(JointInputText(lines), &report, &curve, 0), jrOk);
    const int32_t s = c.Slot();
    EXPECT_TRUE(TJointCalc::MomentSettled(c.MomentPrevious, c.MomentSum[size_t(s)]));
    EXPECT_LE(c.IterationCount, TJointCalc::kMaxIterations);
    double sum = 0;
    for (int32_t i = 1; i <= c.RowCount[size_t(s)]; ++i) sum += c.RowForce[size_t(s)][size_t(i)] * c.LeverArm[size_t(i)];
    EXPECT_NEAR(sum, c.MomentSum[size_t(s)], 1e-6 * sum);
    if (c.RowCount[size_t(s)] > 1) {
      const double z = c.JointLeverArm[size_t(s)];
      const double flex = 1 / c.StiffEq[size_t(s)] + 1 / c.PanelStiffness[size_t(s)] +
                          1 / c.StiffColumnWebComp[size_t(s)] + 1 / 1E15;
      EXPECT_NEAR(c.InitialStiffness[size_t(s)], z * z * 210000 / flex, 1e-9 * c.InitialStiffness[size_t(s)]);
    }
    ASSERT_EQ(curve.size(), 26u);
    EXPECT_FALSE(report.empty());
    std::string first, last;
    ASSERT_TRUE(TJointCalc::CurveLine(c.MomentSum[size_t(s)] * 0.6666666666666666, c.InitialStiffness[size_t(s)], first));
    EXPECT_EQ(curve.front(), first);
    // rho 26 = 25 x 4 x 3.3333333333 x 0.001 + 2/3.
    const double rho26 = 25 * 4 * 3.3333333333 * 0.001 + 0.6666666666666666;
    const double m26 = TJointCalc::TruncReal(c.MomentSum[size_t(s)] * rho26 / 1000) / 1000;
    EXPECT_EQ(std::stod(curve.back().substr(0, 16)), m26);
  }
}

// Runs that never settle, found in the benchmark's batch: a splice whose
// passes swing between two moment resistances (scaled to the one, the
// forces give the other), and a flush joint whose second row the row drop
// takes away and the row count brings back. Each is seen within a few
// passes, and no resistance comes out of it.
TEST(JointRun, RunsThatComeRoundAgainEndNotConverged) {
  struct {
    std::vector<std::string> lines;
    const char *depth, *plate, *moment, *shear;
  } const cases[] = {
      {JointSpliceLines(), "330", "20", "65", "64"},
      {JointFlushLines(), "320", "18", "20", "40"},
  };
  for (const auto& k : cases) {
    std::vector<std::string> lines = k.lines;
    lines[15] = k.depth;
    lines[38] = k.plate;
    const size_t end1 = lines.size() - 13;
    lines[end1] = k.moment;
    lines[end1 + 1] = k.shear;
    TJointCalc c;
    std::vector<std::string> report = {"old"}, curve = {"old"};
    EXPECT_EQ(c.ExecuteText(JointInputText(lines), &report, &curve, 0), jrNotConverged) << k.depth;
    EXPECT_LT(c.PassCount, 100) << k.depth;  // seen at once, not at the pass bound
    EXPECT_TRUE(report.empty());
    EXPECT_TRUE(curve.empty());
  }
}

// Both roads turn one input file into the same two outputs beside it: in
// process ".OUT" and ".MSFI", the program ".out" and ".msf".
TEST(JointRun, InProcessAndProgramWriteTheSameOutputsBesideTheInput) {
  ScratchFolder dir;
  dir.Write("J2.JIN", JointInputText(JointWeldedExtendedLines()));
  TJointCalc c;
  ASSERT_EQ(c.Execute(dir.File("J2.JIN"), true, nullptr, nullptr, 0), jrOk);
  const std::string curve = dir.Read("J2.MSFI");
  int32_t lines = 0;
  for (size_t at = curve.find("\r\n"); at != std::string::npos; at = curve.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 26);
  EXPECT_FALSE(dir.Read("J2.OUT").empty());
  const sys::TimedRunResult run =
      sys::RunProgramWithLimit({std::string(KORVAN_BIN_DIR) + "/joint", dir.File("J2.JIN")}, 60000, true);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(dir.Read("J2.msf"), curve);
  EXPECT_FALSE(dir.Read("J2.out").empty());
}

TEST(JointRun, TheProgramExitsWithTheRefusalAndWritesNothing) {
  ScratchFolder dir;
  const std::string program = std::string(KORVAN_BIN_DIR) + "/joint";
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[35] = "12";  // twelve bolt rows: more than the tables hold
  dir.Write("J1.JIN", JointInputText(lines));
  // Outputs of an earlier run beside the input are not taken for this one's.
  dir.Write("J1.out", "old");
  dir.Write("J1.msf", "old");
  struct {
    std::vector<std::string> argv;
    int exit;
  } const cases[] = {
      {{program, dir.File("J1.JIN")}, jrInputTooManyRows},
      {{program, dir.File("none.JIN")}, jrInputMissing},
      {{program}, jrInputMissing},
  };
  for (const auto& c : cases) {
    const sys::TimedRunResult run = sys::RunProgramWithLimit(c.argv, 60000, true);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, c.exit) << c.argv.back();
  }
  EXPECT_FALSE(sys::FileExists(dir.File("J1.out")));
  EXPECT_FALSE(sys::FileExists(dir.File("J1.msf")));
}

}  // namespace
