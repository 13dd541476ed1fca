// The detail text of one calculated joint and case: the calculator's text
// tidied under a heading with the case's title, in a fixed-width font, with
// a button that copies the whole text to the clipboard.
#pragma once

#include <string>
#include <vector>

#include "ui/controls/frPos.h"

class TLabel;
class TMemo;

class TfrmJointOUT : public TParForm {
 public:
  explicit TfrmJointOUT(TComponent* AOwner);

  // The text and its title line; the text is tidied when it is set.
  void SetText(const std::vector<std::string>& lines, const std::string& title);
  // The whole text to the clipboard.
  bool CopyText() const;

  TMemo* reOUTFile = nullptr;
  TLabel* lblOut = nullptr;
  TButton* btnCopy = nullptr;
};
