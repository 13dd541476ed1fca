// The application object: the posted-message queue and its delivery, the
// event loop, hints, help, exceptions; and the screen: size, resolution,
// forms, cursors and fonts.
#pragma once

#include "platform/types/GraphicsTypes.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Messages.h"

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TForm;
class TActionList;
class THintWindow;

// Makes the hint window of a class; THintWindowClassOf<T>() makes one for T.
using THintWindowClass = std::function<THintWindow*(TComponent* owner)>;
template <class T>
THintWindowClass THintWindowClassOf() {
  return [](TComponent* owner) -> THintWindow* { return new T(owner); };
}

// What a hint about to show is made of; the show-hint handler may change it.
struct THintInfo {
  TControl* HintControl = nullptr;
  THintWindowClass HintWindowClass;  // empty: the plain hint window
  TPoint HintPos;                    // screen point of the window's top left
  int HintMaxWidth = 0;
  TColor HintColor = 0;
  TRect CursorRect;                  // control's client coordinates
  TPoint CursorPos;                  // control's client coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;               // milliseconds; 0 or less: until the mouse leaves
  std::string HintStr;
  void* HintData = nullptr;
};
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

struct TMsg {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;
  TPoint pt;
};

using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TWindowHook = std::function<bool(TMessage& Msg)>;
using THelpEvent = std::function<bool(WORD Command, intptr_t Data, bool& CallHelp)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  std::string Title;
  // The program's icon, an image file; forms that take the application's
  // icon read it. Empty: none.
  std::string IconFile;
  std::string HelpFile;
  std::string ExeName;
  bool ShowHint = true;
  // Hint timing in milliseconds: before the first hint, while a hint shows,
  // and between hints when moving from one control to the next.
  int HintPause = 500;
  int HintHidePause = 2500;
  int HintShortPause = 50;
  TColor HintColor = clInfoBk;
  // The class of hint window to use when the show-hint handler names none.
  THintWindowClass HintWindowClass;
  // Shows the hint of a control at a point of its client area (the layer
  // calls it when the mouse has rested there): the control's CM_HINTSHOW
  // (a non-zero result stops it) and OnShowHint may change or refuse it.
  // True when a hint window shows.
  bool ActivateHintAt(TControl* c, TPoint clientPos);
  // Hides the hint window shown, if any.
  void CancelHint();
  // The hint window showing now, or nullptr.
  THintWindow* ShownHintWindow() const;
  // Long part of the hint of the control under the mouse.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h);

  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* f) { mainForm_ = f; }
  bool Terminated() const { return terminated_; }
  void Terminate();
  HWND Handle() const;
  bool Active() const;

  // Toolkit events first, then every posted message, first in first out.
  void ProcessMessages();
  // Waits for one event or message and handles it; runs idle processing
  // (action updates) when nothing is waiting.
  void HandleMessage();
  // The event loop of the program, until Terminate.
  void Run();
  // Updates every action list's actions (their OnUpdate) and runs OnIdle.
  void Idle();
  void HandleException(TObject* sender, const std::exception& e);
  void ShowException(const std::exception& e);
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);
  void Minimize();
  void Restore();
  void BringToFront();
  bool HelpContext(int context);
  bool HelpCommand(WORD command, intptr_t data);
  bool HelpJump(const std::string& topic);
  void HookMainWindow(TWindowHook hook);
  // Passes a message for the application window through the hooks.
  void RunHooks(TMessage& msg);
  void UnhookMainWindow();

  // Creates a form (owned by the application) and runs its OnCreate; the
  // first one becomes the main form.
  template <class T>
  void CreateForm(T*& ref) {
    ref = new T(this);
    AdoptForm(ref);
  }

  TMessageEvent OnMessage;
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  // A modal form or message box is about to show.
  TNotifyEvent OnModalBegin;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  // The application came back from being minimised (Restore).
  TNotifyEvent OnRestore;
  THelpEvent OnHelp;
  // Help requests made (context or topic), kept for callers that check them.
  std::vector<std::string> HelpRequests;

  // The layer's side of the queue.
  bool Post(HWND h, UINT msg, WPARAM w, LPARAM l);
  int PendingMessages() const { return int(queue_.size()); }
  bool HasPendingMessage(UINT msg) const;
  // A window went away: what waits for it goes too, so that a window made
  // later at the same place never receives it.
  void DropMessagesFor(HWND h);
  void DeliverPosted();
  void DoHint(TControl* c);
  void RegisterActionList(TActionList* l);
  void UnregisterActionList(TActionList* l);
  void AdoptForm(TForm* f);

 private:
  std::deque<TMsg> queue_;
  std::string hint_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::vector<TWindowHook> hooks_;
  std::vector<TActionList*> actionLists_;
  THintWindow* hintWindow_ = nullptr;
};

using HCURSOR = void*;

class TScreen : public TComponent {
 public:
  TScreen();
  ~TScreen() override;
  int Width() const;
  int Height() const;
  int PixelsPerInch() const;
  TRect WorkAreaRect() const;
  TForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;
  int FormCount() const { return int(forms_.size()); }
  TForm* Forms(int i) const { return forms_.at(size_t(i)); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  // Cursor images by number; custom cursors are registered at positive numbers.
  HCURSOR Cursors(int i) const;
  void SetCursors(int i, HCURSOR h);
  // Names of the installed font families, sorted.
  TStrings* Fonts();
  TFont& HintFont() { return hintFont_; }
  TFont& MenuFont() { return menuFont_; }

  // For the layer.
  void AddForm(TForm* f);
  void RemoveForm(TForm* f);
  void SetActiveForm(TForm* f);

 private:
  std::vector<TForm*> forms_;
  TForm* activeForm_ = nullptr;
  TCursor cursor_ = crDefault;
  std::map<int, HCURSOR> cursors_;
  std::unique_ptr<TStringList> fonts_;
  TFont hintFont_;
  TFont menuFont_;
};

// Creates the toolkit application on first use (offscreen when there is no
// display) and the program-wide Application and Screen objects.
void EnsureApplication();

struct TApplicationRef {
  TApplication* operator->() const;
  operator TApplication*() const;
};
struct TScreenRef {
  TScreen* operator->() const;
  operator TScreen*() const;
};
extern TApplicationRef Application;
extern TScreenRef Screen;

// The mouse pointer: where it is now, and where it was at the last mouse
// message handled. Moving it by code is kept by the layer (and moves the real
// pointer where the platform allows).
TPoint GetCursorPos();
void SetCursorPos(TPoint p);
TPoint LastMessageCursorPos();
void SetLastMessageCursorPos(TPoint p);
// True while a mouse move waits to be handled.
bool MouseMovePendingInQueue();
// Pointer input that reached the program after the move being handled, or
// that the window system still holds (the pointer is no longer where the
// last move that reached the program put it). Cheap enough for every check
// of a long pass.
bool PointerInputPending();
// For the layer: a mouse move reached its window; a control handles the
// newest one that arrived. The count of moves that arrived so far.
void NotePointerInputArrived();
void MarkPointerInputHandled();
uint64_t PointerInputArrivals();
// The system's beep.
void SystemBeep();

// The system's mouse speed settings (two thresholds and an acceleration).
struct TMouseParameters {
  int Threshold1 = 6;
  int Threshold2 = 10;
  int Acceleration = 1;
};
TMouseParameters SystemMouseParameters();
void SetSystemMouseParameters(const TMouseParameters& p);

// Bits per pixel of the screen.
int ScreenBitsPerPixel();

// Whether an installed font family (any, when face is empty) has the glyphs
// of a Windows character set (0 ANSI, 2 symbol, 161 Greek, 162 Turkish, 204
// Cyrillic, 238 Eastern European ...).
bool FontFamilyHasCharset(const std::string& face, uint8_t charset);

// The forms that stand on their own (no parent), front to back as they were
// shown, raised and activated. GetNextWindow goes from a form to the one
// behind it (GW_HWNDNEXT) or in front of it (GW_HWNDPREV); nullptr at the
// end or for a window that is not such a form.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
HWND GetTopWindow();
HWND GetNextWindow(HWND h, UINT direction);
// For the layer: a form came to the front, went to the back or went away.
void MoveToFrontOfZOrder(TForm* f);
void MoveToBackOfZOrder(TForm* f);
void RemoveFromZOrder(TForm* f);

// The pointer kept inside a screen rectangle (nullptr lets it free): moves
// of the pointer by code stay inside, and GetClipCursor reports it, so a
// drag can hold its points to it. False when the pointer is free.
void ClipCursor(const TRect* r);
bool GetClipCursor(TRect& r);

// Work for the thread that runs the windows, from any thread: it runs there
// when that thread next handles its events (at once on that thread itself is
// not implied). Dropped when there is no application yet.
void QueueOnGuiThread(std::function<void()> work);
// Whether the calling thread is the one that runs the windows (false before
// the application exists).
bool OnGuiThread();

// Posts a message to a window's queue; false when the window does not exist.
bool PostMessage(HWND h, UINT msg, WPARAM w, LPARAM l);
// Sends a message to a window at once and answers its result.
LRESULT SendMessage(HWND h, UINT msg, WPARAM w, LPARAM l);
// True while a message of that number waits in the queue.
bool PeekMessagePending(UINT msg);
