// File operations of the model library, done soundly: a copy is written
// whole before it takes the target's name, a move across file systems copies,
// checks the copy and only then deletes, deletion goes to the user's trash
// (the freedesktop.org trash), and every failure comes back with its reason.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sys {

struct FileOpFailure {
  std::string path;
  std::string reason;
};

// Pairs of (source, target) paths.
using FilePairs = std::vector<std::pair<std::string, std::string>>;
// Copies each source to its target, replacing a file there.
std::vector<FileOpFailure> CopyFiles(const FilePairs& pairs);
// Moves each source to its target, replacing a file there.
std::vector<FileOpFailure> MoveFiles(const FilePairs& pairs);
// Nobody may write the file.
bool IsReadOnlyFile(const std::string& path);
// Puts each file into the trash of its file system: the home trash
// ($XDG_DATA_HOME/Trash) for the user's file system, else the file
// system's own ".Trash-<uid>"; a file that cannot be put there stays.
std::vector<FileOpFailure> TrashFiles(const std::vector<std::string>& files);
// Renames a file; never over an existing one.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string& reason);
bool MakeFolder(const std::string& path, std::string& reason);
// The home trash folder ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash), without a trailing '/'.
std::string HomeTrashFolder();

}  // namespace sys
