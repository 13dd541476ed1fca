// The text ids the program's sources use, checked against the text tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Walks the .cpp and .h files under sourceFolder (test folders left out)
// and reports on stderr every text id used there that its table lacks:
// a number passed to ProgramText or DocumentText, a named text-id constant
// (kTextX, kXText, kXTextId) given a number, and the numbers of a table of
// text ids (kXTexts[], kXTextIds[]). Answers the number of missing ids.
int ReportMissingTextIds(const std::string& sourceFolder, const std::map<int32_t, std::string>& program,
                         const std::map<int32_t, std::string>& document);
