// An engineer runs a linear static analysis from the main window and rests
// the cursor on the results: a point of a beam names its interpolated
// moment, a foot its support force, a node of a slab the moments of the
// plates there; the view's info panel names the analysis and the component;
// the model saved and reopened shows the same texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/TextProcs.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/UsePortal.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/InfoList.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/Views.h"

namespace {

// The fixture puts a real main window on top of its own settings file and scratch folder. Each
// test builds a model in a separate database and saves it, then has the window open the file and
// run the analysis. Hint texts are taken before and after a save and reopen and must match.
class ResultTextsUse : public ::testing::Test {
 protected:
  // The settings must be in place before the form is created, and the window-making and
  // result-binding hooks before a test starts an analysis.
  void SetUp() override {
    OpenProgramTexts();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_results.ini"));
    ProgramSettings = ini_.get();
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
    InstallCalcWindow();
    InstallErrorListDialog();
    BindResultObjectsProc = BindStoreResultObjects;
    // The timer presses OK in the calculation window, and the next line answers yes to every
    // question, so the run never waits for a user.
    ClickCalcOkWhenShown(clickOK_);
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
  }
  // The timer stops first, and the window is freed and its messages drained while the hooks and
  // settings still exist. The globals are cleared afterwards because ini_ dies with the fixture,
  // which would leave ProgramSettings dangling.
  void TearDown() override {
    clickOK_.SetEnabled(false);
    window_->Free();
    Application->ProcessMessages();
    CreateCalcWindow = nullptr;
    CreateErrorListView = nullptr;
    BindResultObjectsProc = nullptr;
    ProgramSettings = nullptr;
    AskYesNoProc = nullptr;
  }
  TKorvDataBase& Db() const { return *window_->Desktop->Database; }
  void Open(const std::string& file) {
    TTestResponder r;
    r.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(Db().GetFileName(), file);
  }
  void RunLinear() {
    // Refreshes the actions' enabled state, which the next check reads.
    window_->UpdateAllActions();
    ASSERT_TRUE(window_->Action("acStatikaI")->Enabled());
    window_->Action("acStatikaI")->Execute();
    ASSERT_EQ(window_->PageControl1->ActivePageIndex(), 3);
  }
  void SaveAndReopen() {
    // The name is copied before saving, so Open compares the reopened model with the file it came
    // from.
    const std::string file = Db().GetFileName();
    window_->UpdateAllActions();
    window_->Action("acMent")->Execute();
    Open(file);
  }
  // The active view shows the component of the first case's results.
  TViewPanel* Show(int32_t component) {
    TViewPanel* view = window_->Desktop->ActiveView();
    // EXPECT with a plain return, since ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(view, nullptr);
    if (!view) return nullptr;
    view->SetResultCase(1, 1, true, 0, 1);
    view->SetComponent(component);
    return view;
  }
  // The text the tools' cursor hint shows for the one object under it.
  std::string HintOf(uint8_t kind, int32_t index, const TVector3& at) {
    // The hit is filled by hand, so no mouse move or search is involved. The text depends on the
    // active page as well as on the object and the point.
    TAzonositasRec hit = EmptyHit();
    hit.Kind = kind;
    hit.Index = index;
    hit.Point = at;
    return IdentifiedObjectTextProc ? IdentifiedObjectTextProc(Db().ModelSettings.ActivePage, hit) : std::string();
  }
  // Takes the expected label from the program's own texts, so the tests hold no wording of their
  // own.
  static std::string LabelOf(int32_t c) {
    std::string l;
    GetResultLabel(c, false, 0, l);
    return l;
  }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
  TTimer clickOK_{nullptr};
};

}  // namespace

TEST_F(ResultTextsUse, APortalsBeamAndFootShowTheirResultsAlsoAfterReopening) {
  const std::string file = folder_.File("Portal.kvs");
  {
    // This database lives only in the block; the window later reads the model from the file alone.
    TKorvDataBase db;
    db.Create();
    AddUsePortalFrame(db);
    for (const int32_t foot : {1, 4}) {
      TSupportRec r{};
      r.Node = foot;
      for (double& k : r.Stiffness) k = 1e12;
      db.Supports().AddSupport(r);
    }
    fixture::AddLoadCases(db, 1);
    TTeherRec push = fixture::MakeLoad(1, 2, 1);
    SetLoadSingle(push, 9, 10.0f);
    db.Loads().Append(&push);
    ASSERT_TRUE(db.Save(file, false));
  }
  Open(file);
  RunLinear();
  ASSERT_EQ(Db().ModelSettings.ActivePage, 3);
  // Each Show comes before its hint because the view's component decides what the hint names. The
  // last one leaves component 42 in the view for the info panel check below.
  auto texts = [this] {
    std::vector<std::string> t;
    Show(13);
    t.push_back(HintOf(3, 2, TVector3{1.3, 0, 3}));  // a point of the girder
    Show(42);
    t.push_back(HintOf(0, 1, TVector3{0, 0, 0}));  // the first foot
    return t;
  };
  const std::vector<std::string> before = texts();
  std::string girder;
  GetLineTypeText(2, girder);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(before[0].rfind(girder + ", " + LabelOf(13) + ": ", 0), 0u) << before[0];
  EXPECT_GT(before[0].size(), girder.size() + 4);
  EXPECT_EQ(before[1].rfind(FormatTextArgs(ProgramText(4076), {"1"}), 0), 0u) << before[1];
  EXPECT_NE(before[1].find(LabelOf(42) + ": "), std::string::npos) << before[1];
  // The view's panel names the analysis and the component.
  TViewPanel* view = window_->Desktop->ActiveView();
  // The list is rebuilt before it is read; the flags then collect matches from any line, whatever
  // the order.
  view->InfoPanel->Refresh();
  const TInfoList& l = *view->InfoPanel->List;
  bool analysis = false, component = false;
  for (int32_t i = 0; i < l.LineCount(); ++i) {
    analysis |= l.GetLine(i)->Cells[0].Text == DocumentText(896);
    component |= l.GetLine(i)->Cells[0].Text == DocumentText(901);
  }
  EXPECT_TRUE(analysis);
  EXPECT_TRUE(component);

  SaveAndReopen();
  window_->PageControl1->SetActivePageIndex(3);
  Application->ProcessMessages();
  ASSERT_EQ(Db().ModelSettings.ActivePage, 3);
  // No analysis runs after reopening, so equal texts, values included, mean the results came back
  // with the file.
  EXPECT_EQ(texts(), before);
}

TEST_F(ResultTextsUse, ASlabsNodeShowsThePlatesMomentsAlsoAfterReopening) {
  const std::string file = folder_.File("Slab.kvs");
  int32_t middle = 0;
  {
    TKorvDataBase db;
    db.Create();
    // Each plate keeps its own moment at a node.
    db.ModelSettings.SmoothingMode = 0;
    const TSlabGrid g = BuildSquareSlab(db, 4, 4, 0.2f, ekPlate, false);
    HoldUnusedFreedoms(db, g, kPlateUnused);
    for (const auto& [line, surface] : g.edges) {
      TSupportRec edge{};
      edge.Kind = skLineGlobal;
      edge.Ref = line;
      edge.Surface[0] = surface;
      // Only the third stiffness is set; the others stay zero from the initialiser.
      edge.Stiffness[2] = 1e10;
      db.Supports().AddSupport(edge);
    }
    fixture::AddLoadCases(db, 1);
    LoadSlabUniformly(db, g, 1, -10);
    // Kept outside the block, because the node number is needed after the grid and database are
    // gone.
    middle = g.Node(1, 1);
    ASSERT_TRUE(db.Save(file, false));
  }
  Open(file);
  RunLinear();
  Show(21);
  const std::string before = HintOf(0, middle, Db().Nodes().Coord(middle));
  ASSERT_EQ(before.rfind(FormatTextArgs(ProgramText(2217), {std::to_string(middle)}) + ", |", 0), 0u) << before;
  // The four plates at the node, each with its own value.
  size_t lines = 0;
  // Each plate's entry starts with a bar, the first one already in the prefix checked above, so
  // four plates give four bars. Searching on from at + 1 steps past the bar just found; from at
  // the loop would never end.
  for (size_t at = before.find("|"); at != std::string::npos; at = before.find("|", at + 1)) ++lines;
  EXPECT_EQ(lines, 4u) << before;

  SaveAndReopen();
  window_->PageControl1->SetActivePageIndex(3);
  Application->ProcessMessages();
  Show(21);
  EXPECT_EQ(HintOf(0, middle, Db().Nodes().Coord(middle)), before);
}
