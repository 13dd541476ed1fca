/*
 * Passes requests from the foundation to functions that higher layers install through global
 * pointers, which start out null. The wrappers test their pointer at each call, so a hook may be
 * set or cleared between calls, and a call without one still ends in a defined way: text on
 * standard error, a no, zeros, an empty string or no action. ProgramText and DocumentText treat
 * the global text tables in the same manner.
 */
#include "foundation/settings/ShellHooks.h"

#include <cstdio>

#include "foundation/settings/StringTable.h"

TMessageBoxProc ShowWarningProc = nullptr;
TMessageBoxProc ShowInfoProc = nullptr;
TErrorBoxProc ShowErrorProc = nullptr;
TAskYesNoProc AskYesNoProc = nullptr;
TFileNameProc OpenModelFileNameProc = nullptr;
TFontInstalledProc FontInstalledProc = nullptr;
TExceptionMessageProc ShowExceptionMessageProc = nullptr;
TProcessMessagesProc ProcessMessagesProc = nullptr;
TScreenSizeProc ScreenSizeProc = nullptr;
TSuspendProc SuspendCoordinateWindowProc = nullptr;
TAskQuestionProc AskQuestionProc = nullptr;

void ShowWarning(const std::string& text, int32_t mode) {
  if (ShowWarningProc) {
    ShowWarningProc(text, mode);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

void ShowInfo(const std::string& text, int32_t mode) {
  if (ShowInfoProc) {
    ShowInfoProc(text, mode);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

void ShowError(const std::string& text) {
  if (ShowErrorProc) {
    ShowErrorProc(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

bool AskYesNo(const std::string& text, int32_t mode) {
  if (AskYesNoProc) return AskYesNoProc(text, mode);
  std::fprintf(stderr, "%s\n", text.c_str());
  return false;
}

void ShowExceptionMessage(int32_t contextText, const std::string& message) {
  if (ShowExceptionMessageProc) {
    ShowExceptionMessageProc(contextText, message);
    return;
  }
  // ProgramText gives an empty string while its table is not open; the exception's message is
  // printed even then.
  std::fprintf(stderr, "%s: %s\n", ProgramText(contextText).c_str(), message.c_str());
}

// Unlike AskYesNo, an unset hook prints nothing here.
bool AskQuestion(const std::string& text) { return AskQuestionProc && AskQuestionProc(text); }

void ProcessMessages() {
  if (ProcessMessagesProc) ProcessMessagesProc();
}

void ScreenSize(int32_t& width, int32_t& height) {
  // Zeroed first so that both outputs are defined without a hook; callers must be ready for a size
  // of 0.
  width = height = 0;
  if (ScreenSizeProc) ScreenSizeProc(width, height);
}

void SuspendCoordinateWindow(bool suspend) {
  if (SuspendCoordinateWindowProc) SuspendCoordinateWindowProc(suspend);
}

std::string OpenModelFileName() { return OpenModelFileNameProc ? OpenModelFileNameProc() : std::string(); }

bool FontInstalled(const std::string& face) { return FontInstalledProc && FontInstalledProc(face); }

std::string ProgramText(int32_t id) { return ProgramTexts ? ProgramTexts->GetText(id) : std::string(); }

std::string DocumentText(int32_t id) { return DocumentTexts ? DocumentTexts->GetText(id) : std::string(); }
