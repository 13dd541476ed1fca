// The progress window of the column check's interaction calculation: a
// small framed window without a caption bar, dragged by a press anywhere on
// it, with a bar from 0 to 100 and the percentage done. The check run
// creates, shows and frees it; while it exists the driver's progress
// callback (VBOCheckProgress) moves its bar.
#pragma once

#include <cstdint>

#include "ui/controls/frDefaul.h"

class TLabel;
class TProgressBar;

class TfrmVBOpro : public TfrmDefault {
 public:
  static constexpr int32_t kFormNumber = 79;

  explicit TfrmVBOpro(TComponent* AOwner);

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TProgressBar* ProgressBar1 = nullptr;

  // Position := 100 x fraction rounded, Label2 := "n%", then the waiting
  // messages run. A fraction outside 0..1 is held at its end.
  void SetFraction(double fraction);

 private:
  void DragStart(int x, int y);
  void DragMove(TShiftState shift, int x, int y);
  int dragX_ = 0, dragY_ = 0;
  bool dragging_ = false;
};

// The progress window shown by the check run now (nullptr when none).
extern TfrmVBOpro* frmVBOpro;

// The progress callback the result desktop hands the check driver: moves the
// bar of the progress window while there is one.
void VBOCheckProgress(double fraction);
