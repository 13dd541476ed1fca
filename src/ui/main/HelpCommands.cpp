/*
 * Answers help requests and works out the anchor or context they ask for. CheckHelpFile tests for
 * an old help file first and only then tries the shell; its short form supplies the program's own
 * callbacks. Nothing is kept between calls.
 */
#include "ui/main/HelpCommands.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/SystemProcs.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MessageBoxes.h"

THelpAnswer CheckHelpFile(const std::string& helpFile, const std::string& anchor,
                          const std::function<int32_t(const std::string&, const std::string&)>& shellOpen,
                          const std::function<void(const std::string&)>& errorBox) {
  if (IsWinHelpFile(helpFile)) return {true, true};
  if (shellOpen(helpFile, anchor) > 32) return {true, false};
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
  const std::string name = helpFile.substr(helpFile.find_last_of('/') + 1);
  errorBox(ProgramText(kHelpErrorTitle) + "|" + Format(ProgramText(kHelpErrorText), name));
  return {false, false};
}

THelpAnswer CheckHelpFile(const std::string& helpFile, const std::string& anchor) {
  return CheckHelpFile(helpFile, anchor, ShellOpenAt, [](const std::string& text) { shell::ShowError(text, 0); });
}

std::string HelpAnchor(int32_t command, intptr_t data) {
  const bool context = command == kHelpContextCommand || command == kHelpContextPopupCommand;
  // An empty anchor opens the file at its start, also for zero, negative numbers and the window's
  // own context.
  if (!context || data <= 0 || data == kWindowHelpContext) return {};
  return "hc" + std::to_string(data);
}

bool WindowHelpHandles(int32_t command, intptr_t data) {
  return command == kHelpContextCommand || (command == kHelpContextPopupCommand && data == kWindowHelpContext);
}

int32_t ContextHelpNumber(const std::array<TPaletteHelp, 6>& palettes, int32_t pageIndex) {
  for (const TPaletteHelp& p : palettes)
    if (p.Visible) return p.Context;
  // A page outside the table gives context 0.
  if (pageIndex < 0 || pageIndex >= int32_t(kPageHelpContexts.size())) return 0;
  return kPageHelpContexts[size_t(pageIndex)];
}
