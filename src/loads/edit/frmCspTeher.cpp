/*
 * Edits the six components of a load and its reference, either to define new loads or to modify
 * existing ones. FormCreate sets the texts and lists, SetupDefine and SetupModify load the values
 * of their mode, and the Update methods then derive from the current direction, ticks and
 * selection what is shown and enabled. The buttons leave only a ResultCode; ReadValues is the
 * separate step that carries the controls into values_. mode_ (0 define, 1 modify) decides how the
 * tick boxes count: hidden and set when defining, the user's choice of what to change when
 * modifying.
 */
#include "loads/edit/frmCspTeher.h"

#include <cmath>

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

constexpr int32_t kHelpContext = 210, kDialogNumber = 41;
constexpr int32_t kForceQuantity = 18, kMomentQuantity = 19;
constexpr int32_t kTextCaption = 2112, kTextReferences = 229, kTextType = 230, kTextGlobal = 233,
                  kTextAlongReference = 235, kTextOverwrite = 2113, kTextAdd = 2114;
// Fy, Fz, My, Mz keep one caption; Fx and Mx change with the direction.
constexpr int32_t kRowTexts[6] = {2115, 2119, 2123, 2116, 2120, 2124};
// Pairs of Fx and Mx captions: the first two for the global direction, the last two for the
// direction along a reference.
constexpr int32_t kDirectionTexts[4] = {2115, 2116, 2117, 2118};
constexpr int kFx = 0, kMx = 3;

// These are the two rows that remain in use when the load acts along a reference; the other four
// are hidden then.
bool AlongReferenceRow(int k) { return k == kFx || k == kMx; }

}  // namespace

// values is kept by reference, read when the form is set up and written by ReadValues, so it must
// outlive the form.
TfrmCspTeher::TfrmCspTeher(TComponent* AOwner, TCspTeherValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmCspTeher");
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

void TfrmCspTeher::Build() {
  SetClientWidth(620);
  SetClientHeight(300);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);

  // The mode is handed over as a function, so the buttons see its present value and not the one at
  // build time.
  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  gbTipus = make.Group("gbTipus", 8, 34, 210, 88);
  laTipus = new TLabel(this);
  laTipus->SetName("laTipus");
  laTipus->SetParent(gbTipus);
  laTipus->SetBounds(10, 12, 180, 17);
  rb1 = make.Radio(gbTipus, "rb1", 10, 34, 190);
  rb2 = make.Radio(gbTipus, "rb2", 10, 58, 190);
  for (TRadioButton* r : {rb1, rb2})
    r->OnClick = [this](TObject*) {
      // The layout goes first: it may change the selected reference, which the picture depends on.
      UpdateDirectionLayout();
      UpdateOKButton();
      UpdatePicture();
    };

  gbAdd = make.Group("gbAdd", 8, 128, 210, 66);
  rbOverwrite = make.Radio(gbAdd, "rbOverwrite", 10, 14, 190);
  rbOverwrite->Tag = 0;
  rbAdd = make.Radio(gbAdd, "rbAdd", 10, 38, 190);
  rbAdd->Tag = 1;
  SetOverwrite(true);

  cbRefx = make.Box(this, "cbRefx", 8, 205);
  cbRefx->OnClick = [this](TObject*) {
    UpdatePickButton();
    UpdateDirectionLayout();
  };
  coRefx = new TTmrCombo(this);
  coRefx->SetName("coRefx");
  coRefx->SetParent(this);
  coRefx->SetBounds(30, 202, 188, 22);
  // Owner-drawn: the short name in the edit part, the coordinates in
  // aligned columns in the list.
  coRefx->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  coRefx->SetColumns("[][][]");
  coRefx->OnChange = [this](TObject*) { UpdatePicture(); };
  btnRefx = new TButton(this);
  btnRefx->SetName("btnRefx");
  btnRefx->SetParent(this);
  btnRefx->SetBounds(30, 230, 188, 27);
  // btnFelvesz closes the dialog with the same mrRetry, so ResultCode is what tells the two
  // buttons apart.
  btnRefx->ModalResult = mrRetry;
  btnRefx->OnClick = [this](TObject*) { ResultCode = kCodeReference; };

  PanelMertek1 = make.Panel(this, "PanelMertek1", 226, 34, 236, 74);
  PanelMertek2 = make.Panel(this, "PanelMertek2", 226, 120, 236, 74);
  static const char* const kLabelNames[6] = {"lm_Fx", "lm_Fy", "lm_Fz", "lm_Mx", "lm_My", "lm_Mz"};
  static const char* const kComboNames[6] = {"co_Fx", "co_Fy", "co_Fz", "co_Mx", "co_My", "co_Mz"};
  static const char* const kBoxNames[6] = {"cb_Fx", "cb_Fy", "cb_Fz", "cb_Mx", "cb_My", "cb_Mz"};
  for (int k = 0; k < 6; ++k) {
    TPanel* parent = k < 3 ? PanelMertek1 : PanelMertek2;
    // The rows of a panel lie 23 apart and start anew in the second panel: k = 4 gives 2 + 23 * 1
    // = 25.
    const int y = 2 + 23 * (k % 3);
    const TLoadValueRow row = make.ValueRow(parent, kLabelNames[k], kComboNames[k], kBoxNames[k], k + 1, y, "0");
    cb_F[size_t(k)] = row.Box;
    co_F[size_t(k)] = row.Combo;
    TTmrCombo* combo = row.Combo;
    TLabelMertek* lm = row.Field;
    lm->OnComboChange = [this, combo](TObject*) {
      if (mode_ == 0) btnOK->SetEnabled(!combo->Text().empty());
      UpdateOKButton();
    };
    lm->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    combo->OnExit = [this](TObject*) { UpdateOKButton(); };
    combo->OnEnterKey = [this](TObject*) { UpdateOKButton(); };
    lm_F[size_t(k)] = lm;
  }

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(470, 34, 140, 140);

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(226, 263, 110, 27);
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kCodePick; };
  btnOK->SetBounds(432, 263, 86, 27);
  btnCancel->SetBounds(526, 263, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kCodeOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCodeCancel; };
}

void TfrmCspTeher::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  // The order is used by UpdatePicture: 0 is the global picture, and 1 and 2 belong to the
  // reference flags 0 and 1.
  FrameBox1->LoadBitmaps({"CSPTEROGLOB", "CSPTEROREFPONT", "CSPTEROREFVEKTOR"});
  FrameBox1->SetImageIndex(0);
  for (int k = 0; k < 6; ++k) {
    lm_F[size_t(k)]->SetMertek(GetQuantityObject(k < 3 ? kForceQuantity : kMomentQuantity));
    lm_F[size_t(k)]->SetCaption(ExpandLetterEscapes(ProgramText(kRowTexts[k]), true));
  }
  // Both pairs are expanded once here, since UpdateDirectionLayout swaps them at each change of
  // direction.
  for (size_t i = 0; i < 4; ++i) captions_[i] = ExpandLetterEscapes(ProgramText(kDirectionTexts[i]), true);
  SetCaption(values_.Caption.empty() ? ProgramText(kTextCaption) : values_.Caption);
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  btnRefx->SetCaption(ProgramText(kTextReferences));
  laTipus->SetCaption(ProgramText(kTextType));
  rb1->SetCaption(ProgramText(kTextGlobal));
  rb2->SetCaption(ProgramText(kTextAlongReference));
  rbOverwrite->SetCaption(ProgramText(kTextOverwrite));
  rbAdd->SetCaption(ProgramText(kTextAdd));
  SetOkCancelCaptions(btnOK, btnCancel);
  for (int k = 0; k < 6; ++k) FillValueList(lm_F[size_t(k)], values_.Lists[size_t(k)]);
  FillReferences();
}

void TfrmCspTeher::FillReferences() {
  coRefx->Items()->Clear();
  for (size_t i = 0; i < values_.ReferenceTexts.size(); ++i) {
    coRefx->Items()->Add(values_.ReferenceTexts[i]);
    // The flag list may be shorter than the texts; a reference without a flag gets 0. The flag
    // later selects the picture.
    coRefx->SetItemFlag(int32_t(i), i < values_.ReferenceFlags.size() ? values_.ReferenceFlags[i] : 0);
  }
  coRefx->AdjustDropDownWidth();
  coRefx->SetItemIndex(-1);
}

void TfrmCspTeher::FormShow() {
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0) UpdateOKButton();
  laTipus->Font().Style |= 1;
  laTipus->Font().Changed();
  UpdatePicture();
}

void TfrmCspTeher::SetOverwrite(bool on) {
  SetOverwriteChoice(rbOverwrite, rbAdd, on, overwrite_);
}

void TfrmCspTeher::SetDirection(int32_t d) {
  rb1->SetChecked(d == 0);
  rb2->SetChecked(d == 1);
}

// Whatever is not global counts as 1, also when neither button is checked.
int32_t TfrmCspTeher::GetDirection() const { return rb1->Checked() ? 0 : 1; }

// A single reference is a choice only while it is unselected: one item with index -1 gives true,
// with index 0 false. An empty list gives false.
bool TfrmCspTeher::OffersChoice() const {
  const int32_t n = coRefx->Items()->Count();
  return n > 1 || (n == 1 && coRefx->ItemIndex() < 0);
}

void TfrmCspTeher::SelectValue(int32_t k, float value, bool known) {
  SelectFieldValue(lm_F[size_t(k)], value, known);
}

void TfrmCspTeher::SetupDefine() {
  mode_ = 0;
  SetOverwrite(false);
  SetDirection(values_.DefineDirection);
  UpdateDirectionButtons();
  cbRefx->SetChecked(cbRefx->Enabled());
  cbRefx->Hide();
  // Asked before the selection is set below, because the answer depends on the selected item.
  const bool choose = values_.DefineDirection == 1 && OffersChoice();
  btnRefx->SetEnabled(choose);
  coRefx->SetEnabled(choose);
  coRefx->SetItemIndex(choose ? values_.DefineReferenceItem : -1);
  for (TCheckBox* b : cb_F) {
    // The boxes are ticked and then hidden, so ReadValues takes the enabled components without the
    // user ticking them.
    b->SetChecked(b->Enabled());
    b->Hide();
  }
  for (TLabelMertek* lm : lm_F) lm->UpdateComboEnabled();
  UpdateDirectionLayout();
  // A new load starts from zeros, and OK stays disabled until a component differs from 0.
  for (int k = 0; k < 6; ++k) SelectValue(k, 0, true);
  UpdatePickButton();
  // Only an enabled button can take the focus.
  if (btnOK->Enabled()) SetActiveControl(btnOK);
}

void TfrmCspTeher::SetupModify() {
  mode_ = 1;
  SetOverwrite(true);
  SetDirection(values_.ModifyDirection);
  // Must come before OffersChoice is asked below, which counts a single reference as a choice only
  // while none is selected.
  coRefx->SetItemIndex(values_.ModifyReferenceItem);
  for (int k = 0; k < 6; ++k)
    SelectValue(k, values_.ModifyValues[size_t(k)], values_.ModifyValueKnown[size_t(k)]);
  UpdateDirectionButtons();
  cbRefx->SetEnabled(values_.ModifyDirection == 1 && OffersChoice());
  cbRefx->SetChecked(values_.TickAll && cbRefx->Enabled());
  cbRefx->Show();
  btnRefx->SetEnabled(cbRefx->Checked() && cbRefx->Enabled());
  coRefx->SetEnabled(btnRefx->Enabled());
  for (int k = 0; k < 6; ++k) {
    TCheckBox* b = cb_F[size_t(k)];
    // Along a reference only the Fx and Mx boxes are set and shown; in the global direction all
    // six are.
    if (AlongReferenceRow(k) || values_.ModifyDirection != 1) {
      b->SetChecked(values_.TickAll && b->Enabled());
      b->Show();
    }
    lm_F[size_t(k)]->UpdateComboEnabled();
  }
  UpdateDirectionLayout();
  UpdatePickButton();
  if (btnOK->Enabled()) SetActiveControl(btnOK);
}

void TfrmCspTeher::UpdateDirectionButtons() {
  if (mode_ == 0) {
    rb1->SetEnabled(values_.DefineGlobalAllowed);
    rb2->SetEnabled(values_.DefineReferenceAllowed);
    // The group is enabled only when both directions are allowed, that is, when there is something
    // to choose.
    gbTipus->SetEnabled(values_.DefineGlobalAllowed && values_.DefineReferenceAllowed);
  } else {
    rb1->SetEnabled(values_.ModifyGlobalAllowed);
    rb2->SetEnabled(values_.ModifyReferenceAllowed);
    // Modifying keeps the direction of the existing loads, so the group is disabled whatever is
    // allowed.
    gbTipus->SetEnabled(false);
  }
}

void TfrmCspTeher::ShowComponentRow(int32_t k) {
  TLabelMertek* lm = lm_F[size_t(k)];
  if (mode_ == 1) {
    lm->ShowAll();
  } else {
    lm->Show();
    co_F[size_t(k)]->Show();
    // The box itself stays hidden when defining, so the tick has to be set here for the row to
    // count.
    cb_F[size_t(k)]->SetChecked(true);
  }
}

void TfrmCspTeher::UpdateDirectionLayout() {
  const int32_t d = GetDirection();
  // A reference is in play only along a reference, and when modifying only if its box is also
  // ticked and enabled.
  const bool on = d == 1 && (mode_ == 0 || (cbRefx->Checked() && cbRefx->Enabled()));
  coRefx->SetEnabled(on);
  if (on) {
    // Defining falls back to the first reference when none is preset: -1 becomes 0. An item beyond
    // the end of the list becomes -1 below.
    const int32_t item = mode_ == 1 ? values_.ModifyReferenceItem : std::max(values_.DefineReferenceItem, 0);
    // When defining, a selection already made is kept. When modifying, the loads' own reference is
    // put back on each call, so a different selection has to be made after this one.
    if (coRefx->ItemIndex() < 0 || mode_ == 1) coRefx->SetItemIndex(item < coRefx->Items()->Count() ? item : -1);
  } else {
    coRefx->SetItemIndex(-1);
  }
  btnRefx->SetEnabled(on && OffersChoice());
  // The list stays enabled with a single selected reference, while the button goes off because
  // nothing is left to choose.
  coRefx->SetEnabled(on && (btnRefx->Enabled() || coRefx->Items()->Count() > 0));
  lm_F[kFx]->SetCaption(captions_[d == 0 ? 0 : 2]);
  lm_F[kMx]->SetCaption(captions_[d == 0 ? 1 : 3]);
  for (int k = 0; k < 6; ++k) {
    if (AlongReferenceRow(k)) continue;
    if (d == 0) ShowComponentRow(k);
    else lm_F[size_t(k)]->HideAll();
  }
}

void TfrmCspTeher::UpdatePickButton() {
  // At least one tick is needed for a pick, since when modifying CopyPicked fills only the ticked
  // fields.
  bool any = cbRefx->Checked();
  for (TCheckBox* b : cb_F) any = any || b->Checked();
  btnFelvesz->SetEnabled(any);
  UpdateOKButton();
}

void TfrmCspTeher::UpdateOKButton() {
  const int32_t d = GetDirection();
  double sum = 0;
  bool allTicked = true, emptyTicked = false;
  for (int k = 0; k < 6; ++k) {
    if (d == 1 && !AlongReferenceRow(k)) continue;
    TLabelMertek* lm = lm_F[size_t(k)];
    // Absolute values keep opposite components from cancelling: 5 and -5 give 10, not 0.
    sum += std::fabs(lm->GetValueExt());
    allTicked = allTicked && cb_F[size_t(k)]->Checked();
    if (cb_F[size_t(k)]->Checked() && cb_F[size_t(k)]->Visible() && !lm->HasSisterText()) emptyTicked = true;
  }
  // A new load needs a component other than 0. A change is refused when a ticked visible field is
  // empty, or when all rows in use are ticked and zero. Ticking Fy alone with 0 is accepted while
  // another row is unticked, so one component can be cleared.
  if (mode_ == 0) btnOK->SetEnabled(sum != 0);
  else btnOK->SetEnabled(!emptyTicked && !(allTicked && sum == 0));
}

void TfrmCspTeher::UpdatePicture() {
  if (GetDirection() == 0) FrameBox1->SetImageIndex(0);
  else if (coRefx->ItemIndex() >= 0) FrameBox1->SetImageIndex(1 + coRefx->GetItemFlag(coRefx->ItemIndex()));
  FrameBox1->Invalidate();
}

void TfrmCspTeher::SelectReference(int32_t reference) {
  coRefx->SetItemIndex(TCspTeherLoads::IndexOfReference(values_, reference));
  UpdatePicture();
}

void TfrmCspTeher::CopyPicked(const TTeherRec& load) {
  const int32_t reference = LoadInt(load, kNodeLoadRef);
  SetDirection(reference == 0 ? 0 : 1);
  // Must run before the reference is selected, because the layout may replace or clear the
  // selection.
  UpdateDirectionLayout();
  // When modifying, the picked reference is taken only if its box is shown and ticked; when
  // defining, whenever the load has one.
  if ((cbRefx->Visible() && cbRefx->Checked()) || (mode_ == 0 && reference > 0)) SelectReference(reference);
  for (int k = 0; k < 6; ++k)
    if (mode_ == 0 || cb_F[size_t(k)]->Checked()) SelectValue(k, NodeLoadComponent(load, k), true);
  UpdateOKButton();
  UpdatePicture();
}

void TfrmCspTeher::ReadValues() {
  values_.Mode = mode_;
  values_.Overwrite = overwrite_;
  values_.Direction = GetDirection();
  values_.ReferenceItem = coRefx->ItemIndex();
  values_.ReferenceTicked = mode_ == 1 && cbRefx->Checked() && cbRefx->Visible();
  for (size_t k = 0; k < 6; ++k) {
    values_.Values[k] = float(lm_F[k]->GetValueExt());
    // When modifying, a ticked field without text does not count as ticked, so its reading is not
    // taken for a value to write.
    values_.Ticked[k] = cb_F[k]->Checked() && (mode_ == 0 || lm_F[k]->HasSisterText());
  }
}
