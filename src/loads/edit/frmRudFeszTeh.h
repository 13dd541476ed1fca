// The bar tension dialog: the tensioning force F of the selected trusses
// and beams, its caption telling a tensioning (F > 0) from a compressing
// force (F < 0); define or modify, and OK, Cancel and pick.
#pragma once

#include "loads/edit/BarValueLoadDialog.h"

class TfrmRudFeszTeh : public TBarValueLoadDialog {
 public:
  TfrmRudFeszTeh(TComponent* AOwner, TBarValueLoadValues& values);

  TLabelMertek* lm_F;
  TTmrCombo* coF;

  // Also names the force by its sign in the caption, with the bar text.
  void UpdateOKButton() override;
};
