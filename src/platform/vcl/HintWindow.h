// The small window that shows a hint near the mouse.
#pragma once

#include "platform/vcl/Control.h"

class THintWindow : public TControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the hint text in a screen rectangle.
  void ActivateHint(const TRect& rect, const std::string& hint);
  void ReleaseHandle();
  // The rectangle the hint text needs, no wider than maxWidth.
  TRect CalcHintRect(int maxWidth, const std::string& hint) const;
  bool Active() const;
};
