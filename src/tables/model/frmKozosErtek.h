// The common-value dialog of the table window: one value for a column of
// the selected rows, chosen among the column's values or typed.
#pragma once

#include "ui/controls/frPara.h"

class TLabel;
class TLabelMertek;
class TTmrCombo;

class TfrmKozosErtek : public TfrmPara {
 public:
  explicit TfrmKozosErtek(TComponent* AOwner);

  TLabel* laTablaCim;
  TLabelMertek* lmNev;
  TTmrCombo* coErtek;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void coErtekChange(TObject* Sender);
  // OK only with a value.
  void UpdateOkButton();
  // The offered values in the order of their numbers.
  void SortNumeric();
};
