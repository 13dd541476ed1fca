// An engineer lays out a slab on the geometry page of the real main window:
// the subdivision palette, rolled out from its button, starts the
// quadrilateral cells; the count dialog takes 4 x 3 with recognise surfaces;
// four typed corners make the grid with its surface elements, reusing the
// outline drawn before. Undo and redo walk the step, and the model saved
// and reopened holds the same tables. The button keeps the chosen pattern
// into the next session. On the X display a picture of the quadrilateral's
// preview is kept for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/GrafFeloTaszk.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "edit/geometry/frmHalo.h"
#include "edit/geometry/frmpN.h"
#include "foundation/settings/IniFile.h"
#include "foundation/text/FloatText.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/KoordBinding.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

void TypeSubdivisionPoint(double x, double y) {
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  k->Koord().SetXYZAbsolute(true);
  for (auto [field, value] : {std::pair{k->edX, x}, std::pair{k->edY, y}, std::pair{k->edZ, 0.0}}) {
    field->SetFocus();
    field->SelectAll();
    SendText(field, FormatFloat("0.###", value));
  }
  SendKey(k->edZ, VK_RETURN);
}

std::string SubdivisionTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Surfaces());
}

// The count dialog answered with N1 x N2 and recognise surfaces.
int AnswerCounts(TForm& f, int32_t n1, int32_t n2) {
  if (auto* d = dynamic_cast<TfrmpN1N2*>(&f)) {
    d->spN1->SetValueInt(n1);
    d->spN2->SetValueInt(n2);
    d->cbFeluletek->SetChecked(true);
    return mrOk;
  }
  return mrCancel;
}

class SubdivisionUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    window_->Desktop->ActiveView()->SetViewKind(kViewXY);
    window_->Desktop->Database->ModelSettings.AutoIntersect = 1;
  }
  std::string SettingsFileName() const override { return "User_subdivision.ini"; }
  void Esc() {
    char32_t ch = 27;
    TaskManager->KeyPress(window_->Desktop->ActiveView(), ch, TShiftState());
  }
};

}  // namespace

TEST_F(SubdivisionUseCase, AFourByThreeSlabWithItsSurfacesUndoRedoSaveAndReopen) {
  // The slab's outline first.
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TGrafPoligonTaszk>(kLevelTool, true)));
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {8, 0}, {8, 6}, {0, 6}, {0, 0}})
    TypeSubdivisionPoint(x, y);
  Esc();
  Esc();
  ASSERT_EQ(Db().LineCount(), 4);
  const std::string outline = SubdivisionTables(Db());

  TToolTrigButton* button = window_->btnPolFelo;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Parent(), window_->PageTools[0]);
  EXPECT_EQ(button->ImageIndex(), TFrmHalo::kQuadImage) << "the quadrilateral cells by default";
  window_->UpdateAllActions();
  ASSERT_TRUE(button->Enabled());
  EXPECT_TRUE(window_->Action("acHaloPnl")->Enabled());
  button->OnRoll(button);
  TFrmHalo* palette = window_->FrmHalo;
  ASSERT_TRUE(palette->Visible());
  ASSERT_TRUE(palette->acHalo44->Enabled());
  TTestResponder r;
  r.OnShowModal = [](TForm& f) { return AnswerCounts(f, 4, 3); };
  palette->acHalo44->Execute();
  EXPECT_FALSE(palette->Visible());
  auto* tool = dynamic_cast<TGraf4Taszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->N1, 4);
  EXPECT_EQ(tool->N2, 3);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {8, 0}, {8, 6}, {0, 6}})
    TypeSubdivisionPoint(x, y);
  EXPECT_EQ(Db().NodeCount(), 20);
  EXPECT_EQ(Db().LineCount(), 31) << "the outline's four sides are cut where the grid meets them";
  EXPECT_EQ(Db().SurfaceCount(), 12) << "surfaces recognised";
  EXPECT_EQ(Db().ModelSettings.AutoIntersect, 1);
  Esc();
  ASSERT_NE(dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask), nullptr) << "Esc ended the tool";
  const std::string subdivided = SubdivisionTables(Db());

  Run("acUndo");
  EXPECT_EQ(SubdivisionTables(Db()), outline) << "the region was one step";
  Run("acRedo");
  EXPECT_EQ(SubdivisionTables(Db()), subdivided);

  const std::string file = folder_.File("Slab.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(SubdivisionTables(Db()), subdivided) << "the same tables after the reopen";

  // The button repeats the last pattern, also in the next session.
  window_->UpdateAllActions();
  button->OnRoll(button);
  r.OnShowModal = [](TForm&) { return int(mrOk); };
  window_->FrmHalo->acHalo34->Execute();
  EXPECT_EQ(window_->btnPolFelo->ImageIndex(), TFrmHalo::kTriangleQuadImage);
  EXPECT_EQ(window_->Action("acHaloPnl")->ImageIndex(), TFrmHalo::kTriangleQuadImage);
  Esc();
  window_->btnPolFelo->Click();
  auto* again = dynamic_cast<TGraf3Taszk*>(TaskManager->CurrentTask);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Pattern, spTriQuads);
  Esc();
  window_->Free();
  Application->ProcessMessages();
  window_ = NewForm<TfrmKorv>(nullptr);
  EXPECT_EQ(window_->btnPolFelo->ImageIndex(), TFrmHalo::kTriangleQuadImage);
  EXPECT_TRUE(window_->FrmHalo->btnHalo34->Down());
}

TEST(SubdivisionPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SubdivisionPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the preview did not show on the X display";
}

namespace {
struct SubdivisionPicturesChild : SettingsPicturesChild {};
}  // namespace

// Three corners of a quadrilateral given, the cursor at the fourth: the
// grid a click would make, drawn by the tool's cursor; and the count
// dialog that started the tool.
TEST_F(SubdivisionPicturesChild, AQuadrilateralPreview) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXY);
  TTestResponder r;
  std::filesystem::create_directories("/tmp/g77b-pics");
  r.OnShowModal = [](TForm& f) {
    EXPECT_TRUE(WaitUntilShown(&f));
    const int answer = AnswerCounts(f, 4, 3);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(&f, "/tmp/g77b-pics/count-dialog.png"));
    return answer;
  };
  window->UpdateAllActions();
  ASSERT_TRUE(StartSubdivisionTool(spQuadTriangles));
  auto* tool = dynamic_cast<TGraf4Taszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {8, 0}, {9, 6}}) TypeSubdivisionPoint(x, y);
  ASSERT_EQ(tool->PointCount, 3);
  v->ZoomAll();
  Application->ProcessMessages();
  int32_t px = 0, py = 0;
  ASSERT_TRUE(tool->AuxCursor()->PointToPixel({-1, 6, 0}, px, py));
  for (int k : {5, 0}) {
    tool->Cursor()->MoveToPixel(px - k, py - k, true, TShiftState());
    Application->ProcessMessages();
  }
  EXPECT_EQ(tool->CheckState, srOk);
  EXPECT_TRUE(GrabToPng(window, "/tmp/g77b-pics/quadrilateral-preview.png"));
  EXPECT_GE(Grab(v).ShownPixels(), 50);
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}
