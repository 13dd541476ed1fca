#include "platform/system/SharedFile.h"

#include "platform/system/FileFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace sys {

namespace {

// One lock byte per fact, far beyond any real file length. An opener holds a
// shared lock on each fact that is true of it; a new opener asks whether any
// other open file holds the byte that would clash with its wishes.
constexpr off_t kLockBase = off_t(1) << 62;
constexpr off_t kWritePresent = kLockBase + 0;
constexpr off_t kWriteDenied = kLockBase + 1;
constexpr off_t kReadPresent = kLockBase + 2;
constexpr off_t kReadDenied = kLockBase + 3;

bool HeldByOther(int fd, off_t byte) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

bool Hold(int fd, off_t byte) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

}  // namespace

SharedFile::~SharedFile() { Close(); }

SharedFile::SharedFile(SharedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool SharedFile::Open(const std::string& path, FileAccess access, FileShare share,
                      FileCreate create, bool followLinks) {
  Close();
  lastError_ = 0;
  const bool wantsWrite = access != FileAccess::Read;
  const bool wantsRead = access != FileAccess::Write;

  // Locks need a readable descriptor, so a write-only opener still opens the
  // file for reading when it may; the access it asked for is what it records.
  // Without blocking: opening a pipe for reading would wait for a writer.
  int flags = O_CLOEXEC | O_NONBLOCK | (wantsWrite ? O_RDWR : O_RDONLY) | (followLinks ? 0 : O_NOFOLLOW);
  if (create != FileCreate::OpenExisting) flags |= O_CREAT;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0 && access == FileAccess::Write && errno == EACCES)
    fd = ::open(path.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0644);
  if (fd < 0) {
    lastError_ = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    lastError_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  // A regular file never blocks; the flag goes so that reads and writes
  // behave as on any file.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  const bool denyWrite = share != FileShare::DenyNone;
  const bool denyRead = share == FileShare::DenyReadWrite;
  bool clash = (wantsWrite && HeldByOther(fd, kWriteDenied)) ||
               (wantsRead && HeldByOther(fd, kReadDenied)) ||
               (denyWrite && HeldByOther(fd, kWritePresent)) ||
               (denyRead && HeldByOther(fd, kReadPresent));
  if (!clash) {
    // A write-only descriptor cannot hold read locks; it then keeps no record,
    // which only weakens the rule for such rare openers.
    if (wantsWrite) Hold(fd, kWritePresent);
    if (wantsRead) Hold(fd, kReadPresent);
    if (denyWrite) Hold(fd, kWriteDenied);
    if (denyRead) Hold(fd, kReadDenied);
  }
  if (clash) {
    ::close(fd);
    return false;
  }
  if (create == FileCreate::CreateAlways && ::ftruncate(fd, 0) != 0) {
    lastError_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void SharedFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t SharedFile::ReadAt(void* buffer, int64_t n, int64_t offset) const {
  if (fd_ < 0 || n < 0 || offset < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, size_t(n - done), off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

int64_t SharedFile::WriteAt(const void* buffer, int64_t n, int64_t offset) {
  if (fd_ < 0 || n < 0 || offset < 0) return -1;
  auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    const int64_t r = io::Write(fd_, p + done, n - done, offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

bool SharedFile::Truncate(int64_t size) {
  return fd_ >= 0 && size >= 0 && ::ftruncate(fd_, off_t(size)) == 0;
}

int64_t SharedFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return int64_t(st.st_size);
}

bool SharedFile::Sync() { return fd_ >= 0 && io::Sync(fd_) == 0; }

}  // namespace sys
