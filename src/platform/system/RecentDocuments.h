// The desktop's list of recently used documents: the shared bookmark file
// ($XDG_DATA_HOME/recently-used.xbel, default ~/.local/share) that file
// choosers and launchers read. A document added again moves to the front of
// that list by its new time; every other entry stays as it was.
#pragma once

#include <string>

namespace sys {

// The bookmark file of the desktop's recent documents.
std::string RecentDocumentsFile();

// Adds (or refreshes) the document with the absolute path path, as used by
// the application named app. False, with the list untouched, when path is
// not absolute, when the list is not a bookmark file we can read (it is
// never overwritten then), or when it cannot be written.
bool AddToRecentDocuments(const std::string& path, const std::string& app);

}  // namespace sys
