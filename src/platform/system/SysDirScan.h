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
  // With details: what the entry leads to (links followed for files).
  bool isFile = false;    // a regular file
  bool linkToFolder = false;
  bool readOnly = false;  // nobody may write it
  int64_t size = 0;       // bytes of a file
  int64_t modified = 0;   // seconds since 1970 (UTC)
};

// The entries of folder without "." and ".."; false (and none) when the
// folder cannot be read.
bool ReadFolderNoFollow(const std::string& folder, std::vector<ScanEntry>& out, bool details = false);

// A time as the packed date and time of the system's file records, in local
// time: years since 1980 in bits 31-25, month 24-21, day 20-16, hour 15-11,
// minute 10-5, seconds / 2 in 4-0; 0 for a time before 1980.
uint32_t PackedFileTime(int64_t seconds);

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
