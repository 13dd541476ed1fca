// The bar thermal load dialog: the reference temperature and the
// temperatures of a bar's two faces in a chosen plane of its local system,
// or one uniform temperature when a truss is among the bars; define or
// modify, and OK, Cancel and pick. It opens from a values record that the
// tool fills and writes the user's choice back into it on OK; it writes
// nothing into the model.
#pragma once

#include <array>
#include <cstdint>

#include "loads/edit/RHomTeherLoads.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;

class TfrmRudHomTeh : public TfrmPara {
 public:
  static constexpr int32_t kOk = 0, kCancel = 1, kPick = 2;

  TfrmRudHomTeh(TComponent* AOwner, TRHomTeherValues& values);

  TRadioButton *rbDef, *rbMod;
  // Tref, Tf, Ta.
  TLabelMertek *lm_Tref, *lm_Tf, *lm_Ta;
  TTmrCombo *coTref, *coTf, *coTa;
  TCheckBox *cbTref, *cbTf, *cbTa;
  TGroupBox* gbTipus;
  TLabel* laTipus;
  TRadioButton *rb1, *rb2;
  TCheckBox* cbTipus;
  TFrameBox* FrameBox1;
  TButton* btnFelvesz;

  int32_t ResultCode = kCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }

  void SetPlane(int32_t p);
  int32_t GetPlane() const;
  void CopyPicked(const TRHomTeherPicked& p);
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  void UpdateLayout();
  void UpdatePickButton();
  void UpdateOKButton();
  void UpdatePicture();

 private:
  void Build();
  void FormCreate();
  void FormShow();
  std::array<TLabelMertek*, 3> Fields() const { return {lm_Tref, lm_Tf, lm_Ta}; }
  std::array<TCheckBox*, 3> Boxes() const { return {cbTref, cbTf, cbTa}; }

  TRHomTeherValues& values_;
  int32_t mode_ = 0;
};
