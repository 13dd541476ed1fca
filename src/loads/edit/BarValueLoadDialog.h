// The dialog of one value on trusses and beams (a length change or a
// tensioning force): the value from the list of the case's values, define
// or modify, and OK, Cancel and pick. OK takes a value other than 0. It
// opens from a values record that the tool fills and writes the user's
// choice back into it on OK; it writes nothing into the model.
#pragma once

#include <cstdint>

#include "loads/edit/BarValueLoads.h"
#include "ui/controls/frPara.h"

class TFrameBox;
class TLabelMertek;
class TRadioButton;
class TTmrCombo;

// What a dialog of the kind shows.
struct TBarValueDialogLook {
  const char* Name;
  const char* FieldName;
  const char* ComboName;
  int32_t HelpContext, DialogNumber;
  const char* Picture;
  int32_t Caption, FieldCaption;
  int32_t Quantity;
  // One selected bar's text becomes the caption.
  bool BarTextInCaption;
  // The OK button is brought up to date on every showing, not only in
  // define mode.
  bool UpdateOKOnEveryShow;
};

class TBarValueLoadDialog : public TfrmPara {
 public:
  static constexpr int32_t kOk = 0, kCancel = 1, kPick = 2;

  TBarValueLoadDialog(TComponent* AOwner, TBarValueLoadValues& values, const TBarValueDialogLook& look);

  TRadioButton *rbDef, *rbMod;
  TLabelMertek* Field;
  TTmrCombo* Combo;
  TFrameBox* FrameBox1;
  TButton* btnFelvesz;

  int32_t ResultCode = kCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }

  void CopyPicked(float value);
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  // OK takes a value other than 0.
  virtual void UpdateOKButton();

 protected:
  TBarValueLoadValues& values_;

 private:
  void Build();
  void FormCreate();
  void FormShow();

  const TBarValueDialogLook& look_;
  int32_t mode_ = 0;
};
