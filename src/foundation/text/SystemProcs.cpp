#include "foundation/text/SystemProcs.h"

#include "platform/system/SysFiles.h"
#include "platform/system/SysMemory.h"
#include "platform/system/SysOpener.h"

int32_t GetPlatformKind() { return 3; }

int64_t TotalMemoryKiB() { return int64_t(sys::PhysicalMemoryBytes() / 1024); }

int64_t FreeMemoryKiB() { return int64_t(sys::AvailableMemoryBytes() / 1024); }

int32_t ShellOpen(const std::string& fileName) {
  if (!sys::FileExists(fileName) && !sys::FolderExists(fileName)) return 2;
  return sys::OpenWithDesktop(fileName) ? 42 : 31;
}

int32_t ShellOpenAt(const std::string& fileName, const std::string& anchor) {
  if (anchor.empty()) return ShellOpen(fileName);
  if (!sys::FileExists(fileName)) return 2;
  // The address of the absolute path, every byte outside the plain ones
  // escaped, so that a space or a "#" in a folder name stays part of the path.
  static const char* const hex = "0123456789ABCDEF";
  std::string path = fileName;
  if (path.empty() || path[0] != '/') path = sys::CurrentFolder() + path;
  std::string url = "file://";
  for (const unsigned char ch : path) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '/' || ch == '-' ||
        ch == '.' || ch == '_' || ch == '~') {
      url.push_back(char(ch));
    } else {
      url.push_back('%');
      url.push_back(hex[ch >> 4]);
      url.push_back(hex[ch & 15]);
    }
  }
  return sys::OpenWithDesktop(url + "#" + anchor) ? 42 : 31;
}

int32_t OpenWebAddress(const std::string& address) {
  // Only a web page: anything else in the address would open a local file or
  // another program.
  const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  if (!web || address.find_first_of(" \t\r\n") != std::string::npos) return 31;
  return sys::OpenWithDesktop(address) ? 42 : 31;
}
