/*
 * Serves two load dialogs with one class: the public constructors differ just in the constants
 * they pass, which give the name, help and form numbers, captions, quantity and pictures. The
 * first showing chooses define or modify, and modify_ then steers which boxes show, when OK is
 * allowed and what a picked load may overwrite. The direction buttons choose the set of captions
 * and the picture. ReadValues copies the state of the controls into the values record, which is
 * held by reference and must outlive the form.
 */
#include "loads/edit/frmFelMegTeh.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kTextDirection = 231, kTextProjected = 3067, kTextLocal = 234, kTextOverwrite = 2113,
                  kTextAdd = 2114;
constexpr int32_t kCaptionTexts[6] = {3068, 3069, 3070, 3071, 3072, 3073};
// Indices into the pictures that FormCreate loads, global first; the two orders must agree.
constexpr int kPictureGlobal = 0, kPictureLocal = 1;

}  // namespace

// The braces fill TConstants by position, so a change to the order of its fields must be followed
// here and in the constructor below.
TfrmFelMegTeh::TfrmFelMegTeh(TComponent* AOwner, TSurfaceLoadDialogValues& values)
    : TfrmFelMegTeh(AOwner, values, {"frmFelMegTeh", 214, 45, 3093, 3094, 22, "FELGLOB", "FELLOK"}) {}

TfrmFelElTeh::TfrmFelElTeh(TComponent* AOwner, TSurfaceLoadDialogValues& values)
    : TfrmFelMegTeh(AOwner, values, {"frmFelElTeh", 213, 43, 3855, 3856, 20, "ELGLOB", "ELREL"}) {}

TfrmFelMegTeh::TfrmFelMegTeh(TComponent* AOwner, TSurfaceLoadDialogValues& values, const TConstants& constants)
    : TfrmPara(AOwner), values_(values), constants_(constants) {
  SetName(constants_.Name);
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

void TfrmFelMegTeh::Build() {
  SetClientWidth(492);
  SetClientHeight(300);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);
  MakeDefineModifyButtons(make, *this, [this] { return modify_ ? 1 : 0; });

  GroupBox1 = make.Group("GroupBox1", 8, 32, 476, 222);
  auto group = [this](const char* name, int x, int y, int w, int h) {
    auto* g = new TGroupBox(this);
    g->SetName(name);
    g->SetParent(GroupBox1);
    g->SetBounds(x, y, w, h);
    return g;
  };
  gbTipus = group("gbTipus", 8, 14, 220, 112);
  laTipus = make.Label(gbTipus, "laTipus", 10, 12, 160);
  cbTipus = make.Box(gbTipus, "cbTipus", 194, 11);
  rb1 = make.Radio(gbTipus, "rb1", 10, 34, 205);
  rb2 = make.Radio(gbTipus, "rb2", 10, 58, 205);
  rb3 = make.Radio(gbTipus, "rb3", 10, 82, 205);
  for (TRadioButton* r : {rb1, rb2, rb3})
    r->OnClick = [this](TObject*) {
      UpdateCaptions();
      UpdateOKButton();
      UpdatePicture();
    };
  // UpdateCaptions also enables the direction buttons, which is why a click on the direction's
  // tick box calls it.
  cbTipus->OnClick = [this](TObject*) {
    UpdateCaptions();
    UpdatePickButton();
  };
  gbAdd = group("gbAdd", 8, 134, 220, 66);
  rbOverwrite = make.Radio(gbAdd, "rbOverwrite", 10, 14, 200);
  rbOverwrite->Tag = 0;
  rbAdd = make.Radio(gbAdd, "rbAdd", 10, 38, 200);
  rbAdd->Tag = 1;

  Panel2 = make.Panel(GroupBox1, "Panel2", 234, 14, 236, 76);
  PanelMertek1 = make.Panel(Panel2, "PanelMertek1", 0, 0, 236, 76);
  static const char* const kFields[3] = {"lm_qx", "lm_qy", "lm_qz"};
  static const char* const kCombos[3] = {"co_qx", "co_qy", "co_qz"};
  static const char* const kBoxes[3] = {"cb_qx", "cb_qy", "cb_qz"};
  // Pointers to the members let one loop fill the named fields; k also places the rows at 2, 26
  // and 50.
  TLabelMertek** fields[3] = {&lm_qx, &lm_qy, &lm_qz};
  TTmrCombo** combos[3] = {&co_qx, &co_qy, &co_qz};
  TCheckBox** boxes[3] = {&cb_qx, &cb_qy, &cb_qz};
  for (int k = 0; k < 3; ++k) {
    const TLoadValueRow row = make.ValueRow(PanelMertek1, kFields[k], kCombos[k], kBoxes[k], k + 1, 2 + 24 * k, "0");
    *fields[k] = row.Field;
    *combos[k] = row.Combo;
    *boxes[k] = row.Box;
    row.Field->OnComboChange = [this](TObject*) { UpdateOKButton(); };
    row.Field->OnComboUpdate = [this](TObject*) { UpdateOKButton(); };
    row.Field->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    row.Combo->OnExit = [this](TObject*) { UpdateOKButton(); };
  }

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(GroupBox1);
  FrameBox1->SetBounds(304, 104, 100, 76);

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(8, 264, 110, 27);
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kPick; };
  btnOK->SetBounds(304, 264, 86, 27);
  btnCancel->SetBounds(398, 264, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCancel; };
}

void TfrmFelMegTeh::FormCreate() {
  HelpContext = constants_.HelpContext;
  SetFormNumber(constants_.DialogNumber);
  FrameBox1->LoadBitmaps({constants_.GlobalPicture, constants_.LocalPicture});
  FrameBox1->SetImageIndex(kPictureGlobal);
  for (TLabelMertek* lm : Fields()) lm->SetMertek(GetQuantityObject(constants_.Quantity));
  SetCaption(values_.Caption.empty() ? ProgramText(constants_.CaptionText) : values_.Caption);
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  laTipus->SetCaption(ProgramText(kTextDirection));
  rb1->SetCaption(ProgramText(constants_.AlongText));
  rb2->SetCaption(ProgramText(kTextProjected));
  rb3->SetCaption(ProgramText(kTextLocal));
  rbOverwrite->SetCaption(ProgramText(kTextOverwrite));
  rbAdd->SetCaption(ProgramText(kTextAdd));
  SetOkCancelCaptions(btnOK, btnCancel);
  for (size_t k = 0; k < 6; ++k) captions_[k] = ExpandLetterEscapes(ProgramText(kCaptionTexts[k]), true);
  const std::array<TLabelMertek*, 3> fields = Fields();
  for (size_t k = 0; k < 3; ++k) FillValueList(fields[k], values_.Lists[k]);
}

void TfrmFelMegTeh::FormShow() {
  // The labels keep their combos where they are from now on.
  for (TLabelMertek* lm : Fields()) lm->MoveSisterRunTime = false;
  rbDef->SetEnabled(values_.DefineEnabled);
  rbMod->SetEnabled(values_.ModifyEnabled);
  // The fields are set up on the first showing, so a later one keeps the user's entries.
  if (!ShownOnce) {
    // Modify is taken when it is asked for and possible, and also when define is not possible.
    // Asked for but not possible, with define enabled, it gives define.
    modify_ = (values_.ModifyMode && values_.ModifyEnabled) || !values_.DefineEnabled;
    if (modify_) {
      SetupModify();
      rbMod->SetChecked(true);
    } else {
      SetupDefine();
      rbDef->SetChecked(true);
    }
  }
  if (!modify_) UpdateOKButton();
  laTipus->Font().Style |= 1;
  laTipus->Font().Changed();
}

// Gives -1 when no button is checked, a state that SetDirection makes for an index outside 0 to 2.
int32_t TfrmFelMegTeh::GetLoadDirection() const {
  if (rb3->Checked()) return 2;
  if (rb2->Checked()) return 1;
  if (rb1->Checked()) return 0;
  return -1;
}

// The handlers are taken off while the buttons change, so that a half-set direction triggers no
// updates. Captions are therefore not refreshed here: the caller must run UpdateCaptions
// afterwards, as both setups and CopyPicked do.
void TfrmFelMegTeh::SetDirection(int32_t index) {
  TRadioButton* buttons[3] = {rb1, rb2, rb3};
  for (int32_t i = 0; i < 3; ++i) {
    auto handler = buttons[i]->OnClick;
    buttons[i]->OnClick = nullptr;
    buttons[i]->SetChecked(i == index);
    buttons[i]->OnClick = handler;
  }
  UpdatePicture();
}

bool TfrmFelMegTeh::IsOverwrite() const { return overwrite_; }

void TfrmFelMegTeh::SetOverwrite(bool on) { SetOverwriteChoice(rbOverwrite, rbAdd, on, overwrite_); }

// A negative index means no item of the list, and the text is emptied as well so that no old value
// stays behind.
void TfrmFelMegTeh::SelectItem(TLabelMertek* lm, int32_t index) {
  lm->SetItemIndex(index);
  if (index < 0) lm->ClearSisterText();
}

void TfrmFelMegTeh::SetupDefine() {
  modify_ = false;
  SetOverwrite(false);
  SetDirection(values_.DefineDirection);
  for (TCheckBox* b : {cbTipus, cb_qx, cb_qy, cb_qz}) {
    // Boxes a modify mode disabled are the define mode's again.
    b->SetEnabled(true);
    b->SetChecked(true);
    b->Hide();
  }
  const std::array<TLabelMertek*, 3> fields = Fields();
  // In the enable arrays entries 0 to 2 belong to the directions and 3 to 5 to qx, qy and qz.
  for (size_t k = 0; k < 3; ++k) fields[k]->SetEnabledAll(values_.DefineEnables[3 + k]);
  UpdateCaptions();
  for (size_t k = 0; k < 3; ++k) SelectItem(fields[k], values_.DefineItems[k]);
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TfrmFelMegTeh::SetupModify() {
  modify_ = true;
  SetOverwrite(true);
  const std::array<TLabelMertek*, 3> fields = Fields();
  for (size_t k = 0; k < 3; ++k) SelectItem(fields[k], values_.ModifyItems[k]);
  const std::array<TCheckBox*, 3> boxes = Boxes();
  for (size_t k = 0; k < 3; ++k) boxes[k]->SetEnabled(values_.ModifyEnables[3 + k]);
  // With one direction allowed there is nothing to choose: enables of true, false and false add up
  // to 1 and lock the box.
  const int directions = int(values_.ModifyEnables[0]) + int(values_.ModifyEnables[1]) + int(values_.ModifyEnables[2]);
  cbTipus->SetEnabled(directions > 1);
  for (TCheckBox* b : {cbTipus, cb_qx, cb_qy, cb_qz}) {
    // Must follow the enabling above, as a locked box is not to be ticked.
    b->SetChecked(values_.TickAll && b->Enabled());
    b->Show();
  }
  for (size_t k = 0; k < 3; ++k) fields[k]->SetEnabledAll(boxes[k]->Checked());
  SetDirection(values_.ModifyDirection);
  // Reads the direction and the tick of cbTipus, so both have to be set by now.
  UpdateCaptions();
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

// Captions 0 to 2 serve directions 0 and 1, and 3 to 5 serve the local one or no direction: for
// direction 2 the middle field gets captions_[4]. The direction buttons are enabled here too;
// while modifying they need the tick of cbTipus.
void TfrmFelMegTeh::UpdateCaptions() {
  const int32_t d = GetLoadDirection();
  const size_t first = d == 0 || d == 1 ? 0 : 3;
  const std::array<TLabelMertek*, 3> fields = Fields();
  for (size_t k = 0; k < 3; ++k) fields[k]->SetCaption(captions_[first + k]);
  const bool t = cbTipus->Checked() || !cbTipus->Visible();
  TRadioButton* buttons[3] = {rb1, rb2, rb3};
  for (size_t i = 0; i < 3; ++i)
    buttons[i]->SetEnabled(modify_ ? values_.ModifyEnables[i] && t : values_.DefineEnables[i]);
}

void TfrmFelMegTeh::UpdatePickButton() {
  btnFelvesz->SetEnabled(cb_qx->Checked() || cb_qy->Checked() || cb_qz->Checked() || cbTipus->Checked());
  UpdateOKButton();
}

// Adds absolute values, so 5 and -5 do not cancel to 0. Defining refuses a load of zeros.
// Modifying refuses zeros just when the three boxes are ticked, since an unticked component is not
// being set to zero.
void TfrmFelMegTeh::UpdateOKButton() {
  double s = 0;
  // Every field counts, enabled or not.
  for (TLabelMertek* lm : Fields()) s += std::fabs(lm->GetValueExt());
  if (!modify_) btnOK->SetEnabled(s != 0);
  else btnOK->SetEnabled(!(cb_qx->Checked() && cb_qy->Checked() && cb_qz->Checked() && s == 0));
}

// With no direction checked the last picture stays.
void TfrmFelMegTeh::UpdatePicture() {
  const int32_t d = GetLoadDirection();
  if (d == 0 || d == 1) FrameBox1->SetImageIndex(kPictureGlobal);
  else if (d == 2) FrameBox1->SetImageIndex(kPictureLocal);
  FrameBox1->Repaint();
}

void TfrmFelMegTeh::CopyPicked(const TSurfaceLoadPicked& p) {
  const std::array<TLabelMertek*, 3> fields = Fields();
  const std::array<TCheckBox*, 3> boxes = Boxes();
  for (size_t k = 0; k < 3; ++k) {
    // While defining, the enabled fields take values; while modifying, the ticked ones do. The
    // picked record must also mark the component in Fields.
    const bool written = modify_ ? boxes[k]->Checked() : fields[k]->Enabled();
    if (!p.Fields[k] || !written) continue;
    // A value found in the list is selected as its item; one that is not listed is entered
    // directly.
    const int32_t i = fields[k]->IndexOfValue(p.Values[k]);
    if (i >= 0) fields[k]->SetItemIndex(i);
    else fields[k]->SetValueExt(p.Values[k]);
  }
  if (!modify_ || cbTipus->Checked()) {
    SetDirection(p.Direction);
    UpdateCaptions();
  }
  UpdateOKButton();
}

// Disabled and unticked fields are copied too, so the reader has to go by FieldEnabled and Ticked.
// Direction is -1 when no button is checked.
void TfrmFelMegTeh::ReadValues() {
  values_.ModifyMode = modify_;
  values_.Direction = GetLoadDirection();
  values_.Overwrite = IsOverwrite();
  const std::array<TLabelMertek*, 3> fields = Fields();
  const std::array<TCheckBox*, 3> boxes = Boxes();
  for (size_t k = 0; k < 3; ++k) {
    values_.Values[k] = float(fields[k]->GetValueExt());
    values_.FieldEnabled[k] = fields[k]->Enabled();
    values_.Ticked[k] = boxes[k]->Checked();
  }
  values_.DirectionTicked = cbTipus->Checked();
}
