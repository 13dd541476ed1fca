#include "ui/controls/frPara.h"

#include <cmath>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Edits.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/FormHooks.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/frDefaul.h"

// ---- Shared handlers ---------------------------------------------------------

void FieldOutOfRange(TForm* form, TObject* Sender) {
  if (form->ModalResult() == mrCancel) return;
  if (auto* w = dynamic_cast<TWinControl*>(Sender)) form->SetActiveControl(w);
}

void FieldEmpty(TForm* form, TButton* ok, TObject* Sender) {
  if (!ok || form->ActiveControl() != ok) return;
  if (auto* w = dynamic_cast<TWinControl*>(Sender)) form->SetActiveControl(w);
}

void EnableOkWhenSisterHasText(TButton* ok, TObject* Sender) {
  auto* label = dynamic_cast<TLabelMertek*>(Sender);
  if (!label || !ok) return;
  ok->SetEnabled(label->Sister() && !label->Sister()->Text().empty());
}

void EnableOkWhenNotEmpty(TButton* ok, TObject* Sender) {
  if (auto* c = dynamic_cast<TControl*>(Sender); c && ok) ok->SetEnabled(!c->Text().empty());
}

void SelectWholeText(TObject* Sender) {
  if (auto* e = dynamic_cast<TEdit*>(Sender)) e->SelectAll();
}

void LeaveFieldBeforeClose(TForm* form, bool& CanClose) {
  form->SetActiveControl(nullptr);
  CanClose = form->ActiveControl() == nullptr;
}

void CancelOnEscape(TForm* form, TButton* cancel, WORD& Key) {
  if (Key != VK_ESCAPE) return;
  TWinControl* a = form->ActiveControl();
  if (dynamic_cast<TTmrEdit*>(a) || dynamic_cast<TTmrSpinEdit*>(a) || dynamic_cast<TTmrCombo*>(a)) return;
  if (cancel) cancel->Click();
}

int32_t ValueCheckWaitingTime() {
  double ms = std::nearbyint(ValueCheckDelay * 1000);
  if (!(ms >= 0)) return 0;
  return ms > 2147483647.0 ? 2147483647 : int32_t(ms);
}

// ---- TfrmPara -----------------------------------------------------------------

TfrmPara::TfrmPara(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(322);
  SetClientHeight(185);
  Font().Name = "Arial";
  Font().Charset = EASTEUROPE_CHARSET;
  Font().SetHeight(-11);
  KeyPreview = true;
  DrawBox1 = new TDrawBox(this);
  DrawBox1->SetName("DrawBox1");
  DrawBox1->SetParent(this);
  DrawBox1->SetBounds(144, 8, 169, 65);
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(144, 151, 82, 25);
  btnOK->SetAnchors(akRight | akBottom);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(232, 151, 82, 25);
  btnCancel->SetAnchors(akRight | akBottom);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmPara::FormCreate(TObject*) {
  SetFormNumber(kParameterDialogNumber);
  AssignDialogFont(Font());
  Font().Changed();
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  SetValueCheckWaitingTime(this, ValueCheckWaitingTime());
  MoveCursorOnShow = true;
  RememberCursor = false;
  CursorButton = btnOK;
  if (!Application->IconFile.empty()) SetIconFile(Application->IconFile);
}

void TfrmPara::SetFormNumber(int32_t n) {
  formNumber_ = n;
  RestorePlacement();
}

void TfrmPara::RestorePlacement() {
  if (formNumber_ < 1) return;
  if (!ApplyStoredPlacement(this, formNumber_)) {
    PlaceDefault();
    SavePlacement();
  }
}

void TfrmPara::SavePlacement() { StoreFormPlacement(this, formNumber_); }

void TfrmPara::PlaceDefault() {
  TForm* main = MainWindow();
  TPoint anchor;
  if (main && Parent() == main && DialogAnchor(anchor)) {
    TPoint p = main->ClientToScreen(anchor);
    SetBounds(p.x, p.y, Width(), Height());
  } else if (Parent()) {
    TPoint p = ClientToScreen(Point((Parent()->Width() - Width()) / 2, (Parent()->Height() - Height()) / 2));
    SetBounds(p.x, p.y, Width(), Height());
  } else {
    SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
  }
}

void TfrmPara::FormShow(TObject*) {
  RestorePlacement();
  if (RememberCursor) RememberedCursor = GetCursorPos();
}

void TfrmPara::FormClose(TObject*, TCloseAction&) {
  SavePlacement();
  if (RememberCursor) SetCursorPos(RememberedCursor);
}

void TfrmPara::FormCloseQuery(TObject*, bool& CanClose) { LeaveFieldBeforeClose(this, CanClose); }

void TfrmPara::FormKeyDown(TObject*, WORD& Key, TShiftState) { CancelOnEscape(this, btnCancel, Key); }

void TfrmPara::Empty(TObject* Sender) { FieldEmpty(this, btnOK, Sender); }
void TfrmPara::Overflow(TObject* Sender) { FieldOutOfRange(this, Sender); }
void TfrmPara::Underflow(TObject* Sender) { FieldOutOfRange(this, Sender); }
void TfrmPara::ComboChange(TObject* Sender) { EnableOkWhenSisterHasText(btnOK, Sender); }
void TfrmPara::NoExitIfEmpty(TObject* Sender) { EnableOkWhenNotEmpty(btnOK, Sender); }
void TfrmPara::SelectAllText(TObject* Sender) { SelectWholeText(Sender); }

bool TfrmPara::DialogKey(WORD key, TShiftState shift) {
  if (key == VK_ESCAPE) return false;
  return TForm::DialogKey(key, shift);
}

void TfrmPara::SetVisible(bool v) {
  const bool was = Visible();
  TForm::SetVisible(v);
  if (!v || was || !Visible()) return;
  if (MoveCursorOnShow) MoveCursorToButton(this, CursorButton);
  if (DrawBox1) DrawBox1->ClearCanvas();
}

void TfrmPara::Notification(TComponent* c, TOperation op) {
  TForm::Notification(c, op);
  if (op != TOperation::opRemove) return;
  if (c == CursorButton) CursorButton = nullptr;
  if (c == DrawBox1) DrawBox1 = nullptr;
  if (c == btnOK) btnOK = nullptr;
  if (c == btnCancel) btnCancel = nullptr;
}
