#include "platform/system/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system/SysFiles.h"

namespace sys {

FileLock::~FileLock() { Release(); }

bool FileLock::Lock(int fd, const std::string& path) {
  if (fd < 0) return false;
  struct stat held {};
  struct stat named {};
  // After the lock is taken the name must still lead to the locked file: the
  // previous holder may have removed it in between.
  const bool ok = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
                  ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                  named.st_dev == held.st_dev && named.st_ino == held.st_ino;
  if (!ok) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

bool FileLock::CreateNew(const std::string& path) {
  Release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 && !Lock(fd, path)) {
    ::unlink(path.c_str());
    return false;
  }
  return fd >= 0;
}

bool FileLock::Take(const std::string& path, bool create) {
  Release();
  const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
  return Lock(::open(path.c_str(), flags, 0600), path);
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void FileLock::ReleaseAndRemove() {
  if (fd_ >= 0) ::unlink(path_.c_str());
  Release();
}

std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) {
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0077) == 0)
      return folder + "/";
  }
  return TempFolder();
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace sys
