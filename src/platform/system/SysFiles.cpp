#include "platform/system/SysFiles.h"

#include "platform/system/SysProcess.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <map>
#include <mutex>
#include <random>
#include <strings.h>

namespace sys {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string SystemTempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = (dir && *dir) ? dir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return WithSlash(folder);
}

namespace {

// A folder of ours alone: made 0700 now, or already there as a real folder
// (not a link) that we own, its mode then narrowed to 0700.
bool PrivateFolder(std::string folder) {
  // Without the trailing '/', which would make lstat follow a link.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (::mkdir(folder.c_str(), 0700) == 0) return ::chmod(folder.c_str(), 0700) == 0;
  if (errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return (st.st_mode & 0777) == 0700 || ::chmod(folder.c_str(), 0700) == 0;
}

}  // namespace

bool MakePrivateFolder(const std::string& folder) { return PrivateFolder(folder); }

std::string OwnTempFolder() {
  const std::string own = SystemTempFolder() + "korvan-" + std::to_string(unsigned(::geteuid())) + "/";
  return PrivateFolder(own) ? own : std::string();
}

std::string TempFolder() {
  const std::string own = OwnTempFolder();
  if (!own.empty()) return own;
  // Someone else took the name: a folder of this process's own, made once for
  // each shared folder.
  const std::string shared = SystemTempFolder();
  static std::mutex lock;
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> hold(lock);
  auto it = made.find(shared);
  if (it != made.end() && FolderExists(it->second)) return it->second;
  std::string pattern = shared + "korvan-" + std::to_string(unsigned(::geteuid())) + "-XXXXXX";
  if (::mkdtemp(pattern.data())) return made[shared] = pattern + "/";
  return shared;
}

std::string StateFolder() {
  std::string base;
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    std::string h = home && home[0] == '/' ? home : std::string();
    if (h.empty())
      if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') h = pw->pw_dir;
    if (h.empty()) return {};
    base = h + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // The steps up to it are made for the user alone when missing.
  for (size_t slash = base.find('/', 1); slash != std::string::npos; slash = base.find('/', slash + 1))
    ::mkdir(base.substr(0, slash).c_str(), 0700);
  ::mkdir(base.c_str(), 0700);
  const std::string folder = base + "/korvan/";
  return PrivateFolder(folder) ? folder : std::string();
}

std::string CurrentFolder() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string("./") : WithSlash(p.string());
}

bool SetCurrentFolder(const std::string& folder) {
  return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

std::string CreateUniqueTempFile(const std::string& folder, const std::string& prefix) {
  return CreateUniqueFile(folder, prefix, ".TMP");
}

std::string CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& extension) {
  // Like the system's unique-name service: a counter seeded at random, tried
  // until a name is free; O_EXCL makes the claim atomic. The process number
  // in front keeps two copies of the program apart.
  static std::mutex lock;
  static std::mt19937 rng{std::random_device{}()};
  static uint32_t counter = rng() & 0xFFFF;
  std::lock_guard<std::mutex> hold(lock);
  for (int attempt = 0; attempt < 65536; ++attempt) {
    counter = (counter + 1) & 0xFFFF;
    if (counter == 0) counter = 1;
    char hex[32];
    std::snprintf(hex, sizeof hex, "%08X%04X", unsigned(::getpid()), counter);
    std::string name = WithSlash(folder) + prefix + hex + extension;
    int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

int TempFileProcess(const std::string& fileName, const std::string& prefix) {
  const size_t slash = fileName.rfind('/');
  const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  if (name.size() < prefix.size() + 12 + 4 || ::strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0 ||
      ::strcasecmp(name.c_str() + name.size() - 4, ".TMP") != 0)
    return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  for (char c : digits)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  return int(std::strtoul(digits.substr(0, 8).c_str(), nullptr, 16));
}

std::string CreatePrivateTempFolder(const std::string& prefix) {
  std::string name = TempFolder() + prefix + "XXXXXX";
  if (!::mkdtemp(name.data())) return {};  // mkdtemp creates the folder with mode 0700
  return WithSlash(name);
}

std::string CreateProcessFolder(const std::string& prefix) {
  char pid[16];
  std::snprintf(pid, sizeof pid, "%08X-", unsigned(::getpid()));
  std::string name = TempFolder() + prefix + pid + "XXXXXX";
  if (!::mkdtemp(name.data())) return {};  // mode 0700
  return WithSlash(name);
}

void RemoveEndedProcessFolders(const std::string& prefix) {
  const std::string folder = TempFolder();
  std::vector<std::string> ended;
  for (const FolderEntry& e : ListFolder(folder)) {
    const std::string& name = e.name;
    if (name.size() != prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0 ||
        name[prefix.size() + 8] != '-')
      continue;
    const std::string digits = name.substr(prefix.size(), 8);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      continue;
    const unsigned long pid = std::strtoul(digits.c_str(), nullptr, 16);
    if (pid == 0 || pid > 0x7FFFFFFFul || int(pid) == ProcessId() || ProcessRunning(int(pid))) continue;
    ended.push_back(folder + name);
  }
  for (const std::string& path : ended) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) RemoveFolderTree(path);
  }
}

bool RemoveFolderTree(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return !ec && !std::filesystem::exists(std::filesystem::symlink_status(folder, ec));
}

std::FILE* OpenFileForReading(const std::string& path, int& error) {
  error = 0;
  // Without blocking: opening a pipe for reading waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    error = errno;
    ::close(fd);
  }
  return f;
}

int64_t FreeDiskBytes(const std::string& path) {
  std::filesystem::path p = ExpandFileName(path);
  while (true) {
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) == 0) return int64_t(st.f_bavail) * int64_t(st.f_frsize);
    if (!p.has_parent_path() || p.parent_path() == p) return -1;
    p = p.parent_path();
  }
}

std::string ExpandFileName(const std::string& path) {
  std::filesystem::path p(path.empty() ? std::string(".") : path);
  std::error_code ec;
  auto abs = std::filesystem::absolute(p, ec);
  if (ec) return path;
  std::string out = abs.lexically_normal().string();
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileModifiedTime(const std::string& path, double& dateTime) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const time_t t = st.st_mtim.tv_sec;
  struct tm local {};
  if (!::localtime_r(&t, &local)) return false;
  // Local time as if it were universal time, counted from the epoch of the
  // date-time values (25569 days before 1 January 1970).
  const double seconds = double(::timegm(&local)) + double(st.st_mtim.tv_nsec) * 1e-9;
  dateTime = 25569.0 + seconds / 86400.0;
  return true;
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return int64_t(st.st_size);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool TruncateFile(const std::string& path, int64_t size) {
  return ::truncate(path.c_str(), off_t(size)) == 0;
}

void DropCachedPages(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<FolderEntry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    FolderEntry e;
    e.name = it->path().filename().string();
    std::error_code sec;
    const fs::file_status st = it->status(sec);  // follows links
    e.isFile = !sec && fs::is_regular_file(st);
    e.isFolder = !sec && fs::is_directory(st);
    e.hidden = !e.name.empty() && e.name[0] == '.';
    if (e.isFile) {
      const auto size = it->file_size(sec);
      e.size = sec ? 0 : int64_t(size);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

std::string ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return CurrentFolder();
  return WithSlash(exe.parent_path().string());
}

std::string ExecutablePath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

std::string UserName() {
  if (struct passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  const char* u = std::getenv("USER");
  return u ? u : "user";
}

}  // namespace sys
