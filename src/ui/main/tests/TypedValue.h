// A value typed into a measure field and the field left, as the user does:
// the field's exit handler reads the text.
#pragma once

#include <string>

#include "ui/controls/SajatCombo.h"

inline void TypeInto(TTmrCombo* c, const std::string& text) {
  c->SetText(text);
  c->Modified = true;
  if (c->OnExit) c->OnExit(c);
}
