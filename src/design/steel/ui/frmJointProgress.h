// The progress window of the joint calculation: a bar over the joints and
// cases and a cancel button. The run shows it modeless, moves the bar,
// processes the waiting messages after every case and asks the stop flag;
// a click on the button only raises the flag, the run decides where to end.
#pragma once

#include "ui/controls/frPos.h"

class TProgressBar;

class TfrmJointProgress : public TParForm {
 public:
  explicit TfrmJointProgress(TComponent* AOwner);

  TProgressBar* pbCalc = nullptr;
  // Raised by the cancel button, never lowered: a run asks it after each case.
  bool Stop = false;
};
