// The folder of the program file, beside which the text tables, presets and
// libraries lie, and the few program-wide folder and print texts that start
// from it. Start-up fixes them; until then the folder of the running
// executable stands in.
#pragma once

#include <string>

// With a trailing '/'; empty until start-up sets it.
extern std::string ProgramDir;
// Where new model files are made; starts as ProgramDir.
extern std::string ModelDir;
// Where the per-language document files of the design codes lie; starts as ProgramDir.
extern std::string DocumentDir;
// The remark line of printed pages; empty at start, set by the print dialog.
extern std::string PrintRemark;

// ProgramDir once set, otherwise the executable's folder (with a trailing '/').
std::string ProgramFolder();

// Sets ProgramDir (a trailing '/' added when missing) and starts ModelDir and
// DocumentDir there.
void SetProgramFolders(const std::string& programDir);
// Clears the four texts, as at program end.
void ClearProgramFolders();
