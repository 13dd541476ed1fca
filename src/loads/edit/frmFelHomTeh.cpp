/*
 * Runs the temperature dialog, from building its controls to copying the entries into the values
 * record. Creation sets units, captions and value lists, and showing picks define or modify. Both
 * setups set mode_ first, because the layout, the OK test and the copying of a picked load branch
 * on it. The kinds of element selected (KindSet) then decide which fields are shown or locked and
 * whether an edit of one face moves the other.
 */
#include "loads/edit/frmFelHomTeh.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kHelpContext = 220, kDialogNumber = 44, kTemperatureQuantity = 12;
constexpr int32_t kTextCaption = 3095, kTextTref = 3096, kTextTf = 3097, kTextTa = 3098, kTextT = 3099;
constexpr int32_t kTextWarningTitle = 472, kTextMixed1 = 3100, kTextMixed2 = 3101, kTextMixed3 = 3102;

std::string FieldCaption(int32_t id) { return ExpandLetterEscapes(ProgramText(id), true); }

std::string Temperature(double x) {
  const TMertekObj* unit = GetQuantityObject(kTemperatureQuantity);
  return unit ? unit->FormatValue(x, true) : std::to_string(x);
}

}  // namespace

// The record is held by reference and must outlive the dialog. The base handlers run first on
// create and show but last on close, so FormClose reads the fields before the base class acts.
TfrmFelHomTeh::TfrmFelHomTeh(TComponent* AOwner, TFHomTeherValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmFelHomTeh");
  Build();
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    FormClose();
    TfrmPara::FormClose(s, a);
  };
}

void TfrmFelHomTeh::Build() {
  SetClientWidth(430);
  SetClientHeight(196);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);
  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  auto panel = [&](const char* name, int y, int h) {
    auto* p = make.Panel(this, name, 8, y, 236, h);
    return p;
  };
  PanelMertek1 = panel("PanelMertek1", 34, 30);
  PanelMertek2 = panel("PanelMertek2", 70, 54);
  auto field = [&](TPanel* parent, const char* lmName, const char* coName, const char* cbName, int k, int y,
                   TTmrCombo*& combo, TCheckBox*& check) {
    const TLoadValueRow row = make.ValueRow(parent, lmName, coName, cbName, k + 1, y, "0");
    check = row.Box;
    combo = row.Combo;
    TLabelMertek* lm = row.Field;
    lm->OnComboChange = [this](TObject*) { UpdateOKButton(); };
    lm->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    return lm;
  };
  lm_Tref = field(PanelMertek1, "lm_Tref", "coTref", "cbTref", 0, 4, coTref, cbTref);
  lm_Tf = field(PanelMertek2, "lm_Tf", "coTf", "cbTf", 1, 4, coTf, cbTf);
  lm_Ta = field(PanelMertek2, "lm_Ta", "coTa", "cbTa", 2, 28, coTa, cbTa);
  lm_Tref->OnComboUpdate = [this](TObject*) { lm_TrefComboUpdate(); };
  lm_Tf->OnComboUpdate = [this](TObject*) { lm_TfComboUpdate(); };
  lm_Ta->OnComboUpdate = [this](TObject*) { lm_TaComboUpdate(); };

  GroupBox1 = make.Group("GroupBox1", 256, 30, 166, 124);
  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(GroupBox1);
  FrameBox1->SetBounds(6, 14, 154, 104);

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(8, 162, 100, 27);
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kPick; };
  btnOK->SetBounds(242, 162, 86, 27);
  btnCancel->SetBounds(336, 162, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCancel; };
}

void TfrmFelHomTeh::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  FrameBox1->LoadBitmaps({"HM_FEL"});
  FrameBox1->SetImageIndex(0);
  for (TLabelMertek* lm : Fields()) lm->SetMertek(GetQuantityObject(kTemperatureQuantity));
  SetCaption(values_.Caption.empty() ? ProgramText(kTextCaption) : values_.Caption);
  lm_Tref->SetCaption(FieldCaption(kTextTref));
  lm_Tf->SetCaption(FieldCaption(kTextTf));
  lm_Ta->SetCaption(FieldCaption(kTextTa));
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  SetOkCancelCaptions(btnOK, btnCancel);
  for (TLabelMertek* lm : Fields()) FillValueList(lm, values_.List);
}

void TfrmFelHomTeh::FormShow() {
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0) UpdateOKButton();
}

// Splits the entered temperatures into a gradient g and a change of the mean m. With Tref 20, Tf
// 40 and Ta 10, g is 30 and m is 25 - 20 = 5, so the user is warned; with Tf 30 and Ta 10, m is 0
// and nothing is said.
void TfrmFelHomTeh::FormClose() {
  // Plates among other kinds take the gradient only: the change of the mean
  // that the others take is lost on them, which the user is told.
  const uint8_t kinds = values_.KindSet;
  if (ResultCode != kOk || MembranesOnly(kinds) || PlatesOnly(kinds) || ShellsOnly(kinds) || !(kinds & kKindPlate))
    return;
  const double tref = lm_Tref->GetValueExt(), tf = lm_Tf->GetValueExt(), ta = lm_Ta->GetValueExt();
  const double g = tf - ta, m = (tf + ta) / 2 - tref;
  // A mean within 0.001 of the reference counts as equal, so small rounding in the fields raises
  // no warning.
  if (std::fabs(m) <= 0.001) return;
  const std::string text =
      ProgramText(kTextMixed1) + " " + ProgramText(kTextMixed2) + " " + ProgramText(kTextMixed3);
  ShowWarning(ProgramText(kTextWarningTitle) + "|" + Format(text, Temperature(g), Temperature(m)), 1);
}

void TfrmFelHomTeh::EnableReference() {
  // With plates only the reference stays where it is: the faces move about it.
  const bool on = !PlatesOnly(values_.KindSet);
  cbTref->SetEnabled(on);
  lm_Tref->SetEnabledAll(on && cbTref->Checked());
}

// The boxes are ticked although hidden, because UpdatePickButton, EnableReference and the enabling
// of the fields ask for Checked in define mode too.
void TfrmFelHomTeh::SetupDefine() {
  mode_ = 0;
  cbTref->SetEnabled(!PlatesOnly(values_.KindSet));
  for (TCheckBox* b : Boxes()) {
    b->SetChecked(true);
    b->Hide();
  }
  for (size_t k = 0; k < 3; ++k) Fields()[k]->SetEnabledAll(Boxes()[k]->Checked());
  UpdateLayout();
  // The three fields start at one value, say 20, 20 and 20, which is no load yet: OK stays off
  // until a face differs from the reference.
  for (TLabelMertek* lm : Fields()) SelectFieldValue(lm, values_.DefineValue, true);
  // Must follow the loop above, which enabled the reference field by its tick; with plates only
  // this locks it again.
  EnableReference();
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TfrmFelHomTeh::SetupModify() {
  mode_ = 1;
  cbTref->SetEnabled(!PlatesOnly(values_.KindSet));
  for (size_t k = 0; k < 3; ++k) SelectFieldValue(Fields()[k], values_.ModifyValues[k], values_.ModifyValueKnown[k]);
  for (TCheckBox* b : Boxes()) {
    // The reference box was enabled or locked above, so with plates only it stays unticked here
    // and the loop below locks its field.
    b->SetChecked(values_.TickAll && b->Enabled());
    b->Show();
  }
  for (size_t k = 0; k < 3; ++k) Fields()[k]->SetEnabledAll(Boxes()[k]->Checked());
  UpdateLayout();
  EnableReference();
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

// With membranes only, the Ta field stands for the single temperature and takes its caption, while
// Tf is hidden.
void TfrmFelHomTeh::UpdateLayout() {
  if (MembranesOnly(values_.KindSet)) {
    lm_Tf->HideAll();
    lm_Ta->SetCaption(FieldCaption(kTextT));
  } else {
    if (mode_ == 1) {
      lm_Tf->ShowAll();
    } else {
      lm_Tf->Show();
      coTf->Show();
    }
    lm_Ta->SetCaption(FieldCaption(kTextTa));
  }
  cbTa->SetVisible(mode_ == 1);
  cbTref->SetVisible(mode_ == 1);
}

void TfrmFelHomTeh::UpdatePickButton() {
  btnFelvesz->SetEnabled(cbTref->Checked() || cbTf->Checked() || cbTa->Checked());
  UpdateOKButton();
}

// Defining needs text in the three fields and a real change: with Tref 20, faces at 20 and 20 are
// refused, 20 and 25 accepted; for membranes Ta alone is compared. Modifying asks just for text in
// the ticked fields.
void TfrmFelHomTeh::UpdateOKButton() {
  const bool tfShown = !MembranesOnly(values_.KindSet);
  bool ok = true;
  if (mode_ == 0) {
    ok = lm_Tref->HasSisterText() && lm_Ta->HasSisterText() && lm_Tf->HasSisterText();
    const double tref = lm_Tref->GetValueExt(), tf = lm_Tf->GetValueExt(), ta = lm_Ta->GetValueExt();
    if (tfShown) ok = ok && !(ta == tref && tf == tref);
    else ok = ok && ta != tref;
  } else {
    if (cbTref->Checked() && !lm_Tref->HasSisterText()) ok = false;
    if (cbTa->Checked() && !lm_Ta->HasSisterText()) ok = false;
    if (tfShown && cbTf->Checked() && !lm_Tf->HasSisterText()) ok = false;
  }
  btnOK->SetEnabled(ok);
}

// With plates only, carries both faces along with the reference. When Tref goes from 20 to 25 with
// Tf 30 and Ta 10, d is 10 and the faces become 35 and 15.
void TfrmFelHomTeh::lm_TrefComboUpdate() {
  if (PlatesOnly(values_.KindSet)) {
    const double tref = lm_Tref->GetValueExt(), d = (lm_Tf->GetValueExt() - lm_Ta->GetValueExt()) / 2;
    lm_Tf->SetValueExt(tref + d);
    lm_Ta->SetValueExt(tref - d);
  }
  UpdateOKButton();
}

// Mirrors Tf about the reference: with Tref 20 and Tf 32, Ta becomes 40 - 32 = 8, so the mean is
// 20 again.
void TfrmFelHomTeh::lm_TfComboUpdate() {
  if (PlatesOnly(values_.KindSet)) lm_Ta->SetValueExt(2 * lm_Tref->GetValueExt() - lm_Tf->GetValueExt());
  UpdateOKButton();
}

void TfrmFelHomTeh::lm_TaComboUpdate() {
  if (PlatesOnly(values_.KindSet)) lm_Tf->SetValueExt(2 * lm_Tref->GetValueExt() - lm_Ta->GetValueExt());
  UpdateOKButton();
}

// Defining overwrites the three fields; modifying leaves an unticked field as it was. The values
// come in the order of Fields(): Tref, Tf, Ta.
void TfrmFelHomTeh::CopyPicked(const std::array<float, 3>& values) {
  const bool define = mode_ == 0;
  for (size_t k = 0; k < 3; ++k)
    if (define || Boxes()[k]->Checked()) SelectFieldValue(Fields()[k], values[k], true);
  UpdateOKButton();
}

void TfrmFelHomTeh::ReadValues() {
  values_.Mode = mode_;
  for (size_t k = 0; k < 3; ++k) {
    TLabelMertek* lm = Fields()[k];
    // An empty field is stored as 0 with Filled false, so a reader must look at Filled to tell it
    // from an entered 0.
    values_.Filled[k] = lm->HasSisterText();
    values_.Values[k] = values_.Filled[k] ? float(lm->GetValueExt()) : 0.0f;
    values_.Ticked[k] = Boxes()[k]->Checked();
  }
}
