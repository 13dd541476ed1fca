// Message texts the literal scan must find, and literals it must let pass.
#include <cstdint>
#include <string>

std::string ProgramText(int32_t id);
void ShowError(const std::string& text);
void ShowWarning(const std::string& text, int32_t mode);
void SetCaption(const std::string& text);

constexpr const char* kWrittenTitle = "Fehler|";

void Shows(int32_t n) {
  ShowError("Hiba|" + ProgramText(470));
  ShowError(ProgramText(1427) + "|" +
            "Itt nem lehet lyuk.");
  ShowWarning(ProgramText(472) + "|" + std::to_string(n) + " %", 0);
  SetCaption("OK");
  SetCaption("X");
  SetCaption("%s (%d)");
  // ShowError("Words in a comment do not count.");
  const char* filter = "Model files (*.kvs)|*.kvs";
  ShowWarning(std::string(filter) + "\r\n", 1);
}
