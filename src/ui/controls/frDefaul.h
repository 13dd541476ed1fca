// The base of the main window, the floating windows and most dialogs: it
// keeps each form's placement in the per-user settings under a form number,
// turns Esc into a click on the Cancel button, moves the mouse onto a chosen
// button when shown, runs hooks after creation and after showing, keeps a
// modal dialog in front of the program's other windows and tells the task
// stack when a menu is open.
#pragma once

#include <cstdint>

#include "platform/vcl/Form.h"

// Private messages a base form posts to itself.
constexpr UINT WM_KV_AFTERCREATE = WM_USER + 511;  // 1535
constexpr UINT WM_KV_AFTERSHOW = WM_USER + 513;    // 1537
constexpr UINT WM_KV_MODALTOFRONT = WM_USER + 516;  // 1540

// Twice the system's border width: the margin the placements keep on screen.
constexpr int32_t kPlacementBorder = 2;

// The program language whose dialogs take Central European fonts.
constexpr int32_t kCentralEuropeanLanguage = 6;
// For that language, the standard controls of the form get font character
// set 238; a tool button gives it to the form's own font.
void ApplyLanguageCharset(TForm* form, int32_t language);

// The value-check pause of the form's value edits, spin edits and combos, in
// milliseconds.
void SetValueCheckWaitingTime(TForm* form, int32_t ms);

class TfrmDefault : public TForm {
 public:
  explicit TfrmDefault(TComponent* AOwner);

  void FormHide(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormClose(TObject* Sender, TCloseAction& Action);

  // Hooks for descendants, empty here.
  virtual void AfterCreate() {}
  virtual void AfterShow() {}
  virtual void AfterFirstShow() {}
  // The number under which the placement is kept (0 or less: none); setting
  // it restores the placement.
  virtual void SetFormNumber(int32_t n);
  int32_t FormNumber() const { return formNumber_; }
  // The program's dialog font; the kind is kept for descendants.
  virtual void SetProgramFont(uint8_t kind);
  uint8_t FontKind() const { return fontKind_; }

  virtual void CenterOnScreen();
  virtual void RestorePlacement();
  virtual void SavePlacement();

  void SetVisible(bool v) override;

  bool FirstShowPending() const { return firstShowPending_; }
  bool MoveCursorOnShow = true;
  bool RememberCursor = false;
  // The button the mouse goes to when the form shows; none: the form's middle.
  TControl* CursorButton = nullptr;
  TPoint RememberedCursor;

 protected:
  void DoCreate() override;
  void WndProc(TMessage& msg) override;
  void Notification(TComponent* c, TOperation op) override;
  // The form is on the screen: the mouse goes to the cursor button.
  virtual void ShowingChanged();

 private:
  bool firstShowPending_ = true;
  bool frontGuard_ = false;
  int32_t formNumber_ = 0;
  uint8_t fontKind_ = 0;
};

// A form whose place lies off the screen (of its parent, when it has one)
// comes back so that 50 pixels and the border margin of it show.
void KeepPlacementOnScreen(TForm* form);

// Puts form where the settings keep the place of form number n: a stored
// maximised or minimised state is taken alone; a stored rectangle is taken
// when the form is sizeable or the rectangle has the form's size. Answers
// false, changing nothing, when no usable rectangle is stored.
bool ApplyStoredPlacement(TForm* form, int32_t n);

// Stores the state, rectangle, screen size and resolution of form number n.
void StoreFormPlacement(TForm* form, int32_t n);

// Where the mouse goes when a form shows: the middle of button (in its
// parent's client coordinates), else the middle of the form's client area.
void MoveCursorToButton(TForm* form, TControl* button);
