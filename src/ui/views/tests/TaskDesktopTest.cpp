// The task desktop splits, closes, moves, maximizes and restores its panels in fractions of its client area, keeps the splitter tree consistent, closes panels a move leaves too small, never lets a degenerate layout turn frames into NaN, and keeps clicks out while busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Lays out a TTaskDesktop inside a shown form and compares the result with frames worked out by
// hand. The subclass builds plain TTaskPanel objects through the desktop's two creation hooks, so
// splits and the first panel use the same path. Tests on the fixture begin with one panel over the
// whole desktop, split it, and then read back panel frames and splitter fields. Panels and
// splitters are reached by index from 1, and 0 stands for no splitter. Work that travels by posted
// message shows only after Application->ProcessMessages.
class TTestDesktop : public TTaskDesktop {
 public:
  using TTaskDesktop::TTaskDesktop;
  void CreateFirstPanel() override { Make(nullptr, 0, 0, 1, 1); }
  void CreateSplitPanel(TTaskPanel* source, float l, float t, float w, float h) override { Make(source, l, t, w, h); }

 private:
  // The frame is taken as given; the source only lends its splitter index, and the first panel,
  // without a source, gets 0. The panel is created before AddPanel puts it in the desktop's list.
  void Make(TTaskPanel* source, float l, float t, float w, float h) {
    auto* p = new TTaskPanel(Owner(), this, source ? source->SplitterIndex : 0, l, t, w, h);
    p->Create();
    AddPanel(p);
  }
};

// Counts the busy calls and does nothing else, so a test can tell one notification from two.
class TBusyTask : public TTaskObj {
 public:
  TBusyTask() : TTaskObj(kLevelTool) {}
  void BeginBusy() override { ++begins; }
  void EndBusy() override { ++ends; }
  int begins = 0, ends = 0;
};

class TaskDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The task manager comes before the form and is freed after it, so it is there for as long as
    // the panels live.
    CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 804, 604);
    // The form owns the desktop, so freeing the form in TearDown takes the desktop with it and no
    // test deletes it.
    desktop = new TTestDesktop(form, form);
    desktop->Create();
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    FreeTaskManager();
    // Runs the queue empty, so that nothing posted during one test is left for the next.
    Application->ProcessMessages();
  }
  // Returns a copy as left, top, width, height, which later moves do not change. The index counts
  // from 1 and must name an existing panel.
  std::vector<float> FrameOf(int32_t i) const {
    const TTaskPanel* p = desktop->GetPanel(i);
    return {p->Frame[0], p->Frame[1], p->Frame[2], p->Frame[3]};
  }
  // A | (B over C), then A split again into A | A2:
  // A (0, 0, .25, 1), A2 (.25, 0, .25, 1), B (.5, 0, .5, .5), C (.5, .5, .5, .5).
  void FourPanels() {
    // The order fixes the numbering: the first split makes splitter 1, the second parts B from C
    // with splitter 2, and the third halves A with splitter 3. New panels go to the end of the
    // list, which therefore reads A, B, C, A2.
    desktop->SplitVertical(1, 0.5);
    desktop->SplitHorizontal(2, 0.5);
    desktop->SplitVertical(1, 0.5);
    ASSERT_EQ(desktop->PanelCount(), 4);
    ASSERT_EQ(desktop->SplitterCount(), 3);
  }

  TForm* form = nullptr;
  TTestDesktop* desktop = nullptr;
};

// Takes width and height, not right and bottom. The tolerance is there because frames are floats
// that have been scaled.
void ExpectFrame(const std::vector<float>& f, float l, float t, float w, float h) {
  EXPECT_NEAR(f[0], l, 1e-6);
  EXPECT_NEAR(f[1], t, 1e-6);
  EXPECT_NEAR(f[2], w, 1e-6);
  EXPECT_NEAR(f[3], h, 1e-6);
}

TEST_F(TaskDesktop, SplittingAndClosingTheFirstPanelKeepTheTreeConsistent) {
  ASSERT_EQ(desktop->PanelCount(), 1);
  desktop->ClosePanel(1, true, true);  // never split: nothing
  EXPECT_EQ(desktop->PanelCount(), 1);
  desktop->SplitHorizontal(1, 0.5);
  ASSERT_EQ(desktop->PanelCount(), 2);
  ExpectFrame(FrameOf(1), 0, 0, 1, 0.5f);
  ExpectFrame(FrameOf(2), 0, 0.5f, 1, 0.5f);
  ASSERT_EQ(desktop->SplitterCount(), 1);
  const TSplitPanel* s = desktop->GetSplitter(1);
  EXPECT_FALSE(s->Vertical);
  EXPECT_FLOAT_EQ(s->Position, 0.5f);
  // With no splitter above it, the first one has parent 0; both panels name it as theirs.
  EXPECT_EQ(s->ParentSplitter, 0);
  EXPECT_EQ(desktop->GetPanel(1)->SplitterIndex, 1);
  EXPECT_EQ(desktop->GetPanel(2)->SplitterIndex, 1);
  // The closed half goes back to its neighbour: height 0.5 becomes 1, and the splitter between
  // them disappears.
  desktop->ClosePanel(2, true, true);
  ASSERT_EQ(desktop->PanelCount(), 1);
  ExpectFrame(FrameOf(1), 0, 0, 1, 1);
  EXPECT_EQ(desktop->SplitterCount(), 0);
  EXPECT_EQ(desktop->GetPanel(1)->SplitterIndex, 0);
}

TEST_F(TaskDesktop, ClosingAPanelWithANestedSplitterHandsItToTheParent) {
  desktop->SplitVertical(1, 0.5);
  desktop->SplitHorizontal(2, 0.5);
  desktop->ClosePanel(1, true, false);  // A goes; B over C fill the desktop
  ASSERT_EQ(desktop->PanelCount(), 2);
  ExpectFrame(FrameOf(1), 0, 0, 1, 0.5f);
  ExpectFrame(FrameOf(2), 0, 0.5f, 1, 0.5f);
  ASSERT_EQ(desktop->SplitterCount(), 1);
  // The nested splitter was number 2, below splitter 1 and spanning 0.5 to 1. With splitter 1 gone
  // it moves up to number 1, has no parent, and spans the whole width from 0.
  EXPECT_EQ(desktop->GetSplitter(1)->ParentSplitter, 0);
  EXPECT_FLOAT_EQ(desktop->GetSplitter(1)->Start, 0);
  EXPECT_FLOAT_EQ(desktop->GetSplitter(1)->Length, 1);
  EXPECT_EQ(desktop->GetPanel(1)->SplitterIndex, 1);
}

// One move of splitter 1 in the four-panel layout. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores; frames needs one entry for each panel
// that is left.
struct TMoveCase {
  const char* name;
  bool proportional;
  double to;
  int32_t panels;
  std::vector<std::vector<float>> frames;  // of the panels left, in list order
};

class DesktopMoves : public TaskDesktop, public ::testing::WithParamInterface<TMoveCase> {};

TEST_P(DesktopMoves, TheMainSplitterRescalesItsRegion) {
  const TMoveCase& c = GetParam();
  FourPanels();
  // In DefaultRight, A2 grows from width 0.25 to 0.5 and A stays. In ProportionalRight the left
  // side is scaled by 0.75 / 0.5 = 1.5, so A and A2 both become 0.375 wide, while B and C halve to
  // 0.25. In DefaultLeftOverruns the target 0.2 lies left of A2's start at 0.25, so A2 goes and A
  // ends at 0.2.
  desktop->MoveSplitter(1, c.proportional, c.to);
  // Stops the test on a wrong count, since the loop below indexes both the panels and the expected
  // frames by it.
  ASSERT_EQ(desktop->PanelCount(), c.panels);
  for (int32_t i = 1; i <= c.panels; ++i) {
    SCOPED_TRACE(i);
    const auto& f = c.frames[size_t(i - 1)];
    ExpectFrame(FrameOf(i), f[0], f[1], f[2], f[3]);
  }
  EXPECT_FLOAT_EQ(desktop->GetSplitter(1)->Position, float(c.to));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopMoves,
    ::testing::Values(
        // Only the panels on the splitter follow it.
        TMoveCase{"DefaultRight", false, 0.75, 4, {{0, 0, .25f, 1}, {.75f, 0, .25f, .5f}, {.75f, .5f, .25f, .5f}, {.25f, 0, .5f, 1}}},
        // Everything of the region stretches.
        TMoveCase{"ProportionalRight", true, 0.75, 4, {{0, 0, .375f, 1}, {.75f, 0, .25f, .5f}, {.75f, .5f, .25f, .5f}, {.375f, 0, .375f, 1}}},
        TMoveCase{"ProportionalLeft", true, 0.25, 4, {{0, 0, .125f, 1}, {.25f, 0, .75f, .5f}, {.25f, .5f, .75f, .5f}, {.125f, 0, .125f, 1}}},
        // A panel overrun by the move collapses and is closed.
        TMoveCase{"DefaultLeftOverruns", false, 0.2, 3, {{0, 0, .2f, 1}, {.2f, 0, .8f, .5f}, {.2f, .5f, .8f, .5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskDesktop, TheNestedSplittersFollowAProportionalMove) {
  FourPanels();
  desktop->MoveSplitter(1, true, 0.75);
  // Splitter 3 stood at 0.25, half way to the main one, and keeps that ratio: 0.25 * 1.5 = 0.375.
  EXPECT_FLOAT_EQ(desktop->GetSplitter(3)->Position, 0.375f);  // parallel, scaled
  EXPECT_FLOAT_EQ(desktop->GetSplitter(2)->Start, 0.75f);      // across, its end on the moved one
  EXPECT_FLOAT_EQ(desktop->GetSplitter(2)->Length, 0.25f);
}

TEST_F(TaskDesktop, AMoveLeavingAPanelUnderTenPixelsClosesIt) {
  desktop->SplitVertical(1, 0.5);
  // Derived from the real client width, so the left panel comes out about 5 pixels wide whatever
  // the form's borders take.
  const double tiny = 5.0 / desktop->DesktopClientRect().Width();
  desktop->MoveSplitter(1, false, tiny);
  ASSERT_EQ(desktop->PanelCount(), 1);
  ExpectFrame(FrameOf(1), 0, 0, 1, 1);
  EXPECT_EQ(desktop->SplitterCount(), 0);
}

TEST_F(TaskDesktop, DegenerateMovesLeaveNoNaNInTheLayout) {
  desktop->SplitVertical(1, 0.5);
  // A target that is not a number must leave the layout as it was, so the first panel is still
  // half the width.
  desktop->MoveSplitter(1, true, std::nan(""));
  ExpectFrame(FrameOf(1), 0, 0, 0.5f, 1);
  // A side without extent: the splitter sits on the desktop's edge.
  desktop->GetSplitter(1)->Position = 0;
  // The fields are set by hand to build the empty side directly. Scaling it by new over old extent
  // would mean 0.4 / 0, and 0 times infinity is NaN.
  desktop->GetPanel(1)->Frame[2] = 0;
  desktop->GetPanel(2)->Frame[0] = 0;
  desktop->GetPanel(2)->Frame[2] = 1;
  desktop->MoveSplitter(1, true, 0.4);
  for (int32_t i = 1; i <= desktop->PanelCount(); ++i)
    for (float v : FrameOf(i)) EXPECT_TRUE(std::isfinite(v));
}

// The four floats are edges, unlike a panel's Frame, which holds width and height.
struct TPixelCase {
  float l, t, r, b;
  TRect expected;
};

class FramePixels : public ::testing::TestWithParam<TPixelCase> {};

TEST_P(FramePixels, LieBetweenTheBars) {
  const TPixelCase& c = GetParam();
  // Half of 800 is 400: the left panel ends at 399 and the right one starts at 402, which leaves
  // the bar its room. Edges at 0 or 1 give up no pixels, and values beyond them, such as -0.1 and
  // 1.2, are held at the client area.
  EXPECT_EQ(FramePixelRect(c.l, c.t, c.r, c.b, 800, 600), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePixels,
                         ::testing::Values(TPixelCase{0, 0, 1, 1, {0, 0, 800, 600}},
                                           TPixelCase{0, 0, 0.5f, 1, {0, 0, 399, 600}},
                                           TPixelCase{0.5f, 0, 1, 0.5f, {402, 0, 800, 299}},
                                           TPixelCase{-0.1f, 0, 1.2f, 1, {0, 0, 800, 600}}));

TEST_F(TaskDesktop, MaximizingWantsTwoPanelsAndRestoringGivesBackFramesAndWindow) {
  desktop->Maximize(1);
  EXPECT_EQ(desktop->MaximizedIndex, 0);
  desktop->SplitVertical(1, 0.5);
  TTaskPanel* p = desktop->GetPanel(2);
  p->WindowPending = false;  // as after its first paint
  p->Projector()->SetWindow(10, 10, 20, 20);
  // A reference to the live projector, so it shows the window after maximizing and restoring; the
  // values of before have to be copied out.
  const TProjector& pr = *p->Projector();
  const double before[4] = {pr.WinLeft, pr.WinBottom, pr.WinRight, pr.WinTop};
  desktop->Maximize(2);
  EXPECT_EQ(desktop->MaximizedIndex, 2);
  ExpectFrame(FrameOf(2), 0, 0, 1, 1);
  EXPECT_FALSE(desktop->GetPanel(1)->Visible());
  // Resizing while maximized gives the restored panel another aspect ratio, so the old window can
  // no longer fit exactly along both axes.
  form->SetBounds(30, 30, 700, 500);
  Application->ProcessMessages();
  desktop->Restore();
  EXPECT_EQ(desktop->MaximizedIndex, 0);
  ExpectFrame(FrameOf(2), 0.5f, 0, 0.5f, 1);
  // The window of before, fitted to the panel's new size: centred, and
  // exact along one axis.
  EXPECT_NEAR((pr.WinLeft + pr.WinRight) / 2, 15, 1e-6);
  EXPECT_NEAR((pr.WinBottom + pr.WinTop) / 2, 15, 1e-6);
  const bool sameWidth = std::abs(pr.WinLeft - before[0]) < 1e-6 && std::abs(pr.WinRight - before[2]) < 1e-6;
  const bool sameHeight = std::abs(pr.WinBottom - before[1]) < 1e-6 && std::abs(pr.WinTop - before[3]) < 1e-6;
  EXPECT_TRUE(sameWidth || sameHeight);
  EXPECT_TRUE(desktop->GetPanel(1)->Visible());
}

TEST_F(TaskDesktop, BusyKeepsASecondBracketOutAndTellsTheTaskOnce) {
  auto t = std::make_unique<TBusyTask>();
  // StartTask takes over ownership, so a plain pointer is kept for reading the counters.
  TBusyTask* task = t.get();
  TaskManager->StartTask(std::move(t));
  EXPECT_TRUE(desktop->TryBeginBusy());
  EXPECT_FALSE(desktop->TryBeginBusy());
  EXPECT_EQ(task->begins, 1);
  desktop->EndBusy();
  // The second call finds no open bracket and must not reach the task, so ends stays at 1.
  desktop->EndBusy();
  EXPECT_EQ(task->ends, 1);
}

TEST_F(TaskDesktop, ACloseRequestPostedByAPanelClosesIt) {
  desktop->SplitHorizontal(1, 0.5);
  Application->Post(desktop->Handle(), WM_TASKDESKTOP_CLOSEPANEL, 2, 0);
  Application->ProcessMessages();
  EXPECT_EQ(desktop->PanelCount(), 1);
  // The panel's close button posts the same request.
  desktop->SplitHorizontal(1, 0.5);
  TAction* close = desktop->GetPanel(2)->ButtonActions[pbClose];
  // Refreshes the enabled state, which the next line relies on before the action is executed.
  close->Update();
  ASSERT_TRUE(close->Enabled());
  close->Execute();
  EXPECT_EQ(desktop->PanelCount(), 2);  // posted, not yet handled
  Application->ProcessMessages();
  EXPECT_EQ(desktop->PanelCount(), 1);
}

TEST_F(TaskDesktop, TheMetafileHoldsTheDesktopPicture) {
  desktop->SplitVertical(1, 0.5);
  const std::unique_ptr<TBitmap> bitmap = desktop->RenderBitmap();
  const std::unique_ptr<TMetafile> picture = desktop->RenderMetafile();
  EXPECT_EQ(picture->Width(), bitmap->Width());
  EXPECT_EQ(picture->Height(), bitmap->Height());
  const auto& records = picture->Records();
  ASSERT_FALSE(records.empty());
  // The picture is carried by exactly one bitmap record, of the same size as the rendered bitmap.
  const auto bitmaps = std::count_if(records.begin(), records.end(), [](const TMetaRecord& r) { return r.Op == TMetaOp::Bitmap; });
  EXPECT_EQ(bitmaps, 1);
}

TEST_F(TaskDesktop, DraggingASplitterMovesItWhereTheMouseLetGo) {
  desktop->SplitVertical(1, 0.5);
  TSplitPanel* s = desktop->GetSplitter(1);
  const int32_t w = desktop->DesktopClientRect().Width();
  s->BeginDrag(w / 2, false);
  ASSERT_TRUE(s->Dragging);
  s->DragTo(w / 4, false);
  s->DragTo(-50, false);  // held at the limit
  EXPECT_EQ(s->DragPos, 0);
  // The drag goes on after being held at the limit, and the last position before letting go is the
  // one that counts.
  s->DragTo(w / 4, false);
  s->EndDrag(false);
  EXPECT_FALSE(s->Dragging);
  // The target is a whole pixel, so the expected fraction uses the same integer division: at a
  // width of 803, 803 / 4 is 200 and the position 200 / 803.
  EXPECT_NEAR(desktop->GetSplitter(1)->Position, double(w / 4) / w, 1e-6);
  // Let go on the bar itself: nothing moves.
  s = desktop->GetSplitter(1);
  const float before = s->Position;
  s->BeginDrag(0, false);
  s->EndDrag(false);
  EXPECT_FLOAT_EQ(desktop->GetSplitter(1)->Position, before);
}

}  // namespace
