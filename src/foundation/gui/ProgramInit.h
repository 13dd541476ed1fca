// Start-up and shut-down of the program-wide state: run once before the
// main window is made, and once when it is gone.
#pragma once

#include <string>

// programDir: the program folder (with or without a trailing '/'); empty for
// the folder of the running executable. Raises EKorvError when a text table
// cannot be opened.
void InitializeProgram(const std::string& programDir = std::string());
void FinalizeProgram();
