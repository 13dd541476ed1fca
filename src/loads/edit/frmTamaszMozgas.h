// The support displacement dialog: three translations and three rotations
// of the selected supports with their units, only in the directions the
// supports can move in, define or modify, and OK, Cancel and pick. It opens
// from a values record that the tool fills and writes the user's choice
// back into it on OK; it writes nothing into the model.
#pragma once

#include <array>
#include <cstdint>

#include "loads/edit/TamaszMozgasLoads.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;

class TfrmTamaszMozgas : public TfrmPara {
 public:
  static constexpr int32_t kCodeOk = 0, kCodeCancel = 1, kCodePick = 2;

  TfrmTamaszMozgas(TComponent* AOwner, TTamaszMozgasValues& values);

  TRadioButton *rbDef, *rbMod;
  TPanel *PanelMertek1, *PanelMertek2;
  // e(x), e(y), e(z), then the rotations about x, y, z (Tags 1 to 6).
  std::array<TLabelMertek*, 6> lm_e;
  std::array<TTmrCombo*, 6> co_e;
  std::array<TCheckBox*, 6> cb_e;
  TFrameBox* FrameBox1;
  TButton* btnFelvesz;

  // The code of the last showing; a close that no button made is a Cancel.
  int32_t ResultCode = kCodeCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }

  // Component k (0..5) is ticked and its field enabled.
  bool ComponentActive(int32_t k) const;
  // A picked support's displacement into the fields in use.
  void CopyPicked(const std::array<float, 6>& values);
  // The user's choice into the record.
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  void UpdatePickButton();
  void UpdateOKButton();

 private:
  void Build();
  void FormCreate();
  void FormShow();
  void SelectValue(int32_t k, float value, bool known);

  TTamaszMozgasValues& values_;
  int32_t mode_ = 0;
};
