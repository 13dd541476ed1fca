// The calculation window a test's run has open, if any.
#pragma once

#include "platform/vcl/Application.h"
#include "ui/main/frSzamitas.h"

inline TfrmSzamitas* OpenCalcForm() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TfrmSzamitas*>(Screen->Forms(i))) return f;
  return nullptr;
}
