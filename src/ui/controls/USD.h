// The list of folders that hold model files or lie above such folders,
// filled by scanning whole disks and written to a list file in the user's
// configuration folder; the file panes mark such folders with it. Paths
// compare as the file system does: letter case counts.
#pragma once

#include <string>
#include <vector>

#include "platform/system/Strings.h"
#include "platform/vcl/Component.h"

class TUSDList : public TStringList {
 public:
  TUSDList();

  // The disk being or last scanned: a root folder ("/" for "C:", or the
  // user's home folder).
  std::string Drive;
  // A dot and three letters.
  std::string Extension;
  // The list file; empty: not written.
  std::string FileName;
  TNotifyEvent OnScanStart;
  TNotifyEvent OnScanEnd;
  // How deep a scan goes below its root.
  static constexpr int kMaxScanDepth = 64;

  void SetExtension(const std::string& ext);
  bool HasModelFiles(const std::string& dir) const;
  // Scans a disk from its root: never through a link, never onto another
  // file system, never into /proc or /sys.
  void ScanDrive(const std::string& root);
  bool Contains(const std::string& dir) const;
  void Remove(const std::string& dir);
  // The folder and each folder above it, the disk's root left out.
  void AddPath(const std::string& dir);
  // Writes the list file; false when it could not be written.
  bool Save();

  // The roots of the "drives": "/" and the user's home folder.
  static std::vector<std::string> DriveRoots();
  // The folder above a path ("/" above "/a").
  static std::string ParentDir(const std::string& path);

 private:
  void ScanDirectory(const std::string& dir, uint64_t device, int depth, std::vector<std::string>& found);
};
