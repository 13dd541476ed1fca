/*
 * Lays out the dialog in code and carries one value between its field and the values record.
 * FormCreate fills captions, unit and list from look_ and values_, FormShow passes on the choice
 * between define and modify, and either setup loads the field and recomputes OK. The click
 * handlers store only a ResultCode; the user's choice reaches the record when ReadValues is
 * called. Both the record and the look are held by reference, so they must outlive the dialog.
 */
#include "loads/edit/BarValueLoadDialog.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

TBarValueLoadDialog::TBarValueLoadDialog(TComponent* AOwner, TBarValueLoadValues& values,
                                         const TBarValueDialogLook& look)
    : TfrmPara(AOwner), values_(values), look_(look) {
  SetName(look.Name);
  Build();
  // Assigning the event replaces the handler it held, so the inherited step is called by hand,
  // ahead of this form's own.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow();
  };
}

void TBarValueLoadDialog::Build() {
  SetClientWidth(390);
  SetClientHeight(134);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);
  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  auto* panel = make.Panel(this, "PanelMertek1", 8, 40, 236, 30);
  const TLoadValueRow row = make.ValueRow(panel, look_.FieldName, look_.ComboName, nullptr, 1, 4, nullptr);
  Field = row.Field;
  Combo = row.Combo;
  Field->OnComboChange = [this](TObject*) { UpdateOKButton(); };
  Combo->OnExit = [this](TObject*) { UpdateOKButton(); };
  Combo->OnEnterKey = [this](TObject*) { UpdateOKButton(); };

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(252, 8, 130, 84);

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(8, 100, 100, 27);
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kPick; };
  btnOK->SetBounds(202, 100, 86, 27);
  btnCancel->SetBounds(296, 100, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCancel; };
}

void TBarValueLoadDialog::FormCreate() {
  HelpContext = look_.HelpContext;
  SetFormNumber(look_.DialogNumber);
  FrameBox1->LoadBitmaps({look_.Picture});
  FrameBox1->SetImageIndex(0);
  Field->SetMertek(GetQuantityObject(look_.Quantity));
  // The bar's text wins only if the look asks for it and the tool found exactly one bar; otherwise
  // BarText is empty and the general caption stands.
  SetCaption(look_.BarTextInCaption && !values_.BarText.empty() ? values_.BarText : ProgramText(look_.Caption));
  Field->SetCaption(ProgramText(look_.FieldCaption));
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  SetOkCancelCaptions(btnOK, btnCancel);
  FillValueList(Field, values_.List);
}

void TBarValueLoadDialog::FormShow() {
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0 || look_.UpdateOKOnEveryShow) UpdateOKButton();
}

void TBarValueLoadDialog::SetupDefine() {
  mode_ = 0;
  // Define opens at 0, which the rule in UpdateOKButton refuses, so OK waits for another value.
  SelectFieldValue(Field, 0, true);
  UpdateOKButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TBarValueLoadDialog::SetupModify() {
  mode_ = 1;
  SelectFieldValue(Field, values_.ModifyValue, values_.ModifyValueKnown);
  UpdateOKButton();
  // A disabled or hidden control cannot take the focus, hence both tests first.
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TBarValueLoadDialog::UpdateOKButton() {
  // Only equality with 0 is refused, so negative values pass.
  btnOK->SetEnabled(Field->HasSisterText() && Field->GetValueExt() != 0);
}

void TBarValueLoadDialog::CopyPicked(float value) {
  SelectFieldValue(Field, value, true);
  UpdateOKButton();
}

void TBarValueLoadDialog::ReadValues() {
  // ApplyLoads branches on the mode, so it has to be stored together with the value.
  values_.Mode = mode_;
  values_.Value = Field->HasSisterText() ? float(Field->GetValueExt()) : 0.0f;
}
