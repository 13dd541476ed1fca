#include "platform/system/SysFileOps.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/system/AtomicFile.h"

namespace sys {
namespace {

std::string Why(int e) { return std::strerror(e); }

std::string BaseName(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool ReadAll(const std::string& path, std::string& out, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err = errno, false;
  out.clear();
  char buf[1 << 16];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

// The copy goes through a sibling that takes the target's name only when
// complete; the source's mode bits go along.
bool CopyOne(const std::string& from, const std::string& to, std::string& reason) {
  std::string data;
  int err = 0;
  if (!ReadAll(from, data, err)) return reason = Why(err), false;
  FileWriteResult w = WriteFileWhole(to, data.data(), int64_t(data.size()));
  if (!w.ok) return reason = w.error, false;
  struct stat st {};
  if (::stat(from.c_str(), &st) == 0) ::chmod(to.c_str(), st.st_mode & 07777);
  return true;
}

std::string PercentEncode(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
      out += char(c);
    else
      out += '%', out += hex[c >> 4], out += hex[c & 15];
  }
  return out;
}

bool EnsureDir(const std::string& d, mode_t mode) {
  if (::mkdir(d.c_str(), mode) == 0) return true;
  struct stat st {};
  return errno == EEXIST && ::lstat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureDirs(const std::string& path, mode_t mode) {
  for (size_t p = 1; p <= path.size(); ++p)
    if (p == path.size() || path[p] == '/')
      if (!EnsureDir(path.substr(0, p), mode)) return false;
  return true;
}

// The top folder of the file system that holds path.
std::string TopFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "/";
  dev_t dev = st.st_dev;
  std::string top = path;
  while (top.size() > 1) {
    size_t s = top.rfind('/');
    std::string up = s == 0 ? "/" : top.substr(0, s);
    struct stat u {};
    if (::stat(up.c_str(), &u) != 0 || u.st_dev != dev) break;
    top = up;
  }
  return top;
}

// Puts one file into a trash folder: the information file is made first,
// exclusively, under a free name, then the file is moved in.
bool TrashInto(const std::string& trash, const std::string& file, const std::string& shownPath, std::string& reason) {
  if (!EnsureDirs(trash + "/files", 0700) || !EnsureDirs(trash + "/info", 0700))
    return reason = "the trash folder cannot be made: " + trash, false;
  std::string base = BaseName(file);
  char date[32];
  time_t now = std::time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string info = "[Trash Info]\nPath=" + PercentEncode(shownPath) + "\nDeletionDate=" + date + "\n";
  for (int n = 1; n < 10000; ++n) {
    std::string name = n == 1 ? base : base + "." + std::to_string(n);
    std::string infoPath = trash + "/info/" + name + ".trashinfo";
    int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return reason = Why(errno), false;
    }
    bool written = ::write(fd, info.data(), info.size()) == ssize_t(info.size());
    ::close(fd);
    if (!written) {
      ::unlink(infoPath.c_str());
      return reason = "the trash information cannot be written", false;
    }
    std::string target = trash + "/files/" + name;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
      ::unlink(infoPath.c_str());
      continue;
    }
    if (::rename(file.c_str(), target.c_str()) != 0) {
      int e = errno;
      ::unlink(infoPath.c_str());
      return reason = Why(e), errno = e, false;
    }
    return true;
  }
  return reason = "no free name in the trash", false;
}

}  // namespace

std::string HomeTrashFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return Join(xdg, "Trash");
  const char* home = std::getenv("HOME");
  return Join(home && *home ? home : "/", ".local/share/Trash");
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::vector<FileOpFailure> CopyFiles(const FilePairs& pairs) {
  std::vector<FileOpFailure> failed;
  for (const auto& [f, to] : pairs) {
    std::string reason;
    if (!CopyOne(f, to, reason)) failed.push_back({f, reason});
  }
  return failed;
}

std::vector<FileOpFailure> MoveFiles(const FilePairs& pairs) {
  std::vector<FileOpFailure> failed;
  for (const auto& [f, to] : pairs) {
    if (::rename(f.c_str(), to.c_str()) == 0) continue;
    if (errno != EXDEV) {
      failed.push_back({f, Why(errno)});
      continue;
    }
    // Another file system: copy, check the copy against the original, then
    // delete the original.
    std::string reason, a, b;
    int err = 0;
    if (!CopyOne(f, to, reason)) {
      failed.push_back({f, reason});
      continue;
    }
    if (!ReadAll(f, a, err) || !ReadAll(to, b, err) || a != b) {
      failed.push_back({f, "the copy differs from the original; the original is kept"});
      continue;
    }
    if (::unlink(f.c_str()) != 0) failed.push_back({f, "copied, but the original cannot be deleted: " + Why(errno)});
  }
  return failed;
}

std::vector<FileOpFailure> TrashFiles(const std::vector<std::string>& files) {
  std::vector<FileOpFailure> failed;
  std::string home = HomeTrashFolder();
  for (const auto& f : files) {
    std::string reason;
    struct stat st {};
    if (::lstat(f.c_str(), &st) != 0) {
      failed.push_back({f, Why(errno)});
      continue;
    }
    if (TrashInto(home, f, f, reason)) continue;
    if (errno != EXDEV) {
      failed.push_back({f, reason});
      continue;
    }
    // The file system's own trash, with the path relative to its top.
    std::string top = TopFolder(f);
    std::string trash = Join(top, ".Trash-" + std::to_string(::getuid()));
    std::string rel = top == "/" ? f.substr(1) : f.substr(top.size() + 1);
    reason.clear();
    if (!TrashInto(trash, f, rel, reason)) failed.push_back({f, reason});
  }
  return failed;
}

bool RenameNoReplace(const std::string& from, const std::string& to, std::string& reason) {
  // A second name first: it fails when the new name is taken.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    reason = Why(errno);
    ::unlink(to.c_str());
    return false;
  }
  if (errno == EEXIST) return reason = Why(EEXIST), false;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return reason = Why(EEXIST), false;
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = Why(errno);
  return false;
}

bool MakeFolder(const std::string& path, std::string& reason) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  reason = Why(errno);
  return false;
}

}  // namespace sys
