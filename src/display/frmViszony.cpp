/*
 * Lets the user choose one of three ranges by radio button and type a number for the third.
 * FormShow turns the caller's RangeKind and CustomRange into the state of the controls. The click
 * handlers keep RangeKind current and enable the edit for the custom choice alone, and FormClose
 * reads the number back. Both values must therefore be set before the dialog is shown.
 */
#include "display/frmViszony.h"

#include "display/DialogAnchors.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"

TfrmViszony::TfrmViszony(TComponent* AOwner, TPoint rightAnchor, TPoint leftAnchor)
    : TfrmPara(AOwner), right_(rightAnchor), left_(leftAnchor) {
  DrawBox1->SetVisible(false);
  SetClientWidth(300);
  auto radio = [this](const char* name, int y) {
    auto* b = new TRadioButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(12, y, 276, 20);
    return b;
  };
  rbTeljes = radio("rbTeljes", 8);
  rbReszlet = radio("rbReszlet", 30);
  rbEgyedi = radio("rbEgyedi", 52);
  edEgyedi = new TTmrEdit(this);
  edEgyedi->SetName("edEgyedi");
  edEgyedi->SetParent(this);
  edEgyedi->SetEditType(edtFloatP);
  edEgyedi->SetValueFmt("0.####");
  edEgyedi->SetBounds(32, 76, 100, 22);
  stViszony = new TLabel(this);
  stViszony->SetName("stViszony");
  stViszony->SetParent(this);
  stViszony->SetBounds(12, 104, 276, 18);
  // The label ends at 122, so the client height is 164 and the buttons, 33 above the bottom, start
  // at 131, clear of the label.
  SetClientHeight(stViszony->Top() + stViszony->Height() + 42);
  btnOK->SetBounds(ClientWidth() - 178, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90, ClientHeight() - 33, 82, 25);
  rbTeljes->OnClick = [this](TObject* s) { rbTeljesClick(s); };
  rbReszlet->OnClick = [this](TObject* s) { rbReszletClick(s); };
  rbEgyedi->OnClick = [this](TObject* s) { rbEgyediClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmViszony::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetFormNumber(kDialogNumber);
}

void TfrmViszony::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  SetCaption(ProgramText(kTextCaption));
  rbTeljes->SetCaption(ProgramText(kTextWhole));
  rbReszlet->SetCaption(ProgramText(kTextPart));
  rbEgyedi->SetCaption(ProgramText(kTextCustom));
  stViszony->Font().Style = fsBold;
  // Style is written straight into the font, so Changed has to announce it.
  stViszony->Font().Changed();
  stViszony->SetCaption("");
  // A RangeKind other than 1 or 2 is shown as the whole model.
  if (RangeKind == 1) rbReszlet->SetChecked(true);
  else if (RangeKind == 2) rbEgyedi->SetChecked(true);
  else rbTeljes->SetChecked(true);
  edEgyedi->SetValueExt(double(CustomRange));
  // The edit is set from the button's state here too, so it is right even if checking the button
  // raised no click.
  edEgyedi->SetEnabled(rbEgyedi->Checked());
  PlaceDefault();
  const TPoint p = PlaceBelowButton(left_, right_, Width(), Screen->Width());
  SetBounds(p.x, p.y, Width(), Height());
}

// Read whatever the result; the caller takes it only after OK and for kind 2.
void TfrmViszony::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  CustomRange = float(edEgyedi->ValueExt());
}

void TfrmViszony::rbTeljesClick(TObject*) {
  RangeKind = 0;
  edEgyedi->SetEnabled(false);
}

void TfrmViszony::rbReszletClick(TObject*) {
  RangeKind = 1;
  edEgyedi->SetEnabled(false);
}

void TfrmViszony::rbEgyediClick(TObject*) {
  RangeKind = 2;
  edEgyedi->SetEnabled(true);
  // FormShow checks this button before the window need be visible, and a hidden window cannot take
  // the focus, hence both conditions.
  if (Visible() && edEgyedi->CanFocus()) edEgyedi->SetFocus();
}

void TfrmViszony::PlaceDefault() { SetBounds(left_.x, left_.y, Width(), Height()); }
