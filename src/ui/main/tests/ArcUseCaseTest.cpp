// An engineer lays out with the construction tools of the geometry page in
// the real main window: a skew rectangle from the line palette, a circle
// through three points from the arc palette (the arc button then repeats
// it), and a segment held perpendicular to a side of the rectangle by the
// construction command; each step is undone and redone, and the model saved
// and reopened holds the same tables. On the X display a picture of an arc
// preview with its resolution window is kept beside the build.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/geometry/GeoMerolegesTaszk.h"
#include "edit/geometry/GrafFerdeTeglaTaszk.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "edit/geometry/KorivTask.h"
#include "edit/geometry/frmGeo.h"
#include "edit/geometry/frmIv.h"
#include "edit/geometry/frmKorIvFeloszt.h"
#include "edit/geometry/frmVonal.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

constexpr double kArcPi = 3.14159265358979323846;

std::string ArcUseTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + std::to_string(db.Members().Count());
}

// A click of the current tool at a world point, as a snapped identification gives it.
void ClickWorld(double x, double y) {
  auto* t = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(t, nullptr);
  t->Identifier()->Clear();
  t->AuxCursor()->SetMark({x, y, 0});
  if (auto* arc = dynamic_cast<TKorivTask*>(t)) arc->ArcCursor()->UpdateArc();
  t->Execute();
  Application->ProcessMessages();
}

void MoveWorld(TKorivTask* t, double x, double y) {
  t->Identifier()->Clear();
  t->AuxCursor()->SetMark({x, y, 0});
  t->ArcCursor()->UpdateArc();
}

class ArcUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    window_->Desktop->ActiveView()->SetViewKind(kViewXY);
    window_->Desktop->Database->ModelSettings.AutoIntersect = 1;
  }
  std::string SettingsFileName() const override { return "User_arcs.ini"; }
  void Esc() {
    char32_t ch = 27;
    TaskManager->KeyPress(window_->Desktop->ActiveView(), ch, TShiftState());
    Application->ProcessMessages();
  }
};

}  // namespace

TEST_F(ArcUseCase, ASkewRectangleACircleAndAPerpendicularUndoRedoSaveAndReopen) {
  std::vector<std::string> stages{ArcUseTables(Db())};
  // The skew rectangle: one side (0,0)-(4,3), the width square to it.
  window_->UpdateAllActions();
  window_->btnVonalak->OnRoll(window_->btnVonalak);
  window_->FrmVonal->acFTegla->Execute();
  ASSERT_NE(dynamic_cast<TGrafFerdeTeglaTaszk*>(TaskManager->CurrentTask), nullptr);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {4, 3}, {1, 7}}) ClickWorld(x, y);
  ASSERT_EQ(Db().LineCount(), 4);
  Esc();
  Esc();
  stages.push_back(ArcUseTables(Db()));

  // The circle through three points, from the arc palette.
  window_->UpdateAllActions();
  ASSERT_NE(window_->btnIv, nullptr);
  ASSERT_TRUE(window_->btnIv->Enabled());
  window_->btnIv->OnRoll(window_->btnIv);
  ASSERT_TRUE(window_->FrmIv->Visible());
  window_->FrmIv->ac3p->Execute();
  EXPECT_FALSE(window_->FrmIv->Visible());
  EXPECT_EQ(window_->btnIv->ImageIndex(), TfrmIv::kThreePointImage) << "the arc button repeats it";
  auto* arc = dynamic_cast<TKoriv3PTask*>(TaskManager->CurrentTask);
  ASSERT_NE(arc, nullptr);
  ASSERT_NE(arc->ResolutionWindow, nullptr);
  EXPECT_TRUE(arc->ResolutionWindow->Visible());
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{14, 2}, {12, 4}, {10, 2}}) ClickWorld(x, y);
  ASSERT_EQ(arc->Step, 3);
  for (int a = 190; a <= 350; a += 10) MoveWorld(arc, 12 + 2 * std::cos(a * kArcPi / 180), 2 + 2 * std::sin(a * kArcPi / 180));
  ClickWorld(14, 2);
  EXPECT_EQ(Db().LineCount(), 4 + 24) << "the whole circle in 24 segments";
  EXPECT_EQ(Db().NodeCount(), 4 + 24) << "its first and last share a node";
  EXPECT_EQ(Db().Members().Count(), 1);
  Esc();
  EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelPage);
  stages.push_back(ArcUseTables(Db()));

  // A segment from (20,0) perpendicular to the rectangle's first side.
  window_->btnVonalak->OnRoll(window_->btnVonalak);
  window_->FrmVonal->acVonal->Execute();
  auto* line = dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(line, nullptr);
  window_->UpdateAllActions();
  ClickWorld(20, 0);
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acGeoMeroleg")->Enabled());
  window_->Action("acGeoMeroleg")->Execute();
  auto* construction = dynamic_cast<TGeoMerolegesTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(construction, nullptr);
  EXPECT_FALSE(window_->Action("acUndo")->Enabled());
  TAzonositasRec h;
  h.Clear();
  h.Kind = 1;
  h.Form = kHitSegment;
  h.Index = 1;
  h.EndA = TVector3{0, 0, 0};
  h.EndB = TVector3{4, 3, 0};
  construction->Identifier()->Clear();
  construction->Identifier()->Append(&h);
  construction->Execute();
  Application->ProcessMessages();
  ASSERT_EQ(TaskManager->CurrentTask, line);
  EXPECT_EQ(line->GuideKind, 0);
  // The pointer off the guide: the cursor is held on the line through
  // (20,0) square to the side.
  int32_t px = 0, py = 0;
  ASSERT_TRUE(line->AuxCursor()->PointToPixel({18.5, 5, 0}, px, py));
  line->Identifier()->Clear();
  line->Cursor()->MoveToPixel(px, py, true, TShiftState());
  Application->ProcessMessages();
  ASSERT_TRUE(line->AuxCursor()->HasMark);
  line->Execute();
  Application->ProcessMessages();
  Esc();
  Esc();
  ASSERT_EQ(Db().LineCount(), 4 + 24 + 1);
  TVector3 a, b;
  Db().Lines().GetEndPoints(Db().LineCount(), a, b);
  EXPECT_NEAR(((b.x - a.x) * 4 + (b.y - a.y) * 3) / PointDistance(a, b), 0, 1e-6) << "square to the side";
  EXPECT_GT(PointDistance(a, b), 1);
  stages.push_back(ArcUseTables(Db()));

  for (size_t i = stages.size() - 1; i > 0; --i) {
    Run("acUndo");
    EXPECT_EQ(ArcUseTables(Db()), stages[i - 1]) << "undo of step " << i;
  }
  for (size_t i = 1; i < stages.size(); ++i) {
    Run("acRedo");
    EXPECT_EQ(ArcUseTables(Db()), stages[i]) << "redo of step " << i;
  }
  TTestResponder r;
  const std::string file = folder_.File("Arcs.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(ArcUseTables(Db()), stages.back()) << "the same tables after the reopen";
}

// The geometry palette of the icon column starts the construction only over
// a tool that takes a direction, and carries the main window's hints.
TEST_F(ArcUseCase, TheGeometryPaletteStartsTheConstructionOverTheLineTool) {
  ASSERT_NE(window_->FrmGeo, nullptr);
  window_->FrmGeo->UpdateActions();
  EXPECT_FALSE(window_->FrmGeo->acMeroleges->Enabled()) << "the page's idle task takes no direction";
  window_->btnVonalak->OnRoll(window_->btnVonalak);
  window_->FrmVonal->acVonal->Execute();
  auto* line = dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(line, nullptr);
  ClickWorld(1, 1);
  Run("acGeo");
  TfrmGeo* palette = window_->FrmGeo;
  EXPECT_TRUE(palette->Visible());
  EXPECT_TRUE(palette->acParhuzamos->Enabled());
  EXPECT_EQ(palette->acParhuzamos->Hint(), window_->Action("acGeoParh")->Hint());
  palette->acParhuzamos->Execute();
  EXPECT_FALSE(palette->Visible());
  auto* construction = dynamic_cast<TGeoMerolegesTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(construction, nullptr);
  EXPECT_TRUE(construction->Parallel);
  Esc();
  EXPECT_EQ(TaskManager->CurrentTask, line);
}

TEST(ArcPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ArcPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the arc preview did not show on the X display";
}

namespace {
struct ArcPicturesChild : SettingsPicturesChild {};
}  // namespace

// The arc tool between its start and its end: the preview of three quarters
// of a circle following the pointer, and the resolution window under the
// arc button.
TEST_F(ArcPicturesChild, AnArcPreviewWithItsResolutionWindow) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXY);
  TKorvDataBase& db = *window->Desktop->Database;
  // A frame to draw the arc in.
  std::vector<int32_t> corners;
  for (const TCoordRec& p : std::vector<TCoordRec>{{-6, -4, 0}, {6, -4, 0}, {6, 4, 0}, {-6, 4, 0}})
    corners.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
  for (size_t i = 0; i < corners.size(); ++i) fixture::AddLine(db, corners[i], corners[(i + 1) % corners.size()]);
  db.Changed({ckModified});
  v->ZoomAll();
  Application->ProcessMessages();
  window->UpdateAllActions();
  window->btnIv->Click();
  auto* arc = dynamic_cast<TKorivTask*>(TaskManager->CurrentTask);
  ASSERT_NE(arc, nullptr);
  ASSERT_NE(arc->ResolutionWindow, nullptr);
  Application->ProcessMessages();
  // The pointer's moves as the view's cursor takes them, and the two clicks.
  auto moveTo = [&](double x, double y) {
    int32_t px = 0, py = 0;
    ASSERT_TRUE(arc->AuxCursor()->PointToPixel({x, y, 0}, px, py));
    arc->Cursor()->MoveToPixel(px, py, true, TShiftState());
    Application->ProcessMessages();
  };
  moveTo(0, 0);
  arc->Execute();
  moveTo(3, 0);
  arc->Execute();
  ASSERT_EQ(arc->Step, 3);
  for (int a = 10; a <= 250; a += 10) moveTo(3 * std::cos(a * kArcPi / 180), 3 * std::sin(a * kArcPi / 180));
  EXPECT_GT(arc->ArcCursor()->Arc.DrawSweep, kArcPi) << "beyond a half turn";
  // The pointer rests over the focused view: the tool's cursor shows there.
  TTaskCursor* cursor = arc->AuxCursor();
  int32_t x = 0, y = 0;
  ASSERT_TRUE(cursor->PointToPixel(cursor->MarkPoint, x, y));
  v->FocusPanel();
  Application->ProcessMessages();
  SetCursorPos(v->ClientToScreen(Point(x, y)));
  cursor->ShowIfHidden();
  cursor->SetPos({x, y});
  Application->ProcessMessages();
  EXPECT_TRUE(cursor->Shown);
  EXPECT_GT(arc->ArcCursor()->Arc.DrawSweep, kArcPi) << "still, as drawn";
  EXPECT_TRUE(arc->ResolutionWindow->Visible());
  std::filesystem::create_directories("/tmp/g77c-pics");
  EXPECT_TRUE(GrabToPng(window, "/tmp/g77c-pics/arc-preview.png"));
  EXPECT_TRUE(GrabToPng(window, std::string(KORVAN_BIN_DIR) + "/../use-arc-preview.png"));
  EXPECT_GE(Grab(v).ShownPixels(), 50);
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}
