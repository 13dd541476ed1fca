// The elements page of the real main window: its idle task opens the tool
// of a clicked bar; while a tool's modal pick waits the window does not
// close, and Esc ends the pick with nothing written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit/elements/ElemDefaultTaszk.h"
#include "edit/elements/ElemHooks.h"
#include "edit/elements/ElemTaszk.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/TeherTaszk.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Pages.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"

namespace {

// Each test starts from a shown main window whose model holds one beam between nodes at x = 0 and
// x = 5, with page 1 active. One test hands a made-up hit to the page's idle task and watches
// which tool the creation hook is asked for. The other starts a tool that picks inside its own
// start, with the pick pump replaced by a lambda that plays the user's actions while the pick
// waits.
class ElementsPageTest : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    const int32_t a = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode({5, 0, 0}, 0, false, 0));
    beam = int32_t(fixture::AddLine(Db(), a, b, lkBeam));
    window_->PageControl1->SetActivePageIndex(1);
    window_->PageControl1Change(window_->PageControl1);
  }
  void TearDown() override {
    // Both hooks outlive a test and their lambdas capture its locals by reference, so they are
    // emptied before the window is torn down.
    TElemTaszk::PickPump() = nullptr;
    TaskHooks().CreateElementTool = nullptr;
    ShownMainWindow::TearDown();
  }
  int32_t beam = 0;
};

// A load tool that picks once as it starts.
class TWindowPickTool : public TTeherTaszk {
 public:
  TWindowPickTool() : TTeherTaszk(kLevelTool) {}
  bool Live = true;
  void Start() override {
    TTeherTaszk::Start();
    // The pick runs inside Start, so Live already holds its result when StartTask returns; a
    // cancelled pick still gives true here, and PickCancelled tells the difference.
    Live = PickObjectModal(TAzonKindSet::Of({2, 3}), "Point at a bar");
  }
};

}  // namespace

TEST_F(ElementsPageTest, AClickOnABarOpensTheBarToolForIt) {
  auto* idle = dynamic_cast<TElemDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr) << "the elements page runs its own idle task";
  EXPECT_EQ(idle->DeleteDialogVariant, 1);
  bool barTool = false;
  TaskHooks().CreateElementTool = [&](TElementTool tool) -> std::unique_ptr<TTaskObj> {
    barTool = tool == TElementTool::Bar;
    // With no tool handed back, the test sees only which one was asked for; the beam must be
    // selected all the same.
    return nullptr;
  };
  TAzonositasRec hit;
  hit.Clear();
  hit.Kind = 2;
  hit.FoundKind = 2;
  hit.Index = beam;
  idle->EditObject(hit);
  EXPECT_TRUE(barTool);
  EXPECT_TRUE(Db().Lines().Flags().HasFlag(beam, kFlagsSelected)) << "the bar became the selection";
}

TEST_F(ElementsPageTest, TheWindowStaysWhileAPickWaitsAndThePickEndsWithNothingOnEsc) {
  ASSERT_TRUE(ElemHooks().UpdateActions && ElemHooks().FocusMainWindow) << "the window lends its actions and focus";
  const std::string before = fixture::Bytes(Db().Nodes()) + fixture::Bytes(Db().Lines());
  int32_t pumps = 0;
  bool visibleAfterClose = false;
  TElemTaszk::PickPump() = [&] {
    if (++pumps == 1) {
      window_->Close();  // refused: a pick waits
      // Messages are processed before visibility is read, so a close that had only been queued
      // would show.
      Application->ProcessMessages();
      visibleAfterClose = window_->Visible();
    } else {
      TaskManager->CancelCurrent();  // Esc
    }
    return true;
  };
  auto owned = std::make_unique<TWindowPickTool>();
  TWindowPickTool* tool = owned.get();
  {
    // StartTask takes ownership, so the tool is read through a raw pointer and freed before hold
    // leaves its scope.
    TTaskManager::TDispatch hold(TaskManager);
    TaskManager->StartTask(std::move(owned));
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(tool->Live);
    EXPECT_EQ(tool->PickedIndex, 0);
    EXPECT_TRUE(tool->PickCancelled);
    tool->Free();
  }
  EXPECT_TRUE(fixture::Bytes(Db().Nodes()) + fixture::Bytes(Db().Lines()) == before);
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(window_->Desktop->CanUndo());
  EXPECT_TRUE(window_->Desktop->UndoEnabled());
  EXPECT_TRUE(TaskManager->CanStart(0)) << "the window may close again";
}
