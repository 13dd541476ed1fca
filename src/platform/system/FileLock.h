// A lock that marks a file as taken by one running process: held while the
// object lives, and dropped by the system when the process ends in any way
// (a crash, kill -9), so a free lock means its owner is gone. Lock files are
// never reached through a symbolic link and must be the user's own.
#pragma once

#include <string>

namespace sys {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Makes path as a new file (mode 0600) and locks it; false when anything
  // stands at that name already or it cannot be made.
  bool CreateNew(const std::string& path);
  // Takes the lock of path without waiting: opens it (made when missing and
  // create is set) and locks it. False when another process holds it, when
  // path is a link or not a regular file of the user's own, or when the file
  // was removed or replaced while the lock was being taken.
  bool Take(const std::string& path, bool create);
  // Lets the lock go; the file stays.
  void Release();
  // Removes the file while still holding its lock, then lets the lock go.
  void ReleaseAndRemove();

  bool Held() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  bool Lock(int fd, const std::string& path);

  int fd_ = -1;
  std::string path_;
};

// The user's runtime folder ($XDG_RUNTIME_DIR when it is a folder of the
// user's own that no one else may enter), else the private temporary folder;
// with a trailing '/'.
std::string RuntimeFolder();

// Whether path itself (not what it leads to) is a symbolic link.
bool IsSymbolicLink(const std::string& path);

}  // namespace sys
