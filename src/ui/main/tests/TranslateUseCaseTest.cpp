// An engineer stacks storeys in the real main window: a two-bay frame with
// its supports and nodal loads is selected and translated up by the
// translate action in mode 0 with three copies, every node joined to its
// copies; a node is then dragged. Undo and redo walk both steps, and the
// model saved and reopened holds the same tables. On the X display the
// translate dialog and the live preview of three connected copies are kept
// as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "edit/geometry/EltolTaszk.h"
#include "edit/geometry/ForgatTaszk.h"
#include "edit/geometry/SkalazTaszk.h"
#include "edit/geometry/TukrozTaszk.h"
#include "edit/geometry/frmTrafDialogs.h"
#include "edit/geometry/frmTrafFloat.h"
#include "edit/geometry/frmEltol.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "graphics/drawing/MappedLoad.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/main/KoordBinding.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

void TypeStoreyPoint(double x, double y) {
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

// Two bays of 5 on columns of 3: supports at the feet, a load on each head.
void TwoBayFrame(TKorvDataBase& db) {
  db.ModelSettings.EditTolerance = 0.001;
  db.ModelSettings.AutoIntersect = 1;
  fixture::AddLoadCases(db, 1);
  for (double x : {0.0, 5.0, 10.0}) {
    const int32_t foot = geomtest::NodeAt(db, x, 0), head = geomtest::NodeAt(db, x, 3);
    fixture::AddLine(db, foot, head, lkBeam);
    TSupportRec s{};
    s.Kind = skGlobal;
    s.Node = foot;
    for (int k = 0; k < 6; ++k) s.Stiffness[k] = 1e10;
    db.Supports().AddSupport(s);
    db.Loads().AddLoad(fixture::MakeLoad(1, head, 1));
  }
  geomtest::LineBetween(db, 0, 3, 5, 3, lkBeam);
  geomtest::LineBetween(db, 5, 3, 10, 3, lkBeam);
  db.Changed({ckModified});
}

// The model's tables (geometry, element data, supports, references,
// members, dimensions; the loads and their cases) with the selection, marks
// and state bits as undo leaves them. The view stores and the window
// placement kept in the model settings are the views' own.
std::string StoreyTables(TKorvDataBase& db) {
  db.SelectAll(false);
  for (TFlagsObj* f : db.SelectionFlags())
    f->SetBitAll(kFlagsSelected | kFlagsSavedSelection | kFlagsMarked | kFlagsSavedMark, false);
  db.SetStateBitAll(true);
  geomtest::SettleDerivedData(db);
  const std::string all = fixture::TablesImage(db);
  size_t end = 0;
  for (int k = 0; k < 52 && end != std::string::npos; ++k) end = all.find('|', end + (k > 0 ? 1 : 0));
  return all.substr(0, end) + fixture::Bytes(db.Loads()) + "|" + fixture::Bytes(db.LoadCases());
}

// The translate dialog answered: by increment, N copies, every node joined.
TModalResult AnswerThreeConnected(TForm& form) {
  auto* d = dynamic_cast<TfrmEltol*>(&form);
  if (!d) return mrCancel;
  static_cast<TRadioButton*>(d->rgModszer->Buttons(emIncrement))->SetChecked(true);
  static_cast<TRadioButton*>(d->rgOssze->Buttons(2))->SetChecked(true);
  d->tesp_N->SetText("3");
  return mrOk;
}

class TranslateUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    window_->Desktop->ActiveView()->SetViewKind(kViewXY);
  }
  std::string SettingsFileName() const override { return "User_storeys.ini"; }
};

}  // namespace

TEST_F(TranslateUseCase, StoreysByTranslationADraggedNodeUndoRedoSaveAndReopen) {
  TwoBayFrame(Db());
  window_->Desktop->GeometryChanged();
  const std::string frame = StoreyTables(Db());

  Db().SelectAll(true);
  TTestResponder r;
  r.OnShowModal = AnswerThreeConnected;
  Run("acEltol");
  ASSERT_NE(dynamic_cast<TEltolTaszk*>(TaskManager->CurrentTask), nullptr);
  TypeStoreyPoint(0, 0);
  TypeStoreyPoint(0, 3);
  EXPECT_EQ(dynamic_cast<TEltolTaszk*>(TaskManager->CurrentTask), nullptr) << "the tool ended after its apply";
  EXPECT_EQ(Db().NodeCount(), 15) << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
  EXPECT_EQ(Db().LineCount(), 20) << "five lines on each of four levels; the joining lines are the columns";
  EXPECT_EQ(geomtest::RepeatedLines(Db()), 0);
  // The feet's supports come with each copy (the copy boxes were left
  // ticked); the top heads stay free.
  EXPECT_EQ(Db().Supports().Count(), 12);
  EXPECT_EQ(Db().Loads().Count(), 12);
  std::set<double> ys;
  for (int64_t i = 1; i <= Db().NodeCount(); ++i) ys.insert(Db().Nodes().Coord(i).y);
  EXPECT_EQ(ys, (std::set<double>{0, 3, 6, 9, 12}));
  const std::string storeys = StoreyTables(Db());

  // The top corner dragged a metre out.
  const int64_t corner = Db().Nodes().FindCoord(TCoordRec{10, 12, 0}, 1, -1, 1e-9);
  ASSERT_GT(corner, 0);
  Db().Nodes().Flags().SetFlags(corner, kFlagsSelected);
  ASSERT_TRUE(TaskManager->StartTask(CreateDragTask(kLevelDrag, {10, 12, 0})));
  ASSERT_NE(dynamic_cast<TDragTaszk*>(TaskManager->CurrentTask), nullptr) << "the drag command's tool";
  TypeStoreyPoint(10, 12);  // the press that started the drag
  TypeStoreyPoint(11, 12);
  EXPECT_DOUBLE_EQ(Db().Nodes().Coord(corner).x, 11);
  EXPECT_EQ(Db().NodeCount(), 15);
  const std::string dragged = StoreyTables(Db());

  Run("acUndo");
  EXPECT_EQ(fixture::Difference(storeys, StoreyTables(Db())), "");
  Run("acUndo");
  EXPECT_EQ(fixture::Difference(frame, StoreyTables(Db())), "");
  Run("acRedo");
  EXPECT_EQ(fixture::Difference(storeys, StoreyTables(Db())), "");
  Run("acRedo");
  EXPECT_EQ(fixture::Difference(dragged, StoreyTables(Db())), "");

  const std::string file = folder_.File("Storeys.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(fixture::Difference(dragged, StoreyTables(Db())), "") << "the same tables after the reopen";
}

// A tread rotated into a helical stair: four copies by increment of a
// sweep of 45 degrees, each 0.75 higher, every node joined
// to its copies; then a two-bay frame mirrored about a vertical line and
// the whole resized to twice its size. Each apply is one undo step; the
// reopened file holds the same tables.
TEST_F(TranslateUseCase, AHelicalStairAMirroredAndScaledFrameUndoRedoSaveAndReopen) {
  Db().ModelSettings.EditTolerance = 0.001;
  Db().ModelSettings.AutoIntersect = 1;
  fixture::AddLine(Db(), geomtest::NodeAt(Db(), 1, 0), geomtest::NodeAt(Db(), 3, 0), lkBeam);
  Db().Changed({ckModified});
  window_->Desktop->GeometryChanged();
  const std::string tread = StoreyTables(Db());

  Db().SelectAll(true);
  TTestResponder r;
  r.OnShowModal = [](TForm& form) {
    auto* d = dynamic_cast<TfrmForgat*>(&form);
    if (!d) return mrCancel;
    static_cast<TRadioButton*>(d->rgModszer->Buttons(fmIncrement))->SetChecked(true);
    static_cast<TRadioButton*>(d->rgOssze->Buttons(2))->SetChecked(true);
    d->tesp_N->SetText("4");
    d->lm_h->SetValueExt(0.75);
    return mrOk;
  };
  Run("acForgat");
  auto* rotate = dynamic_cast<TForgatTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(rotate, nullptr);
  TypeStoreyPoint(0, 0);
  TypeStoreyPoint(1, 0);
  ASSERT_EQ(rotate->ClickCount, 2);
  // The cursor keeps to the circle now: the target's angle is typed in the angle window.
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->Koord().LockedField(), TKoordObj::fHengR) << "the radius is locked";
  ASSERT_NE(rotate->AngleWindow, nullptr);
  ASSERT_TRUE(rotate->AngleWindow->Visible());
  rotate->AngleWindow->teAlfa->SetFocus();
  rotate->AngleWindow->teAlfa->SelectAll();
  SendText(rotate->AngleWindow->teAlfa, "45");
  SendKey(rotate->AngleWindow->teAlfa, VK_RETURN);
  EXPECT_EQ(dynamic_cast<TForgatTaszk*>(TaskManager->CurrentTask), nullptr) << "the tool ended after its apply";
  EXPECT_EQ(k->Koord().LockedField(), 0) << "and gave the radius back";
  EXPECT_EQ(Db().NodeCount(), 10);
  EXPECT_EQ(Db().LineCount(), 5 + 8) << "five treads, two rails of four links";
  std::set<double> zs;
  for (int64_t i = 1; i <= Db().NodeCount(); ++i) zs.insert(std::round(Db().Nodes().Coord(i).z * 1e9) / 1e9);
  EXPECT_EQ(zs, (std::set<double>{0, 0.75, 1.5, 2.25, 3}));
  const int64_t top = Db().Nodes().FindCoord(TCoordRec{-3, 0, 3}, 1, -1, 1e-6);
  EXPECT_GT(top, 0) << "the last tread half a turn round, three up";
  const std::string stair = StoreyTables(Db());
  Run("acUndo");
  EXPECT_EQ(fixture::Difference(tread, StoreyTables(Db())), "");
  Run("acRedo");
  EXPECT_EQ(fixture::Difference(stair, StoreyTables(Db())), "");

  // The frame beside it, mirrored about x = 12 and then resized twice.
  Db().Clear();
  TwoBayFrame(Db());
  window_->Desktop->GeometryChanged();
  window_->Desktop->Undo().History().Clear();
  const std::string frame = StoreyTables(Db());
  Db().SelectAll(true);
  r.OnShowModal = [](TForm& form) {
    auto* d = dynamic_cast<TfrmTukroz*>(&form);
    if (!d) return mrCancel;
    static_cast<TRadioButton*>(d->rgModszer->Buttons(tmCopy))->SetChecked(true);
    static_cast<TRadioButton*>(d->rgOssze->Buttons(0))->SetChecked(true);
    return mrOk;
  };
  Run("acTukroz");
  ASSERT_NE(dynamic_cast<TTukrozTaszk*>(TaskManager->CurrentTask), nullptr);
  TypeStoreyPoint(12, 0);
  TypeStoreyPoint(12, 5);
  EXPECT_EQ(Db().NodeCount(), 12);
  EXPECT_EQ(Db().LineCount(), 10);
  EXPECT_EQ(Db().Supports().Count(), 6);
  EXPECT_EQ(Db().Loads().Count(), 6);
  EXPECT_GT(Db().Nodes().FindCoord(TCoordRec{24, 3, 0}, 1, -1, 1e-9), 0);
  const std::string mirrored = StoreyTables(Db());

  Db().SelectAll(true);
  r.OnShowModal = [](TForm& form) {
    auto* d = dynamic_cast<TfrmSkalaz*>(&form);
    if (!d) return mrCancel;
    static_cast<TRadioButton*>(d->rgModszer->Buttons(smResize))->SetChecked(true);
    return mrOk;
  };
  Run("acSkalaz");
  ASSERT_NE(dynamic_cast<TSkalazTaszk*>(TaskManager->CurrentTask), nullptr);
  TypeStoreyPoint(0, 0);
  TypeStoreyPoint(10, 3);
  TypeStoreyPoint(20, 6);
  EXPECT_EQ(Db().NodeCount(), 12);
  EXPECT_GT(Db().Nodes().FindCoord(TCoordRec{48, 6, 0}, 1, -1, 1e-9), 0) << "twice the size";
  EXPECT_EQ(geomtest::RepeatedLines(Db()), 0);
  const std::string scaled = StoreyTables(Db());

  Run("acUndo");
  EXPECT_EQ(fixture::Difference(mirrored, StoreyTables(Db())), "");
  Run("acUndo");
  EXPECT_EQ(fixture::Difference(frame, StoreyTables(Db())), "");
  Run("acRedo");
  Run("acRedo");
  EXPECT_EQ(fixture::Difference(scaled, StoreyTables(Db())), "");

  const std::string file = folder_.File("Mirrored.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(fixture::Difference(scaled, StoreyTables(Db())), "") << "the same tables after the reopen";
}

// While the scale tool asks its target the factor window lies beside the
// coordinate window, as wide as it; Delete typed into a factor field edits
// the field, deletes nothing of the model, and the delete commands have
// their shortcut again afterwards.
TEST_F(TranslateUseCase, DeleteInAFactorFieldEditsTheFieldAndNotTheModel) {
  TwoBayFrame(Db());
  window_->Desktop->GeometryChanged();
  Db().SelectAll(true);
  TTestResponder r;
  r.OnShowModal = [](TForm& form) {
    auto* d = dynamic_cast<TfrmSkalaz*>(&form);
    if (!d) return mrCancel;
    static_cast<TRadioButton*>(d->rgModszer->Buttons(smIncrement))->SetChecked(true);
    d->tesp_N->SetText("1");
    return mrOk;
  };
  Run("acSkalaz");
  auto* scale = dynamic_cast<TSkalazTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(scale, nullptr);
  TypeStoreyPoint(0, 0);
  TypeStoreyPoint(10, 3);
  ASSERT_EQ(scale->ClickCount, 2);
  TfrmSkSzorzo* w = scale->FactorWindow;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Visible());
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(w->Left(), k->Left());
  EXPECT_EQ(w->Width(), k->Width()) << "as wide as the coordinate window";

  const int64_t nodes = Db().NodeCount(), lines = Db().LineCount(), selected = Db().Nodes().Flags().SelectedCount();
  TAction* del = window_->Action("acDelete");
  ASSERT_EQ(del->GetShortCut(), ShortCut(VK_DELETE, 0));
  // What the delete commands answer to while the field handles the key.
  TShortCut during = del->GetShortCut();
  const auto own = w->teX->OnKeyDown;
  w->teX->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState shift) {
    if (key == VK_DELETE) during = del->GetShortCut();
    if (own) own(sender, key, shift);
  };
  w->teX->SetFocus();
  w->teX->SelectAll();
  SendKey(w->teX, VK_DELETE);
  w->teX->OnKeyDown = own;
  EXPECT_EQ(during, scNone) << "no Delete shortcut while the field takes the key";
  Application->ProcessMessages();
  EXPECT_EQ(w->teX->Text(), "") << "Delete edited the field";
  EXPECT_EQ(Db().NodeCount(), nodes);
  EXPECT_EQ(Db().LineCount(), lines);
  EXPECT_EQ(Db().Nodes().Flags().SelectedCount(), selected);
  EXPECT_EQ(TaskManager->CurrentTask, scale) << "the tool still asks its target";
  EXPECT_EQ(del->GetShortCut(), ShortCut(VK_DELETE, 0)) << "the shortcut is back";
  TaskManager->EndTasksFrom(kLevelTool);
}

TEST(TranslatePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("TranslatePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the translate pictures did not show on the X display";
}

namespace {
struct TranslatePicturesChild : SettingsPicturesChild {};
}  // namespace

// The translate dialog as it opens, and the live preview of three copies of
// the frame joined node by node with the mouse three metres above.
TEST_F(TranslatePicturesChild, TheDialogAndThePreviewOfThreeConnectedCopies) {
  const std::string folder = "/tmp/t76a-pics";
  std::filesystem::create_directories(folder);
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXY);
  TKorvDataBase& db = *window->Desktop->Database;
  TwoBayFrame(db);
  db.Nodes().AddNode({0, 15, 0}, 0, false, 0);  // room above for the copies
  window->Desktop->GeometryChanged();
  v->ZoomAll();
  Application->ProcessMessages();
  db.SelectAll(true);

  TTestResponder r;
  bool dialogShot = false;
  r.OnShowModal = [&](TForm& form) {
    form.Show();
    Application->ProcessMessages();
    dialogShot = GrabToPng(&form, folder + "/translate-dialog.png");
    form.Hide();
    return AnswerThreeConnected(form);
  };
  window->UpdateAllActions();
  window->Action("acEltol")->Execute();
  EXPECT_TRUE(dialogShot);
  auto* tool = dynamic_cast<TEltolTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  TypeStoreyPoint(0, 0);
  ASSERT_EQ(tool->ClickCount, 1);
  // The mouse three metres up: the cursor previews the copies.
  auto* cursor = dynamic_cast<TEltolCursor*>(tool->AuxCursor());
  ASSERT_NE(cursor, nullptr);
  cursor->SetMark({0, 3, 0});
  int32_t px = 0, py = 0;
  ASSERT_TRUE(cursor->PointToPixel({0, 3, 0}, px, py));
  cursor->SetPos(TPoint{px, py});
  cursor->ShowIfHidden();
  Application->ProcessMessages();
  TRect bounds;
  cursor->GetBoundsRect(bounds);
  EXPECT_EQ(tool->CopyCount, 3);
  EXPECT_GT(bounds.Width(), 20) << "the copies cover more than the cursor";
  cursor->HideIfShown();
  cursor->ShowIfHidden();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, folder + "/translate-preview.png"));
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}

TEST(RotateMirrorPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("RotateMirrorPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the rotate and mirror pictures did not show on the X display";
}

namespace {
struct RotateMirrorPicturesChild : SettingsPicturesChild {};
}  // namespace

// The rotation angle window beside the coordinate window while the target
// is asked, and the mirror plane of the mirror tool in a perspective view.
TEST_F(RotateMirrorPicturesChild, TheAngleWindowAndTheMirrorPlaneInPerspective) {
  const std::string folder = "/tmp/t76b-pics";
  std::filesystem::create_directories(folder);
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXY);
  TKorvDataBase& db = *window->Desktop->Database;
  TwoBayFrame(db);
  window->Desktop->GeometryChanged();
  v->ZoomAll();
  Application->ProcessMessages();
  db.SelectAll(true);

  TTestResponder r;
  r.OnShowModal = [](TForm& form) {
    auto* d = dynamic_cast<TfrmForgat*>(&form);
    if (!d) return mrCancel;
    static_cast<TRadioButton*>(d->rgModszer->Buttons(fmIncrement))->SetChecked(true);
    d->tesp_N->SetText("2");
    return mrOk;
  };
  window->UpdateAllActions();
  window->Action("acForgat")->Execute();
  auto* rotate = dynamic_cast<TForgatTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(rotate, nullptr);
  TypeStoreyPoint(0, 0);
  TypeStoreyPoint(5, 0);
  ASSERT_EQ(rotate->ClickCount, 2);
  ASSERT_NE(rotate->AngleWindow, nullptr);
  EXPECT_TRUE(rotate->AngleWindow->Visible());
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(rotate->AngleWindow->Left(), k->Left()) << "its left edge the coordinate window's";
  const bool below = rotate->AngleWindow->Top() == k->Top() + k->Height();
  const bool above = rotate->AngleWindow->Top() + rotate->AngleWindow->Height() == k->Top();
  EXPECT_TRUE(below || above);
  auto* cursor = dynamic_cast<TForgatCursor*>(rotate->AuxCursor());
  ASSERT_NE(cursor, nullptr);
  // The mouse at 45 degrees: two copies preview a quarter turn.
  int32_t px = 0, py = 0;
  ASSERT_TRUE(cursor->PointToPixel({2.5, 2.5, 0}, px, py));
  cursor->SetPos(TPoint{px, py});
  Application->ProcessMessages();
  cursor->SetMark({2.5, 2.5, 0});
  cursor->ShowIfHidden();
  TRect bounds;
  cursor->GetBoundsRect(bounds);
  EXPECT_NEAR(rotate->StepAngle, std::atan(1.0), 1e-9);
  cursor->HideIfShown();
  cursor->ShowIfHidden();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, folder + "/rotate-angle-window.png"));
  TaskManager->EndTasksFrom(kLevelTool);
  Application->ProcessMessages();

  // The mirror plane through a slanting line from (12, 0) in a perspective view.
  v->SetViewKind(kViewPersp);
  v->ZoomAll();
  Application->ProcessMessages();
  db.SelectAll(true);
  r.OnShowModal = [](TForm& form) {
    auto* d = dynamic_cast<TfrmTukroz*>(&form);
    if (!d) return mrCancel;
    static_cast<TRadioButton*>(d->rgModszer->Buttons(tmCopy))->SetChecked(true);
    return mrOk;
  };
  window->UpdateAllActions();
  window->Action("acTukroz")->Execute();
  auto* mirror = dynamic_cast<TTukrozTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(mirror, nullptr);
  TypeStoreyPoint(12, 0);
  ASSERT_EQ(mirror->ClickCount, 1);
  auto* mc = dynamic_cast<TTukrozCursor*>(mirror->AuxCursor());
  ASSERT_NE(mc, nullptr);
  ASSERT_TRUE(mc->PointToPixel({15, 3, 0}, px, py));
  mc->SetPos(TPoint{px, py});
  Application->ProcessMessages();
  mc->SetMark({15, 3, 0});
  mc->HideIfShown();
  mc->ShowIfHidden();
  EXPECT_TRUE(GrabToPng(window, folder + "/mirror-plane-perspective.png"));
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}

TEST(TransformDialogAndLoadPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("TransformDialogAndLoadPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the transformation pictures did not show on the X display";
}

namespace {
struct TransformDialogAndLoadPicturesChild : SettingsPicturesChild {};
}  // namespace

// The four dialogs, each in a mode with its picture; a slab with two
// concentrated loads (one in the slab's local axes with a moment, one
// global) selected by its domain: the contour the gathering adds drawn
// highlighted, then the preview of two copies with the loads' symbols.
TEST_F(TransformDialogAndLoadPicturesChild, TheModePicturesAndThePreviewOfConcentratedLoads) {
  const std::string folder = "/tmp/t76e-pics";
  std::filesystem::create_directories(folder);
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));

  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXY);
  TKorvDataBase& db = *window->Desktop->Database;
  db.ModelSettings.EditTolerance = 0.001;
  fixture::AddLoadCases(db, 1);
  fixture::BuildGrid(db, 4, 3);
  TTeherRec local = fixture::MakeLoad(1, 1, 31), global = fixture::MakeLoad(1, 1, 31);
  SetLoadPoint(local, kLoadPointOffset, {1.5, 1, 0});
  SetLoadSingle(local, 17, -10);  // Fz: across the slab, seen end-on
  SetLoadSingle(local, 21, 5);    // Mx about the slab's local x
  SetLoadByte(local, 61, 1);
  SetLoadPoint(global, kLoadPointOffset, {2.5, 1.5, 0});
  SetLoadSingle(global, 9, 8);  // Fx
  db.Loads().AddLoad(local);
  db.Loads().AddLoad(global);
  db.Nodes().AddNode({0, 8, 0}, 0, false, 0);  // room above for the copies
  window->Desktop->GeometryChanged();
  v->ZoomAll();
  Application->ProcessMessages();
  db.Domains().Flags().SetFlags(1, kFlagsSelected);

  TTestResponder r;
  r.OnShowModal = [](TForm& form) {
    auto* d = dynamic_cast<TfrmEltol*>(&form);
    if (!d) return mrCancel;
    static_cast<TRadioButton*>(d->rgModszer->Buttons(emIncrement))->SetChecked(true);
    d->tesp_N->SetText("2");
    return mrOk;
  };
  window->UpdateAllActions();
  window->Action("acEltol")->Execute();
  auto* tool = dynamic_cast<TEltolTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GatheredLoads.size(), 2u);
  EXPECT_TRUE(GrabToPng(window, folder + "/gathered-highlighted.png"));
  TypeStoreyPoint(0, 0);
  auto* cursor = dynamic_cast<TEltolCursor*>(tool->AuxCursor());
  ASSERT_NE(cursor, nullptr);
  cursor->SetMark({0.5, 2.5, 0});
  int32_t px = 0, py = 0;
  ASSERT_TRUE(cursor->PointToPixel({0.5, 2.5, 0}, px, py));
  cursor->SetPos(TPoint{px, py});
  cursor->ShowIfHidden();
  Application->ProcessMessages();
  TRect bounds;
  cursor->GetBoundsRect(bounds);
  EXPECT_EQ(tool->CopyCount, 2);
  cursor->HideIfShown();
  cursor->ShowIfHidden();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, folder + "/preview-concentrated-loads.png"));
  TaskManager->EndTasksFrom(kLevelTool);
  // The dialogs last: a form shown takes the activity from the main window.
  int shots = 0;
  auto shoot = [&](TForm& form, TRadioGroup* modes, TFrameBox* picture, int mode, const std::string& name) {
    static_cast<TRadioButton*>(modes->Buttons(mode))->SetChecked(true);
    form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(picture->ImageIndex(), mode);
    shots += GrabToPng(&form, folder + "/" + name + ".png");
    form.Free();
  };
  auto* t = NewForm<TfrmEltol>(window, 0.001, 1);
  shoot(*t, t->rgModszer, t->fbAbrak, emDivision, "translate-dialog-division");
  auto* f = NewForm<TfrmForgat>(window, 1, false);
  shoot(*f, f->rgModszer, f->fbAbrak, fmAngle, "rotate-dialog-angle");
  auto* m = NewForm<TfrmTukroz>(window, 1, false);
  shoot(*m, m->rgModszer, m->fbAbrak, tmCopy, "mirror-dialog-copy");
  auto* s = NewForm<TfrmSkalaz>(window, 1, false);
  shoot(*s, s->rgModszer, s->fbAbrak, smIncrement, "scale-dialog-increment");
  EXPECT_EQ(shots, 4);
  window->Free();
  Application->ProcessMessages();
}
