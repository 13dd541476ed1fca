// An engineer divides lines and cuts a frame on the geometry page of the
// real main window: two sides of a rectangle into four parts each, the two
// others at a distance from their start, then a horizontal cut through a
// frame of two columns; each step undone and redone, and the model saved
// and reopened holds the same tables. On the X display the line division
// dialog is kept as a picture with its preview band.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/OsztoTaszk.h"
#include "edit/geometry/frmVonalFeloszto.h"
#include "foundation/settings/IniFile.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::string DivisionUseTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Surfaces());
}

int32_t DivisionUseNode(TKorvDataBase& db, double x, double y) {
  const TCoordRec p{x, y, 0};
  if (const int64_t n = db.Nodes().FindCoord(p, 1, -1, 1e-9)) return int32_t(n);
  return int32_t(db.Nodes().AddNode(p, 0, false, 0));
}

int32_t DivisionUseLine(TKorvDataBase& db, double x1, double y1, double x2, double y2) {
  return int32_t(fixture::AddLine(db, DivisionUseNode(db, x1, y1), DivisionUseNode(db, x2, y2)));
}

// The division dialog answered with a mode and its value.
std::function<int(TForm&)> AnswerDivision(int32_t mode, double value) {
  return [mode, value](TForm& form) {
    auto* f = dynamic_cast<TfrmVonalFeloszto*>(&form);
    if (!f) return int(mrCancel);
    f->rgModszer->SetItemIndex(mode);
    f->rgModszerClick();
    if (mode == 2) f->lm_ArH->SetValueInt(int32_t(value));
    else f->lm_ArH->SetValueExt(value);
    return int(mrOk);
  };
}

class DivisionUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    window_->Desktop->ActiveView()->SetViewKind(kViewXY);
    Db().ModelSettings.AutoIntersect = 1;
  }
  std::string SettingsFileName() const override { return "User_division.ini"; }
};

}  // namespace

TEST_F(DivisionUseCase, DivideSidesCutAFrameUndoRedoSaveAndReopen) {
  // A rectangle 8 x 4 beside a frame of two columns 0..6 and a beam.
  const int32_t bottom = DivisionUseLine(Db(), 0, 0, 8, 0), right = DivisionUseLine(Db(), 8, 0, 8, 4);
  const int32_t top = DivisionUseLine(Db(), 8, 4, 0, 4), left = DivisionUseLine(Db(), 0, 4, 0, 0);
  DivisionUseLine(Db(), 20, 0, 20, 6);
  DivisionUseLine(Db(), 25, 0, 25, 6);
  DivisionUseLine(Db(), 20, 6, 25, 6);
  Db().Changed({ckModified});
  window_->Desktop->ActiveView()->ZoomAll();
  Application->ProcessMessages();
  const std::string start = DivisionUseTables(Db());

  TTestResponder r;
  r.OnShowModal = AnswerDivision(2, 4);
  SelectLines({bottom, top});
  Run("acVonFelArany");
  EXPECT_EQ(Db().LineCount(), 7 - 2 + 8) << "two sides in four";
  EXPECT_NE(dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask), nullptr) << "the tool ended itself";
  const std::string inFour = DivisionUseTables(Db());

  // The two other sides at 1 m from their starts (their first nodes).
  r.OnShowModal = AnswerDivision(1, 1);
  int64_t l = 0, rr = 0;
  for (int64_t i = 1; i <= Db().Lines().Count(); ++i) {
    TVector3 a, b;
    Db().Lines().GetEndPoints(i, a, b);
    if (a.x == 0 && b.x == 0) l = i;
    if (a.x == 8 && b.x == 8) rr = i;
  }
  ASSERT_TRUE(l > 0 && rr > 0);
  (void)left;
  (void)right;
  SelectLines({l, rr});
  Run("acVonFelArany");
  EXPECT_EQ(Db().LineCount(), 15);
  const std::string byDistance = DivisionUseTables(Db());

  // The horizontal cut at y = 3 through the frame.
  Run("acHorOsztas");
  auto* cut = dynamic_cast<TOsztoTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(cut, nullptr);
  cut->Identifier()->Clear();
  cut->AuxCursor()->SetMark({22, 3, 0});
  cut->Execute();
  // The cut stays between its outermost crossings, the rectangle's left
  // side and the frame's right column, and the columns are split there.
  double lo = 1e9, hi = -1e9;
  int32_t columnPieces = 0;
  for (int64_t i = 1; i <= Db().Lines().Count(); ++i) {
    TVector3 a, b;
    Db().Lines().GetEndPoints(i, a, b);
    if (a.y == 3 && b.y == 3) {
      lo = std::min({lo, a.x, b.x});
      hi = std::max({hi, a.x, b.x});
    }
    if ((a.x == 20 && b.x == 20) || (a.x == 25 && b.x == 25)) ++columnPieces;
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 25);
  EXPECT_EQ(columnPieces, 4);
  const std::string cutDone = DivisionUseTables(Db());
  TaskManager->EndTasksFrom(kLevelTool);

  Run("acUndo");
  EXPECT_EQ(DivisionUseTables(Db()), byDistance);
  Run("acUndo");
  EXPECT_EQ(DivisionUseTables(Db()), inFour);
  Run("acUndo");
  EXPECT_EQ(DivisionUseTables(Db()), start);
  Run("acRedo");
  Run("acRedo");
  Run("acRedo");
  EXPECT_EQ(DivisionUseTables(Db()), cutDone);

  const std::string file = folder_.File("Divided.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(DivisionUseTables(Db()), cutDone) << "the same tables after the reopen";
}

TEST(DivisionPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("DivisionPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the division dialog did not show on the X display";
}

namespace {
struct DivisionPicturesChild : SettingsPicturesChild {};
}  // namespace

// The dialog over two selected lines: 40 equal parts show as a band, then
// a distance with the shortest line's end marked.
TEST_F(DivisionPicturesChild, TheLineDivisionDialogWithItsPreview) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TKorvDataBase& db = *window->Desktop->Database;
  DivisionUseLine(db, 0, 0, 8, 0);
  DivisionUseLine(db, 0, 2, 5, 2);
  db.Changed({ckModified});
  db.Lines().SelectAll(true);
  TTestResponder r;
  std::vector<std::string> grabbed;
  r.OnShowModal = [&](TForm& form) {
    auto* f = dynamic_cast<TfrmVonalFeloszto*>(&form);
    if (!f) return int(mrCancel);
    EXPECT_TRUE(WaitUntilShown(f));
    for (const auto& [mode, value, name] :
         std::vector<std::tuple<int32_t, double, std::string>>{{2, 40, "line-division-band"},
                                                               {2, 6, "line-division-parts"},
                                                               {1, 6, "line-division-distance"}}) {
      f->rgModszer->SetItemIndex(mode);
      f->rgModszerClick();
      if (mode == 2) f->lm_ArH->SetValueInt(int32_t(value));
      else f->lm_ArH->SetValueExt(value);
      f->UpdateParams();
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(f, std::string(KORVAN_BIN_DIR) + "/../" + name + ".png")) << name;
      EXPECT_GE(Grab(f->DrawBox1).ShownPixels(), 50) << name << " shows no preview";
      grabbed.push_back(name);
    }
    return int(mrCancel);
  };
  window->UpdateAllActions();
  window->Action("acVonFelArany")->Execute();
  EXPECT_EQ(grabbed.size(), 3u);
  window->Free();
  Application->ProcessMessages();
}

// The geometry page's buttons of the division, line division and
// intersection tools stand on its tool bar and stay down exactly while their
// tools run, as the ruler's button does.
TEST_F(DivisionUseCase, TheToolButtonsStayDownWhileTheirToolsRun) {
  DivisionUseLine(Db(), 0, 0, 8, 0);
  DivisionUseLine(Db(), 4, -2, 4, 2);
  Db().Changed({ckModified});
  struct TButton {
    const char* action;
    const char* button;
  };
  const std::vector<TButton> buttons = {
      {"acVonFelArany", "btnVonraCspt"}, {"acMetszes", "btnMetszp"}, {"acHorOsztas", "btnHorFelo"}, {"acVerOsztas", "btnVerFelo"}};
  auto button = [this](const char* name) { return dynamic_cast<TToolButton*>(window_->FindComponent(name)); };
  for (const TButton& b : buttons) {
    SCOPED_TRACE(b.button);
    TToolButton* tb = button(b.button);
    ASSERT_NE(tb, nullptr);
    // On the geometry page's bar, beside the line palette's roll button.
    auto* lines = dynamic_cast<TControl*>(window_->FindComponent("btnVonalak"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(tb->Parent(), lines->Parent());
    EXPECT_EQ(tb->Action(), window_->Action(b.action));
    EXPECT_FALSE(tb->Down());
  }
  // The two cuts: down from the start until the tool ends.
  for (const char* action : {"acHorOsztas", "acVerOsztas"}) {
    SCOPED_TRACE(action);
    Run(action);
    ASSERT_NE(dynamic_cast<TOsztoTaszk*>(TaskManager->CurrentTask), nullptr);
    EXPECT_TRUE(button(action == std::string("acHorOsztas") ? "btnHorFelo" : "btnVerFelo")->Down());
    TaskManager->EndTasksFrom(kLevelTool);
    Application->ProcessMessages();
    EXPECT_FALSE(button("btnHorFelo")->Down());
    EXPECT_FALSE(button("btnVerFelo")->Down());
  }
  // The line division runs inside its start: down while its dialog is open.
  TTestResponder r;
  bool downInDialog = false;
  r.OnShowModal = [&](TForm&) {
    downInDialog = button("btnVonraCspt")->Down();
    return int(mrCancel);
  };
  SelectLines({1});
  Run("acVonFelArany");
  EXPECT_TRUE(downInDialog);
  EXPECT_FALSE(button("btnVonraCspt")->Down());
  // The intersection is no task: down while it asks for the lines.
  Db().SelectAll(false);
  auto& ask = TaskHooks().SelectObjectsModal;
  const auto kept = ask;
  bool downWhileAsking = false;
  ask = [&](int32_t, const TObjKindSet&) {
    downWhileAsking = button("btnMetszp")->Down();
    return false;
  };
  Run("acMetszes");
  ask = kept;
  EXPECT_TRUE(downWhileAsking);
  EXPECT_FALSE(button("btnMetszp")->Down());
}
