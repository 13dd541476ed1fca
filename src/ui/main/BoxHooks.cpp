#include "ui/main/BoxHooks.h"

#include <exception>

#include "foundation/settings/ShellHooks.h"
#include "ui/main/ExceptionMessages.h"
#include "ui/main/MessageBoxes.h"

namespace {

void WarningBox(const std::string& text, int32_t mode) { shell::ShowWarning(text, uint8_t(mode)); }
void InfoBox(const std::string& text, int32_t mode) { shell::ShowInfo(text, uint8_t(mode)); }
void ErrorBox(const std::string& text) { shell::ShowError(text, 1); }
bool YesNoBox(const std::string& text, int32_t mode) { return shell::AskYesNo(text, uint8_t(mode)); }
bool QuestionBox(const std::string& text) { return shell::AskYesNo(text, 1); }

// Called from an operation's handler: the exception is still being handled
// then; called without one, the message is shown as it stands.
void ExceptionBox(int32_t contextText, const std::string& message) {
  if (std::current_exception())
    shell::ShowExceptionMessage(ProgramText(contextText));
  else
    shell::ShowError(ProgramText(contextText) + "|" + message, 1);
}

}  // namespace

void InstallMessageBoxes() {
  ShowWarningProc = WarningBox;
  ShowInfoProc = InfoBox;
  ShowErrorProc = ErrorBox;
  AskYesNoProc = YesNoBox;
  AskQuestionProc = QuestionBox;
  ShowExceptionMessageProc = ExceptionBox;
}
