// Forms: top-level windows with a modal result, a modal loop, closing with
// a query, the active control and the form's keyboard preview.
#pragma once

#include "platform/vcl/Control.h"

class TMainMenu;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition : uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
enum class TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = std::function<void(WORD Key, TShiftState Shift, bool& Handled)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Runs OnCreate once; the creating code calls it when the form and its
  // controls are whole (Application->CreateForm and NewForm do).
  void AfterConstruction();
  // Runs OnDestroy, then frees the form.
  void Free();
  // Frees the form once the messages now waiting have been handled.
  void Release();

  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& s) override;

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r);
  virtual TModalResult ShowModal();
  bool Modal() const { return modal_; }
  void Close();
  bool CloseQuery();
  void SetVisible(bool v) override;
  void SetParent(TWinControl* p) override;
  // Raising and lowering tell the form first (WM_WINDOWPOSCHANGING with the
  // window it goes behind), then change the order of the windows.
  void BringToFront();
  void SendToBack();
  bool Active() const;

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* c);
  bool KeyPreview = false;
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s);
  // A form without a system frame (without a border, or inside another
  // window) drawn with the raised edge of a dialog frame, under its controls.
  bool DialogFrame() const { return dialogFrame_; }
  void SetDialogFrame(bool v);
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = TPosition::poDesigned;
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s);
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* m);
  // Icon of the window, read from an image file.
  const std::string& IconFile() const { return iconFile_; }
  void SetIconFile(const std::string& fileName);
  std::string HelpFile;
  // With false the background is not cleared before painting: the form
  // paints all of it itself.
  bool EraseBackground() const { return eraseBackground_; }
  void SetEraseBackground(bool v);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

  // For the controls of the form: the focus moved to c.
  void FocusChanged(TWinControl* c);
  // A control left the form: forget it.
  void ControlRemoved(TControl* c);
  // Enter and Esc for the default and cancel buttons; true when used.
  virtual bool DialogKey(WORD key, TShiftState shift);
  // Moves the focus to the next (or previous) control in tab order after
  // current, among the enabled, visible controls with a tab stop.
  void SelectNext(TWinControl* current, bool goForward);
  // Shortcuts of the form's menu and action lists; true when used.
  virtual bool IsShortCut(WORD key, TShiftState shift);

  using TWinControl::KeyDown;
  using TWinControl::KeyPress;
  using TWinControl::KeyUp;
  friend class TWinControl;

 TRect ClientRect() const override;
  QWidget* ContainerWidget() const override { return client_; }
  // Client coordinates start below the menu bar, where the controls lie.
  TPoint ClientToScreen(TPoint p) const override;
  TPoint ScreenToClient(TPoint p) const override;

 protected:
  void Notification(TComponent* c, TOperation op) override;
  void WndProc(TMessage& msg) override;
  bool WantsChars() const override { return false; }
  void Paint() override;
  void ColorChanged() override;
  void AlignControls(int oldWidth, int oldHeight) override;
  virtual void DoShow();
  virtual void DoHide();
  void PlaceOnScreen();
  TControl* FindButton(bool defaultButton) const;
  // Runs OnCreate; a base form that must finish its construction once the
  // derived form's controls exist overrides it and calls it last.
  virtual void DoCreate();

 private:
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
  bool shownOnce_ = false;
  TWinControl* activeControl_ = nullptr;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TWindowState windowState_ = TWindowState::wsNormal;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TMainMenu* menu_ = nullptr;
  std::string iconFile_;
  QWidget* client_ = nullptr;
  int menuHeight_ = 0;
  bool eraseBackground_ = true;
  bool dialogFrame_ = false;
};

// Creates a form and runs its OnCreate.
template <class T, class... A>
T* NewForm(A&&... args) {
  T* f = new T(std::forward<A>(args)...);
  f->AfterConstruction();
  return f;
}
