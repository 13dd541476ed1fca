#include "ui/controls/USD.h"

#include <algorithm>
#include <cstdlib>

#include "platform/system/AtomicFile.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/UserFiles.h"

namespace {
// One character per folder level of the scan in progress, innermost first:
// '1' when that level's folder is in the list already. One scan at a time.
std::string levelMask;

std::string Child(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

TUSDList::TUSDList() {
  SetCaseSensitive(true);
  SetSorted(true);
  Duplicates = TDuplicates::dupIgnore;
}

std::vector<std::string> TUSDList::DriveRoots() {
  std::vector<std::string> roots{"/"};
  const char* home = std::getenv("HOME");
  if (home && *home && std::string(home) != "/") {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    roots.push_back(h);
  }
  return roots;
}

std::string TUSDList::ParentDir(const std::string& path) {
  size_t p = path.rfind('/');
  if (p == std::string::npos) return path.size() <= 3 ? path : std::string();
  if (p == 0) return "/";
  return path.substr(0, p);
}

void TUSDList::SetExtension(const std::string& ext) {
  if (ext.empty()) return;
  std::string e = ext[0] == '.' ? ext : "." + ext;
  if (e.size() != 4) return;
  Extension = e;
  FileName = sys::UserConfigFolder() + e.substr(1) + ".usd";
}

bool TUSDList::HasModelFiles(const std::string& dir) const {
  if (Extension.empty()) return false;
  std::vector<sys::ScanEntry> entries;
  if (!sys::ReadFolderNoFollow(dir, entries)) return false;
  for (const auto& e : entries)
    if (EndsWith(e.name, Extension)) return true;
  return false;
}

bool TUSDList::Contains(const std::string& dir) const { return IndexOf(dir) >= 0; }

void TUSDList::Remove(const std::string& dir) {
  int i = IndexOf(dir);
  if (i >= 0) Delete(i);
}

void TUSDList::AddPath(const std::string& dir) {
  Add(dir);
  for (std::string d = ParentDir(dir); d.size() > 1 && d != dir; d = ParentDir(d)) Add(d);
}

bool TUSDList::Save() {
  if (FileName.empty()) return true;
  sys::EnsureFolder(ParentDir(FileName));
  std::string text;
  for (int i = 0; i < Count(); ++i) text += Strings(i) + "\r\n";
  return sys::WriteFileWhole(FileName, text.data(), int64_t(text.size())).ok;
}

void TUSDList::ScanDrive(const std::string& root) {
  levelMask.clear();
  Drive = root;
  if (OnScanStart) OnScanStart(this);
  int before = Count();
  std::vector<std::string> found;
  uint64_t device = 0;
  if (sys::FolderDevice(root, device)) ScanDirectory(root, device, 0, found);
  levelMask.clear();
  // Adding one by one into the sorted list would cost n^2 for a large disk.
  if (!found.empty()) {
    for (int i = 0; i < Count(); ++i) found.push_back(Strings(i));
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    SetSorted(false);
    Clear();
    for (auto& s : found) TStringList::Add(s);
    SetSorted(true);
  }
  if (Count() != before) Add(root);
  Save();
  if (OnScanEnd) OnScanEnd(this);
}

void TUSDList::ScanDirectory(const std::string& dir, uint64_t device, int depth, std::vector<std::string>& found) {
  std::vector<sys::ScanEntry> entries;
  bool readable = sys::ReadFolderNoFollow(dir, entries);
  bool models = false;
  if (!Extension.empty())
    for (const auto& e : entries)
      if (EndsWith(e.name, Extension)) {
        models = true;
        break;
      }
  if (models) {
    found.push_back(dir);
    // The levels above that are not in the list yet join it, up to the
    // first that is.
    std::string walk = levelMask, d = dir;
    while (!walk.empty() && walk[0] != '1') {
      d = ParentDir(d);
      found.push_back(d);
      walk.erase(0, 1);
    }
    std::fill(levelMask.begin(), levelMask.end(), '1');
    levelMask.insert(0, 1, '1');
  } else {
    levelMask.insert(0, 1, '0');
  }
  if (readable && depth < kMaxScanDepth) {
    for (const auto& e : entries) {
      if (!e.isFolder || e.isLink || e.device != device) continue;
      std::string sub = Child(dir, e.name);
      if (sub == "/proc" || sub == "/sys") continue;
      ScanDirectory(sub, device, depth + 1, found);
    }
  }
  levelMask.erase(0, 1);
}
