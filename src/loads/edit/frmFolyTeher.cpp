/*
 * Lets the user choose a global axis, two levels on it and a pressure at each, and enables OK once
 * these describe a usable load. Build makes the controls, FormCreate gives them quantities and
 * texts, and FormShow selects Z on the first showing. SetDirection is the centre: it renames the
 * fields, takes the levels from the box in the values record and refreshes the picture and OK. The
 * choice stays in the controls until ReadValues copies it into the record.
 */
#include "loads/edit/frmFolyTeher.h"

#include <cmath>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kHelpContext = 215, kDialogNumber = 46, kLengthQuantity = 1, kSurfaceLoadQuantity = 17;
constexpr int32_t kTextCaption = 3857, kTextAxis = 3858, kTextAxisX = 236, kTextOverwrite = 2113, kTextAdd = 2114;
constexpr int32_t kTextLevel1 = 3859, kTextLevel2 = 3860, kTextPressure1 = 3861, kTextPressure2 = 3862;
// Values beyond these are refused: a single holds the pressures.
constexpr double kValueLimit = 1e20;

// The axis names are consecutive texts, so tag 1 gives text 236 and tag 3 gives 238.
std::string AxisName(int32_t tag) { return ExpandLetterEscapes(ProgramText(kTextAxisX + tag - 1), true); }

// The field's text reads as a finite number within the field's limits.
bool ReadsInLimits(const TTmrEdit* edit) {
  double v = 0;
  const std::string text = edit->Text();
  // The text itself is checked, not just the field's value, so an empty or half-typed entry turns
  // OK off. The finite test also refuses text that parses as infinity or not-a-number.
  return !text.empty() && TryStrToFloat(text, v) && std::isfinite(v) && edit->ValueInLimits();
}

}  // namespace

// The record is held by reference and must outlive the dialog. In both handlers the base form's
// part runs before this class's own.
TfrmFolyTeher::TfrmFolyTeher(TComponent* AOwner, TFolyTeherValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmFolyTeher");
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

void TfrmFolyTeher::Build() {
  SetClientWidth(480);
  SetClientHeight(236);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);

  gbTipus = make.Group("gbTipus", 8, 6, 296, 48);
  laTipus = make.Label(gbTipus, "laTipus", 10, 6, 200);
  rb1 = make.Radio(gbTipus, "rb1", 10, 24, 60);
  rb2 = make.Radio(gbTipus, "rb2", 80, 24, 60);
  rb3 = make.Radio(gbTipus, "rb3", 150, 24, 60);
  int32_t tag = 1;
  for (TRadioButton* r : {rb1, rb2, rb3}) {
    // The tag is the axis number used throughout: for the name, the box side, the returned
    // direction and, less 1, the picture.
    r->Tag = tag++;
    r->OnClick = [this](TObject*) { RadioClick(); };
  }

  auto* panel = make.Panel(this, "PanelMertek1", 8, 60, 296, 104);
  auto field = [&](const char* lmName, const char* teName, int y, TTmrEdit*& edit) {
    // The edit is made first because the label is tied to it by SetSister; the reference parameter
    // stores it in the member.
    edit = new TTmrEdit(this);
    edit->SetName(teName);
    edit->SetParent(panel);
    edit->SetEditType(edtFloat);
    edit->SetBounds(190, y, 100, 21);
    auto* lm = new TLabelMertek(this);
    lm->SetName(lmName);
    lm->SetParent(panel);
    lm->MoveSisterRunTime = false;
    lm->SetBounds(6, y + 3, 180, 17);
    lm->SetSister(edit);
    lm->SetLimits(-kValueLimit, kValueLimit, 0);
    edit->OnChange = [this](TObject*) { UpdateOKButton(); };
    edit->OnEnter = [edit](TObject*) { edit->SelectAll(); };
    return lm;
  };
  lm_z1 = field("lm_z1", "te_z1", 4, te_z1);
  lm_pz1 = field("lm_pz1", "te_pz1", 28, te_pz1);
  lm_z2 = field("lm_z2", "te_z2", 52, te_z2);
  lm_pz2 = field("lm_pz2", "te_pz2", 76, te_pz2);

  gbAdd = make.Group("gbAdd", 8, 168, 296, 30);
  rbOverwrite = make.Radio(gbAdd, "rbOverwrite", 10, 8, 100);
  rbAdd = make.Radio(gbAdd, "rbAdd", 120, 8, 100);
  rbOverwrite->SetChecked(true);

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(314, 10, 158, 188);

  btnOK->SetBounds(292, 204, 86, 27);
  btnCancel->SetBounds(386, 204, 86, 27);
  // The button sets just the code; the record is untouched until ReadValues is called.
  btnOK->OnClick = [this](TObject*) { ResultCode = kOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCancel; };
}

void TfrmFolyTeher::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  // The pictures stand in tag order, so the axis with tag t shows image t - 1.
  FrameBox1->LoadBitmaps({"FOLY_X", "FOLY_Y", "FOLY_Z"});
  FrameBox1->SetImageIndex(0);
  for (TLabelMertek* lm : {lm_z1, lm_z2}) lm->SetMertek(GetQuantityObject(kLengthQuantity));
  for (TLabelMertek* lm : {lm_pz1, lm_pz2}) lm->SetMertek(GetQuantityObject(kSurfaceLoadQuantity));
  // A caption in the record takes the place of the standard one.
  SetCaption(values_.Caption.empty() ? ProgramText(kTextCaption) : values_.Caption);
  laTipus->SetCaption(ProgramText(kTextAxis));
  for (TRadioButton* r : {rb1, rb2, rb3}) r->SetCaption(AxisName(r->Tag));
  rbOverwrite->SetCaption(ProgramText(kTextOverwrite));
  rbAdd->SetCaption(ProgramText(kTextAdd));
  SetOkCancelCaptions(btnOK, btnCancel);
  // Both pressures start at 0, which keeps OK off until one of them is entered.
  lm_pz1->SetValueExt(0);
  lm_pz2->SetValueExt(0);
}

void TfrmFolyTeher::FormShow() {
  // Later showings skip this, since SetDirection would replace levels the user has typed with
  // those of the box.
  if (!ShownOnce) SetDirection(3);
  UpdateOKButton();
  laTipus->Font().Style |= 1;
  laTipus->Font().Changed();
}

bool TfrmFolyTeher::IsOverwrite() const { return rbOverwrite->Checked(); }

int32_t TfrmFolyTeher::GetDirection() const {
  for (const TRadioButton* r : {rb1, rb2, rb3})
    if (r->Checked()) return r->Tag;
  return -1;
}

void TfrmFolyTeher::SetDirection(int32_t tag) {
  // This also drops the -1 that GetDirection returns when no axis is on.
  if (tag < 1 || tag > 3) return;
  // Checking a button from code can raise its click; the flag makes RadioClick return, so
  // SetDirection does not call itself.
  settingDirection_ = true;
  for (TRadioButton* r : {rb1, rb2, rb3}) r->SetChecked(r->Tag == tag);
  settingDirection_ = false;
  const std::string axis = AxisName(tag);
  lm_z1->SetCaption(Format(ProgramText(kTextLevel1), axis));
  lm_z2->SetCaption(Format(ProgramText(kTextLevel2), axis));
  lm_pz1->SetCaption(Format(ProgramText(kTextPressure1), axis));
  lm_pz2->SetCaption(Format(ProgramText(kTextPressure2), axis));
  const TBox3& b = values_.Box;
  // For a box from z = 0 to z = 3.5, tag 3 gives first level 3.5 and second 0. For x from 2 to 8,
  // tag 1 gives 2 and then 8. A box that is flat along the axis gives two equal levels, and OK
  // stays off until one is changed.
  const double lo = tag == 1 ? b.min.x : tag == 2 ? b.min.y : b.min.z;
  const double hi = tag == 1 ? b.max.x : tag == 2 ? b.max.y : b.max.z;
  // Along Z the first level is the top, where a liquid's surface lies.
  lm_z1->SetValueExt(tag == 3 ? hi : lo);
  lm_z2->SetValueExt(tag == 3 ? lo : hi);
  UpdatePicture();
  UpdateOKButton();
}

void TfrmFolyTeher::RadioClick() {
  if (settingDirection_) return;
  SetDirection(GetDirection());
  UpdatePicture();
}

void TfrmFolyTeher::UpdatePicture() {
  const int32_t tag = GetDirection();
  // With no axis on, the picture last shown stays.
  if (tag >= 1) FrameBox1->SetImageIndex(tag - 1);
}

void TfrmFolyTeher::UpdateOKButton() {
  bool ok = true;
  // The values are read only after all four texts have passed.
  for (const TTmrEdit* e : {te_z1, te_z2, te_pz1, te_pz2}) ok = ok && ReadsInLimits(e);
  if (ok) {
    const double z1 = lm_z1->GetValueExt(), z2 = lm_z2->GetValueExt();
    // The pressures are compared as floats, as ReadValues stores them, so one too small for a
    // float counts as 0 here too.
    const float p1 = float(lm_pz1->GetValueExt()), p2 = float(lm_pz2->GetValueExt());
    ok = z1 != z2 && (p1 != 0 || p2 != 0);
  }
  btnOK->SetEnabled(ok);
}

void TfrmFolyTeher::ReadValues() {
  // Nothing is checked here; the conditions on levels and pressures are those that UpdateOKButton
  // puts on OK.
  values_.Axis = GetDirection();
  values_.Z1 = lm_z1->GetValueExt();
  values_.Z2 = lm_z2->GetValueExt();
  values_.P1 = float(lm_pz1->GetValueExt());
  values_.P2 = float(lm_pz2->GetValueExt());
  values_.Overwrite = IsOverwrite();
}
