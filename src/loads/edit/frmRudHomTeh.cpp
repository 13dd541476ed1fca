/*
 * Builds the dialog in code and keeps its controls in step while the user works. Build creates the
 * controls and their handlers, FormCreate loads the texts, pictures and lists, and FormShow hands
 * over the record's mode. From then on mode_ (0 define, 1 modify) and values_.TrussMode steer a
 * chain of refreshes: UpdateLayout settles what is shown and enabled, and UpdatePickButton goes on
 * to UpdateOKButton. Define mode ticks the enabled boxes and hides them, so code that reads the
 * ticks serves both modes.
 */
#include "loads/edit/frmRudHomTeh.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kHelpContext = 219, kDialogNumber = 48, kTemperatureQuantity = 12;
constexpr int32_t kTextCaption = 3081, kTextTref = 3082, kTextTf = 3083, kTextTa = 3084, kTextT = 3085,
                  kTextPlane = 3086, kTextXZ = 3087, kTextXY = 3088;
// Pictures of the frame box: the X-Y plane, the X-Z plane, a truss.
constexpr int kPictureXY = 0, kPictureXZ = 1, kPictureTruss = 2;

std::string FieldCaption(int32_t id) { return ExpandLetterEscapes(ProgramText(id), true); }

}  // namespace

// Build runs here, so the controls exist before either handler can fire. Both handlers run the
// base form's step first and add this dialog's own afterwards.
TfrmRudHomTeh::TfrmRudHomTeh(TComponent* AOwner, TRHomTeherValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmRudHomTeh");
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

void TfrmRudHomTeh::Build() {
  SetClientWidth(430);
  SetClientHeight(232);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);
  // The mode is handed over as a function, so mode_ is read when that function is called and not
  // while the dialog is being built.
  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  auto* panel = make.Panel(this, "PanelMertek1", 8, 34, 236, 78);
  auto field = [&](const char* lmName, const char* coName, const char* cbName, int k, TTmrCombo*& combo,
                   TCheckBox*& check) {
    // Rows are 24 apart: k = 0, 1 and 2 give y = 4, 28 and 52.
    const int y = 4 + 24 * k;
    const TLoadValueRow row = make.ValueRow(panel, lmName, coName, cbName, k + 1, y, nullptr);
    check = row.Box;
    combo = row.Combo;
    TLabelMertek* lm = row.Field;
    lm->OnComboChange = [this](TObject*) { UpdateOKButton(); };
    lm->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    combo->OnExit = [this](TObject*) { UpdateOKButton(); };
    return lm;
  };
  lm_Tref = field("lm_Tref", "coTref", "cbTref", 0, coTref, cbTref);
  lm_Tf = field("lm_Tf", "coTf", "cbTf", 1, coTf, cbTf);
  lm_Ta = field("lm_Ta", "coTa", "cbTa", 2, coTa, cbTa);

  gbTipus = new TGroupBox(this);
  gbTipus->SetName("gbTipus");
  gbTipus->SetParent(this);
  gbTipus->SetBounds(8, 118, 236, 70);
  laTipus = new TLabel(this);
  laTipus->SetName("laTipus");
  laTipus->SetParent(gbTipus);
  laTipus->SetBounds(10, 10, 180, 17);
  cbTipus = make.Box(gbTipus, "cbTipus", 210, 9);
  rb1 = make.Radio(gbTipus, "rb1", 10, 30, 110);
  rb2 = make.Radio(gbTipus, "rb2", 120, 30, 110);
  for (TRadioButton* r : {rb1, rb2}) r->OnClick = [this](TObject*) { UpdatePicture(); };
  // The plane box frees or locks the plane buttons and also counts as something to pick, so both
  // refreshes are needed.
  cbTipus->OnClick = [this](TObject*) {
    UpdateLayout();
    UpdatePickButton();
  };

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(256, 34, 166, 154);

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(8, 198, 100, 27);
  // mrRetry ends a modal showing just as OK and Cancel do; ResultCode is what marks it as a pick.
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kPick; };
  btnOK->SetBounds(242, 198, 86, 27);
  btnCancel->SetBounds(336, 198, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCancel; };
}

void TfrmRudHomTeh::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  FrameBox1->LoadBitmaps({"HM_RUD_XY", "HM_RUD_XZ", "HM_RACS"});
  FrameBox1->SetImageIndex(kPictureXY);
  for (TLabelMertek* lm : Fields()) lm->SetMertek(GetQuantityObject(kTemperatureQuantity));
  SetCaption(values_.Caption.empty() ? ProgramText(kTextCaption) : values_.Caption);
  lm_Tref->SetCaption(FieldCaption(kTextTref));
  lm_Tf->SetCaption(FieldCaption(kTextTf));
  lm_Ta->SetCaption(FieldCaption(kTextTa));
  laTipus->SetCaption(ProgramText(kTextPlane));
  rb1->SetCaption(ProgramText(kTextXZ));
  rb2->SetCaption(ProgramText(kTextXY));
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  SetOkCancelCaptions(btnOK, btnCancel);
  for (TLabelMertek* lm : Fields()) FillValueList(lm, values_.List);
}

void TfrmRudHomTeh::FormShow() {
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0) UpdateOKButton();
  laTipus->Font().Style |= 1;
  laTipus->Font().Changed();
}

// 0 is the X-Z plane and 1 the X-Y plane. Another number turns both buttons off, which GetPlane
// returns as -1.
void TfrmRudHomTeh::SetPlane(int32_t p) {
  rb1->SetChecked(p == 0);
  rb2->SetChecked(p == 1);
  UpdatePicture();
}

int32_t TfrmRudHomTeh::GetPlane() const {
  if (rb2->Checked()) return 1;
  if (rb1->Checked()) return 0;
  return -1;
}

void TfrmRudHomTeh::SetupDefine() {
  mode_ = 0;
  SetPlane(values_.DefinePlane);
  for (TCheckBox* b : {cbTref, cbTf, cbTa, cbTipus}) {
    // A disabled box keeps its state, and the field beside it follows that state below.
    if (b->Enabled()) b->SetChecked(true);
    b->Hide();
  }
  for (size_t k = 0; k < 3; ++k) Fields()[k]->SetEnabledAll(Boxes()[k]->Checked());
  UpdateLayout();
  for (TLabelMertek* lm : Fields()) SelectFieldValue(lm, values_.DefineValue, true);
  // Runs after the values are in, because it ends by judging them, and the focus line below needs
  // the final state of OK.
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TfrmRudHomTeh::SetupModify() {
  mode_ = 1;
  SetPlane(values_.ModifyPlane);
  for (size_t k = 0; k < 3; ++k) SelectFieldValue(Fields()[k], values_.ModifyValues[k], values_.ModifyValueKnown[k]);
  for (TCheckBox* b : {cbTref, cbTf, cbTa, cbTipus}) {
    // Without TickAll the boxes start off, and the user ticks just what is to change.
    b->SetChecked(values_.TickAll && b->Enabled());
    b->Show();
  }
  for (size_t k = 0; k < 3; ++k) Fields()[k]->SetEnabledAll(Boxes()[k]->Checked());
  UpdateLayout();
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

// A truss has one temperature besides the reference, so the Tf row goes away and lm_Ta takes over
// the caption T. CopyPicked and ReadValues have to allow for this reuse of the third field.
void TfrmRudHomTeh::UpdateLayout() {
  if (values_.TrussMode) {
    lm_Tf->Hide();
    coTf->Hide();
    cbTf->Hide();
    lm_Ta->SetCaption(FieldCaption(kTextT));
  } else {
    lm_Tf->Show();
    coTf->Show();
    cbTf->SetVisible(mode_ == 1);
    lm_Ta->SetCaption(FieldCaption(kTextTa));
  }
  // The plane is open in define mode, needs its tick in modify mode and is locked for trusses.
  const bool plane = !values_.TrussMode && (mode_ == 0 || cbTipus->Checked());
  for (TControl* c : {static_cast<TControl*>(gbTipus), static_cast<TControl*>(laTipus),
                      static_cast<TControl*>(rb1), static_cast<TControl*>(rb2)})
    c->SetEnabled(plane);
  cbTipus->SetVisible(mode_ == 1 && !values_.TrussMode);
  // Must follow the enabling above, since the picture depends on whether rb1 is enabled.
  UpdatePicture();
}

void TfrmRudHomTeh::UpdatePickButton() {
  btnFelvesz->SetEnabled(cbTref->Checked() || cbTf->Checked() || cbTa->Checked() || cbTipus->Checked());
  UpdateOKButton();
}

// Define mode wants each field in use filled, modify mode just the ticked ones. The temperatures
// must also differ from the reference somewhere, or the load would have no effect.
void TfrmRudHomTeh::UpdateOKButton() {
  const bool tfShown = !values_.TrussMode;
  const double tref = lm_Tref->GetValueExt(), tf = lm_Tf->GetValueExt(), ta = lm_Ta->GetValueExt();
  bool ok = true;
  if (mode_ == 0) {
    ok = lm_Tref->HasSisterText() && lm_Ta->HasSisterText() && (!tfShown || lm_Tf->HasSisterText());
    // Tref, Tf and Ta all at 20 turn OK off; 20, 20 and 30 leave it on, since the two faces
    // differ.
    if (tfShown && ta == tf) ok = ok && ta != tref;
    if (!tfShown) ok = ok && ta != tref;
  } else {
    if (cbTref->Checked() && !lm_Tref->HasSisterText()) ok = false;
    if (cbTa->Checked() && !lm_Ta->HasSisterText()) ok = false;
    if (tfShown && cbTf->Checked() && !lm_Tf->HasSisterText()) ok = false;
    // Equality is judged only when all three are ticked. With Tref and Ta ticked at 20 and Tf
    // unticked, OK stays on, because Tf is not being set here.
    if (tfShown && cbTref->Checked() && cbTf->Checked() && cbTa->Checked() && ta == tf) ok = ok && ta != tref;
    if (!tfShown && cbTa->Checked() && cbTref->Checked()) ok = ok && ta != tref;
  }
  btnOK->SetEnabled(ok);
}

void TfrmRudHomTeh::UpdatePicture() {
  // This test comes first because an unticked plane box disables the radio buttons while one of
  // them may still be checked. If they are enabled but both off, the picture stays as it was.
  if (!rb1->Enabled() || values_.TrussMode) FrameBox1->SetImageIndex(kPictureTruss);
  else if (rb1->Checked()) FrameBox1->SetImageIndex(kPictureXZ);
  else if (rb2->Checked()) FrameBox1->SetImageIndex(kPictureXY);
}

// In modify mode an unticked part keeps what it had; define mode takes over everything that
// applies to the bars.
void TfrmRudHomTeh::CopyPicked(const TRHomTeherPicked& p) {
  const bool define = mode_ == 0;
  if (define || cbTref->Checked()) SelectFieldValue(lm_Tref, p.Values[0], true);
  if (values_.TrussMode) {
    // The single temperature of a truss arrives in Values[1] but belongs in the third field.
    if (define || cbTa->Checked()) SelectFieldValue(lm_Ta, p.Values[1], true);
  } else {
    if (define || cbTf->Checked()) SelectFieldValue(lm_Tf, p.Values[1], true);
    if (define || cbTa->Checked()) SelectFieldValue(lm_Ta, p.Values[2], true);
    if (define || cbTipus->Checked()) SetPlane(p.Plane);
  }
  UpdateOKButton();
}

void TfrmRudHomTeh::ReadValues() {
  values_.Mode = mode_;
  values_.Plane = GetPlane();
  const std::array<TLabelMertek*, 3> fields = Fields();
  for (size_t k = 0; k < 3; ++k) {
    // An empty field leaves the number already in the record untouched.
    if (fields[k]->HasSisterText()) values_.Values[k] = float(fields[k]->GetValueExt());
    // k = 1 is Tf, whose hidden box may still be ticked in truss mode, so it is masked out.
    values_.Ticked[k] = Boxes()[k]->Checked() && (k != 1 || !values_.TrussMode);
  }
  // Puts the one truss temperature in both places: Tref 20 and T 35 are stored as 20, 35, 35.
  if (values_.TrussMode) values_.Values[1] = values_.Values[2];
  values_.PlaneTicked = cbTipus->Checked() && !values_.TrussMode;
}
