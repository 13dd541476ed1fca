// The progress dialog of the cover-region computation: a bar the
// computation scales and moves, and a Cancel button that only raises the
// cancel flag, which the computation reads between its steps; the dialog
// does not close itself.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TProgressBar;

class TfrmVBOProgress2 : public TfrmPara {
 public:
  explicit TfrmVBOProgress2(TComponent* AOwner);

  TProgressBar* ProgressBar1 = nullptr;
  // Raised by Cancel; false at creation.
  bool Cancelled = false;
};
