// Procedures of the user interface shared by the whole program: keyboard and
// mouse state, mouse speed, the system arrow cursor, screen colours, small
// operations on check boxes, combo boxes, menus and actions, and the two
// program-wide references to floating tool windows.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Control.h"

#include <cstdint>
#include <string>

class TComboBox;
class TMenu;
class TMenuItem;
class TAction;
class TOpenDialog;
class TForm;
class TCanvas;

// 1 Shift, + 2 Alt, + 4 Ctrl, as at the last message.
int32_t GetShiftStateBits();
bool MouseMovePending();
// When a mouse move waits: the pointer now minus where it was at the last
// message, true when that is not (0, 0); otherwise (0, 0) and false.
bool PendingMouseDelta(int32_t& dx, int32_t& dy);
void DisableMouseAcceleration();
// Reads the user's mouse settings ("MouseThreshold1", "MouseThreshold2",
// "MouseSpeed"); a value that cannot be read counts as 4, 0 and 1.
void RestoreMouseAcceleration();
// Where RestoreMouseAcceleration reads the user's mouse settings; unset, or
// answering false, means they cannot be read.
using TMouseSettingReader = bool (*)(const std::string& name, int32_t& value);
extern TMouseSettingReader MouseSettingReader;
void SetSystemArrowCursor(TCursor cursor);
void RestoreSystemArrowCursor();
TCursor RememberedArrowCursor();

// 2 to the power of the screen's bits per pixel.
int64_t ScreenColorCount();
// Linux screens and devices are true colour: no palette.
bool ScreenHasPalette();
bool DeviceHasPalette(const TCanvas* device);

bool ComboHasChoice(const TComboBox* combo);
void CheckAndHide(TCheckBox* checkBox);
void SetCheckAndShow(TCheckBox* checkBox, bool checked);
// -1 grayed, 1 checked, anything else unchecked.
TCheckBoxState CheckStateFromValue(int32_t v);
bool CheckBoxMarked(const TCheckBox* checkBox);
// Hides separators that would stand first, last or next to another one.
void HideRedundantSeparators(TMenu* menu);
void HideRedundantSeparators(TMenuItem* level);
void CopyAction(TAction* target, const TAction* source, bool withEvents);
void SetDialogControlText(TOpenDialog* dialog, int32_t controlId, const std::string& text);

// The floating tool window shown last, and the same for those that hide
// themselves; nullptr when none.
extern TForm* ActiveFloatingTool;
extern TForm* ActiveAutoHideTool;
void SetActiveFloatingTools(TForm* tool, TForm* autoHideTool);
void ForgetFloatingTools(TForm* tool, TForm* autoHideTool);
