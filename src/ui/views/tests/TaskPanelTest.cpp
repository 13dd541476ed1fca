// A task panel hands its input to the current task only when no view navigation runs, brackets every paint with the cursor hidden (also when drawing fails), zooms at the pointer and fits with its margin, keeps view undo steps only for real changes after the first paint, and hands the focus and a running view button from panel to panel, and opens its pop-up menu on a right release after the task has heard of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/ProjUndo.h"
#include "ui/views/TaskObj.h"
#include "ui/views/TaskPanel.h"

namespace {

// Runs a task panel against a recording task and compares what the task heard, and in which order,
// with what it should hear. TRecordTask writes its calls into this shared list, except cursor
// changes, which it sums in a counter; TTestPanel opens the panel's handlers and replaces its
// drawing and model extent. The fixture joins the two in a form and clears the list at the end of
// its setup, and tests clear it again between steps. Other tests check the scroll arithmetic
// alone, two panels side by side, and a TKorvTaskPanel that takes its scroll steps from an ini
// file.
std::vector<std::string> events;

// Activate and Deactivate write their line before calling the base class, so whatever the base
// sets off is listed after them. The mouse, key, paint and notify overrides only record.
class TRecordTask : public TTaskObj {
 public:
  TRecordTask() : TTaskObj(kLevelTool) {}
  void Activate() override {
    events.push_back("Activate");
    TTaskObj::Activate();
  }
  void Deactivate() override {
    events.push_back("Deactivate");
    TTaskObj::Deactivate();
  }
  void BeforePaint() override { events.push_back("BeforePaint"); }
  void AfterPaint() override { events.push_back("AfterPaint"); }
  void MouseDown(TTaskPanel*, TMouseButton, TShiftState, int32_t, int32_t) override { events.push_back("MouseDown"); }
  void MouseMove(TTaskPanel*, TShiftState, int32_t, int32_t) override { events.push_back("MouseMove"); }
  void MouseUp(TTaskPanel*, TMouseButton, TShiftState, int32_t, int32_t) override { events.push_back("MouseUp"); }
  void ContextPopup(TTaskPanel*, TPopupMenu*) override { events.push_back("ContextPopup"); }
  // The character is passed by reference and left unchanged, so this task never consumes a key.
  void KeyPress(TTaskPanel*, char32_t& ch, TShiftState) override { events.push_back("KeyPress " + std::string(1, char(ch))); }
  void Notify(int32_t code, TObject*, intptr_t a, intptr_t b) override {
    // Code and both values go into one string, so a test can look for a whole notification, such
    // as "Notify 2 2 1", with a single comparison.
    events.push_back("Notify " + std::to_string(code) + " " + std::to_string(a) + " " + std::to_string(b));
  }
  void ShowCursor(bool show) override {
    // Keeps the balance of hiding and showing: a hide followed by a show gives -1 + 1 = 0. The
    // base class is still called, so the real cursor follows.
    shows += show ? 1 : -1;
    TTaskObj::ShowCursor(show);
  }
  int shows = 0;
};

// The panel's protected handlers, reached as the toolkit reaches them.
class TTestPanel : public TTaskPanel {
 public:
  using TTaskPanel::TTaskPanel;
  using TTaskPanel::KeyPress;
  using TTaskPanel::MouseMove;
  using TTaskPanel::MouseUp;
  using TTaskPanel::Paint;
  using TTaskPanel::ExecuteButton;
  // Lets a test make the drawing throw in the middle of a paint.
  bool FailDrawing = false;
  // The model's extent as x1, y1, x2, y2, which the fit and the scroll bars work from; tests set
  // it to get round numbers.
  double Extent[4] = {-1, -1, 1, 1};
  void PaintGDI() override {
    if (FailDrawing) throw std::runtime_error("drawing");
  }
  void GetModelExtent(double& x1, double& y1, double& x2, double& y2) override {
    x1 = Extent[0];
    y1 = Extent[1];
    x2 = Extent[2];
    y2 = Extent[3];
  }
};

class TaskPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    CreateTaskManager();
    auto t = std::make_unique<TRecordTask>();
    task = t.get();
    TaskManager->StartTask(std::move(t));
    form = new TForm(nullptr);
    form->SetBounds(40, 40, 500, 400);
    // Made without a desktop, so the panel stands alone until a test gives it one.
    panel = new TTestPanel(form, nullptr, 0, 0, 0, 1, 1);
    panel->SetParent(form);
    panel->Create();
    // The tests' pixel arithmetic rests on this size of 400 by 300.
    panel->SetBounds(0, 0, 400, 300);
    panel->SetVisible(true);
    form->Show();
    Application->ProcessMessages();
    // Showing the form and running the queue can already reach the task; clearing here leaves each
    // test only the events it caused.
    events.clear();
  }
  void TearDown() override {
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
  }
  // The visible width in world units, so it gets smaller when the view zooms in.
  double WindowWidth() const { return panel->Projector()->WinRight - panel->Projector()->WinLeft; }

  TRecordTask* task = nullptr;
  TForm* form = nullptr;
  TTestPanel* panel = nullptr;
};

TEST_F(TaskPanel, APaintIsBracketedForTheTaskAlsoWhenDrawingFails) {
  panel->FailDrawing = true;
  // Marks the view as out of date, so that Paint has to draw it again and comes to PaintGDI, where
  // the exception is thrown.
  panel->InvalidateView();
  EXPECT_THROW(panel->Paint(), std::runtime_error);
  // A sum of 0 shows that the cursor hidden for the paint came back while the exception passed
  // through.
  EXPECT_EQ(task->shows, 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "BeforePaint"),
            std::count(events.begin(), events.end(), "AfterPaint"));
  panel->FailDrawing = false;
  events.clear();
  panel->InvalidateView();
  panel->Paint();
  // The paint's own bracket, and the one around the drawing of the view.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforePaint", "BeforePaint", "AfterPaint", "AfterPaint"}));
}

TEST_F(TaskPanel, TheFirstPaintAppliesTheStoredWindow) {
  // A separate panel is needed because the fixture's own has already been through showing and
  // message handling.
  TTestPanel* p = new TTestPanel(form, nullptr, 0, 0, 0, 1, 1);
  p->SetParent(form);
  p->Create();
  // A square panel for a square window of 10 by 10, so keeping the pixel aspect does not widen
  // either axis and the edges stay at 100 and 110.
  p->SetBounds(0, 0, 200, 200);
  p->SetStoredWindow(100, 100, 110, 110);
  p->Paint();
  EXPECT_NEAR(p->Projector()->WinLeft, 100, 1e-9);
  EXPECT_NEAR(p->Projector()->WinRight, 110, 1e-9);
  EXPECT_FALSE(p->WindowPending);
}

TEST_F(TaskPanel, ARightReleaseWithAPopupMenuOpensItThroughTheTask) {
  auto* menu = new TPopupMenu(form);
  panel->SetPopupMenu(menu);
  panel->MouseUp(TMouseButton::mbRight, 0, 10, 10);
  // With a menu set, the right release is not passed on as MouseUp. Activate is missing because it
  // belongs to the end of the menu's loop.
  EXPECT_EQ(events, (std::vector<std::string>{"Deactivate", "ContextPopup"}));
  events.clear();
  panel->MouseUp(TMouseButton::mbLeft, 0, 10, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"MouseUp"}));
}

TEST_F(TaskPanel, ARightReleaseOpensThePopupMenuOnceTheTaskHasHeardOfIt) {
  auto* menu = new TPopupMenu(form);
  panel->SetPopupMenu(menu);
  menu->OnPopup = [](TObject*) { events.push_back("Popup"); };
  // Keeps a record of what is shown on the screen, so the test can tell whether the menu really
  // opened.
  TTestResponder r;
  // The toolkit's own context menu (on the press, on this system) opens nothing.
  panel->Perform(WM_CONTEXTMENU, 0, MakeLParam(10, 10));
  EXPECT_TRUE(r.ShownOf("PopupMenu").empty());
  events.clear();
  SendMouseUp(panel, TMouseButton::mbRight, 10, 10);
  ASSERT_EQ(r.ShownOf("PopupMenu").size(), 1u);
  // The menu's loop ends by giving the task back its activity.
  EXPECT_EQ(events, (std::vector<std::string>{"Deactivate", "ContextPopup", "Popup", "Activate"}));
  // The menu remembers the panel it was opened for, which its handlers can ask for.
  EXPECT_EQ(menu->PopupComponent, panel);
}

TEST_F(TaskPanel, NoMouseEventReachesTheTaskWhileTheViewIsNavigated) {
  // Shows first that moves do reach the task, so the empty list further down means something.
  panel->MouseMove(0, 5, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"MouseMove"}));
  events.clear();
  panel->StartAutoFunction(AutoMiddleBtnMove);
  panel->MouseMove(0, 6, 6);
  panel->MouseUp(TMouseButton::mbLeft, 0, 6, 6);
  EXPECT_TRUE(events.empty());
  // Esc ends the navigation; the task does not see it.
  panel->StartAutoFunction(AutoMiddleBtnMove);
  char32_t esc = 27;
  panel->KeyPress(esc);
  // The handler takes the key by reference, and 0 in it means that it was consumed.
  EXPECT_EQ(esc, 0u);
  EXPECT_EQ(panel->ActiveAutoFunctions(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(TaskPanel, PlusAndMinusZoomAtThePointerOnlyInsideAndWithTheirFlag) {
  // A window of 40 by 30 has the same 4 to 3 shape as the panel.
  panel->Projector()->SetWindow(0, 0, 40, 30);
  const double before = WindowWidth();
  // The point (450, 350) lies beyond the panel's 400 by 300, so the plus goes to the task and the
  // window keeps its width.
  SetCursorPos(form->ClientToScreen(Point(450, 350)));  // outside the panel
  char32_t plus = '+';
  panel->KeyPress(plus);
  EXPECT_EQ(events, (std::vector<std::string>{"KeyPress +"}));
  EXPECT_DOUBLE_EQ(WindowWidth(), before);
  events.clear();
  SetCursorPos(panel->ClientToScreen(Point(200, 150)));
  plus = '+';
  panel->KeyPress(plus);
  // Inside the panel the key is used up by the zoom, which also stores one undo step.
  EXPECT_EQ(plus, 0u);
  EXPECT_LT(WindowWidth(), before);
  EXPECT_EQ(panel->ProjUndo()->StepCount(), 1);
  EXPECT_EQ(task->shows, 0);
  events.clear();
  // The complement is computed as an int, so it is cast back to the byte that the flags are kept
  // in. With the flag gone, minus is an ordinary key for the task even over the panel.
  panel->SetDisplayFlags(uint8_t(panel->DisplayFlags & ~kPanelZoomKeys));
  char32_t minus = '-';
  panel->KeyPress(minus);
  EXPECT_EQ(events, (std::vector<std::string>{"KeyPress -"}));
}

TEST_F(TaskPanel, ViewKindChangesStoreUndoStepsOnlyAfterTheFirstPaintAndWhenTheKindChanges) {
  // Takes the place of the fixture's panel in the member; the form still owns the earlier one and
  // frees it.
  panel = new TTestPanel(form, nullptr, 0, 0, 0, 1, 1);  // not painted yet
  panel->SetParent(form);
  panel->Create();
  panel->SetBounds(0, 0, 300, 200);
  panel->SetViewKind(kViewXY);
  EXPECT_EQ(panel->ProjUndo()->StepCount(), 0);
  EXPECT_EQ(panel->GetViewKind(), kViewXY);
  // Axes are numbered from 1, so the XY view looks along axis 3, and the YZ view below has axis 2
  // running horizontally.
  EXPECT_EQ(panel->DepthDir, 3);
  // Cleared by hand in place of a real paint; from here on a change of kind is worth an undo step,
  // but setting the same kind again is not.
  panel->FirstPaint = false;
  panel->SetViewKind(kViewXY);
  EXPECT_EQ(panel->ProjUndo()->StepCount(), 0);
  panel->SetViewKind(kViewYZ);
  EXPECT_EQ(panel->ProjUndo()->StepCount(), 1);
  EXPECT_EQ(panel->HorzDir, 2);
  panel->UndoView();
  EXPECT_EQ(panel->GetViewKind(), kViewXY);
}

TEST_F(TaskPanel, AStoredPerspectiveWithoutADistanceNeverTraps) {
  // The empty braces set each field to zero, so the test names only the ones it needs.
  TPerspectiveRec rec{};
  rec.Mode = 0;
  rec.Angles[0] = 30;
  rec.Distance = 0;
  panel->SetPerspective(rec);
  panel->SetViewKind(kViewPersp);
  // A distance of 0 would put a zero divisor into the perspective, so the projector must end up
  // with a positive one.
  EXPECT_GT(panel->Projector()->Distance, 0);
  // NaN needs a case of its own, because each ordered comparison with it is false and a check such
  // as "not above zero" can miss it.
  rec.Distance = std::numeric_limits<float>::quiet_NaN();
  rec.Angles[1] = std::numeric_limits<float>::quiet_NaN();
  panel->SetPerspective(rec);
  EXPECT_TRUE(std::isfinite(panel->Projector()->Distance));
  EXPECT_TRUE(std::isfinite(panel->Projector()->Beta));
}

TEST_F(TaskPanel, TheFitLeavesAMarginOnlyOnAMultiPanelDesktop) {
  // The model has the panel's 4 to 3 shape, so the plain fit shows it almost exactly, 40 wide.
  panel->Extent[0] = 0, panel->Extent[1] = 0, panel->Extent[2] = 40, panel->Extent[3] = 30;
  panel->Framed = false;
  panel->ZoomAll();
  const TProjector& p = *panel->Projector();
  EXPECT_NEAR(WindowWidth(), 40, 0.2);
  const double plainHeight = p.WinTop - p.WinBottom;
  panel->Framed = true;
  panel->ZoomAll();
  // The strip's height and 20 pixels on every side, in the world units of
  // the fitted window; the projector then keeps the pixel aspect, here by
  // the height.
  const double perPixel = plainHeight / 299;
  const int32_t margin = panel->StripHeight() + 20;
  // The margin counts twice, above and below. If the strip were 17 pixels high, the margin would
  // be 37, and 74 pixels at about 0.1 units would turn 40 by 30 into roughly 47.4 by 37.4. That is
  // narrower than 4 to 3, which is why the height decides.
  EXPECT_NEAR(p.WinTop - p.WinBottom, plainHeight + 2 * margin * perPixel, 0.05);
  // The fit button stores the view it leaves.
  panel->FitButton();
  EXPECT_EQ(panel->ProjUndo()->StepCount(), 1);
}

// The window runs from w1 to w2 and the model from min to max. The two expected positions mirror
// each other, because a vertical bar counts from the top while the world's axis points up.
struct TScrollCase {
  double w1, w2, min, max;
  int32_t horz, vert;
};

class ScrollPositions : public ::testing::TestWithParam<TScrollCase> {};

TEST_P(ScrollPositions, ShowWhereTheWindowLiesOnTheModel) {
  const TScrollCase& c = GetParam();
  // The expected values fit (w2 - min) / ((w2 - w1) + (max - min)) in percent. For 2.5 to 12.5 on
  // 0 to 10 that is 12.5 / 20 = 62.5, rounded to 62; the vertical 37.5 becomes 38. If both extents
  // are zero there is nothing to divide by, and the ends 100 and 0 are given.
  EXPECT_EQ(HorzScrollPosition(c.w1, c.w2, c.min, c.max), c.horz);
  EXPECT_EQ(VertScrollPosition(c.w1, c.w2, c.min, c.max), c.vert);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollPositions,
                         ::testing::Values(TScrollCase{-10, 0, 0, 10, 0, 100},     // wholly before the model
                                           TScrollCase{10, 20, 0, 10, 100, 0},     // wholly after it
                                           TScrollCase{0, 10, 0, 10, 50, 50},      // on it
                                           TScrollCase{2.5, 12.5, 0, 10, 62, 38},  // 62.5: halves to even
                                           TScrollCase{-5, 5, 0, 0, 50, 50},       // a model without extent
                                           TScrollCase{0, 0, 0, 0, 100, 0}));     // nor a window: no trap

TEST(ScrollWindow, TheThumbPositionGivesTheWindowBack) {
  // The last extent is empty, so the way back must also work when only the window has a width.
  const double extents[][2] = {{0, 10}, {-3, 40}, {5, 5}};
  for (const auto& e : extents)
    for (int32_t pos = 0; pos <= 100; pos += 5) {
      const double x1 = HorzWindowForPosition(pos, 4, e[0], e[1]);
      const double y1 = VertWindowForPosition(pos, 4, e[0], e[1]);
      // Going back through the position must give the same whole number. For a window 4 wide on 0
      // to 10, a left edge of -0.5 gives 3.5 / 14, which is position 25 again.
      EXPECT_EQ(HorzScrollPosition(x1, x1 + 4, e[0], e[1]), pos) << e[0] << " " << pos;
      EXPECT_EQ(VertScrollPosition(y1, y1 + 4, e[0], e[1]), pos) << e[0] << " " << pos;
    }
}

TEST_F(TaskPanel, TheStripsFollowTheDisplayFlags) {
  // The strips' sizes are read from the panel, so the expected numbers hold for whatever bar size
  // it uses.
  const int32_t h = panel->StripHeight(), w = panel->StripWidth();
  panel->LayoutStrips();
  // A barLeft of -1 marks a case where the bar's place is not checked, because both strips are
  // hidden.
  struct Case {
    uint8_t flags;
    bool bottom, right;
    int32_t barLeft, barWidth;
  };
  const Case cases[] = {
      {0x73, true, true, 7 * h + 13, 400 - (7 * h + 13) - w},  // bars and view buttons
      {0x63, true, true, 0, 400 - w},                          // no view buttons: the bar starts at 0
      {0x71, true, false, 7 * h + 13, 400 - (7 * h + 13)},     // no vertical bar: the bar runs on
      {0x60, false, false, -1, -1},                            // nothing to show
  };
  for (const Case& c : cases) {
    panel->SetDisplayFlags(c.flags);
    EXPECT_EQ(panel->BottomStrip->Visible(), c.bottom) << int(c.flags);
    EXPECT_EQ(panel->RightStrip->Visible(), c.right) << int(c.flags);
    if (c.barLeft < 0) continue;
    // With view buttons the bar starts after them. If h and w were both 17, it would start at 7 *
    // 17 + 13 = 132 and be 400 - 132 - 17 = 251 wide; without the right strip it gains those 17.
    EXPECT_EQ(panel->HScroll->Left(), c.barLeft) << int(c.flags);
    EXPECT_EQ(panel->HScroll->Width(), c.barWidth) << int(c.flags);
  }
  // Strips that take their room shrink the view.
  panel->SetDisplayFlags(0x77);
  // This is 0x73 with the bit 0x04 added, which makes the strips take room from the view instead
  // of lying over it.
  TRect r;
  panel->GetViewRect(r);
  // The view's right and bottom are its last pixels, hence 299 and 399 rather than 300 and 400.
  // The right strip stops where the bottom one begins.
  EXPECT_EQ(r.Bottom, 299 - h);
  EXPECT_EQ(r.Right, 399 - w);
  EXPECT_EQ(panel->RightStrip->Height(), 300 - h);
}

TEST_F(TaskPanel, ButtonsActThroughTheirActionsAndShortcuts) {
  panel->Extent[0] = 0, panel->Extent[1] = 0, panel->Extent[2] = 40, panel->Extent[3] = 30;
  TAction* const* a = panel->ButtonActions;
  // An action works out its enabled state in Update, so it has to run before Enabled is read, here
  // and after each change below.
  for (int32_t i = 0; i < kPanelButtonCount; ++i) a[i]->Update();
  EXPECT_FALSE(a[pbClose]->Enabled());  // no desktop of several panels
  EXPECT_FALSE(a[pbMaximize]->Enabled());
  EXPECT_FALSE(a[pbUndo]->Enabled());
  EXPECT_TRUE(a[pbFit]->Enabled());
  EXPECT_TRUE(a[pbKind5]->Enabled());
  // Drops the bit 0x40 from 0x73, and with it the action of the fifth kind button.
  panel->SetDisplayFlags(0x33);  // no rotation button
  a[pbKind5]->Update();
  EXPECT_FALSE(a[pbKind5]->Enabled());

  const double before = WindowWidth();
  // The form passes the shortcut on to the panel's action and returns true once it is handled. The
  // fit stores the view it leaves, which is why undo becomes available afterwards.
  EXPECT_TRUE(form->IsShortCut('W', ssCtrl));  // the fit
  EXPECT_NEAR(WindowWidth(), 40, 0.2);
  a[pbUndo]->Update();
  EXPECT_TRUE(a[pbUndo]->Enabled());
  a[pbUndo]->Execute();
  EXPECT_NEAR(WindowWidth(), before, 1e-9);

  panel->Buttons[pbKind2]->Click();
  EXPECT_EQ(panel->ViewButton, 2);
  // The button stays down while its view function is chosen, and ReleaseViewButton lifts it and
  // sets ViewButton back to 0.
  EXPECT_TRUE(panel->Buttons[pbKind2]->Down());
  panel->ReleaseViewButton(2, false);
  EXPECT_FALSE(panel->Buttons[pbKind2]->Down());
  EXPECT_EQ(panel->ViewButton, 0);
}

TEST_F(TaskPanel, BarsScrollThePictureAndTheThumbPlacesTheWindow) {
  panel->Extent[0] = 0, panel->Extent[1] = 0, panel->Extent[2] = 40, panel->Extent[3] = 30;
  // Both steps are in pixels, so the distance in world units depends on the current zoom.
  panel->LineScroll = 10;
  panel->PageScroll = 50;
  panel->ZoomAll();
  const TProjector& p = *panel->Projector();
  // The edges are copied now because p refers to the live projector. A width of about 40 over 399
  // pixels is 0.1 units a pixel, so a line step of 10 pixels moves the window by about 1.
  const double perPixel = WindowWidth() / 399, left = p.WinLeft, bottom = p.WinBottom;
  task->shows = 0;
  panel->BarScrolled(false, TScrollCode::scLineUp, 0);  // the picture moves right
  EXPECT_NEAR(p.WinLeft, left - 10 * perPixel, 1e-6);
  panel->BarScrolled(true, TScrollCode::scPageUp, 0);  // and down
  EXPECT_NEAR(p.WinBottom, bottom + 50 * perPixel, 1e-3);
  EXPECT_EQ(task->shows, 0);  // the cursor is back
  // Covers both ends of the bar; the position read back must equal the one the thumb was dragged
  // to.
  for (int32_t pos : {0, 25, 50, 100}) {
    panel->BarScrolled(false, TScrollCode::scTrack, pos);
    panel->BarScrolled(true, TScrollCode::scTrack, pos);
    EXPECT_EQ(panel->HorzScrollPos(), pos);
    EXPECT_EQ(panel->VertScrollPos(), pos);
  }
  panel->UpdateScrollBars();
  // The bar itself is read after UpdateScrollBars, and shows the last position of the loop.
  EXPECT_EQ(panel->HScroll->Position(), 100);
}

TEST(TaskPanelLifetime, AFormFreeingItsActionsFirstLeavesThePanelSound) {
  // The form frees what it owns last-made first: the panel's action list
  // goes before the panel.
  auto* owner = new TForm(nullptr);
  auto* p = new TTaskPanel(owner, nullptr, 0, 0, 0, 1, 1);
  p->Create();
  // Without an action list the destruction below would prove nothing, so the test stops here if
  // there is none.
  ASSERT_NE(p->Actions, nullptr);
  // Getting past this line and the queue after it without a crash is the whole check.
  delete owner;
  Application->ProcessMessages();
}

TEST_F(TaskPanel, FocusMovesToTheSecondPanelWithItsViewButton) {
  auto* desktop = new TTaskDesktop(form, form);
  desktop->Create();
  // The panel gets its new parent and desktop before it is added, which makes it number 1 and the
  // second panel number 2. The frames are given by hand, as no split takes place.
  panel->SetParent(desktop);
  panel->SetDesktop(desktop);
  desktop->AddPanel(panel);
  auto* second = new TTestPanel(form, desktop, 0, 0.5f, 0, 0.5f, 1);
  second->Create();
  desktop->AddPanel(second);
  panel->SetFrame(0, 0, 0.5f, 1);
  second->SetVisible(true);
  panel->SetVisible(true);
  Application->ProcessMessages();
  panel->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(panel->Focused());
  // The active index and the focus flag are set outright, so the hand-over starts from a known
  // state.
  desktop->ActiveIndex = 1;
  panel->HasFocus = true;
  // A view button runs on the first panel, so there is something to hand over when the focus
  // moves.
  panel->PressViewButton(1);
  events.clear();
  second->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(desktop->ActiveIndex, 2);
  EXPECT_NE(std::find(events.begin(), events.end(), "Notify 2 2 1"), events.end());
  EXPECT_FALSE(panel->HasFocus);
  EXPECT_TRUE(second->HasFocus);
  EXPECT_EQ(second->ViewButton, 1);
  EXPECT_TRUE(second->Buttons[pbKind1]->Down());
  // Only the active panel shows its bars and buttons.
  EXPECT_FALSE(panel->BottomStrip->Visible());
  EXPECT_TRUE(second->BottomStrip->Visible());
  EXPECT_TRUE(second->WindowButtons->Visible());
  const auto notify = std::find(events.begin(), events.end(), "Notify 2 2 1");
  // The search begins at the notification, so this also checks the order: the task hears of the
  // change of panel first and becomes active after that.
  EXPECT_NE(std::find(notify, events.end(), "Activate"), events.end());
}

TEST_F(TaskPanel, EachPanelTakesItsPointerShapeFromTheTaskCursorOnlyWhileFocused) {
  auto* second = new TTestPanel(form, nullptr, 0, 0, 0, 1, 1);
  second->SetParent(form);
  second->Create();
  // Lies directly below the first panel, so the two do not overlap.
  second->SetBounds(0, 300, 400, 90);
  second->SetVisible(true);
  second->PanelCursor = crHandPoint;
  // Ties the task to the first panel; the second one therefore counts as a view the task is not
  // working in.
  task->SetViewInfo(std::make_unique<TTaskPanelViewInfo>(panel));
  panel->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(panel->Focused());
  // The screen's cursor would override the shape of every control, so it has to stay untouched.
  const TCursor screenBefore = Screen->Cursor();
  task->Cursor()->SetWinCursor(crCross);
  EXPECT_EQ(panel->Cursor(), crCross) << "the focused view takes a new shape at once";
  EXPECT_EQ(Screen->Cursor(), screenBefore) << "never program-wide";

  // A free move over the unfocused view: its own shape, and the drawn cursor goes.
  task->ShowCursor(true);
  // The drawn cursor must be visible here, or finding it hidden after the move would show nothing.
  ASSERT_TRUE(task->Cursor()->Shown);
  SendMouseMove(second, 20, 20);
  EXPECT_EQ(second->Cursor(), crHandPoint);
  EXPECT_FALSE(task->Cursor()->Shown);
  EXPECT_EQ(panel->Cursor(), crCross);

  // Back over the focused view, and the strips of a view keep their own shape.
  SendMouseMove(panel, 30, 30);
  EXPECT_EQ(panel->Cursor(), crCross);
  // WM_SETCURSOR carries the window under the pointer in its first parameter, and the hit code 1
  // for the client area with the mouse message in its second. Naming the strip makes the panel act
  // as if the pointer were over it.
  panel->Perform(WM_SETCURSOR, WPARAM(panel->RightStrip->Handle()), MakeLParam(1, WM_MOUSEMOVE));
  EXPECT_EQ(panel->Cursor(), crDefault);
  // While the view is navigated the panel leaves the shape alone.
  panel->StartAutoFunction(AutoMiddleBtnMove);
  const TCursor navigating = panel->Cursor();
  // Writes the field without SetWinCursor, so the panel is not told at once and takes the new
  // shape only with a later mouse move, once the navigation has ended.
  task->Cursor()->WinCursor = crSizeAll;
  SendMouseMove(panel, 31, 31);
  EXPECT_EQ(panel->Cursor(), navigating);
  panel->StopAutoFunction();
  SendMouseMove(panel, 32, 32);
  EXPECT_EQ(panel->Cursor(), crSizeAll);
}

}  // namespace

namespace {

// Kept outside the test body, so the lambda that makes the zoom task can count without capturing
// anything.
int zoomTasksMade = 0;

TEST(KorvTaskPanel, ScrollStepsFromDamagedSettingsNeverDivideByZeroAndTheViewButtonStartsTheZoomTask) {
  ScratchFolder folder;
  TKorvIniFile ini(folder.File("User_test.ini"));
  // A step of 0 is raised to 1, while the page step of 64 is usable and comes through unchanged.
  ini.WriteInteger("MainForm", "ScrollPixels", 0);
  ini.WriteInteger("MainForm", "ScrollPagePixels", 64);
  // Set before the panel is made, because the panel takes its scroll steps from these settings.
  ProgramSettings = &ini;
  CreateTaskManager();
  // Replaces the maker of zoom tasks with one that returns a bare task at the zoom level, enough
  // to see that it was started.
  MakeZoomTask = [](TTaskPanel*, uint8_t) -> std::unique_ptr<TTaskObj> {
    ++zoomTasksMade;
    return std::make_unique<TTaskObj>(kLevelZoom);
  };
  {
    // The form lives in an inner block, so it and its panel are gone before the task manager is
    // freed and the settings are withdrawn.
    TForm form(nullptr);
    auto* p = new TKorvTaskPanel(&form, nullptr, 0, 0, 0, 1, 1);
    p->SetParent(&form);
    p->Create();
    EXPECT_EQ(p->LineScroll, 1);
    EXPECT_EQ(p->PageSteps(), 64);
    p->SetBounds(0, 0, 300, 200);
    TRect r;
    p->GetReservedRect(r);
    // The reserved corner is a square of 70 pixels at the lower left: its top is 200 - 70 = 130.
    EXPECT_EQ(r, Rect(0, 130, 70, 200));
    p->PressViewButton(4);
    EXPECT_EQ(zoomTasksMade, 1);
    EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelZoom);
    EXPECT_EQ(p->ViewButton, 4);
    // The panel's own navigation ends the zoom task first.
    p->EndInteraction();
    // With the zoom task ended, the current task is the base one again.
    EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelBase);
  }
  MakeZoomTask = nullptr;
  FreeTaskManager();
  // The pointer leads to a local object of this test, so it is cleared before that object goes out
  // of scope.
  ProgramSettings = nullptr;
}

}  // namespace
