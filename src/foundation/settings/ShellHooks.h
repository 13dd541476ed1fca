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
// The shell's error box (text = title "|" message); unset: standard error.
using TErrorBoxProc = void (*)(const std::string& text);
extern TErrorBoxProc ShowErrorProc;
void ShowError(const std::string& text);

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
