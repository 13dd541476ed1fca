#include "ui/controls/frDefaul.h"

#include <algorithm>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/FormHooks.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

void ApplyLanguageCharset(TForm* form, int32_t language) {
  if (language != kCentralEuropeanLanguage) return;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    if (dynamic_cast<TToolButton*>(c)) {
      form->Font().Charset = EASTEUROPE_CHARSET;
      form->Font().Changed();
      continue;
    }
    bool standard = dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c) || dynamic_cast<TLabel*>(c) ||
                    dynamic_cast<TButton*>(c) || dynamic_cast<TPageControl*>(c) || dynamic_cast<TTabSheet*>(c) ||
                    dynamic_cast<TMemo*>(c) || dynamic_cast<TEdit*>(c) || dynamic_cast<TComboBox*>(c) ||
                    dynamic_cast<TListBox*>(c) || dynamic_cast<TTreeView*>(c) || dynamic_cast<TToolBar*>(c);
    if (!standard) continue;
    auto* control = static_cast<TControl*>(dynamic_cast<TControl*>(c));
    control->Font().Charset = EASTEUROPE_CHARSET;
    control->Font().Changed();
  }
}

void SetValueCheckWaitingTime(TForm* form, int32_t ms) {
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    if (auto* e = dynamic_cast<TTmrEdit*>(c)) e->SetWaitingTime(ms);
    else if (auto* s = dynamic_cast<TTmrSpinEdit*>(c)) s->SetWaitingTime(ms);
    else if (auto* b = dynamic_cast<TTmrCombo*>(c)) b->SetWaitingTime(ms);
  }
}

void MoveCursorToButton(TForm* form, TControl* button) {
  TPoint p;
  if (button && button->Parent())
    p = button->Parent()->ClientToScreen(Point(button->Left() + button->Width() / 2, button->Top() + button->Height() / 2));
  else
    p = form->ClientToScreen(Point(form->Width() / 2, form->Height() / 2));
  SetCursorPos(p);
}

TfrmDefault::TfrmDefault(TComponent* AOwner) : TForm(AOwner) {
  SetBounds(0, 0, 544, 374);
  SetColor(clBtnFace);
  Font().Name = "Arial";
  Font().Charset = EASTEUROPE_CHARSET;
  Font().SetHeight(-11);
  KeyPreview = true;
  Position = TPosition::poDefault;
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnHide = [this](TObject* s) { FormHide(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmDefault::DoCreate() {
  // The derived form's controls exist now.
  SetProgramFont(0);
  // Values are checked on Enter and on leaving a field, never after a pause.
  SetValueCheckWaitingTime(this, 0);
  if (!Application->IconFile.empty()) SetIconFile(Application->IconFile);
  PostMessage(Handle(), WM_KV_AFTERCREATE, 0, 0);
  TForm::DoCreate();
}

void TfrmDefault::SetProgramFont(uint8_t kind) {
  fontKind_ = kind;
  AssignDialogFont(Font());
  Font().Changed();
}

void TfrmDefault::SetFormNumber(int32_t n) {
  formNumber_ = n;
  RestorePlacement();
}

void TfrmDefault::FormShow(TObject*) {
  RestorePlacement();
  if (RememberCursor) RememberedCursor = GetCursorPos();
  ApplyLanguageCharset(this, ProgramLanguage);
}

void TfrmDefault::FormHide(TObject*) {
  if (formNumber_ > 0) SavePlacement();
}

void TfrmDefault::FormClose(TObject*, TCloseAction&) {
  if (RememberCursor) SetCursorPos(RememberedCursor);
}

void TfrmDefault::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  TWinControl* a = ActiveControl();
  if (dynamic_cast<TTmrEdit*>(a) || dynamic_cast<TTmrSpinEdit*>(a)) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(Components(i)); b && b->Name() == "btnCancel") b->Click();
}

void TfrmDefault::SetVisible(bool v) {
  const bool was = Visible();
  TForm::SetVisible(v);
  if (v == was) return;
  // A form placed inside another window shows and hides as a control does;
  // it hears its show and hide all the same.
  if (Parent()) {
    if (v) DoShow();
    else DoHide();
  }
  if (v && Visible()) {
    PostMessage(Handle(), WM_KV_AFTERSHOW, 0, 0);
    ShowingChanged();
  }
}

void TfrmDefault::ShowingChanged() {
  if (MoveCursorOnShow) MoveCursorToButton(this, CursorButton);
}

void TfrmDefault::Notification(TComponent* c, TOperation op) {
  TForm::Notification(c, op);
  if (op == TOperation::opRemove && c == CursorButton) CursorButton = nullptr;
}

void KeepPlacementOnScreen(TForm* form) {
  const int b = kPlacementBorder;
  const int w = form->Parent() ? form->Parent()->Width() : Screen->Width();
  const int h = form->Parent() ? form->Parent()->Height() : Screen->Height();
  int left = form->Left(), top = form->Top();
  if (left > w - b - 15) left = w - b - 50;
  if (top > h - b - 15) top = h - b - 50;
  // The same for a form that lies wholly left of or above the screen, which
  // no one could reach to move back.
  if (left + form->Width() < b + 15) left = b + 50 - form->Width();
  if (top + form->Height() < b + 15) top = b + 50 - form->Height();
  form->SetBounds(left, top, form->Width(), form->Height());
}

void TfrmDefault::CenterOnScreen() {
  if (WindowState() != TWindowState::wsNormal) return;
  const int sw = Screen->Width(), sh = Screen->Height();
  int w = Width(), h = Height();
  if (w > sw) w = sw - 10;
  if (h > sh) h = sh - 10;
  SetBounds((sw - w) / 2, (sh - h) / 2, w, h);
}

bool ApplyStoredPlacement(TForm* form, int32_t n) {
  if (!ProgramSettings) return false;
  const TRect stored = ProgramSettings->GetFormRect(n);
  // A stored rectangle that cannot be a window (all zero, or damaged so that
  // it has no width or height) counts as no entry.
  if (stored.Width() <= 0 || stored.Height() <= 0) return false;
  const TWindowState state = ProgramSettings->GetFormState(n);
  if (state != TWindowState::wsNormal) {
    form->SetWindowState(state);
    return true;
  }
  const TFormBorderStyle border = form->BorderStyle();
  const bool sizeable = border == TFormBorderStyle::bsSizeable || border == TFormBorderStyle::bsSizeToolWin;
  if (sizeable || (stored.Width() == form->Width() && stored.Height() == form->Height())) {
    form->SetWindowState(TWindowState::wsNormal);
    form->SetBoundsRect(stored);
  }
  KeepPlacementOnScreen(form);
  return true;
}

void StoreFormPlacement(TForm* form, int32_t n) {
  if (n <= 0 || !ProgramSettings) return;
  ProgramSettings->SetFormState(n, form->WindowState());
  ProgramSettings->SetFormRect(n, form->BoundsRect());
  ProgramSettings->SetFormScreenSize(n, Screen->Width(), Screen->Height());
  ProgramSettings->SetFormScreenDpi(n, Screen->PixelsPerInch());
}

void TfrmDefault::RestorePlacement() {
  if (formNumber_ < 1) return;
  if (!ProgramSettings) {
    CenterOnScreen();
    return;
  }
  if (!ApplyStoredPlacement(this, formNumber_)) {
    CenterOnScreen();
    SavePlacement();
  }
}

void TfrmDefault::SavePlacement() { StoreFormPlacement(this, formNumber_); }

void TfrmDefault::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_ENTERMENULOOP:
      TForm::WndProc(msg);
      EnterTaskMenuLoop();
      return;
    case WM_EXITMENULOOP:
      TForm::WndProc(msg);
      ExitTaskMenuLoop();
      return;
    case WM_WINDOWPOSCHANGING: {
      // Another window coming forward while a modal dialog runs sends the
      // dialog back to the front.
      const auto* pos = reinterpret_cast<const TWindowPos*>(msg.LParam);
      TForm* modal = Screen->ActiveForm();
      if (pos && modal && modal->Modal() && modal->Visible() && modal != this && !frontGuard_ &&
          !(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter != modal->Handle()) {
        bool met = false;
        for (HWND h = GetNextWindow(pos->hwndInsertAfter, GW_HWNDPREV); h && !met; h = GetNextWindow(h, GW_HWNDPREV))
          met = h == modal->Handle();
        if (!met) PostMessage(Handle(), WM_KV_MODALTOFRONT, 0, 0);
      }
      TForm::WndProc(msg);
      return;
    }
    case WM_KV_AFTERCREATE: AfterCreate(); return;
    case WM_KV_AFTERSHOW:
      if (firstShowPending_) {
        AfterFirstShow();
        firstShowPending_ = false;
      }
      AfterShow();
      return;
    case WM_KV_MODALTOFRONT:
      if (TForm* a = Screen->ActiveForm()) {
        frontGuard_ = true;
        a->BringToFront();
        frontGuard_ = false;
      }
      return;
    default: break;
  }
  TForm::WndProc(msg);
}
