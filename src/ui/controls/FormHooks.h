// What the base forms use of the task stack and of the main window, which
// lie above the controls. Their owners fill these hooks in at start-up; until
// then each gives the neutral answer written beside it.
#pragma once

#include "platform/types/GraphicsTypes.h"

class TForm;
class TWinControl;

// The task manager's menu-loop events for the current task (a menu of a
// form opened or closed); unset: nothing.
using TMenuLoopProc = void (*)();
extern TMenuLoopProc EnterMenuLoopProc;
extern TMenuLoopProc ExitMenuLoopProc;
void EnterTaskMenuLoop();
void ExitTaskMenuLoop();

// The main window; unset: none (nullptr).
using TMainWindowProc = TForm* (*)();
extern TMainWindowProc MainWindowProc;
TForm* MainWindow();

// Where a parameter dialog without a stored place opens, in the main
// window's client coordinates: at the first tool button of its tool pages,
// below its top panel. Unset: false (no such point).
using TDialogAnchorProc = bool (*)(TPoint& clientPoint);
extern TDialogAnchorProc DialogAnchorProc;
bool DialogAnchor(TPoint& clientPoint);

// The active view, when it is not the control that holds the focus: a
// palette clicked hands it the focus back as it hides. Unset: none.
using TPaletteRefocusProc = TWinControl* (*)();
extern TPaletteRefocusProc PaletteRefocusProc;
TWinControl* PaletteRefocus();
