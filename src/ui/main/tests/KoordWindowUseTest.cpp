// The coordinate window in the main window, as an engineer uses it: it stands at the lower right of
// the views; with a tool that allows constraints, L locked by Alt+L and X typed with Enter gives
// the point on the sphere, and a value too large for it is refused with text 466 and moves nothing;
// Delete edits a field instead of deleting; the window menu hides and shows it; after File, New it stays
// in front of the new model's view, and x typed in the view goes to it; the model keeps its origin, kind and
// place over a save and a reopen. On the X display its pictures in both polar modes with a lock are kept beside the build.
#include "ui/main/MainWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/main/DrawingSettings.h"
#include "ui/main/KoordBinding.h"
#include "ui/main/Preferences.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/frmNew.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/frKoord.h"
#include "ui/tasks/tskKorv.h"
#include "edit/geometry/frmVonal.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"
#include "ui/views/TaskObj.h"

namespace {

std::vector<std::string>& koordBoxes = ShownWindowBoxes();

// A tool that lets the cursor be held, as the drawing tools do.
class TConstrainedTool : public TKorvTaszk {
 public:
  using TKorvTaszk::TKorvTaszk;
  void Start() override {
    TKorvTaszk::Start();
    if (ProgramConstraint) ProgramConstraint->Enabled = 1;
  }
  ~TConstrainedTool() override {
    if (ProgramConstraint) ProgramConstraint->Enabled = 0;
  }
};

class KoordWindowUse : public ShownMainWindow {
 protected:
  // Typed into a field as the keyboard types it.
  void Type(TTmrEdit* e, const std::string& text) {
    e->SetFocus();
    e->SelectAll();
    SendText(e, text);
  }
};

}  // namespace

TEST_F(KoordWindowUse, LockLThenTypeX) {
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->Visible());
  EXPECT_EQ(k->Parent(), window_->Desktop);
  const TRect inside = window_->Desktop->ClientRect();
  EXPECT_GE(k->Left(), inside.Left);
  EXPECT_LE(k->Left() + k->Width(), inside.Right);
  EXPECT_LE(k->Top() + k->Height(), inside.Bottom);

  // While a field has the keyboard, Delete edits it instead of deleting model objects.
  TAction* del = window_->Action("acDelete");
  ASSERT_EQ(del->GetShortCut(), ShortCut(VK_DELETE, 0));
  k->edX->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(del->GetShortCut(), scNone);
  window_->Desktop->ActiveView()->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(del->GetShortCut(), ShortCut(VK_DELETE, 0));

  // Tab goes round the window's shown fields.
  k->edX->SetFocus();
  SendKey(k->edX, VK_TAB);
  EXPECT_TRUE(k->edY->Focused());
  SendKey(k->edY, VK_TAB, ssShift);
  EXPECT_TRUE(k->edX->Focused());
  SendKey(k->edX, VK_TAB, ssShift);
  EXPECT_TRUE(k->edh->Focused()) << "the last shown field (cylindrical: h)";
  window_->Desktop->ActiveView()->SetFocus();

  // Without a tool that allows it nothing is locked.
  Type(k->edL, "5");
  SendKey(k->edL, 'L', ssAlt);
  EXPECT_EQ(k->Koord().LockedField(), 0);
  ASSERT_EQ(koordBoxes.size(), 1u) << "the page's idle task says why";
  EXPECT_NE(koordBoxes[0].find(ProgramText(TKoordObj::kNoLockText)), std::string::npos) << koordBoxes[0];
  koordBoxes.clear();

  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TConstrainedTool>(kLevelTool)));
  k->Koord().SetXYZAbsolute(true);
  Type(k->edL, "5");
  SendKey(k->edL, 'L', ssAlt);
  ASSERT_EQ(k->Koord().LockedField(), TKoordObj::fL);
  Type(k->edX, "3");
  k->Koord().SetCurrentPoint({0, 1, 0});  // the cursor moved on meanwhile: what is typed stays
  EXPECT_EQ(k->edL->Caption(), "5") << "and the locked value too";
  EXPECT_EQ(k->edX->Caption(), "3");
  SendKey(k->edX, VK_RETURN);
  const TVector3 p = k->Koord().CurrentPoint;
  EXPECT_NEAR(p.x, 3, 1e-9);
  EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 5, 1e-9) << "on the sphere";
  EXPECT_TRUE(koordBoxes.empty());

  Type(k->edX, "6");
  SendKey(k->edX, VK_RETURN);
  EXPECT_EQ(k->Koord().CurrentPoint, p) << "nothing moves";
  ASSERT_EQ(koordBoxes.size(), 1u);
  EXPECT_NE(koordBoxes[0].find(ProgramText(TKoordObj::kNoPointText)), std::string::npos) << koordBoxes[0];
  TaskManager->EndTasksFrom(kLevelTool);

  // The window menu hides and shows it.
  window_->mnAblakokClick(window_);
  TAction* entry = window_->Action("acAblKoord");
  ASSERT_TRUE(entry->Checked());
  entry->Execute();
  EXPECT_FALSE(k->Visible());
  window_->mnAblakokClick(window_);
  entry->Execute();
  EXPECT_TRUE(k->Visible());
}

// A new model's view must not cover the window: the points of a first frame
// are typed into it.
TEST_F(KoordWindowUse, AfterFileNewItStaysInFrontAndTakesWhatIsTyped) {
  TTestResponder r;
  r.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmUjModell*>(&f) ? int(mrOk) : int(mrCancel); };
  window_->Action("acUj")->Execute();
  Application->ProcessMessages();
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  // What the pointer finds in the middle of the window: the window or one of its fields.
  auto inFront = [k] {
    const TPoint middle = k->ClientToScreen(Point(k->Width() / 2, k->Height() / 2));
    for (TControl* c = ControlAtScreenPoint(middle); c; c = c->Parent())
      if (c == k) return true;
    return false;
  };
  EXPECT_TRUE(k->Visible());
  EXPECT_TRUE(inFront()) << "the new model's view covers the window";
  TAction* entry = window_->Action("acAblKoord");
  for (const bool shown : {false, true}) {
    window_->mnAblakokClick(window_);
    EXPECT_NE(entry->Checked(), shown);
    entry->Execute();
    EXPECT_EQ(k->Visible(), shown);
  }
  EXPECT_TRUE(inFront()) << "shown again from the window menu";

  // The line tool: x typed in the view goes to the X field, and two typed points make a line.
  ASSERT_TRUE(StartLineTool(TFrmVonal::kLineImage));
  TViewPanel* view = window_->Desktop->ActiveView();
  k->Koord().SetXYZAbsolute(true);
  for (const int x : {0, 4}) {
    view->SetFocus();
    SendText(view, "x");
    EXPECT_TRUE(k->edX->Focused()) << "x in the view";
    Type(k->edX, std::to_string(x));
    Type(k->edY, "0");
    Type(k->edZ, "0");
    SendKey(k->edZ, VK_RETURN);
  }
  EXPECT_EQ(window_->Desktop->Database->LineCount(), 1);
  TaskManager->EndTasksFrom(kLevelTool);
  for (const std::string& box : koordBoxes) ADD_FAILURE() << box;
}

TEST_F(KoordWindowUse, TheModelKeepsTheWindowsState) {
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  k->Koord().SetOrigin({1, 2, 3});
  k->Koord().SetCoordKind(1);
  k->SetBounds(k->Left() - 40, k->Top() - 30, k->Width(), k->Height());
  const int32_t left = k->Left(), top = k->Top();
  TKorvDataBase& db = *window_->Desktop->Database;
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  const std::string file = folder_.File("Kept.kvs");
  ASSERT_TRUE(db.Save(file, false));  // the desktop writes the window's state into the model

  ModelDesktopShell.ResetCoordWindow();  // as for a new model
  EXPECT_EQ(k->Koord().Origin, (TVector3{}));
  k->Koord().SetCoordKind(0);

  TTestResponder r;
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(window_->Desktop->Database->NodeCount(), 1);
  EXPECT_EQ(k->Koord().Origin, (TVector3{1, 2, 3}));
  EXPECT_EQ(k->Koord().CoordKind, 1);
  EXPECT_EQ(k->Left(), left);
  EXPECT_EQ(k->Top(), top);
  EXPECT_TRUE(k->Visible());

  // A place off the desktop (a model from a larger screen) is brought inside.
  TCoordWindowState far{};
  TKoordWindowPlace place;
  place.Left = -5000;
  place.Top = 90000;
  place.CoordKind = 7;
  WriteKoordWindowState(place, far);
  ModelDesktopShell.SetCoordWindowState(far);
  const TRect inside = window_->Desktop->ClientRect();
  EXPECT_GE(k->Left(), inside.Left);
  EXPECT_LE(k->Top() + k->Height(), inside.Bottom);
  EXPECT_EQ(k->Koord().CoordKind, 0);
}

TEST(KoordWindowPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("KoordWindowPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the coordinate window did not show on the X display";
}

namespace {
struct KoordWindowPicturesChild : SettingsPicturesChild {};
std::string KoordPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../use-coordinates-" + name + ".png";
}
}  // namespace

TEST_F(KoordWindowPicturesChild, BothPolarModesWithALock) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TConstrainedTool>(kLevelTool)));
  k->Koord().SetOrigin({1, 0, 1});
  k->Koord().SetCurrentPoint({4, 2, 5});
  k->Koord().SetLock(TKoordObj::fL, true);
  Application->ProcessMessages();
  ASSERT_TRUE(WaitUntilShown(k));
  EXPECT_TRUE(GrabToPng(k, KoordPicture("cylindrical")));
  EXPECT_GE(Grab(k).ShownPixels(), 50);

  k->Koord().SetCoordKind(1);
  k->Koord().SetXYZAbsolute(true);
  k->Koord().SetLock(TKoordObj::fBeta, true);
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(k, KoordPicture("spherical")));
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}

TEST_F(KoordWindowUse, TheSettingsDialogsReachTheWindow) {
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  TDrawingSettingsViews views;
  BindCoordWindow(views);
  ASSERT_TRUE(views.CoordKind && views.SetCoordKind);
  EXPECT_EQ(views.CoordKind(), 0);
  views.SetCoordKind(1);
  EXPECT_EQ(k->Koord().CoordKind, 1);
  EXPECT_TRUE(k->edBeta->Visible() && !k->edh->Visible()) << "R, alpha, beta shown";
  EXPECT_EQ(views.CoordKind(), 1);

  TPreferenceEffects effects;
  BindCoordWindow(effects);
  ASSERT_TRUE(effects.SetCoordWindowFont);
  TFontSetting font;
  font.name = "DejaVu Sans Mono";
  font.height = -15;
  const int32_t width = k->Width();
  effects.SetCoordWindowFont(font);
  EXPECT_EQ(k->Font().Name, "DejaVu Sans Mono");
  EXPECT_GT(k->Width(), width) << "the fields grow with the font";
}
