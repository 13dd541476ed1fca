#include "platform/system/SysMounts.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sys {

namespace {

// The table writes blanks, tabs, new lines and back slashes of a path as
// three octal digits after a back slash.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4, [](char c) { return c >= '0' && c <= '7'; })) {
      out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool Under(const std::string& path, const std::string& folder) {
  return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// A file system for files: on a block device, or a network share.
bool ForFiles(const std::string& device, const std::string& type) {
  static const char* const network[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "ncpfs"};
  if (std::find(std::begin(network), std::end(network), type) != std::end(network)) return true;
  // Read-only program images (snaps) are no place for models.
  return device.compare(0, 5, "/dev/") == 0 && type != "squashfs";
}

}  // namespace

std::vector<std::string> ParseMountRoots(const std::string& table) {
  static const char* const system[] = {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib", "/var/snap"};
  std::vector<std::string> roots{"/"};
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    point = Unescape(point);
    if (point.empty() || point[0] != '/' || !ForFiles(device, type)) continue;
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    // Removable media are mounted under /run/media/<user>/.
    const bool media = Under(point, "/run/media") && point != "/run/media";
    if (!media && std::any_of(std::begin(system), std::end(system), [&](const char* s) { return Under(point, s); }))
      continue;
    if (std::find(roots.begin(), roots.end(), point) == roots.end()) roots.push_back(point);
  }
  return roots;
}

std::vector<std::string> FileSystemRoots() {
  std::ifstream in("/proc/self/mounts");
  if (!in) return {"/"};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountRoots(text.str());
}

}  // namespace sys
