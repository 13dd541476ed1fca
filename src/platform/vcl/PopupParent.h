// A form's window kept above another form's window: while that form runs
// modally the window still takes input, as a modeless window opened from a
// modal dialog (a find box over an editor) must.
#pragma once

class TForm;

// parent nullptr makes form's window one of its own again. The form goes
// before parent's window does (parent owning it sees to that), or is set back
// to nullptr first.
void SetPopupParent(TForm* form, TForm* parent);
// The form whose window form's window is kept above, or nullptr.
TForm* PopupParentOf(const TForm* form);
