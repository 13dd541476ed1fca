// The model-view tasks reach the dialogs and the system above them through
// their hooks: the program binds them when its main window is made and
// unbinds them when it goes.
#pragma once

class TForm;

// Dialogs the tasks open are owned by owner.
void BindTaskHooks(TForm* owner);
void UnbindTaskHooks();
