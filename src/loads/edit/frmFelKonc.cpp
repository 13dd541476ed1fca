/*
 * Runs the floating window by which a tool defines or modifies concentrated loads. Creation fills
 * the direction and reference lists, and the first showing reads Mode and Survey to set up the
 * fields. The direction item then drives the rest: it decides which value rows show, how they are
 * captioned and whether a reference is needed. The tool reads the outcome with GetLoad or
 * GetChange, and hands picked loads and references back through TakeLoad and SelectReference. The
 * buttons reach the tool through callbacks.
 */
#include "loads/edit/frmFelKonc.h"

#include <cstdlib>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/LoadDialogControls.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kForceQuantity = 18, kMomentQuantity = 19;
constexpr int32_t kTextDirection = 231, kTextReferences = 229, kTextPick = 226, kTextDefineOK = 908,
                  kTextModifyOK = 871, kTextGlobal = 233, kTextLocal = 234, kTextFirstCaption = 2115;
// Caption texts of Fx..Mz in global and local axes.
constexpr int32_t kGlobalCaptions[6] = {2115, 2119, 2123, 2116, 2120, 2124};
constexpr int32_t kLocalCaptions[6] = {2117, 2121, 2125, 2118, 2122, 2126};
// Positions in coIrany, with 0 for global; FormCreate must add the items in this order. GetLoad
// stores the same numbers in the load's direction byte.
constexpr int kLocal = 1, kAlongReference = 2;

// Along a reference a load has one force and one moment, so just the Fx and Mx rows stay in use.
bool AlongReferenceRow(int k) { return k == 0 || k == 3; }

}  // namespace

TfrmFelKonc::TfrmFelKonc(TComponent* AOwner, const TKorvDataBase& db) : TFloatingForm(AOwner), db_(db) {
  SetName("frmFelKonc");
  Build();
  OnCreate = [this](TObject* s) {
    TFloatingForm::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    FormShow();
  };
  OnBtnClose = [this](TObject*) { btnCancelClick(); };
}

TfrmFelKonc::~TfrmFelKonc() {
  if (OnGone) OnGone();
}

void TfrmFelKonc::Build() {
  const TLoadDialogControls make(this);
  const int x0 = Header->Width() + 6;
  lIrany = make.Label(this, "lIrany", x0 + 22, 6, 150);
  cb_Irany = make.Box(this, "cb_Irany", x0, 26);
  cb_Irany->OnClick = [this](TObject*) { cb_IranyClick(); };
  coIrany = new TComboBox(this);
  coIrany->SetName("coIrany");
  coIrany->SetParent(this);
  coIrany->SetStyle(TComboBoxStyle::csDropDownList);
  coIrany->SetBounds(x0 + 22, 24, 150, 22);
  coIrany->OnChange = [this](TObject*) { coIranyChange(); };
  cbRef = make.Box(this, "cbRef", x0, 54);
  cbRef->OnClick = [this](TObject*) { cbRefClick(); };
  coRef = new TTmrCombo(this);
  coRef->SetName("coRef");
  coRef->SetParent(this);
  coRef->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  coRef->SetColumns("[][][]");
  coRef->SetBounds(x0 + 22, 52, 150, 22);
  btnRef = new TButton(this);
  btnRef->SetName("btnRef");
  btnRef->SetParent(this);
  btnRef->SetBounds(x0 + 22, 80, 150, 25);
  btnRef->OnClick = [this](TObject*) {
    if (OnPickReference) OnPickReference();
  };

  PanelMertek1 = make.Panel(this, "PanelMertek1", x0 + 180, 4, 236, 74);
  PanelMertek2 = make.Panel(this, "PanelMertek2", x0 + 422, 4, 236, 74);
  static const char* const kLabelNames[6] = {"lm_Fx", "lm_Fy", "lm_Fz", "lm_Mx", "lm_My", "lm_Mz"};
  static const char* const kComboNames[6] = {"co_Fx", "co_Fy", "co_Fz", "co_Mx", "co_My", "co_Mz"};
  static const char* const kBoxNames[6] = {"cb_Fx", "cb_Fy", "cb_Fz", "cb_Mx", "cb_My", "cb_Mz"};
  // Rows 0 to 2 are forces in the left panel and 3 to 5 moments in the right one. Row 4, My, has k
  // % 3 = 1 and so stands at 2 + 23 = 25 in its panel.
  for (int k = 0; k < 6; ++k) {
    TPanel* parent = k < 3 ? PanelMertek1 : PanelMertek2;
    const TLoadValueRow row = make.ValueRow(parent, kLabelNames[k], kComboNames[k], kBoxNames[k], k + 1,
                                            2 + 23 * (k % 3), "0");
    cb_F[size_t(k)] = row.Box;
    co_F[size_t(k)] = row.Combo;
    lm_F[size_t(k)] = row.Field;
    row.Field->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
  }

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(x0 + 180, 84, 110, 25);
  btnFelvesz->OnClick = [this](TObject*) {
    if (OnPickLoad) OnPickLoad();
  };
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(x0 + 572, 84, 86, 25);
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  SetClientWidth(x0 + 664);
  SetClientHeight(btnOK->Top() + btnOK->Height() + 9);
}

void TfrmFelKonc::FormCreate() {
  lIrany->SetCaption(ProgramText(kTextDirection));
  btnRef->SetCaption(ProgramText(kTextReferences));
  btnFelvesz->SetCaption(ProgramText(kTextPick));
  btnOK->SetCaption(ProgramText(kTextDefineOK));
  PanelMertek1->SetCaption("");
  PanelMertek2->SetCaption("");
  coIrany->Items()->Clear();
  coIrany->Items()->Add(ProgramText(kTextGlobal));
  coIrany->Items()->Add(ProgramText(kTextLocal));
  // Must come before the test below, which counts the items added here.
  FillReferences();
  // Along a reference only when the model has a point or vector reference.
  if (coRef->Items()->Count() > 0) coIrany->Items()->Add(ProgramText(kTextReferences));
  coIrany->SetItemIndex(0);
  for (int k = 0; k < 6; ++k)
    lm_F[size_t(k)]->SetMertek(GetQuantityObject(k < 3 ? kForceQuantity : kMomentQuantity));
  for (size_t i = 0; i < captions_.size(); ++i)
    captions_[i] = ExpandLetterEscapes(ProgramText(kTextFirstCaption + int32_t(i)), true);
  SetFormNumber(kPlacementNumber);
}

void TfrmFelKonc::FormShow() {
  // Centred at the top of the views, whatever placement was kept.
  if (TWinControl* p = Parent()) SetBounds((p->Width() - Width()) / 2, 3, Width(), Height());
  // Later showings keep what the user has entered; filling and setup are done once.
  if (!firstShow_) return;
  firstShow_ = false;
  // The lists go in before InitDefine or InitModify selects values. InitDefine takes the front of
  // both lists, so neither may be empty.
  for (int k = 0; k < 6; ++k) FillValueList(lm_F[size_t(k)], k < 3 ? Survey.Forces : Survey.Moments);
  if (Mode == kModify) {
    InitModify();
    btnOK->SetCaption(ProgramText(kTextModifyOK));
  } else {
    InitDefine();
    btnOK->SetCaption(ProgramText(kTextDefineOK));
  }
}

// Lists the point and vector references. Others are skipped, so an item's position is not its
// reference number; ReferenceOfItem reads the number back from the text.
void TfrmFelKonc::FillReferences() {
  coRef->Items()->Clear();
  const TDBReferenciaObj& refs = db_.References();
  TReferenceRec rec{};
  for (int64_t i = 1; i <= refs.Count(); ++i) {
    if (!refs.GetReference(i, rec)) continue;
    const uint8_t kind = rec.Kind & 0x7F;
    if (kind != rkPoint && kind != rkVector) continue;
    std::string text;
    ReferenceItemText(i, text);
    coRef->Items()->Add(text);
    coRef->SetItemFlag(coRef->Items()->Count() - 1, kind == rkPoint ? 0 : 1);
  }
  coRef->AdjustDropDownWidth();
  coRef->SetItemIndex(-1);
}

// For "R12|..." the bar is at 3 and substr(1, 2) gives 12. Without a bar the whole rest is taken;
// text that is not wholly a number, or an index outside the list such as -1, gives 0.
int32_t TfrmFelKonc::ReferenceOfItem(int32_t item) const {
  if (item < 0 || item >= coRef->Items()->Count()) return 0;
  const std::string text = coRef->Items()->Strings(item);
  const size_t bar = text.find('|');
  const std::string digits = text.substr(1, bar == std::string::npos ? std::string::npos : bar - 1);
  char* end = nullptr;
  const long n = std::strtol(digits.c_str(), &end, 10);
  return !digits.empty() && end && *end == 0 ? int32_t(n) : 0;
}

void TfrmFelKonc::SelectReference(int32_t reference) {
  for (int32_t i = 0; i < coRef->Items()->Count(); ++i)
    if (ReferenceOfItem(i) == reference) {
      coRef->SetItemIndex(i);
      return;
    }
  coRef->SetItemIndex(-1);
}

int32_t TfrmFelKonc::DirectionItem() const { return coIrany->ItemIndex(); }

void TfrmFelKonc::SetValue(int k, double value) { lm_F[size_t(k)]->SetValueExt(value); }

// While defining, withTick is false, so that showing a row does not bring back its hidden tick
// box.
void TfrmFelKonc::SetRowVisible(int k, bool visible, bool withTick) {
  lm_F[size_t(k)]->SetVisible(visible);
  co_F[size_t(k)]->SetVisible(visible);
  if (withTick) cb_F[size_t(k)]->SetVisible(visible);
}

void TfrmFelKonc::InitDefine() {
  Mode = kDefine;
  for (int k = 0; k < 6; ++k) {
    cb_F[size_t(k)]->SetChecked(true);
    cb_F[size_t(k)]->SetVisible(false);
    lm_F[size_t(k)]->SetEnabled(true);
    co_F[size_t(k)]->SetEnabled(true);
    SetValue(k, k < 3 ? Survey.Forces.front() : Survey.Moments.front());
  }
  cb_Irany->SetChecked(true);
  cb_Irany->SetVisible(false);
  coIrany->SetItemIndex(0);
  coIrany->SetEnabled(true);
  lIrany->SetEnabled(true);
  btnFelvesz->SetEnabled(true);
  cbRef->SetVisible(false);
  btnRef->SetEnabled(false);
  coRef->SetEnabled(false);
  UpdateDirection();
  UpdateCaptions();
}

// A single load opens with its value fields and direction ticked and enabled, ready to edit. With
// several loads the boxes start unticked, and the user ticks what is to be written into them.
void TfrmFelKonc::InitModify() {
  Mode = kModify;
  const bool single = Survey.Single();
  for (int k = 0; k < 6; ++k) {
    cb_F[size_t(k)]->SetVisible(true);
    cb_F[size_t(k)]->SetChecked(single);
    lm_F[size_t(k)]->SetEnabled(single);
    co_F[size_t(k)]->SetEnabled(single);
  }
  cb_Irany->SetVisible(true);
  cb_Irany->SetChecked(single);
  cbRef->SetVisible(true);
  cbRef->SetChecked(false);
  coIrany->SetEnabled(single);
  coIrany->SetItemIndex(0);
  cbRef->SetEnabled(Survey.Reference.State == 0 || Survey.Reference.State == -1);
  btnRef->SetEnabled(false);
  coRef->SetEnabled(false);
  lIrany->SetEnabled(coIrany->Enabled());
  // The direction is selected when the loads share it and the list offers it: a common 2 in a list
  // of two items becomes -1, no selection.
  const int32_t item = Survey.Direction.State == 0 ? int32_t(Survey.Direction.Value) : -1;
  coIrany->SetItemIndex(item < coIrany->Items()->Count() ? item : -1);
  if (coIrany->ItemIndex() == kAlongReference) {
    if (Survey.Reference.State == 0) SelectReference(int32_t(Survey.Reference.Value));
    else coRef->SetItemIndex(-1);
    if (single) {
      coRef->SetEnabled(true);
      btnRef->SetEnabled(true);
      cbRef->SetEnabled(true);
      cbRef->SetChecked(true);
    }
  }
  for (int k = 0; k < 6; ++k) {
    const TConcState& s = Survey.Values[size_t(k)];
    // State -2 shows 0. State -1, loads that differ, empties the field, and GetChange then leaves
    // it out until something is entered. Otherwise the common value is shown.
    if (s.State == -2) SetValue(k, 0);
    else if (s.State == -1) lm_F[size_t(k)]->ClearSisterText();
    else SetValue(k, s.Value);
  }
  UpdatePickButton();
  UpdateDirection();
  UpdateCaptions();
}

void TfrmFelKonc::UpdateDirection() {
  const int32_t item = coIrany->ItemIndex();
  if (item < 0) return;
  const bool modify = Mode == kModify;
  if (item != kAlongReference) {
    btnRef->SetEnabled(false);
    coRef->SetEnabled(false);
    for (int k = 0; k < 6; ++k)
      if (!AlongReferenceRow(k)) SetRowVisible(k, true, modify);
    // The reference box is locked when the direction is not being changed, or when the list has
    // fewer than three items because no references are offered.
    if (modify && (!cb_Irany->Checked() || coIrany->Items()->Count() < 3)) cbRef->SetEnabled(false);
    return;
  }
  for (int k = 0; k < 6; ++k)
    if (!AlongReferenceRow(k)) SetRowVisible(k, false, modify);
  // While modifying, these two follow the tick of cbRef instead, in cbRefClick.
  if (!modify) {
    btnRef->SetEnabled(true);
    coRef->SetEnabled(true);
  }
}

// Turns a text number into an index of captions_: local My is 2122, and 2122 - 2115 = 7. Along a
// reference, or with no direction selected, the global captions are used.
void TfrmFelKonc::UpdateCaptions() {
  const bool local = coIrany->ItemIndex() == kLocal;
  for (int k = 0; k < 6; ++k)
    lm_F[size_t(k)]->SetCaption(captions_[size_t((local ? kLocalCaptions[k] : kGlobalCaptions[k]) - kTextFirstCaption)]);
}

void TfrmFelKonc::UpdatePickButton() {
  if (Mode == kDefine) {
    btnFelvesz->SetEnabled(true);
    return;
  }
  bool any = cbRef->Checked() || cb_Irany->Checked();
  for (const TCheckBox* b : cb_F) any = any || b->Checked();
  btnFelvesz->SetEnabled(any);
}

// A direction along a reference needs a reference, so the first one is selected when there is
// none. Item 0 exists, because the third direction is offered just when coRef has items. While
// modifying, another direction drops the reference's tick.
void TfrmFelKonc::coIranyChange() {
  const int32_t item = coIrany->ItemIndex();
  if (Mode == kModify && cb_Irany->Checked()) {
    if (item == kAlongReference) {
      cbRef->SetChecked(true);
      cbRef->SetEnabled(true);
      if (coRef->ItemIndex() < 0) coRef->SetItemIndex(0);
    } else {
      cbRef->SetChecked(false);
      cbRef->SetEnabled(false);
    }
  } else if (Mode == kDefine && item == kAlongReference && coRef->ItemIndex() < 0) {
    coRef->SetItemIndex(0);
  }
  UpdateDirection();
  UpdateCaptions();
}

// The tick cannot be removed while a ticked direction runs along a reference: it is set again
// before the controls follow it.
void TfrmFelKonc::cbRefClick() {
  if (cb_Irany->Checked() && coIrany->ItemIndex() == kAlongReference) cbRef->SetChecked(true);
  btnRef->SetEnabled(cbRef->Checked());
  coRef->SetEnabled(cbRef->Checked());
  UpdatePickButton();
}

// Giving up the direction gives up the reference with it; ticking it again selects global if no
// direction is shown.
void TfrmFelKonc::cb_IranyClick() {
  if (cb_Irany->Checked()) {
    coIrany->SetEnabled(true);
    if (coIrany->ItemIndex() < 0) coIrany->SetItemIndex(0);
    if (Mode == kModify && coIrany->ItemIndex() == kAlongReference) cbRef->SetChecked(true);
  } else {
    coIrany->SetEnabled(false);
    cbRef->SetChecked(false);
  }
  lIrany->SetEnabled(coIrany->Enabled());
  UpdatePickButton();
}

TTeherRec TfrmFelKonc::GetLoad() const {
  TTeherRec r{};
  for (int k = 0; k < 6; ++k) SetConcValue(r, k, float(lm_F[size_t(k)]->GetValueExt()));
  const int32_t item = coIrany->ItemIndex();
  SetLoadByte(r, kConcDirection, uint8_t(item == kLocal ? 1 : item == kAlongReference ? 2 : 0));
  if (item == kAlongReference) {
    SetLoadInt(r, kConcReference, ReferenceOfItem(coRef->ItemIndex()));
    // The hidden rows keep what was entered in them, so an Fy of 5 typed before the direction
    // changed has to be cleared in the record.
    for (int k = 0; k < 6; ++k)
      if (!AlongReferenceRow(k)) SetConcValue(r, k, 0);
  }
  return r;
}

// Values, direction and reference are filled in whatever the ticks say, so the reader must go by
// the flags. Rows hidden along a reference come out unticked through the Visible test.
TConcChange TfrmFelKonc::GetChange() const {
  TConcChange c;
  for (size_t k = 0; k < 6; ++k) {
    // An emptied field of differing values changes nothing.
    c.Ticked[k] = cb_F[k]->Checked() && cb_F[k]->Visible() && lm_F[k]->HasSisterText();
    c.Values[k] = float(lm_F[k]->GetValueExt());
  }
  c.DirectionTicked = cb_Irany->Checked();
  c.Direction = coIrany->ItemIndex();
  c.ReferenceTicked = cbRef->Checked();
  c.Reference = ReferenceOfItem(coRef->ItemIndex());
  return c;
}

// Defining takes over the whole load, modifying just what is ticked. Rows and captions are
// refreshed at the end, when direction and reference are settled.
void TfrmFelKonc::TakeLoad(const TTeherRec& load) {
  const bool modify = Mode == kModify;
  for (int k = 0; k < 6; ++k)
    if (!modify || cb_F[size_t(k)]->Checked()) SetValue(k, ConcValue(load, k));
  if (!modify || cb_Irany->Checked()) {
    if (load.Kind == 1) {
      // A nodal load's reference number gives its direction.
      const int32_t reference = LoadInt(load, 57);
      if (reference != 0 && coIrany->Items()->Count() > kAlongReference) {
        coIrany->SetItemIndex(kAlongReference);
        SelectReference(reference);
      } else {
        coIrany->SetItemIndex(0);
      }
    } else {
      const uint8_t mode = LoadByte(load, kConcDirection);
      // A direction that the list does not offer leaves the selection alone.
      if (mode < coIrany->Items()->Count()) coIrany->SetItemIndex(mode);
      if (mode == kAlongReference && (!modify || cbRef->Checked())) SelectReference(LoadInt(load, kConcReference));
    }
  }
  UpdateDirection();
  UpdateCaptions();
}

// While modifying, an unset OnApply stops OK just as a false result does. OnOK comes last, because
// it ends the tool and nothing here may rely on the window afterwards.
void TfrmFelKonc::btnOKClick() {
  if (Mode == kModify && !(OnApply && OnApply())) return;
  if (OnOK) OnOK();
}

void TfrmFelKonc::btnCancelClick() {
  if (OnCancel) OnCancel();
}
