// The reinforcement amount of a bar layout: a bar diameter and a bar spacing
// give the amount per unit width that the scale settings take as a level.
#pragma once

#include <string>

#include "ui/controls/frPara.h"

class TKorvDataBase;
class TLabelMertek;
class TTmrCombo;


class TfrmVasSzam : public TfrmPara {
 public:
  static constexpr int32_t kTextRebarDiameter = 4685, kTextRebarSpacing = 4686, kTextRebarCaption = 4726;
  // The choices: the bars the model's layouts use and the design code's standard ones.
  TfrmVasSzam(TComponent* AOwner, const TKorvDataBase* model);

  TLabelMertek *lmAtm, *lmTav;
  TTmrCombo *coAtm, *coTav;
  // The amount, in the reinforcement unit without its name, once OK closed the dialog.
  std::string ResultText;

  // A spacing or diameter of 0 or less keeps the dialog open with a message.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
};
