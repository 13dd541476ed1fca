// An engineer's round through the real main window: a frame with a slab is
// opened; three nodes and a line are Shift-clicked in the view, one node is
// Ctrl-clicked off again, Ctrl+A takes everything the palette admits;
// Delete opens the dialog, the nodal loads are unticked (which keeps the
// nodes that carry them), OK deletes the rest in one undo step named by
// what went; undo and redo walk it, and the model saved and reopened holds
// the same tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/geometry/frmTorles.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/CheckBoxPainted.h"
#include "ui/main/IconPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::string UseCaseTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Surfaces()) + "|" +
         fixture::Bytes(db.Loads());
}

class TasksUseCase : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    ShowWarningProc = [](const std::string&, int32_t) {};
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
  }
  // A click of the left button at a world point with the keys held.
  void ClickAt(const TVector3& world, TShiftState shift) {
    TViewPanel* v = window_->Desktop->ActiveView();
    auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(idle, nullptr);
    TVector3 at;
    v->ProjectPoint(world, at);
    TModellAzonositoObj& id = *idle->Identifier();
    id.UseExplicitPoint = 1;
    id.ExplicitPoint = at;
    id.ExplicitTolerance = 0.05;
    id.Identify();
    TaskManager->MouseDown(v, TMouseButton::mbLeft, shift, 10, 10);
    TaskManager->MouseUp(v, TMouseButton::mbLeft, shift, 10, 10);
    TaskManager->Click(v);
  }
  // A 3 x 3 slab with a beam along its front and a nodal load on its middle
  // node, saved and opened through the menu, seen from above.
  std::string OpenFrame(TTestResponder& r) {
    const std::string file = folder_.File("Frame.kvs");
    {
      TKorvDataBase db;
      db.Create();
      fixture::BuildGrid(db, 3, 3);
      db.Lines().SetKind(1, lkBeam);
      db.Loads().AddLoad(fixture::MakeLoad(1, 5, 1));
      EXPECT_TRUE(db.Save(file, false));
    }
    r.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    window_->Desktop->ActiveView()->SetViewKind(kViewXY);
    window_->Desktop->ActiveView()->ZoomAll();
    window_->Desktop->ActiveView()->SetSwitch(14, 1);
    Application->ProcessMessages();
    return file;
  }
  // A click on empty space at a world point: the idle task's press there.
  void EmptyClickAt(const TVector3& world, TShiftState shift) {
    auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(idle, nullptr);
    for (TTaskCursor* c : {idle->Cursor(), idle->AuxCursor()})
      if (c) c->Point = world;
    idle->Identifier()->Clear();
    TViewPanel* v = window_->Desktop->ActiveView();
    TaskManager->MouseDown(v, TMouseButton::mbLeft, shift, 10, 10);
    TaskManager->MouseUp(v, TMouseButton::mbLeft, shift, 10, 10);
    TaskManager->Click(v);
  }
  // The next click of the shape task drawn.
  void ShapeClickAt(const TVector3& world) {
    auto* shape = dynamic_cast<TParcTeglaTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(shape, nullptr) << "a shape is drawn";
    shape->AuxCursor()->Point = world;
    TaskManager->Click(window_->Desktop->ActiveView());
  }
  void Key(WORD key, TShiftState shift, bool down) {
    TViewPanel* v = window_->Desktop->ActiveView();
    if (down)
      TaskManager->KeyDown(v, key, shift);
    else
      TaskManager->KeyUp(v, key, shift);
  }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
};

}  // namespace

TEST_F(TasksUseCase, SelectDeleteUndoRedoSaveAndReopen) {
  TTestResponder r;
  const std::string file = OpenFrame(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  ASSERT_EQ(db.NodeCount(), 9);
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr) << "the geometry page's idle task runs";
  idle->SetPickKinds(idle->PickKinds);
  ASSERT_NE(SelectionPalette, nullptr);

  // Shift-click three nodes and the beam, Ctrl-click one node off.
  const TShiftState shift(ssShift), ctrl(ssCtrl);
  Key(16, shift, true);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 2, 0}, TVector3{0.5, 0, 0}})
    ClickAt(p, shift);
  EXPECT_EQ(SelectionPalette->GetMode(), TKijeloloState::kSelect);
  Key(16, TShiftState(), false);
  EXPECT_EQ(db.Nodes().SelectedCount(), 3);
  EXPECT_EQ(db.Lines().SelectedCount(), 1);
  EXPECT_TRUE(db.Lines().Flags().HasFlag(1, kFlagsSelected)) << "the beam";
  Key(17, ctrl, true);
  ClickAt({2, 2, 0}, ctrl);
  Key(17, TShiftState(), false);
  EXPECT_EQ(db.Nodes().SelectedCount(), 2);

  // Ctrl+A: everything the palette's filter admits.
  window_->Action("acSelectAll")->Execute();
  EXPECT_EQ(db.Nodes().SelectedCount(), 9);
  EXPECT_EQ(db.Lines().SelectedCount(), 12);
  EXPECT_EQ(db.Surfaces().SelectedCount(), 4);

  // Delete: untick the nodal loads, OK.
  const std::string before = UseCaseTables(db);
  bool shown = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmTorles*>(&f);
    if (!d) return mrCancel;
    shown = true;
    EXPECT_TRUE(d->State().Checked(cbGeoCspt));
    EXPECT_TRUE(d->State().Checked(cbThrCspt));
    d->Boxes[cbThrCspt]->SetState(TCheckBoxState::cbUnchecked);
    d->BoxClick(cbThrCspt);
    EXPECT_FALSE(d->State().Checked(cbGeoCspt)) << "the nodes that carry the loads stay";
    return mrOk;
  };
  window_->Action("acDelete")->Execute();
  ASSERT_TRUE(shown);
  EXPECT_EQ(db.NodeCount(), 9);
  EXPECT_EQ(db.Lines().Count(), 0);
  EXPECT_EQ(db.Surfaces().Count(), 0);
  EXPECT_EQ(db.Loads().Count(), 1);
  EXPECT_FALSE(db.HasSelection());
  const std::string after = UseCaseTables(db);
  window_->UpdateAllActions();
  const std::string undoCaption = window_->Action("acUndo")->Caption();
  EXPECT_NE(undoCaption.find("Delete (12 lines)"), std::string::npos) << "the slab went with its lines: " << undoCaption;

  // Ctrl+Z, Ctrl+Y.
  window_->Action("acUndo")->Execute();
  EXPECT_EQ(fixture::Difference(UseCaseTables(db), before), "");
  window_->Action("acRedo")->Execute();
  EXPECT_EQ(fixture::Difference(UseCaseTables(db), after), "");

  // Save, reopen: the same tables.
  window_->Action("acMent")->Execute();
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(db.GetFileName(), file);
  EXPECT_EQ(fixture::Difference(UseCaseTables(db), after), "");
}

namespace {

// A page task of a later subsystem: it records what it is asked to edit.
struct TEditRecordingTask : TDefaultTaszk {
  TEditRecordingTask() : TDefaultTaszk(kLevelPage) {}
  void EditObject(const TAzonositasRec& hit) override {
    const int32_t index = hit.Index;
    edits.push_back({hit.Kind, index});
  }
  static inline std::vector<std::pair<int, int32_t>> edits;
};

}  // namespace

TEST_F(TasksUseCase, ThePopUpKnowsThePageTaskAndTheHitAndModifyEditsIt) {
  TEditRecordingTask::edits.clear();
  PageTaskFactory(0) = [] { return std::make_unique<TEditRecordingTask>(); };
  TTestResponder r;
  OpenFrame(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  auto* task = dynamic_cast<TEditRecordingTask*>(TaskManager->CurrentTask);
  ASSERT_NE(task, nullptr) << "the page's factory makes its task";
  task->SetPickKinds(task->PickKinds);

  // A plain click on a node edits it in a page task.
  ClickAt({1, 1, 0}, TShiftState());
  ASSERT_EQ(TEditRecordingTask::edits.size(), 1u);
  EXPECT_EQ(TEditRecordingTask::edits[0], (std::pair<int, int32_t>{0, 5}));
  EXPECT_FALSE(db.HasSelection()) << "a plain click selects nothing";

  // The pop-up over the node offers Modify, which edits the same hit.
  window_->GlobalPopupPopup(window_);
  TAction* modify = window_->PopupAction("acpopModositas");
  ASSERT_NE(modify, nullptr);
  EXPECT_TRUE(modify->Visible());
  EXPECT_EQ(modify->Caption(), ProgramText(1580));
  EXPECT_TRUE(window_->PopupAction("acpopSelectAll")->Visible()) << "the page task's entries";
  modify->Execute();
  ASSERT_EQ(TEditRecordingTask::edits.size(), 2u);
  EXPECT_EQ(TEditRecordingTask::edits[1], (std::pair<int, int32_t>{0, 5}));

  // Over a tool above the page task the menu keeps to the tool.
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTaskObj>(kLevelTool)));
  window_->GlobalPopupPopup(window_);
  EXPECT_FALSE(modify->Visible());
  PageTaskFactory(0) = nullptr;
}

TEST_F(TasksUseCase, TheSelectionPaletteStaysHiddenOnEveryPageAndSelectAllThenSelectsAgain) {
  TTestResponder r;
  OpenFrame(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  ASSERT_NE(window_->Kijelolo, nullptr);
  EXPECT_FALSE(window_->Kijelolo->Visible()) << "only the selection tool shows the palette";
  for (int32_t page : {1, 2, 0}) {
    window_->PageControl1->SetActivePageIndex(page);
    window_->PageControl1Change(window_->PageControl1);
    Application->ProcessMessages();
    EXPECT_FALSE(window_->Kijelolo->Visible()) << "page " << page;
  }
  // With the palette hidden its mode does not alternate: a second Ctrl+A
  // selects again instead of clearing.
  for (int k = 0; k < 2; ++k) {
    window_->Action("acSelectAll")->Execute();
    EXPECT_EQ(SelectionPalette->GetMode(), TKijeloloState::kSelect);
    EXPECT_EQ(db.Nodes().SelectedCount(), 9) << k;
  }
}

TEST_F(TasksUseCase, ShapesTheSelectionToolAndDeleteAskingForASelection) {
  TTestResponder r;
  OpenFrame(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  idle->SetPickKinds(idle->PickKinds);

  // A box from lower right to upper left round the first row of nodes.
  SelectionPalette->SetShape(TKijeloloState::kBox);
  EmptyClickAt({2.5, -0.5, 0}, TShiftState());
  ShapeClickAt({-0.5, 0.5, 0});
  EXPECT_EQ(TaskManager->CurrentTask, idle);
  EXPECT_EQ(db.Nodes().SelectedCount(), 3);
  EXPECT_EQ(db.Lines().SelectedCount(), 2) << "the two lines of the row";
  // Shift and a sector round node 9 (at 2, 2) add to it.
  SelectionPalette->SetShape(TKijeloloState::kSector);
  const TShiftState shift(ssShift);
  Key(16, shift, true);
  EmptyClickAt({2, 2, 0}, shift);
  ShapeClickAt({2.4, 2, 0});
  ShapeClickAt({2, 2.4, 0});
  Key(16, TShiftState(), false);
  EXPECT_EQ(db.Nodes().SelectedCount(), 4);
  EXPECT_TRUE(db.Nodes().Flags().HasFlag(9, kFlagsSelected));

  // The icon column's selection tool: the button stays down while it runs.
  window_->UpdateAllActions();
  TAction* tool = window_->Action("acJelol");
  ASSERT_TRUE(tool->Enabled());
  tool->Execute();
  auto* selection = dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->Level, kLevelTool);
  EXPECT_TRUE(SelectionPalette->Modal);
  TSpeedButton* button = window_->IconPanel->Button("btnKijelolIco");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Down());
  window_->PopupAction("acPopKijelolesVege")->Execute();
  EXPECT_EQ(TaskManager->CurrentTask, idle);
  EXPECT_FALSE(button->Down());
  EXPECT_FALSE(SelectionPalette->Modal);

  // Delete with nothing selected asks for a selection first: node 5 is picked, OK.
  window_->Desktop->ClearSelection(false);
  constexpr UINT kPickMessage = WM_USER + 731;
  bool asked = false;
  TForm poster(nullptr);
  poster.SetMessageHandler(kPickMessage, [&](TMessage&) {
    auto* modal = dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask);
    if (!modal) {
      // Not asking yet: the message waits for the loop that asks.
      PostMessage(poster.Handle(), kPickMessage, 0, 0);
      return;
    }
    asked = true;
    TAzonositasRec hit;
    hit.Clear();
    hit.Kind = hit.FoundKind = 0;
    hit.Index = 5;
    modal->PickObject(hit, true);
    PostMessage(poster.Handle(), kPickMessage + 1, 0, 0);
  });
  poster.SetMessageHandler(kPickMessage + 1, [](TMessage&) { SelectionPalette->ClickOK(); });
  r.OnShowModal = [](TForm&) { return mrOk; };
  PostMessage(poster.Handle(), kPickMessage, 0, 0);
  window_->Action("acDelete")->Execute();
  EXPECT_TRUE(asked);
  EXPECT_EQ(db.NodeCount(), 8) << "node 5 went";
  EXPECT_EQ(TaskManager->CurrentTask, idle);
}
