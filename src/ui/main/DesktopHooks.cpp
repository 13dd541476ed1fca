/*
 * Holds the one hook table and tests each hook before the call, because calling an empty
 * std::function throws.
 */
#include "ui/main/DesktopHooks.h"

TDesktopHooks DesktopHooks;

void DesktopUnitsChanged() {
  if (DesktopHooks.UnitsChanged) DesktopHooks.UnitsChanged();
}

void DesktopValidateAllViews() {
  if (DesktopHooks.ValidateAllViews) DesktopHooks.ValidateAllViews();
}

TKorvDataBase* DesktopOpenModel() { return DesktopHooks.OpenModel ? DesktopHooks.OpenModel() : nullptr; }
