// The table browser over a real desktop: the opening builds the tree and
// shows the remembered table, a table not built yet shows its title alone,
// OK keeps every edit as one undo step, Cancel asks before it throws the
// edits away, the tree's keys, and the results category removed while one
// of its grids is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/CsptGrid.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/frmTbl.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

std::vector<std::string>& BrowserAsked() {
  static std::vector<std::string> texts;
  return texts;
}
std::vector<bool>& Answers() {
  static std::vector<bool> a;
  return a;
}

class TableBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    CreateTaskManager();
    BrowserAsked().clear();
    Answers().clear();
    AskQuestionProc = [](const std::string& text) {
      BrowserAsked().push_back(text);
      if (Answers().empty()) return true;
      const bool a = Answers().front();
      Answers().erase(Answers().begin());
      return a;
    };
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    for (int i = 0; i < 6; ++i) Db().Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    browser = NewForm<TfrmTbl>(form);
    browser->Desktop = desktop;
  }
  void TearDown() override {
    browser->Free();
    delete form;
    AskQuestionProc = nullptr;
    FreeTaskManager();
    FreeQuantityObjects();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
  int32_t UndoPosition() { return desktop->Undo().History().Position(); }
  // Opens on the node table and runs the steps while it is open; the
  // results answer the modal rounds in turn.
  void OpenNodes(const std::function<void()>& whileOpen, std::vector<int> results) {
    responder.OnShowModal = [this, whileOpen, results, round = size_t(0)](TForm&) mutable {
      if (round == 0 && whileOpen) whileOpen();
      const int r = round < results.size() ? results[round] : mrOk;
      ++round;
      return r;
    };
    browser->ShowTable(2);
  }
  void EditNode1X() {
    auto* g = dynamic_cast<TCsptGrid*>(browser->Grid);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->WriteCell(1, 1, "9"), gfCell);
    ASSERT_NE(Db().Nodes().Coord(1).x, 0.0);
  }

  TProgramTextsOpen texts;
  TTestResponder responder;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TfrmTbl* browser = nullptr;
};

TEST_F(TableBrowserTest, OpensOnTheRememberedTableWithItsNodeAndGrid) {
  bool checked = false;
  OpenNodes(
      [&] {
        auto* g = dynamic_cast<TCsptGrid*>(browser->Grid);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->Visible());
        TTreeNode* n = browser->Builder().FindNode(2);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Data, g);
        EXPECT_EQ(browser->tvTablak->Selected(), n);
        EXPECT_EQ(browser->IndexOfGrid(g), n->AbsoluteIndex());
        EXPECT_EQ(browser->Caption(), ProgramText(3145));
        EXPECT_FALSE(browser->Title().empty());
        EXPECT_TRUE(browser->UndoStepOpen());
        EXPECT_NE(Db().ElementFilter(), nullptr);
        checked = true;
      },
      {mrOk});
  EXPECT_TRUE(checked);
  EXPECT_EQ(browser->LastTableId, 2);
  // Closed: the grids are freed, the filter given back, no step without a change.
  EXPECT_EQ(browser->Grid, browser->DefaultGrid);
  EXPECT_EQ(Db().ElementFilter(), nullptr);
  EXPECT_FALSE(browser->UndoStepOpen());
  EXPECT_EQ(UndoPosition(), 0);
}

TEST_F(TableBrowserTest, ATableNotBuiltShowsItsTitleAndTheBrowserStaysOpen) {
  // Materials (45), the first table without results, has no grid yet.
  browser->LastTableId = -2;
  int rounds = 0;
  responder.OnShowModal = [&](TForm&) {
    ++rounds;
    EXPECT_EQ(browser->tvTablak->Selected(), browser->Builder().FindNode(45));
    EXPECT_FALSE(browser->Title().empty());
    EXPECT_FALSE(browser->Grid->Visible());
    // Switching to the nodes from the tree's keys works from there.
    TTreeNode* nodes = browser->Builder().FindNode(2);
    browser->tvTablak->SetSelected(nodes);
    WORD key = VK_RETURN;
    browser->TreeKeyDown(key);
    EXPECT_NE(dynamic_cast<TCsptGrid*>(browser->Grid), nullptr);
    EXPECT_EQ(nodes->Data, browser->Grid);
    return mrCancel;
  };
  EXPECT_EQ(browser->Open(), mrCancel);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(browser->LastTableId, 2);
}

TEST_F(TableBrowserTest, OkKeepsTheEditsAsOneUndoStep) {
  OpenNodes([&] { EditNode1X(); }, {mrOk});
  EXPECT_NE(Db().Nodes().Coord(1).x, 0.0);
  EXPECT_EQ(UndoPosition(), 1);
  EXPECT_EQ(desktop->Undo().History().GetCurrentStepName(), ProgramText(59));
  EXPECT_TRUE(BrowserAsked().empty());
}

TEST_F(TableBrowserTest, CancelAsksAndRollsBackOrStaysOpen) {
  struct Case {
    std::vector<bool> answers;  // to the leave question, in turn
    std::vector<int> results;   // modal rounds
    bool kept;                  // the edit survives
    size_t asked;
  };
  const Case cases[] = {
      {{true}, {mrCancel}, false, 1},          // Cancel, Yes: rolled back
      {{false}, {mrCancel, mrOk}, true, 1},    // Cancel, No: stays open; then OK
      {{false, true}, {mrCancel, mrCancel}, false, 2},
  };
  for (const Case& c : cases) {
    Db().Nodes().SetCoord(1, {0, 0, 0});
    const int32_t before = UndoPosition();
    BrowserAsked().clear();
    Answers() = c.answers;
    OpenNodes([&] { EditNode1X(); }, c.results);
    EXPECT_EQ(Db().Nodes().Coord(1).x != 0.0, c.kept);
    EXPECT_EQ(UndoPosition(), before + (c.kept ? 1 : 0));
    ASSERT_EQ(BrowserAsked().size(), c.asked);
    EXPECT_EQ(BrowserAsked()[0], ProgramText(2467) + "|" + ProgramText(2468));
  }
  // Without a change Cancel asks nothing.
  BrowserAsked().clear();
  OpenNodes(nullptr, {mrCancel});
  EXPECT_TRUE(BrowserAsked().empty());
}

TEST_F(TableBrowserTest, TreeKeysExpandCollapseAndShow) {
  OpenNodes(
      [&] {
        TTreeView* t = browser->tvTablak;
        TTreeNode* model = browser->Builder().ModelRoot;
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->HasChildren());
        t->SetSelected(model);
        const bool expanded = model->Expanded();
        WORD key = VK_SPACE;
        browser->TreeKeyDown(key);
        EXPECT_NE(model->Expanded(), expanded);
        key = VK_RETURN;
        browser->TreeKeyDown(key);
        EXPECT_EQ(model->Expanded(), expanded);
        // Keypad minus on a leaf collapses its parent.
        model->Expand(false);
        TTreeNode* nodes = browser->Builder().FindNode(2);
        t->SetSelected(nodes);
        key = VK_SUBTRACT;
        browser->TreeKeyDown(key);
        EXPECT_FALSE(nodes->Parent()->Expanded());
        // While the grid is being edited the tree does nothing.
        nodes->Parent()->Expand(false);
        browser->Grid->SetMode(1);
        t->SetSelected(model);
        key = VK_RETURN;
        browser->TreeKeyDown(key);
        EXPECT_TRUE(model->Expanded());
        browser->Grid->SetMode(0);
      },
      {mrCancel});
}

TEST_F(TableBrowserTest, RemovedResultsLeaveNothingPointingAtAFreedGrid) {
  OpenNodes(
      [&] {
        // A results category whose table is on show (ids of the result
        // tables have no grids yet: a node table stands in).
        TTreeView* t = browser->tvTablak;
        TTreeNode* results = t->Items()->Add(nullptr, "results");
        results->SetStateIndex(-1);
        TTreeNode* leaf = t->Items()->AddChild(results, "table");
        leaf->SetStateIndex(2);
        leaf->OverlayIndex = 0;
        browser->Builder().ResultsRoot = results;
        browser->ShowNode(leaf);
        TTmrDrawGrid* shown = browser->Grid;
        ASSERT_EQ(leaf->Data, shown);
        const int32_t count = t->Items()->Count();
        TDBChangeSet changes{ckLinearResults};
        browser->ModelChanged(changes);
        EXPECT_TRUE(browser->ResultsRemoved());
        EXPECT_EQ(browser->Builder().ResultsRoot, nullptr);
        EXPECT_EQ(t->Items()->Count(), count - 2);
        EXPECT_EQ(browser->Grid, browser->DefaultGrid);
        // Other changes leave the tree alone; the node table still opens.
        TDBChangeSet other{ckModified};
        browser->ModelChanged(other);
        EXPECT_EQ(t->Items()->Count(), count - 2);
        browser->ShowNode(browser->Builder().FindNode(2));
        EXPECT_NE(dynamic_cast<TCsptGrid*>(browser->Grid), nullptr);
      },
      {mrCancel});
}

TEST_F(TableBrowserTest, TheSelectionChoosesTheTable) {
  // Lines 1-2 trusses, 3-5 beams.
  const uint8_t kinds[] = {lkTruss, lkTruss, lkBeam, lkBeam, lkBeam};
  for (int32_t k = 0; k < 5; ++k) fixture::AddLine(Db(), k + 1, k + 2, kinds[k]);
  struct Case {
    std::vector<int64_t> lines;
    bool node;
    int32_t last;  // remembered before
    int32_t table;
  };
  const Case cases[] = {
      {{1, 3, 4}, false, 2, 5},   // more beams
      {{1, 2, 3}, false, 2, 4},   // more trusses
      {{1, 3}, false, 2, 4},      // a tie goes to the trusses
      {{}, true, 2, 2},           // nodes alone keep the last table
      {{}, false, 13, 13},        // nothing selected keeps it too
  };
  for (const Case& c : cases) {
    Db().SelectAll(false);
    for (int64_t l : c.lines) Db().Lines().SetFlag(l, kFlagsSelected, true);
    if (c.node) Db().Nodes().SetFlag(1, kFlagsSelected, true);
    browser->LastTableId = c.last;
    responder.OnShowModal = [](TForm&) { return mrCancel; };
    browser->ShowForSelection();
    EXPECT_EQ(browser->LastTableId, c.table) << c.lines.size();
  }
}

}  // namespace
