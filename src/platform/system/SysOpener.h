// The desktop's opener: a document or a web address handed to the program
// the desktop chooses for it (xdg-open), always as one argument of its own,
// never through a shell.
#pragma once

#include <functional>
#include <string>

namespace sys {

// Starts the opener for the target without waiting for it; false when it
// could not be started or the target is empty or would read as an option.
bool OpenWithDesktop(const std::string& target);

// Replaces the opener (tests watch what would be opened); an empty function
// brings the desktop's back.
using TDesktopOpener = std::function<bool(const std::string& target)>;
void SetDesktopOpener(TDesktopOpener opener);

}  // namespace sys
