// An engineer's round through the real main window with the view tasks: a
// zoom window drawn by mouse with the view's button, a rotation by the
// rotate button, and the view undo bringing the picture back; node 250,
// outside the zoomed window, found by number (after a number that names
// none), selected and brought to the window's centre; the pop-up menu's
// filter narrowing the selection tool's palette to beams, after which the
// palette's select-all takes the beam alone.
#include <gtest/gtest.h>

#include <string>

#include "graphics/devices/ProjObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/IconPanel.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/FindElement.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/tasks/frmTreeSzuro.h"
#include "ui/tasks/frmFindElement.h"
#include "ui/tasks/ZoomTask.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The helpers pass mouse events straight to the task manager in view pixels, so a test drives the
// running task without depending on how the widgets deliver messages.
class ViewTasksUseCase : public ShownMainWindow {
 protected:
  // A slab of 4 x 3 nodes seen from above.
  TViewPanel* BuildSlab(int32_t nx = 4, int32_t ny = 3) {
    // The grid goes directly into the database, so the desktop has to be told before the view is
    // framed. The view kind is set before ZoomAll, which then fits the model as seen from above,
    // and StartPageTask provides the idle task that the tests expect beneath a tool.
    fixture::BuildGrid(Db(), nx, ny);
    window_->Desktop->GeometryChanged();
    TViewPanel* v = window_->Desktop->ActiveView();
    v->SetViewKind(kViewXY);
    v->ZoomAll();
    window_->StartPageTask();
    v->FocusPanel();
    Application->ProcessMessages();
    return v;
  }
  // The screen cursor and the last message position are set along with the event, so code that
  // asks for the pointer finds the same point as the event's x and y.
  void PointerTo(TViewPanel* v, int32_t x, int32_t y, TShiftState shift = 0) {
    const TPoint screen = v->ClientToScreen(Point(x, y));
    SetCursorPos(screen);
    SetLastMessageCursorPos(screen);
    TaskManager->MouseMove(v, shift, x, y);
  }
  // The order is that of a real click: move, press, release, click. The release carries no ssLeft
  // because the button is already up.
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
  // This is a reference to the live projector, so its values change with the view. The widths to
  // compare later are therefore copied into doubles.
  TProjector& p = *v->Projector();
  const double width0 = p.WinRight - p.WinLeft;
  TTaskObj* idle = TaskManager->CurrentTask;
  ASSERT_NE(idle, nullptr);

  v->Buttons[pbKind1]->Click();
  ASSERT_NE(dynamic_cast<TZoomTask*>(TaskManager->CurrentTask), nullptr) << "the zoom button starts the zoom";
  EXPECT_EQ(idle->Active, false) << "the idle task waits below it";
  // The two clicks give opposite corners of the zoom window, 200 by 150 pixels. The second one
  // ends the task.
  ViewClickAt(v, 300, 250);
  ViewClickAt(v, 100, 100);
  EXPECT_EQ(TaskManager->CurrentTask, idle) << "the idle task resumes";
  const double width1 = p.WinRight - p.WinLeft;
  EXPECT_LT(width1, width0 / 2);

  // The rotation runs in the same task class as the zoom, so the cast proves that a tool started,
  // and the changed view kind below proves that it turned the view.
  v->Buttons[pbKind5]->Click();
  ASSERT_NE(dynamic_cast<TZoomTask*>(TaskManager->CurrentTask), nullptr);
  PointerTo(v, 200, 150);
  TaskManager->MouseDown(v, TMouseButton::mbLeft, ssLeft, 200, 150);
  PointerTo(v, 260, 180, ssLeft);
  TaskManager->MouseUp(v, TMouseButton::mbLeft, 0, 260, 180);
  EXPECT_NE(p.GetViewKind(), kTopView) << "the view turned";
  // Releasing the mouse does not end the rotation, so it is cancelled explicitly. The turn itself
  // stays, and the first undo below takes it back.
  TaskManager->CancelCurrent();
  EXPECT_EQ(TaskManager->CurrentTask, idle) << "Esc ends the rotation";

  // Undo runs backwards: the first step removes the rotation and keeps the zoomed width1, the
  // second removes the zoom and restores width0. The tolerance scales with width0.
  v->UndoView();
  EXPECT_EQ(p.GetViewKind(), kTopView);
  EXPECT_NEAR(p.WinRight - p.WinLeft, width1, 1e-9 * width0);
  v->UndoView();
  EXPECT_NEAR(p.WinRight - p.WinLeft, width0, 1e-9 * width0);
}

TEST_F(ViewTasksUseCase, NodeTwoHundredFiftyIsFoundSelectedAndCentred) {
  // 20 x 13 gives 260 nodes, so 250 exists and 999 does not. Numbered along rows of 20, node 250
  // is at offset 249 = 12 * 20 + 9, hence the centre (9, 12) expected below, well outside the
  // window set next.
  TViewPanel* v = BuildSlab(20, 13);
  v->Projector()->SetWindow(0, 0, 3, 2);
  const double width = v->Projector()->WinRight - v->Projector()->WinLeft;
  // The find memory outlives the dialog, so it is reset to keep an earlier search from presetting
  // this one.
  LastFind() = TFindMemory{};
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acKeres")->Enabled());
  TTestResponder r;
  int rounds = 0;
  // The handler runs once for each showing of the dialog: the first round types 999, the next 250.
  // Forms of other types are cancelled.
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFindElement*>(&f);
    if (!d) return mrCancel;
    EXPECT_EQ(d->GetKind(), fkNode);
    d->cbSel->SetChecked(true);
    d->coSzam->SetCaption(++rounds == 1 ? "999" : "250");
    return mrOk;
  };
  window_->Action("acKeres")->Execute();
  EXPECT_EQ(rounds, 2) << "the number that names no node kept the dialog open";
  ASSERT_FALSE(ShownWindowBoxes().empty());
  EXPECT_NE(ShownWindowBoxes().back().find("999"), std::string::npos);
  EXPECT_TRUE(Db().Nodes().Flags().HasFlag(250, kFlagsSelected));
  const TProjector& p = *v->Projector();
  EXPECT_NEAR((p.WinLeft + p.WinRight) / 2, 9, 1e-9);
  EXPECT_NEAR((p.WinBottom + p.WinTop) / 2, 12, 1e-9);
  EXPECT_NEAR(p.WinRight - p.WinLeft, width, 1e-9) << "the scale kept";
  EXPECT_EQ(LastFind().Number, 250);
  EXPECT_FALSE(window_->IconPanel->Button("btnkeres")->Down()) << "the button released";
}

TEST_F(ViewTasksUseCase, TheFilterNarrowedToBeamsLetsSelectAllTakeTheBeamAlone) {
  BuildSlab();
  Db().Lines().SetKind(1, lkBeam);
  window_->Desktop->GeometryChanged();
  ASSERT_NE(window_->Kijelolo, nullptr);
  window_->UpdateAllActions();
  // Execute returns while the palette is still in its modal state, which lets the test go on to
  // press the palette's own buttons.
  window_->Action("acJelol")->Execute();
  ASSERT_TRUE(SelectionPalette->Modal) << "the selection tool runs on the palette";
  TTestResponder r;
  bool shown = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmTreeSzuro*>(&f);
    if (!d) return mrCancel;
    shown = true;
    // The tree as the user leaves it with the beams alone checked.
    d->LoadKinds(SelectionPalette->AllowedKinds(), TObjKindSet::Of({4}));
    return mrOk;
  };
  window_->UpdateAllActions();
  // The filter dialog opens and closes within this call, so shown already tells whether the
  // handler met it.
  window_->PopupAction("acpopFilter")->Execute();
  ASSERT_TRUE(shown) << "the pop-up item presses the palette's filter button";
  EXPECT_TRUE(SelectionPalette->Filter() == TObjKindSet::Of({4}));
  window_->Kijelolo->btnOsszes->Click();
  window_->Kijelolo->btnOK->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(SelectionPalette->Modal);
  EXPECT_EQ(Db().Lines().SelectedCount(), 1);
  EXPECT_TRUE(Db().Lines().Flags().HasFlag(1, kFlagsSelected));
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0);
  EXPECT_EQ(Db().Surfaces().SelectedCount(), 0);
}
