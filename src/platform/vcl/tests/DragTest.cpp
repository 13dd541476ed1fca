// Dragging between controls by real pointer input: who is asked, who gets the drop, what the source hears, the cursor shown, a click that stays a click, lists keeping their selection, and controls freed mid-drag; also size limits.
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <string>

namespace {
// Two panels on a shown form, with a as the drag source and b as the usual target. The handlers
// append to log, so one string comparison checks both which events ran and their order.
struct Drag : ::testing::Test {
  TForm form{nullptr};
  TPanel* a = nullptr;
  TPanel* b = nullptr;
  std::string log;
  void SetUp() override {
    form.SetBounds(0, 0, 400, 200);
    a = Add<TPanel>(10, 10, 100, 100);
    b = Add<TPanel>(200, 10, 100, 100);
    form.Show();
    a->OnMouseDown = [this](TObject*, TMouseButton btn, TShiftState, int, int) {
      // The drag begins without the immediate flag and with a threshold of 5: a move from x 50 to
      // 53 stays a click, one to 240 becomes a drag.
      if (btn == TMouseButton::mbLeft) a->BeginDrag(false, 5);
    };
    a->OnStartDrag = [this](TObject*, TDragObject*&) { log += "start "; };
    a->OnEndDrag = [this](TObject*, TObject* t, int x, int y) {
      // A dash stands for no target, and ? for an object that is neither panel. With a target the
      // point is in the target's coordinates, without one in the source's, so the same release
      // reads b@50,40 or -@240,40.
      log += "end:" + std::string(t == b ? "b" : t == a ? "a" : t ? "?" : "-") + "@" + std::to_string(x) + "," +
             std::to_string(y);
    };
  }
  // Runs while the form and its panels still live, so a drag the test left running is caught here
  // instead of being ended by their destruction.
  void TearDown() override { EXPECT_EQ(DragSource(), nullptr); }
  template <class T>
  T* Add(int l, int t, int w, int h) {
    auto* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(l, t, w, h);
    return c;
  }
  // Logs what a target is asked and given.
  void Listen(TControl* t, const std::string& name, bool accept) {
    // The name and the answer are captured by value because the handler runs after Listen has
    // returned. The source is a itself, since the fixture's OnStartDrag puts no drag object in its
    // place.
    t->OnDragOver = [=, this](TObject*, TObject* src, int, int, TDragState s, bool& ok) {
      EXPECT_EQ(src, a);
      log += name + (s == TDragState::dsDragEnter ? "+ " : s == TDragState::dsDragLeave ? "- " : ". ");
      ok = accept;
    };
    t->OnDragDrop = [=, this](TObject*, TObject* src, int x, int y) {
      EXPECT_EQ(src, a);
      log += name + " drop@" + std::to_string(x) + "," + std::to_string(y) + " ";
    };
  }
  static Qt::CursorShape Shown() {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
  }
};

// Points are in a's client coordinates: b's (50, 40) is a's (240, 40).
struct DragCase {
  const char* name;
  bool bListens, bAccepts;
  int moveX;      // where the pointer goes after the press at (50, 40)
  bool escape;    // Escape before the release
  int releaseX;
  Qt::CursorShape cursor;  // shown after the move
  const char* log;
};

// The move to 240 logs b+ and b. (enter, then over). The release asks once more with b., leaves
// with b-, and only then drops and tells the source. Escape skips the second question and the
// drop. A release at 60 is over a, which has no handler, so b gets its b- but no drop, although it
// had accepted at the move.
const DragCase kDragCases[] = {
    {"DroppedOnATargetThatTakesIt", true, true, 240, false, 240, Qt::DragCopyCursor,
     "start b+ b. b. b- b drop@50,40 end:b@50,40"},
    {"RefusedByTheTarget", true, false, 240, false, 240, Qt::ForbiddenCursor, "start b+ b. b. b- end:-@240,40"},
    {"ATargetWithoutHandlerTakesNothing", false, false, 240, false, 240, Qt::ForbiddenCursor, "start end:-@240,40"},
    {"ReleasedBeforeTheThresholdIsAClick", true, true, 53, false, 53, Qt::ArrowCursor, "start end:-@53,40 click"},
    {"EscapeCancels", true, true, 240, true, 240, Qt::ArrowCursor, "start b+ b. b- end:-@240,40"},
    {"TakenAtTheMoveThenReleasedElsewhere", true, true, 240, false, 60, Qt::DragCopyCursor,
     "start b+ b. b- end:-@60,40"},
};

struct DragTable : Drag, ::testing::WithParamInterface<DragCase> {};
}  // namespace

TEST_P(DragTable, AsksTheTargetsAndTellsTheSource) {
  const DragCase& c = GetParam();
  if (c.bListens) Listen(b, "b", c.bAccepts);
  // The leading space parts it from the end entry, which has no trailing one. Only the row under
  // the threshold expects a click, so a finished or cancelled drag must not click as well.
  a->OnClick = [this](TObject*) { log += " click"; };
  SendMouseDown(a, TMouseButton::mbLeft, 50, 40);
  EXPECT_TRUE(a->Dragging());
  SendMouseMove(a, 52, 41, ssLeft);  // within the threshold: nothing yet
  SendMouseMove(a, c.moveX, 40, ssLeft);
  if (c.escape) {
    SendKey(a, VK_ESCAPE);
    EXPECT_FALSE(a->Dragging());
    EXPECT_EQ(Shown(), c.cursor);
  } else {
    EXPECT_EQ(Shown(), c.cursor);
  }
  SendMouseUp(a, TMouseButton::mbLeft, c.releaseX, 40);
  EXPECT_FALSE(a->Dragging());
  // Compared with null directly, because Shown() cannot tell an arrow override from none.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragTable, ::testing::ValuesIn(kDragCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Here a is source and target at once. Leaving b comes before entering a, and the release asks a
// once more before leaving it. No start entry appears because the fixture's OnStartDrag is
// replaced.
TEST_F(Drag, LeavesOneTargetForTheNextAndGivesTheDragObjectAsSource) {
  TDragObject carried;
  a->OnStartDrag = [&](TObject*, TDragObject*& o) { o = &carried; };
  TObject* seen = nullptr;
  for (TControl* t : {static_cast<TControl*>(a), static_cast<TControl*>(b)})
    t->OnDragOver = [&, t](TObject*, TObject* src, int, int, TDragState s, bool&) {
      // The handler leaves its last argument alone, yet the log ends with a as the target, so the
      // flag comes in as true and a handler must clear it to refuse.
      seen = src;
      log += std::string(t == a ? "a" : "b") + (s == TDragState::dsDragEnter ? "+ " : s == TDragState::dsDragLeave ? "- " : ". ");
    };
  SendMouseDown(a, TMouseButton::mbLeft, 50, 40);
  SendMouseMove(a, 240, 40, ssLeft);
  SendMouseMove(a, 70, 40, ssLeft);
  SendMouseUp(a, TMouseButton::mbLeft, 70, 40);
  EXPECT_EQ(seen, &carried);
  EXPECT_EQ(log, "b+ b. b- a+ a. a. a- end:a@70,40");
}

TEST_F(Drag, ASourceOrTargetFreedMidDragEndsItQuietly) {
  // The drop handler frees the source: its end is no one's to hear.
  b->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& ok) { ok = true; };
  b->OnDragDrop = [&](TObject*, TObject*, int, int) {
    log += "drop ";
    // This runs inside the SendMouseUp call on a, so the rest of the release must do without the
    // source. The log stops at drop, with no end entry.
    delete a;
    a = nullptr;
  };
  SendMouseDown(a, TMouseButton::mbLeft, 50, 40);
  SendMouseMove(a, 240, 40, ssLeft);
  SendMouseUp(a, TMouseButton::mbLeft, 240, 40);
  EXPECT_EQ(log, "start drop ");

  // A target freed while the pointer is over it is not asked again.
  auto* src = Add<TPanel>(10, 120, 50, 50);
  // Begun at once, without a threshold. The panel src lies at (10, 120) on the form, so its point
  // (230, -80) is the form's (240, 40), which is inside b.
  src->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { src->BeginDrag(true); };
  int asked = 0;
  b->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& ok) {
    ++asked;
    ok = true;
  };
  SendMouseDown(src, TMouseButton::mbLeft, 10, 10);
  SendMouseMove(src, 230, -80, ssLeft);
  EXPECT_EQ(asked, 2);
  delete b;
  b = nullptr;
  SendMouseUp(src, TMouseButton::mbLeft, 240, -80);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(src->Dragging());

  // The source freed mid-drag takes its drag along.
  src->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { src->BeginDrag(true); };
  SendMouseDown(src, TMouseButton::mbLeft, 10, 10);
  EXPECT_EQ(DragSource(), src);
  delete src;
  EXPECT_EQ(DragSource(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Drag, AListDragsItsWholeSelectionAndAPlainClickStillSelects) {
  auto* lv = Add<TListView>(10, 10, 150, 150);
  lv->SetViewStyle(TViewStyle::vsReport);
  // Two columns of 60 put x 20 in the first and x 90 in the second; the presses below rely on
  // this.
  lv->AddColumn()->SetWidth(60);
  lv->AddColumn()->SetWidth(60);
  lv->SetMultiSelect(true);
  lv->SetRowSelect(true);
  for (const char* s : {"one", "two", "three"}) {
    TListItem* it = lv->Items()->Add();
    it->SetCaption(s);
    it->SubItems()->Add("x");
  }
  lv->Items()->Item(0)->SetSelected(true);
  lv->Items()->Item(1)->SetSelected(true);
  lv->SetDragMode(TDragMode::dmAutomatic);
  lv->SetFullDrag(true);
  int dropped = -1;
  b->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& ok) { ok = true; };
  b->OnDragDrop = [&](TObject*, TObject*, int, int) { dropped = lv->SelCount(); };

  // The second column of a selected row: a full-row drag begins there.
  TListItem* two = lv->Items()->Item(1);
  // Searches downwards for the row's first pixel line, so the test need not know header or row
  // heights. A found row has a Bottom of at least 1, so 0 means not found.
  TRect r{};
  for (int y = 0; y < 150 && !r.Bottom; ++y)
    if (lv->GetItemAt(90, y) == two) r = Rect(90, y, 91, y + 1);
  ASSERT_NE(r.Bottom, 0);
  SendMouseDown(lv, TMouseButton::mbLeft, 90, r.Top);
  EXPECT_TRUE(lv->Dragging());
  SendMouseMove(lv, 260, r.Top, ssLeft);
  SendMouseUp(lv, TMouseButton::mbLeft, 260, r.Top);
  // Counted inside the drop handler: the press must not reduce the selection to the pressed row
  // before it is known whether a drag follows.
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(lv->SelCount(), 2);

  // Pressed and released in place: the row alone is selected.
  SendMouseDown(lv, TMouseButton::mbLeft, 90, r.Top);
  SendMouseUp(lv, TMouseButton::mbLeft, 90, r.Top);
  EXPECT_EQ(lv->SelCount(), 1);
  EXPECT_TRUE(two->Selected());

  // Without full-row drag only the first column begins one.
  lv->SetFullDrag(false);
  SendMouseDown(lv, TMouseButton::mbLeft, 90, r.Top);
  EXPECT_FALSE(lv->Dragging());
  SendMouseUp(lv, TMouseButton::mbLeft, 90, r.Top);
  SendMouseDown(lv, TMouseButton::mbLeft, 20, r.Top);
  EXPECT_TRUE(lv->Dragging());
  SendMouseUp(lv, TMouseButton::mbLeft, 20, r.Top);
  // Empty space below the rows never does.
  SendMouseDown(lv, TMouseButton::mbLeft, 20, 140);
  EXPECT_FALSE(lv->Dragging());
  SendMouseUp(lv, TMouseButton::mbLeft, 20, 140);
}

namespace {
struct LimitCase {
  const char* name;
  int minW, maxW, minH, maxH;
  int w, h;        // asked for
  int gotW, gotH;  // held to
};
// A limit of 0 means none. In the last row 25 is first cut to the largest, 20, and then raised to
// the smallest, 30; the other order would give 20.
const LimitCase kLimitCases[] = {
    {"NoLimits", 0, 0, 0, 0, 5, 500, 5, 500},
    {"TooTallIsCut", 0, 0, 10, 20, 50, 30, 50, 20},
    {"TooShortIsRaised", 0, 0, 10, 20, 50, 3, 50, 10},
    {"WidthLimits", 40, 60, 0, 0, 100, 7, 60, 7},
    {"SmallestWinsOverLargest", 0, 0, 30, 20, 50, 25, 50, 30},
};
struct Limits : ::testing::TestWithParam<LimitCase> {};
}  // namespace

TEST_P(Limits, HoldTheSize) {
  const LimitCase& c = GetParam();
  TForm form(nullptr);
  auto* p = new TPanel(&form);
  p->SetParent(&form);
  p->SetBounds(0, 0, 45, 15);
  p->Constraints()->SetMinWidth(c.minW);
  p->Constraints()->SetMaxWidth(c.maxW);
  p->Constraints()->SetMinHeight(c.minH);
  p->Constraints()->SetMaxHeight(c.maxH);
  p->SetBounds(1, 2, c.w, c.h);
  EXPECT_EQ(p->Width(), c.gotW);
  EXPECT_EQ(p->Height(), c.gotH);
  EXPECT_EQ(p->Left(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Limits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(LimitsChange, ApplyToThePresentSizeAtOnce) {
  TForm form(nullptr);
  auto* p = new TPanel(&form);
  p->SetParent(&form);
  p->SetBounds(0, 0, 50, 40);
  p->Constraints()->SetMaxHeight(25);
  EXPECT_EQ(p->Height(), 25);
  p->Constraints()->SetMinWidth(70);
  EXPECT_EQ(p->Width(), 70);
  // Zero lifts the limit, so 90 is taken where 25 was the most before.
  p->Constraints()->SetMaxHeight(0);
  p->SetHeight(90);
  EXPECT_EQ(p->Height(), 90);
}
