/*
 * Lets the user enter up to three masses, or one shared by the directions, and passes them through
 * a record held by reference, which has to outlive the form. Creation builds the rows and fills
 * their units and lists; showing hands the record's mode to ShowDefineOrModify. Each set-up loads
 * the rows, then runs UpdateSameMassLayout before UpdatePickButton, because the layout can change
 * ticks that the buttons depend on. UpdatePickButton ends in UpdateOKButton, and ReadValues copies
 * the final state back into the record.
 */
#include "loads/edit/frmTomeg.h"

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kHelpContext = 224, kDialogNumber = 58;
constexpr int32_t kMassQuantity = 11;
constexpr int32_t kTextCaption = 4136, kTextSame = 4140, kTextSameBox = 4141, kTextOverwrite = 2113, kTextAdd = 2114;
constexpr int32_t kDirectionTexts[3] = {4137, 4138, 4139};

std::string MassCaption(int32_t id) { return ExpandLetterEscapes(ProgramText(id), true); }

}  // namespace

TfrmTomeg::TfrmTomeg(TComponent* AOwner, TCspTomegValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmTomeg");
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

void TfrmTomeg::Build() {
  SetClientWidth(330);
  SetClientHeight(236);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);
  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  PanelMertek1 = make.Panel(this, "PanelMertek1", 8, 34, 236, 74);
  static const char* const kLabelNames[3] = {"lm_mx", "lm_my", "lm_mz"};
  static const char* const kComboNames[3] = {"co_mx", "co_my", "co_mz"};
  static const char* const kBoxNames[3] = {"cb_mx", "cb_my", "cb_mz"};
  for (int k = 0; k < 3; ++k) {
    const int y = 2 + 23 * k;
    const TLoadValueRow row =
        make.ValueRow(PanelMertek1, kLabelNames[k], kComboNames[k], kBoxNames[k], k + 1, y, "0", true);
    cb_m[size_t(k)] = row.Box;
    co_m[size_t(k)] = row.Combo;
    TTmrCombo* combo = row.Combo;
    TLabelMertek* lm = row.Field;
    lm->OnComboChange = [this](TObject*) { UpdateOKButton(); };
    lm->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    combo->OnExit = [this](TObject*) { UpdateOKButton(); };
    combo->OnEnterKey = [this](TObject*) { UpdateOKButton(); };
    lm_m[size_t(k)] = lm;
  }

  gbAdd = new TGroupBox(this);
  gbAdd->SetName("gbAdd");
  gbAdd->SetParent(this);
  gbAdd->SetBounds(8, 114, 236, 66);
  rbOverwrite = make.Radio(gbAdd, "rbOverwrite", 10, 14, 200);
  rbAdd = make.Radio(gbAdd, "rbAdd", 10, 38, 200);
  rbAdd->Tag = 1;
  // One button of the group is checked from the start, so IsOverwrite, which looks at rbOverwrite
  // alone, has a definite answer before any set-up.
  SetOverwrite(true);

  cbUa = new TCheckBox(this);
  cbUa->SetName("cbUa");
  cbUa->SetParent(this);
  cbUa->SetBounds(8, 186, 300, 20);
  cbUa->OnClick = [this](TObject*) {
    // The layout goes first: it may tick the first box and hide rows, and the button rules read
    // both.
    UpdateSameMassLayout();
    UpdatePickButton();
  };

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(250, 36, 72, 27);
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kCodePick; };
  btnOK->SetBounds(142, 204, 86, 27);
  btnCancel->SetBounds(236, 204, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kCodeOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCodeCancel; };
}

void TfrmTomeg::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  for (int k = 0; k < 3; ++k) {
    TLabelMertek* lm = lm_m[size_t(k)];
    lm->SetMertek(GetQuantityObject(kMassQuantity));
    lm->SetCaption(MassCaption(kDirectionTexts[k]));
    FillValueList(lm, values_.Lists[size_t(k)]);
  }
  SetCaption(values_.Caption.empty() ? ProgramText(kTextCaption) : values_.Caption);
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  rbOverwrite->SetCaption(ProgramText(kTextOverwrite));
  rbAdd->SetCaption(ProgramText(kTextAdd));
  SetOkCancelCaptions(btnOK, btnCancel);
  cbUa->SetCaption(ProgramText(kTextSameBox));
}

void TfrmTomeg::FormShow() {
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0) UpdateOKButton();
  // Set after the first showing's set-up. Later set-ups then leave cbUa as the user left it
  // instead of loading the record's default again.
  settled_ = true;
}

void TfrmTomeg::SetOverwrite(bool on) { (on ? rbOverwrite : rbAdd)->SetChecked(true); }

bool TfrmTomeg::IsOverwrite() const { return rbOverwrite->Checked(); }

void TfrmTomeg::SelectValue(int32_t k, float value, bool known) {
  SelectFieldValue(lm_m[size_t(k)], value, known);
}

void TfrmTomeg::SetupDefine() {
  mode_ = 0;
  // Both set-ups return to overwriting, so a choice of adding does not survive a change of mode.
  SetOverwrite(true);
  for (int k = 0; k < 3; ++k) {
    TCheckBox* b = cb_m[size_t(k)];
    // The hidden boxes stay ticked wherever they are enabled, which keeps the pick button
    // available while defining.
    b->SetChecked(b->Enabled());
    b->Hide();
    lm_m[size_t(k)]->UpdateComboEnabled();
    SelectValue(k, 0, true);
  }
  if (!settled_) cbUa->SetChecked(values_.DefineSameMass);
  UpdateSameMassLayout();
  UpdatePickButton();
  if (btnOK->Enabled()) SetActiveControl(btnOK);
}

void TfrmTomeg::SetupModify() {
  mode_ = 1;
  SetOverwrite(true);
  for (int k = 0; k < 3; ++k) {
    SelectValue(k, values_.ModifyValues[size_t(k)], values_.ModifyValueKnown[size_t(k)]);
    TCheckBox* b = cb_m[size_t(k)];
    b->SetChecked(values_.TickAll && b->Enabled());
    b->Show();
    lm_m[size_t(k)]->UpdateComboEnabled();
  }
  if (!settled_) cbUa->SetChecked(values_.ModifySameMass);
  UpdateSameMassLayout();
  // The values are selected once more after the layout step, which shows or hides rows and
  // refreshes the combos, so the fields end up with the record's contents.
  for (int k = 0; k < 3; ++k)
    SelectValue(k, values_.ModifyValues[size_t(k)], values_.ModifyValueKnown[size_t(k)]);
  UpdatePickButton();
  if (btnOK->Enabled()) SetActiveControl(btnOK);
}

// With one shared mass the first row stands for all directions: it takes the shared caption, and
// its box is ticked and hidden because there is nothing left to choose between. Without it the
// first row gets its own caption back and the other two return.
void TfrmTomeg::UpdateSameMassLayout() {
  if (cbUa->Checked()) {
    lm_m[1]->HideAll();
    lm_m[2]->HideAll();
    lm_m[0]->SetCaption(MassCaption(kTextSame));
    cb_m[0]->SetChecked(cb_m[0]->Enabled());
    cb_m[0]->Hide();
  } else {
    lm_m[0]->SetCaption(MassCaption(kDirectionTexts[0]));
    // Modifying brings back whole rows with their boxes. Defining shows just the field and combo
    // of the second and third rows, so their boxes stay hidden.
    if (mode_ == 1) {
      for (TLabelMertek* lm : lm_m) lm->ShowAll();
    } else {
      for (int k = 1; k < 3; ++k) {
        lm_m[size_t(k)]->Show();
        co_m[size_t(k)]->Show();
      }
    }
  }
  // Ticks may have changed above, and the enabled state of a combo depends on them.
  for (TLabelMertek* lm : lm_m) lm->UpdateComboEnabled();
}

void TfrmTomeg::UpdatePickButton() {
  bool any = false;
  for (TCheckBox* b : cb_m) any = any || b->Checked();
  btnFelvesz->SetEnabled(any);
  UpdateOKButton();
}

void TfrmTomeg::UpdateOKButton() {
  bool enabled = true;
  for (int k = 0; k < 3; ++k) {
    const bool empty = !lm_m[size_t(k)]->HasSisterText();
    // An empty field blocks OK only where it matters: a visible combo while defining, a visible
    // ticked row while modifying. Rows hidden by the shared mass therefore do not block it.
    if (mode_ == 0 && empty && co_m[size_t(k)]->Visible()) enabled = false;
    if (mode_ == 1 && empty && cb_m[size_t(k)]->Visible() && cb_m[size_t(k)]->Checked()) enabled = false;
  }
  double sum = 0;
  bool allTicked = true;
  // Hidden rows may still hold old values, so with a shared mass only the first row is summed.
  const int n = cbUa->Checked() ? 1 : 3;
  for (int k = 0; k < n; ++k) {
    sum += lm_m[size_t(k)]->GetValueExt();
    allTicked = allTicked && cb_m[size_t(k)]->Checked();
  }
  if (mode_ == 0) enabled = enabled && sum != 0;
  else if (allTicked && sum == 0) enabled = false;
  btnOK->SetEnabled(enabled);
}

void TfrmTomeg::CopyPicked(const TTomegRec& mass) {
  // Defining takes all three picked masses; modifying replaces only the ticked rows.
  for (int k = 0; k < 3; ++k)
    if (mode_ == 0 || cb_m[size_t(k)]->Checked()) SelectValue(k, Val(mass.Mass[k]), true);
  UpdateOKButton();
}

void TfrmTomeg::ReadValues() {
  values_.Mode = mode_;
  values_.Overwrite = IsOverwrite();
  values_.SameMass = cbUa->Checked();
  // All rows are copied, even those hidden by the shared mass, so the record's values have to be
  // read together with SameMass.
  for (size_t k = 0; k < 3; ++k) {
    values_.Values[k] = float(lm_m[k]->GetValueExt());
    // A ticked but empty row counts as not given, although its value is still written as a number.
    values_.Ticked[k] = cb_m[k]->Checked() && lm_m[k]->HasSisterText();
  }
}
