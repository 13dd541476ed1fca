// The units action's one-shot task: it shows the units dialog while it is
// the current task, so that no tool runs under the dialog, and ends itself
// when the dialog closes.
#pragma once

#include <functional>

#include "ui/views/TaskObj.h"

class TComponent;
class TfrmUnits;

// The units dialog while the task shows it; none otherwise.
extern TfrmUnits* frmUnitsShown;

class TMertekegysegTaszk : public TTaskObj {
 public:
  // owner: the dialog's owner; focusView gives the keyboard back to the
  // active view afterwards.
  TMertekegysegTaszk(TComponent* owner, std::function<void()> focusView);
  void Start() override;

 private:
  TComponent* owner_;
  std::function<void()> focusView_;
};
