// The entry form of a new design-force row: N and the moments at end a, and
// with both ends the moments at end f. The values are read through the unit
// labels in internal units.
#pragma once

#include "ui/controls/frPara.h"

class TLabel;
class TLabelMertek;
class TMertekObj;
class TPanelMertek;
class TTmrEdit;

class TfrmTst : public TfrmPara {
 public:
  // force, moment: the quantities of N and of the moments (none: plain numbers).
  TfrmTst(TComponent* AOwner, bool twoEnds, TMertekObj* force, TMertekObj* moment);

  TPanelMertek* gbIge;
  TLabel* laIge;
  TLabelMertek *lmNx, *lmMya, *lmMza, *lmMyf, *lMMzf;
  TTmrEdit *teNx, *teMya, *teMza, *teMyf, *teMzf;
  bool TwoEnds;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);

 private:
  TMertekObj* force_;
  TMertekObj* moment_;
};
