// Walking folders without being led astray: symbolic links are reported as
// links and never followed, and each folder tells the file system it lies on,
// so a walk over a whole disk can stay on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

struct ScanEntry {
  std::string name;       // the bytes of the name, as the file system has them
  bool isFolder = false;  // a real folder, not a link to one
  bool isLink = false;
  uint64_t device = 0;    // the file system of a folder (0 for other entries)
};

// The entries of folder without "." and ".."; false (and none) when the
// folder cannot be read.
bool ReadFolderNoFollow(const std::string& folder, std::vector<ScanEntry>& out);

// The file system a folder lies on, the folder itself when it is a link;
// false when there is no such entry.
bool FolderDevice(const std::string& folder, uint64_t& device);

// Makes a folder and the folders above it that are missing; false when it
// is still no folder.
bool EnsureFolder(const std::string& folder);

// The text of a name for showing: bytes that are no valid UTF-8 become the
// replacement character U+FFFD; the name itself stays as it is for opening.
std::string DisplayName(const std::string& bytes);

}  // namespace sys
