// The document library's message boxes, beeps, file dialogs, the caller's
// own controls, and the program's version data.
#include "libs/rtfdoc/ui/ZelUiTable.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Dialogs.h"

#include <cstring>
#include <memory>
#include <string>

namespace zelui {

namespace {

// Copies a text into a caller's buffer when it fits whole; its length, or 0.
int32_t BoxesCopy(const std::string& text, char* buffer, int32_t size) {
  // The size must leave room for the closing zero: a text of 6 characters needs a buffer of at
  // least 7. On 0 the buffer is left as it was; an empty text that fits also gives 0.
  if (!buffer || size <= 0 || text.size() >= size_t(size)) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return int32_t(text.size());
}

// "Name\0pattern\0...\0\0" as the dialog's "Name|pattern|..." (at most 64 pairs).
std::string BoxesFilter(const char* pairs) {
  std::string filter;
  if (!pairs) return filter;
  // Counts single strings, so 128 are 64 pairs. An empty string ends the list, even in the place
  // of a pattern.
  for (int n = 0; n < 128 && *pairs; ++n) {
    if (!filter.empty()) filter += '|';
    filter += pairs;
    pairs += std::strlen(pairs) + 1;
  }
  return filter;
}

}  // namespace

int32_t Box(const char* text, const char* caption, int32_t icon, int32_t buttons) {
  // Off the windows' thread no box is shown, and the answer is the same 0 as for No.
  if (!OnGuiThread()) return 0;
  UINT flags = MB_TASKMODAL;
  if (icon == ZelIconError) flags |= MB_ICONERROR;
  else if (icon == ZelIconQuestion) flags |= MB_ICONQUESTION;
  else if (icon == ZelIconInformation) flags |= MB_ICONINFORMATION;
  // Any value other than the yes-no one gives a plain OK box.
  flags |= buttons == ZelButtonsYesNo ? MB_YESNO : MB_OK;
  const int answer = MessageBox(nullptr, text ? text : "", caption ? caption : "", flags);
  return answer == IDYES || answer == IDOK ? 1 : 0;
}

// Pitch and length are ignored; the system's own beep sounds.
void Beep(int32_t, int32_t) {
  if (OnGuiThread()) SystemBeep();
}

void SetBarPosition(void* bar, int32_t position) {
  if (!OnGuiThread()) return;
  // The cast gives null both for a handle without a control and for a control that is no progress
  // bar, so either is ignored.
  if (auto* b = dynamic_cast<TProgressBar*>(TWinControl::FindControl(static_cast<HWND>(bar))))
    b->SetPosition(position);
}

void SetControlText(void* control, const char* text) {
  if (!OnGuiThread()) return;
  if (TWinControl* c = TWinControl::FindControl(static_cast<HWND>(control))) c->SetCaption(text ? text : "");
}

int32_t FileDialog(void* owner, int32_t save, const char* title, const char* filter, const char* defaultExt,
                   const char* startFolder, char* fileName, int32_t size) {
  // The name buffer works both ways: it holds the suggested name on entry and the chosen path on
  // success.
  if (!OnGuiThread() || !fileName || size <= 0) return 0;
  (void)owner;  // the dialog is modal to the application
  // The dialog has no owner component, so this pointer alone frees it, on each way out.
  std::unique_ptr<TOpenDialog> dialog(save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
  dialog->Title = title ? title : "";
  dialog->Filter = BoxesFilter(filter);
  dialog->FilterIndex = 1;
  dialog->DefaultExt = defaultExt ? defaultExt : "";
  dialog->InitialDir = startFolder ? startFolder : "";
  // The length is bounded by the buffer, in case the name has no closing zero.
  dialog->FileName = std::string(fileName, strnlen(fileName, size_t(size)));
  dialog->Options = ofHideReadOnly | ofNoChangeDir | ofEnableSizing | (save ? TOpenOptions(ofOverwritePrompt) : TOpenOptions(0));
  if (!dialog->Execute()) return 0;
  // A path too long for the buffer answers 0 like a cancelled dialog, and the buffer keeps its old
  // name.
  return BoxesCopy(dialog->FileName, fileName, size) > 0 ? 1 : 0;
}

int32_t VersionValue(const char* name, char* buffer, int32_t size) {
  if (!name) return 0;
  // Names are compared exactly, including case; an unknown one answers 0.
  const std::string wanted = name;
  if (wanted == "ProductName" || wanted == "InternalName") return BoxesCopy("Korvan", buffer, size);
  if (wanted == "FileDescription") return BoxesCopy("Korvan", buffer, size);
  if (wanted == "ProductVersion" || wanted == "FileVersion") return BoxesCopy(KORVAN_PRODUCT_VERSION, buffer, size);
  return 0;
}

}  // namespace zelui
