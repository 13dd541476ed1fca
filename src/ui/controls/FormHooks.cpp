#include "ui/controls/FormHooks.h"

TMenuLoopProc EnterMenuLoopProc = nullptr;
TMenuLoopProc ExitMenuLoopProc = nullptr;

void EnterTaskMenuLoop() {
  if (EnterMenuLoopProc) EnterMenuLoopProc();
}

void ExitTaskMenuLoop() {
  if (ExitMenuLoopProc) ExitMenuLoopProc();
}

TMainWindowProc MainWindowProc = nullptr;

TForm* MainWindow() { return MainWindowProc ? MainWindowProc() : nullptr; }

TDialogAnchorProc DialogAnchorProc = nullptr;

bool DialogAnchor(TPoint& clientPoint) { return DialogAnchorProc && DialogAnchorProc(clientPoint); }

TPaletteRefocusProc PaletteRefocusProc = nullptr;

TWinControl* PaletteRefocus() { return PaletteRefocusProc ? PaletteRefocusProc() : nullptr; }
