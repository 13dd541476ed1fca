/*
 * Puts a Windows-style application, message queue, cursor and screen on top of Qt.
 * EnsureApplication builds the shared objects on first need, and the Application and Screen
 * references go through it. Posted messages wait in queue_ until DeliverPosted takes them out,
 * called from the TPump event, HandleMessage or ProcessMessages. Mouse moves are counted when they
 * arrive and again when they are done with, which lets PointerInputPending tell a long computation
 * that newer input waits. TScreen keeps the forms, the active form and the cursor, while the
 * stacking order of forms is a file-level list.
 */
#include "platform/vcl/Application.h"

#include "platform/vcl/Actions.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/ModalBegin.h"

#include "platform/gdi/RasterTarget.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QThread>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {
QApplication* qtApp = nullptr;
TApplication* theApplication = nullptr;
TScreen* theScreen = nullptr;
// Qt keeps references to the argument count and array for as long as the application object lives,
// so they have static storage.
int qtArgc = 1;
char qtArg0[] = "korvan";
char* qtArgv[] = {qtArg0, nullptr};
char applicationWindow;  // the address names the application's own window

// Wakes the toolkit's loop when a message is posted, so that modal loops and
// the main loop deliver it.
// Pointer input as it reaches the program: every mouse move is counted when
// it comes to its window, before any control handles it, so that a long
// computation inside the handling of one move can see that a newer one waits.
// Once its window is done with it the move waits no more, whether a control
// took it or not (a control that does not track the pointer never sees a move
// without buttons), and the pointer rests where it put it.
std::atomic<uint64_t> pointerArrived{0};
// Holds the number of the newest move that is done with. With 7 arrived and 6 handled, one move
// still waits; equal counters mean none does.
std::atomic<uint64_t> pointerHandled{0};
TPoint pointerRestPos;
bool pointerRestPosKnown = false;

void NotePointerMoveDelivered(uint64_t arrival, TPoint at) {
  // Moves can finish out of order: if the handling of move 5 runs a loop that delivers move 6,
  // then 6 finishes first, and the late return of 5 must not lower the counter again.
  if (pointerHandled.load(std::memory_order_relaxed) < arrival) pointerHandled.store(arrival, std::memory_order_relaxed);
  // A newer move delivered while this one was handled holds the newer place.
  if (arrival != pointerArrived.load(std::memory_order_relaxed)) return;
  pointerRestPos = at;
  pointerRestPosKnown = true;
}

class TQtApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* o, QEvent* e) override {
    // A move goes to its window first, then to the widget: counted once.
    if (e->type() != QEvent::MouseMove || !o->isWindowType()) return QApplication::notify(o, e);
    const QPointF global = static_cast<QMouseEvent*>(e)->globalPosition();
    NotePointerInputArrived();
    // Read before delivery, because a nested loop inside the handler may count newer moves.
    const uint64_t arrival = PointerInputArrivals();
    const bool result = QApplication::notify(o, e);
    NotePointerMoveDelivered(arrival, Point(int(global.x()), int(global.y())));
    return result;
  }
};

class TPump : public QObject {
 public:
  // True while a wake-up event is on its way, so that a burst of posted messages shares one event.
  bool scheduled = false;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    // Cleared before delivery: a message posted by a handler then schedules a new event, which a
    // nested loop started by that handler can receive.
    scheduled = false;
    if (theApplication) theApplication->DeliverPosted();
    return true;
  }
};
TPump* pump = nullptr;
}  // namespace

namespace {
// Tool tips wait and stay as long as the application's hint timing says.
class THintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // The style is installed before theApplication is created, so early queries fall through to
    // the base style.
    if (theApplication) {
      if (hint == SH_ToolTip_WakeUpDelay) return theApplication->HintPause;
      if (hint == SH_ToolTip_FallAsleepDelay) return theApplication->HintShortPause;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};
}  // namespace

namespace {
// Pictures painted before the first window make this application too.
[[maybe_unused]] const bool kMakesGuiApplication = (SetGuiApplicationMaker(&EnsureApplication), true);
}  // namespace

// Later calls return at the first test. A Qt application that already exists is kept as it is, and
// then neither TQtApplication's move counting nor THintStyle is installed here.
void EnsureApplication() {
  if (theApplication) return;
  if (!QCoreApplication::instance()) {
    // With no platform chosen and no display named in the environment, Qt is told to draw
    // offscreen, so the program can start without a display.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtApp = new TQtApplication(qtArgc, qtArgv);
    QApplication::setStyle(new THintStyle);
  }
  pump = new TPump;
  // The TApplication constructor asks Qt for the program's path, so the Qt application has to
  // exist by now.
  theApplication = new TApplication;
  theScreen = new TScreen;
  AttachDesktopClipboard();
}

TApplication* TApplicationRef::operator->() const {
  EnsureApplication();
  return theApplication;
}
TApplicationRef::operator TApplication*() const {
  EnsureApplication();
  return theApplication;
}
TScreen* TScreenRef::operator->() const {
  EnsureApplication();
  return theScreen;
}
TScreenRef::operator TScreen*() const {
  EnsureApplication();
  return theScreen;
}
TApplicationRef Application;
TScreenRef Screen;

bool PostMessage(HWND h, UINT msg, WPARAM w, LPARAM l) { return Application->Post(h, msg, w, l); }

// Can be called from another thread: Qt queues the call for the thread the application object
// lives in. The work runs later from the event loop even when the caller is already on that
// thread. Without an application, or with an empty function, nothing is queued.
void QueueOnGuiThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !work) return;
  QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool OnGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Handles the message at once, bypassing the queue. The application's own handle leads to the
// hooks, whose result starts at 0; a handle that belongs to no control gives 0.
LRESULT SendMessage(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (h == Application->Handle()) {
    TMessage m{msg, w, l, 0};
    Application->RunHooks(m);
    return m.Result;
  }
  TWinControl* c = TWinControl::FindControl(h);
  return c ? c->Perform(msg, w, l) : 0;
}

bool PeekMessagePending(UINT msg) { return Application->HasPendingMessage(msg); }

namespace {
TPoint cursorPos;
// While this is set, cursorPos stands in for the real pointer position; SetLastMessageCursorPos
// ends that.
bool cursorPosSet = false;
TPoint lastMessagePos;
bool lastMessagePosKnown = false;
TMouseParameters mouseParameters;
bool cursorClipped = false;
TRect cursorClip;
std::vector<TForm*> zOrder;  // front first
}  // namespace

void MoveToFrontOfZOrder(TForm* f) {
  // Taking the form out first keeps it in the list once.
  RemoveFromZOrder(f);
  zOrder.insert(zOrder.begin(), f);
}

void MoveToBackOfZOrder(TForm* f) {
  RemoveFromZOrder(f);
  zOrder.push_back(f);
}

void RemoveFromZOrder(TForm* f) { zOrder.erase(std::remove(zOrder.begin(), zOrder.end(), f), zOrder.end()); }

HWND GetTopWindow() { return zOrder.empty() ? nullptr : zOrder.front()->Handle(); }

// The list runs front to back, so with forms A, B, C the next of A is B and the previous of A is
// null. An unknown handle or another direction also gives null.
HWND GetNextWindow(HWND h, UINT direction) {
  for (size_t i = 0; i < zOrder.size(); ++i) {
    if (zOrder[i]->Handle() != h) continue;
    if (direction == GW_HWNDNEXT) return i + 1 < zOrder.size() ? zOrder[i + 1]->Handle() : nullptr;
    if (direction == GW_HWNDPREV) return i > 0 ? zOrder[i - 1]->Handle() : nullptr;
  }
  return nullptr;
}

void ClipCursor(const TRect* r) {
  cursorClipped = r != nullptr;
  if (r) cursorClip = *r;
}

// Without a clip the caller's rectangle is left untouched.
bool GetClipCursor(TRect& r) {
  if (cursorClipped) r = cursorClip;
  return cursorClipped;
}

TPoint GetCursorPos() {
  EnsureApplication();
  if (cursorPosSet) return cursorPos;
  QPoint p = QCursor::pos();
  return Point(p.x(), p.y());
}

void SetCursorPos(TPoint p) {
  EnsureApplication();
  if (cursorClipped) {
    // Right and Bottom lie outside the rectangle: Left 10 and Right 20 allow 10 to 19. The inner
    // max keeps the upper bound from falling below the lower one for an empty rectangle, which
    // std::clamp requires.
    p.x = std::clamp(p.x, cursorClip.Left, std::max(cursorClip.Left, cursorClip.Right - 1));
    p.y = std::clamp(p.y, cursorClip.Top, std::max(cursorClip.Top, cursorClip.Bottom - 1));
  }
  cursorPos = p;
  cursorPosSet = true;
  QCursor::setPos(p.x, p.y);
}

TPoint LastMessageCursorPos() { return lastMessagePos; }

void SetLastMessageCursorPos(TPoint p) {
  lastMessagePos = p;
  lastMessagePosKnown = true;
  pointerRestPos = p;
  pointerRestPosKnown = true;
  // A real pointer move replaces the position set by code.
  cursorPosSet = false;
}

bool MouseMovePendingInQueue() { return Application->HasPendingMessage(WM_MOUSEMOVE); }

void NotePointerInputArrived() { pointerArrived.fetch_add(1, std::memory_order_relaxed); }

// Counts every move that has arrived so far as done with, including one still being handled.
void MarkPointerInputHandled() {
  pointerHandled.store(pointerArrived.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

uint64_t PointerInputArrivals() { return pointerArrived.load(std::memory_order_relaxed); }

// The counters are compared first because that is cheap. When they agree, the display is asked,
// and calls within the same millisecond get the previous answer from moved.
bool PointerInputPending() {
  if (pointerArrived.load(std::memory_order_relaxed) != pointerHandled.load(std::memory_order_relaxed)) return true;
  // Moves the window system has not delivered yet: the pointer has left the
  // place of the last move that reached the program. Asking the display costs a round trip,
  // so it is asked at most once a millisecond; a place set by code is no input.
  // Without a pointer move yet there is no place to compare.
  using clock = std::chrono::steady_clock;
  static clock::time_point lastAsked{};
  static bool moved = false;
  if (cursorPosSet || !pointerRestPosKnown) return false;
  const clock::time_point now = clock::now();
  if (now - lastAsked < std::chrono::milliseconds(1)) return moved;
  lastAsked = now;
  const QPoint p = QCursor::pos();
  // Over another program's window no move will come.
  moved = (p.x() != pointerRestPos.x || p.y() != pointerRestPos.y) && QGuiApplication::topLevelAt(p);
  return moved;
}

void SystemBeep() {
  EnsureApplication();
  QApplication::beep();
}

TMouseParameters SystemMouseParameters() { return mouseParameters; }
void SetSystemMouseParameters(const TMouseParameters& p) { mouseParameters = p; }

int ScreenBitsPerPixel() {
  EnsureApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  // Without a screen, 24 bits is the assumed depth.
  return s ? s->depth() : 24;
}

bool FontFamilyHasCharset(const std::string& face, uint8_t charset) {
  EnsureApplication();
  // A letter each set has and Latin-1 has not, or the set's script.
  char32_t probe = 0;
  QFontDatabase::WritingSystem ws = QFontDatabase::Any;
  switch (charset) {
    case 0: ws = QFontDatabase::Latin; break;
    case 2: ws = QFontDatabase::Symbol; break;
    case 161: ws = QFontDatabase::Greek; break;
    case 162: ws = QFontDatabase::Latin; probe = 0x011F; break;  // g breve
    case 177: ws = QFontDatabase::Hebrew; break;
    case 178: ws = QFontDatabase::Arabic; break;
    case 186: ws = QFontDatabase::Latin; probe = 0x0101; break;  // a macron
    case 204: ws = QFontDatabase::Cyrillic; break;
    case 222: ws = QFontDatabase::Thai; break;
    case 238: ws = QFontDatabase::Latin; probe = 0x0151; break;  // o double acute
    default: break;
  }
  // The face is cut to the 31 characters a logical font's name holds.
  QString name = QString::fromStdString(face).left(31);
  // An empty name accepts whichever family passes the remaining tests. For charset 162 the named
  // family must be listed as Latin and also contain U+011F; a charset without a probe letter is
  // satisfied by the listing alone.
  for (const QString& family : QFontDatabase::families(ws)) {
    if (!name.isEmpty() && family.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (!probe) return true;
    if (QFontMetrics(QFont(family)).inFontUcs4(probe)) return true;
  }
  return false;
}

// --- TApplication ---

TApplication::TApplication() {
  ExeName = QCoreApplication::applicationFilePath().toStdString();
}

TApplication::~TApplication() = default;

// The address of a static byte is unique in the process and so cannot equal another object's
// handle. It serves for comparison: SendMessage, Post and DeliverPosted test for it before they
// look for a control.
HWND TApplication::Handle() const { return reinterpret_cast<HWND>(&applicationWindow); }

bool TApplication::Active() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void TApplication::SetHint(const std::string& h) {
  // Repeating the same text raises no OnHint.
  if (h == hint_) return;
  hint_ = h;
  if (OnHint) OnHint(this);
}

bool TApplication::ActivateHintAt(TControl* c, TPoint clientPos) {
  // The old hint goes first, so none stays on screen when one of the tests below refuses the new
  // one.
  CancelHint();
  if (!c || !ShowHint || c->Hint().empty()) return false;
  THintInfo info;
  info.HintControl = c;
  info.HintWindowClass = HintWindowClass;
  info.CursorPos = clientPos;
  info.CursorRect = c->ClientRect();
  TPoint screen = c->ClientToScreen(clientPos);
  // Below the pointer, clear of its picture.
  info.HintPos = Point(screen.x, screen.y + 20);
  info.HintMaxWidth = Screen->Width();
  info.HintColor = HintColor;
  info.HideTimeout = HintHidePause;
  info.HintStr = GetShortHint(c->Hint());
  // The control may change the fields of info or refuse with a non-zero result. OnShowHint comes
  // after it and sees those changes, so the values used below are the ones left by both.
  if (c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0) return false;
  bool canShow = true;
  if (OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) return false;
  THintWindow* w = info.HintWindowClass ? info.HintWindowClass(this) : new THintWindow(this);
  if (!w) return false;
  hintWindow_ = w;
  w->SetColor(info.HintColor);
  TRect r = w->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  // Moves the calculated rectangle to the hint position: (0, 0, 80, 18) at position (100, 220)
  // becomes (100, 220, 180, 238).
  r = Rect(info.HintPos.x + r.Left, info.HintPos.y + r.Top, info.HintPos.x + r.Right, info.HintPos.y + r.Bottom);
  w->ActivateHintData(r, info.HintStr, info.HintData);
  // The timer is tied to the hint's widget and dies with it. The comparison inside keeps the timer
  // of an earlier hint from hiding a newer one.
  if (info.HideTimeout > 0)
    QTimer::singleShot(info.HideTimeout, w->Widget(), [this, w] {
      if (hintWindow_ == w) CancelHint();
    });
  return true;
}

void TApplication::CancelHint() {
  if (!hintWindow_) return;
  THintWindow* w = hintWindow_;
  // Cleared before the window is released, so a further CancelHint during the release returns at
  // once.
  hintWindow_ = nullptr;
  w->ReleaseHandle();
  // Freed from the event loop: the hint may be cancelled from inside one of
  // its own events.
  QTimer::singleShot(0, [h = w->Handle()] { delete TWinControl::FindControl(h); });
}

THintWindow* TApplication::ShownHintWindow() const { return hintWindow_; }

void TApplication::DoHint(TControl* c) {
  // The nearest control with a hint gives it.
  for (TControl* x = c; x; x = x->Parent())
    if (!x->Hint().empty()) {
      SetHint(GetLongHint(x->Hint()));
      return;
    }
  // No control up the parent chain has a hint, so the text of the previous one is cleared.
  SetHint("");
}

void TApplication::Terminate() {
  // The flag ends the loop in Run, while quit asks Qt's own event loops to leave.
  terminated_ = true;
  QCoreApplication::quit();
}

// A null handle is accepted and later goes to the application's hooks; a handle without a control
// is refused with false. The pointer position is recorded at posting time, not at delivery.
bool TApplication::Post(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (h && h != Handle() && !TWinControl::FindControl(h)) return false;
  TMsg m;
  m.hwnd = h;
  m.message = msg;
  m.wParam = w;
  m.lParam = l;
  QPoint p = QCursor::pos();
  m.pt = Point(p.x(), p.y());
  queue_.push_back(m);
  if (pump && !pump->scheduled) {
    pump->scheduled = true;
    QCoreApplication::postEvent(pump, new QEvent(QEvent::User));
  }
  return true;
}

void TApplication::DropMessagesFor(HWND h) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [h](const TMsg& m) { return m.hwnd == h; }), queue_.end());
}

bool TApplication::HasPendingMessage(UINT msg) const {
  return std::any_of(queue_.begin(), queue_.end(), [msg](const TMsg& m) { return m.message == msg; });
}

void TApplication::DeliverPosted() {
  // A handler that runs a loop of its own (a modal form) delivers the
  // messages after its own from there, in the same order.
  while (!queue_.empty()) {
    TMsg m = queue_.front();
    // Removed before it is handled, so a nested DeliverPosted goes on with the next message
    // instead of repeating this one.
    queue_.pop_front();
    try {
      bool handled = false;
      // OnMessage sees the message first; once it sets handled, neither hooks, window nor the
      // WM_QUIT test below get it.
      if (OnMessage) OnMessage(m, handled);
      if (handled) continue;
      if (m.hwnd == nullptr || m.hwnd == Handle()) {
        TMessage msg{m.message, m.wParam, m.lParam, 0};
        RunHooks(msg);
        if (m.message == WM_QUIT) Terminate();
        continue;
      }
      // The window may have gone since the message was posted.
      if (TWinControl* c = TWinControl::FindControl(m.hwnd)) c->Perform(m.message, m.wParam, m.lParam);
    } catch (const std::exception& e) {
      HandleException(this, e);
    }
  }
}


void TApplication::ProcessMessages() {
  // The limit on rounds keeps handlers that go on posting messages from holding the caller here
  // forever.
  for (int round = 0; round < 1000; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    DeliverPosted();
    if (queue_.empty()) break;
  }
}

void TApplication::HandleMessage() {
  // The first pass does not block. When it finds no events and no message is queued, the idle work
  // runs and then the loop sleeps. A message posted by an idle handler still gets through, because
  // Post also queues a pump event that ends the wait.
  if (queue_.empty() && !QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
    Idle();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  DeliverPosted();
}

void TApplication::Run() {
  while (!terminated_) HandleMessage();
}

void TApplication::Idle() {
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  // An update handler may create an action list, whose registration would upset a loop over
  // actionLists_ itself.
  for (TActionList* l : std::vector<TActionList*>(actionLists_)) l->UpdateActions();
}

void TApplication::RegisterActionList(TActionList* l) { actionLists_.push_back(l); }

void TApplication::UnregisterActionList(TActionList* l) {
  actionLists_.erase(std::remove(actionLists_.begin(), actionLists_.end(), l), actionLists_.end());
}

void TApplication::HandleException(TObject* sender, const std::exception& e) {
  // A program's own OnException replaces the message box.
  if (OnException)
    OnException(sender, e);
  else
    ShowException(e);
}

void TApplication::ShowException(const std::exception& e) {
  std::string text = e.what();
  // Ends the text with a full stop: "Disk full" is shown as "Disk full.", and an empty text stays
  // empty.
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBox(text, Title, MB_OK | MB_ICONSTOP);
}

TModalBeginProc ModalBeginProc = nullptr;

// Tells the application's OnModalBegin first, then the separate hook procedure; either may be
// unset.
void NotifyModalBegin(TObject* sender) {
  if (Application && Application->OnModalBegin) Application->OnModalBegin(sender);
  if (ModalBeginProc) ModalBeginProc();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  NotifyModalBegin(this);
  return ShowMessageBox(text, caption, flags);
}

void TApplication::Minimize() {
  if (mainForm_) mainForm_->SetWindowState(TWindowState::wsMinimized);
}

void TApplication::Restore() {
  if (mainForm_) mainForm_->SetWindowState(TWindowState::wsNormal);
  // Raised even when there is no main form.
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  if (mainForm_) mainForm_->BringToFront();
}

// OnHelp may clear callHelp to take the request over, and its own result is then returned.
// Otherwise the request is recorded: with the help file "a.hlp", HelpContext(12) adds
// "a.hlp#1:12". The result then tells whether a help file is set.
bool TApplication::HelpCommand(WORD command, intptr_t data) {
  bool callHelp = true;
  if (OnHelp) {
    bool r = OnHelp(command, data, callHelp);
    if (!callHelp) return r;
  }
  HelpRequests.push_back(HelpFile + "#" + std::to_string(command) + ":" + std::to_string(data));
  return !HelpFile.empty();
}

bool TApplication::HelpContext(int context) { return HelpCommand(1, context); }

bool TApplication::HelpJump(const std::string& topic) {
  HelpRequests.push_back(HelpFile + "#" + topic);
  return !HelpFile.empty();
}

void TApplication::RunHooks(TMessage& msg) {
  // A hook may add or remove hooks, so the loop uses a copy. The first hook that returns true ends
  // the round.
  for (auto& hook : std::vector<TWindowHook>(hooks_))
    if (hook && hook(msg)) return;
}

void TApplication::HookMainWindow(TWindowHook hook) { hooks_.push_back(std::move(hook)); }
// Takes off the hook added last, whoever calls, so hooks must be removed in the reverse order of
// adding.
void TApplication::UnhookMainWindow() {
  if (!hooks_.empty()) hooks_.pop_back();
}

void TApplication::AdoptForm(TForm* f) {
  // The first form adopted becomes the main form, and it is so before AfterConstruction runs.
  if (!mainForm_) mainForm_ = f;
  f->AfterConstruction();
}

// --- TScreen ---

TScreen::TScreen() = default;
TScreen::~TScreen() = default;

int TScreen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 768;
}

int TScreen::PixelsPerInch() const {
  QScreen* s = QGuiApplication::primaryScreen();
  // Adding 0.5 before the cut rounds to the nearest whole number, so 95.6 gives 96.
  return s ? int(s->logicalDotsPerInch() + 0.5) : 96;
}

TRect TScreen::WorkAreaRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return Rect(0, 0, Width(), Height());
  QRect r = s->availableGeometry();
  // QRect::right() and bottom() name the last pixel inside, while TRect ends one past it: an area
  // 1920 wide from 0 has right() 1919 and gives Right 1920.
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::SetCursor(TCursor c) {
  if (c == cursor_) return;
  // Qt stacks override cursors. The one set earlier is taken off before another goes on, so this
  // method keeps at most one on the stack.
  if (cursor_ != crDefault) QApplication::restoreOverrideCursor();
  cursor_ = c;
  if (c == crDefault) return;
  // Positive numbers are looked up among the registered cursors, whose handles must point to
  // QCursor objects. An unregistered number falls through to the shapes below and ends as the
  // arrow.
  if (HCURSOR own = c > 0 ? Cursors(c) : nullptr) {
    QApplication::setOverrideCursor(*static_cast<QCursor*>(own));
    return;
  }
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (c == crHourGlass || c == crSQLWait) shape = Qt::WaitCursor;
  else if (c == crAppStart) shape = Qt::BusyCursor;
  else if (c == crCross) shape = Qt::CrossCursor;
  else if (c == crHandPoint) shape = Qt::PointingHandCursor;
  else if (c == crNo || c == crNoDrop) shape = Qt::ForbiddenCursor;
  else if (c == crSizeAll) shape = Qt::SizeAllCursor;
  QApplication::setOverrideCursor(QCursor(shape));
}

HCURSOR TScreen::Cursors(int i) const {
  auto it = cursors_.find(i);
  return it == cursors_.end() ? nullptr : it->second;
}

void TScreen::SetCursors(int i, HCURSOR h) { cursors_[i] = h; }

// Filled on the first call and reused afterwards. The screen owns the list, so callers must not
// delete it.
TStrings* TScreen::Fonts() {
  if (!fonts_) {
    fonts_ = std::make_unique<TStringList>();
    for (const QString& f : QFontDatabase::families()) fonts_->Add(f.toStdString());
    fonts_->SetSorted(true);
  }
  return fonts_.get();
}

void TScreen::AddForm(TForm* f) {
  if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) forms_.push_back(f);
}

// Clears the form from the form list, the stacking order and the active place, so none of them
// keeps a pointer to it. No OnDeactivate is raised here.
void TScreen::RemoveForm(TForm* f) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  RemoveFromZOrder(f);
  if (activeForm_ == f) activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TForm* f) {
  if (f == activeForm_) return;
  TForm* old = activeForm_;
  // Switched before the events, so both handlers already see the new active form; the old form
  // hears first.
  activeForm_ = f;
  if (old && old->OnDeactivate) old->OnDeactivate(old);
  if (f && f->OnActivate) f->OnActivate(f);
}

