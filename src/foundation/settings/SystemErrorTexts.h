// What went wrong with a file, in the user's words from the program's text
// table: the system's reason for a failed file operation, the file it
// concerns, and the whole message of a record-store failure.
#pragma once

#include <cstdint>
#include <string>

// The reason for an error number of the system ("no space is left on the
// disk"); a number without words of its own is named by its number.
std::string SystemErrorText(int error);
// "<path>: <reason>"; the path alone when the reason is unknown (0), the
// reason alone when the path is empty.
std::string FileErrorText(const std::string& path, int error);
// A record-store failure: the text of its code, then the file and the reason
// where known. Installed as the stores' words once the text table is open.
std::string SwapErrorMessage(uint8_t code, int error, const std::string& path);
