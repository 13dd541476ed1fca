// The whole road of a linear static run: a frame built in the model
// database, saved, analysed through the run driver, its results read back
// from the result file and held against theory and the solver's own output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/ErrorTranslator.h"
#include "analysis/RunParamRecords.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/AnalysedModels.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "files/ModelCommands.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "sections/SzelvenyRec.h"
#include "solver/Equilibrium.h"
#include "solver/IOFile.h"
#include "solver/SolverMath.h"
#include "solver/tests/SolverTestSupport.h"

namespace {

constexpr double kRoadE = kCantileverE, kRoadI = kCantileverI, kRoadLength = kCantileverLength,
                 kRoadTip = kCantileverTip, kRoadUniform = kCantileverUniform;

// Six singles of record i (from 1) of a block of 24-byte records.
std::array<float, 6> RoadRecord(const TPackedFile& file, uint16_t block, int32_t i) {
  std::array<float, 6> r{};
  EXPECT_TRUE(file.ReadBlockPart(block, (i - 1) * 24 + 1, 24, r.data())) << block << " " << i;
  return r;
}

// The solver's own hand-over on the input a preparation of the same model
// writes: every stored displacement is the solver's value as a single, and
// every equilibrium record the solver's totals.
void ExpectStoredAsSolved(TKorvDataBase& db, int32_t cases) {
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.FillModelCopies();
  {
    TSzamElokObj p(w);
    p.Open();
    ASSERT_TRUE(p.Run());
  }
  solver::test::RecordingModel model;
  model.Create(w.WorkBase);
  model.Run();
  ASSERT_EQ(solver::ErrorMessage.Code, 0);
  ASSERT_EQ(model.CaseCount, cases + 1);
  const TPackedFile& results = *db.ResultFile();
  const int32_t nodes = int32_t(db.Nodes().Count());
  ASSERT_EQ(results.GetBlockSize(rblk::kNodeDisplacements), cases * nodes * 24);
  for (int32_t c = 1; c <= cases; ++c)
    for (int32_t node = 1; node <= nodes; ++node) {
      const auto stored = RoadRecord(results, rblk::kNodeDisplacements, (c - 1) * nodes + node);
      const double* solved =
          &model.displacements[size_t(((w.Calc.Position[size_t(node)] - 1) * model.CaseCount + (c - 1)) * 6)];
      for (int k = 0; k < 6; ++k) EXPECT_EQ(stored[size_t(k)], float(solved[k])) << c << " " << node << " " << k;
    }
  for (int32_t c = 1; c <= cases; ++c) {
    double eq[12] = {};
    ASSERT_TRUE(results.ReadBlockPart(rblk::kEquilibrium, (c - 1) * 96 + 1, 96, eq));
    for (int k = 0; k < 6; ++k) {
      EXPECT_DOUBLE_EQ(eq[k], model.resultants[size_t((c - 1) * 6 + k)]) << c << " " << k;
      EXPECT_DOUBLE_EQ(eq[6 + k], model.constrained[size_t((c - 1) * 6 + k)]) << c << " " << k;
    }
  }
}

// A window that stops, or fails, at a given point of the run.
class RoadWindow : public TCalcWindow {
 public:
  using TCalcWindow::TCalcWindow;
  bool IsStopped() override {
    if (stopAtPhase > 0 && Phase() == stopAtPhase) SetStopped(true);
    return TCalcWindow::IsStopped();
  }
  void SetOverallPosition(int32_t position) override {
    if (failAt > 0 && position == failAt) throw std::runtime_error("disk full");
    TCalcWindow::SetOverallPosition(position);
  }
  int32_t stopAtPhase = 0, failAt = 0;
};

class AnalysisRoadTest : public ModelRunMessagesTest {
 protected:
  void TearDown() override {
    ModelRunMessagesTest::TearDown();
    CreateCalcWindow = nullptr;
  }
  void Save() { ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false)); }
  bool Run() {
    bool started = false;
    TSzamParamRec params{};
    const bool ok = RunAnalysis(db, 0, started, params);
    EXPECT_TRUE(started);
    EXPECT_EQ(params.Type, 0);
    return ok;
  }

  // The runs' windows put the caption of the error list they show in caption.
  void CaptionOfErrorList(std::string& caption) {
    CreateCalcWindow = [&caption](TKorvDataBase& d, const TSzamParamRec& p) {
      struct Listing : RoadWindow {
        using RoadWindow::RoadWindow;
        std::string* caption = nullptr;
        void ShowErrorList(const std::string& c) override { *caption = c; }
      };
      auto w = std::make_unique<Listing>(d, p);
      w->caption = &caption;
      return std::unique_ptr<TCalcWindow>(std::move(w));
    };
  }

  ScratchFolder folder;
};

TEST_F(AnalysisRoadTest, ACantileverIsAnalysedAndItsStoredResultsAreTheSolvers) {
  BuildCantilever(db, kDofAll);
  Save();
  // Where the program stood before (the solver goes to the model's folder).
  ASSERT_TRUE(sys::SetCurrentFolder(sys::TempFolder()));
  const std::string before = sys::CurrentFolder();
  ASSERT_TRUE(Run()) << RunMessage();
  EXPECT_EQ(sys::CurrentFolder(), before);
  // The solver's work files are gone again.
  EXPECT_FALSE(sys::FileExists(folder.File("frame.in")));
  EXPECT_FALSE(sys::FileExists(folder.File("frame.dis")));

  const TPackedFile& results = *db.ResultFile();
  // Two cases of four nodes: the extra case of the input is not stored.
  EXPECT_EQ(results.GetBlockSize(rblk::kNodeDisplacements), 2 * 4 * 24);
  EXPECT_EQ(results.GetBlockSize(rblk::kLineDisplacements), 0);  // no line has a middle node
  int32_t index[4] = {};
  ASSERT_EQ(results.GetBlockSize(rblk::kResultIndex), 16);
  results.ReadBlock(rblk::kResultIndex, index, 16);
  EXPECT_EQ((std::vector<int32_t>(index, index + 4)), (std::vector<int32_t>{1, 1, 2, 1}));
  EXPECT_EQ(results.GetBlockSize(rblk::kEquilibrium), 2 * 96);

  const double EI = kRoadE * kRoadI, L = kRoadLength;
  const auto tip = RoadRecord(results, rblk::kNodeDisplacements, 1);
  EXPECT_NEAR(tip[2], kRoadTip * L * L * L / (3 * EI), 1e-6 * std::fabs(kRoadTip * L * L * L / (3 * EI)));
  EXPECT_NEAR(std::fabs(tip[4]), std::fabs(kRoadTip * L * L / (2 * EI)), 1e-5 * std::fabs(kRoadTip * L * L / (2 * EI)));
  const auto uniform = RoadRecord(results, rblk::kNodeDisplacements, 4 + 1);
  const double q = kRoadUniform * L * L * L * L / (8 * EI);
  EXPECT_NEAR(uniform[2], q, 1e-6 * std::fabs(q));
  EXPECT_NEAR(std::fabs(uniform[4]), std::fabs(kRoadUniform * L * L * L / (6 * EI)), 1e-5 * std::fabs(q));
  for (const float v : RoadRecord(results, rblk::kNodeDisplacements, 2)) EXPECT_EQ(v, 0);  // the held node

  ExpectStoredAsSolved(db, 2);
  // The tip load is in equilibrium with what the held node takes.
  double eq1[12] = {};
  results.ReadBlockPart(rblk::kEquilibrium, 1, 96, eq1);
  EXPECT_NEAR(eq1[2], kRoadTip, 1e-9);
  // The run marks results and the model as changed.
  for (const int k : {int(ckModified), 71, 72, 73, 74}) EXPECT_TRUE(db.PendingChanges.Has(k)) << k;
}

// A portal on two fixed feet with a girder far stiffer than its columns,
// pushed sideways at the top: both tops sway H h^3 / 24 E Ic.
TEST_F(AnalysisRoadTest, APortalSwaysAsTheoryHasIt) {
  constexpr double kH = 10, kHeight = 3, kSpan = 4, kIc = 8e-6;
  BuildStiffGirderPortal(db, kHeight, kSpan, kIc);
  fixture::AddLoadCases(db, 1);
  TTeherRec push = fixture::MakeLoad(1, 2, 1);
  SetLoadSingle(push, 9, float(kH));
  db.Loads().Append(&push);
  Save();
  ASSERT_TRUE(Run()) << RunMessage();
  const double sway = kH * kHeight * kHeight * kHeight / (24 * kRoadE * kIc);
  for (const int32_t top : {2, 3})
    EXPECT_NEAR(RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, top)[0], sway, sway * 0.002) << top;
  for (const int32_t foot : {1, 4})
    EXPECT_NEAR(RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, foot)[0], 0, sway * 1e-6) << foot;
  ExpectStoredAsSolved(db, 1);
}

// A frame in space: a bar from a fixed support, a second bar at right
// angles hinged to it, a spring line down to a second support; a force at
// the hinged bar's end and one along the first bar.
TEST_F(AnalysisRoadTest, ASpaceFrameWithAHingeAndASpringIsStoredAsSolved) {
  const TVector3 at[] = {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {3, 2, -1}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kRoadE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = kRoadI, s.Iz = kRoadI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    // The second bar turns freely about both bending axes at its start.
    if (a == 2) {
      attr.Beam.Ends[0][4].Connection = 1;
      attr.Beam.Ends[0][5].Connection = 1;
    }
    db.Lines().PutAttr(l, attr);
  }
  const int64_t spring = fixture::AddLine(db, 3, 4, lkSpring);
  TLineAttrRec sa{};
  db.Lines().GetAttr(spring, sa);
  for (size_t k = 0; k < 6; ++k) sa.Spring.Stiffness[k] = 1000;
  db.Lines().PutAttr(spring, sa);
  for (const int32_t node : {1, 4}) {
    TSupportRec r{};
    r.Node = node;
    for (double& k : r.Stiffness) k = 1e12;
    db.Supports().AddSupport(r);
  }
  fixture::AddLoadCases(db, 2);
  TTeherRec down = fixture::MakeLoad(1, 3, 1);
  SetLoadSingle(down, 17, -10.0f);
  db.Loads().Append(&down);
  TTeherRec along = fixture::MakeLoad(2, 2, 1);
  SetLoadSingle(along, 9, 5.0f);
  db.Loads().Append(&along);
  Save();
  ASSERT_TRUE(Run()) << RunMessage();
  // The hinged bar hangs on the spring: its end goes down.
  EXPECT_LT(RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, 3)[2], 0);
  // The force along the first bar lengthens it by F L / E A (the spring
  // line, far softer, takes a little of it).
  const double stretch = 5.0 * 3 / (kRoadE * 0.01);
  EXPECT_NEAR(RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, 4 + 2)[0], stretch, stretch * 0.005);
  ExpectStoredAsSolved(db, 2);
  // The spring's force read back through the result set is k times the
  // shift of its ends, whatever its local axes (equal stiffnesses), in
  // both cases; its envelope spans the two.
  TStatikaIEredmObj set(db);
  set.Open(*db.ResultFile());
  ASSERT_EQ(set.SpringForces->ElementCount(), 1);
  ASSERT_EQ(set.SpringForces->ResultCount(), 2);
  for (int32_t c = 1; c <= 2; ++c) {
    TRugoIgeRec f;
    ASSERT_TRUE(set.SpringForces->GetValues(c, 1, f));
    const auto top = RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, (c - 1) * 4 + 3);
    const auto foot = RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, (c - 1) * 4 + 4);
    double shift = 0, force = 0;
    for (size_t k = 0; k < 3; ++k) {
      shift += double(top[k] - foot[k]) * double(top[k] - foot[k]);
      force += double(f.v[k]) * double(f.v[k]);
    }
    EXPECT_GT(std::sqrt(force), 0) << c;
    EXPECT_NEAR(std::sqrt(force), 1000 * std::sqrt(shift), 1e-3 * std::sqrt(force)) << c;
  }
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  flags->SetValue(1, true);
  flags->SetValue(2, true);
  ASSERT_TRUE(set.Prepare({53}));
  for (size_t k = 0; k < 6; ++k) {
    TRugoIgeRec a, b, lo, hi;
    set.SpringForces->GetValues(1, 1, a);
    set.SpringForces->GetValues(2, 1, b);
    ASSERT_TRUE(set.SpringForceEnvelope->GetValues(1, 1, lo));
    ASSERT_TRUE(set.SpringForceEnvelope->GetValues(2, 1, hi));
    EXPECT_EQ(lo.v[k], std::min(a.v[k], b.v[k])) << k;
    EXPECT_EQ(hi.v[k], std::max(a.v[k], b.v[k])) << k;
  }
}

// A rib along the edge of a plain surface, held along that edge by a line
// support: springs at both ends and the middle. Their reactions per unit
// length, over the sixth, four sixths and sixth of the edge they stand
// for, carry each load case whole, in force and in moment.
TEST_F(AnalysisRoadTest, AnEdgeSupportBalancesTheLoadAlongItsEdge) {
  constexpr double kEdge = analysed::kRibEdge;
  analysed::BuildRibOnSupportedEdge(db);
  // Case 1: down at the rib's far end; case 2: sideways and along it there.
  fixture::AddLoadCases(db, 2);
  const TVector3 force[] = {{0, 0, -10}, {3, 5, 0}};
  for (int32_t c = 1; c <= 2; ++c) {
    TTeherRec f = fixture::MakeLoad(c, 2, 1);
    SetLoadSingle(f, 9, float(force[c - 1].x));
    SetLoadSingle(f, 13, float(force[c - 1].y));
    SetLoadSingle(f, 17, float(force[c - 1].z));
    db.Loads().Append(&f);
  }
  Save();
  std::vector<std::array<float, 6>> reactions;
  CreateCalcWindow = [&](TKorvDataBase& d, const TSzamParamRec& p) -> std::unique_ptr<TCalcWindow> {
    return std::make_unique<TReactionRecordingWindow>(d, p, reactions);
  };
  ASSERT_TRUE(Run()) << RunMessage();
  ASSERT_EQ(reactions.size(), 2u * 3u);
  const double share[3] = {kEdge / 6, 4 * kEdge / 6, kEdge / 6}, x[3] = {0, kEdge / 2, kEdge};
  for (int32_t c = 1; c <= 2; ++c) {
    const TVector3& f = force[c - 1];
    // Forces, then moments about the origin: the load's at (L, 0, 0).
    double total[6] = {-f.x, -f.y, -f.z, 0, kEdge * f.z, -kEdge * f.y};
    for (int k = 0; k < 3; ++k) {
      const std::array<float, 6>& r = reactions[size_t((c - 1) * 3 + k)];
      double q[6];
      for (int j = 0; j < 6; ++j) q[j] = double(r[size_t(j)]) * share[k];
      for (int j = 0; j < 6; ++j) total[j] += q[j];
      total[4] += -x[k] * q[2];
      total[5] += x[k] * q[1];
    }
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(total[j], 0, 1e-4) << "case " << c << " component " << j;
  }
  // Under the load the end spring takes the most; the far end lifts.
  EXPECT_LT(reactions[2][2] * share[2], reactions[1][2] * share[1]);
  EXPECT_LT(reactions[1][2], 0);
  EXPECT_GT(reactions[0][2], 0);
  CreateCalcWindow = nullptr;
  ExpectStoredAsSolved(db, 2);
}

// A model the user will not let be saved is not analysed: an information
// box says why, and nothing starts.
TEST_F(AnalysisRoadTest, AModelThatMayNotBeSavedIsNotAnalysedAndTheUserIsTold) {
  BuildCantilever(db, kDofAll);
  Save();
  // Read from an older file: saving it asks first, and the answer is no.
  db.FromStream = true;
  db.StreamName = folder.File("frame.kvd");
  db.Changed({ckModified});
  AskYesNoProc = [](const std::string&, int32_t) { return false; };
  static std::vector<std::string> told;
  told.clear();
  ShowInfoProc = [](const std::string& text, int32_t) { told.push_back(text); };
  ShowWarningProc = [](const std::string& text, int32_t) { told.push_back("warning " + text); };
  ModelFileShell.DataBase = &db;
  bool started = true;
  TSzamParamRec params{};
  EXPECT_FALSE(RunAnalysis(db, 0, started, params));
  ModelFileShell.DataBase = nullptr;
  ShowInfoProc = nullptr;
  ShowWarningProc = nullptr;
  EXPECT_FALSE(started);
  EXPECT_EQ(told, (std::vector<std::string>{ProgramText(1180) + "|" + ProgramText(1174)}));
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), 0);
}

// A support's displacement reaches the solver as a force at its node, which
// the support takes directly: the stored resultant is the rest.
TEST_F(AnalysisRoadTest, TheResultantLeavesOutWhatTheSupportsTakeDirectly) {
  BuildCantilever(db, kDofNone);
  TSupportRec fixed{};
  fixed.Node = 2;
  for (double& k : fixed.Stiffness) k = 1e12;
  db.Supports().AddSupport(fixed);
  TTeherRec settle = fixture::MakeLoad(1, 1, 30);
  SetLoadSingle(settle, 17, -1e-6f);  // down by a micrometre
  db.Loads().Append(&settle);
  Save();
  ASSERT_TRUE(Run()) << RunMessage();
  double eq[12] = {};
  ASSERT_TRUE(db.ResultFile()->ReadBlockPart(rblk::kEquilibrium, 1, 96, eq));
  // The tip force and its moment about the origin, at x = L.
  EXPECT_NEAR(eq[2], kRoadTip, 1e-6);
  EXPECT_NEAR(eq[4], -kRoadTip * kRoadLength, 1e-6);
  EXPECT_NEAR(eq[0], 0, 1e-9);
}

TEST_F(AnalysisRoadTest, TheRenewedDisplayScalesStartAnewInTheModelFile) {
  BuildCantilever(db, kDofAll);
  for (int32_t id = 1; id <= kResultIdCount; ++id) db.ModelSettings.ResultScales[id - 1] = 2;
  Save();
  ASSERT_TRUE(Run());
  TKorvDataBase reread;
  reread.Create();
  ASSERT_TRUE(reread.Open(folder.File("frame.kvs"), true));
  // Displacements 1-7 and 15-17, the beams' forces and displacements 1-14.
  for (int32_t id = 1; id <= 20; ++id) {
    const bool renewed = id <= 17;
    EXPECT_EQ(Val(reread.ModelSettings.ResultScales[id - 1]), renewed ? 0.0f : 2.0f) << id;
  }
  // The model itself is whole: its bars are still there.
  EXPECT_EQ(reread.Lines().Count(), 3);
}

TEST_F(AnalysisRoadTest, ASecondRunReplacesTheResultsOfTheFirst) {
  BuildCantilever(db, kDofAll);
  Save();
  ASSERT_TRUE(Run());
  const auto first = RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, 1);
  ASSERT_TRUE(Run());
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), 2 * 4 * 24);
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kResultIndex), 16);
  EXPECT_EQ(RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, 1), first);
}

TEST_F(AnalysisRoadTest, AMechanismSelectsItsNodesAndStoresNothing) {
  // Held in translation only: the bar turns about its end.
  BuildCantilever(db, kDofTranslations);
  Save();
  std::string caption;
  CaptionOfErrorList(caption);
  EXPECT_FALSE(Run());
  EXPECT_EQ(caption, ProgramText(12620));
  ASSERT_GT(db.Errors().Count(), 0);
  bool anySelected = false;
  for (int32_t i = 1; i <= db.Errors().Count(); ++i) {
    TErrorRec e{};
    db.Errors().GetError(i, e);
    EXPECT_EQ(e.Id, 1011);
    EXPECT_GE(e.SecondValue, 1);
    EXPECT_LE(e.SecondValue, 6);
    anySelected = anySelected || db.Nodes().HasFlag(e.Value, kFlagsSelected);
  }
  EXPECT_TRUE(anySelected);
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), 0);
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kResultIndex), 0);
  EXPECT_FALSE(sys::FileExists(folder.File("frame.in")));
}

TEST_F(AnalysisRoadTest, ABarWithoutASectionIsRefusedByItsNumberAndKeepsItsLoad) {
  BuildCantilever(db, kDofAll);
  // A fourth beam the engineer has not given its section yet, loaded.
  const int64_t extra = fixture::AddLine(db, 1, int32_t(db.Nodes().AddNode({kCantileverLength, 0, 2}, 0, false, 0)),
                                         lkBeam, 1);
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(extra), 5));
  Save();
  ASSERT_EQ(db.Lines().GetKind(extra), lkBeam) << "the save keeps it";
  const int64_t loads = db.Loads().Count();
  std::string caption;
  CaptionOfErrorList(caption);
  EXPECT_FALSE(Run());
  EXPECT_FALSE(caption.empty());
  ASSERT_EQ(db.Errors().Count(), 1);
  TErrorRec e{};
  db.Errors().GetError(1, e);
  const int32_t number = db.Lines().Attr(extra).ElementNumber;
  EXPECT_EQ(e.Id, 101);
  EXPECT_EQ(e.Integers, std::vector<int32_t>{number});
  std::string shown;
  TErrorTranslator(&db).Translate(e, false, shown);
  EXPECT_NE(shown.find(FormatTextArgs(ProgramText(15100), {std::to_string(number)})), std::string::npos) << shown;
  EXPECT_TRUE(db.Lines().HasFlag(extra, kFlagsSelected));
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), 0);
  EXPECT_EQ(db.Lines().GetKind(extra), lkBeam);
  EXPECT_EQ(db.Loads().Count(), loads);
}

// A run stopped or refused before it stores results keeps the results of
// the last run; once it has begun to replace them, none stay, and never
// half a run.
TEST_F(AnalysisRoadTest, AStopOrAFailureLeavesTheOldResultsOrNone) {
  struct Case {
    const char* what;
    int32_t stopAtPhase, failAt;
    bool keepsOld;
  };
  for (const Case c : {Case{"stop in the preparation", 1, 0, true}, Case{"stop in the solver", 2, 0, true},
                       Case{"failure after the displacements were stored", 0, 98, false}}) {
    BuildCantilever(db, kDofAll);
    Save();
    ASSERT_TRUE(Run()) << c.what;  // results of an earlier run
    CreateCalcWindow = [&](TKorvDataBase& d, const TSzamParamRec& p) {
      auto w = std::make_unique<RoadWindow>(d, p);
      w->stopAtPhase = c.stopAtPhase;
      w->failAt = c.failAt;
      return std::unique_ptr<TCalcWindow>(std::move(w));
    };
    EXPECT_FALSE(Run()) << c.what;
    CreateCalcWindow = nullptr;
    const int32_t runs = c.keepsOld ? 1 : 0;
    EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), runs * 2 * 4 * 24) << c.what;
    EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kResultIndex), runs * 16) << c.what;
    EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kEquilibrium), runs * 2 * 96) << c.what;
    EXPECT_FALSE(sys::FileExists(folder.File("frame.in"))) << c.what;
    if (c.failAt > 0) {
      EXPECT_EQ(RunMessage(), "disk full");
    }
    db.Clear();
  }
}

// A model whose factor does not fit the machine is refused before the
// solver assembles anything, with the megabytes it needs and those there
// are; the model and the results of the run before stay as they were.
TEST_F(AnalysisRoadTest, ARunRefusedForMemoryKeepsTheEarlierResults) {
  // The path is the solver's own choice here.
  const char* forced = std::getenv("KORVAN_SOLVER_PATH");
  const std::string saved = forced ? forced : "";
  unsetenv("KORVAN_SOLVER_PATH");
  BuildBuildingFrame(db, 6, 8);
  Save();
  ASSERT_TRUE(Run());
  const int32_t lines = int32_t(db.Lines().Count());
  const auto before = RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, 1);
  const int32_t size = db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements);
  // A machine of 1 MB, and a profile beyond its addresses: neither the
  // supernodal factor of some megabytes nor the profile can hold the run.
  solver::ForcedMemoryLimit = uint64_t(1) << 20;
  solver::TEquilibrium::ProfileTermLimit = 1000;
  RunMessage().clear();
  EXPECT_FALSE(Run());
  solver::ForcedMemoryLimit = 0;
  solver::TEquilibrium::ProfileTermLimit = solver::TEquilibrium::kMaxProfileTerms;
  if (forced) setenv("KORVAN_SOLVER_PATH", saved.c_str(), 1);
  const std::string message = RunMessage();
  EXPECT_EQ(message.find(ProgramText(1186) + "|"), 0u) << message;
  const size_t needs = message.find("needs "), mb = message.find(" MB of memory");
  ASSERT_NE(needs, std::string::npos) << message;
  ASSERT_NE(mb, std::string::npos) << message;
  EXPECT_GT(std::stoi(message.substr(needs + 6, mb - needs - 6)), 1) << message;
  EXPECT_NE(message.find("there are 1 MB"), std::string::npos) << message;
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), size);
  EXPECT_EQ(RoadRecord(*db.ResultFile(), rblk::kNodeDisplacements, 1), before);
  EXPECT_FALSE(sys::FileExists(folder.File("frame.in")));
}

// A run whose results did not reach the result file (here it takes nothing
// from the processing on) is a failure that says so, never a success; the
// results of the run before stay as they were.
TEST_F(AnalysisRoadTest, ARunThatStoredNothingIsNoSuccess) {
  BuildCantilever(db, kDofAll);
  Save();
  ASSERT_TRUE(Run()) << RunMessage();
  const std::string before = folder.Read("frame.kve");
  class Refusing : public TCalcWindow {
   public:
    using TCalcWindow::TCalcWindow;
    void SetPhase(int32_t phase) override {
      if (phase == 3) Database().ResultFile()->Abandon();
      TCalcWindow::SetPhase(phase);
    }
  };
  CreateCalcWindow = [](TKorvDataBase& d, const TSzamParamRec& p) {
    return std::unique_ptr<TCalcWindow>(std::make_unique<Refusing>(d, p));
  };
  EXPECT_FALSE(Run());
  CreateCalcWindow = nullptr;
  EXPECT_EQ(RunMessage(), ProgramText(1180) + "|" + FormatTextArgs(ProgramText(12725), {folder.File("frame.kve")}));
  EXPECT_EQ(folder.Read("frame.kve"), before);
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), 2 * 4 * 24);
}

// Each solver error shows its message, naming elements and nodes by the
// numbers the user knows; none selects anything.
TEST_F(AnalysisRoadTest, SolverErrorsShowTheirMessages) {
  BuildCantilever(db, kDofAll);
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.Elements.Beams = {3, 1, 2};
  // Solver node 1 is calculation node 5, a node of model node 2's.
  w.Calc.Order = {0, 5};
  w.Calc.Owner = {0, 1, 2, 3, 4, 2};
  auto with = [](int32_t id, int64_t value) { return FormatTextArgs(ProgramText(id), {std::to_string(value)}); };
  struct Case {
    int32_t code;
    const char* kind;
    int32_t element, node;
    std::string message;
    int32_t item = 0;
  };
  const Case cases[] = {
      {1, "", 0, 0, ProgramText(1187)},
      // The megabytes the run needs and those there are, when the solver
      // knows them.
      {1, "", 1024, 0, FormatTextArgs(ProgramText(12650), {"1500", "1024"}), 1500},
      // Memory a step needed and did not get: said with how much.
      {1, "", 0, 0, ProgramText(1187) + "\r\n" + with(12726, 3072), 3072},
      {12, "", 0, 0, ProgramText(1189)},
      {15, "", 0, 0, ProgramText(1212)},
      {102, "", 0, 0, ProgramText(1192)},
      {103, "Beam", 2, 0, ProgramText(1193) + "\n\r" + ProgramText(1194)},
      {104, "Beam", 2, 0, with(1196, db.Lines().GetResultIndex(1))},
      {104, "Gap", 1, 0, ProgramText(1195)},
      {105, "", 0, 1, with(1200, 2) + "\n\r" + ProgramText(1201)},
      {1004, "", 0, 0, ProgramText(1206) + "\r\n" + ProgramText(1207)},
      {2003, "", 7, 0, with(1210, 7)},
      {9999, "", 0, 0, ProgramText(1187)},
  };
  for (const Case& c : cases) {
    solver::ErrorMessage.Clear();
    solver::ErrorMessage.Code = c.code;
    solver::ErrorMessage.KindName = c.kind;
    solver::ErrorMessage.Element = c.element;
    solver::ErrorMessage.Node = c.node;
    solver::ErrorMessage.Item = c.item;
    RunMessage().clear();
    EXPECT_TRUE(w.ReportSolverError()) << c.code;
    EXPECT_EQ(RunMessage(), ProgramText(1186) + "|" + c.message) << c.code;
  }
  solver::ErrorMessage.Clear();
  EXPECT_FALSE(w.ReportSolverError());
  EXPECT_EQ(db.Nodes().SelectedCount(), 0);
}

// The mode cases a run made for a seismic case and that nothing refers to
// any more go after the run; the other cases stay.
TEST_F(AnalysisRoadTest, ModeCasesWithoutTheirSeismicCaseGo) {
  fixture::AddLoadCases(db, 1);
  for (const int32_t link : {-1, 1, -1}) {
    TTeherEsetRec r{};
    TDBTeherEsetObj::SetCaseName(r, "mode " + std::to_string(db.LoadCases().Count()));
    r.Type = 3;
    std::memcpy(r.TypeData + 5, &link, sizeof link);
    db.LoadCases().AddCase(r);
  }
  DeleteUnassignedModalCases(db);
  ASSERT_EQ(db.LoadCases().Count(), 2);
  TTeherEsetRec kept{};
  db.LoadCases().GetLoadCase(2, kept);
  EXPECT_EQ(kept.Type, 3);
  int32_t link = 0;
  std::memcpy(&link, kept.TypeData + 5, sizeof link);
  EXPECT_EQ(link, 1);
}

// The nonlinear results a run of the same case replaces go before it; the
// others stay.
TEST_F(AnalysisRoadTest, ANonlinearRunReplacesOnlyTheResultsOfItsCase) {
  for (const int32_t replaced : {1, 2}) {
    TPackedFile& f = *db.ResultFile();
    for (const int32_t caseId : {1, 2}) {
      TSzamParamRec stored{};
      stored.Type = 1;
      stored.CaseId = caseId;
      f.AppendBytes(rblk::kNonlinearParams, &stored, rblk::kParamBytes);
      const int32_t entry[2] = {caseId, 1};
      f.AppendBytes(rblk::kResultIndexII, entry, rblk::kIndexBytes);
      const double equilibrium[12] = {double(caseId)};
      f.AppendBytes(rblk::kEquilibriumII, equilibrium, 96);
    }
    TSzamParamRec params{};
    params.Type = 1;
    params.CaseId = replaced;
    TCalcWindow w(db, params);
    TSzamElokObj(w).ClearReplacedResults();
    ASSERT_EQ(f.GetBlockRecordCount(rblk::kNonlinearParams, rblk::kParamBytes), 1) << replaced;
    TSzamParamRec kept{};
    ASSERT_TRUE(f.ReadBlockPart(rblk::kNonlinearParams, 1, rblk::kParamBytes, &kept));
    EXPECT_EQ(Val(kept.CaseId), 3 - replaced);
    double equilibrium[12] = {};
    ASSERT_TRUE(f.ReadBlockPart(rblk::kEquilibriumII, 1, 96, equilibrium));
    EXPECT_EQ(equilibrium[0], 3 - replaced);
    for (const uint16_t id : {rblk::kNonlinearParams, rblk::kResultIndexII, rblk::kEquilibriumII}) f.DeleteBlock(id);
  }
}

}  // namespace

namespace {

// A bar along x of eight beams, held at both ends across it and against
// twisting at one, free to slide along it at the other.
void BuildRoadSimpleBeam(TKorvDataBase& db, double length) {
  for (int k = 0; k <= 8; ++k) db.Nodes().AddNode({length * k / 8, 0, 0}, 0, false, 0);
  db.Nodes().PutDofMask(1, kDofTranslations | 0x08);
  db.Nodes().PutDofMask(9, 0x02 | 0x04 | 0x08);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kRoadE;
  m.Poisson = 0.3;
  m.Density = 7850;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = kRoadI, s.Iz = kRoadI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  for (int k = 1; k <= 8; ++k) {
    const int64_t l = fixture::AddLine(db, k, k + 1, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    db.Lines().PutAttr(l, attr);
  }
}

TSzamParamRec RoadEigenParams(uint8_t kind, int32_t modes) {
  TSzamParamRec p{};
  p.Type = kind;
  uint8_t* b = reinterpret_cast<uint8_t*>(&p);
  std::memcpy(b + 9, &modes, 4);
  // The solution method and the most iterations.
  const int32_t method = 1, iterations = 40;
  std::memcpy(b + 31, &method, 4);
  std::memcpy(b + 5, &iterations, 4);
  // The elements' own masses count.
  b[38] = 1;
  const double tolerance = 1e-10;
  std::memcpy(b + 13, &tolerance, 8);
  std::memcpy(b + 21, &tolerance, 8);
  return p;
}

}  // namespace

TEST_F(AnalysisRoadTest, ASimplySupportedBeamVibratesAtItsFirstFrequency) {
  constexpr double L = 4;
  BuildRoadSimpleBeam(db, L);
  Save();
  ASSERT_TRUE(db.ReopenForWrite());
  TCalcWindow w(db, RoadEigenParams(2, 3));
  const bool ok = w.Execute();
  db.ReopenCurrent();
  ASSERT_TRUE(ok) << RunMessage();
  const TPackedFile& results = *db.ResultFile();
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kVibrationIEntries, rblk::kVibrationEntryBytes), 1);
  int16_t entry[3] = {};
  results.ReadBlockPart(rblk::kVibrationIEntries, 1, 6, entry);
  EXPECT_EQ(entry[0], 1);  // the first key
  EXPECT_EQ(entry[2], 3);  // modes stored
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kVibrationIModes, rblk::kVibrationModeBytes), 3);
  double f1 = 0;
  results.ReadBlockPart(rblk::kVibrationIModes, 1, 8, &f1);
  // pi / (2 L^2) sqrt(E I / m), m the mass per length.
  const double m = 7.85 * 0.01;
  const double expected = 3.141592653589793 / (2 * L * L) * std::sqrt(kRoadE * kRoadI / m);
  EXPECT_NEAR(f1, expected, expected * 0.02) << f1;
  EXPECT_EQ(results.GetBlockSize(rblk::kVibrationIShapes), 3 * 9 * 24);
  EXPECT_EQ(results.GetBlockSize(rblk::kVibrationIMasses), 9 * 24);
  EXPECT_EQ(results.GetBlockRecordCount(rblk::kVibrationIParams, rblk::kParamBytes), 1);
}

// A column of length L along z in n beams, held whole at its foot (node 1)
// and pressed by P at its head, in load case 1.
namespace {
void BuildPressedColumn(TKorvDataBase& db, int n, double L, double P) {
  for (int k = 0; k <= n; ++k) db.Nodes().AddNode({0, 0, L * k / n}, 0, false, 0);
  db.Nodes().PutDofMask(1, kDofAll);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kRoadE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = kRoadI, s.Iz = kRoadI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  for (int k = 1; k <= n; ++k) {
    const int64_t l = fixture::AddLine(db, k, k + 1, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    db.Lines().PutAttr(l, attr);
  }
  fixture::AddLoadCases(db, 1);
  TTeherRec top = fixture::MakeLoad(1, n + 1, 1);
  SetLoadSingle(top, 17, float(-P));
  db.Loads().Append(&top);
}
}  // namespace

TEST_F(AnalysisRoadTest, ACantileverColumnBucklesAtItsEulerLoad) {
  constexpr double L = 4, P = 10;
  BuildPressedColumn(db, 8, L, P);
  Save();
  ASSERT_TRUE(db.ReopenForWrite());
  TSzamParamRec params = RoadEigenParams(4, 2);
  params.CaseId = 1;
  TCalcWindow w(db, params);
  const bool ok = w.Execute();
  db.ReopenCurrent();
  ASSERT_TRUE(ok) << RunMessage();
  const TPackedFile& results = *db.ResultFile();
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kBucklingModes, rblk::kBucklingModeBytes), 2);
  double factor = 0;
  results.ReadBlockPart(rblk::kBucklingModes, 1, 8, &factor);
  // pi^2 E I / 4 L^2 over the load.
  const double expected = 3.141592653589793 * 3.141592653589793 * kRoadE * kRoadI / (4 * L * L) / P;
  EXPECT_NEAR(factor, expected, expected * 0.01) << factor;
  int32_t entry[2] = {};
  results.ReadBlockPart(rblk::kBucklingEntries, 1, 8, entry);
  EXPECT_EQ(entry[0], 2);
  EXPECT_EQ(entry[1], 1);
  EXPECT_EQ(results.GetBlockSize(rblk::kBucklingShapes), 2 * 9 * 24);
}

// A buckling run at the dialog's defaults (6 factors) of a column of one
// beam, 6 equations, cannot find what is asked: the run says how many it
// can find, and stores no factor. Asked for that many, it finds them; the
// lowest is the one beam's: det(K - P Kg) = 0 with the cubic beam's
// matrices gives 0.15 p^2 - 5.2 p + 12 = 0, p = P L^2 / EI = 2.4860
// (pi^2 / 4 = 2.4674 exactly), twice, once in each plane.
TEST_F(AnalysisRoadTest, ABucklingRunAskedMoreFactorsThanTheModelHasSaysSo) {
  constexpr double L = 4, P = 10;
  BuildPressedColumn(db, 1, L, P);
  Save();
  auto run = [&](int32_t modes) {
    EXPECT_TRUE(db.ReopenForWrite());
    TBucklingValues asked;
    if (modes > 0) asked.Modes = modes;
    TSzamParamRec params{};
    FillBucklingRecord(asked, 1, params);
    TCalcWindow w(db, params);
    RunMessage().clear();
    const bool ok = w.Execute();
    db.ReopenCurrent();
    return ok;
  };
  EXPECT_FALSE(run(0));
  const std::string message = RunMessage();
  const std::string wording = ProgramText(1211);
  const size_t number = wording.find("%s");
  ASSERT_NE(number, std::string::npos);
  const std::string head = ProgramText(1186) + "|" + wording.substr(0, number);
  ASSERT_EQ(message.find(head), 0u) << message;
  const int feasible = std::atoi(message.c_str() + head.size());
  EXPECT_GE(feasible, 1) << message;
  EXPECT_LT(feasible, TBucklingValues{}.Modes) << message;
  EXPECT_EQ(message.substr(head.size() + std::to_string(feasible).size()), wording.substr(number + 2));
  const TPackedFile* results = db.ResultFile();
  EXPECT_TRUE(!results || results->GetBlockSize(rblk::kBucklingModes) == 0);

  ASSERT_TRUE(run(feasible)) << RunMessage();
  results = db.ResultFile();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(results->GetBlockRecordCount(rblk::kBucklingModes, rblk::kBucklingModeBytes), feasible);
  const double expected = (5.2 - std::sqrt(5.2 * 5.2 - 4 * 0.15 * 12)) / (2 * 0.15) * kRoadE * kRoadI / (L * L) / P;
  for (int32_t k = 0; k < std::min(feasible, 2); ++k) {
    double factor = 0;
    results->ReadBlockPart(rblk::kBucklingModes, k * rblk::kBucklingModeBytes + 1, 8, &factor);
    EXPECT_NEAR(factor, expected, 1e-6 * expected) << k;
  }
}

// A buckling run refused for memory keeps the buckling factors and shapes
// of the run before, and the model, as they were.
TEST_F(AnalysisRoadTest, ABucklingRunRefusedForMemoryKeepsTheEarlierFactors) {
  const char* forced = std::getenv("KORVAN_SOLVER_PATH");
  const std::string saved = forced ? forced : "";
  unsetenv("KORVAN_SOLVER_PATH");
  BuildBuildingFrame(db, 6, 8);
  // Every top node pressed down besides its push.
  for (int32_t n = 8 * 49 + 1; n <= 9 * 49; ++n) {
    TTeherRec down = fixture::MakeLoad(1, n, 1);
    SetLoadSingle(down, 17, -1000.0f);
    db.Loads().Append(&down);
  }
  Save();
  TSzamParamRec params = RoadEigenParams(4, 2);
  params.CaseId = 1;
  auto run = [&] {
    EXPECT_TRUE(db.ReopenForWrite());
    TCalcWindow w(db, params);
    const bool ok = w.Execute();
    db.ReopenCurrent();
    return ok;
  };
  ASSERT_TRUE(run()) << RunMessage();
  auto block = [&](uint16_t id) {
    const TPackedFile& results = *db.ResultFile();
    std::vector<uint8_t> bytes(size_t(results.GetBlockSize(id)));
    if (!bytes.empty()) results.ReadBlockPart(id, 0, int64_t(bytes.size()), bytes.data());
    return bytes;
  };
  const auto modes = block(rblk::kBucklingModes), shapes = block(rblk::kBucklingShapes),
             entries = block(rblk::kBucklingEntries);
  ASSERT_EQ(modes.size(), 2u * rblk::kBucklingModeBytes);
  ASSERT_FALSE(shapes.empty());
  const int32_t lines = int32_t(db.Lines().Count());
  // A machine of 1 MB, and a profile beyond its addresses.
  solver::ForcedMemoryLimit = uint64_t(1) << 20;
  solver::TEquilibrium::ProfileTermLimit = 1000;
  RunMessage().clear();
  EXPECT_FALSE(run());
  solver::ForcedMemoryLimit = 0;
  solver::TEquilibrium::ProfileTermLimit = solver::TEquilibrium::kMaxProfileTerms;
  if (forced) setenv("KORVAN_SOLVER_PATH", saved.c_str(), 1);
  const std::string message = RunMessage();
  EXPECT_EQ(message.find(ProgramText(1186) + "|"), 0u) << message;
  EXPECT_NE(message.find(" MB of memory"), std::string::npos) << message;
  EXPECT_NE(message.find("there are 1 MB"), std::string::npos) << message;
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(block(rblk::kBucklingModes), modes);
  EXPECT_EQ(block(rblk::kBucklingShapes), shapes);
  EXPECT_EQ(block(rblk::kBucklingEntries), entries);
}

// A nonlinear run stores its increments after the results stored before,
// under one index entry and one parameter set; a second run of the same
// case replaces the first.
TEST_F(AnalysisRoadTest, ANonlinearRunAppendsItsIncrementsAfterTheResultsBefore) {
  BuildCantilever(db, kDofAll);
  Save();
  TSzamParamRec params{};
  params.Type = 1;
  params.CaseId = 1;
  uint8_t* b = reinterpret_cast<uint8_t*>(&params);
  const int32_t increments = 2, iterations = 20, update = 1;
  std::memcpy(b + 22, &increments, 4);
  std::memcpy(b + 30, &iterations, 4);
  std::memcpy(b + 26, &update, 4);
  b[58] = 1;
  const double tolerance = 1e-6;
  std::memcpy(b + 34, &tolerance, 8);
  for (int run = 1; run <= 2; ++run) {
    ASSERT_TRUE(db.ReopenForWrite());
    TCalcWindow w(db, params);
    const bool ok = w.Execute();
    db.ReopenCurrent();
    ASSERT_TRUE(ok) << RunMessage();
  }
  const TPackedFile& results = *db.ResultFile();
  // The second run of the same case replaced the first.
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kNonlinearParams, rblk::kParamBytes), 1);
  int32_t entry[2] = {};
  ASSERT_TRUE(results.ReadBlockPart(rblk::kResultIndexII, 1, 8, entry));
  EXPECT_EQ(entry[0], 1);
  EXPECT_EQ(entry[1], increments);
  EXPECT_EQ(results.GetBlockSize(rblk::kNodeDisplacementsII), increments * 4 * 24);
  EXPECT_EQ(results.GetBlockRecordCount(rblk::kStepsII, rblk::kStepBytes), increments);
  EXPECT_EQ(results.GetBlockRecordCount(rblk::kEquilibriumII, 96), 1);
}

// The runs with parameters start only when their dialog gives them: without
// the dialog or when it is cancelled nothing starts; what it gives is run,
// also a vibration it turns into one of second order.
TEST_F(AnalysisRoadTest, ARunWithParametersStartsOnlyWithWhatItsDialogGives) {
  BuildCantilever(db, kDofAll);
  Save();
  struct Row {
    uint8_t kind;
    bool dialog, answer;
    uint8_t given;  // the type the dialog writes
    bool starts;
  };
  const Row rows[] = {
      {1, false, false, 1, false}, {2, true, false, 2, false}, {4, true, false, 4, false},
      {2, true, true, 3, true},    {4, true, true, 4, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.kind) + (r.dialog ? (r.answer ? " given" : " cancelled") : " no dialog"));
    static TSzamParamRec given;
    given = RoadEigenParams(r.given, r.given == 4 ? 1 : 2);
    given.CaseId = 1;
    if (r.dialog)
      AnalysisParamsDialog = r.answer ? TAnalysisParamsDialog([](TKorvDataBase&, TSzamParamRec& p) {
        EXPECT_NE(p.Type, 0);
        p = given;
        return true;
      })
                                      : TAnalysisParamsDialog([](TKorvDataBase&, TSzamParamRec&) { return false; });
    else
      AnalysisParamsDialog = nullptr;
    bool started = false;
    TSzamParamRec params{};
    const bool ok = RunAnalysis(db, r.kind, started, params);
    EXPECT_EQ(started, r.starts);
    // (The cantilever has no buckling: that run starts and reports it.)
    if (!r.starts) {
      EXPECT_FALSE(ok);
    } else {
      EXPECT_EQ(params.Type, r.given);
    }
  }
  AnalysisParamsDialog = nullptr;
}
