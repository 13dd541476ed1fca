#include "foundation/stores/FileProcs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/stores/SwapFile.h"
#include "foundation/text/Utf8.h"
#include "platform/system/Exception.h"
#include "platform/system/SharedFile.h"
#include "platform/system/SysFiles.h"

namespace {

// Whole-file copies go through one page of this many 1-byte records.
constexpr int32_t kCopyPageBytes = 131072;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& s) { return s.find_last_of("/\\"); }

// Start of the file name part: after the last separator.
size_t NameStart(const std::string& s) {
  const size_t p = LastSeparator(s);
  return p == std::string::npos ? 0 : p + 1;
}

// Position of the extension's point in the name part; npos when none.
size_t ExtensionPoint(const std::string& s) {
  const size_t dot = s.rfind('.');
  return dot == std::string::npos || dot < NameStart(s) ? std::string::npos : dot;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}

// '*' any run of characters, '?' one character; letters compared without
// regard to case.
bool Matches(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      n += Utf8CharLen(name, n);
      ++p;
    } else if (p < pattern.size() && Upper(pattern[p]) == Upper(name[n])) {
      ++n;
      ++p;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      starN += Utf8CharLen(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesMask(const std::string& name, const std::string& pattern) {
  if (Matches(name, pattern)) return true;
  // "*.*" and "name.*" also take names without an extension.
  const bool anyExtension = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
  return anyExtension && name.find('.') == std::string::npos &&
         Matches(name, std::string_view(pattern).substr(0, pattern.size() - 2));
}

// The folder part of a mask (with its separator, empty for the current
// folder) and the pattern after it.
void SplitMask(const std::string& mask, std::string& folder, std::string& pattern) {
  const size_t start = NameStart(mask);
  folder = mask.substr(0, start);
  pattern = mask.substr(start);
}

bool NameLess(const sys::FolderEntry& a, const sys::FolderEntry& b) {
  const std::string ua = UpperAscii(a.name), ub = UpperAscii(b.name);
  return ua != ub ? ua < ub : a.name < b.name;
}

// Entries of the mask's folder that match its pattern, in name order.
std::vector<sys::FolderEntry> FindMatches(const std::string& mask, std::string& folder) {
  std::string pattern;
  SplitMask(mask, folder, pattern);
  std::vector<sys::FolderEntry> found;
  if (pattern.empty()) return found;
  for (sys::FolderEntry& e : sys::ListFolder(folder))
    if (MatchesMask(e.name, pattern)) found.push_back(std::move(e));
  std::sort(found.begin(), found.end(), NameLess);
  return found;
}

int32_t Size32(int64_t size) {
  return int32_t(std::clamp<int64_t>(size, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// --- Names and folders ---

std::string GetTempDir() {
  std::string dir = sys::TempFolder();
  while (dir.size() > 1 && dir.back() == '/' && dir[dir.size() - 2] == '/') dir.pop_back();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string MakeTempFileName(const std::string& prefix) {
  return sys::CreateUniqueTempFile(GetTempDir(), prefix);
}

std::string MakeNumberedFileName(const std::string& fileName, const std::string& tag,
                                 const std::string& extension) {
  std::string base = fileName;
  StripExtension(base);
  // Only the name carries the tag: a folder whose name holds "_tag" is not cut.
  const size_t start = NameStart(base);
  const size_t at = UpperAscii(base.substr(start)).find("_" + UpperAscii(tag));
  if (at != std::string::npos) base.erase(start + at);
  base += "_" + tag;
  for (int64_t n = 1;; ++n) {
    std::string name = base + std::to_string(n) + extension;
    if (sys::FileSize(name) <= 0) return name;
  }
}

void StripExtension(std::string& name) {
  const size_t dot = ExtensionPoint(name);
  if (dot != std::string::npos) name.erase(dot);
}

void SetExtension(std::string& name, const std::string& extension) {
  StripExtension(name);
  name += "." + extension;
}

std::string NameAfterLastBackslash(const std::string& path) { return path.substr(NameStart(path)); }

bool StartsWithDrive(const std::string& path) {
  return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && IsSeparator(path[2]);
}

std::string ShortenPath(const std::string& path, int32_t maxLength) {
  const int64_t length = int64_t(Utf8Length(path));
  if (length <= maxLength) return path;
  const size_t first = path.find_first_of("/\\");
  std::string prefix = (first == std::string::npos ? std::string() : path.substr(0, first + 1)) + "...";
  // A head that alone fills the room gives way to the end of the path.
  if (int64_t(Utf8Length(prefix)) >= maxLength) prefix = "...";
  const int64_t room = std::max<int64_t>(0, int64_t(maxLength) - int64_t(Utf8Length(prefix)));
  std::string tail = path.substr(Utf8Offset(path, size_t(length - room)));
  // The tail starts at a folder boundary when it holds one, so no folder
  // name shows cut.
  const size_t boundary = tail.find_first_of("/\\");
  if (boundary != std::string::npos) tail.erase(0, boundary);
  return prefix + tail;
}

// --- Sizes, access and space ---

int32_t GetFileSizeByName(const std::string& name) {
  if (sys::FileExists(name)) return Size32(sys::FileSize(name));
  if (sys::FolderExists(name)) return 0;
  std::string folder;
  for (const sys::FolderEntry& e : FindMatches(name, folder))
    if (e.isFile || e.isFolder) return e.isFile ? Size32(e.size) : 0;
  return 0;
}

uint8_t GetFileAccessState(const std::string& name) {
  const std::string full = sys::ExpandFileName(name);
  if (!sys::FileExists(full) && !sys::FolderExists(full)) return kAccessWritable;
  sys::SharedFile f;
  // Writing is refused while another opener writes or keeps writers out.
  if (f.Open(full, sys::FileAccess::Write, sys::FileShare::DenyWrite)) return kAccessWritable;
  if (f.Open(full, sys::FileAccess::Read, sys::FileShare::DenyWrite)) return kAccessReadOnly;
  return kAccessInUse;
}

int64_t DiskFreeKiB(int32_t drive) {
  std::string path;
  if (drive == 0) path = sys::CurrentFolder();
  else if (drive == 3) path = "/";
  else return 0;
  const int64_t bytes = sys::FreeDiskBytes(path);
  return bytes > 0 ? bytes / 1024 : 0;
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& buffer) {
  const int32_t size = GetFileSizeByName(name);
  if (size <= 0) return false;
  sys::SharedFile f;
  if (!f.Open(name, sys::FileAccess::Read, sys::FileShare::DenyWrite))
    throw EFOpenError("Cannot open file \"" + name + "\"");
  buffer.assign(size_t(size), 0);
  if (f.ReadAt(buffer.data(), size, 0) != size) throw EReadError("Cannot read file \"" + name + "\"");
  return true;
}

// --- Whole files ---

bool CopyFileBySwap(const std::string& source, const std::string& target) {
  if (!sys::FileExists(source) || GetFileAccessState(target) != kAccessWritable) return false;
  try {
    TSwapFile store;
    store.CreateOpenRead(source, 1, kCopyPageBytes, 1, 0);
    // A source that would not open reads as empty: copying that would
    // wipe the target.
    if (!store.FileOpen()) return false;
    store.SaveToFile(target);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool AppendFileBySwap(const std::string& target, const std::string& source) {
  if (!sys::FileExists(target) || !sys::FileExists(source) ||
      GetFileAccessState(target) != kAccessWritable)
    return false;
  // Read while it grows, a file appended to itself would never end.
  if (sys::SameFile(target, source)) return false;
  const int64_t added = sys::FileSize(source);
  if (added == 0) return true;
  // An empty store file is removed when its store goes, so an empty target
  // takes the source's bytes by a copy.
  if (sys::FileSize(target) == 0) return CopyFileBySwap(source, target);
  try {
    TSwapFile store;
    store.CreateOpen(target, 1, kCopyPageBytes, 1);
    const int64_t before = store.Count();
    try {
      store.AppendFromFile(source);
      if (store.Count() != before + added) throw EReadError("source read short");
      store.Flush();
    } catch (...) {
      // Back to the bytes the target had, whatever reached its file.
      store.TruncateAt(before + 1);
      store.Flush();
      throw;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void DeleteFilesByMask(const std::string& mask) {
  std::string folder;
  for (const sys::FolderEntry& e : FindMatches(mask, folder))
    if (e.isFile) sys::RemoveFile(folder + e.name);
}

std::unique_ptr<TStringList> ListFiles(const std::string& folder, const std::string& pattern) {
  auto list = std::make_unique<TStringList>();
  std::string found;
  for (const sys::FolderEntry& e : FindMatches(folder + pattern, found)) {
    if (!e.isFile || e.hidden) continue;
    // The item's number rides in its object slot, as list users expect.
    const intptr_t number = intptr_t(list->Count()) + 1;
    list->AddObject(folder + e.name, reinterpret_cast<TObject*>(number));
  }
  return list;
}
