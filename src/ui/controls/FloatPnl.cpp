#include "ui/controls/FloatPnl.h"

#include "foundation/gui/UiProcs.h"
#include "ui/controls/FormHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"

namespace {
bool Inside(const TRect& r, int border, TPoint p) {
  return p.x >= r.Left - border && p.x < r.Right + border && p.y >= r.Top - border && p.y < r.Bottom + border;
}
}  // namespace

TFloatingTool::TFloatingTool(TComponent* AOwner) : TForm(AOwner) {
  // No caption: the palette is a bare frame on the screen.
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetDialogFrame(true);
  SetClientWidth(193);
  SetClientHeight(56);
  SetColor(clBtnFace);
  Font().Name = "MS Sans Serif";
  Font().SetHeight(-13);
}

TFloatingTool::~TFloatingTool() {
  BeginDestroy();
  ForgetFloatingTools(this, this);
  SetNextFocus(nullptr);
  SetRollButton(nullptr);
}

void TFloatingTool::SetNextFocus(TWinControl* c) {
  if (nextFocus_) nextFocus_->RemoveFreeNotification(this);
  nextFocus_ = c;
  if (c) c->FreeNotification(this);
}

void TFloatingTool::SetRollButton(TControl* c) {
  if (rollButton_) rollButton_->RemoveFreeNotification(this);
  rollButton_ = c;
  if (c) c->FreeNotification(this);
}

void TFloatingTool::Notification(TComponent* c, TOperation op) {
  TForm::Notification(c, op);
  if (op != TOperation::opRemove) return;
  if (c == nextFocus_) nextFocus_ = nullptr;
  if (c == rollButton_) rollButton_ = nullptr;
}

void TFloatingTool::SetVisible(bool v) {
  if (v == Visible()) return TForm::SetVisible(v);
  if (v) {
    if (AutoHide) {
      TWinControl* focused = Screen->ActiveControl();
      PrevFocus = focused ? focused->Handle() : nullptr;
    }
    BringToFront();
    SetActiveFloatingTools(this, AutoHide ? this : nullptr);
    TForm::SetVisible(true);
    return;
  }
  SendToBack();
  Application->ProcessMessages();
  TForm::SetVisible(false);
  ForgetFloatingTools(this, this);
  if (AutoHide) {
    if (TWinControl* back = TWinControl::FindControl(PrevFocus); back && back->CanFocus()) back->SetFocus();
  } else if (nextFocus_) {
    if (nextFocus_->CanFocus()) nextFocus_->SetFocus();
    SetNextFocus(nullptr);
  }
}

void TFloatingTool::HidePalette() {
  try {
    Hide();
  } catch (const std::exception&) {
    // Hiding is all that was asked; the palette is gone either way.
  }
}

void TFloatingTool::CheckMouse() {
  const TPoint at = GetCursorPos();
  if (Inside(ClientRect(), MouseBorder, ScreenToClient(at))) return;
  if (!rollButton_) return;
  if (Inside(rollButton_->ClientRect(), MouseBorder, rollButton_->ScreenToClient(at))) return;
  HidePalette();
}

void TFloatingTool::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_LBUTTONDOWN:
      // A click on a palette that does not hide by itself gives the focus
      // back to the active view as the palette hides.
      if (!AutoHide)
        if (TWinControl* view = PaletteRefocus()) SetNextFocus(view);
      if (!HideOnClick) break;
      HidePalette();
      return;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_SYSKEYDOWN:
      HidePalette();
      return;
    case WM_KILLFOCUS:
      if (Visible() && HideOnClick) HidePalette();
      break;
    case WM_ACTIVATE:
      if ((msg.WParam & 0xFFFF) == WA_INACTIVE && Visible() && HideOnClick) HidePalette();
      break;
    case WM_MOUSEMOVE:
      TForm::WndProc(msg);
      if (AutoHide && Visible()) CheckMouse();
      return;
    case WM_WINDOWPOSCHANGED:
      TForm::WndProc(msg);
      if (OnWindowPosChanged) OnWindowPosChanged(this);
      return;
    default: break;
  }
  TForm::WndProc(msg);
}

TSpeedButton* TFloatingTool::AddToolButton(TActionList* list, const char* buttonName, const char* actionName,
                                           int32_t image, const std::string& hint, const std::string& caption,
                                           int32_t left, int32_t width, int32_t height,
                                           std::function<void()> execute, TAction*& action) {
  action = new TAction(this);
  action->SetName(actionName);
  action->SetActionList(list);
  action->SetHint(hint);
  // The action carries the caption too: every change of the action (its
  // enabled state) gives the button the action's caption anew.
  action->SetCaption(caption);
  action->OnExecute = [execute = std::move(execute)](TObject*) {
    if (execute) execute();
  };
  auto* b = new TSpeedButton(this);
  b->SetName(buttonName);
  b->SetParent(this);
  b->SetBounds(left, 0, width, height);
  b->SetFlat(true);
  b->SetShowHint(true);
  b->SetGroupIndex(1);
  b->Tag = image;
  b->SetAction(action);
  b->SetCaption(caption);
  return b;
}
