#include "ui/controls/ControlsRegister.h"

#include "ui/controls/FormHooks.h"

THookRegister ControlsHookRegister() {
  return {
      InstalledHook("EnterMenuLoopProc", EnterMenuLoopProc),
      InstalledHook("ExitMenuLoopProc", ExitMenuLoopProc),
      InstalledHook("MainWindowProc", MainWindowProc),
      InstalledHook("PaletteRefocusProc", PaletteRefocusProc),
      InstalledHook("DialogAnchorProc", DialogAnchorProc),
  };
}
