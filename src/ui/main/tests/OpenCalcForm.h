// The calculation window a test's run has open, if any, and the user's OK
// on it once a run waits for one.
#pragma once

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "ui/main/frSzamitas.h"

inline TfrmSzamitas* OpenCalcForm() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TfrmSzamitas*>(Screen->Forms(i))) return f;
  return nullptr;
}

// Starts the timer clicking OK on the calculation window whenever a run
// waits for it.
inline void ClickCalcOkWhenShown(TTimer& timer) {
  timer.SetInterval(20);
  timer.OnTimer = [](TObject*) {
    if (TfrmSzamitas* f = OpenCalcForm(); f && f->btnOK->Visible()) f->btnOK->Click();
  };
  timer.SetEnabled(true);
}
