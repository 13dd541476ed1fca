// An engineer dimensions a portal frame in its front view in the real main
// window: a smart chain between the two supports splits at the middle
// column, an aligned dimension measures the brace, elevation marks label
// each storey and an annotation with a leader names a column; undo and redo
// take the placements back and bring them again, and the model saved and reopened
// holds every record with its text and group. On the X display pictures of
// the floating window and the parameters dialog are kept.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/KottaTaszk.h"
#include "edit/geometry/SzintKottaTaszk.h"
#include "edit/geometry/SzogKottaTaszk.h"
#include "edit/geometry/TextKottaTaszk.h"
#include "edit/geometry/frmKotta.h"
#include "edit/geometry/frmKottaPar.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// Every record as kind, points, offset, group and text, one line each.
std::string DimensionToolTables(TKorvDataBase& db) {
  std::string out;
  TDBDimensionObj& t = db.Dimensions();
  for (int64_t i = 1; i <= t.Count(); ++i) {
    TDimensionRec r{};
    t.GetDimension(i, r);
    char b[256];
    std::snprintf(b, sizeof b, "%d %d %d L%d (%g %g %g)-(%g %g %g) %g g%d r%d/%d m%d (%g %g) ", int(r.Kind),
                  int(r.Coord), int(r.Plane), int(r.Layer), r.Point1.X, r.Point1.Y, r.Point1.Z, r.Point2.X,
                  r.Point2.Y, r.Point2.Z, double(r.Offset), int(r.Group), int(r.Ref1), int(r.Ref2), int(r.Mark),
                  double(r.LabelDX), double(r.LabelDY));
    out += b + t.GetText(i) + "\n";
  }
  return out;
}

void BuildDimensionPortal(TKorvDataBase& db) {
  std::vector<int32_t> n;
  for (const TCoordRec& p : std::vector<TCoordRec>{{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {0, 0, 3}, {4, 0, 3}, {8, 0, 3}})
    n.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
  for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {0, 4}})
    fixture::AddLine(db, n[a], n[b]);
  db.Changed({ckModified});
}

// A click with the identification on an object (a node unless the kind is
// given; index 0: nothing under the cursor).
void DimensionClickOn(int32_t index, double x, double y, double z, uint8_t kind = 0) {
  auto* t = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(t, nullptr);
  t->Identifier()->Clear();
  if (index > 0) {
    TAzonositasRec hit = EmptyHit();
    hit.Kind = kind;
    hit.Index = index;
    hit.Point = TVector3{x, y, z};
    t->Identifier()->PutHit(1, hit);
  }
  t->IdentificationChanged();
  t->AuxCursor()->SetMark({x, y, z});
  t->Execute();
  Application->ProcessMessages();
}

void DimensionClick(double x, double y, double z) {
  auto* t = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(t, nullptr);
  t->Identifier()->Clear();
  t->AuxCursor()->SetMark({x, y, z});
  t->Execute();
  Application->ProcessMessages();
}

class DimensionToolUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    window_->Desktop->ActiveView()->SetViewKind(kViewXZ);
    BuildDimensionPortal(Db());
    window_->Desktop->MarkModelChanged();
    window_->Desktop->ActiveView()->ZoomAll();
  }
  std::string SettingsFileName() const override { return "User_dimension_tool.ini"; }
};

}  // namespace

TEST_F(DimensionToolUseCase, AChainAnAlignedDimensionLevelMarksAndALabelUndoRedoSaveAndReopen) {
  ASSERT_NE(FrmKotta, nullptr) << "made at start-up";
  EXPECT_FALSE(FrmKotta->Visible());
  Run("acKotta");
  ASSERT_NE(dynamic_cast<TKottaOrthoTaszk*>(TaskManager->CurrentTask), nullptr);
  EXPECT_TRUE(FrmKotta->Visible());
  EXPECT_TRUE(FrmKotta->tbOrtho->Down());
  std::vector<std::string> stages{DimensionToolTables(Db())};

  // The smart chain between the supports: split at the middle column's foot.
  FrmKotta->tbSmart->SetDown(true);
  DimensionClick(0, 0, 0);
  DimensionClick(8, 0, 0);
  DimensionClick(3, 0, -1);
  ASSERT_EQ(Db().Dimensions().Count(), 2);
  TDimensionRec first{};
  Db().Dimensions().GetDimension(1, first);
  EXPECT_GT(Val(first.Layer), 0) << "on the model's own layer";
  stages.push_back(DimensionToolTables(Db()));
  FrmKotta->tbSmart->SetDown(false);

  // The aligned kind keeps the running tool; the brace is measured whole.
  auto* tool = TaskManager->CurrentTask;
  FrmKotta->tbAligned->Click();
  Application->ProcessMessages();
  EXPECT_EQ(TaskManager->CurrentTask, tool);
  DimensionClick(0, 0, 0);
  DimensionClick(4, 0, 3);
  DimensionClick(3, 0, 1);
  ASSERT_EQ(Db().Dimensions().Count(), 3);
  TDimensionRec r{};
  Db().Dimensions().GetDimension(3, r);
  EXPECT_EQ(Val(r.Kind), dkAligned);
  EXPECT_NEAR(MeasuredValue(r), 5, 1e-9);
  stages.push_back(DimensionToolTables(Db()));

  // Level marks on each storey of the left column, then a label on the
  // middle column: one step each.
  Db().SetVerticalDirection(-3);
  FrmKotta->tbLevel->Click();
  Application->ProcessMessages();
  ASSERT_NE(dynamic_cast<TSzintKottaTaszk*>(TaskManager->CurrentTask), nullptr);
  EXPECT_EQ(FrmKotta->tbLevel->Tag, 4) << "a front view takes elevation marks";
  for (auto [node, z] : {std::pair{1, 0.0}, std::pair{4, 3.0}}) {
    DimensionClickOn(node, 0, 0, z);
    DimensionClickOn(0, -1, 0, z);
    stages.push_back(DimensionToolTables(Db()));
  }
  ASSERT_EQ(Db().Dimensions().Count(), 5);
  FrmKotta->tbAnnotation->Click();
  Application->ProcessMessages();
  ASSERT_NE(dynamic_cast<TTextKottaTaszk*>(TaskManager->CurrentTask), nullptr);
  FrmKotta->SetLabelLines("Column C2\r\nHEA 200");
  DimensionClickOn(2, 4, 0, 0);
  DimensionClickOn(0, 5, 0, 1.5);
  ASSERT_EQ(Db().Dimensions().Count(), 6);
  TDimensionRec label{};
  Db().Dimensions().GetDimension(6, label);
  EXPECT_EQ(Val(label.Kind), dkAnnotation);
  EXPECT_EQ(Val(label.Ref1), 2);
  stages.push_back(DimensionToolTables(Db()));

  for (size_t i = stages.size() - 1; i > 0; --i) {
    Run("acUndo");
    EXPECT_EQ(DimensionToolTables(Db()), stages[i - 1]) << "undo of step " << i;
  }
  for (size_t i = 1; i < stages.size(); ++i) {
    Run("acRedo");
    EXPECT_EQ(DimensionToolTables(Db()), stages[i]) << "redo of step " << i;
  }
  TaskManager->EndTasksFrom(kLevelTool);
  Application->ProcessMessages();
  EXPECT_FALSE(FrmKotta->Visible());

  TTestResponder responder;
  const std::string file = folder_.File("Dimensions.kvs");
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(DimensionToolTables(Db()), stages.back()) << "the same records after the reopen";

  // With a dimension selected the action edits it: the parameters dialog
  // gives the aligned one another end symbol, one undo step takes it back.
  TDimensionRec before{};
  Db().Dimensions().GetDimension(3, before);
  Db().Dimensions().SetSelected(3, true);
  int32_t shown = 0;
  responder.OnShowModal = [&shown, &before](TForm& f) {
    auto* d = dynamic_cast<TfrmKottaPar*>(&f);
    if (!d) return int(mrCancel);
    ++shown;
    d->tbMarks[Val(before.Mark) == 2 ? 3 : 2]->Click();
    return int(mrOk);
  };
  Run("acKotta");
  Application->ProcessMessages();
  EXPECT_EQ(shown, 1);
  TDimensionRec edited{};
  Db().Dimensions().GetDimension(3, edited);
  EXPECT_EQ(Val(edited.Mark), Val(before.Mark) == 2 ? 3 : 2);
  EXPECT_EQ(Val(edited.Kind), dkAligned);
  TaskManager->EndTasksFrom(kLevelTool);
  Run("acUndo");
  TDimensionRec undone{};
  Db().Dimensions().GetDimension(3, undone);
  EXPECT_EQ(Val(undone.Mark), Val(before.Mark));
}

// An angle between the brace and the top beam of the portal: its legs are
// clicked as nodes, the arc's place chooses the angle; undo and redo take it
// back and bring it again, and the model saved and reopened holds it.
TEST_F(DimensionToolUseCase, AnAngleBetweenABraceAndABeamUndoRedoSaveAndReopen) {
  Run("acKotta");
  ASSERT_TRUE(FrmKotta->Visible());
  FrmKotta->tbAngle->Click();
  Application->ProcessMessages();
  auto* tool = dynamic_cast<TSzogKottaTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  const std::string empty = DimensionToolTables(Db());
  // The brace (0, 0, 0)-(4, 0, 3), the beam (0, 0, 3)-(4, 0, 3): they meet at (4, 0, 3).
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 3}, TVector3{0, 0, 3}, TVector3{4, 0, 3}})
    DimensionClick(p.x, p.y, p.z);
  ASSERT_EQ(tool->State, 4);
  EXPECT_NE(FrmKotta->teDimText->Text(), "");
  DimensionClick(2.5, 0, 2.6);
  ASSERT_EQ(Db().Dimensions().Count(), 1);
  TDimensionRec r{};
  Db().Dimensions().GetDimension(1, r);
  EXPECT_EQ(Val(r.Kind), dkAngle);
  EXPECT_EQ(Val(r.Plane), 1) << "between the two legs";
  TDimensionAngleGeometry g;
  Db().Dimensions().GetAngleGeometry(1, g);
  EXPECT_NEAR(std::fabs(g.Angle) * 180 / std::numbers::pi, std::atan2(3.0, 4.0) * 180 / std::numbers::pi, 1e-6);
  const std::string placed = DimensionToolTables(Db());
  const std::string text = Db().Dimensions().GetText(1);
  Run("acUndo");
  EXPECT_EQ(DimensionToolTables(Db()), empty);
  Run("acRedo");
  EXPECT_EQ(DimensionToolTables(Db()), placed);
  TaskManager->EndTasksFrom(kLevelTool);
  Application->ProcessMessages();

  TTestResponder responder;
  const std::string file = folder_.File("Angle.kvs");
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(DimensionToolTables(Db()), placed) << "the angle as it was after the reopen";
  ASSERT_EQ(Db().Dimensions().Count(), 1);
  EXPECT_EQ(Db().Dimensions().GetText(1), text);
  TDimensionRec reopened{};
  Db().Dimensions().GetDimension(1, reopened);
  EXPECT_EQ(Val(reopened.Ref3), Val(r.Ref3));
  EXPECT_FLOAT_EQ(Val(reopened.Offset), Val(r.Offset));
}

TEST(DimensionToolPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("DimensionToolPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the dimension windows did not show on the X display";
}

namespace {
struct DimensionToolPicturesChild : SettingsPicturesChild {};
}  // namespace

// The floating window over a frame with a chain placed, and the parameters
// dialog of the orthogonal kind.
TEST_F(DimensionToolPicturesChild, TheFloatingWindowAndTheParametersDialog) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXZ);
  BuildDimensionPortal(*window->Desktop->Database);
  window->Desktop->MarkModelChanged();
  v->ZoomAll();
  Application->ProcessMessages();
  window->UpdateAllActions();
  window->Action("acKotta")->Execute();
  ASSERT_NE(dynamic_cast<TKottaOrthoTaszk*>(TaskManager->CurrentTask), nullptr);
  ASSERT_TRUE(WaitUntilShown(FrmKotta));
  FrmKotta->tbSmart->SetDown(true);
  DimensionClick(0, 0, 0);
  DimensionClick(8, 0, 0);
  DimensionClick(3, 0, -0.6);
  FrmKotta->tbSmart->SetDown(false);
  DimensionClick(8, 0, 0);
  DimensionClick(8, 0, 3);
  // The pointer right of the column: the preview of its height follows it.
  auto* tool = dynamic_cast<TKottaOrthoTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  int32_t px = 0, py = 0;
  ASSERT_TRUE(tool->AuxCursor()->PointToPixel({8.8, 0, 1.5}, px, py));
  v->FocusPanel();
  Application->ProcessMessages();
  SetCursorPos(v->ClientToScreen(Point(px, py)));
  tool->Cursor()->MoveToPixel(px, py, true, TShiftState());
  tool->AuxCursor()->SetMark({8.8, 0, 1.5});
  tool->AuxCursor()->ShowIfHidden();
  Application->ProcessMessages();
  EXPECT_EQ(tool->MeasuredCoord, 3) << "the column's height";
  std::filesystem::create_directories("/tmp/k79a-pics");
  EXPECT_TRUE(GrabToPng(window, "/tmp/k79a-pics/dimension-window.png"));
  EXPECT_TRUE(GrabToPng(FrmKotta, "/tmp/k79a-pics/dimension-window-only.png"));
  EXPECT_GE(Grab(FrmKotta).ShownPixels(), 50);

  auto* dlg = NewForm<TfrmKottaPar>(window);
  dlg->Layers = FrmKotta->Layers();
  dlg->Record = FrmKotta->Working;
  dlg->SetSampleValue(4);
  dlg->SetPrefixStyle(1);
  dlg->Show();
  ASSERT_TRUE(WaitUntilShown(dlg));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(dlg, "/tmp/k79a-pics/dimension-parameters.png"));
  EXPECT_GE(Grab(dlg).ShownPixels(), 50);
  std::filesystem::create_directories("/tmp/k79e-pics");
  EXPECT_TRUE(GrabToPng(window, "/tmp/k79e-pics/linear-preview.png"));
  EXPECT_TRUE(GrabToPng(dlg, "/tmp/k79e-pics/parameters-settings.png"));
  dlg->PageControl1->SetActivePage(dlg->tsText);
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(dlg, "/tmp/k79e-pics/parameters-text-options.png"));
  dlg->Free();

  // The angle between the brace and the top beam, its arc and label
  // following the pointer inside the angle.
  FrmKotta->tbAngle->Click();
  Application->ProcessMessages();
  auto* angle = dynamic_cast<TSzogKottaTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(angle, nullptr);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 3}, TVector3{0, 0, 3}, TVector3{4, 0, 3}})
    DimensionClick(p.x, p.y, p.z);
  ASSERT_EQ(angle->State, 4);
  ASSERT_TRUE(angle->AuxCursor()->PointToPixel({2.2, 0, 2.5}, px, py));
  // The tool button took the focus: the view takes it back.
  window->BringToFront();
  for (int i = 0; i < 50 && !angle->AuxCursor()->IsViewFocused(); ++i) {
    v->FocusPanel();
    Application->ProcessMessages();
  }
  SetCursorPos(v->ClientToScreen(Point(px, py)));
  angle->Cursor()->MoveToPixel(px, py, true, TShiftState());
  angle->AuxCursor()->SetMark({2.2, 0, 2.5});
  angle->AuxCursor()->ShowIfHidden();
  Application->ProcessMessages();
  {
    TTaskCursor* a = angle->AuxCursor();
    EXPECT_TRUE(angle->HasLayout) << a->Shown << " mark " << a->HasMark << " " << a->MarkPoint.x << "," << a->MarkPoint.z
                                  << " point " << a->Point.x << "," << a->Point.z << " layout " << angle->UpdateLayout()
                                  << " focus " << a->IsViewFocused();
  }
  EXPECT_TRUE(GrabToPng(window, "/tmp/k79e-pics/angle-preview.png"));
  const int64_t before = window->Desktop->Database->Dimensions().Count();
  DimensionClick(2.2, 0, 2.5);
  EXPECT_EQ(window->Desktop->Database->Dimensions().Count(), before + 1);
  Application->ProcessMessages();
  window->Desktop->InvalidateAllViews({0});
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, "/tmp/k79e-pics/angle-placed.png"));
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}

// A front view of the frame with a chain, elevation marks on both storeys
// and a label on the middle column, and the parameters dialog's level and
// label pages.
TEST_F(DimensionToolPicturesChild, LevelMarksLabelsAndTheirPages) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXZ);
  TKorvDataBase& db = *window->Desktop->Database;
  BuildDimensionPortal(db);
  db.SetVerticalDirection(-3);
  window->Desktop->MarkModelChanged();
  v->ZoomAll();
  Application->ProcessMessages();
  window->UpdateAllActions();
  window->Action("acKotta")->Execute();
  ASSERT_TRUE(WaitUntilShown(FrmKotta));
  FrmKotta->tbSmart->SetDown(true);
  DimensionClick(0, 0, 0);
  DimensionClick(8, 0, 0);
  DimensionClick(3, 0, -0.6);
  FrmKotta->tbSmart->SetDown(false);
  FrmKotta->tbLevel->Click();
  Application->ProcessMessages();
  ASSERT_NE(dynamic_cast<TSzintKottaTaszk*>(TaskManager->CurrentTask), nullptr);
  std::filesystem::create_directories("/tmp/k79d-pics");
  for (auto [node, z] : {std::pair{1, 0.0}, std::pair{4, 3.0}}) {
    DimensionClickOn(node, 0, 0, z);
    if (node == 4) {
      // The elevation mark's preview beside the pointer before its second click.
      auto* level = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask);
      ASSERT_NE(level, nullptr);
      int32_t lx = 0, ly = 0;
      ASSERT_TRUE(level->AuxCursor()->PointToPixel({1, 0, 2.5}, lx, ly));
      v->FocusPanel();
      Application->ProcessMessages();
      SetCursorPos(v->ClientToScreen(Point(lx, ly)));
      level->Cursor()->MoveToPixel(lx, ly, true, TShiftState());
      level->AuxCursor()->ShowIfHidden();
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(window, "/tmp/k79d-pics/level-preview.png"));
    }
    DimensionClickOn(0, 1, 0, z);
  }
  ASSERT_EQ(db.Dimensions().Count(), 4);
  FrmKotta->tbAnnotation->Click();
  Application->ProcessMessages();
  FrmKotta->SetLabelLines("Column C2\r\nHEA 200");
  DimensionClickOn(2, 4, 0, 1.5, 3);  // on the middle column
  // The preview follows the pointer: the block and its dotted leader.
  auto* tool = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  int32_t px = 0, py = 0;
  ASSERT_TRUE(tool->AuxCursor()->PointToPixel({5.5, 0, 2.2}, px, py));
  v->FocusPanel();
  Application->ProcessMessages();
  SetCursorPos(v->ClientToScreen(Point(px, py)));
  tool->Cursor()->MoveToPixel(px, py, true, TShiftState());
  tool->AuxCursor()->ShowIfHidden();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, "/tmp/k79d-pics/label-preview.png"));
  DimensionClickOn(0, 5.5, 0, 2.2);
  ASSERT_EQ(db.Dimensions().Count(), 5);
  // The stored records alone: the next label's preview out of the way.
  tool->AuxCursor()->HideIfShown();
  v->Invalidate({0});
  Application->ProcessMessages();
  std::filesystem::create_directories("/tmp/k79d-pics");
  EXPECT_TRUE(GrabToPng(window, "/tmp/k79d-pics/level-marks-and-label.png"));

  // The dialog on the level page, then on the label page.
  struct TPage {
    uint8_t kind;
    int32_t style;
    const char* file;
  };
  for (const TPage& p : {TPage{dkElevationLevel, 4, "/tmp/k79d-pics/parameters-level.png"},
                         TPage{dkAnnotation, 5, "/tmp/k79d-pics/parameters-label.png"}}) {
    auto* dlg = NewForm<TfrmKottaPar>(window);
    dlg->Table = &db.Dimensions();
    dlg->Record = db.Dimensions().Styles[p.style];
    dlg->Record.Kind = p.kind;
    dlg->StyleIndex = p.style;
    dlg->TextLines = {"Column C2", "HEA 200"};
    dlg->SetSampleValue(3);
    dlg->Show();
    ASSERT_TRUE(WaitUntilShown(dlg));
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(dlg, p.file));
    EXPECT_GE(Grab(dlg).ShownPixels(), 50);
    dlg->Free();
  }
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}
