// The load dialogs lay out their controls by hand: each control is owned by
// the dialog, named, and placed in its parent, radio buttons, labels and
// check boxes at the heights all the load dialogs use.
#pragma once

#include <vector>

class TButton;
class TCheckBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TObject;
class TRadioButton;
class TTmrCombo;
class TWinControl;

// Checks the overwrite (Tag 0) or the add (Tag 1) button of a dialog's
// pair without a click handler seeing it, then keeps overwrite following
// the user's clicks.
void SetOverwriteChoice(TRadioButton* rbOverwrite, TRadioButton* rbAdd, bool on, bool& overwrite);

// The captions every define/modify load dialog shares: its Define and
// Modify buttons and its pick button.
void SetDefineModifyCaptions(TRadioButton* rbDef, TRadioButton* rbMod, TButton* btnPick);
// The plain OK and Cancel captions.
void SetOkCancelCaptions(TButton* btnOK, TButton* btnCancel);

// Showing a define/modify dialog: its Modify button is enabled where the
// record allows modifying; the first showing sets the dialog up in modify
// where that was asked for and is allowed, else in define, and checks the
// button of that mode. The dialog's SetupDefine and SetupModify settle its
// mode themselves.
template <class TDialog>
void ShowDefineOrModify(TDialog& dialog, bool modifyAsked, bool modifyEnabled) {
  dialog.rbMod->SetEnabled(modifyEnabled);
  if (dialog.ShownOnce) return;
  if (modifyAsked && modifyEnabled) {
    dialog.SetupModify();
    dialog.rbMod->SetChecked(true);
  } else {
    dialog.SetupDefine();
    dialog.rbDef->SetChecked(true);
  }
}

// A field's value combo offers the values given, in their order, and no
// others.
void FillValueList(TLabelMertek* field, const std::vector<float>& values);

// Shows a value in a field: its entry in the value list where it has one,
// else the value itself; a value not known (the selection differs) leaves
// the field blank.
void SelectFieldValue(TLabelMertek* field, float value, bool known);

// One value row of a measure panel: its tick box, its value combo and the
// labelled measure tied to both.
struct TLoadValueRow {
  TCheckBox* Box;
  TTmrCombo* Combo;
  TLabelMertek* Field;
};

class TLoadDialogControls {
 public:
  explicit TLoadDialogControls(TWinControl* dialog) : dialog_(dialog) {}

  TRadioButton* Radio(TWinControl* parent, const char* name, int x, int y, int w) const;
  TLabel* Label(TWinControl* parent, const char* name, int x, int y, int w) const;
  // A check box without a caption of its own.
  TCheckBox* Box(TWinControl* parent, const char* name, int x, int y) const;
  // A panel placed in parent.
  TPanel* Panel(TWinControl* parent, const char* name, int x, int y, int w, int h) const;
  // A group placed on the dialog itself.
  TGroupBox* Group(const char* name, int x, int y, int w, int h) const;
  // A value row at height y of a measure panel, every control tagged tag;
  // positive: the value is never below 0 (masses), else of any sign.
  // startText: the combo's first text, none when null; boxName null: a row
  // without a tick box. The caller gives the row its events.
  TLoadValueRow ValueRow(TWinControl* panel, const char* fieldName, const char* comboName, const char* boxName,
                         int tag, int y, const char* startText, bool positive = false) const;

 private:
  TWinControl* dialog_;
};

// The Define and Modify buttons at the top of a define/modify dialog made
// by make; a click on the button of the mode not in use sets the dialog up
// for that mode. mode() tells the mode in use: 0 define, 1 modify.
template <class TDialog, class TMode>
void MakeDefineModifyButtons(const TLoadDialogControls& make, TDialog& dialog, TMode mode) {
  dialog.rbDef = make.Radio(&dialog, "rbDef", 10, 8, 100);
  dialog.rbMod = make.Radio(&dialog, "rbMod", 115, 8, 100);
  dialog.rbDef->OnClick = [&dialog, mode](TObject*) {
    if (dialog.Visible() && dialog.rbDef->Checked() && mode() != 0) dialog.SetupDefine();
  };
  dialog.rbMod->OnClick = [&dialog, mode](TObject*) {
    if (dialog.Visible() && dialog.rbMod->Checked() && mode() != 1) dialog.SetupModify();
  };
}
