// The bar concentrated load dialog: three forces and three moments, the
// system (global or the bar's local one), the position along the bar by
// length or ratio with a small sketch, define or modify, overwrite or add,
// and OK, Cancel and pick. It opens from a values record that the tool
// fills and writes the user's choice back into it on OK; it writes nothing
// into the model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "loads/edit/RKTeherLoads.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;
class TTmrEdit;
class TTmrSpinEdit;

class TfrmRudKoncTeh : public TfrmPara {
 public:
  // Result codes of a showing.
  static constexpr int32_t kOk = 0, kCancel = 1, kPick = 2;

  TfrmRudKoncTeh(TComponent* AOwner, TRKTeherValues& values);

  TRadioButton *rbDef, *rbMod;
  TGroupBox* gbTipus;
  TLabel* laTipus;
  TRadioButton *rb1, *rb2;
  TCheckBox* cbTipus;
  TGroupBox* gbAdd;
  TRadioButton *rbOverwrite, *rbAdd;
  TPanel *PanelMertek1, *PanelMertek2;
  // Fx, Fy, Fz, Mx, My, Mz (Tags 1 to 6).
  std::array<TLabelMertek*, 6> lm_F;
  std::array<TTmrCombo*, 6> co_F;
  std::array<TCheckBox*, 6> cb_F;
  TGroupBox* GroupBox2;
  TLabel* laPoz;
  TRadioButton *rbHossz, *rbArany;
  TLabelMertek* lm_ArH;
  TTmrEdit* te_ArH;
  TTmrSpinEdit* tsp_N;
  TCheckBox* cbPoz;
  TLabel *ladMin, *ladMax, *laMin, *laMax;
  TPanel* Panel1;
  TDrawBox* DrawBox2;
  TButton* btnFelvesz;

  // The code of the last showing; a close that no button made is a Cancel.
  int32_t ResultCode = kCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }

  void SetOverwrite(bool on);
  void SetDirection(int32_t d);
  int32_t GetDirectionSystem() const;
  void SetPosition(int32_t kind, double value, bool known = true);
  bool IsLengthMode() const;
  // A picked load into the fields that are ticked (all in define mode).
  void CopyPicked(const TRKTeherPicked& p);
  // The user's choice into the record.
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  void UpdateComponentCaptions();
  void UpdatePickButton();
  void UpdateOKButton();

  void Overflow(TObject* Sender) override;

 private:
  void Build();
  void FormCreate();
  void FormShow();
  // The warning of a length that some beam is too short for.
  void WarnShortBeams();
  void ShowComponentRow(TLabelMertek* lm, TCheckBox* box);
  void SelectValue(int32_t k, float value, bool known);
  void cbTipusClick();
  void DrawBox2Draw();
  void Repaint();

  TRKTeherValues& values_;
  int32_t mode_ = 0;
  bool overwrite_ = false;
  std::array<std::string, 12> captions_;  // global Fx..Mz, then local
};
