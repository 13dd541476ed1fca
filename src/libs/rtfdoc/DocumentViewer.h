// Showing a finished document: the viewer the settings name ("Lister", or
// "Lister-o" for printing), run from an argument list, or the desktop's
// opener when none is named and always for the PDF copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelrtf {

// A command line of the settings as words: blanks separate them, double
// quotes group blanks into a word and are dropped.
std::vector<std::string> SplitCommandWords(const std::string& command);

// rtf_list: an odd mode shows the document itself when it can be read, with
// the viewer of "gets/Lister" (|mode| above 2: "gets/Lister-o"); otherwise
// the PDF beside it is shown. A positive mode waits for a named viewer to
// end. 1 when a viewer was started; 0, after a message where one helps,
// otherwise.
int32_t ListDocument(const std::string& path, int32_t mode);

}  // namespace zelrtf
