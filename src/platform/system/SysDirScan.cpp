#include "platform/system/SysDirScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <filesystem>

namespace sys {

bool ReadFolderNoFollow(const std::string& folder, std::vector<ScanEntry>& out, bool details) {
  out.clear();
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    ScanEntry s;
    s.name = n;
    unsigned char type = e->d_type;
    if (details || type == DT_DIR || type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st {};
      if (fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        s.isLink = S_ISLNK(st.st_mode);
        s.isFolder = S_ISDIR(st.st_mode);
        if (s.isFolder) s.device = uint64_t(st.st_dev);
        if (details && s.isLink && fstatat(fd, n, &st, 0) != 0) st = {};
        if (details) {
          s.isFile = S_ISREG(st.st_mode);
          s.linkToFolder = s.isLink && S_ISDIR(st.st_mode);
          s.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
          s.size = s.isFile ? int64_t(st.st_size) : 0;
          s.modified = int64_t(st.st_mtime);
        }
      }
    }
    out.push_back(std::move(s));
  }
  closedir(d);
  return true;
}

uint32_t PackedFileTime(int64_t seconds) {
  time_t t = time_t(seconds);
  struct tm tm {};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return 0;
  return uint32_t(tm.tm_year - 80) << 25 | uint32_t(tm.tm_mon + 1) << 21 | uint32_t(tm.tm_mday) << 16 |
         uint32_t(tm.tm_hour) << 11 | uint32_t(tm.tm_min) << 5 | uint32_t(tm.tm_sec / 2);
}

bool FolderDevice(const std::string& folder, uint64_t& device) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return false;
  device = uint64_t(st.st_dev);
  return true;
}

bool EnsureFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

std::string DisplayName(const std::string& b) {
  std::string out;
  out.reserve(b.size());
  size_t i = 0;
  while (i < b.size()) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= b.size();
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(b[i + k]);
      ok = (t & 0xC0) == 0x80;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
    if (ok) ok = !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
                 !(cp >= 0xD800 && cp <= 0xDFFF);
    if (ok) {
      out.append(b, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace sys
