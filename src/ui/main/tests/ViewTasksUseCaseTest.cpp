// An engineer's round through the real main window with the view tasks: a
// zoom window drawn by mouse with the view's button, a rotation by the
// rotate button, and the view undo bringing the picture back.
#include <gtest/gtest.h>

#include <string>

#include "graphics/devices/ProjObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/ZoomTask.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

class ViewTasksUseCase : public ShownMainWindow {
 protected:
  // A slab of 4 x 3 nodes seen from above.
  TViewPanel* BuildSlab() {
    fixture::BuildGrid(Db(), 4, 3);
    window_->Desktop->GeometryChanged();
    TViewPanel* v = window_->Desktop->ActiveView();
    v->SetViewKind(kViewXY);
    v->ZoomAll();
    window_->StartPageTask();
    v->FocusPanel();
    Application->ProcessMessages();
    return v;
  }
  void PointerTo(TViewPanel* v, int32_t x, int32_t y, TShiftState shift = 0) {
    const TPoint screen = v->ClientToScreen(Point(x, y));
    SetCursorPos(screen);
    SetLastMessageCursorPos(screen);
    TaskManager->MouseMove(v, shift, x, y);
  }
  void ViewClickAt(TViewPanel* v, int32_t x, int32_t y) {
    PointerTo(v, x, y);
    TaskManager->MouseDown(v, TMouseButton::mbLeft, ssLeft, x, y);
    TaskManager->MouseUp(v, TMouseButton::mbLeft, 0, x, y);
    TaskManager->Click(v);
  }
};

}  // namespace

TEST_F(ViewTasksUseCase, AZoomWindowByMouseAndARotationAreUndoneStepByStep) {
  TViewPanel* v = BuildSlab();
  TProjector& p = *v->Projector();
  const double width0 = p.WinRight - p.WinLeft;
  TTaskObj* idle = TaskManager->CurrentTask;
  ASSERT_NE(idle, nullptr);

  v->Buttons[pbKind1]->Click();
  ASSERT_NE(dynamic_cast<TZoomTask*>(TaskManager->CurrentTask), nullptr) << "the zoom button starts the zoom";
  EXPECT_EQ(idle->Active, false) << "the idle task waits below it";
  ViewClickAt(v, 300, 250);
  ViewClickAt(v, 100, 100);
  EXPECT_EQ(TaskManager->CurrentTask, idle) << "the idle task resumes";
  const double width1 = p.WinRight - p.WinLeft;
  EXPECT_LT(width1, width0 / 2);

  v->Buttons[pbKind5]->Click();
  ASSERT_NE(dynamic_cast<TZoomTask*>(TaskManager->CurrentTask), nullptr);
  PointerTo(v, 200, 150);
  TaskManager->MouseDown(v, TMouseButton::mbLeft, ssLeft, 200, 150);
  PointerTo(v, 260, 180, ssLeft);
  TaskManager->MouseUp(v, TMouseButton::mbLeft, 0, 260, 180);
  EXPECT_NE(p.GetViewKind(), kTopView) << "the view turned";
  TaskManager->CancelCurrent();
  EXPECT_EQ(TaskManager->CurrentTask, idle) << "Esc ends the rotation";

  v->UndoView();
  EXPECT_EQ(p.GetViewKind(), kTopView);
  EXPECT_NEAR(p.WinRight - p.WinLeft, width1, 1e-9 * width0);
  v->UndoView();
  EXPECT_NEAR(p.WinRight - p.WinLeft, width0, 1e-9 * width0);
}
