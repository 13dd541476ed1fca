// The small window that a resting cursor shows next to the mouse pointer:
// one label in the system's hint colours, lines broken at "|" and long texts
// wrapped at brackets, operators and blanks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/controls/Floatfrm.h"

class TLabel;

// Marks with "|" where a text wider than maxWidth (by the measure) breaks:
// after one of "})];" unless a ',' follows, or before one of " +([{"; a
// line with no such place breaks before the character that makes it too wide.
std::string WrapHintText(const std::string& text, int32_t maxWidth,
                         const std::function<int32_t(const std::string&)>& measure);

class TfrmCursorHint : public TFloatingForm {
 public:
  explicit TfrmCursorHint(TComponent* AOwner);

  TLabel* Label;
  int32_t MarginX = 5, MarginY = 2;

  // Each "|" starts a new line; without one, a text wider than three
  // quarters of the screen is wrapped first.
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  int32_t LineCount() const;

 protected:
  void Paint() override;
  void FitToLabel();

 private:
  std::string text_;
};
