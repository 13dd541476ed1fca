// Floating windows keep inside their parent and anchor to the nearer edges, move by their header with an inverting frame, close by their button; palettes register while shown and hide on clicks, frame presses, system keys and, in auto-hide mode, on the mouse leaving them and their roll button.
#include <gtest/gtest.h>

#include "foundation/gui/UiProcs.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/FloatPnl.h"
#include "ui/controls/FormHooks.h"
#include "ui/controls/Floatfrm.h"

namespace {

struct FloatingFixture : ::testing::Test {
  TForm parent{nullptr};
  TFloatingForm* f = nullptr;
  void SetUp() override {
    parent.SetBounds(50, 50, 640, 480);
    parent.SetClientWidth(600);
    parent.SetClientHeight(400);
    parent.Show();
    f = NewForm<TFloatingForm>(&parent);
    f->SetParent(&parent);
    f->SetBounds(20, 20, 200, 100);
    f->Show();
  }
};

// A view that counts the times it is given the focus.
struct TCountingView : TPanel {
  using TPanel::TPanel;
  int Focusings = 0;
  bool CanFocus() const override { return true; }
  void SetFocus() override {
    ++Focusings;
    TPanel::SetFocus();
  }
};

TCountingView* ShownView = nullptr;

}  // namespace

TEST_F(FloatingFixture, KeepsInsideItsParentAndAnchorsToTheNearerEdges) {
  // The parent's client area less 1 pixel and the scroll buttons' 13.
  TRect allowed;
  f->GetAllowedRect(allowed);
  EXPECT_EQ(allowed, Rect(1, 1, 586, 386));
  struct Case {
    const char* what;
    TRect bounds, expected;
    TAnchors anchors;
  } cases[] = {
      {"upper left, inside", Rect(20, 20, 220, 120), Rect(20, 20, 220, 120), akLeft | akTop},
      {"partly outside lower right", Rect(500, 300, 700, 400), Rect(386, 286, 586, 386), akRight | akBottom},
      {"above and left of the parent", Rect(-50, -30, 150, 70), Rect(1, 1, 201, 101), akLeft | akTop},
      {"lower left quarter", Rect(10, 250, 210, 350), Rect(10, 250, 210, 350), akLeft | akBottom},
      {"larger than the parent", Rect(50, 50, 850, 550), Rect(1, 1, 801, 501), akLeft | akTop},
  };
  for (const Case& c : cases) {
    f->SetBoundsRect(c.bounds);
    EXPECT_EQ(f->BoundsRect(), c.expected) << c.what;
    EXPECT_EQ(f->Anchors(), c.anchors) << c.what;
  }

  // Anchored right and bottom, it follows those edges.
  f->SetBoundsRect(Rect(500, 300, 700, 400));
  parent.SetClientWidth(700);
  parent.SetClientHeight(450);
  EXPECT_EQ(f->BoundsRect(), Rect(486, 336, 686, 436));

  // Without the room of the scroll bars, and without a parent.
  f->LeaveSpaceForScrollBars = false;
  f->GetAllowedRect(allowed);
  EXPECT_EQ(allowed, Rect(1, 1, 699, 449));
  TFloatingForm* loose = NewForm<TFloatingForm>(nullptr);
  loose->GetAllowedRect(allowed);
  EXPECT_EQ(allowed, TRect{});
  loose->Free();
}

TEST_F(FloatingFixture, MovesByItsHeaderWithAFrameAndDropsInside) {
  int moved = 0;
  f->OnWindowPosChanged = [&](TObject*) { ++moved; };
  SendMouseDown(f->Header, TMouseButton::mbLeft, 5, 30);
  ASSERT_TRUE(f->Dragging());
  SendMouseMove(f->Header, 55, 70, ssLeft);
  EXPECT_EQ(f->DragRect(), Rect(70, 60, 270, 160));
  EXPECT_EQ(f->BoundsRect(), Rect(20, 20, 220, 120)) << "only the frame moves while dragging";
  EXPECT_EQ(moved, 0);
  SendMouseUp(f->Header, TMouseButton::mbLeft, 55, 70);
  EXPECT_FALSE(f->Dragging());
  EXPECT_EQ(f->BoundsRect(), Rect(70, 60, 270, 160));
  EXPECT_GT(moved, 0);
  TRect clip;
  EXPECT_FALSE(GetClipCursor(clip)) << "the pointer is free again";

  // Dragged far beyond the right edge: the pointer stops at the parent's
  // edge, and the drop puts the window back inside.
  SendMouseDown(f->Header, TMouseButton::mbLeft, 5, 30);
  SendMouseMove(f->Header, 2000, 30, ssLeft);
  EXPECT_LE(f->DragRect().Left, 600);
  SendMouseUp(f->Header, TMouseButton::mbLeft, 2000, 30);
  EXPECT_EQ(f->BoundsRect(), Rect(386, 60, 586, 160));
  EXPECT_EQ(f->Anchors(), akRight | akTop);

  // The right button does not drag.
  SendMouseDown(f->Header, TMouseButton::mbRight, 5, 30);
  EXPECT_FALSE(f->Dragging());
  SendMouseUp(f->Header, TMouseButton::mbRight, 5, 30);
}

TEST_F(FloatingFixture, TheCloseButtonHidesOrAsksItsOwner) {
  EXPECT_FALSE(f->MoveCursorOnShow);
  SendClick(f->btnClose, 5, 5);
  EXPECT_FALSE(f->Visible());
  f->Show();
  int asked = 0;
  f->OnBtnClose = [&](TObject*) { ++asked; };
  SendClick(f->btnClose, 5, 5);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(f->Visible());
}

TEST(FloatingTool, RegistersWhileShownAndHidesOnClicksFramesAndSystemKeys) {
  TForm main(nullptr);
  main.SetBounds(0, 0, 500, 300);
  main.Show();
  TFloatingTool* p = NewForm<TFloatingTool>(&main);
  p->SetBounds(100, 100, 193, 56);
  EXPECT_EQ(p->ClientWidth(), 193);
  EXPECT_EQ(p->MouseBorder, 0);
  EXPECT_TRUE(p->HideOnClick);

  p->Show();
  EXPECT_EQ(ActiveFloatingTool, p);
  EXPECT_EQ(ActiveAutoHideTool, nullptr);
  SendClick(p, 10, 10);
  EXPECT_FALSE(p->Visible()) << "a click in a palette that hides on clicks";
  EXPECT_EQ(ActiveFloatingTool, nullptr);

  p->HideOnClick = false;
  int clicks = 0;
  p->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
  struct Case {
    const char* what;
    UINT msg;
  } cases[] = {{"a left press on the frame", WM_NCLBUTTONDOWN}, {"a right press on the frame", WM_NCRBUTTONDOWN}};
  for (const Case& c : cases) {
    p->Show();
    SendClick(p, 10, 10);
    EXPECT_TRUE(p->Visible()) << "the client area keeps a palette that does not hide on clicks";
    p->Perform(c.msg, 2, 0);
    EXPECT_FALSE(p->Visible()) << c.what;
  }
  EXPECT_EQ(clicks, 2) << "with HideOnClick off the press reaches the palette, once";
  p->Show();
  SendKey(p, 'X', ssAlt);
  EXPECT_FALSE(p->Visible()) << "a system key";

  // Another palette shown later takes the register; hiding the first does not
  // clear it.
  TFloatingTool* q = NewForm<TFloatingTool>(&main);
  p->Show();
  q->Show();
  EXPECT_EQ(ActiveFloatingTool, q);
  p->HidePalette();
  EXPECT_EQ(ActiveFloatingTool, q);
  q->HidePalette();
  EXPECT_EQ(ActiveFloatingTool, nullptr);
  q->Free();
  p->Free();
}

TEST(FloatingTool, AnAutoHidePaletteFollowsTheMouseAndItsRollButton) {
  TForm main(nullptr);
  main.SetBounds(0, 0, 500, 300);
  main.Show();
  auto* roll = new TSpeedButton(&main);
  roll->SetParent(&main);
  roll->SetBounds(10, 10, 24, 24);
  TFloatingTool* p = NewForm<TFloatingTool>(&main);
  p->SetBounds(200, 100, 193, 56);
  p->AutoHide = true;
  p->MouseBorder = 4;

  // Without a roll button the mouse never hides it.
  p->Show();
  EXPECT_EQ(ActiveAutoHideTool, p);
  SetCursorPos(Point(450, 280));
  p->Perform(WM_MOUSEMOVE, 0, 0);
  EXPECT_TRUE(p->Visible());

  p->SetRollButton(roll);
  struct Case {
    const char* what;
    TPoint screen;
    bool stays;
  } cases[] = {
      {"on the palette", p->ClientToScreen(Point(20, 20)), true},
      {"in its border", p->ClientToScreen(Point(-3, 20)), true},
      {"on the roll button", roll->ClientToScreen(Point(12, 12)), true},
      {"in the roll button's border", roll->ClientToScreen(Point(26, 12)), true},
      {"elsewhere", p->ClientToScreen(Point(-30, 20)), false},
  };
  for (const Case& c : cases) {
    p->Show();
    // The main window sends the palette the moves over other windows; the
    // palette asks where the pointer is.
    SetCursorPos(c.screen);
    p->Perform(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(p->Visible(), c.stays) << c.what;
  }
  EXPECT_EQ(ActiveAutoHideTool, nullptr);
  p->Free();
}

// A click on a palette hands the focus back to the active view as the
// palette hides, whichever palette it is; an auto-hide palette gives it back
// where it was instead, and a palette that stays keeps the view for later.
TEST(FloatingTool, AClickGivesTheFocusBackToTheActiveView) {
  TForm main(nullptr);
  main.SetBounds(0, 0, 500, 300);
  main.Show();
  auto* view = new TCountingView(&main);
  view->SetParent(&main);
  view->SetBounds(10, 60, 200, 200);
  ShownView = view;
  const TPaletteRefocusProc kept = PaletteRefocusProc;
  PaletteRefocusProc = []() -> TWinControl* { return ShownView; };
  struct Case {
    const char* what;
    bool autoHide, hideOnClick;
    bool hidden;
    int focusings;
    bool viewNext;  // the view waits as the control to focus next
  } cases[] = {
      {"a palette that hides on a click", false, true, true, 1, false},
      {"a palette that stays", false, false, false, 0, true},
      {"an auto-hide palette", true, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFloatingTool* p = NewForm<TFloatingTool>(&main);
    p->SetBounds(100, 100, 193, 56);
    p->AutoHide = c.autoHide;
    p->HideOnClick = c.hideOnClick;
    p->Show();
    view->Focusings = 0;
    p->Perform(WM_LBUTTONDOWN, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(p->Visible(), !c.hidden);
    EXPECT_EQ(view->Focusings, c.focusings);
    EXPECT_EQ(p->NextFocus() == view, c.viewNext);
    p->Free();
  }
  PaletteRefocusProc = kept;
  ShownView = nullptr;
}
