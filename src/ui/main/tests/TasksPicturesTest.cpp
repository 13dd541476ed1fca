// The model-view tasks' windows on an X display, written beside the build
// for a person to look at: the selection palette with its shape palette
// rolled out, a selection highlighted in split views, the delete
// dialog over a selection, the zoom window being drawn, the find dialog
// and the element-type filter.
#include <gtest/gtest.h>

#include <string>

#include "edit/geometry/frmTorles.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/ZoomTask.h"
#include "ui/tasks/frmFindElement.h"
#include "ui/tasks/frmTreeSzuro.h"
#include "ui/tasks/frmJelTip.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// Draws the selection, deletion, zoom, find and filter tools in a real main window and keeps PNG
// pictures of them. One plain test starts a virtual X display and runs the fixture's tests on it
// as a child process. Each of those opens a window, builds the same slab, drives the tools through
// actions, TaskManager or direct calls, lets the messages run, then grabs pictures and counts
// drawn pixels. The counts show only that something was painted; the look is left to a person.
// Application and TaskManager are shared by the tests, so each test frees its window and pumps
// messages before it ends.
std::string TasksPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../tasks-" + name + ".png"; }

struct TasksPicturesChild : PicturesChild {
  // Handling a message can post another, so the queue is pumped a fixed 20 times before the single
  // idle pass. The bound keeps a window that keeps posting from hanging the test.
  void Settle() {
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    Application->Idle();
  }
  // The caller owns the window and frees it. The wait uses EXPECT because a fatal assertion needs
  // a function returning void; after a failed wait the test still goes on with the window.
  TfrmKorv* OpenWindow() {
    TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
    w->SetWindowState(TWindowState::wsNormal);
    w->SetBounds(0, 0, 1000, 700);
    w->Show();
    EXPECT_TRUE(WaitUntilShown(w));
    return w;
  }
  // A slab of 4 x 3 nodes seen from above, with a beam along its front.
  void BuildSlab(TfrmKorv* w) {
    TKorvDataBase& db = *w->Desktop->Database;
    // 4 x 3 gives 12 nodes one unit apart, x from 0 to 3 and y from 0 to 2. The world points and
    // indices in the tests below depend on this layout.
    fixture::BuildGrid(db, 4, 3);
    db.Lines().SetKind(1, lkBeam);
    // The tables were edited directly, so the desktop is told before the view is zoomed to the new
    // extent.
    w->Desktop->GeometryChanged();
    w->Desktop->ActiveView()->SetViewKind(kViewXY);
    w->Desktop->ActiveView()->ZoomAll();
    // The idle task takes the model as the page change would give it.
    w->StartPageTask();
  }
};

}  // namespace

TEST(TasksPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  // The filter must follow the fixture's name: one that matches no test would run none of them. A
  // negative code means the child could not be run and skips with the reason in why; any other
  // nonzero code fails.
  const int code = RunOnVirtualDisplay("TasksPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the tasks' windows did not all show on the X display";
}

TEST_F(TasksPicturesChild, BothPalettes) {
  TfrmKorv* w = OpenWindow();
  BuildSlab(w);
  ASSERT_NE(w->Kijelolo, nullptr);
  // The palette is shown directly, without the selection tool, so this is its form outside the
  // modal use pictured in the next test.
  w->Kijelolo->Show();
  w->Kijelolo->PlaceDefault();
  w->Kijelolo->SetMode(TKijeloloState::kInvert);
  w->Kijelolo->btnTipusRoll();
  Settle();
  ASSERT_TRUE(w->JelTip->Visible());
  // The shape palette must start exactly where the selection palette ends, with no gap or overlap.
  EXPECT_EQ(w->JelTip->Top(), w->Kijelolo->Top() + w->Kijelolo->Height());
  EXPECT_TRUE(GrabToPng(w, TasksPicture("palettes")));
  EXPECT_GE(Grab(w->Kijelolo).ShownPixels(), 50) << "the palette shows nothing";
  EXPECT_GE(Grab(w->JelTip).ShownPixels(), 30) << "the shape palette shows nothing";
  w->JelTip->GombClick(w->JelTip->btnKorcikk);
  Settle();
  EXPECT_TRUE(GrabToPng(w->Kijelolo, TasksPicture("palette-sector")));
  w->Free();
  Application->ProcessMessages();
}

TEST_F(TasksPicturesChild, TheModalPaletteAndTheFiveRubberBands) {
  TfrmKorv* w = OpenWindow();
  BuildSlab(w);
  w->Kijelolo->PlaceDefault();
  // Refreshes the actions' states first, since the action is executed from code without waiting
  // for an idle pass to do it.
  w->UpdateAllActions();
  w->Action("acJelol")->Execute();
  Settle();
  ASSERT_TRUE(w->Kijelolo->Visible());
  ASSERT_TRUE(w->Kijelolo->btnOK->Visible());
  EXPECT_TRUE(GrabToPng(w, TasksPicture("modal-palette")));
  EXPECT_GE(Grab(w->Kijelolo).ShownPixels(), 50);
  w->Kijelolo->btnCancel->Click();
  Settle();
  // Fetched after Cancel has closed the palette. The pointer is used again in each round of the
  // loop, so ending a shape task must leave this task alive.
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  TViewPanel* view = w->Desktop->ActiveView();
  // Each shape's points, the last where the cursor stands.
  const struct {
    uint8_t shape;
    const char* name;
    std::vector<TVector3> points;
  } shapes[] = {
      {0, "box", {{0.5, 0.5, 0}, {2.5, 1.5, 0}}},
      {1, "skewbox", {{0.2, 0.2, 0}, {2.2, 1.2, 0}, {1.5, 2, 0}}},
      {2, "sector", {{1.5, 1, 0}, {2.5, 1, 0}, {1.2, 1.8, 0}}},
      {3, "ring", {{1.5, 1, 0}, {2.5, 1, 0}, {1.5, 0.1, 0}, {1.9, 1, 0}}},
      {4, "polygon", {{0.3, 0.3, 0}, {2.7, 0.4, 0}, {2.5, 1.7, 0}, {1.2, 1.2, 0}, {0.4, 1.8, 0}}},
  };
  for (const auto& s : shapes) {
    // The first point is handed over as the press that begins the shape, before the task starts,
    // so the loop over clicks begins at the second point.
    for (TTaskCursor* c : {idle->Cursor(), idle->AuxCursor()})
      if (c) c->PressPoint = s.points[0];
    idle->StartShapeTask(s.shape);
    auto* task = dynamic_cast<TParcTeglaTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(task, nullptr) << s.name;
    TTaskCursor* band = task->AuxCursor();
    // Clicks only the points between the first and the last. The box has two points and gets no
    // click here, the ring has four and gets two, the polygon has five and gets three; the last
    // point stays open so the band is still being drawn.
    for (size_t i = 1; i + 1 < s.points.size(); ++i) {
      band->Point = s.points[i];
      task->Execute();
    }
    // The sweep counter-clockwise for the sector and the ring.
    if (auto* arc = dynamic_cast<TParcIvTaszk*>(task)) arc->Sweep(0.3);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(band->PointToPixel(s.points.back(), x, y));
    view->FocusPanel();
    Application->ProcessMessages();
    // Set after the messages are pumped, so that nothing handled there can move the point before
    // the band is shown.
    band->Point = s.points.back();
    band->ShowIfHidden();
    band->SetPos({x, y});
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(view, TasksPicture(std::string("rubber-") + s.name))) << s.name;
    // Ends the unfinished shape and repaints the views, so the next picture does not carry this
    // band.
    TaskManager->EndTasksFrom(12);
    w->Desktop->InvalidateAllViews({0});
    Settle();
  }
  w->Free();
  Application->ProcessMessages();
}

TEST_F(TasksPicturesChild, ASelectionInSplitViews) {
  TfrmKorv* w = OpenWindow();
  BuildSlab(w);
  w->Action("acAblFugg")->Execute();
  ASSERT_EQ(w->Desktop->ViewCount(), 2);
  w->Desktop->View(2)->SetViewKind(kViewPersp);
  w->Desktop->View(2)->ZoomAll();
  Settle();
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  // Two nodes, the beam and one slab element picked, one at a time.
  for (const auto& [kind, index] : {std::pair{0, 1}, std::pair{0, 6}, std::pair{3, 1}, std::pair{4, 5}}) {
    TAzonositasRec hit;
    hit.Clear();
    hit.Kind = uint8_t(kind);
    hit.Index = index;
    idle->PickObject(hit, true);
  }
  Settle();
  TKorvDataBase& db = *w->Desktop->Database;
  EXPECT_EQ(db.Nodes().SelectedCount(), 2);
  EXPECT_EQ(db.Lines().SelectedCount(), 1);
  EXPECT_EQ(db.Surfaces().SelectedCount(), 1);
  EXPECT_TRUE(GrabToPng(w, TasksPicture("selection-split")));
  // Views are numbered from 1, and each is checked by itself because one blank view would not show
  // in a count over the whole window.
  for (int i = 1; i <= 2; ++i) EXPECT_GE(Grab(w->Desktop->View(i)).ShownPixels(), 500) << "view " << i;
  w->Free();
  Application->ProcessMessages();
}

TEST_F(TasksPicturesChild, TheDeleteDialog) {
  TfrmKorv* w = OpenWindow();
  BuildSlab(w);
  TKorvDataBase& db = *w->Desktop->Database;
  // Puts a load on node 2, so the selection holds a load as well as geometry when the dialog
  // opens.
  db.Loads().AddLoad(fixture::MakeLoad(1, 2, 1));
  w->Desktop->ActiveView()->SetSwitch(14, 1);
  Settle();
  w->Action("acSelectAll")->Execute();
  ASSERT_GT(db.Nodes().SelectedCount(), 0);
  TTestResponder r;
  bool shown = false;
  // Runs inside the Execute call below, in place of a user at the modal form. A different form is
  // cancelled and leaves shown false, which fails the test afterwards.
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmTorles*>(&f);
    if (!d) return mrCancel;
    shown = true;
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(d, TasksPicture("delete-dialog")));
    EXPECT_GE(Grab(d).ShownPixels(), 500) << "the dialog shows nothing";
    return mrCancel;
  };
  w->Action("acDelete")->Execute();
  EXPECT_TRUE(shown);
  EXPECT_EQ(db.NodeCount(), 12) << "Cancel deletes nothing";
  w->Free();
  Application->ProcessMessages();
}

TEST_F(TasksPicturesChild, TheZoomWindow) {
  TfrmKorv* w = OpenWindow();
  BuildSlab(w);
  TViewPanel* view = w->Desktop->ActiveView();
  view->FocusPanel();
  Settle();
  view->PressViewButton(TZoomTask::kZoomIn);
  auto* task = dynamic_cast<TZoomTask*>(TaskManager->CurrentTask);
  ASSERT_NE(task, nullptr);
  TTaskCursor* band = task->AuxCursor();
  ASSERT_NE(band, nullptr);
  // The pointer over the view: a click at the first corner, then on to the second.
  auto pointerTo = [&](const TVector3& at) {
    int32_t x = 0, y = 0;
    // A failed assertion here leaves only the lambda, so the test itself continues with the
    // pointer unmoved.
    ASSERT_TRUE(band->PointToPixel(at, x, y));
    const TPoint screen = view->ClientToScreen(Point(x, y));
    // The pointer and the last message's position are set alike, so code reading either one finds
    // the same place as the move sent to the task.
    SetCursorPos(screen);
    SetLastMessageCursorPos(screen);
    TaskManager->MouseMove(view, 0, x, y);
  };
  pointerTo({0.5, 0.4, 0});
  TaskManager->Click(view);
  ASSERT_EQ(task->CornerCount, 1);
  // The second corner is only pointed at, not clicked, which keeps the zoom window open for the
  // picture and the button down until the task is ended.
  pointerTo({2.2, 1.6, 0});
  Settle();
  EXPECT_TRUE(view->Buttons[pbKind1]->Down());
  EXPECT_TRUE(GrabToPng(w, TasksPicture("zoom-window")));
  TaskManager->EndTasksFrom(kLevelZoom);
  EXPECT_FALSE(view->Buttons[pbKind1]->Down());
  w->Free();
  Application->ProcessMessages();
}

TEST_F(TasksPicturesChild, TheFindDialog) {
  TfrmKorv* w = OpenWindow();
  BuildSlab(w);
  Settle();
  TTestResponder r;
  bool shown = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFindElement*>(&f);
    if (!d) return mrCancel;
    shown = true;
    d->SetKind(fkBeam);
    d->coSzam->SetCaption("1");
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(d, TasksPicture("find-dialog")));
    EXPECT_GE(Grab(d).ShownPixels(), 500) << "the dialog shows nothing";
    return mrCancel;
  };
  w->UpdateAllActions();
  w->Action("acKeres")->Execute();
  EXPECT_TRUE(shown);
  w->Free();
  Application->ProcessMessages();
}

TEST_F(TasksPicturesChild, TheElementTypeFilter) {
  TfrmKorv* w = OpenWindow();
  BuildSlab(w);
  w->Kijelolo->PlaceDefault();
  w->UpdateAllActions();
  w->Action("acJelol")->Execute();
  Settle();
  TTestResponder r;
  bool shown = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmTreeSzuro*>(&f);
    if (!d) return mrCancel;
    shown = true;
    // Loads a fixed choice, so the picture does not depend on the filter the palette held.
    d->LoadKinds(TKijeloloState::DefaultAllowedKinds(), TObjKindSet::Of({0, 4, 13}));
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(d, TasksPicture("element-type-filter")));
    EXPECT_GE(Grab(d).ShownPixels(), 500) << "the dialog shows nothing";
    return mrCancel;
  };
  w->Kijelolo->btnSzuro->Click();
  EXPECT_TRUE(shown);
  // Cancelling the filter dialog leaves the selection tool running, so the palette is cancelled
  // too before the window is freed.
  w->Kijelolo->btnCancel->Click();
  Settle();
  w->Free();
  Application->ProcessMessages();
}
