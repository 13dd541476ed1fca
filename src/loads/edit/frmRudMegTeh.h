// The bar distributed load dialog: three start and three end intensities,
// the direction (global along the length, global projected, local), the
// shape (trapezoid, triangle, between two positions) with the positions by
// length or ratio, a small picture of the load on an inclined bar, define or
// modify, overwrite or add, and OK, Cancel and pick. It opens from a values
// record that the tool fills and writes the user's choice back into it on
// OK; it writes nothing into the model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "loads/edit/RMTeherLoads.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TSpeedTrig;
class TTmrCombo;
class TTmrEdit;
class TTmrSpinEdit;

// Result codes of a showing.
constexpr int32_t kDialogOk = 0, kDialogCancel = 1, kDialogPick = 2, kDialogAgain = 9;

class TfrmRudMegTeh : public TfrmPara {
 public:
  TfrmRudMegTeh(TComponent* AOwner, TRMTeherValues& values);

  TRadioButton *rbDef, *rbMod;
  TGroupBox* gbTipus;
  TLabel* laTipus;
  TRadioButton *rb1, *rb2, *rb3;
  TCheckBox* cbTipus;
  TGroupBox* gbAdd;
  TRadioButton *rbOverwrite, *rbAdd;
  TPanel *Panel2, *PanelMertek1, *PanelMertek2;
  TLabel *laKp, *laVp;
  // x, y, z at the start, then at the end (Tags 1 to 6).
  std::array<TLabelMertek*, 6> lm_P;
  std::array<TTmrCombo*, 6> co_P;
  std::array<TCheckBox*, 6> cb_P;
  TGroupBox* GroupBox2;
  TLabel* laJell;
  TPanel* Panel3;
  TSpeedTrig *btnTrapez, *btn3szog, *btnKozben;
  TGroupBox* GroupBox3;
  TLabel* laPoz;
  TRadioButton *rbHossz, *rbArany;
  TLabelMertek *lm_ArH1, *lm_ArH2;
  TTmrEdit *te_d1, *te_d2;
  TTmrSpinEdit *tspN1, *tspN2;
  TCheckBox* cbPoz;
  TLabel *ladMin, *ladMax, *laMin, *laMax;
  TPanel* Panel1;
  TDrawBox* DrawBox2;
  TButton* btnFelvesz;

  // The code of the last showing; a close that no button made is a Cancel.
  int32_t ResultCode = kDialogCancel;
  bool ShownOnce = false;
  int32_t Mode() const { return mode_; }

  // The tool's operations on the dialog.
  void SetOverwrite(bool on);
  void SetDirection(int32_t d);
  void SetShape(int32_t type);
  void SetPositions(int32_t kind, double a1, double a2);
  int32_t GetShape() const;
  int32_t GetLoadDirection() const;
  // The values of a picked load, into the fields that are ticked (all in define mode).
  void CopyPicked(const TRMTeherPicked& p);
  // The value lists and the caption from the record (before the first showing).
  void TakeLists();
  // The user's choice into the record.
  void ReadValues();

  void SetupDefine();
  void SetupModify();
  void UpdateLayout();
  void UpdatePositionLimits();
  void UpdateOKButton();
  void UpdatePickButton();
  void CopyToLinkedValue(int32_t tag);
  static std::string IndexSuffix(int32_t n) { return "_" + std::to_string(n); }

  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;

 private:
  void FormCreate();
  void FormShow();
  void Build();
  void ShowComponentRow(int32_t k);
  void SelectValue(int32_t k, float value, bool known);
  void ComboEnterKey(int32_t tag);
  void ComboExit(int32_t tag);
  void rbHosszClick();
  void rbAranyClick();
  void DrawBox2Draw();
  bool IsLengthMode() const;
  double LongestLength() const { return values_.LongestLength; }
  void Repaint();

  TRMTeherValues& values_;
  int32_t mode_ = 0;
  bool overwrite_ = false;
  std::array<bool, 3> shapesOffered_{true, true, true};
  std::array<bool, 3> links_{};
  std::array<std::string, 6> captions_;  // global x y z, local x y z
};
