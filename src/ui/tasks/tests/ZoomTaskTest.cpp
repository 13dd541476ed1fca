// The view buttons' task driven by mouse events on a model view: zoom by a
// window or about a point, the corners cleared by Esc, pan and rotate by
// dragging, the view undo step only when the view changed, and the button
// released whenever the task ends.
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/ZoomTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/ProjObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ProjUndo.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The four window edges copied out of a projector by value, so a state taken before an operation
// can still be compared after the projector has moved on.
struct TZoomWindowState {
  double left, bottom, right, top;
};

TZoomWindowState ZoomWindowOf(const TProjector& p) { return {p.WinLeft, p.WinBottom, p.WinRight, p.WinTop}; }

// The tolerance grows with the width of the first window: one 9 units wide is compared to within
// 1e-8. The added 1 keeps it above zero for a window of no width. All four edges are compared, so
// a shift shows as well as a change of scale.
void ExpectSameZoomWindow(const TZoomWindowState& a, const TZoomWindowState& b, const std::string& what) {
  const double tol = 1e-9 * (std::abs(a.right - a.left) + 1);
  EXPECT_NEAR(a.left, b.left, tol) << what;
  EXPECT_NEAR(a.bottom, b.bottom, tol) << what;
  EXPECT_NEAR(a.right, b.right, tol) << what;
  EXPECT_NEAR(a.top, b.top, tol) << what;
}

// Nodes 1-6 along x with lines between them, seen from above.
class ZoomTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    TaskHooks() = TTaskHooks{};
    CreateTaskManager();
    InstallZoomTask();
    // The hook captures the fixture itself, so TearDown has to clear it; left set, a later call
    // would reach a destroyed object.
    RefreshPerspectiveWindowProc = [this] { ++perspectiveRefreshes; };
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TKorvDataBase& db = *desktop->Database;
    for (int i = 0; i < 6; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    // Line i joins nodes i and i + 1, so six nodes take five lines; a sixth pass would name a node
    // 7 that was not added.
    for (int i = 1; i <= 5; ++i) fixture::AddLine(db, i, i + 1, lkBeam);
    desktop->GeometryChanged();
    view = desktop->ActiveView();
    view->SetViewKind(kViewXY);
    view->FitView();
    view->SetFocus();
    Application->ProcessMessages();
    // Taken last, once the view is fitted and the waiting messages are handled, because the tests
    // compare with it as the untouched window.
    start = ZoomWindowOf(*view->Projector());
  }
  // Tasks end first, while their view still exists. The form goes before the task manager, since a
  // panel that is freed ends its running task through that manager.
  void TearDown() override {
    if (TaskManager) TaskManager->EndTasksFrom(kLevelNone);
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    MakeZoomTask = nullptr;
    RefreshPerspectiveWindowProc = nullptr;
    TaskHooks() = TTaskHooks{};
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  // Gives null when the press did not leave a zoom task current. The pointer is only borrowed: the
  // manager ends the task on the closing click or Esc, and after that it must not be read.
  TZoomTask* Press(uint8_t kind) {
    view->PressViewButton(kind);
    return dynamic_cast<TZoomTask*>(TaskManager->CurrentTask);
  }
  // Asks the manager instead of a kept pointer, so it can also be called after the task has ended.
  bool ZoomRuns() { return dynamic_cast<TZoomTask*>(TaskManager->CurrentTask) != nullptr; }
  // The pointer moved over the view to pixel (x, y) of its client area.
  void MoveTo(int32_t x, int32_t y, TShiftState shift = 0) {
    const TPoint screen = view->ClientToScreen(Point(x, y));
    // The real pointer, the position of the last message and the event's own coordinates are all
    // set to the same place, so it does not matter which of them the handling code reads.
    SetCursorPos(screen);
    SetLastMessageCursorPos(screen);
    TaskManager->MouseMove(view, shift, x, y);
  }
  // Plays the calls of one click straight into the manager. Click itself carries no position, so
  // the move has to come first.
  void ClickAt(int32_t x, int32_t y) {
    MoveTo(x, y);
    TaskManager->MouseDown(view, TMouseButton::mbLeft, ssLeft, x, y);
    TaskManager->MouseUp(view, TMouseButton::mbLeft, 0, x, y);
    TaskManager->Click(view);
  }
  // The left button is in the shift state from the press through the second move and gone at the
  // release. No Click follows, unlike in ClickAt.
  void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, TShiftState shift = 0) {
    MoveTo(x0, y0, shift);
    TaskManager->MouseDown(view, TMouseButton::mbLeft, shift | ssLeft, x0, y0);
    MoveTo(x1, y1, shift | ssLeft);
    TaskManager->MouseUp(view, TMouseButton::mbLeft, shift, x1, y1);
  }
  void Esc() {
    WORD key = VK_ESCAPE;
    TaskManager->KeyDown(view, key, 0);
    // The handler can set the key to 0 to keep it for itself; a key it leaves alone goes on to
    // cancel the current task.
    if (key) TaskManager->CancelCurrent();
  }
  // The window the panel's own operation gives from the starting view.
  template <class F>
  TZoomWindowState Expected(F&& operation) {
    // The operation runs on the live view and the projector is then put back, so the result
    // depends on the window at the time of the call. Comparing with it tests which panel operation
    // the task picks and with which pixels, not the zoom arithmetic.
    TProjectorState saved;
    view->Projector()->SaveState(saved);
    operation();
    const TZoomWindowState w = ZoomWindowOf(*view->Projector());
    view->Projector()->RestoreState(saved);
    return w;
  }

  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TViewPanel* view = nullptr;
  TZoomWindowState start{};
  int perspectiveRefreshes = 0;
};

}  // namespace

TEST_F(ZoomTaskTest, TwoCornersZoomToTheirWindowOrAboutTheirCentreWhenNarrow) {
  // The limit is 4 pixels in either direction: a window 3 wide and 150 tall still zooms about its
  // centre, while one 4 by 4 zooms to the rectangle. The distance counts without its sign, as the
  // cases running left or upward show.
  struct TCase {
    const char* what;
    uint8_t kind;
    TPoint a, b;
    // 'r': to the rectangle, 'p': about its centre.
    char zoom;
  } cases[] = {
      {"in, lower right to upper left", TZoomTask::kZoomIn, {300, 250}, {100, 100}, 'r'},
      {"out, a window", TZoomTask::kZoomOut, {100, 100}, {300, 250}, 'r'},
      {"in, 3 px apart across", TZoomTask::kZoomIn, {100, 100}, {103, 250}, 'p'},
      {"in, 3 px apart upward", TZoomTask::kZoomIn, {100, 100}, {300, 97}, 'p'},
      {"out, 3 px apart across", TZoomTask::kZoomOut, {201, 40}, {198, 240}, 'p'},
      {"in, 4 px square", TZoomTask::kZoomIn, {100, 100}, {104, 104}, 'r'},
  };
  for (const TCase& c : cases) {
    // Sorted, so the order of the clicks does not matter: (300, 250) then (100, 100) gives the
    // rectangle from (100, 100) to (300, 250).
    const int32_t x1 = std::min(c.a.x, c.b.x), x2 = std::max(c.a.x, c.b.x);
    const int32_t y1 = std::min(c.a.y, c.b.y), y2 = std::max(c.a.y, c.b.y);
    const TZoomWindowState expected = Expected([&] {
      const bool in = c.kind == TZoomTask::kZoomIn;
      // The centre is a whole pixel, rounded down: corners at x 100 and 103 and y 100 and 250 give
      // (101, 175).
      if (c.zoom == 'p' && in) view->ZoomInAt({(x1 + x2) / 2, (y1 + y2) / 2});
      if (c.zoom == 'p' && !in) view->ZoomOutAt({(x1 + x2) / 2, (y1 + y2) / 2});
      if (c.zoom == 'r' && in) view->ZoomToPixelRect(x1, y1, x2, y2);
      if (c.zoom == 'r' && !in) view->ZoomOutToPixelRect(x1, y1, x2, y2);
    });
    TZoomTask* task = Press(c.kind);
    ASSERT_NE(task, nullptr) << c.what;
    EXPECT_EQ(view->ViewButton, c.kind);
    EXPECT_TRUE(view->Buttons[c.kind == 1 ? pbKind1 : pbKind2]->Down());
    std::string status;
    task->GetStatusText(status);
    EXPECT_EQ(status, ProgramText(c.kind == 1 ? 409 : 411)) << c.what;
    ClickAt(c.a.x, c.a.y);
    ASSERT_TRUE(ZoomRuns()) << c.what;
    EXPECT_EQ(task->CornerCount, 1);
    task->GetStatusText(status);
    EXPECT_EQ(status, ProgramText(410)) << c.what;
    // The second corner ends the task, so the task pointer is not used past this click.
    ClickAt(c.b.x, c.b.y);
    EXPECT_FALSE(ZoomRuns()) << c.what << ": the task ends with the zoom";
    ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), expected, c.what);
    EXPECT_EQ(view->ViewButton, 0) << c.what;
    EXPECT_FALSE(view->Buttons[pbKind1]->Down());
    EXPECT_TRUE(view->ProjUndo()->CanUndo()) << c.what << ": a view undo step";
    // Besides testing the undo, this brings back the starting window from which the next case
    // works out its expected one.
    view->ProjUndo()->Undo();
    ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), start, std::string(c.what) + ", undone");
  }
}

TEST_F(ZoomTaskTest, ADoubleClickWithoutACornerZoomsAboutThePointer) {
  const TZoomWindowState expected = Expected([&] { view->ZoomInAt({150, 120}); });
  ASSERT_NE(Press(TZoomTask::kZoomIn), nullptr);
  MoveTo(150, 120);
  // A double click brings no coordinates; the place comes from the move before it.
  TaskManager->DblClick(view);
  EXPECT_FALSE(ZoomRuns());
  ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), expected, "double click");

  // With one corner the double click gives the second.
  const TZoomWindowState second = Expected([&] { view->ZoomToPixelRect(60, 50, 200, 160); });
  // The first zoom is not undone, so the second expected window was computed from the view as that
  // zoom left it and would be wrong if computed earlier.
  ASSERT_NE(Press(TZoomTask::kZoomIn), nullptr);
  ClickAt(60, 50);
  MoveTo(200, 160);
  TaskManager->DblClick(view);
  EXPECT_FALSE(ZoomRuns());
  ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), second, "corner and double click");
}

TEST_F(ZoomTaskTest, EscClearsTheCornerThenEndsWithoutChangingTheViewOrStoringAStep) {
  for (uint8_t kind : {TZoomTask::kZoomIn, TZoomTask::kZoomOut}) {
    TZoomTask* task = Press(kind);
    ASSERT_NE(task, nullptr);
    ClickAt(100, 100);
    ASSERT_EQ(task->CornerCount, 1);
    Esc();
    ASSERT_TRUE(ZoomRuns()) << "the first Esc only clears the corner";
    EXPECT_EQ(task->CornerCount, 0);
    std::string status;
    task->GetStatusText(status);
    EXPECT_EQ(status, ProgramText(kind == 1 ? 409 : 411));
    Esc();
    EXPECT_FALSE(ZoomRuns());
    EXPECT_EQ(view->ViewButton, 0);
    ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), start, "after two Esc");
    // The passes share one view and its undo list, so a step stored by either zoom kind would also
    // fail the checks for pan and rotate below.
    EXPECT_FALSE(view->ProjUndo()->CanUndo()) << "no undo step";
  }
  // Pan and rotate end at the first Esc.
  for (uint8_t kind : {TZoomTask::kPan, TZoomTask::kRotate}) {
    ASSERT_NE(Press(kind), nullptr);
    Esc();
    EXPECT_FALSE(ZoomRuns());
    EXPECT_FALSE(view->ProjUndo()->CanUndo());
  }
}

TEST_F(ZoomTaskTest, PanFollowsTheDragFiveTimesAsFarWithCtrl) {
  TVector3 a, b;
  view->PixelToWindowDepth(200, 150, a, 0);
  view->PixelToWindowDepth(230, 140, b, 0);
  // Start minus end, because the window moves against the pointer: dragging 30 pixels to the right
  // shifts the window's edges to the left, and the drawing follows the hand. The window's vertical
  // axis is z here, y being the depth.
  const double dx = a.x - b.x, dy = a.z - b.z;
  struct {
    TShiftState shift;
    double factor;
  } cases[] = {{0, 1}, {ssCtrl, 5}};
  for (const auto& c : cases) {
    TZoomTask* task = Press(TZoomTask::kPan);
    ASSERT_NE(task, nullptr);
    const TZoomWindowState before = ZoomWindowOf(*view->Projector());
    // A press, a move to the same pixel: nothing changes.
    MoveTo(200, 150, c.shift);
    TaskManager->MouseDown(view, TMouseButton::mbLeft, c.shift | ssLeft, 200, 150);
    EXPECT_TRUE(task->Dragging);
    MoveTo(200, 150, c.shift | ssLeft);
    EXPECT_FALSE(task->ViewChanged);
    ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), before, "same pixel");
    MoveTo(230, 140, c.shift | ssLeft);
    TaskManager->MouseUp(view, TMouseButton::mbLeft, c.shift, 230, 140);
    EXPECT_FALSE(task->Dragging);
    const TZoomWindowState after = ZoomWindowOf(*view->Projector());
    // With Ctrl the same 30 pixel drag shifts the window by the width of 150 pixels.
    EXPECT_NEAR(after.left - before.left, c.factor * dx, 1e-9);
    EXPECT_NEAR(after.bottom - before.bottom, c.factor * dy, 1e-9);
    EXPECT_NEAR(after.right - after.left, before.right - before.left, 1e-9) << "the scale stays";
    // Moves without the button held pan nothing.
    MoveTo(100, 100);
    ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), after, "button up");
    EXPECT_TRUE(ZoomRuns()) << "pan runs until Esc or its button";
    // The undo step is looked for only after the task has ended.
    Esc();
    EXPECT_TRUE(view->ProjUndo()->CanUndo());
    view->ProjUndo()->Undo();
    ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), before, "pan undone");
  }
}

TEST_F(ZoomTaskTest, RotationTurnsAboutTheWindowCentreOfAnAxisView) {
  // Off the model's centre: the turn goes about what the window shows.
  view->Projector()->PanWindow(1.5, 0.5);
  // A reference to the live projector: its target and angles read after the drag are the new ones,
  // which is why the old angles and the centre are copied first.
  const TProjector& p = *view->Projector();
  TVector3 target, centre;
  p.ProjectPoint(p.Target, target);
  // The middle of the window is taken back to model space at the projected depth of the old
  // target, so the expected new target differs from it only across the view, not along it.
  p.UnprojectPoint({(p.WinLeft + p.WinRight) / 2, target.y, (p.WinBottom + p.WinTop) / 2}, centre);
  const double alfa = p.Alfa, beta = p.Beta, gamma = p.Gamma;
  TZoomTask* task = Press(TZoomTask::kRotate);
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(task->FirstRotation);
  Drag(200, 150, 240, 170);
  EXPECT_FALSE(task->FirstRotation);
  EXPECT_TRUE(task->ViewChanged);
  EXPECT_NEAR(p.Target.x, centre.x, 1e-6);
  EXPECT_NEAR(p.Target.y, centre.y, 1e-6);
  EXPECT_NEAR(p.Target.z, centre.z, 1e-6);
  // One changed angle is enough, as the test does not fix how a drag is shared among the three.
  EXPECT_TRUE(p.Alfa != alfa || p.Beta != beta || p.Gamma != gamma) << "the view turned";
  EXPECT_GE(perspectiveRefreshes, 1);
  Esc();
  EXPECT_FALSE(ZoomRuns());
  EXPECT_TRUE(view->ProjUndo()->CanUndo());
}

TEST_F(ZoomTaskTest, APanelFreedWhileItsTaskRunsEndsTheTaskFirst) {
  ASSERT_NE(Press(TZoomTask::kPan), nullptr);
  auto* other = new TKorvTaskPanel(form, nullptr, 0, 0, 0, 1, 1);
  other->SetParent(form);
  other->Create();
  // Pressing a button on the second panel ends the first panel's pan, so the task running from
  // here on belongs to the panel about to be deleted.
  other->PressViewButton(TZoomTask::kRotate);
  ASSERT_TRUE(ZoomRuns());
  EXPECT_EQ(view->ViewButton, 0) << "the first panel's task ended for the other's";
  delete other;
  EXPECT_FALSE(ZoomRuns());
  // The manager is not left empty: the base level task is current again.
  EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelBase);
}

// A view left alone paints nothing more; each drag step is shown by one
// paint (the drawing's set-up, moving the positions it draws from, asks for
// a render while that paint runs: no second paint of the same picture).
TEST_F(ZoomTaskTest, AViewLeftAlonePaintsNothingAndEveryDragStepIsShownOnce) {
  int paints = 0;
  view->OnAfterPaint = [&](TObject*) { ++paints; };
  view->InvalidateView();
  // Takes up the paint just asked for, before the count starts again from zero. Two further rounds
  // follow, so that a paint which asks for another one would be seen.
  Application->ProcessMessages();
  paints = 0;
  Application->ProcessMessages();
  Application->ProcessMessages();
  EXPECT_EQ(paints, 0) << "the view repaints itself without end";
  for (uint8_t kind : {TZoomTask::kPan, TZoomTask::kRotate}) {
    ASSERT_NE(Press(kind), nullptr);
    MoveTo(200, 150);
    TaskManager->MouseDown(view, TMouseButton::mbLeft, ssLeft, 200, 150);
    Application->ProcessMessages();
    // Read after the press has been handled, so a paint caused by the press does not count as a
    // step.
    const int before = paints;
    constexpr int kMoves = 6;
    for (int i = 1; i <= kMoves; ++i) {
      // Each step lands on a new pixel, the last on (242, 168), where the button is released.
      // Messages are handled after every move, since several waiting repaints would merge into one
      // and the count would fall short of six.
      MoveTo(200 + 7 * i, 150 + 3 * i, ssLeft);
      Application->ProcessMessages();
    }
    TaskManager->MouseUp(view, TMouseButton::mbLeft, 0, 242, 168);
    EXPECT_EQ(paints - before, kMoves) << int(kind) << ": every step is shown, once";
    Esc();
  }
  // The handler counts into a local variable, so it must be gone before the test returns; TearDown
  // still handles messages.
  view->OnAfterPaint = nullptr;
}

// Real pointer input, as the toolkit delivers it: a press and a release on
// the view are a click for the task, so the zoom window takes its corners.
TEST_F(ZoomTaskTest, ClicksOfThePointerReachTheTask) {
  TZoomTask* task = Press(TZoomTask::kZoomIn);
  ASSERT_NE(task, nullptr);
  ASSERT_TRUE(view->Focused());
  // Computed while the task already runs, which works because the projector is restored before the
  // first click.
  const TZoomWindowState expected = Expected([&] { view->ZoomToPixelRect(180, 140, 330, 250); });
  for (const TPoint p : {TPoint{180, 140}, TPoint{330, 250}}) {
    MoveTo(p.x, p.y);
    // Only the press and the release are sent through the toolkit; the test never calls Click, so
    // the corners arrive only if the toolkit makes a click of the pair.
    SendMouseDown(view, TMouseButton::mbLeft, p.x, p.y);
    SendMouseUp(view, TMouseButton::mbLeft, p.x, p.y);
  }
  EXPECT_FALSE(ZoomRuns()) << "two clicks give both corners";
  ExpectSameZoomWindow(ZoomWindowOf(*view->Projector()), expected, "clicked window");
}
