// The influence-line dialog: which relative displacement or rotation the
// case imposes and its size, and for a beam the cross-section by length or
// ratio measured from the bar's start, with a picture of the chosen
// component. It opens from a values record that the tool fills and writes
// the user's choice back into it on OK; it writes nothing into the model.
#pragma once

#include <array>
#include <cstdint>

#include "loads/edit/RHatasabraTeherLoads.h"
#include "ui/controls/frPara.h"

class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrEdit;
class TTmrSpinEdit;

class TfrmHatasabra : public TfrmPara {
 public:
  static constexpr int32_t kCodeOk = 0, kCodeCancel = 1;

  TfrmHatasabra(TComponent* AOwner, TRHatasabraValues& values);

  TPanel* PanelKomp;
  // e_X, e_Y, e_Z, then the rotations (radio button Tags 1 to 6).
  std::array<TRadioButton*, 6> rb;
  std::array<TLabelMertek*, 6> lm;
  std::array<TTmrEdit*, 6> te;
  TGroupBox* gbTipus;
  TLabel *laPoz, *laHossz, *laKmt;
  TRadioButton *rbHossz, *rbArany;
  TLabelMertek* lm_ArH1;
  TTmrEdit* te_d1;
  TTmrSpinEdit* tspN1;
  TFrameBox* FrameBox1;

  // The code of the last showing; a close that no button made is a Cancel.
  int32_t ResultCode = kCodeCancel;
  bool ShownOnce = false;

  // The component (1..6) whose radio button is on; 0 none.
  int32_t Component() const;
  bool IsRatioMode() const;
  // The position as stored, from the line's first node.
  float GetPosition() const;
  // The first non-zero of the six values (the rotation about z otherwise).
  double FirstNonZeroValue() const;
  void ClearValues();
  void SetPositionMode(bool ratio, double value);
  // The user's choice into the record.
  void ReadValues();

  void RadioClick(int32_t tag);
  void UpdateCaption();
  void UpdateOKButton();
  void UpdatePicture();

  void Overflow(TObject* Sender) override;

 private:
  void Build();
  void FormCreate();
  void FormShow();

  TRHatasabraValues& values_;
  // Set while the dialog turns its own radio buttons on.
  bool setting_ = false;
};
