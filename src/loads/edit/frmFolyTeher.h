// The fluid load dialog: the global axis along which the pressure varies,
// two levels on it and the pressure at each, and whether the pressure
// replaces or adds to the elements' local loads. It opens from a values
// record that the tool fills (the box of the selected elements) and writes
// the user's choice back into it on OK; it writes nothing into the model.
#pragma once

#include <cstdint>

#include "loads/edit/FolyTeherLoads.h"
#include "ui/controls/frPara.h"

class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TRadioButton;
class TTmrEdit;

class TfrmFolyTeher : public TfrmPara {
 public:
  static constexpr int32_t kOk = 0, kCancel = 1;

  TfrmFolyTeher(TComponent* AOwner, TFolyTeherValues& values);

  TGroupBox* gbTipus;
  TLabel* laTipus;
  TRadioButton *rb1, *rb2, *rb3;
  TLabelMertek *lm_z1, *lm_z2, *lm_pz1, *lm_pz2;
  TTmrEdit *te_z1, *te_z2, *te_pz1, *te_pz2;
  TGroupBox* gbAdd;
  TRadioButton *rbOverwrite, *rbAdd;
  TFrameBox* FrameBox1;

  int32_t ResultCode = kCancel;
  bool ShownOnce = false;

  bool IsOverwrite() const;
  // The Tag of the axis turned on (1 X, 2 Y, 3 Z); -1 when none.
  int32_t GetDirection() const;
  // Turns the axis on, names the fields after it and takes the levels from
  // the elements' box: along Z the top first, along X and Y the lowest.
  void SetDirection(int32_t tag);
  // OK only for two levels that differ, a pressure that is not 0 at one of
  // them at least, and four values that read and lie within their limits.
  void UpdateOKButton();
  void UpdatePicture();
  void ReadValues();

 private:
  void Build();
  void FormCreate();
  void FormShow();
  void RadioClick();

  TFolyTeherValues& values_;
  bool settingDirection_ = false;
};
