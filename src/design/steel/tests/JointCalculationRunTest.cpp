// The joint calculation run: only admissible cases are calculated (a
// negative beam moment or a beam force above 0.05·A·fy writes nothing), a
// calculator that fails or leaves damaged outputs costs only its case, a
// calculator fault is reported as such, warnings alone keep the results
// valid, the stop button ends the run after the case in progress, the
// weakest case and the diagram's ticks, and the work folder is left empty
// and the current folder untouched. The point files and the outside
// program's DOS text are golden fixtures; the real calculator program runs
// one joint whole.
#include "design/steel/JointCalculationRun.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/steel/JointCollection.h"
#include "design/steel/JointInputFile.h"
#include "design/steel/JointParams.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/system/SysFiles.h"
#include "sections/SzelvenyRec.h"

namespace {

using namespace joint;

std::string JcrtFixture(const char* name) {
  std::ifstream in(std::string(KORVAN_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void JcrtWrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The window's default sections and a three-row end plate, as the input
// file tests use them.
TJointParams JcrtParams() {
  TJointParams j;
  j.P.JointKind = 0;
  j.SetDefaultSections();
  j.UpdateParameters(kNoTag, kNoTag, true);
  j.P.JointKind = 0;
  j.P.G1Lengths = {6.0, 6.0, 6.0};
  j.P.AutoPosition = false;
  j.P.ExtBoltRow = true;
  j.P.RowCount = 3;
  j.P.RowPos = std::vector<double>(kMaxRows, 0.0);
  j.P.RowPos[0] = 0.040, j.P.RowPos[1] = 0.160, j.P.RowPos[2] = 0.240;
  j.P.RowStiffener = std::vector<bool>(kMaxRows, false);
  j.P.BoltSize = 2;   // M 20
  j.P.BoltGrade = 2;  // 8.8
  j.P.HorizStiffener = 3;
  j.P.PlateMaterial = 1;
  j.Edit[kTagThickness].Value = 0.020;
  j.Edit[kTagWeld].Value = 0.008;
  j.Edit[kTagA].Value = 0.280;
  j.Edit[kTagB].Value = 0.090;
  j.Edit[kTagC].Value = 0.510;
  j.Edit[kTagD].Value = 0.150;
  j.Edit[kTagGammaM0].Value = 1.0;
  j.Edit[kTagGammaMb].Value = 1.25;
  j.Edit[kTagWebShear].Value = 0.0072;
  return j;
}

// Cases answered by a stand-in calculator, keyed by the input's base name.
struct TJcrtAnswer {
  int32_t code = 0;
  std::string points;  // empty: no point file
  std::string detail = "detail\r\n";
  bool raise = false;
};

class TJcrtProgress : public TJointRunProgress {
 public:
  int32_t total = -1, last = -1, advances = 0, stopAfter = -1;
  void Begin(int32_t t) override { total = t; }
  void Advance(int32_t done) override { last = done, ++advances; }
  bool StopRequested() override { return stopAfter >= 0 && advances >= stopAfter; }
};

struct JointCalculationRunTest : ::testing::Test {
  analysed::TAnalysedModel model;
  TKorvDataBase& db() { return model.db; }
  std::string folder;
  TJointParams params = JcrtParams();
  std::vector<TKijelolesRec> joints;
  TEredmBlokkList cases;
  std::map<std::string, TJcrtAnswer> answers;
  std::vector<std::string> calculated;  // base names in calculation order
  TErrorRecA errors;
  TJointResults results;

  void SetUp() override {
    folder = sys::CreatePrivateTempFolder("jointruntest");
    ASSERT_FALSE(folder.empty());
    // S235 (fy 235 kN/m2 · 1000, fu 360); a welded beam whose area is
    // 0.0078125 m2 = 78.125 cm2 exactly, so that 0.05·A·fy = 93.75 kN at
    // 24 kN/cm2 is exact too; its fy is 240.
    TMaterialRec m{};
    m.Name.Set("S240");
    m.Kind = mkSteel;
    m.Standard = 2;
    m.Ex = 2.1e8;
    SetMaterialValue(m, 173, 240000);
    SetMaterialValue(m, 181, 360000);
    db().Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("W400");
    s.Family = kFamilyI;
    s.ClassCode = 2;
    s.B = 0.22, s.H = 0.4, s.WebThickness = 0.01, s.FlangeThickness = 0.02, s.A = 0.0078125, s.Iy = 2.9e-4;
    db().Sections().AddSection(s);
    db().ModelSettings.DesignCode = 0;
    for (const char* name : {"LC1", "LC2", "LC3"}) {
      TEredmBlokkV b;
      b.Text = name;
      cases.push_back(b);
    }
  }
  void TearDown() override {
    if (!folder.empty()) sys::RemoveFolderTree(folder);
  }
  // A joint at node with per case (M, N) of its beam.
  void AddJoint(int32_t node, std::vector<std::pair<double, double>> mn) {
    TKijelolesRec r;
    r.Node = node;
    r.JointKind = 0;
    r.Line = {1, 0, 2, 0};
    r.Section = {1, 1, 1, 1};
    r.Material = {1, 1, 1, 1};
    r.CaseCount = int32_t(mn.size());
    for (auto& f : r.Forces) f.assign(mn.size(), {});
    for (size_t c = 0; c < mn.size(); ++c) r.Forces[kSlotG1][c] = {mn[c].second, 50, mn[c].first};
    joints.push_back(r);
  }
  TJointRunSetup StandIn() {
    TJointRunSetup s;
    s.Folder = folder;
    s.InProcess = [this](const std::string& input) -> int32_t {
      const std::string base = input.substr(0, input.size() - 4);
      const std::string name = base.substr(folder.size());
      calculated.push_back(name);
      // The run wrote a whole input and the chart beside it.
      if (!sys::FileExists(input) || !sys::FileExists(folder + kAlphaChartName)) return 999;
      const TJcrtAnswer a = answers.count(name) ? answers[name] : TJcrtAnswer{0, JcrtFixture("joint_points_clean.msf")};
      if (a.raise) throw std::runtime_error("calculator fault");
      if (!a.points.empty()) JcrtWrite(base + ".MSFI", a.points);
      if (!a.detail.empty()) JcrtWrite(base + ".OUT", a.detail);
      return a.code;
    };
    return s;
  }
  bool Run(TJointRun& run, TJcrtProgress* progress = nullptr) {
    TJointCollector collector(db(), TJointView{});
    return run.Run({db(), collector, cases, joints, params}, progress, errors, results);
  }
  bool FolderEmpty() const { return sys::ListFolder(folder).empty(); }
};

// A clean point file and one with blank lines, runs of blanks and tabs give
// the same points; every damaged form is refused whole.
TEST(JointOutputs, PointFilesParseToTheSamePointsAndDamagedOnesAreRefused) {
  TOutputFileData clean, messy;
  ASSERT_TRUE(ParseJointPoints(JointTextLines(JcrtFixture("joint_points_clean.msf")), clean));
  ASSERT_TRUE(ParseJointPoints(JointTextLines(JcrtFixture("joint_points_messy.msf")), messy));
  ASSERT_EQ(clean.PointCount, 3);
  ASSERT_EQ(messy.PointCount, 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(clean.Points[i].M, messy.Points[i].M);
    EXPECT_EQ(clean.Points[i].S, messy.Points[i].S);
    EXPECT_EQ(clean.Points[i].Phi, messy.Points[i].Phi);
  }
  EXPECT_EQ(clean.LastMoment, 150.5);
  EXPECT_EQ(clean.LastStiffness, 4000);
  EXPECT_EQ(clean.LastRotation, 0.037625);
  EXPECT_EQ(clean.InitialStiffness, 12000);

  // Under a comma locale "." still reads and "," never does.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ASSERT_TRUE(comma) << "the de_DE.UTF-8 locale is needed";
  TOutputFileData again;
  EXPECT_TRUE(ParseJointPoints({"1.5 2.5 0.25"}, again));
  EXPECT_EQ(again.LastMoment, 1.5);
  const std::vector<std::vector<std::string>> damaged = {
      {}, {"", "  "}, {"1 2"}, {"1 2 3 4"}, {"1,5 2 3"}, {"1 2 nan"}, {"1 inf 3"}, {"1 2 1e999"},
      {"1 2 3x"}, {"M S phi"}, {"1 2 3", "4 5"}, {"+1 2 3"}, {"1 2 0x10"}};
  for (const auto& lines : damaged) {
    TOutputFileData r = clean;
    EXPECT_FALSE(ParseJointPoints(lines, r)) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(r.PointCount, 3);  // untouched
  }
  std::setlocale(LC_NUMERIC, "C");
}

// The DOS frame and letters of an outside program's text become the
// program's own; a line that is already UTF-8 keeps its letters.
TEST(JointOutputs, OutsideTextInDosCharactersBecomesUtf8) {
  std::vector<std::string> lines = JointTextLines(JcrtFixture("joint_detail_oem.out"));
  lines.push_back("Müller \xC3\x9F \f");
  ConvertOutsideText(lines, "alpha", "Sum");
  const std::vector<std::string> expected = {"Joint calculation", " --- ", "| M\xC3\xBCller alpha = 0.5  ",
                                             " --- ", " Sum F = 10 \xC3\x9F \xC2\xB0", "Müller \xC3\x9F  "};
  EXPECT_EQ(lines, expected);
}

TEST(JointOutputs, DiagramTicksAreCutToWholeUnitsAboveOne) {
  TJointDiagramState s;
  SetJointDiagramScales(360, 0.04, s);  // moment axis 378, tick 37.8 -> 37
  EXPECT_DOUBLE_EQ(s.MomentRange, 378);
  EXPECT_EQ(s.MomentTick, 37);
  EXPECT_DOUBLE_EQ(s.DiagramRatio, 9000);
  EXPECT_NEAR(s.RotationRange, 1.05 * 0.04 * 99 / 70 * 9000, 1e-9);
  EXPECT_NEAR(s.RotationTick, s.RotationRange / 10, 1e-9);
  SetJointDiagramScales(80 / 10.5, 0.01, s);  // moment axis 8, tick 0.8 stays
  EXPECT_NEAR(s.MomentTick, 0.8, 1e-12);
}

// Case 1 negative (skipped), case 2 at exactly 0.05·A·fy (computed), case 3
// just above it (skipped): neither skipped case writes a file, a message or
// a result.
TEST_F(JointCalculationRunTest, OnlyAdmissibleCasesAreCalculated) {
  AddJoint(5, {{-10, 0}, {40, 93.75}, {40, -93.76}});
  TJointRun run(StandIn());
  TJcrtProgress progress;
  EXPECT_TRUE(Run(run, &progress));
  EXPECT_EQ(calculated, std::vector<std::string>{"00000001"});
  EXPECT_TRUE(errors.empty()) << errors[0].Text;
  EXPECT_TRUE(run.ResultsValid);
  EXPECT_EQ(results[0][0].PointCount, 0);
  EXPECT_EQ(results[0][1].PointCount, 3);
  EXPECT_TRUE(results[0][1].MomentOK);
  EXPECT_EQ(results[0][1].DetailText, std::vector<std::string>{"detail"});
  EXPECT_EQ(results[0][2].PointCount, 0);
  EXPECT_EQ(progress.total, 3);
  EXPECT_EQ(progress.last, 3);
  EXPECT_TRUE(FolderEmpty());
}

// Failures of one case each; the run goes on to the next and the results
// read stay, but are not valid.
TEST_F(JointCalculationRunTest, AFailedCaseCostsOnlyItself) {
  AddJoint(5, {{40, 0}, {40, 0}, {40, 0}});
  AddJoint(9, {{40, 0}, {40, 0}, {40, 0}});
  const std::string clean = JcrtFixture("joint_points_clean.msf");
  answers["00000000"] = {7, clean};                          // a code: 5595 with it
  answers["00000001"] = {0, "1 2\r\n"};                      // short: 5598
  answers["00000002"] = {0, ""};                             // no point file: 5598
  answers["00000100"] = {0, clean, ""};                      // no detail text: 5598
  answers["00000101"] = {0, clean, "x", true};               // a fault: 5595, not 5598
  answers["00000102"] = {0, "0 1000 0\r\n0 1000 0\r\n"};     // no resistance: 5596
  const std::string here = sys::CurrentFolder();
  TJointRun run(StandIn());
  EXPECT_TRUE(Run(run));
  EXPECT_EQ(calculated.size(), 6u);
  EXPECT_FALSE(run.ResultsValid);
  // Six errors, then the warning of the zero resistance.
  ASSERT_EQ(errors.size(), 7u);
  EXPECT_EQ(errors[0].Text, "Node 5, case LC1: the joint calculation failed (code 7).");
  EXPECT_EQ(errors[1].Text, "Node 5, case LC2: the results of the joint calculation are missing or damaged.");
  EXPECT_EQ(errors[2].Text, "Node 5, case LC3: the results of the joint calculation are missing or damaged.");
  EXPECT_EQ(errors[3].Text, "Node 9, case LC1: the results of the joint calculation are missing or damaged.");
  EXPECT_EQ(errors[4].Text, "Node 9, case LC2: the joint calculation failed (code 100).");
  EXPECT_EQ(errors[5].Text, "Node 9, case LC3: the calculation gave no moment resistance or no rotation.");
  EXPECT_EQ(results[1][2].PointCount, 2);
  EXPECT_EQ(sys::CurrentFolder(), here);
  EXPECT_TRUE(FolderEmpty());
}

// Moments below the design moment only warn; the weakest case is the one
// of the smallest resistance.
TEST_F(JointCalculationRunTest, WarningsAloneKeepTheResultsValid) {
  AddJoint(5, {{200, 0}, {40, 0}});
  AddJoint(9, {{40, 0}, {160, 0}});
  answers["00000101"] = {0, "0 9000 0\r\n120 3000 0.04\r\n"};
  TJointRun run(StandIn());
  EXPECT_TRUE(Run(run));
  EXPECT_TRUE(run.ResultsValid);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].Text, "Node 5, case LC1: the moment resistance of the joint is smaller than the design moment.");
  EXPECT_EQ(errors[1].Text, "Node 9, case LC2: the moment resistance of the joint is smaller than the design moment.");
  EXPECT_FALSE(results[0][0].MomentOK);
  EXPECT_TRUE(results[0][1].MomentOK);
  EXPECT_EQ(run.Diagram.WeakestNode, 9);
  EXPECT_EQ(run.Diagram.WeakestCase, 1);
  EXPECT_EQ(run.Diagram.WeakestMoment, 120);
  // Largest moment 150.5, largest rotation 0.04.
  EXPECT_DOUBLE_EQ(run.Diagram.MomentRange, 1.05 * 150.5);
  EXPECT_DOUBLE_EQ(run.Diagram.DiagramRatio, 150.5 / 0.04);
}

// The stop button during the second case: that case is finished and read,
// the rest is not calculated, and error 5600 names the case.
TEST_F(JointCalculationRunTest, StopEndsTheRunAfterTheCaseInProgress) {
  AddJoint(5, {{40, 0}, {40, 0}, {40, 0}});
  AddJoint(9, {{40, 0}});
  TJointRun run(StandIn());
  TJcrtProgress progress;
  progress.stopAfter = 2;
  EXPECT_TRUE(Run(run, &progress));
  EXPECT_EQ(calculated, (std::vector<std::string>{"00000000", "00000001"}));
  EXPECT_FALSE(run.ResultsValid);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Text, "Node 5, case LC2: the calculation was stopped.");
  EXPECT_EQ(results[0][0].PointCount, 3);
  EXPECT_EQ(results[0][1].PointCount, 3);
  EXPECT_EQ(results[0][2].PointCount, 0);
  EXPECT_EQ(results[1][0].PointCount, 0);
  EXPECT_TRUE(FolderEmpty());
}

// Several workers at once read the same results in the same order as one.
TEST_F(JointCalculationRunTest, WorkersGiveTheSameResultsAsOne) {
  for (int32_t n = 1; n <= 6; ++n) AddJoint(n, {{40, 0}, {40, 0}, {-1, 0}});
  params.P.G1Lengths.assign(6, 6.0);
  answers["00000300"] = {3, ""};
  TJointRunSetup setup = StandIn();
  TJointRun one(setup);
  Run(one);
  const TErrorRecA oneErrors = errors;
  const TJointResults oneResults = results;
  std::mutex m;
  const TJointInProcess plain = setup.InProcess;
  setup.InProcess = [&](const std::string& input) {
    std::lock_guard<std::mutex> lock(m);  // the stand-in's own records are not shared-safe
    return plain(input);
  };
  setup.Workers = 4;
  TJointRun four(setup);
  Run(four);
  ASSERT_EQ(errors.size(), oneErrors.size());
  for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].Text, oneErrors[i].Text);
  for (size_t j = 0; j < results.size(); ++j)
    for (size_t c = 0; c < results[j].size(); ++c) EXPECT_EQ(results[j][c].PointCount, oneResults[j][c].PointCount);
  EXPECT_TRUE(FolderEmpty());
}

// A program that cannot start, one that ends with a code and one that
// hangs past its limit.
TEST(JointOutsideProgram, CodesOfTheOutsideRun) {
  const std::string folder = sys::CreatePrivateTempFolder("jointprog");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(RunOutsideProgram(folder + "none", "x.JIN", folder, 1000), kJointCannotStart);
  auto script = [&](const char* name, const char* body) {
    const std::string path = folder + name;
    JcrtWrite(path, std::string("#!/bin/sh\n") + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  };
  EXPECT_EQ(RunOutsideProgram(script("ends", "test -f \"$1\" && exit 4\nexit 5\n"), "x.JIN", folder, 5000), 5);
  JcrtWrite(folder + "x.JIN", "");
  EXPECT_EQ(RunOutsideProgram(folder + "ends", "x.JIN", folder, 5000), 4);  // found in its work folder
  EXPECT_EQ(RunOutsideProgram(script("hangs", "sleep 30\n"), "x.JIN", folder, 200), kJointKilled);
  sys::RemoveFolderTree(folder);
}

// The whole road through the calculator program beside the main program: a
// welded 300 beam on a 200 column with a 15 mm extended end plate and three
// M 20 8.8 rows, opened as the window opens it, written, calculated in the
// work folder and read back as 26 points ending at the moment resistance.
TEST_F(JointCalculationRunTest, TheCalculatorProgramCalculatesAJointWhole) {
  TSzelvenyRec s{};
  s.Family = kFamilyI;
  s.ClassCode = 2;
  s.Name.Set("W300");
  s.B = 0.15, s.H = 0.3, s.WebThickness = 0.0071, s.FlangeThickness = 0.0107, s.A = 0.005381, s.Iy = 8.356e-5;
  const int32_t beam = db().Sections().AddSection(s);
  s.Name.Set("W200");
  s.B = 0.2, s.H = 0.2, s.WebThickness = 0.009, s.FlangeThickness = 0.015, s.A = 0.007808, s.Iy = 5.696e-5;
  const int32_t column = db().Sections().AddSection(s);
  TKijelolesRec r;
  r.Node = 5;
  r.JointKind = 1;  // a column below and above
  r.Line = {1, 0, 2, 3};
  r.Section = {beam, beam, column, column};
  r.Material = {1, 1, 1, 1};
  r.CaseCount = 1;
  r.Forces[kSlotG1] = {{-10, 80, 40}};
  r.Forces[kSlotG2] = {{0, 0, 0}};
  r.Forces[kSlotO3] = {{300, 20, 50}};
  r.Forces[kSlotO4] = {{200, 10, 40}};
  joints = {r};
  TJointParams j;
  j.P.JointKind = 1;
  TFormInputData data;
  TJointCollector(db(), TJointView{}).LoadJoints(joints, j, data);
  data.G1Lengths = {6.0};
  data.GammaM0 = 1.0, data.GammaMb = 1.25;
  j.ApplyInputData(data);
  j.P.AutoPosition = false;
  j.P.ExtBoltRow = true;
  j.P.RowCount = 3;
  j.P.RowPos = std::vector<double>(kMaxRows, 0.0);
  // The extension row 40 below the plate's top edge, the others 50 and 130
  // below the beam's tension flange.
  j.P.RowPos[0] = 0.040, j.P.RowPos[1] = 0.1457, j.P.RowPos[2] = 0.2257;
  j.P.RowStiffener = std::vector<bool>(kMaxRows, false);
  j.P.RowStiffener[1] = true;
  j.P.BoltSize = 2;   // M 20
  j.P.BoltGrade = 2;  // 8.8
  j.P.HorizStiffener = 0;
  j.P.PlateMaterial = 1;
  j.Edit[kTagThickness].Value = 0.015;
  j.Edit[kTagWeld].Value = 0.005;
  j.Edit[kTagA].Value = 0.150;
  j.Edit[kTagB].Value = 0.085;
  j.Edit[kTagC].Value = 0.400;
  j.Edit[kTagD].Value = 0.090;
  j.Edit[kTagWebShear].Value = 0.0018;
  params = j;
  TJointRunSetup setup;
  setup.Folder = folder;
  setup.Program = std::string(KORVAN_BIN_DIR) + "/joint";
  TJointRun run(setup);
  ASSERT_TRUE(Run(run)) << (errors.empty() ? "" : errors[0].Text);
  EXPECT_TRUE(run.ResultsValid);
  const TOutputFileData& out = results[0][0];
  EXPECT_EQ(out.PointCount, 26);
  EXPECT_GT(out.LastMoment, 40);
  EXPECT_TRUE(out.MomentOK);
  // The curve starts at the initial stiffness; the last point's secant
  // stiffness is smaller.
  EXPECT_GT(out.InitialStiffness, out.LastStiffness);
  EXPECT_FALSE(out.DetailText.empty());
  EXPECT_TRUE(FolderEmpty());
}

}  // namespace
