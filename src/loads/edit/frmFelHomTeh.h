// The surface thermal load dialog: the reference temperature and the
// temperatures of the two faces of the selected surface elements and
// domains, or one temperature when only membranes are selected; define or
// modify, and OK, Cancel and pick. With plates only the reference is fixed
// and the faces move about it, keeping their mean. It opens from a values
// record that the tool fills and writes the user's choice back into it on
// OK; it writes nothing into the model.
#pragma once

#include <array>
#include <cstdint>

#include "loads/edit/FHomTeherLoads.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TGroupBox;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;

class TfrmFelHomTeh : public TfrmPara {
 public:
  static constexpr int32_t kOk = 0, kCancel = 1, kPick = 2;

  TfrmFelHomTeh(TComponent* AOwner, TFHomTeherValues& values);

  TRadioButton *rbDef, *rbMod;
  TLabelMertek *lm_Tref, *lm_Tf, *lm_Ta;
  TTmrCombo *coTref, *coTf, *coTa;
  TCheckBox *cbTref, *cbTf, *cbTa;
  TPanel *PanelMertek1, *PanelMertek2;
  TGroupBox* GroupBox1;
  TFrameBox* FrameBox1;
  TButton* btnFelvesz;

  int32_t ResultCode = kCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }

  // Selects the picked load's temperatures in the fields being written.
  void CopyPicked(const std::array<float, 3>& values);
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  void UpdateLayout();
  void UpdatePickButton();
  void UpdateOKButton();
  // After an edit of a field: with plates only the faces keep their mean at
  // the reference.
  void lm_TrefComboUpdate();
  void lm_TfComboUpdate();
  void lm_TaComboUpdate();

 private:
  void Build();
  void FormCreate();
  void FormShow();
  void FormClose();
  void EnableReference();
  std::array<TLabelMertek*, 3> Fields() const { return {lm_Tref, lm_Tf, lm_Ta}; }
  std::array<TCheckBox*, 3> Boxes() const { return {cbTref, cbTf, cbTa}; }

  TFHomTeherValues& values_;
  int32_t mode_ = 0;
};
