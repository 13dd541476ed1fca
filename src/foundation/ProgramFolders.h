// The folder of the program file, beside which the text tables, presets and
// libraries lie. Start-up fixes it; until then the folder of the running
// executable stands in.
#pragma once

#include <string>

// With a trailing '/'; empty until start-up sets it.
extern std::string ProgramDir;

// ProgramDir once set, otherwise the executable's folder (with a trailing '/').
std::string ProgramFolder();
