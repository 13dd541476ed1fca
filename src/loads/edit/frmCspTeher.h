// The node load dialog: three forces and three moments with their units,
// the direction (global or along a reference) with the reference, define
// or modify, overwrite or add, and OK, Cancel, pick a load and pick the
// reference. It opens from a values record that the tool fills and writes
// the user's choice back into it on OK; it writes nothing into the model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "loads/edit/CspTeherLoads.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;

class TfrmCspTeher : public TfrmPara {
 public:
  static constexpr int32_t kCodeOk = 0, kCodeCancel = 1, kCodePick = 2, kCodeReference = 3;

  TfrmCspTeher(TComponent* AOwner, TCspTeherValues& values);

  TRadioButton *rbDef, *rbMod;
  TGroupBox* gbTipus;
  TLabel* laTipus;
  TRadioButton *rb1, *rb2;
  TGroupBox* gbAdd;
  TRadioButton *rbOverwrite, *rbAdd;
  TPanel *PanelMertek1, *PanelMertek2;
  // Fx, Fy, Fz, Mx, My, Mz (check box Tags 1 to 6).
  std::array<TLabelMertek*, 6> lm_F;
  std::array<TTmrCombo*, 6> co_F;
  std::array<TCheckBox*, 6> cb_F;
  TTmrCombo* coRefx;
  TCheckBox* cbRefx;
  TButton* btnRefx;
  TButton* btnFelvesz;
  TFrameBox* FrameBox1;

  // The code of the last showing; a close that no button made is a Cancel.
  int32_t ResultCode = kCodeCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }
  bool Overwrite() const { return overwrite_; }

  // The tool's operations on the dialog.
  void SetOverwrite(bool on);
  void SetDirection(int32_t d);
  int32_t GetDirection() const;
  // A picked load into the dialog: its direction, its reference where the
  // combo is in use, and its values into the fields in use.
  void CopyPicked(const TTeherRec& load);
  // Selects the combo's item of a reference (none when it is not offered).
  void SelectReference(int32_t reference);
  // The user's choice into the record.
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  void UpdateDirectionButtons();
  void UpdateDirectionLayout();
  void UpdateOKButton();
  void UpdatePickButton();
  void UpdatePicture();

 private:
  void Build();
  void FormCreate();
  void FormShow();
  void FillReferences();
  void ShowComponentRow(int32_t k);
  void SelectValue(int32_t k, float value, bool known);
  bool OffersChoice() const;

  TCspTeherValues& values_;
  int32_t mode_ = 0;
  bool overwrite_ = true;
  std::array<std::string, 4> captions_;  // Fx, Mx global; Fx, Mx along a reference
};
