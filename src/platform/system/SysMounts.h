// The roots of the file systems a user keeps files on: the system's root and
// every mounted disk, removable medium or network share, read from the
// kernel's table of mounts. Memory, kernel and device file systems are left
// out, and so are mounts inside the system's own folders.
#pragma once

#include <string>
#include <vector>

namespace sys {

// The roots in a mount table's text (the format of /proc/self/mounts):
// "/" first, then the others in the table's order, each once.
std::vector<std::string> ParseMountRoots(const std::string& table);
// The roots of the running system; "/" alone when the table cannot be read.
std::vector<std::string> FileSystemRoots();

}  // namespace sys
