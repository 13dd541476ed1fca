/*
 * Lets the user choose one of six components with its value, and a position along the element
 * given as a length or as a ratio. FormShow loads the record into the controls, RadioClick moves
 * the value between components and SetPositionMode switches the position field between its two
 * forms. The flag setting_ marks changes made by code, so that the click handlers ignore them.
 * ReadValues puts the result into the record's New members, with a truss held to the first
 * component and position 0.
 */
#include "loads/edit/frmHatasabra.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/ValueProcs.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kHelpContext = 222, kDialogNumber = 51;
constexpr int32_t kPositionQuantity = 5;
constexpr int32_t kTextCaption = 3863, kTextCaptionTruss = 3864, kTextCaptionBeam = 3865, kTextPosition = 3052,
                  kTextByLength = 3053, kTextByRatio = 3054, kTextNote = 3881, kTextLength = 3882,
                  kTextRatioCaption = 1335, kTextLengthCaption = 1336, kTextOverflowTitle = 470,
                  kTextBeyondTruss = 3866, kTextBeyondBeam = 3867, kTextRatioBeyond = 3078;
// Each is the first of six consecutive texts, indexed by the component less 1: the field texts run
// from 3868 to 3873, the component texts from 3875 to 3880.
constexpr int32_t kFieldTexts = 3868, kComponentTexts = 3875;

TMertekObj& RatioQuantity() {
  // A single static object, because IsRatioMode recognises the ratio mode by its address.
  static TNullMertek ratio;
  return ratio;
}
TMertekObj* LengthQuantity() { return GetQuantityObject(kPositionQuantity); }

}  // namespace

TfrmHatasabra::TfrmHatasabra(TComponent* AOwner, TRHatasabraValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmHatasabra");
  Build();
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow();
  };
}

void TfrmHatasabra::Build() {
  SetClientWidth(420);
  SetClientHeight(292);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);

  PanelKomp = make.Panel(this, "PanelKomp", 8, 8, 236, 146);
  // The three tables and the arrays rb, te and lm share the index k; the radio's tag, k + 1, is
  // the component number.
  static const char* const kRadioNames[6] = {"rbeX", "rbeY", "rbeZ", "rbfX", "rbfY", "rbfZ"};
  static const char* const kFieldNames[6] = {"lm_eX", "lm_eY", "lm_eZ", "lm_fX", "lm_fY", "lm_fZ"};
  static const char* const kEditNames[6] = {"te_eX", "te_eY", "te_eZ", "te_fX", "te_fY", "te_fZ"};
  for (int k = 0; k < 6; ++k) {
    const int y = 6 + 23 * k;
    TRadioButton* r = make.Radio(PanelKomp, kRadioNames[k], 6, y, 20);
    r->Tag = k + 1;
    r->OnClick = [this, r](TObject*) {
      // The handler acts just for the button being turned on by the user, not for one turned off
      // or set by code.
      if (!setting_ && r->Checked()) RadioClick(int32_t(r->Tag));
    };
    auto* edit = new TTmrEdit(this);
    edit->SetName(kEditNames[k]);
    edit->SetParent(PanelKomp);
    edit->SetEditType(edtFloat);
    edit->SetBounds(124, y - 1, 100, 21);
    auto* field = new TLabelMertek(this);
    field->SetName(kFieldNames[k]);
    field->SetParent(PanelKomp);
    field->MoveSisterRunTime = false;
    field->SetDefFloatFormat(TFloatFormat::ffGeneral);
    field->SetDefPrecision(4);
    field->SetDefDigits(3);
    field->SetBounds(30, y + 2, 90, 17);
    field->SetSister(edit);
    rb[size_t(k)] = r;
    te[size_t(k)] = edit;
    lm[size_t(k)] = field;
  }
  // Tied only now: binding a field writes its value into the edit.
  for (TTmrEdit* edit : te) edit->OnChange = [this](TObject*) { UpdateOKButton(); };

  gbTipus = make.Group("gbTipus", 8, 160, 236, 96);
  laPoz = make.Label(gbTipus, "laPoz", 8, 12, 100);
  laHossz = make.Label(gbTipus, "laHossz", 110, 12, 120);
  rbHossz = make.Radio(gbTipus, "rbHossz", 8, 36, 100);
  rbArany = make.Radio(gbTipus, "rbArany", 110, 36, 100);
  rbHossz->OnClick = [this](TObject*) {
    // The shown position is converted so that the point stays put: ratio 0.25 on a length of 6
    // becomes 1.5. IsRatioMode still tells the old mode here, so a click on the form already in
    // use changes nothing.
    if (!setting_ && rbHossz->Checked() && IsRatioMode()) SetPositionMode(false, lm_ArH1->GetValueExt() * values_.Length);
  };
  rbArany->OnClick = [this](TObject*) {
    // The division needs a length above 0; position 1 on a length of 4 becomes ratio 0.25.
    if (!setting_ && rbArany->Checked() && !IsRatioMode() && values_.Length > 0)
      SetPositionMode(true, lm_ArH1->GetValueExt() / values_.Length);
  };
  te_d1 = new TTmrEdit(this);
  te_d1->SetName("te_d1");
  te_d1->SetParent(gbTipus);
  te_d1->SetEditType(edtFloat);
  tspN1 = new TTmrSpinEdit(this);
  tspN1->SetName("tspN1");
  tspN1->SetParent(gbTipus);
  tspN1->SetEditType(edtFloat);
  // Both edits take the same place, and SetPositionMode shows one while hiding the other.
  for (TControl* c : {static_cast<TControl*>(te_d1), static_cast<TControl*>(tspN1)}) c->SetBounds(124, 62, 100, 21);
  te_d1->OnOverflow = [this](TObject* s) { Overflow(s); };
  tspN1->OnOverflow = te_d1->OnOverflow;
  lm_ArH1 = new TLabelMertek(this);
  lm_ArH1->SetName("lm_ArH1");
  lm_ArH1->SetParent(gbTipus);
  lm_ArH1->MoveSisterRunTime = false;
  lm_ArH1->SetBounds(8, 65, 110, 17);
  lm_ArH1->SetSister(te_d1);

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(254, 8, 158, 146);

  laKmt = make.Label(this, "laKmt", 254, 166, 158);
  // With automatic sizing off, the note wraps inside the fixed bounds set below.
  laKmt->SetAutoSize(false);
  laKmt->SetWordWrap(true);
  laKmt->SetBounds(254, 166, 158, 84);

  btnOK->SetBounds(232, 260, 86, 27);
  btnCancel->SetBounds(326, 260, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kCodeOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCodeCancel; };
}

void TfrmHatasabra::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  // The pictures follow the component order, so component k shows image k - 1.
  FrameBox1->LoadBitmaps({"HATAS_EX", "HATAS_EY", "HATAS_EZ", "HATAS_FX", "HATAS_FY", "HATAS_FZ"});
  FrameBox1->SetImageIndex(0);
  SetCaption(ProgramText(kTextCaption));
  laPoz->SetCaption(ProgramText(kTextPosition));
  rbHossz->SetCaption(ProgramText(kTextByLength));
  rbArany->SetCaption(ProgramText(kTextByRatio));
  for (int k = 0; k < 6; ++k) lm[size_t(k)]->SetCaption(ExpandLetterEscapes(ProgramText(kFieldTexts + k), true));
  laKmt->SetCaption(ProgramText(kTextNote));
  SetOkCancelCaptions(btnOK, btnCancel);
  ClearValues();
}

void TfrmHatasabra::FormShow() {
  const TMertekObj* length = LengthQuantity();
  // Without a quantity object the length is written as a plain number.
  laHossz->SetCaption(
      Format(ProgramText(kTextLength), length ? length->FormatValue(values_.Length, true) : std::to_string(values_.Length)));
  for (TLabel* l : {laPoz, laKmt}) {
    l->Font().Style |= 1;
    l->Font().Changed();
  }
  // Checking the radios below must not run RadioClick, which would clear the fields and move
  // values while they are being filled.
  setting_ = true;
  ClearValues();
  if (values_.Truss) {
    for (TControl* c : {static_cast<TControl*>(laPoz), static_cast<TControl*>(rbHossz),
                        static_cast<TControl*>(rbArany)})
      c->SetEnabled(false);
    rb[0]->SetChecked(true);
    // A truss has just its first component, preset to 1; the other five radios are turned off.
    lm[0]->SetValueExt(1);
    for (size_t k = 1; k < 6; ++k) rb[k]->SetEnabled(false);
  } else {
    // A component outside 1 to 6 selects the first one. Below 1 there is no value to show either,
    // so its field is left blank rather than 0.
    const int32_t k = values_.Component >= 1 && values_.Component <= 6 ? values_.Component : 1;
    rb[size_t(k - 1)]->SetChecked(true);
    if (values_.Component >= 1) lm[size_t(k - 1)]->SetValueExt(values_.Value);
    else lm[size_t(k - 1)]->ClearSisterText();
  }
  setting_ = false;
  bool ratio = false;
  double shown = 0;
  // This call sets both the form, length or ratio, and the number to show. The reversed flag
  // counts here only when there is an existing entry.
  InfluencePositionShown(values_.Position, values_.Length, values_.HasExisting && values_.Reversed, ratio, shown);
  SetPositionMode(ratio, shown);
  if (values_.Truss) {
    // A truss has no position: both buttons are off.
    setting_ = true;
    // This has to follow SetPositionMode, which checks one of the buttons and leaves setting_
    // false; hence the flag is raised again.
    rbHossz->SetChecked(false);
    rbArany->SetChecked(false);
    setting_ = false;
    lm_ArH1->SetEnabledAll(false);
  }
  UpdatePicture();
  UpdateCaption();
  UpdateOKButton();
}

int32_t TfrmHatasabra::Component() const {
  for (size_t k = 0; k < 6; ++k)
    if (rb[k]->Checked()) return int32_t(k + 1);
  return 0;
}

// The mode is kept in the field's quantity, not in the radios. In a click handler the radios
// already show the new choice while the quantity still tells the old one.
bool TfrmHatasabra::IsRatioMode() const { return lm_ArH1->Mertek() == &RatioQuantity(); }

float TfrmHatasabra::GetPosition() const {
  return InfluencePosition(IsRatioMode(), lm_ArH1->GetValueExt(), values_.Length, values_.Reversed);
}

double TfrmHatasabra::FirstNonZeroValue() const {
  // Five fields are tested and the sixth is returned as it is, so the result is 0 when all are
  // zero.
  for (size_t k = 0; k < 5; ++k)
    if (const double x = lm[k]->GetValueExt(); x != 0) return x;
  return lm[5]->GetValueExt();
}

void TfrmHatasabra::ClearValues() {
  for (TLabelMertek* f : lm) f->SetValueExt(0);
}

// The value must already be in the form asked for; the callers convert it. On return setting_ is
// false, whatever it was before.
void TfrmHatasabra::SetPositionMode(bool ratio, double value) {
  setting_ = true;
  (ratio ? rbArany : rbHossz)->SetChecked(true);
  setting_ = false;
  if (!ratio) {
    tspN1->Hide();
    // The position field is tied to the edit of the chosen form, and its quantity, caption and
    // limits change with it: 0 to the element's length here, 0 to 1 for a ratio.
    lm_ArH1->SetSister(te_d1);
    te_d1->Show();
    lm_ArH1->SetMertek(LengthQuantity());
    lm_ArH1->SetCaption(ProgramText(kTextLengthCaption));
    lm_ArH1->SetLimits(0, values_.Length, 0);
  } else {
    te_d1->Hide();
    lm_ArH1->SetLimits(0, 1, 0.05);
    lm_ArH1->SetSister(tspN1);
    tspN1->Show();
    lm_ArH1->SetMertek(&RatioQuantity());
    lm_ArH1->SetCaption(ProgramText(kTextRatioCaption));
  }
  // Written last, when the field has its new edit, quantity and limits, so the number is not taken
  // in the old form.
  lm_ArH1->SetValueExt(value);
}

void TfrmHatasabra::RadioClick(int32_t tag) {
  if (tag < 1 || tag > 6) return;
  // Read before the fields are cleared, so the value moves with the choice: 2 in the first field
  // becomes 2 in the sixth when that radio is clicked, and the first goes to 0.
  const double v = FirstNonZeroValue();
  ClearValues();
  lm[size_t(tag - 1)]->SetValueExt(v);
  UpdateCaption();
  UpdatePicture();
  UpdateOKButton();
}

void TfrmHatasabra::UpdateCaption() {
  const int32_t k = Component();
  // With no component on, the caption is formatted with an empty name.
  const std::string text = k > 0 ? ProgramText(kComponentTexts + k - 1) : std::string();
  SetCaption(Format(ProgramText(values_.Truss ? kTextCaptionTruss : kTextCaptionBeam), text, values_.ElementNumber));
  // Just the chosen component's field can be edited, which together with the clearing in
  // RadioClick keeps the others at 0.
  for (size_t i = 0; i < 6; ++i) lm[i]->SetEnabledAll(rb[i]->Checked());
}

void TfrmHatasabra::UpdateOKButton() {
  double sum = 0;
  // The sum serves as a test for a value that is not 0 because one field at most holds one, so
  // values cannot cancel out.
  for (TLabelMertek* f : lm) sum += f->GetValueExt();
  btnOK->SetEnabled(sum != 0);
}

void TfrmHatasabra::UpdatePicture() {
  const int32_t k = Component();
  FrameBox1->SetImageIndex(k > 0 ? k - 1 : 0);
  FrameBox1->Invalidate();
}

void TfrmHatasabra::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // When the dialog is being cancelled, the value no longer matters and no warning is shown.
  if (ModalResult() == mrCancel) return;
  if (IsRatioMode()) {
    ShowWarning(ProgramText(kTextOverflowTitle) + "|" + ProgramText(kTextRatioBeyond), 1);
    // After the warning the field is set to the far end of its range: 1 for a ratio, the element's
    // length otherwise.
    lm_ArH1->SetValueExt(1);
  } else {
    ShowWarning(ProgramText(kTextOverflowTitle) + "|" + ProgramText(values_.Truss ? kTextBeyondTruss : kTextBeyondBeam),
                1);
    lm_ArH1->SetValueExt(values_.Length);
  }
}

void TfrmHatasabra::ReadValues() {
  const int32_t k = Component();
  // Falling back to 1 keeps the index in the next line between 0 and 5. The record's opening
  // Component, Value and Position are left as they were.
  values_.NewComponent = k > 0 ? k : 1;
  values_.NewValue = float(lm[size_t(values_.NewComponent - 1)]->GetValueExt());
  values_.NewPosition = values_.Truss ? 0.0f : GetPosition();
}
