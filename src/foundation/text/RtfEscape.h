// Plain texts of the program (UTF-8) made into RTF characters, so that no
// name, title or cell can open or close a group or start a control word of
// the document it is written into.
#pragma once

#include <string>
#include <string_view>

// Appends text to out: "\", "{" and "}" escaped with a backslash; a tab as
// "\tab " and a line end as "\line " (a CR before an LF goes with it); other
// control characters dropped; every character above 127 as "\uN" (N the
// signed 16-bit unit RTF asks for, a pair of units beyond the first plane)
// followed by its Windows-1252 byte as "\'xx", or "?" where that code page
// lacks it. A byte that is not part of well-formed UTF-8 counts as a
// Windows-1252 character.
void AppendRtfEscaped(std::string& out, std::string_view text);
std::string RtfEscaped(std::string_view text);
