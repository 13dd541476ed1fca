#include "platform/system/AtomicFile.h"

#include "platform/system/FileFaults.h"
#include "platform/system/SysProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

namespace sys {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Siblings are "." + name + "." + process number (hex) + "." + counter (hex)
// + ".new". The longest tail leaves 232 bytes of the 255 a name may have: a
// longer name keeps its beginning, cut at a character, and a hash of the
// whole name, so that the sibling always fits and stays the name's own.
constexpr size_t kNameMax = 255;
constexpr size_t kSiblingExtra = 1 + 1 + 8 + 1 + 8 + 4;

std::string SiblingPrefix(const std::string& target) {
  std::string name = NameOf(target);
  if (name.size() + kSiblingExtra > kNameMax) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    char tail[16];
    std::snprintf(tail, sizeof tail, "~%08X", unsigned(hash));
    size_t keep = kNameMax - kSiblingExtra - std::strlen(tail);
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name = name.substr(0, keep) + tail;
  }
  return "." + name + ".";
}

std::string SiblingStem(const std::string& target) {
  return (FolderOf(target) == "/" ? std::string("/") : FolderOf(target) + "/") + SiblingPrefix(target);
}

bool AllHex(const std::string& text) {
  if (text.empty() || text.size() > 8) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The process number in a sibling's name; 0 when the name is not one of our
// form or does not begin with prefix (any name of our form when empty).
unsigned long SiblingProcess(const std::string& name, const std::string& prefix) {
  if (name.size() < 9 || name[0] != '.' || name.compare(name.size() - 4, 4, ".new") != 0) return 0;
  const std::string body = name.substr(0, name.size() - 4);
  const size_t counterDot = body.rfind('.');
  if (counterDot == std::string::npos || counterDot < 2 || !AllHex(body.substr(counterDot + 1))) return 0;
  const size_t pidDot = body.rfind('.', counterDot - 1);
  if (pidDot == std::string::npos || pidDot < 1) return 0;
  const std::string digits = body.substr(pidDot + 1, counterDot - pidDot - 1);
  if (!AllHex(digits)) return 0;
  if (!prefix.empty() && (pidDot + 1 != prefix.size() || body.compare(0, prefix.size(), prefix) != 0)) return 0;
  return std::strtoul(digits.c_str(), nullptr, 16);
}

// Siblings a crashed process left: removed, so that crashes while saving do
// not fill the folder. Only names of our form (beginning with prefix when
// given) with the number of a process that no longer runs, and only regular
// files of ours.
void RemoveDeadSiblingsOf(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> dead;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const unsigned long pid = SiblingProcess(name, prefix);
    if (pid == 0 || pid > 0x7FFFFFFFul || int(pid) == ProcessId() || ProcessRunning(int(pid))) continue;
    dead.push_back((folder == "/" ? std::string() : folder) + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& path : dead) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(path.c_str());
  }
}

void RemoveDeadSiblings(const std::string& target) { RemoveDeadSiblingsOf(FolderOf(target), SiblingPrefix(target)); }

// True the first time this process writes a work file into folder: only
// then is the folder searched for what crashed saves left there, of every
// name at once. A run writes thousands of work files of their own names
// into one folder; a search per name would read the folder once per file.
// (Calculators on several threads write work files at once.)
bool FirstWorkWriteIn(const std::string& folder) {
  static std::mutex lock;
  static std::unordered_set<std::string> searched;
  std::lock_guard guard(lock);
  return searched.insert(folder).second;
}

int64_t WriteAll(int fd, const void* data, int64_t n) {
  auto* p = static_cast<const char*>(data);
  int64_t done = 0;
  while (done < n) {
    const int64_t r = io::Write(fd, p + done, n - done, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += r;
  }
  return done;
}

// A file goes when its last name and its last open handle go: the system
// then drops its pages and frees its blocks, some 0.5 ms per megabyte of a
// file just written, all inside the call that let it go. A large file about
// to be replaced is held open across the rename instead (answered here, -1
// for a small one, one of other names too, or anything but a regular file;
// a FIFO opens without waiting) and let go by CloseApart, so that the
// caller does not wait for its freeing.
constexpr int64_t kReplacedHeldFrom = int64_t(8) << 20;

int HoldReplaced(const std::string& target) {
  // Looked at before it is opened: opening a device can do something of its
  // own (a tape rewinds), and only a large plain file is worth holding.
  struct stat named {};
  if (::lstat(target.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1 ||
      named.st_size < kReplacedHeldFrom)
    return -1;
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size < kReplacedHeldFrom) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Closes fd on a thread of its own, or here when the system gives none.
void CloseApart(int fd) {
  if (fd < 0) return;
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
  }
}

void SyncFolder(const std::string& folder) {
  // The rename is durable only once the folder is; a file system that cannot
  // flush a folder has nothing more to do.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  io::Sync(fd);
  ::close(fd);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0 || size_t(n) >= buf.size()) return p;
    const std::string to(buf.data(), size_t(n));
    p = (!to.empty() && to[0] == '/') ? to : FolderOf(p) + "/" + to;
  }
  return p;
}

// Flushes the file whenever asked, one flush at a time: a flush asked for
// while one is under way is made after it, once, for all that was written
// meanwhile; one asked for is made before the thread stops. After a failed
// flush no more are made.
class AtomicFile::Flusher {
 public:
  explicit Flusher(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~Flusher() { Stop(true); }
  Flusher(const Flusher&) = delete;
  Flusher& operator=(const Flusher&) = delete;

  void Ask() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      asked_ = true;
    }
    moved_.notify_one();
  }
  // Waits for the flush under way, and for the one asked for unless the
  // file is given up; the error number of a failed flush, 0 when none failed.
  int Stop(bool givenUp) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
      if (givenUp) asked_ = false;
    }
    moved_.notify_one();
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (error_ == 0) {
      moved_.wait(hold, [this] { return asked_ || stop_; });
      if (!asked_) return;
      asked_ = false;
      hold.unlock();
      const int error = io::Sync(fd_) == 0 ? 0 : errno ? errno : EIO;
      hold.lock();
      error_ = error;
    }
  }

  const int fd_;
  std::mutex lock_;
  std::condition_variable moved_;
  bool asked_ = false, stop_ = false;
  int error_ = 0;
  // Last: started once the rest is made.
  std::thread thread_;
};

AtomicFile::AtomicFile() = default;

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::StopFlusher(bool givenUp) {
  if (!flusher_) return;
  // The system tells a failed writing of a page to the first flush after it
  // only: when that was the flushing thread's, the commit's flush would pass.
  if (const int error = flusher_->Stop(givenUp); error != 0) Fail(error);
  flusher_.reset();
}

void AtomicFile::Fail(int error) {
  if (error_ == 0) error_ = error ? error : EIO;
}

std::string AtomicFile::ErrorText() const { return error_ ? std::strerror(error_) : std::string(); }

bool AtomicFile::Open(const std::string& path) { return Open(path, true, std::string(), false); }

bool AtomicFile::OpenDerived(const std::string& path, const std::string& original) {
  return Open(path, false, original, false);
}

bool AtomicFile::OpenWorkFile(const std::string& path) {
  const bool opened = Open(path, false, std::string(), true);
  SkipFlush();
  return opened;
}

bool AtomicFile::Open(const std::string& path, bool followLinks, const std::string& original, bool workFile) {
  Discard();
  error_ = 0;
  createFailed_ = false;
  written_ = asked_ = 0;
  target_ = followLinks ? FollowLinks(path) : path;

  // The file keeps its permission bits; a new one gets what the umask allows.
  // A file derived from another takes that one's bits.
  mode_t mode = 0666;
  bool exists = false, forceMode = false;
  struct stat st {};
  const int found = followLinks ? ::stat(target_.c_str(), &st) : ::lstat(target_.c_str(), &st);
  // A link at a derived name is replaced itself, like a file that is not there.
  if (found == 0 && !S_ISLNK(st.st_mode)) {
    if (!S_ISREG(st.st_mode)) {
      createFailed_ = true;
      Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
      return false;
    }
    // A file the user may not write stays protected: replacing it beside
    // itself would go round its permission bits.
    if (::access(target_.c_str(), W_OK) != 0) {
      createFailed_ = true;
      Fail(errno);
      return false;
    }
    mode = st.st_mode & 07777;
    exists = true;
  }
  struct stat from {};
  if (!original.empty() && ::stat(original.c_str(), &from) == 0 && S_ISREG(from.st_mode)) {
    mode = from.st_mode & 0777;
    forceMode = true;
  }
  if (!workFile)
    RemoveDeadSiblings(target_);
  else if (const std::string folder = FolderOf(target_); FirstWorkWriteIn(folder))
    RemoveDeadSiblingsOf(folder, std::string());

  static std::atomic<uint32_t> counter{0};
  char tail[48];
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::snprintf(tail, sizeof tail, "%X.%X.new", unsigned(ProcessId()), unsigned(++counter));
    temp_ = SiblingStem(target_) + tail;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists || forceMode ? 0600 : mode);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    createFailed_ = true;
    Fail(err);
    return false;
  }
  if (exists || forceMode) {
    // Exactly the old bits (the umask does not apply); the owner too, where
    // we may give it away (a privileged user saving another's file).
    if (::fchmod(fd_, mode) != 0) {
      const int err = errno;
      Discard();
      createFailed_ = true;
      Fail(err);
      return false;
    }
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, st.st_uid, st.st_gid);
    }
  }
  return true;
}

bool AtomicFile::Write(const void* data, int64_t n) {
  if (fd_ < 0) {
    Fail(EBADF);
    return false;
  }
  if (error_ != 0) return false;
  if (n <= 0) return true;
  if (WriteAll(fd_, data, n) != n) {
    Fail(errno);
    return false;
  }
  written_ += n;
  if (writeBackStep_ > 0 && flush_ && written_ - asked_ >= writeBackStep_) {
    asked_ = written_;
    if (!flusher_) {
      // Without a thread to flush on (the process may start no more), the
      // commit's flush alone makes the file whole, as without the steps.
      try {
        flusher_ = std::make_unique<Flusher>(fd_);
      } catch (const std::system_error&) {
        writeBackStep_ = 0;
        return true;
      }
    }
    flusher_->Ask();
  }
  return true;
}

bool AtomicFile::WriteAt(int64_t offset, const void* data, int64_t n) {
  if (fd_ < 0 || offset < 0) {
    Fail(fd_ < 0 ? EBADF : EINVAL);
    return false;
  }
  if (error_ != 0) return false;
  auto* p = static_cast<const char*>(data);
  int64_t done = 0;
  while (done < n) {
    const int64_t r = io::Write(fd_, p + done, n - done, offset + done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      Fail(r == 0 ? ENOSPC : errno);
      return false;
    }
    done += r;
  }
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) {
    Fail(EBADF);
    return false;
  }
  StopFlusher(false);
  if (error_ == 0 && flush_ && io::Sync(fd_) != 0) Fail(errno);
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
  if (error_ == 0) {
    const int replaced = HoldReplaced(target_);
    if (io::Rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    // Where the rename failed the file is still there and nothing is freed.
    if (error_ == 0) CloseApart(replaced);
    else if (replaced >= 0) ::close(replaced);
  }
  if (error_ != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  if (flush_) SyncFolder(FolderOf(target_));
  return true;
}

void AtomicFile::Discard() {
  // Before the file it flushes is closed.
  StopFlusher(true);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

FileWriteResult WriteFileWhole(const std::string& path, const void* data, int64_t n) {
  AtomicFile out;
  FileWriteResult r;
  if (out.Open(path) && out.Write(data, n) && out.Commit()) return r;
  r.ok = false;
  r.createFailed = out.CreateFailed();
  r.error = out.ErrorText();
  r.code = out.Error();
  return r;
}

FileWriteResult WriteDerivedFileWhole(const std::string& path, const std::string& original, const void* data,
                                      int64_t n) {
  AtomicFile out;
  FileWriteResult r;
  if (out.OpenDerived(path, original) && out.Write(data, n) && out.Commit()) return r;
  r.ok = false;
  r.createFailed = out.CreateFailed();
  r.error = out.ErrorText();
  r.code = out.Error();
  return r;
}

bool EnsureDerivedFile(const std::string& path, const std::string& original, std::string* error) {
  auto fail = [error](int err) {
    if (error) *error = std::strerror(err);
    return false;
  };
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // Someone's link: it goes, whatever it leads to stays untouched.
    if (::unlink(path.c_str()) != 0) return fail(errno);
  }
  struct stat from {};
  const bool takeMode = !original.empty() && ::stat(original.c_str(), &from) == 0 && S_ISREG(from.st_mode);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, takeMode ? 0600 : 0666);
  if (fd < 0) return fail(errno);
  if (takeMode && ::fchmod(fd, from.st_mode & 0777) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return fail(err);
  }
  ::close(fd);
  return true;
}

bool CanReplaceWhole(const std::string& path, std::string& reason) {
  auto fail = [&reason](int err) {
    reason = std::strerror(err);
    return false;
  };
  const std::string target = FollowLinks(path);
  struct stat st {};
  const std::string folder = FolderOf(target);
  if (::stat(folder.c_str(), &st) != 0) return fail(errno);
  if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return fail(errno);
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) return fail(EINVAL);
    if (::access(target.c_str(), W_OK) != 0) return fail(errno);
  }
  reason.clear();
  return true;
}

void RemoveDeadSiblingsIn(const std::string& folder) {
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  RemoveDeadSiblingsOf(dir, std::string());
}

std::string KeepFileBeside(const std::string& path, const std::string& suffix) {
  const std::string source = FollowLinks(path);
  for (int n = 1; n < 1000; ++n) {
    const std::string name = source + suffix + (n > 1 ? std::to_string(n) : std::string());
    if (::link(source.c_str(), name.c_str()) == 0) {
      SyncFolder(FolderOf(name));
      return name;
    }
    if (errno == EEXIST) continue;
    // No second names on this file system: a copy, made whole like any save.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) continue;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    AtomicFile out;
    bool ok = out.Open(name);
    std::vector<char> buf(size_t(1) << 18);
    while (ok) {
      const ssize_t r = ::read(in, buf.data(), buf.size());
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        ok = r == 0;
        break;
      }
      ok = out.Write(buf.data(), r);
    }
    ::close(in);
    return ok && out.Commit() ? name : std::string();
  }
  return {};
}

}  // namespace sys
