// The bar length-change dialog: the length change ΔL imposed on the
// selected trusses and beams, define or modify, and OK, Cancel and pick.
#pragma once

#include "loads/edit/BarValueLoadDialog.h"

class TfrmRudHosszvTeh : public TBarValueLoadDialog {
 public:
  TfrmRudHosszvTeh(TComponent* AOwner, TBarValueLoadValues& values);

  TLabelMertek* lm_DL;
  TTmrCombo* coDL;
};
