// File and folder services of the operating system, in the terms the rest of
// the program needs: the temporary folder, unique temporary names, free space
// and plain file facts. Folder values end with '/'.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sys {

// The system's shared temporary folder ($TMPDIR, else /tmp), with a
// trailing '/'.
std::string SystemTempFolder();

// The user's private temporary folder (mode 0700) in the system's one, with a
// trailing '/': "korvan-<user number>/", made when missing. A folder of that
// name that is not the user's own, or a link, is never used: the process then
// makes a private folder of its own beside it. The shared folder only when no
// private one can be made.
std::string TempFolder();
// The same folder only when it is the user's "korvan-<user number>/", the
// same for every run; empty when someone else holds that name.
std::string OwnTempFolder();

// Makes folder for the user alone (mode 0700), or takes it when it is
// already a real folder (not a link) of the user's own, narrowing its mode;
// false when neither.
bool MakePrivateFolder(const std::string& folder);

// The user's own folder for what must outlive a run (recovery files):
// $XDG_STATE_HOME/korvan/ when that is an absolute path, else
// ~/.local/state/korvan/; made when missing, mode 0700, never a link at its
// last step, with a trailing '/'. Empty when it cannot be had.
std::string StateFolder();

// The process's current folder, with a trailing '/'.
std::string CurrentFolder();

// Makes folder the process's current folder; false when it cannot.
bool SetCurrentFolder(const std::string& folder);

// Creates an empty file (mode 0600) named prefix + hexadecimal digits +
// ".TMP" in folder (which ends with '/') that did not exist before, and
// returns its full name; the empty string when no file could be created. The
// digits are the process number (8 digits) and a counter, so each process
// has names of its own.
std::string CreateUniqueTempFile(const std::string& folder, const std::string& prefix);
// The same with another extension (with its dot, e.g. "._pr").
std::string CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& extension);

// The number of the process that made a file named by CreateUniqueTempFile
// with that prefix; 0 when the name is not of that form.
int TempFileProcess(const std::string& fileName, const std::string& prefix);

// Creates a folder of the user's own (mode 0700) with a name unique to this
// call, prefix + random characters, in the temporary folder, and returns it
// with a trailing '/'; the empty string when it cannot be made.
std::string CreatePrivateTempFolder(const std::string& prefix);

// Creates a folder of the user's own (mode 0700) in the temporary folder for
// this process's work files: prefix, the process number (8 hexadecimal
// digits), "-" and random characters; with a trailing '/'. Empty when it
// cannot be made. What a process that ended left in such folders goes with
// RemoveEndedProcessFolders.
std::string CreateProcessFolder(const std::string& prefix);
// Removes the folders of CreateProcessFolder with that prefix whose process
// no longer runs (only real folders of the user's own, never through a link).
void RemoveEndedProcessFolders(const std::string& prefix);

// Removes a folder with everything in it (links are removed, not followed);
// false when something stayed.
bool RemoveFolderTree(const std::string& folder);

// Opens a file from outside (a drawing, a library, an exchange file) for
// reading, binary, without waiting: only a regular file opens, and a pipe, a
// device or a folder at the path is refused at once (error EINVAL, EISDIR
// for a folder) instead of blocking the program. Null, with the system's
// error number, when it cannot be opened.
std::FILE* OpenFileForReading(const std::string& path, int& error);

// Free bytes for an unprivileged user on the file system that holds path (or
// its nearest existing parent); -1 when it cannot be found out.
int64_t FreeDiskBytes(const std::string& path);

// Absolute, normalised form of a path (relative names are taken from the
// current folder); the path does not have to exist.
std::string ExpandFileName(const std::string& path);

bool FileExists(const std::string& path);       // a regular file
bool FolderExists(const std::string& path);
int64_t FileSize(const std::string& path);      // -1 when there is no such file
// Last modification of a file as local date and time (days since 30 December
// 1899, the time as the fraction of a day); false when there is no such file.
bool FileModifiedTime(const std::string& path, double& dateTime);
bool RemoveFile(const std::string& path);
bool TruncateFile(const std::string& path, int64_t size);
// Lets the system drop the cached pages of a file about to be replaced
// (only advice; the file is untouched), so that writing its successor reuses
// memory just given back instead of growing the cache: saving a large model
// over itself measured markedly slower without it.
void DropCachedPages(const std::string& path);

// One entry of a folder listing.
struct FolderEntry {
  std::string name;
  bool isFile = false;    // a regular file (links followed)
  bool isFolder = false;  // links followed
  bool hidden = false;    // hidden by this platform's rule: the name starts with '.'
  int64_t size = 0;       // bytes of a regular file
};

// The entries of folder ("" for the current folder), without "." and "..";
// empty when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Whether two names lead to the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Folder of the running executable, with a trailing '/'.
std::string ExecutableFolder();
// Full path of the running executable; empty when the system does not tell.
std::string ExecutablePath();
// The arguments the running program was started with, the program first.
std::vector<std::string> CommandLineArguments();

// Login name of the user running the program.
std::string UserName();

}  // namespace sys
