// Protects what base forms and floating windows need of the layer: place and z-order messages, the order of the top windows, the focus leaving for the form itself, menu loops and the click of a menu as it drops down, a minimised or maximised form hearing its window command, the confined pointer, a hint window class of the program's choice, owner-drawn tabs and the inverting overlay over child windows.
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/FrameControl.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/SysCommand.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/WindowOverlay.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <vector>

namespace {
// A pixel counts only when its whole value equals the colour, so blended edges add nothing and a
// plain filled rectangle gives its exact area.
int CountWindowColour(const TGrab& g, TColor c) {
  int n = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) n += g.Pixel(x, y) == c;
  return n;
}
}  // namespace

TEST(Windowing, PlaceChangesReachTheWindowAfterItsChildrenFollowed) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  // Controls are made with new and owned by the form, which frees them when it goes, so no test
  // here deletes one.
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(10, 10, 200, 100);
  auto* anchored = new TButton(&form);
  anchored->SetParent(panel);
  anchored->SetBounds(150, 70, 40, 20);
  // Anchored right and bottom but not left or top, the button keeps its distance from the far
  // edges and moves instead of stretching.
  anchored->SetAnchors(akRight | akBottom);
  std::vector<TWindowPos> told;
  int childLeftWhenTold = -1;
  panel->SetMessageHandler(WM_WINDOWPOSCHANGED, [&](TMessage& m) {
    // The structure is copied, so the checks below do not depend on the sender's one still being
    // there.
    told.push_back(*reinterpret_cast<TWindowPos*>(m.LParam));
    // Read inside the handler, because only there does the value show whether the children were
    // moved before the panel was told. Read after SetBounds, it would be 190 in either order.
    childLeftWhenTold = anchored->Left();
  });
  panel->SetBounds(20, 10, 240, 100);
  // Stops the test here when nothing was recorded, since the next lines read told[0].
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].hwnd, panel->Handle());
  EXPECT_EQ(told[0].x, 20);
  EXPECT_EQ(told[0].cx, 240);
  EXPECT_TRUE(told[0].flags & SWP_NOZORDER);
  // The panel grows from 200 to 240, so the button moves by the same 40, from 150 to 190.
  EXPECT_EQ(childLeftWhenTold, 190);
  panel->SetBounds(20, 10, 240, 100);
  EXPECT_EQ(told.size(), 1u) << "no change, no message";
}

TEST(Windowing, FormsKnowTheirOrderAndHearBeingRaised) {
  TForm a(nullptr), b(nullptr);
  a.SetBounds(0, 0, 200, 100);
  b.SetBounds(50, 50, 200, 100);
  a.Show();
  b.Show();
  EXPECT_EQ(GetTopWindow(), b.Handle());
  EXPECT_EQ(GetNextWindow(b.Handle(), GW_HWNDNEXT), a.Handle());
  EXPECT_EQ(GetNextWindow(a.Handle(), GW_HWNDPREV), b.Handle());
  std::vector<HWND> insertAfter;
  // Set after both forms are shown, so that the list holds only what BringToFront and SendToBack
  // cause.
  a.SetMessageHandler(WM_WINDOWPOSCHANGING, [&](TMessage& m) {
    auto* p = reinterpret_cast<TWindowPos*>(m.LParam);
    // With SWP_NOZORDER set, hwndInsertAfter has no meaning, so messages about place or size alone
    // are left out.
    if (!(p->flags & SWP_NOZORDER)) insertAfter.push_back(p->hwndInsertAfter);
  });
  a.BringToFront();
  // The whole list is compared: raising the form must announce one change of order, not several.
  EXPECT_EQ(insertAfter, std::vector<HWND>{HWND_TOP});
  EXPECT_EQ(GetTopWindow(), a.Handle());
  a.SendToBack();
  EXPECT_EQ(insertAfter.back(), HWND_BOTTOM);
  EXPECT_EQ(GetTopWindow(), b.Handle());
  // At the bottom of the order there is no next window, which is told by a null handle.
  EXPECT_EQ(GetNextWindow(a.Handle(), GW_HWNDNEXT), nullptr);
}

TEST(Windowing, TheFocusGoingToTheFormRunsTheExitOfTheControlLeft) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  auto* other = new TEdit(&form);
  other->SetParent(&form);
  other->SetTop(40);
  form.SetActiveControl(edit);
  form.Show();
  ASSERT_EQ(form.ActiveControl(), edit);
  int exits = 0;
  bool takeBack = false;
  edit->OnExit = [&](TObject*) {
    ++exits;
    // This runs inside the form's own SetActiveControl(nullptr), so the form has to cope with a
    // new choice of focus while it is still carrying out the old one.
    if (takeBack) form.SetActiveControl(edit);
  };
  form.SetActiveControl(nullptr);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  // The edit needs the focus again first, as leaving it is what runs its exit. This step must come
  // before takeBack is set only for clarity of the sequence; the exit count stays at 1 here.
  form.SetActiveControl(edit);
  takeBack = true;
  form.SetActiveControl(nullptr);
  // Two and not three: taking the focus back within the handler must not run the exit a second
  // time.
  EXPECT_EQ(exits, 2);
  EXPECT_EQ(form.ActiveControl(), edit) << "the exit handler kept the focus";
}

namespace {
// Notes its step before it calls the inherited DoCreate, so "base" stands ahead of whatever that
// call sets off, OnCreate included.
struct Based : TForm {
  explicit Based(TComponent* o) : TForm(o) {}
  std::vector<std::string> steps;
  void DoCreate() override {
    steps.push_back("base");
    TForm::DoCreate();
  }
};
}  // namespace

TEST(Windowing, ABaseFormFinishesItsConstructionBeforeOnCreate) {
  // OnCreate is assigned in the outermost constructor. Were DoCreate called from the constructor
  // of TForm, C++ would run TForm's own version, leaving out "base", and the handler would not be
  // set yet. Both steps in the list therefore show that creation waited for the whole
  // construction.
  struct Dialog : Based {
    explicit Dialog(TComponent* o) : Based(o) {
      OnCreate = [this](TObject*) { steps.push_back("OnCreate"); };
    }
  };
  Dialog* d = NewForm<Dialog>(nullptr);
  EXPECT_EQ(d->steps, (std::vector<std::string>{"base", "OnCreate"}));
  d->Free();
}

TEST(Windowing, OpeningAndClosingTheMenuBarIsOneMenuLoopAndClicksTheMenuThatDropsDown) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* menu = new TMainMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  auto* open = new TMenuItem(&form);
  open->SetCaption("&Open");
  file->Add(open);
  int clicked = 0;
  file->OnClick = [&clicked](TObject*) { ++clicked; };
  form.SetMenu(menu);
  form.Show();
  std::vector<UINT> loop;
  // One handler serves both messages and notes their numbers in order of arrival, so a doubled or
  // swapped message would show in the comparison.
  for (UINT m : {WM_ENTERMENULOOP, WM_EXITMENULOOP}) form.SetMessageHandler(m, [&loop](TMessage& msg) { loop.push_back(msg.Msg); });
  QMenu* shown = menu->MenuBar()->actions().at(0)->menu();
  ASSERT_NE(shown, nullptr);
  // popup returns at once, where exec would wait for a choice, so the test can go on to look at
  // the open menu and close it itself.
  shown->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_EQ(loop, std::vector<UINT>{WM_ENTERMENULOOP});
  EXPECT_EQ(clicked, 1) << "its handler sets the items' marks before they show";
  shown->hide();
  // Several rounds, so that work queued while one round is handled gets its turn in the next.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(loop, (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
}

TEST(Windowing, AFormHearsItsWindowCommandWhenMinimisedMaximisedOrRestored) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  form.Show();
  std::vector<WPARAM> commands;
  form.SetMessageHandler(WM_SYSCOMMAND, [&commands](TMessage& msg) { commands.push_back(msg.WParam); });
  // The order matters: the form starts out normal, so wsNormal is a real change only because
  // wsMaximized comes before it.
  for (TWindowState s : {TWindowState::wsMaximized, TWindowState::wsNormal, TWindowState::wsMinimized}) {
    form.SetWindowState(s);
    QApplication::processEvents();
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE}));
}

TEST(Windowing, AConfinedPointerStaysInsideItsRectangle) {
  TRect r;
  // The confinement belongs to no form of this test, so it is cleared first to start from a known
  // state.
  ClipCursor(nullptr);
  EXPECT_FALSE(GetClipCursor(r));
  TRect box = Rect(100, 100, 300, 200);
  ClipCursor(&box);
  ASSERT_TRUE(GetClipCursor(r));
  EXPECT_EQ(r, box);
  SetCursorPos(Point(500, 50));
  // The right and bottom edges lie outside the rectangle: x 500 is held at 300 - 1 = 299, while y
  // 50 is raised to the top edge, which is inside, at 100.
  EXPECT_EQ(GetCursorPos(), Point(299, 100));
  // Lifts the confinement for the checks below and for the tests that follow.
  ClipCursor(nullptr);
  SetCursorPos(Point(500, 50));
  EXPECT_EQ(GetCursorPos(), Point(500, 50));
}

namespace {
// A hint window that measures and paints a format of its own.
struct Boxed : THintWindow {
  // The layer makes the window from its class, so the test has no object to ask beforehand; the
  // static members carry the findings out.
  explicit Boxed(TComponent* o) : THintWindow(o) { ++made; }
  static inline int made = 0;
  static inline int askedWidth = 0;
  // The size is fixed whatever the text, so the width and height of the shown window prove that
  // this method was asked.
  TRect CalcHintRect(int maxWidth, const std::string&, void*) override {
    askedWidth = maxWidth;
    return Rect(0, 0, 60, 30);
  }
  void Paint() override {
    Canvas()->Brush.Color = clRed;
    Canvas()->FillRect(Rect(5, 5, 25, 25));
  }
};
}  // namespace

TEST(Windowing, TheProgramChoosesTheHintWindowAndItsFormat) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* b = new TButton(&form);
  b->SetParent(&form);
  // The bar parts the short hint from the long one; the handler below is given "Short".
  b->SetHint("Short|Long");
  b->SetShowHint(true);
  form.Show();
  std::string seen;
  Application->OnShowHint = [&](std::string& text, bool&, THintInfo& info) {
    seen = text;
    EXPECT_EQ(info.HintControl, b);
    info.HintWindowClass = THintWindowClassOf<Boxed>();
    info.HintMaxWidth = 400;
    // Large enough that the hint does not hide itself while the checks run.
    info.HideTimeout = 60000;
    text = "Changed";
  };
  SendHintRequest(b, 5, 5);
  // Application outlives this test and the handler refers to its local variables, so it must be
  // taken off before they go.
  Application->OnShowHint = nullptr;
  EXPECT_EQ(seen, "Short");
  EXPECT_EQ(Boxed::made, 1);
  EXPECT_EQ(Boxed::askedWidth, 400);
  THintWindow* w = Application->ShownHintWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Active());
  EXPECT_EQ(w->Caption(), "Changed");
  EXPECT_EQ(w->Width(), 60);
  EXPECT_EQ(w->Height(), 30);
  TGrab g = Grab(w);
  // The square from 5 to 25 is 20 by 20, thus 400 pixels, and it lies clear of the frame at the
  // edge.
  EXPECT_EQ(CountWindowColour(g, clRed), 400);
  EXPECT_EQ(g.Pixel(0, 0), clBlack) << "the frame of the base window";
  Application->CancelHint();
  EXPECT_EQ(Application->ShownHintWindow(), nullptr);

  // The control may refuse its hint.
  b->SetMessageHandler(CM_HINTSHOW, [](TMessage& m) { m.Result = 1; });
  SendHintRequest(b, 5, 5);
  EXPECT_EQ(Application->ShownHintWindow(), nullptr);
}

TEST(Windowing, OwnerDrawnTabsWriteTheirOwnCaptions) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* pc = new TPageControl(&form);
  pc->SetParent(&form);
  pc->SetBounds(0, 0, 300, 200);
  for (const char* c : {"One", "Two"}) {
    auto* s = new TTabSheet(&form);
    s->SetPageControl(pc);
    s->SetCaption(c);
  }
  pc->SetOwnerDraw(true);
  std::vector<std::pair<int, bool>> drawn;
  pc->OnDrawTab = [&](TPageControl* control, int i, const TRect& r, bool active) {
    drawn.push_back({i, active});
    // The rectangle handed to the handler must be the one TabRect gives, since the pixels below
    // are looked up through TabRect.
    EXPECT_EQ(r, control->TabRect(i));
    control->Canvas()->Brush.Color = i == 0 ? clRed : clBlue;
    // The mark covers 3 to 12 pixels from the tab's corner, so the sample at 5, 5 falls well
    // within it.
    control->Canvas()->FillRect(Rect(r.Left + 3, r.Top + 3, r.Left + 13, r.Top + 13));
  };
  form.Show();
  TRect r0 = pc->TabRect(0), r1 = pc->TabRect(1);
  ASSERT_GT(r0.Width(), 0);
  // Neighbouring tabs may overlap by up to two pixels.
  EXPECT_GE(r1.Left, r0.Right - 2);
  TGrab g = Grab(pc);
  EXPECT_EQ(g.Pixel(r0.Left + 5, r0.Top + 5), clRed);
  EXPECT_EQ(g.Pixel(r1.Left + 5, r1.Top + 5), clBlue);
  // Tabs may have been drawn more than once by now, so only the last two entries are compared: one
  // pass, left to right, with the first page active.
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_TRUE((drawn[drawn.size() - 2] == std::pair<int, bool>{0, true}));
  EXPECT_TRUE((drawn.back() == std::pair<int, bool>{1, false}));
}

TEST(Windowing, AnOverlayInvertsAcrossChildWindowsAndLeavesNoTrace) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  form.SetColor(clWhite);
  auto* child = new TPanel(&form);
  child->SetParent(&form);
  child->SetBounds(100, 50, 100, 100);
  child->SetColor(clNavy);
  child->SetBevelOuter(TBevelCut::bvNone);
  form.Show();
  // Taken before the overlay exists, as the picture that both later comparisons go back to.
  const TGrab before = Grab(&form);
  {
    TWindowOverlay overlay(&form);
    DrawFocusRect(&overlay.Canvas(), Rect(20, 20, 180, 120));
    TGrab once = Grab(&form);
    // Over the child the frame shows too, inverted from the child's colour.
    int changedOverChild = 0;
    for (int x = 100; x < 180; ++x) changedOverChild += once.Pixel(x, 20) != before.Pixel(x, 20);
    for (int y = 50; y < 120; ++y) changedOverChild += once.Pixel(179, y) != before.Pixel(179, y);
    EXPECT_GT(changedOverChild, 40);
    EXPECT_EQ(once.Pixel(60, 60), before.Pixel(60, 60)) << "inside the frame nothing changes";
    // Drawing a focus rectangle inverts pixels, so the same rectangle drawn again restores them.
    DrawFocusRect(&overlay.Canvas(), Rect(20, 20, 180, 120));
    EXPECT_EQ(Grab(&form).Pixels, before.Pixels);
    // Left standing on purpose: the overlay has to remove it when the block ends.
    DrawFocusRect(&overlay.Canvas(), Rect(30, 30, 150, 150));
  }
  EXPECT_EQ(Grab(&form).Pixels, before.Pixels) << "freeing the overlay takes its drawing away";
}

TEST(Windowing, MessagesForAWindowGoWithIt) {
  constexpr UINT kMine = WM_USER + 77;
  // Made with new, unlike the other forms, so that it can be destroyed between the two looks at
  // the queue.
  auto* f = new TForm(nullptr);
  ASSERT_TRUE(PostMessage(f->Handle(), kMine, 0, 0));
  EXPECT_TRUE(PeekMessagePending(kMine));
  delete f;
  EXPECT_FALSE(PeekMessagePending(kMine)) << "a window made later at the same place must not receive it";
}

TEST(Windowing, AFormInsideAnotherShowsItsOwnColour) {
  TForm parent(nullptr);
  parent.SetBounds(0, 0, 300, 200);
  parent.SetColor(clWhite);
  parent.Show();
  auto* inner = new TForm(&parent);
  inner->SetBorderStyle(TFormBorderStyle::bsNone);
  inner->SetParent(&parent);
  inner->SetBounds(50, 40, 120, 80);
  inner->Show();
  TGrab g = Grab(&parent);
  // The inner form covers x 50 to 169 and y 40 to 119 of the parent, so this point is inside it
  // and 20, 20 is outside.
  EXPECT_NE(g.Pixel(100, 80), clWhite) << "the face colour, not the parent's white";
  EXPECT_EQ(g.Pixel(20, 20), clWhite);
  const TColor face = g.Pixel(100, 80);
  EXPECT_EQ(g.Pixel(51, 80), face) << "no frame unless asked";
  // With the edge of a dialog frame: lit at the top and left, dark at the
  // bottom and right, the face inside.
  inner->SetDialogFrame(true);
  g = Grab(&parent);
  // Adds up the three colour bytes, giving 0 to 765, so their order within TColor does not matter.
  auto brightness = [](TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
  // Columns 51 and 168 each lie one pixel in from the inner form's outermost columns, 50 and 169.
  EXPECT_GT(brightness(g.Pixel(51, 80)), brightness(g.Pixel(168, 80)));
  EXPECT_GT(brightness(g.Pixel(100, 41)), brightness(g.Pixel(100, 118)));
  EXPECT_NE(g.Pixel(169, 80), face);
  EXPECT_NE(g.Pixel(100, 119), face);
  EXPECT_EQ(g.Pixel(100, 80), face);
}

TEST(Windowing, APressReachesTheControlUnderThePointerOnce) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(100, 50, 100, 100);
  form.Show();
  int onForm = 0, onPanel = 0, upOnForm = 0;
  form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++onForm; };
  form.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++upOnForm; };
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++onPanel; };
  // This point is left of and above the panel, which begins at 100, 50.
  SendClick(&form, 20, 20);
  EXPECT_EQ(onForm, 1);
  EXPECT_EQ(upOnForm, 1);
  // The position counts from the panel's own corner, so it is 110, 60 on the form.
  SendClick(panel, 10, 10);
  EXPECT_EQ(onPanel, 1);
  EXPECT_EQ(onForm, 1) << "the form under the panel hears nothing";
}
