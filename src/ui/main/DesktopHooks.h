// What the shell's dialogs and procedures need of the model view desktop
// before the desktop exists: it fills these in when it is created. Each
// unset hook does nothing, or answers that no model is open.
#pragma once

#include <functional>

class TKorvDataBase;

struct TDesktopHooks {
  // The program's unit settings changed: the coordinate window, the result
  // lists of the main window and every view take them.
  std::function<void()> UnitsChanged;
  // Drawing part 0 leaves the invalid set of every view, so that a modal
  // window over them does not start a full redraw.
  std::function<void()> ValidateAllViews;
  // The open model; none: nullptr.
  std::function<TKorvDataBase*()> OpenModel;
};

extern TDesktopHooks DesktopHooks;

// The hooks run by name; an unset one does nothing.
void DesktopUnitsChanged();
void DesktopValidateAllViews();
TKorvDataBase* DesktopOpenModel();
