// Answers the layer's modal loops while tests run: message boxes, modal
// forms, common dialogs, input queries and pop-up menus are answered from
// what the test queued, and everything shown is recorded. Also sends real
// key and mouse input to controls, as a user would.
#pragma once

#include "platform/vcl/Control.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class TForm;
class TPopupMenu;
class TMenuItem;
class TCommonDialog;

struct TShownRecord {
  std::string Kind;     // "MessageBox", "ShowModal", "OpenDialog", "PopupMenu", ...
  std::string Caption;  // title or caption
  std::string Text;     // message text, dialog file name or chosen item
  int Result = 0;
};

class TTestResponder {
 public:
  TTestResponder();
  ~TTestResponder();
  TTestResponder(const TTestResponder&) = delete;
  TTestResponder& operator=(const TTestResponder&) = delete;
  static TTestResponder* Active();

  // Message boxes take these results in turn (IDOK, IDYES, mrYes, ...);
  // when none is queued, the box's default button answers.
  std::deque<int> MessageBoxAnswers;
  // A shown modal form: the function may work the form's controls and
  // answers a modal result when the form did not set one; without it the
  // form is cancelled.
  std::function<int(TForm& form)> OnShowModal;
  // Common dialogs: file names for open and save dialogs (an empty string
  // cancels), and true or false for the others; a dialog with nothing
  // queued is cancelled.
  std::deque<std::string> FileNames;
  std::deque<bool> DialogAnswers;
  // A dialog about to answer: may set its chosen font, colour, options.
  std::function<void(TCommonDialog& dialog)> OnDialog;
  // Texts typed into input queries (none queued: the query is cancelled).
  std::deque<std::string> InputTexts;
  // A pop-up menu: answers the item to click, or nullptr for none.
  std::function<TMenuItem*(TPopupMenu& menu)> OnPopup;

  std::vector<TShownRecord> Shown;
  // Adds a record to Shown and tells OnShown, at the moment it is shown.
  void Record(TShownRecord record);
  std::function<void(const TShownRecord& record)> OnShown;
  // The records of one kind.
  std::vector<TShownRecord> ShownOf(const std::string& kind) const;

 private:
  TTestResponder* previous_ = nullptr;
};

// Real input through the toolkit, as from the keyboard and the mouse: the
// events reach the control's widget (or the widget inside it that has the
// focus) and pass through its window procedure.
void SendKey(TWinControl* c, WORD vk, TShiftState shift = 0);
// A key as the keyboard gives it: to the widget that has the keyboard, an
// open pop-up (a drop-down list) first.
void SendKeyToFocus(WORD vk, TShiftState shift = 0);
void SendText(TWinControl* c, const std::string& text);
void SendMouseDown(TControl* c, TMouseButton b, int x, int y, TShiftState shift = 0);
void SendMouseUp(TControl* c, TMouseButton b, int x, int y, TShiftState shift = 0);
void SendMouseMove(TControl* c, int x, int y, TShiftState shift = 0);
// One wheel turn at a client point: delta 120 per notch, positive away from the user.
void SendMouseWheel(TControl* c, int x, int y, int delta, TShiftState shift = 0);
void SendClick(TControl* c, int x, int y);
// A left click as the window system gives it: to the window the control
// lies in, which passes it on to the control under the point. A window shut
// out by a modal one drops it, as it drops the user's. Keys held in shift
// stay held, as far as the window system tells, until its next event.
void SendWindowClick(TControl* c, int x, int y, TShiftState shift = 0);
void SendDoubleClick(TControl* c, int x, int y);
// The mouse has rested at a point of the control: its hint shows.
void SendHintRequest(TControl* c, int x, int y);
// A picture of a form or control as the screen would show it, saved as PNG.
bool GrabToPng(TControl* c, const std::string& fileName);
// A menu opened as the user opens it: the drop-down of a menu item, or a
// pop-up menu's items, shown at a screen point (after OnPopup for a pop-up),
// saved as PNG and closed again.
bool GrabMenuToPng(TMenuItem* item, int x, int y, const std::string& fileName);
bool GrabMenuToPng(TPopupMenu* menu, int x, int y, const std::string& fileName);
// Tests that need a real X display run a part of themselves again in a child
// process on a virtual display (Xvfb, 1024 x 768). Answers the child's exit
// code, or -1 with the reason when no virtual display can be made here.
int RunOnVirtualDisplay(const std::string& gtestFilter, std::string& whyNot);
// True inside such a child.
bool OnVirtualDisplay();
// The start of an xvfb-run command for a screen of "-screen 0 WxHxD", to
// which the command and its arguments are added. Test
// programs running side by side each start their own server: the search for a
// free display begins at a number of this process's own, since two searches
// from the same number can both take it and one server then fails to start.
// The server's authority is kept in authFile (from MakeXvfbAuthFile; the
// caller removes it after the run), not in a folder xvfb-run makes: when
// xvfb-run could not remove its folder it ended with a status of its own in
// place of the command's and left the server running.
std::vector<std::string> XvfbRunArgs(const std::string& screen, const std::string& authFile);
// A new empty file for a virtual display's authority; empty when none can be
// made.
std::string MakeXvfbAuthFile();
// The whole screen as shown, pop-up lists and menus included, saved as PNG.
bool GrabScreenToPng(const std::string& fileName);
// Handles events until the form's window is on the screen and drawn (at
// most ms milliseconds); true when it is.
bool WaitUntilShown(TControl* c, int ms = 3000);
// The colour of one pixel of such a picture (0x00BBGGRR), for checks.
struct TGrab {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // row by row
  TColor Pixel(int x, int y) const;
  // Pixels of another colour than the one near the bottom-right corner, taken
  // as the background: 0 for an empty grab.
  int ShownPixels() const;
};
TGrab Grab(TControl* c);
