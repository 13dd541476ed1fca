#include "foundation/gui/UiProcs.h"

#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"

TForm* ActiveFloatingTool = nullptr;
TForm* ActiveAutoHideTool = nullptr;
TMouseSettingReader MouseSettingReader = nullptr;

namespace {
TCursor rememberedCursor = crArrow;
}

int32_t GetShiftStateBits() {
  TShiftState s = CurrentShiftState();
  return ((s & ssShift) ? 1 : 0) + ((s & ssAlt) ? 2 : 0) + ((s & ssCtrl) ? 4 : 0);
}

bool MouseMovePending() { return MouseMovePendingInQueue() || PointerInputPending(); }

bool PendingMouseDelta(int32_t& dx, int32_t& dy) {
  dx = dy = 0;
  if (!MouseMovePending()) return false;
  TPoint now = GetCursorPos(), then = LastMessageCursorPos();
  dx = now.x - then.x;
  dy = now.y - then.y;
  return dx != 0 || dy != 0;
}

void DisableMouseAcceleration() { SetSystemMouseParameters({0, 0, 0}); }

void RestoreMouseAcceleration() {
  TMouseParameters p{4, 0, 1};
  int32_t v;
  if (MouseSettingReader) {
    if (MouseSettingReader("MouseThreshold1", v)) p.Threshold1 = v;
    if (MouseSettingReader("MouseThreshold2", v)) p.Threshold2 = v;
    if (MouseSettingReader("MouseSpeed", v)) p.Acceleration = v;
  }
  SetSystemMouseParameters(p);
}

void SetSystemArrowCursor(TCursor cursor) {
  rememberedCursor = cursor;
  Screen->SetCursor(cursor);
}

// Not the Windows NT family: the standard arrow comes back.
void RestoreSystemArrowCursor() { Screen->SetCursor(crDefault); }

TCursor RememberedArrowCursor() { return rememberedCursor; }

int64_t ScreenColorCount() {
  int bits = ScreenBitsPerPixel();
  // 32 bits per pixel would overflow a 32-bit count; the count is 64-bit.
  return bits >= 63 ? INT64_MAX : int64_t(1) << bits;
}

bool ScreenHasPalette() { return false; }
bool DeviceHasPalette(const TCanvas*) { return false; }

bool ComboHasChoice(const TComboBox* combo) {
  int n = combo->Items()->Count();
  return n > 1 || (n == 1 && combo->ItemIndex() < 0);
}

void CheckAndHide(TCheckBox* checkBox) {
  if (checkBox->Enabled()) checkBox->SetChecked(true);
  checkBox->Hide();
}

void SetCheckAndShow(TCheckBox* checkBox, bool checked) {
  checkBox->SetChecked(checkBox->Enabled() && checked);
  if (!checkBox->Visible()) checkBox->Show();
}

TCheckBoxState CheckStateFromValue(int32_t v) {
  if (v == -1) return TCheckBoxState::cbGrayed;
  if (v == 1) return TCheckBoxState::cbChecked;
  return TCheckBoxState::cbUnchecked;
}

bool CheckBoxMarked(const TCheckBox* checkBox) { return checkBox->State() != TCheckBoxState::cbUnchecked; }

void HideRedundantSeparators(TMenuItem* level) {
  int count = 0;
  int n = level->Count();
  for (int i = 0; i < n; ++i) {
    TMenuItem* item = level->Items(i);
    if (item->IsLine()) {
      bool show = count > 0 && i > 0 && i < n - 1;
      item->SetVisible(show);
      if (show) count = 0;
    } else {
      if (item->Visible()) ++count;
      if (item->Count() > 0) HideRedundantSeparators(item);
    }
  }
  // A separator left at the end of what shows goes too.
  for (int i = n - 1; i >= 0; --i) {
    TMenuItem* item = level->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) item->SetVisible(false);
    break;
  }
}

void HideRedundantSeparators(TMenu* menu) {
  // Change notices of a main menu wait until the work is done.
  auto notify = menu->OnChange;
  bool isMain = dynamic_cast<TMainMenu*>(menu) != nullptr;
  if (isMain) menu->OnChange = nullptr;
  HideRedundantSeparators(menu->Items());
  if (isMain) menu->OnChange = notify;
}

void CopyAction(TAction* target, const TAction* source, bool withEvents) {
  target->SetCaption(StripMenuCaption(source->Caption()));
  target->SetHelpContext(source->HelpContext());
  target->SetImageIndex(source->ImageIndex());
  target->SetShortCut(source->GetShortCut());
  target->Tag = source->Tag;
  target->SetHint(source->Hint());
  if (withEvents) {
    target->OnUpdate = source->OnUpdate;
    target->OnExecute = source->OnExecute;
    target->OnHint = source->OnHint;
  }
}

void SetDialogControlText(TOpenDialog* dialog, int32_t controlId, const std::string& text) {
  dialog->SetControlText(controlId, text);
}

void SetActiveFloatingTools(TForm* tool, TForm* autoHideTool) {
  ActiveFloatingTool = tool;
  ActiveAutoHideTool = autoHideTool;
}

void ForgetFloatingTools(TForm* tool, TForm* autoHideTool) {
  auto given = [&](TForm* f) { return f && (f == tool || f == autoHideTool); };
  if (given(ActiveFloatingTool)) ActiveFloatingTool = nullptr;
  if (given(ActiveAutoHideTool)) ActiveAutoHideTool = nullptr;
}
