// Task cursors count their shows, snap their point to the step or the grid inside the view's window, move by a fraction of the mouse with Ctrl, step by the arrow keys, draw and erase by exclusive-or, wrap and drop their hints, and close their brackets when a handler throws.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/settings/ProgramStartup.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlCanvas.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Timer.h"
#include "ui/views/CursorHint.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

// A view adapter over a panel of a form and a paint device whose viewport 2
// shows world (0, 0)-(39.9, 29.9) on 400 x 300 pixels.
class TTestView : public TCursorViewInfo {
 public:
  TCursorViewRec Rec;
  bool IsValid() override { return true; }
  void Fill(TCursorViewRec& r) override { r = Rec; }
};

class CursorView : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(50, 50, 420, 340);
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 400, 300);
    form->Show();
    canvas = EnsureControlCanvas(panel);
    device.SetFitMode(1);
    device.Create(canvas, 400, 300, false);
    device.DefineViewport(2, 0, 0, 399, 299, 0, 0, 39.9, 29.9);
    SetKind(kViewXY);
    view.Rec.CursorStep = 0.001;
    view.Rec.Device = &device;
    view.Rec.ViewControl = panel;
    view.Rec.HintParent = form;
    view.Rec.FineFactor = 0.1;
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  void SetKind(uint8_t kind) {
    view.Rec.ViewKind = kind;
    ViewKindAxes(kind, view.Rec.HorzAxis, view.Rec.VertAxis, view.Rec.DepthAxis);
  }
  // A cursor that shows on focus alone.
  std::unique_ptr<THosszuSzalkereszt> ShownCursor() {
    auto c = std::make_unique<THosszuSzalkereszt>(nullptr, &view);
    c->FollowMouse = false;
    c->Step = 0.001;
    panel->SetFocus();
    c->ShowCursor(true);
    return c;
  }

  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TCanvas* canvas = nullptr;
  TGDIPaintDevice device;
  TTestView view;
};

TEST(OwnerDrawCursor, ShowsAndHidesByCountingAndDrawsOnEachChange) {
  TOwnerDrawCursor c;
  int draws = 0;
  c.OnDraw = [&](bool, int32_t, int32_t, TColor) { ++draws; };
  c.ShowCursor(true);
  EXPECT_TRUE(c.Shown);
  EXPECT_EQ(draws, 1);
  c.ShowCursor(false);
  c.ShowCursor(false);
  EXPECT_FALSE(c.Shown);
  EXPECT_EQ(draws, 2);  // the first hide erased it
  c.ShowCursor(true);
  EXPECT_FALSE(c.Shown);  // count 0
  c.ShowCursor(true);
  EXPECT_TRUE(c.Shown);
  EXPECT_EQ(draws, 3);
  c.Frozen = true;
  c.ShowCursor(false);
  EXPECT_TRUE(c.Shown);  // frozen: counted only
  EXPECT_EQ(c.ShowCount, 0);
}

TEST_F(CursorView, AShowWithoutFocusOrPointerIsDroppedAndTheHideStillCounts) {
  THosszuSzalkereszt c(nullptr, &view);
  c.ShowCursor(true);  // the panel has no focus
  EXPECT_FALSE(c.Shown);
  EXPECT_EQ(c.ShowCount, 0);
  panel->SetFocus();
  ASSERT_TRUE(panel->Focused());
  SetCursorPos(form->ClientToScreen(Point(405, 310)));  // beside the panel
  c.ShowCursor(true);
  EXPECT_EQ(c.ShowCount, 0);
  SetCursorPos(panel->ClientToScreen(Point(120, 80)));
  c.ShowCursor(true);
  EXPECT_TRUE(c.Shown);
  EXPECT_EQ(c.X, 120);  // it takes the pointer's place
  EXPECT_EQ(c.Y, 80);
  c.ShowCursor(false);
  c.ShowCursor(false);
  EXPECT_EQ(c.ShowCount, -1);
}

// A window opened over another (a modal window with a view of its own,
// opened over the main window) takes the pointer over it: the control under
// the point is its own, and its view's cursor shows there. Brought forward,
// the window behind takes the point again.
TEST_F(CursorView, TheWindowInFrontTakesThePointer) {
  auto* front = new TForm(nullptr);
  front->SetBounds(150, 150, 220, 180);
  auto* frontPanel = new TPanel(front);
  frontPanel->SetParent(front);
  frontPanel->SetBounds(0, 0, 200, 150);
  front->Show();
  const TPoint over = frontPanel->ClientToScreen(Point(50, 40));
  EXPECT_EQ(ControlAtScreenPoint(over), frontPanel);
  EXPECT_EQ(ControlAtScreenPoint(panel->ClientToScreen(Point(5, 5))), panel) << "beside the front window";
  view.Rec.ViewControl = frontPanel;
  frontPanel->SetFocus();
  ASSERT_TRUE(frontPanel->Focused());
  SetCursorPos(over);
  {
    THosszuSzalkereszt c(nullptr, &view);
    c.ShowCursor(true);
    EXPECT_TRUE(c.Shown) << "the pointer is over the front window's view";
    c.ShowCursor(false);
  }
  form->BringToFront();
  EXPECT_EQ(ControlAtScreenPoint(over), panel);
  front->Free();
  Application->ProcessMessages();
}

TEST_F(CursorView, SetPoint3DRoundsToTheStepExceptInPerspective) {
  THosszuSzalkereszt c(nullptr, &view);
  c.Step = 0.001;
  c.SetPoint3D({1.00049, 2, 3});
  EXPECT_EQ(c.Point, (TVector3{1.0, 2.0, 3.0}));
  int32_t px = 0, py = 0;
  ASSERT_TRUE(c.PointToPixel(c.Point, px, py));
  EXPECT_EQ(c.X, px);
  EXPECT_EQ(c.Y, py);
  SetKind(kViewPersp);
  c.SetPoint3D({1.00049, 2, 3});
  EXPECT_EQ(c.Point, (TVector3{1.00049, 2, 3}));
}

TEST_F(CursorView, APointOutsideTheWindowIsRefusedOnlyWhenFollowingTheMouse) {
  THosszuSzalkereszt c(nullptr, &view);
  c.SetPoint3D({5, 5, 0});
  c.SetPoint3D({50, 5, 0});
  EXPECT_EQ(c.Point.x, 5);
  c.FollowMouse = false;
  c.SetPoint3D({50, 5, 0});
  EXPECT_EQ(c.Point.x, 50);
}

TEST_F(CursorView, CtrlMovesByTheFineFactorOfTheMouseMotion) {
  auto c = ShownCursor();
  c->SetPoint3D({10, 10, 0});
  int32_t px = 0, py = 0;
  ASSERT_TRUE(c->PointToPixel({20, 10, 0}, px, py));
  EXPECT_TRUE(c->MoveToPixel(px, py, true, ssCtrl));
  EXPECT_NEAR(c->Point.x, 11, 1e-9);
  EXPECT_NEAR(c->Point.y, 10, 1e-9);
  EXPECT_TRUE(c->HasMark);
  view.Rec.FineFactor = 0;
  ASSERT_TRUE(c->PointToPixel({25, 10, 0}, px, py));
  EXPECT_FALSE(c->MoveToPixel(px, py, true, ssCtrl));
  EXPECT_NEAR(c->Point.x, 11, 1e-9);
  // Without Ctrl the point goes to the pixel.
  EXPECT_TRUE(c->MoveToPixel(px, py, true, 0));
  EXPECT_NEAR(c->Point.x, 25, 0.1);
}

struct TSnapCase {
  const char* name;
  bool grid;
  double p, origin, step;
  double expected;
};

class CursorSnap : public CursorView, public ::testing::WithParamInterface<TSnapCase> {};

TEST_P(CursorSnap, SnapsToTheGridOrTheStep) {
  const TSnapCase& s = GetParam();
  view.Rec.GridSnap = s.grid;
  view.Rec.GridSteps[0] = view.Rec.GridSteps[1] = s.step;
  THosszuSzalkereszt c(nullptr, &view);
  c.GridSnap = true;
  c.Step = s.grid ? 0.001 : s.step;
  c.FollowMouse = false;
  c.Point = {20, 20, 0};
  TVector3 r;
  c.SnapPoint({s.p, 7, 0}, {s.origin, 0, 0}, r);
  EXPECT_NEAR(r.x, s.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorSnap,
                         ::testing::Values(TSnapCase{"GridUp", true, 1.26, 0, 0.5, 1.5},
                                           TSnapCase{"GridHalfGoesDown", true, 1.25, 0, 0.5, 1.0},
                                           TSnapCase{"GridJustAboveHalf", true, 1.2506, 0, 0.5, 1.5},
                                           TSnapCase{"GridFromOrigin", true, 1.26, 0.1, 0.5, 1.1},
                                           TSnapCase{"GridKeptInsideWindow", true, 39.8, 0, 0.5, 39.5},
                                           TSnapCase{"Step", false, 1.23456, 0, 0.01, 1.23},
                                           TSnapCase{"StepHalfToEven", false, 1.125, 0, 0.25, 1.0},
                                           TSnapCase{"ZeroStepKeepsThePoint", false, 1.23456, 0, 0, 1.23456}),
                         [](const auto& info) { return std::string(info.param.name); });

// A task on a view whose cursor moves that throws once asked to.
class TViewTask : public TTaskObj {
 public:
  explicit TViewTask(TTestView* v) : TTaskObj(kLevelTool) {
    auto info = std::make_unique<TTestView>();
    info->Rec = v->Rec;
    SetViewInfo(std::move(info));
  }
  bool ThrowOnMove = false;
  void CursorMoved(TTaskCursor*, const TVector3&) override {
    if (ThrowOnMove) throw std::runtime_error("move");
  }
};

TEST_F(CursorView, ArrowKeysStepAlongTheViewsAxesAndDepthKeysNotInPerspective) {
  view.Rec.GridSteps[0] = view.Rec.GridSteps[1] = view.Rec.GridSteps[2] = 1;
  TTaskManager m;
  auto t = std::make_unique<TViewTask>(&view);
  TViewTask* task = t.get();
  m.StartTask(std::move(t));
  task->SetAuxCursor(nullptr);  // steps then start from the main cursor's point
  TTaskCursor* c = task->Cursor();
  c->FollowMouse = false;
  c->SetPoint3D({10, 10, 5});
  WORD key = 39;  // Right, while hidden
  m.KeyDown(nullptr, key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(c->Point.x, 10);
  panel->SetFocus();
  m.ShowCursor(true);
  ASSERT_TRUE(c->Shown);
  for (WORD k : {WORD(39), WORD(39), WORD(38), WORD(36)}) m.KeyDown(nullptr, k, 0);
  EXPECT_EQ(c->Point, (TVector3{12, 11, 6}));
  key = 40;
  m.KeyDown(nullptr, key, ssCtrl);  // fine: a tenth of the grid step
  EXPECT_NEAR(c->Point.y, 10.9, 1e-9);
  key = 65;
  m.KeyDown(nullptr, key, 0);
  EXPECT_EQ(key, 65);  // other keys pass
  SetKind(kViewPersp);
  task->SetViewInfo(std::make_unique<TTestView>(view));
  key = 35;
  m.KeyDown(nullptr, key, 0);
  EXPECT_EQ(c->Point.z, 6);
  EXPECT_EQ(c->ShowCount, 1);
}

TEST_F(CursorView, AHandlerThatThrowsLeavesTheCursorAndTheTaskAsTheyWere) {
  TTaskManager m;
  auto t = std::make_unique<TViewTask>(&view);
  TViewTask* task = t.get();
  m.StartTask(std::move(t));
  TTaskCursor* c = task->Cursor();
  c->FollowMouse = false;
  c->SetPoint3D({10, 10, 0});
  panel->SetFocus();
  m.ShowCursor(true);
  ASSERT_TRUE(c->Shown);
  task->ThrowOnMove = true;
  device.SelectViewport(1);
  int32_t px = 0, py = 0;
  ASSERT_TRUE(c->PointToPixel({15, 12, 0}, px, py));
  EXPECT_THROW(m.MouseMove(nullptr, 0, px, py), std::runtime_error);
  EXPECT_TRUE(task->MouseMoveFree);
  EXPECT_TRUE(task->AuxLinked);
  EXPECT_TRUE(c->Idle);
  EXPECT_EQ(c->ShowCount, 1);
  EXPECT_TRUE(c->Shown);
  EXPECT_EQ(device.CurrentViewport, 1);  // the one selected before
  task->ThrowOnMove = false;
  m.MouseMove(nullptr, 0, px, py);
  EXPECT_NEAR(c->Point.x, 15, 0.1);
}

TEST_F(CursorView, TheCrossHairDrawsByExclusiveOrAndErasesItself) {
  canvas->Brush.Color = clWhite;
  canvas->FillRect(Rect(0, 0, 400, 300));
  const TColor before = canvas->Pixel(100, 40);
  RubberBandPenMode = TPenMode::pmNotXor;
  auto c = ShownCursor();
  c->Color = clBlack;
  c->SetPoint3D({10, 10, 0});
  const int32_t x = c->X;
  EXPECT_NE(canvas->Pixel(x, 40), before);
  c->ShowCursor(false);
  EXPECT_EQ(canvas->Pixel(x, 40), before);
}

struct TWrapCase {
  const char* name;
  const char* text;
  const char* expected;
};

class HintWrap : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(HintWrap, BreaksAtBracketsAndBlanks) {
  auto width = [](const std::string& s) { return int32_t(s.size()); };
  EXPECT_EQ(WrapHintText(GetParam().text, 10, width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HintWrap,
                         ::testing::Values(TWrapCase{"AfterClosingBracket", "abcde)fghijklmno", "abcde)|fghijklmno"},
                                           TWrapCase{"NotBeforeComma", "abcde),fghijklmno", "abcde),fgh|ijklmno"},
                                           TWrapCase{"BeforeBlank", "abcdefg hijklmn", "abcdefg| hijklmn"},
                                           TWrapCase{"BeforeOpeningBracket", "abcdefg(hijklm", "abcdefg|(hijklm"},
                                           TWrapCase{"NoPlace", "abcdefghijklmn", "abcdefghij|klmn"},
                                           TWrapCase{"Short", "abc", "abc"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorView, TheHintShowsAfterTheRestAndGoesWhenTheCursorMovesAway) {
  auto c = ShownCursor();
  c->OnGetHintText = [](std::string& s, int32_t) { s = "Node 12|x = 1.00"; };
  c->SetX(100);
  c->SetY(100);
  SetCursorPos(panel->ClientToScreen(Point(300, 250)));
  c->SetHintEnabled(true);
  c->SetX(101);
  ASSERT_TRUE(c->HoverTimer()->Enabled());
  EXPECT_EQ(c->HoverTimer()->Interval(), 2000u);
  c->HoverTimer()->Timer();
  ASSERT_NE(c->HintWindow, nullptr);
  EXPECT_TRUE(c->HintWindow->Visible());
  EXPECT_EQ(c->HintWindow->LineCount(), 2);
  EXPECT_EQ(c->HintWindow->Parent(), form);
  c->SetX(106);  // 5 pixels: it stays
  EXPECT_NE(c->HintWindow, nullptr);
  c->SetX(107);
  EXPECT_EQ(c->HintWindow, nullptr);
  Application->ProcessMessages();
}

}  // namespace
