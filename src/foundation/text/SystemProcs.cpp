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

int32_t OpenWebAddress(const std::string& address) {
  // Only a web page: anything else in the address would open a local file or
  // another program.
  const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  if (!web || address.find_first_of(" \t\r\n") != std::string::npos) return 31;
  return sys::OpenWithDesktop(address) ? 42 : 31;
}
