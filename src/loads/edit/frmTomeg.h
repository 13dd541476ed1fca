// The node mass dialog: the masses in global X, Y and Z with their unit,
// one mass for every direction, define or modify, overwrite or add, and OK,
// Cancel and pick. It opens from a values record that the tool fills and
// writes the user's choice back into it on OK; it writes nothing into the
// model.
#pragma once

#include <array>
#include <cstdint>

#include "loads/edit/CspTomegMasses.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TGroupBox;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;

class TfrmTomeg : public TfrmPara {
 public:
  static constexpr int32_t kCodeOk = 0, kCodeCancel = 1, kCodePick = 2;

  TfrmTomeg(TComponent* AOwner, TCspTomegValues& values);

  TRadioButton *rbDef, *rbMod;
  TPanel* PanelMertek1;
  std::array<TLabelMertek*, 3> lm_m;  // X, Y, Z (check box Tags 1 to 3)
  std::array<TTmrCombo*, 3> co_m;
  std::array<TCheckBox*, 3> cb_m;
  TGroupBox* gbAdd;
  TRadioButton *rbOverwrite, *rbAdd;
  TCheckBox* cbUa;
  TButton* btnFelvesz;

  // The code of the last showing; a close that no button made is a Cancel.
  int32_t ResultCode = kCodeCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }

  void SetOverwrite(bool on);
  bool IsOverwrite() const;
  // A picked node's masses into the fields in use.
  void CopyPicked(const TTomegRec& mass);
  // The user's choice into the record.
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  void UpdateSameMassLayout();
  void UpdatePickButton();
  void UpdateOKButton();

 private:
  void Build();
  void FormCreate();
  void FormShow();
  void SelectValue(int32_t k, float value, bool known);

  TCspTomegValues& values_;
  int32_t mode_ = 0;
  // The first set-up has run: the same-mass box keeps the user's choice.
  bool settled_ = false;
};
