// A group caption or label drawn bold, as the result dialogs show their
// group titles; the controls inside a group keep the normal style.
#pragma once

class TControl;

void BoldCaption(TControl* c);
