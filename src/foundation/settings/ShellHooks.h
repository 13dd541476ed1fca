// Services that the foundation uses but that live above it: the program's
// message boxes (application shell), the open model's file name (model view
// desktop) and the installed fonts (screen). The owners fill these hooks in
// at start-up; until then the foundation gets the neutral answer written
// beside each. Also the short way to a text of the open text tables.
#pragma once

#include <cstdint>
#include <string>

// text = title "|" message; mode as the shell's boxes take it.
using TMessageBoxProc = void (*)(const std::string& text, int32_t mode);
// Unset: the text goes to the standard error stream, so a failure is never
// silent.
extern TMessageBoxProc ShowWarningProc;
void ShowWarning(const std::string& text, int32_t mode);
// The shell's information box (text = title "|" message); unset: standard
// error.
extern TMessageBoxProc ShowInfoProc;
void ShowInfo(const std::string& text, int32_t mode);
// The shell's error box (text = title "|" message); unset: standard error.
using TErrorBoxProc = void (*)(const std::string& text);
extern TErrorBoxProc ShowErrorProc;
void ShowError(const std::string& text);

// The shell's yes/no question (text = title "|" question); true for yes.
// Unset: the question goes to the standard error stream and counts as no.
using TAskYesNoProc = bool (*)(const std::string& text, int32_t mode);
extern TAskYesNoProc AskYesNoProc;
bool AskYesNo(const std::string& text, int32_t mode);

// The shell's report of an exception: the context text (by number) and the
// exception's message; unset: standard error.
using TExceptionMessageProc = void (*)(int32_t contextText, const std::string& message);
extern TExceptionMessageProc ShowExceptionMessageProc;
void ShowExceptionMessage(int32_t contextText, const std::string& message);

// A question the user answers yes or no (text = title "|" message); unset:
// no, so that nothing the question guards happens without an answer.
using TAskQuestionProc = bool (*)(const std::string& text);
extern TAskQuestionProc AskQuestionProc;
bool AskQuestion(const std::string& text);

// Lets the window messages that wait run; unset: nothing to run.
using TProcessMessagesProc = void (*)();
extern TProcessMessagesProc ProcessMessagesProc;
void ProcessMessages();

// Width and height of the screen in pixels; unset: 0 and 0.
using TScreenSizeProc = void (*)(int32_t& width, int32_t& height);
extern TScreenSizeProc ScreenSizeProc;
void ScreenSize(int32_t& width, int32_t& height);

// The coordinate window stops (true) or resumes (false) following the
// models that are opened, while a preview reads another model; unset:
// nothing follows.
using TSuspendProc = void (*)(bool suspend);
extern TSuspendProc SuspendCoordinateWindowProc;
void SuspendCoordinateWindow(bool suspend);

// Full file name of the model of the active model view; unset: empty.
using TFileNameProc = std::string (*)();
extern TFileNameProc OpenModelFileNameProc;
std::string OpenModelFileName();

// Whether a font face is installed; unset: no face counts as installed.
using TFontInstalledProc = bool (*)(const std::string& face);
extern TFontInstalledProc FontInstalledProc;
bool FontInstalled(const std::string& face);

// Texts by number from the open program and document text tables; empty
// while a table is not open.
std::string ProgramText(int32_t id);
std::string DocumentText(int32_t id);

// The title of a plain error box, in the user's language.
inline constexpr int32_t kTextErrorTitle = 470;
