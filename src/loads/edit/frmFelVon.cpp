/*
 * Builds the line-load window and keeps its controls in step with the mode, the ticks and the
 * lock. Eight value rows share one index k, where k % 4 is the component and k / 4 the end, and
 * the captions, ticks, copying and template reading all rely on it. InitDefine or InitModify sets
 * the mode and fills the controls; edits then pass through ValueEdited and the Update methods, and
 * Values hands the state out. Picking, applying and ending are left to the callbacks, each tested
 * before it is called.
 */
#include "loads/edit/frmFelVon.h"

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kLineForceQuantity = 20, kLineMomentQuantity = 21;
constexpr int32_t kTextDirection = 231, kTextPick = 226, kTextOK = 908, kTextModifyOK = 871, kTextCancel = 221;
constexpr int32_t kTextSegmentHint = 5499, kTextPolylineHint = 5500;
constexpr int32_t kTextAlongLength = 3066, kTextProjected = 3067, kTextLocal = 234;
// Captions of px, py, pz, m: global and local.
constexpr int32_t kGlobalCaptions[4] = {3068, 3069, 3070, 5501};
constexpr int32_t kLocalCaptions[4] = {3071, 3072, 3073, 5501};

// The three name tables follow the index k: first the four components at the start, then the same
// four at the end. So k = 6 is lm_z2, component 2 at end 1.
const char* const kFieldNames[8] = {"lm_x1", "lm_y1", "lm_z1", "lm_m1", "lm_x2", "lm_y2", "lm_z2", "lm_m2"};
const char* const kComboNames[8] = {"co_x1", "co_y1", "co_z1", "co_m1", "co_x2", "co_y2", "co_z2", "co_m2"};
const char* const kTickNames[8] = {"cb_x1", "cb_y1", "cb_z1", "cb_m1", "cb_x2", "cb_y2", "cb_z2", "cb_m2"};

}  // namespace

TfrmFelVon::TfrmFelVon(TComponent* AOwner) : TFloatingForm(AOwner) {
  SetName("frmFelVon");
  Build();
}

TfrmFelVon::~TfrmFelVon() {
  // The destructor body runs before the members are destroyed, so the handler can still be called
  // here.
  if (OnGone) OnGone();
}

void TfrmFelVon::CenterOnScreen() {
  TWinControl* p = Parent();
  if (!p) {
    TFloatingForm::CenterOnScreen();
    return;
  }
  // Inside a parent the window is centred across and kept 3 below the top: a width of 470 in a
  // client width of 1000 gives x = 265.
  SetBounds((p->ClientWidth() - Width()) / 2, 3, Width(), Height());
}

void TfrmFelVon::Build() {
  SetClientWidth(470);
  SetClientHeight(212);
  const TLoadDialogControls make(this);
  auto panel = [&](const char* name, int x) {
    auto* p = make.Panel(this, name, x, 26, 226, 102);
    return p;
  };
  TPanel* panels[2] = {panel("PanelMertek1", 6), panel("PanelMertek2", 238)};
  // Row k goes to panel k / 4 at height 4 + 24 * (k % 4), so k = 6 stands in the second panel at y
  // = 52. Every fourth row takes the moment quantity.
  for (int32_t k = 0; k < 8; ++k) {
    const TLoadValueRow row =
        make.ValueRow(panels[k / 4], kFieldNames[k], kComboNames[k], kTickNames[k], k + 1, 4 + 24 * (k % 4), "0");
    Fields[size_t(k)] = row.Field;
    Ticks[size_t(k)] = row.Box;
    row.Field->SetMertek(GetQuantityObject(k % 4 == 3 ? kLineMomentQuantity : kLineForceQuantity));
    row.Field->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    // k is captured by value because the handler runs long after the loop has ended.
    row.Field->OnComboUpdate = [this, k](TObject*) { ValueEdited(k); };
  }
  cb_Irany = make.Box(this, "cb_Irany", 8, 140);
  cb_Irany->OnClick = [this](TObject*) {
    coIrany->SetEnabled(cb_Irany->Checked());
    // A ticked direction needs an item to write, so an empty combo gets the first one. The
    // captions can stay, since -1 and 0 both show the global names.
    if (cb_Irany->Checked() && coIrany->ItemIndex() < 0) coIrany->SetItemIndex(0);
    UpdatePickButton();
  };
  make.Label(this, "lIrany", 28, 140, 80)->SetCaption(ProgramText(kTextDirection));
  coIrany = new TComboBox(this);
  coIrany->SetName("coIrany");
  coIrany->SetParent(this);
  coIrany->SetBounds(110, 136, 160, 22);
  coIrany->SetStyle(TComboBoxStyle::csDropDownList);
  // The order of the items matters: UpdateCaptions takes index 2 as the local direction.
  for (int32_t t : {kTextAlongLength, kTextProjected, kTextLocal}) coIrany->Items()->Add(ProgramText(t));
  coIrany->SetItemIndex(0);
  coIrany->OnChange = [this](TObject*) { UpdateCaptions(); };
  auto toggle = [&](const char* name, int x, int32_t hint) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, 134, 26, 26);
    // The common group makes the two buttons exclude each other, and AllowAllUp lets both be up;
    // Polyline then returns false.
    b->SetGroupIndex(1);
    b->AllowAllUp = true;
    b->SetHint(ProgramText(hint));
    return b;
  };
  btnSegm = toggle("btnSegm", 300, kTextSegmentHint);
  btnPoli = toggle("btnPoli", 328, kTextPolylineHint);
  auto button = [&](const char* name, int x, int32_t text) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, 176, 100, 27);
    b->SetCaption(ProgramText(text));
    return b;
  };
  btnFelvesz = button("btnFelvesz", 8, kTextPick);
  btnOK = button("btnOK", 254, kTextOK);
  btnCancel = button("btnCancel", 362, kTextCancel);
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  btnFelvesz->OnClick = [this](TObject*) {
    if (OnPickLoad) OnPickLoad();
  };
  OnBtnClose = [this](TObject*) { btnCancelClick(); };
}

bool TfrmFelVon::Polyline() const { return btnPoli && btnPoli->Down(); }

void TfrmFelVon::SetValue(int32_t k, float value) { Fields[size_t(k)]->SetValueExt(value); }

void TfrmFelVon::InitDefine() {
  mode_ = kModeDefine;
  for (TCheckBox* t : Ticks) {
    // With no choice of values in this mode the ticks are set and hidden. Values and TakeTemplate
    // test the mode as well, so they take all values here.
    t->SetChecked(true);
    t->SetVisible(false);
  }
  cb_Irany->SetChecked(true);
  cb_Irany->SetVisible(false);
  for (TLabelMertek* lm : Fields) lm->SetEnabledAll(true);
  coIrany->SetItemIndex(0);
  coIrany->SetEnabled(true);
  for (int32_t k = 0; k < 8; ++k) SetValue(k, 0);
  btnSegm->SetDown(true);
  btnPoli->SetDown(false);
  btnCancel->SetVisible(false);
  btnOK->SetCaption(ProgramText(kTextOK));
  // Set after the zeros are written, so each component starts with its copy to the other end still
  // to come.
  twinCopy_ = {true, true, true, true};
  UpdateCaptions();
  UpdatePickButton();
}

void TfrmFelVon::InitModify(const TFelVonSurvey& s) {
  mode_ = kModeModify;
  btnSegm->SetVisible(false);
  btnPoli->SetVisible(false);
  btnCancel->SetVisible(true);
  btnOK->SetCaption(ProgramText(kTextModifyOK));
  // One polygon opens with everything ticked and enabled. With any other number nothing is ticked,
  // so a value is marked for writing when the user ticks it.
  const bool single = s.Polygons == 1;
  for (TCheckBox* t : Ticks) {
    t->SetVisible(true);
    t->SetChecked(single);
  }
  cb_Irany->SetVisible(true);
  cb_Irany->SetChecked(single);
  for (TLabelMertek* lm : Fields) lm->SetEnabledAll(single);
  coIrany->SetEnabled(single);
  // Index -1 leaves the combo empty when the survey gives no single direction to show.
  coIrany->SetItemIndex(s.DirectionState == 0 ? DirectionItemOfCode(s.Direction) : -1);
  for (int32_t c = 0; c < 4; ++c) {
    // State 0 shows the surveyed value, -1 clears the field, and any other state shows 0. The
    // field is c + 4 * e: pz at the end is c = 2, e = 1, field 6.
    const int32_t states[2] = {s.StartState[c], s.EndState[c]};
    const float values[2] = {s.Start[c], s.End[c]};
    for (int32_t e = 0; e < 2; ++e) {
      TLabelMertek* lm = Fields[size_t(c + 4 * e)];
      if (states[e] == -1) lm->ClearSisterText();
      else lm->SetValueExt(states[e] == 0 ? values[e] : 0.0f);
    }
  }
  UpdatePickButton();
  UpdateCaptions();
}

TFelVonValues TfrmFelVon::Values() const {
  TFelVonValues v;
  for (int32_t c = 0; c < 4; ++c) {
    v.Start[c] = float(Fields[size_t(c)]->GetValueExt());
    v.End[c] = float(Fields[size_t(c + 4)]->GetValueExt());
    // Define mode reports every tick as set, whatever the hidden boxes hold.
    v.StartTick[c] = mode_ == kModeDefine || Ticks[size_t(c)]->Checked();
    v.EndTick[c] = mode_ == kModeDefine || Ticks[size_t(c + 4)]->Checked();
  }
  // This is -1 while no direction is chosen.
  v.DirectionItem = coIrany->ItemIndex();
  v.DirectionTick = mode_ == kModeDefine || cb_Irany->Checked();
  return v;
}

void TfrmFelVon::TakeTemplate(const TTeherRec& t) {
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t e = 0; e < 2; ++e) {
      // In the record the two ends of a component lie side by side, 4 bytes apart, while the
      // window keeps all starts before all ends. So py at the end (c = 1, e = 1) is read at
      // kValues + 12 and goes to field 5.
      const int32_t k = c + 4 * e;
      if (mode_ == kModeDefine || Ticks[size_t(k)]->Checked())
        SetValue(k, LoadSingle(t, line_piece::kValues + 8 * c + 4 * e));
    }
  if (mode_ == kModeDefine || cb_Irany->Checked())
    coIrany->SetItemIndex(DirectionItemOfCode(LoadByte(t, line_piece::kDirection)));
  // A picked load brings its own value for each end, so a later edit of one end must not overwrite
  // the other.
  twinCopy_ = {false, false, false, false};
  UpdateCaptions();
}

void TfrmFelVon::UpdateCaptions() {
  const bool local = coIrany->ItemIndex() == 2;
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t c = k % 4;
    Fields[size_t(k)]->SetCaption(ProgramText(local ? kLocalCaptions[c] : kGlobalCaptions[c]) + (k < 4 ? "_1" : "_2"));
  }
}

void TfrmFelVon::UpdatePickButton() {
  // Picking makes sense while at least one value or the direction can receive the result; define
  // mode takes them all.
  bool any = mode_ == kModeDefine || cb_Irany->Checked();
  for (TCheckBox* t : Ticks) any = any || t->Checked();
  btnFelvesz->SetEnabled(any && !locked_);
}

void TfrmFelVon::LockInputs() {
  // Kept as a flag because a click on a tick still calls UpdatePickButton, which would otherwise
  // enable the pick button again.
  locked_ = true;
  coIrany->SetEnabled(false);
  for (TLabelMertek* lm : Fields) lm->SetEnabledAll(false);
  btnSegm->SetEnabled(false);
  btnPoli->SetEnabled(false);
  btnFelvesz->SetEnabled(false);
}

void TfrmFelVon::UnlockInputs() {
  // Cleared first, since UpdatePickButton at the end reads it.
  locked_ = false;
  coIrany->SetEnabled(true);
  for (TLabelMertek* lm : Fields) lm->SetEnabledAll(true);
  btnSegm->SetEnabled(true);
  btnPoli->SetEnabled(true);
  UpdatePickButton();
}

void TfrmFelVon::ValueEdited(int32_t k) {
  if (mode_ != kModeDefine) return;
  const int32_t pair = k % 4;
  if (!twinCopy_[size_t(pair)]) return;
  // Cleared before the copy, so an edit event raised by SetValue finds the flag off and does not
  // copy back. If 5 comes first into field 0, field 4 gets 5 too; from then on both ends are
  // independent.
  twinCopy_[size_t(pair)] = false;
  SetValue(k < 4 ? k + 4 : k - 4, float(Fields[size_t(k)]->GetValueExt()));
}

void TfrmFelVon::btnOKClick() {
  // A refused write returns before OnOK, so the tool is not told to finish. Without an OnApply
  // handler the write counts as done.
  if (mode_ == kModeModify && OnApply && !OnApply()) return;
  if (OnOK) OnOK();
}

void TfrmFelVon::btnCancelClick() {
  if (OnCancel) OnCancel();
}
