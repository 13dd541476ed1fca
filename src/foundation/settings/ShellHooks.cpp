#include "foundation/settings/ShellHooks.h"

#include <cstdio>

#include "foundation/settings/StringTable.h"

TMessageBoxProc ShowWarningProc = nullptr;
TErrorBoxProc ShowErrorProc = nullptr;
TFileNameProc OpenModelFileNameProc = nullptr;
TFontInstalledProc FontInstalledProc = nullptr;

void ShowWarning(const std::string& text, int32_t mode) {
  if (ShowWarningProc) {
    ShowWarningProc(text, mode);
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

std::string OpenModelFileName() { return OpenModelFileNameProc ? OpenModelFileNameProc() : std::string(); }

bool FontInstalled(const std::string& face) { return FontInstalledProc && FontInstalledProc(face); }

std::string ProgramText(int32_t id) { return ProgramTexts ? ProgramTexts->GetText(id) : std::string(); }

std::string DocumentText(int32_t id) { return DocumentTexts ? DocumentTexts->GetText(id) : std::string(); }
