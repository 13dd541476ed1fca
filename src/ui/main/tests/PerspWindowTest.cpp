// The perspective window on a view: typed angles turn the view (a bad one is
// refused with a message and changes nothing), the distance shows only in
// perspective projection, named perspectives are stored (asking before a
// replace), recalled and deleted; and the window shows on an X display.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "graphics/devices/ProjObj.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/PerspObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "ui/main/frmNagyit.h"
#include "ui/main/frmNezet.h"
#include "ui/main/frmPersp.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/views/Views.h"

namespace {

// Holds a form with a view and the perspective window on it. It has no test base class, so that
// both the ordinary fixture and the picture child can inherit it, each calling Make and Free at
// its own time. The database is a member and so outlives the form that is freed in Free.
struct PerspectiveWindowSetup {
  void Make() {
    db.Create();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 500, 400);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 500, 400);
    Application->ProcessMessages();
    // The projection and the angles 30, 20, 10 are set before SetView, so the window starts out
    // with them in its edits.
    view->SetProjectionMode(proPersp);
    view->SetViewAngles(30, 20, 10);
    window = new TfrmPerspective(form);
    window->SetParent(form);
    window->SetView(view, &db);
  }
  void Free() {
    // The view and the perspective window were made with the form as owner and go with it; freeing
    // them here as well would free them twice.
    form->Free();
    Application->ProcessMessages();
  }
  // The index is the one AngleEdited takes: 0 is seH and Alfa, 1 is seV and Beta, 2 is seP and
  // Gamma.
  double Angle(int k) const {
    const TProjector& p = *view->Projector();
    return k == 0 ? p.Alfa : k == 1 ? p.Beta : p.Gamma;
  }
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  TfrmPerspective* window = nullptr;
};

class PerspectiveWindow : public ::testing::Test, protected PerspectiveWindowSetup {
 protected:
  void SetUp() override { Make(); }
  void TearDown() override { Free(); }
};

}  // namespace

TEST_F(PerspectiveWindow, ShowsAndTurnsTheView) {
  EXPECT_EQ(window->seH->Text(), "30");
  EXPECT_EQ(window->seV->Text(), "20");
  EXPECT_EQ(window->seP->Text(), "10");
  EXPECT_TRUE(window->tbTav->Visible());
  // Whole turns are taken out, so that angles stay from 0 to below 360: 360 becomes 0 and -1
  // becomes 359, in the edit as well as in the view.
  window->seH->SetText("360");
  window->AngleEdited(0);
  EXPECT_EQ(window->seH->Text(), "0");
  EXPECT_NEAR(Angle(0), 0, 1e-9);
  window->seP->SetText("-1");
  window->AngleEdited(2);
  EXPECT_EQ(window->seP->Text(), "359");
  EXPECT_NEAR(Angle(2), 359, 1e-9);
  // The middle angle was not edited and must not move when the others do.
  EXPECT_NEAR(Angle(1), 20, 1e-9);

  // A typed angle applies when the edit's wait has passed.
  window->seV->SetText("45");
  // Changing the text only starts the wait. Firing the timer by hand spares the test the waiting;
  // the angle is then applied and the timer stops, so it doesn't apply twice.
  EXPECT_TRUE(window->AngleTimer->Enabled());
  window->AngleTimer->Timer();
  EXPECT_NEAR(Angle(1), 45, 1e-9);
  EXPECT_FALSE(window->AngleTimer->Enabled());

  // Leaving perspective projection hides the distance control, which was visible at the start of
  // the test.
  window->btnAxo->Click();
  EXPECT_FALSE(window->tbTav->Visible());
  EXPECT_TRUE(window->btnAxo->Down());
  window->btnXYZ->Click();
  EXPECT_TRUE(window->btnXYZ->Down());
  // A preset direction also writes its angles back into the edits.
  EXPECT_EQ(window->seH->Text(), "90");
}

TEST_F(PerspectiveWindow, ABadAngleIsRefusedWithAMessage) {
  TTestResponder r;
  int boxes = 0;
  // The comma expression counts the box and answers it with OK.
  r.OnShowModal = [&](TForm&) { return ++boxes, mrOk; };
  window->seV->SetText("abc");
  window->AngleEdited(1);
  EXPECT_EQ(boxes, 1);
  // The edit goes back to the angle that the view still has.
  EXPECT_EQ(window->seV->Text(), "20");
  EXPECT_NEAR(Angle(1), 20, 1e-9);
}

TEST_F(PerspectiveWindow, NamedPerspectivesAreKept) {
  TTestResponder r;
  int boxes = 0;
  TModalResult answer = mrNo;
  // answer is captured by reference, so setting it later in the test changes the reply to the
  // boxes that follow.
  r.OnShowModal = [&](TForm&) { return ++boxes, int(answer); };
  window->coPersp->SetCaption("Hall");
  window->btnAddPerspClick(nullptr);
  EXPECT_EQ(db.Perspectives().Count(), 1);
  // A new name is stored without a question and becomes the selected item.
  EXPECT_EQ(boxes, 0);
  ASSERT_EQ(window->coPersp->Items()->Count(), 1);
  EXPECT_EQ(window->coPersp->ItemIndex(), 0);

  // The same name in other letters asks; No keeps the stored one.
  view->SetViewAngles(100, 0, 0);
  window->coPersp->SetCaption("HALL");
  window->btnAddPerspClick(nullptr);
  EXPECT_EQ(boxes, 1);
  TPerspRec rec;
  db.Perspectives().GetPerspective(1, rec);
  // The view stood at 100 when the second add was tried, so a stored 30 proves that No left the
  // first record alone.
  EXPECT_FLOAT_EQ(rec.Alpha, 30);

  // Items in the list count from 0, stored perspectives from 1: item 0 is the record read above.
  // Recalling it turns the view back from 100 to 30.
  window->coPersp->SetItemIndex(0);
  window->coPerspClick(nullptr);
  EXPECT_NEAR(Angle(0), 30, 1e-6);
  EXPECT_EQ(window->seH->Text(), "30");

  answer = mrYes;
  window->coPersp->SetCaption("hall");
  // Deleting finds the stored "Hall" under "hall" too, and takes it out of both the model and the
  // list.
  window->btnDelPerspClick(nullptr);
  EXPECT_EQ(db.Perspectives().Count(), 0);
  EXPECT_EQ(window->coPersp->Items()->Count(), 0);
}

TEST(PerspectiveWindowPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  // The filter names the fixture declared below, so the two must be renamed together.
  int code = RunOnVirtualDisplay("PerspectiveWindowPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the perspective window did not show on the X display";
}

namespace {
// Make is not called in a SetUp here: the one from PicturesChild has to set the fonts and texts
// first, and it skips the test off the virtual display. The picture test that needs the view calls
// Make itself.
struct PerspectiveWindowPicturesChild : PicturesChild, PerspectiveWindowSetup {};
}  // namespace

TEST_F(PerspectiveWindowPicturesChild, Window) {
  Make();
  window->coPersp->SetCaption("Hall");
  window->btnAddPerspClick(nullptr);
  form->Show();
  window->Show();
  // EXPECT and not ASSERT, so that a failure still reaches Free at the end.
  EXPECT_TRUE(WaitUntilShown(window));
  EXPECT_TRUE(GrabToPng(window, std::string(KORVAN_BIN_DIR) + "/../perspective-window.png"));
  EXPECT_GE(Grab(window).ShownPixels(), 50);
  Free();
}

// Needs no model or view: the two palettes are made on a bare form, which owns them and frees them
// at the end.
TEST_F(PerspectiveWindowPicturesChild, Palettes) {
  TForm* host = new TForm(nullptr);
  host->SetBounds(0, 0, 300, 100);
  host->Show();
  auto* zoom = new TFrmNagyit(host, nullptr);
  auto* views = new TFrmNezet(host, nullptr);
  const std::pair<TFloatingTool*, const char*> palettes[] = {{zoom, "zoom"}, {views, "views"}};
  for (const auto& [palette, name] : palettes) {
    palette->SetParent(host);
    // Keeps the palette from hiding itself, so it stays up until its picture is taken.
    palette->HideOnClick = false;
    palette->SetVisible(true);
    EXPECT_TRUE(WaitUntilShown(palette)) << name;
    EXPECT_TRUE(GrabToPng(palette, std::string(KORVAN_BIN_DIR) + "/../palette-" + name + ".png")) << name;
    EXPECT_GE(Grab(palette).ShownPixels(), 50) << name;
    // Hidden before the next palette is shown on the same host, so that they don't cover each
    // other.
    palette->SetVisible(false);
  }
  host->Free();
  Application->ProcessMessages();
}
