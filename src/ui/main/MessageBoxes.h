// The program's message, question and input boxes: every warning, error,
// question and input of the program goes through these procedures. Each
// builds its box, shows it modally, frees it and answers what the user
// chose. A text is a title, "|" and a message (more "|" belong to the
// message; none: a title alone). The pointer mode: 0 leaves the mouse
// pointer alone, 1 moves it onto the box's focus button, 2 also puts it back
// when the box closes.
//
// The names are those the data side's hooks forward to (ShellHooks.h), so
// they live in a namespace of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types/GraphicsTypes.h"
#include "ui/main/frKvMeN.h"

// While a box is open the model views do not repaint; the view desktop
// fills these in when it exists.
using TViewUpdateProc = void (*)();
extern TViewUpdateProc BeginViewUpdateProc;
extern TViewUpdateProc EndViewUpdateProc;

// Pauses the views' repaints for its lifetime, also when an exception passes.
class TViewUpdatePause {
 public:
  TViewUpdatePause();
  ~TViewUpdatePause();
  TViewUpdatePause(const TViewUpdatePause&) = delete;
  TViewUpdatePause& operator=(const TViewUpdatePause&) = delete;
};

// The looks of a message box.
enum TMessageKind : uint8_t {
  mkWarning = 0, mkError = 1, mkInformation = 2, mkQuestion = 3, mkInput = 4, mkCriticalQuestion = 5
};

// Field specifications of the input box, one string per field: "c" caption
// and "0"/"1" a check box; "r" caption and "0"/"1" a radio button (all of
// one box in one group); "e" label "|" default text an edit.
using TControlArray = std::vector<std::string>;

struct TInputResult {
  int32_t ModalResult = 0;
  // One per field: "1"/"0" for a check box or radio button, the text of an edit.
  TControlArray Values;
};

namespace shell {

void SplitTitleText(const std::string& text, std::string& title, std::string& message);

// The message box; empty captions keep the standard ones. Answers the modal
// result (2 when closed by its corner button or otherwise).
int32_t KvMessageDlg(const std::string& text, uint8_t kind, uint16_t buttons, uint8_t mode, bool defaultNo = false,
                     const std::string& yesCaption = {}, const std::string& noCaption = {});

int32_t ShowWarning(const std::string& text, uint8_t mode);
int32_t ShowError(const std::string& text, uint8_t mode);
int32_t ShowInfo(const std::string& text, uint8_t mode);
bool AskYesNo(const std::string& text, uint8_t mode);
bool AskYesNoDefNo(const std::string& text, uint8_t mode);
bool AskYesNoCaptions(const std::string& text, const std::string& yesCaption, const std::string& noCaption);
int32_t AskYesNoCancel(const std::string& text, uint8_t mode);
int32_t AskYesNoAll(const std::string& text, uint8_t mode);
int32_t AskYesNoCancelAll(const std::string& text, uint8_t mode);
bool AskOkCancel(const std::string& text, uint8_t mode);
bool AskContinue(const std::string& text, uint8_t mode);
// A file that cannot be used: its name and what went wrong.
void ShowFileError(const std::string& name, const std::string& detail);

// The input box. With requireAll, OK is enabled only while every edit holds
// text; maxLength above 0 limits the edits.
void InputFieldsDlg(const std::string& text, const TControlArray& fields, uint16_t buttons, bool requireAll,
                    uint8_t mode, int32_t maxLength, TInputResult& result);

// A title over two right-aligned columns of lines, with OK.
void ShowListsMessage(const std::string& title, const std::vector<std::string>& first,
                      const std::vector<std::string>& second, TColor firstColor, TColor secondColor, uint8_t mode);

// Whether to save the changed model: 6 save, 7 do not save, 4 save under
// another name, 2 cancel.
int32_t AskSaveModel(const std::string& text);

}  // namespace shell
