// What the program's own controls stand on: typed characters as code points (also from input methods), accelerators, the desktop clipboard with CR LF text, the edits' undo and checked paste, overridable and repeating spin steps, the combo's edit-part selection and list width, mouse capture, image lists, frame pictures and the focus walk through parents.
#include "platform/gdi/Bitmap.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/FrameControl.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>
#include <QApplication>
#include <QKeyEvent>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <chrono>
#include <thread>

namespace {
struct Input : ::testing::Test {
  TForm form{nullptr};
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
  }
  template <class T>
  T* Add(int l, int t, int w, int h) {
    auto* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(l, t, w, h);
    return c;
  }
};
}  // namespace

TEST_F(Input, CharactersArriveAsCodePointsAndMayBeChangedOrDropped) {
  auto* edit = Add<TEdit>(0, 0, 200, 24);
  edit->SetFocus();
  std::vector<char32_t> seen;
  edit->OnKeyPress = [&](TObject*, char32_t& k) {
    seen.push_back(k);
    if (k == U'x') k = 0;          // dropped
    if (k == U'o') k = U'\u0151';  // replaced by a letter beyond one byte
  };
  SendText(edit, "a\xC5\x91x\xF0\x9F\x98\x80o");
  EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'\u0151', U'x', U'\U0001F600', U'o'}));
  EXPECT_EQ(edit->Text(), "a\xC5\x91\xF0\x9F\x98\x80\xC5\x91");
  // Text an input method composes passes the same way, character by character.
  edit->SetText("");
  QInputMethodEvent im;
  im.setCommitString(QString::fromUtf8("\xC5\x91xb"));
  QCoreApplication::sendEvent(edit->Widget(), &im);
  EXPECT_EQ(edit->Text(), "\xC5\x91" "b");
}

TEST_F(Input, AcceleratorsReachTheControlThatTakesThem) {
  struct Accel : TCustomControl {
    using TCustomControl::TCustomControl;
    std::vector<char32_t> got;
    void WndProc(TMessage& m) override {
      if (m.Msg == CM_DIALOGCHAR && IsAccel(char32_t(m.WParam), Caption())) {
        got.push_back(char32_t(m.WParam));
        m.Result = 1;
        return;
      }
      TCustomControl::WndProc(m);
    }
  };
  auto* panel = Add<TPanel>(0, 0, 300, 200);
  auto* target = new Accel(&form);
  target->SetParent(panel);
  target->SetCaption("&Nodes");
  auto* edit = Add<TEdit>(0, 210, 100, 24);
  auto* button = Add<TButton>(120, 210, 80, 24);
  edit->SetFocus();
  SendKey(edit, 'N', ssAlt);
  EXPECT_EQ(target->got, std::vector<char32_t>{U'n'});
  // A character typed into an edit is the edit's; typed on a button it may
  // be an accelerator.
  SendText(edit, "n");
  EXPECT_EQ(edit->Text(), "n");
  EXPECT_EQ(target->got.size(), 1u);
  button->SetFocus();
  SendText(button, "N");
  EXPECT_EQ(target->got.size(), 2u);
  EXPECT_TRUE(IsAccel(U'\u0150', "&\xC5\x91sszes"));
  EXPECT_FALSE(IsAccel(U'a', "A&&b"));
  EXPECT_TRUE(IsAccel(U'b', "A&&&b"));
}

TEST_F(Input, TheDesktopClipboardCarriesTextWithCrLfAndNamedFormats) {
  QClipboard* cb = QGuiApplication::clipboard();
  sys::SetClipboardText("1\t2\n3");
  EXPECT_EQ(cb->text().toStdString(), "1\t2\r\n3");
  uint16_t region = sys::RegisterClipboardFormat("KORVAN_TABLEREGION");
  ASSERT_TRUE(sys::SetClipboardData(region, {1, 2}));
  // Both stay on the desktop clipboard.
  ASSERT_NE(cb->mimeData(), nullptr);
  EXPECT_TRUE(cb->mimeData()->hasText());
  EXPECT_TRUE(cb->mimeData()->hasFormat("application/x-korvan-korvan_tableregion"));
  // Text of another program, with LF alone.
  cb->setText("a\nb");
  std::string t;
  ASSERT_TRUE(sys::GetClipboardText(t));
  EXPECT_EQ(t, "a\r\nb");
  EXPECT_FALSE(sys::ClipboardHasFormat(region));
  sys::EmptyClipboard();
  EXPECT_FALSE(sys::ClipboardHasText());
}

TEST_F(Input, EditsUndoAndRouteTheirClipboardKeysThroughMessages) {
  auto* edit = Add<TEdit>(0, 0, 200, 24);
  edit->SetFocus();
  std::vector<UINT> seen;
  bool refuse = true;
  TWndMethod old = edit->WindowProc;
  edit->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_PASTE || m.Msg == WM_COPY || m.Msg == WM_CUT) {
      seen.push_back(m.Msg);
      if (m.Msg == WM_PASTE && refuse) return;
    }
    old(m);
  };
  sys::SetClipboardText("pasted\nsecond line");
  SendKey(edit, 'V', ssCtrl);
  EXPECT_EQ(edit->Text(), "");
  refuse = false;
  SendKey(edit, VK_INSERT, ssShift);
  EXPECT_EQ(edit->Text(), "pasted");
  edit->SelectAll();
  SendKey(edit, 'C', ssCtrl);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_PASTE, WM_PASTE, WM_COPY}));
  std::string t;
  ASSERT_TRUE(sys::GetClipboardText(t));
  EXPECT_EQ(t, "pasted");
  // Neither the middle button nor a drop bring text past the messages.
  EXPECT_FALSE(static_cast<QLineEdit*>(edit->Widget())->acceptDrops());
  edit->SetText("");
  QGuiApplication::clipboard()->setText("middle", QClipboard::Selection);
  SendMouseDown(edit, TMouseButton::mbMiddle, 5, 5);
  SendMouseUp(edit, TMouseButton::mbMiddle, 5, 5);
  EXPECT_EQ(edit->Text(), "");
  // The edit's own undo takes back typing, not text set by the program.
  SendText(edit, "ab");
  EXPECT_TRUE(edit->CanUndo());
  edit->Undo();
  EXPECT_EQ(edit->Text(), "");
  edit->SetText("set");
  EXPECT_FALSE(edit->CanUndo());
}

TEST_F(Input, SpinEditStepsAreOverridableAndRepeatWhileHeld) {
  struct Counting : TSpinEdit {
    using TSpinEdit::TSpinEdit;
    int ups = 0, downs = 0;
    void UpClick(TObject* s) override {
      ++ups;
      TSpinEdit::UpClick(s);
    }
    void DownClick(TObject* s) override {
      ++downs;
      TSpinEdit::DownClick(s);
    }
  };
  auto* s = new Counting(&form);
  s->SetParent(&form);
  s->SetBounds(0, 0, 100, 24);
  s->SetFocus();
  s->SetText("1.5 is free text");
  EXPECT_EQ(s->Text(), "1.5 is free text");
  EXPECT_EQ(s->Value(), 0);  // no integer: the minimum
  s->SetValue(5);
  SendKey(s, VK_UP);
  SendKey(s, VK_DOWN);
  SendKey(s, VK_DOWN);
  EXPECT_EQ(s->ups, 1);
  EXPECT_EQ(s->downs, 2);
  EXPECT_EQ(s->Value(), 4);
  // Holding the up button steps again and again.
  auto* w = static_cast<QAbstractSpinBox*>(s->Widget());
  QStyleOptionSpinBox opt;
  opt.initFrom(w);
  opt.subControls = QStyle::SC_SpinBoxUp;
  QRect up = w->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, w);
  SendMouseDown(s, TMouseButton::mbLeft, up.center().x(), up.center().y());
  for (int i = 0; i < 80 && s->ups < 3; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  SendMouseUp(s, TMouseButton::mbLeft, up.center().x(), up.center().y());
  EXPECT_GE(s->ups, 3);
  // Nothing is pasted into text that cannot be typed.
  s->SetEditorEnabled(false);
  s->SetText("7");
  sys::SetClipboardText("9");
  s->PasteFromClipboard();
  EXPECT_EQ(s->Text(), "7");
}

TEST_F(Input, ComboEditSelectionListWidthAndOwnerDrawnEditPart) {
  auto* c = Add<TComboBox>(0, 0, 120, 24);
  c->Items()->SetCommaText("alpha,beta");
  c->SetText("alpha");
  c->SetSelStart(1);
  c->SetSelLength(3);
  EXPECT_EQ(c->SelText(), "lph");
  c->Perform(CB_SETEDITSEL, 0, MakeLParam(-1, 0));
  EXPECT_EQ(c->SelLength(), 0);
  c->SetDroppedWidth(300);
  c->SetDroppedDown(true);
  EXPECT_GE(static_cast<QComboBox*>(c->Widget())->view()->minimumWidth(), 300);
  c->SetDroppedDown(false);
  // An owner-drawn list combo draws its chosen item in the edit-part state.
  auto* d = Add<TComboBox>(0, 40, 120, 24);
  d->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  d->Items()->SetCommaText("one,two");
  d->SetItemIndex(1);
  std::vector<std::pair<int, TOwnerDrawState>> drawn;
  d->OnDrawItem = [&](TWinControl* ctl, int i, TRect r, TOwnerDrawState st) {
    drawn.push_back({i, st});
    ctl->Canvas()->Brush.Color = clLime;
    ctl->Canvas()->FillRect(r);
  };
  TGrab g = Grab(d);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, 1);
  EXPECT_TRUE(drawn.back().second & odComboBoxEdit);
  int lime = 0;
  for (uint32_t p : g.Pixels) lime += p == clLime;
  EXPECT_GT(lime, 100);
}

TEST_F(Input, MouseCaptureLastsFromPressToRelease) {
  auto* b = Add<TSpeedButton>(0, 0, 30, 30);
  EXPECT_FALSE(b->MouseCapture());
  SendMouseDown(b, TMouseButton::mbLeft, 5, 5);
  EXPECT_TRUE(b->MouseCapture());
  EXPECT_TRUE(b->Pressed());
  SendMouseUp(b, TMouseButton::mbLeft, 5, 5);
  EXPECT_FALSE(b->MouseCapture());
  b->SetMouseCapture(true);
  EXPECT_EQ(GetCaptureControl(), b);
  b->SetMouseCapture(false);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(Input, FocusLeavesAndEntersEveryParentBetween) {
  auto* p1 = Add<TPanel>(0, 0, 150, 100);
  auto* p2 = Add<TPanel>(160, 0, 150, 100);
  auto* a = new TEdit(&form);
  a->SetParent(p1);
  auto* b = new TEdit(&form);
  b->SetParent(p2);
  auto* c = new TEdit(&form);
  c->SetParent(p2);
  c->SetTop(40);
  std::vector<std::string> seen;
  auto watch = [&](TWinControl* w, const std::string& n) {
    w->OnEnter = [&seen, n](TObject*) { seen.push_back("enter " + n); };
    w->OnExit = [&seen, n](TObject*) { seen.push_back("exit " + n); };
  };
  watch(p1, "p1");
  watch(p2, "p2");
  watch(a, "a");
  watch(b, "b");
  watch(c, "c");
  a->SetFocus();
  seen.clear();
  b->SetFocus();
  EXPECT_EQ(seen, (std::vector<std::string>{"exit a", "exit p1", "enter p2", "enter b"}));
  seen.clear();
  c->SetFocus();
  EXPECT_EQ(seen, (std::vector<std::string>{"exit b", "enter c"}));
}

TEST(Pictures, ImageListsDrawCopyAndTellOfChanges) {
  TImageList list;
  list.SetWidth(4);
  list.SetHeight(4);
  int changes = 0;
  {
    TChangeLink link;
    link.OnChange = [&] { ++changes; };
    list.RegisterChanges(&link);
    // A red square on white; white is the bottom-left colour and so transparent.
    std::vector<uint32_t> px(16, clWhite);
    px[5] = px[6] = px[9] = px[10] = clRed;
    EXPECT_EQ(list.AddPixels(4, 4, px.data()), 0);
    EXPECT_EQ(changes, 1);
  }
  list.Clear();  // the link is gone: nothing is told
  EXPECT_EQ(changes, 1);
  std::vector<uint32_t> px(16, clWhite);
  px[5] = px[6] = px[9] = px[10] = clRed;
  list.AddPixels(4, 4, px.data());
  TBitmap target(6, 6);
  target.Canvas().Brush.Color = clBlue;
  target.Canvas().FillRect(Rect(0, 0, 6, 6));
  list.Draw(&target.Canvas(), 1, 1, 0);
  EXPECT_EQ(target.Pixel(2, 2), clRed);
  EXPECT_EQ(target.Pixel(1, 1), clBlue);
  TBitmap copy;
  ASSERT_TRUE(list.GetBitmap(0, &copy));
  EXPECT_EQ(copy.Width(), 4);
  EXPECT_EQ(copy.Pixel(0, 0), clWhite);
  EXPECT_FALSE(list.GetBitmap(3, &copy));
}

// A glyph added masked keeps its drawing and lets what lies under its
// ground colour show, wherever that colour is; an empty bitmap adds nothing.
TEST(Pictures, AMaskedGlyphShowsWhatLiesUnderItsGround) {
  TBitmap glyph(4, 4);
  glyph.Canvas().Brush.Color = clSilver;
  glyph.Canvas().FillRect(Rect(0, 0, 4, 4));
  glyph.Canvas().SetPixel(1, 1, clRed);
  glyph.Canvas().SetPixel(2, 2, clYellow);
  TImageList list;
  list.SetWidth(4);
  list.SetHeight(4);
  ASSERT_EQ(list.AddMasked(glyph, clSilver), 0);
  TBitmap target(6, 6);
  target.Canvas().Brush.Color = clBlue;
  target.Canvas().FillRect(Rect(0, 0, 6, 6));
  list.Draw(&target.Canvas(), 1, 1, 0);
  EXPECT_EQ(target.Pixel(2, 2), clRed);
  EXPECT_EQ(target.Pixel(3, 3), clYellow);
  EXPECT_EQ(target.Pixel(1, 1), clBlue);
  EXPECT_EQ(target.Pixel(4, 1), clBlue);
  TBitmap empty;
  EXPECT_EQ(list.AddMasked(empty, clSilver), -1);
  EXPECT_EQ(list.Count(), 1);
}

TEST(Pictures, CheckBoxFrameAndFocusRectangle) {
  TBitmap b(20, 20);
  b.Canvas().Brush.Color = clYellow;
  b.Canvas().FillRect(Rect(0, 0, 20, 20));
  ASSERT_TRUE(DrawFrameControl(&b.Canvas(), Rect(2, 2, 15, 15), DFC_BUTTON, DFCS_BUTTONCHECK));
  int changed = 0;
  for (int y = 2; y < 15; ++y)
    for (int x = 2; x < 15; ++x) changed += b.Pixel(x, y) != clYellow;
  EXPECT_GT(changed, 20);
  EXPECT_EQ(b.Pixel(16, 16), clYellow);
  EXPECT_FALSE(DrawFrameControl(&b.Canvas(), Rect(2, 2, 15, 15), 99, 0));
  // A focus rectangle drawn twice leaves what was there.
  TBitmap f(10, 8);
  f.Canvas().Brush.Color = clWhite;
  f.Canvas().FillRect(Rect(0, 0, 10, 8));
  DrawFocusRect(&f.Canvas(), Rect(1, 1, 9, 7));
  EXPECT_EQ(f.Pixel(1, 1), clBlack);
  EXPECT_EQ(f.Pixel(2, 1), clWhite);
  EXPECT_EQ(f.Pixel(4, 4), clWhite);
  DrawFocusRect(&f.Canvas(), Rect(1, 1, 9, 7));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(f.Pixel(x, y), clWhite) << x << "," << y;
}

// Escape and Enter on an open drop-down list are the list's keys: the list
// closes (Enter choosing the item), and the dialog's cancel and default
// buttons hear nothing.
TEST_F(Input, EscapeAndEnterOnAnOpenListCloseOnlyTheList) {
  auto* combo = Add<TComboBox>(0, 0, 150, 24);
  for (const char* s : {"one", "two", "three"}) combo->Items()->Add(s);
  combo->SetItemIndex(0);
  auto* cancel = Add<TButton>(0, 100, 80, 24);
  cancel->Cancel = true;
  auto* ok = Add<TButton>(100, 100, 80, 24);
  ok->Default = true;
  int clicks = 0;
  cancel->OnClick = ok->OnClick = [&](TObject*) { ++clicks; };
  combo->SetFocus();
  Application->ProcessMessages();
  for (WORD key : {WORD(VK_ESCAPE), WORD(VK_RETURN)}) {
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    ASSERT_TRUE(combo->DroppedDown());
    SendKeyToFocus(key);
    Application->ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown()) << key;
    EXPECT_EQ(clicks, 0) << key;
  }
  // With the list closed, the keys are the dialog's again.
  SendKeyToFocus(VK_ESCAPE);
  EXPECT_EQ(clicks, 1);
}

// A long pass inside the handling of one mouse move sees a newer move: one that reached its window,
// or one the window system still holds (the pointer has left the place of the move handled).
TEST(PointerInput, ANewerMoveIsSeenWhileOneIsHandled) {
  TForm f(nullptr);
  f.SetBounds(20, 20, 200, 150);
  f.Show();
  Application->ProcessMessages();
  QWindow* window = f.Widget()->windowHandle();
  ASSERT_NE(window, nullptr);
  const QPoint global = f.Widget()->mapToGlobal(QPoint(30, 40));
  const uint64_t before = PointerInputArrivals();
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
  EXPECT_EQ(PointerInputArrivals(), before + 1) << "counted once, at its window";
  // The move handled is the newest, and the pointer rests where it put it.
  QCursor::setPos(global);
  SetLastMessageCursorPos({global.x(), global.y()});
  MarkPointerInputHandled();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(PointerInputPending());

  NotePointerInputArrived();  // another reached the program meanwhile
  EXPECT_TRUE(PointerInputPending());
  MarkPointerInputHandled();
  EXPECT_FALSE(PointerInputPending());

  // The window system holds a move: the pointer is elsewhere than at the last move handled.
  QCursor::setPos(global + QPoint(40, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(PointerInputPending());
  SetLastMessageCursorPos({global.x() + 40, global.y()});
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(PointerInputPending());
}

// A move over a control that does not track the pointer (a button) reaches its window but no
// control: once the window is done with it, nothing waits and the pointer rests where it put it.
// Before, every later pass saw input pending until a move reached a tracking control, so an
// identification begun from the keyboard with the pointer over a button found nothing.
TEST(PointerInput, AMoveNoControlTakesWaitsNoMore) {
  TForm f(nullptr);
  f.SetBounds(20, 20, 200, 150);
  auto* button = new TButton(&f);
  button->SetParent(&f);
  button->SetBounds(10, 10, 120, 40);
  f.Show();
  Application->ProcessMessages();
  QWindow* window = f.Widget()->windowHandle();
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(button->Widget()->hasMouseTracking());
  const QPoint local = button->Widget()->mapTo(f.Widget(), QPoint(30, 20));
  const QPoint global = f.Widget()->mapToGlobal(local);
  QCursor::setPos(global);
  Application->ProcessMessages();
  // The last move a control took lay elsewhere.
  SetLastMessageCursorPos({global.x() - 15, global.y() + 90});
  MarkPointerInputHandled();
  const uint64_t before = PointerInputArrivals();
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
  ASSERT_EQ(PointerInputArrivals(), before + 1);
  EXPECT_EQ(LastMessageCursorPos().x, global.x() - 15) << "no control took the move";
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(PointerInputPending());
}

// The keys the program sees held follow the keyboard. A key sent with Ctrl leaves the toolkit
// remembering Ctrl after its release, and the move the toolkit makes up when the pointer is
// then placed by code is stamped with it; before, that move brought Ctrl back, and the next
// click on a view counted as a Ctrl-click. Clicks of the window system keep their keys.
TEST(PointerInput, AMoveTheToolkitMakesUpBringsNoReleasedKeyBack) {
  TForm f(nullptr);
  f.SetBounds(20, 20, 200, 150);
  auto* pad = new TCustomControl(&f);
  pad->SetParent(&f);
  pad->SetBounds(10, 10, 150, 100);
  auto* edit = new TEdit(&f);
  edit->SetParent(&f);
  edit->SetBounds(10, 115, 100, 24);
  f.Show();
  Application->ProcessMessages();
  std::vector<TShiftState> moves, presses;
  pad->OnMouseMove = [&moves](TObject*, TShiftState s, int, int) { moves.push_back(s); };
  pad->OnMouseDown = [&presses](TObject*, TMouseButton, TShiftState s, int, int) { presses.push_back(s); };
  const auto placePointer = [pad, &moves](int x, int y) {
    moves.clear();
    QCursor::setPos(pad->Widget()->mapToGlobal(QPoint(x, y)));
    Application->ProcessMessages();
  };
  constexpr TShiftState kKeys = ssShift | ssCtrl | ssAlt;

  edit->SetFocus();
  SendKey(edit, 'V', ssCtrl);
  placePointer(40, 30);
  ASSERT_FALSE(moves.empty()) << "the toolkit made up a move";
  for (TShiftState s : moves) EXPECT_EQ(s & kKeys, 0) << "Ctrl came back with the move";
  EXPECT_EQ(CurrentShiftState() & kKeys, 0);

  // Shift held at a click of the window system: the click has it, and so do moves until
  // the window system says the key is let go.
  SendWindowClick(pad, 50, 40, ssShift);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0] & kKeys, ssShift);
  placePointer(60, 50);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back() & kKeys, ssShift);
  SendWindowClick(pad, 70, 60);
  placePointer(80, 70);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back() & kKeys, 0);

  // A click sent by code with Ctrl has it.
  SendMouseDown(pad, TMouseButton::mbLeft, 90, 80, ssCtrl);
  SendMouseUp(pad, TMouseButton::mbLeft, 90, 80, ssCtrl);
  ASSERT_EQ(presses.size(), 3u);
  EXPECT_EQ(presses[2] & kKeys, ssCtrl);
}
