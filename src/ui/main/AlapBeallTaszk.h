// The preferences action's one-shot task: it shows the preferences dialog
// while it is the current task, so that no tool runs under the dialog, and
// ends itself when the dialog closes.
#pragma once

#include <functional>

#include "ui/main/Preferences.h"
#include "ui/views/TaskObj.h"

class TComponent;

class TAlapBeallTaszk : public TTaskObj {
 public:
  // owner: the dialog's owner; effects: what OK changes in the running
  // program; focusView gives the keyboard back to the active view afterwards.
  TAlapBeallTaszk(TComponent* owner, TPreferenceEffects effects, std::function<void()> focusView);
  void Start() override;

 private:
  TComponent* owner_;
  TPreferenceEffects effects_;
  std::function<void()> focusView_;
};
