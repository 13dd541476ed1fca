// Message texts written into the program's sources instead of taken from the
// text tables.
#pragma once

#include <string>

// Walks the .cpp and .h files under sourceFolder (test folders left out) and
// reports on stderr every string literal that is a message text: a literal of
// words (two or more) passed to a procedure that shows a message, a box or a
// caption, and anywhere a literal of the form "Title|..." whose title is a
// word. Answers the number found.
int ReportLiteralMessages(const std::string& sourceFolder);
