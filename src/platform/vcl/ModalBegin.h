// What steps aside as a modal form or message box is about to show, besides
// the application's OnModalBegin (which start-up's splash takes for itself):
// a hint that floats over a view would stay over the dialog. Unset: nothing.
#pragma once

class TObject;

using TModalBeginProc = void (*)();
extern TModalBeginProc ModalBeginProc;

// The application's OnModalBegin, then ModalBeginProc.
void NotifyModalBegin(TObject* sender);
