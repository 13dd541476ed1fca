// Showing (or printing) a finished document in a viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtfdoc {

// An odd view mode shows the RTF document in the viewer the settings name
// ("Lister", "Lister-o" to print, for a mode beyond 2), split into words, or
// by the desktop's opener when none is named; otherwise, or when the
// document is gone, its PDF beside it goes to the desktop's opener. A positive mode waits for the viewer to end. 1 when a
// viewer was started.
int32_t ListDocument(const std::string& path, int32_t viewMode);

// A command line split into words at blanks outside double quotes.
std::vector<std::string> SplitCommandWords(const std::string& line);

}  // namespace rtfdoc
