/*
 * Builds the register afresh at each call from the element hooks as they then stand, so it is best
 * asked for once the main window has filled them.
 */
#include "edit/elements/ElementsRegister.h"

#include "edit/elements/ElemHooks.h"

THookRegister ElementsHookRegister() {
  const TElemHooks& h = ElemHooks();
  return {
      InstalledHook("ElemHooks.UpdateActions", h.UpdateActions),
      InstalledHook("ElemHooks.FocusMainWindow", h.FocusMainWindow),
      InstalledHook("ElemHooks.ImportLibraryMaterials", h.ImportLibraryMaterials),
      InstalledHook("ElemHooks.ImportLibrarySections", h.ImportLibrarySections),
      InstalledHook("ElemHooks.EditNewSections", h.EditNewSections),
  };
}
