// The column window keeps its bars with the concrete: a load removes the bars
// outside it (with the message) and builds the cover region; a fault or a
// cancel of the region's build leaves it stale and the next use builds it; the
// diameter and cover boxes' values reach the bars with their messages and
// question.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnBarUpkeep.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "design/rccolumn/ui/VBOCoverUpkeep.h"
#include "design/rccolumn/ui/VBOEllBarTools.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/frVBOin.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/properties/DBSzelvenyObj.h"
#include "ui/controls/LabelMertek.h"
#include "platform/vcl/Form.h"
#include "ui/controls/LabelMertek.h"

namespace {

struct TCovListInstalled {
  TCovListInstalled() : saved(owners::ColumnSectionFactory) { InstallColumnSectionList(); }
  ~TCovListInstalled() { owners::ColumnSectionFactory = saved; }
  owners::TColumnSectionFactory saved;
};

class TCovFaultProgress : public TCoverRegionProgress {
 public:
  bool Throw = false, Cancel = false;
  int32_t* Finishes = nullptr;
  void Start(int32_t) override {}
  void SetPosition(int32_t) override {
    if (Throw) throw std::runtime_error("planted fault");
  }
  bool CancelRequested() override { return Cancel; }
  void Finish() override { ++*Finishes; }
};

class VBOCoverUpkeepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    m.db.SetDesignCode(2);
    concrete = m.AddConcrete(colfix::EurocodeConcrete());
    steel = m.AddSteel(colfix::EurocodeSteel());
    m.db.Sections().AddRectangle(0, true, 0.4, 0.4);
    TVBOEllSession probe(&m.db);
    probe.LoadCrossSection(1);
    for (int i = 0; i < 4; ++i) box[i] = probe.Data.SectionBox[i];
    errors.clear();
    ShowErrorProc = [](const std::string& text) { errors.push_back(text); };
    AskYesNoProc = [](const std::string&, int32_t) { return answer; };
  }
  void TearDown() override {
    if (window) window->Free();
    ShowErrorProc = nullptr;
    AskYesNoProc = nullptr;
  }
  // Column section 1 on cross-section 1 with bars at (dy, dz) from the
  // section's lower left corner.
  void Stored(const std::vector<TColumnBarRec>& fromCorner) {
    TVBOKmtList& list = *ModelColumnSections(m.db);
    TColumnSectionRec r{};
    r.Name.Set("C1");
    r.CrossSection = 1;
    r.Params.Concrete = concrete;
    r.Params.RebarSteel = steel;
    r.Params.StirrupSpacing = 0.2f;
    list.PutSection(1, r);
    for (const TColumnBarRec& b : fromCorner)
      list.AddBar(1, TColumnBarRec{float(box[0] + b.Y), float(box[1] + b.Z), b.D});
  }
  TfrmVBOEll& OpenAndLoad() {
    window = NewForm<TfrmVBOEll>(nullptr, &m.db);
    window->Line = 0;
    window->Show();
    window->Dialogs.Load = [](TColumnLoadChoice& c) {
      c = {1, 1, true, true};
      return true;
    };
    EXPECT_TRUE(window->acBetoltExecute());
    return *window;
  }
  TColumnBarRec Bar(int32_t j) {
    TColumnBarRec b;
    window->Session->Columns.GetBar(window->Session->Columns.BarIndex(1, j), b);
    return b;
  }

  static inline std::vector<std::string> errors;
  static inline bool answer = false;
  TVboProgramSettings settings;
  TCovListInstalled installed;
  colfix::TColumnModel m{2};
  int32_t concrete = 0, steel = 0;
  double box[4] = {0, 0, 0, 0};
  TfrmVBOEll* window = nullptr;
};

TEST_F(VBOCoverUpkeepTest, ALoadRemovesBarsOutsideTheConcreteAndBuildsTheRegion) {
  // Bar 2 lies 50 mm outside the left edge.
  Stored({{0.05f, 0.05f, 20}, {-0.05f, 0.2f, 20}, {0.35f, 0.35f, 20}});
  TfrmVBOEll& w = OpenAndLoad();
  TVBOEllSession& s = *w.Session;
  EXPECT_EQ(s.Columns.BarCount(1), 2);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], ProgramText(kTextUpkeepWarning) + "|" + ProgramText(kTextBarsOutsideRemoved));
  EXPECT_FALSE(s.CanUndo()) << "the loaded section is the start";
  // The cover box takes the smallest clear cover of the bars, 50 - 10 = 40
  // mm, and the region follows it: 320 x 320 mm.
  ASSERT_NE(w.BarTools, nullptr);
  EXPECT_NEAR(w.BarTools->Cover(), 0.04, 1e-9);
  EXPECT_NEAR(s.Data.CoverRegionCover, 0.04, 1e-9);
  ASSERT_EQ(s.Data.CoverRegion.size(), 1u);
  double lo = 1e9, hi = -1e9;
  for (const TVector2& p : s.Data.CoverRegion[0]) {
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  EXPECT_NEAR(lo, box[0] + 0.04, 1e-6);
  EXPECT_NEAR(hi, box[2] - 0.04, 1e-6);
}

TEST_F(VBOCoverUpkeepTest, ACrossSectionAloneDoesNotJudgeTheFormerBars) {
  // A 200 x 200 cross-section 2: the bar at (350, 350) mm would be outside
  // it, but a new reinforcement follows and no message is due.
  Stored({{0.05f, 0.05f, 20}, {0.35f, 0.35f, 20}});
  m.db.Sections().AddRectangle(0, true, 0.2, 0.2);
  TfrmVBOEll& w = OpenAndLoad();
  errors.clear();
  w.Dialogs.Parameters = [](TColumnParamBlock&, TLineRCParamRec&, double&) { return false; };
  w.Dialogs.Load = [](TColumnLoadChoice& c) {
    c = {2, 0, true, false};
    return true;
  };
  ASSERT_TRUE(w.acBetoltExecute());
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(w.Session->Columns.BarCount(1), 0);
  EXPECT_FALSE(w.Session->Data.CoverRegion.empty()) << "the region of the new outline";
}

TEST_F(VBOCoverUpkeepTest, AFaultOrACancelLeavesTheRegionStaleForTheNextUse) {
  Stored({{0.05f, 0.05f, 20}});
  TfrmVBOEll& w = OpenAndLoad();
  TVBOWindowData& d = w.Session->Data;
  int32_t finishes = 0;
  bool raise = true, cancel = false;
  w.CoverUpkeep->MakeProgress = [&] {
    auto p = std::make_unique<TCovFaultProgress>();
    p->Throw = raise;
    p->Cancel = cancel;
    p->Finishes = &finishes;
    return p;
  };
  errors.clear();
  EXPECT_EQ(w.CoverUpkeep->CalcBetonfedesPolyList(0.03), TCoverRegionOutcome::Failed);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], ProgramText(kTextCoverRegion) + "|" + ProgramText(kTextCoverRegionFailed));
  EXPECT_NE(ProgramText(kTextCoverRegionFailed), "") << "a language text";
  EXPECT_TRUE(d.CoverRegion.empty());
  EXPECT_EQ(d.CoverRegionCover, -1);
  EXPECT_EQ(finishes, 1) << "the progress window is gone";

  raise = false;
  cancel = true;
  EXPECT_EQ(w.CoverUpkeep->CalcBetonfedesPolyList(0.03), TCoverRegionOutcome::Cancelled);
  EXPECT_EQ(errors.size(), 1u) << "a cancel is no fault";
  EXPECT_TRUE(d.CoverRegion.empty());
  EXPECT_EQ(d.CoverRegionCover, -1);

  cancel = false;
  EXPECT_EQ(w.CoverUpkeep->CalcBetonfedesPolyList(0.03), TCoverRegionOutcome::Built);
  EXPECT_FALSE(d.CoverRegion.empty());
  EXPECT_EQ(w.CoverUpkeep->CalcBetonfedesPolyList(0.03), TCoverRegionOutcome::Unchanged);
  EXPECT_EQ(finishes, 3);
}

TEST_F(VBOCoverUpkeepTest, TheBoxesValuesReachTheBars) {
  // Bars 1 and 2 of 16 mm, 40 mm apart, 60 mm from the bottom edge; bar 3
  // 40 mm from the left edge.
  Stored({{0.10f, 0.06f, 16}, {0.14f, 0.06f, 16}, {0.04f, 0.2f, 20}});
  TfrmVBOEll& w = OpenAndLoad();
  TVBOEllSession& s = *w.Session;
  s.Columns.SetBarFlag(s.Columns.BarIndex(1, 1), kBarSelected, true);
  errors.clear();
  // 64 mm: (64 + 16)/2 = 40 mm, touching bar 2: refused with its message.
  w.CoverUpkeep->ApplyDiameter(0.064);
  EXPECT_EQ(Bar(1).D, 16);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], ProgramText(kTextBarDiameterStep) + "|" + ProgramText(kTextDiameterOverlap));
  EXPECT_FALSE(s.CanUndo());
  w.CoverUpkeep->ApplyDiameter(0.025);
  EXPECT_EQ(Bar(1).D, 25);
  EXPECT_TRUE(s.CanUndo());
  s.ClearUndo();

  // A cover of 50 mm: bar 3 (clear cover 30 mm) breaks it; No keeps it.
  answer = false;
  w.CoverUpkeep->CoverChanged(0.05);
  EXPECT_EQ(s.Data.CoverRegionCover, 0.05);
  EXPECT_NEAR(Bar(3).Y, box[0] + 0.04, 1e-6);
  EXPECT_FALSE(s.CanUndo());
  // Yes slides it to 60 mm from the edge and bar 1 (clear cover 47.5 mm) to 62.5 mm.
  answer = true;
  w.CoverUpkeep->ApplyCoverToBars(0.05);
  EXPECT_NEAR(Bar(3).Y, box[0] + 0.06, 1e-6);
  EXPECT_NEAR(Bar(1).Z, box[1] + 0.0625, 1e-6);
  EXPECT_TRUE(s.CanUndo());
}

TEST_F(VBOCoverUpkeepTest, TheWindowsBoxesAreWiredToTheBars) {
  // Bar 1 of 16 mm selected; bar 2 35 mm from the left edge (clear cover 25 mm).
  Stored({{0.2f, 0.2f, 16}, {0.035f, 0.2f, 20}});
  TfrmVBOEll& w = OpenAndLoad();
  TVBOEllSession& s = *w.Session;
  ASSERT_NE(w.BarTools, nullptr);
  s.Columns.SetBarFlag(s.Columns.BarIndex(1, 1), kBarSelected, true);
  w.BarTools->lblmAtmero->SetValueExt(0.02);
  w.BarTools->DiameterChanged();
  EXPECT_EQ(Bar(1).D, 20);
  EXPECT_EQ(Bar(2).D, 20);
  EXPECT_TRUE(s.CanUndo());
  answer = true;
  w.BarTools->lblmBetonfedes->SetValueExt(0.03);
  w.BarTools->CoverChanged();
  EXPECT_NEAR(s.Data.CoverRegionCover, 0.03, 1e-9);
  EXPECT_NEAR(Bar(2).Y, box[0] + 0.04, 1e-6) << "slid to 30 + 10 mm from the edge";
}

}  // namespace
