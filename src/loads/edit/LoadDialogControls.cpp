/*
 * Builds and fills the controls that the load dialogs have in common. The TLoadDialogControls
 * methods create controls through Placed, which makes the dialog the owner and the given control
 * the parent, while ValueRow assembles a tick box, a combo and a measure label by hand. The free
 * functions work on controls that already exist: they set captions, fill value lists, show a
 * value, and tie a pair of radio buttons to a bool.
 */
#include "loads/edit/LoadDialogControls.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kTextDefine = 227, kTextModify = 228, kTextPick = 226, kTextOK = 220, kTextCancel = 221;

template <class T>
T* Placed(TWinControl* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

void SetDefineModifyCaptions(TRadioButton* rbDef, TRadioButton* rbMod, TButton* btnPick) {
  rbDef->SetCaption(ProgramText(kTextDefine));
  rbMod->SetCaption(ProgramText(kTextModify));
  btnPick->SetCaption(ProgramText(kTextPick));
}

void SetOkCancelCaptions(TButton* btnOK, TButton* btnCancel) {
  btnOK->SetCaption(ProgramText(kTextOK));
  btnCancel->SetCaption(ProgramText(kTextCancel));
}

void FillValueList(TLabelMertek* field, const std::vector<float>& values) {
  // Without clearing, a second fill would append to the earlier values. The combo items are
  // refreshed once, after the last value is in.
  field->ClearValues();
  for (const float x : values) field->AddValue(x);
  field->UpdateComboItems();
}

void SelectFieldValue(TLabelMertek* field, float value, bool known) {
  if (!known) {
    field->SetItemIndex(-1);
    field->ClearSisterText();
    return;
  }
  // A negative index means the value is not in the list; it is then shown as a free value instead
  // of a selected entry.
  const int32_t i = field->IndexOfValue(value);
  if (i >= 0) field->SetItemIndex(i);
  else field->SetValueExt(value);
}

// The handlers keep a reference to overwrite, so that variable must outlive both buttons' use of
// them.
void SetOverwriteChoice(TRadioButton* rbOverwrite, TRadioButton* rbAdd, bool on, bool& overwrite) {
  overwrite = on;
  // Both handlers are detached before SetChecked, so a handler left from an earlier call cannot
  // write to its own variable.
  rbOverwrite->OnClick = nullptr;
  rbAdd->OnClick = nullptr;
  (on ? rbOverwrite : rbAdd)->SetChecked(true);
  auto handler = [&overwrite](TObject* sender) {
    auto* r = static_cast<TRadioButton*>(sender);
    // Each button derives the same answer from its own state, so the order of the two clicks'
    // events does not matter: add checked or overwrite unchecked both give false.
    if (r->Tag == 0) overwrite = r->Checked();
    else if (r->Tag == 1) overwrite = !r->Checked();
  };
  rbOverwrite->OnClick = handler;
  rbAdd->OnClick = handler;
}

TRadioButton* TLoadDialogControls::Radio(TWinControl* parent, const char* name, int x, int y, int w) const {
  return Placed<TRadioButton>(dialog_, parent, name, x, y, w, 20);
}

TLabel* TLoadDialogControls::Label(TWinControl* parent, const char* name, int x, int y, int w) const {
  return Placed<TLabel>(dialog_, parent, name, x, y, w, 17);
}

TCheckBox* TLoadDialogControls::Box(TWinControl* parent, const char* name, int x, int y) const {
  return Placed<TCheckBox>(dialog_, parent, name, x, y, 18, 18);
}

TPanel* TLoadDialogControls::Panel(TWinControl* parent, const char* name, int x, int y, int w, int h) const {
  return Placed<TPanel>(dialog_, parent, name, x, y, w, h);
}

TGroupBox* TLoadDialogControls::Group(const char* name, int x, int y, int w, int h) const {
  return Placed<TGroupBox>(dialog_, dialog_, name, x, y, w, h);
}

// The offsets line the three controls up on one row: at y = 40 the combo sits at 40, the tick box
// at 42 and the label at 43. Without a boxName, row.Box stays null, which callers must allow for.
TLoadValueRow TLoadDialogControls::ValueRow(TWinControl* panel, const char* fieldName, const char* comboName,
                                            const char* boxName, int tag, int y, const char* startText,
                                            bool positive) const {
  TLoadValueRow row{};
  if (boxName) {
    row.Box = Box(panel, boxName, 6, y + 2);
    row.Box->Tag = tag;
  }
  auto* combo = new TTmrCombo(dialog_);
  combo->SetName(comboName);
  combo->SetParent(panel);
  combo->Tag = tag;
  combo->SetEditType(positive ? edtFloatP : edtFloat);
  // The lower limit of 0 for a positive row is set here on the combo and again below on the label,
  // so both must change together.
  combo->MinValue = positive ? 0 : -1e20;
  combo->MaxValue = 1e20;
  row.Combo = combo;
  auto* lm = new TLabelMertek(dialog_);
  lm->SetName(fieldName);
  lm->SetParent(panel);
  lm->Tag = tag;
  lm->MoveSisterRunTime = false;
  lm->SetDefFloatFormat(TFloatFormat::ffGeneral);
  lm->SetDefPrecision(4);
  lm->SetDefDigits(2);
  lm->SetBounds(28, y + 3, 90, 17);
  lm->SetSister(combo);
  if (positive) lm->SetMinValue(0);
  combo->SetBounds(124, y, 106, 21);
  if (startText) combo->SetText(startText);
  if (row.Box) lm->SetFlagBox(row.Box);
  row.Field = lm;
  return row;
}
