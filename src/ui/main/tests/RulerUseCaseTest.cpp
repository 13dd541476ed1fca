// An engineer lays rulers on the front view of the real main window: the
// ruler palette under its icon button places a horizontal ruler and a slope
// ruler, a line is drawn to the point where they cross (the cursor snaps to
// the crossing), each step is undone and redone, the ruler settings opened
// by Ctrl+G's command and cancelled leave the rulers and the history as
// they were (also when no undo levels are kept), and the model saved and
// reopened holds the same ruler table.
// On the X display the palette and the settings tree are kept as pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "edit/geometry/VonalzoTaszk.h"
#include "edit/geometry/frmVonalzo.h"
#include "edit/geometry/frmVonalzoBeallito.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "ui/main/IconPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frmPref.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

std::string RulerTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Rulers()) + "|" + fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines());
}

// A click of the current tool where its cursor snapped: the identification
// at a point of the view, its first hit's point as the cursor's mark.
void ClickSnapped(TViewPanel* v, const TVector3& near) {
  auto* tool = dynamic_cast<TGeomTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  TVector3 at;
  v->ProjectPoint(near, at);
  TModellAzonositoObj& id = *tool->Identifier();
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 0.1;
  id.Identify();
  TVector3 p = near;
  if (id.Count() > 0) {
    TAzonositasRec hit;
    id.GetHit(1, hit);
    p = hit.Point;
  }
  id.UseExplicitPoint = 0;
  tool->AuxCursor()->SetMark(p);
  tool->Execute();
}

class RulerUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    TViewPanel* v = window_->Desktop->ActiveView();
    v->SetViewKind(kViewXZ);
    v->SetSwitch(swGuideLines, 1);
    v->ZoomAll();
    Application->ProcessMessages();
  }
  std::string SettingsFileName() const override { return "User_rulers.ini"; }
  TfrmVonalzo* Palette() {
    Run("acVonalzo");
    EXPECT_TRUE(window_->FrmVonalzo->Visible()) << "the palette under the ruler button";
    return window_->FrmVonalzo;
  }
};

}  // namespace

TEST_F(RulerUseCase, AHorizontalAndASlopeRulerALineToTheirCrossingUndoRedoSaveAndReopen) {
  TViewPanel* v = window_->Desktop->ActiveView();
  Palette()->acH->Execute();
  auto* tool = dynamic_cast<TVonalzoTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Kind, TVonalzoTaszk::kHorizontal);
  EXPECT_TRUE(window_->IconPanel->Button("btnVonalzo")->Down()) << "the ruler button is down while it runs";
  tool->AuxCursor()->SetMark({0, 0, 2});
  tool->Execute();
  TaskManager->EndTasksFrom(kLevelTool);
  EXPECT_FALSE(window_->IconPanel->Button("btnVonalzo")->Down());
  ASSERT_EQ(Db().Rulers().Count(), 1);
  const std::string horizontal = RulerTables(Db());

  Palette()->acSl->Execute();
  tool = dynamic_cast<TVonalzoTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 4}}) {
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  TaskManager->EndTasksFrom(kLevelTool);
  ASSERT_EQ(Db().Rulers().Count(), 2);
  const std::string slope = RulerTables(Db());

  // A line from (0, 0, 4) to the crossing, which the cursor snaps to.
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TGrafPoligonTaszk>(kLevelTool, false)));
  auto* line = dynamic_cast<TGeomTaszk*>(TaskManager->CurrentTask);
  line->AuxCursor()->SetMark({0, 0, 4});
  line->Execute();
  ClickSnapped(v, {2.04, 0, 1.97});
  TaskManager->EndTasksFrom(kLevelTool);
  ASSERT_EQ(Db().LineCount(), 1);
  const TVector3 end = Db().Nodes().Coord(2);
  EXPECT_NEAR(end.x, 2, 1e-9) << "snapped to the crossing";
  EXPECT_NEAR(end.z, 2, 1e-9);
  const std::string drawn = RulerTables(Db());

  // The idle task: a press on the horizontal ruler and a move start its
  // drag, which Esc ends with nothing changed.
  auto* idle = dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  const auto pressOnRuler = [&] {
    TVector3 at;
    v->ProjectPoint({6, 0, 2}, at);
    TModellAzonositoObj& id = *idle->Identifier();
    id.UseExplicitPoint = 1;
    id.ExplicitPoint = at;
    id.ExplicitTolerance = 0.05;
    id.Identify();
    id.UseExplicitPoint = 0;
    ASSERT_EQ(id.Count(), 1);
    TaskManager->MouseDown(v, TMouseButton::mbLeft, TShiftState(), 10, 10);
  };
  pressOnRuler();
  TaskManager->MouseMove(v, TShiftState(), 30, 30);
  auto* drag = dynamic_cast<TVonalzoDragTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(drag, nullptr) << "the ruler drag started";
  EXPECT_EQ(drag->Ruler, 1);
  drag->Cancel();
  EXPECT_EQ(TaskManager->CurrentTask, idle);
  EXPECT_EQ(RulerTables(Db()), drawn);

  Run("acUndo");
  EXPECT_EQ(RulerTables(Db()), slope);
  Run("acUndo");
  EXPECT_EQ(RulerTables(Db()), horizontal);
  Run("acUndo");
  EXPECT_EQ(Db().Rulers().Count(), 0);
  Run("acRedo");
  Run("acRedo");
  Run("acRedo");
  EXPECT_EQ(RulerTables(Db()), drawn);

  // The settings opened and cancelled after a delete: all back, no new step.
  TTestResponder r;
  bool shown = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmVonalzoBeallito*>(&f);
    shown = d != nullptr;
    if (d) {
      d->SelectTag(1);
      d->btnDeleteClick();
    }
    return mrCancel;
  };
  const std::string undoBefore = window_->Action("acUndo")->Caption();
  Run("acVonalzoBeall");
  EXPECT_TRUE(shown);
  EXPECT_EQ(RulerTables(Db()), drawn);
  window_->UpdateAllActions();
  EXPECT_EQ(window_->Action("acUndo")->Caption(), undoBefore);

  const std::string file = folder_.File("Rulers.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(RulerTables(Db()), drawn) << "the same tables after the reopen";
}

// An engineer who keeps no undo levels cancels the ruler settings after a
// delete: the rulers come back all the same, and no step is left behind.
TEST_F(RulerUseCase, WithoutUndoLevelsCancelledSettingsStillLeaveTheRulersAsTheyWere) {
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmPref*>(&f);
    if (!d) return int(mrCancel);
    d->seUndoSz->SetValue(0);
    return int(mrOk);
  };
  Run("acAdatbiztonsag");
  ASSERT_EQ(window_->Desktop->Undo().History().Depth(), 0);
  Palette()->acH->Execute();
  auto* tool = dynamic_cast<TVonalzoTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  for (const double z : {1.0, 2.0}) {
    tool->AuxCursor()->SetMark({0, 0, z});
    tool->Execute();
  }
  TaskManager->EndTasksFrom(kLevelTool);
  ASSERT_EQ(Db().Rulers().Count(), 2);
  const std::string laid = RulerTables(Db());

  bool deleted = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmVonalzoBeallito*>(&f);
    if (!d) return int(mrCancel);
    d->SelectTag(1);
    d->btnDeleteClick();
    deleted = Db().Rulers().Count() == 1;
    return int(mrCancel);
  };
  Run("acVonalzoBeall");
  EXPECT_TRUE(deleted) << "the dialog deletes at once";
  EXPECT_EQ(RulerTables(Db()), laid);
  EXPECT_FALSE(window_->Desktop->Undo().History().CanUndo());

  const std::string file = folder_.File("NoLevels.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(RulerTables(Db()), laid);
}

TEST(RulerPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("RulerPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the ruler palette and settings did not show on the X display";
}

namespace {
struct RulerPicturesChild : SettingsPicturesChild {};
}  // namespace

// The palette rolled out over a front view with rulers, and the settings
// tree with a ruler of each group.
TEST_F(RulerPicturesChild, ThePaletteAndTheSettingsTree) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXZ);
  v->SetSwitch(swGuideLines, 1);
  TKorvDataBase& db = *window->Desktop->Database;
  db.Rulers().AddRuler({{0, 0, 2}, {1, 0, 2}});
  db.Rulers().AddRuler({{3, 0, 0}, {3, 0, 1}});
  db.Rulers().AddRuler({{0, 0, 0}, {4, 0, 4}});
  db.Rulers().AddRuler({{0, 1, 0}, {0, 2, 0}});
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({6, 0, 4}, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  db.Changed({ckModified});
  v->ZoomAll();
  window->Desktop->InvalidateAllViews({0});
  Application->ProcessMessages();
  window->UpdateAllActions();
  window->Action("acVonalzo")->Execute();
  Application->ProcessMessages();
  EXPECT_TRUE(window->FrmVonalzo->Visible());
  EXPECT_TRUE(GrabToPng(window, std::string(KORVAN_BIN_DIR) + "/../rulers-palette.png"));
  EXPECT_TRUE(GrabToPng(window->FrmVonalzo, std::string(KORVAN_BIN_DIR) + "/../rulers-palette-only.png"));
  window->FrmVonalzo->HidePalette();
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    EXPECT_TRUE(WaitUntilShown(&f));
    if (auto* d = dynamic_cast<TfrmVonalzoBeallito*>(&f)) d->SelectTag(3);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(&f, std::string(KORVAN_BIN_DIR) + "/../rulers-settings.png"));
    EXPECT_GE(Grab(&f).ShownPixels(), 50);
    return mrCancel;
  };
  window->Action("acVonalzoBeall")->Execute();
  window->Free();
  Application->ProcessMessages();
}
