// The progress window of the document library ("Zel-Ablaufinformation"): two
// text lines, the time since the start, and a bar. Closing it or pressing
// Escape asks to cancel; the library learns it from Cancelled.
#pragma once

#include "platform/vcl/Bars.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"

#include <cstdint>
#include <string>

class TZelProgressForm : public TForm {
 public:
  explicit TZelProgressForm(TComponent* AOwner);

  TLabel* lbLine2;  // the upper line
  TLabel* lbLine1;
  TLabel* lbTime;
  TProgressBar* pbProgress;

  void SetLines(const std::string& line1, const std::string& line2);
  void SetClock(const std::string& clock);
  void SetPercent(int percent);
  bool CancelAsked() const { return cancelAsked_; }

 private:
  void AskCancel();
  bool cancelAsked_ = false;
};

namespace zelui {
// The progress window of a number, while it is open (nullptr otherwise).
TZelProgressForm* ProgressForm(int32_t window);
}  // namespace zelui
