#include "ui/main/ApplicationErrors.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFileError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

namespace {
constexpr int32_t kProgramErrorTitleTextId = 2609;

void SplitBoxText(const std::string& text, std::string& title, std::string& message) {
  const size_t bar = text.find('|');
  if (bar == std::string::npos) {
    title = Application->Title;
    message = text;
  } else {
    title = text.substr(0, bar);
    message = text.substr(bar + 1);
  }
}
}  // namespace

void ShowError(const std::string& text, int) {
  std::string title, message;
  SplitBoxText(text, title, message);
  Application->MessageBox(message, title, MB_OK | MB_ICONERROR);
}

void ShowProgramWarning(const std::string& text, int) {
  std::string title, message;
  SplitBoxText(text, title, message);
  Application->MessageBox(message, title, MB_OK | MB_ICONWARNING);
}

std::string ExceptionBoxText(const std::exception& e) {
  if (const auto* swap = dynamic_cast<const ESwapFileError*>(&e)) {
    // Codes without a text of their own give the title alone.
    const std::string code = swap->Code < 7 ? ProgramText(kSwapErrorTextIds[swap->Code]) : std::string();
    return ProgramText(kSwapErrorTitleTextId) + "|" + code;
  }
  return ProgramText(kProgramErrorTitleTextId) + "|" + e.what();
}

void HandleApplicationException(TObject*, const std::exception& e) {
  std::string title, message;
  SplitBoxText(ExceptionBoxText(e), title, message);
  if (Application->MessageBox(message, title, MB_OKCANCEL | MB_ICONERROR) != IDOK) Application->Terminate();
}
