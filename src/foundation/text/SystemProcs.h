// Services of the platform wrapped for the rest of the system: the platform
// kind, memory figures and opening documents with the desktop. (Print files
// go to a printer through the reports' SendFileToPrinter.)
#pragma once

#include <cstdint>
#include <string>

// 0 Win32s, 1 Windows 95 family, 2 Windows NT family, 3 anything else.
int32_t GetPlatformKind();

// Physical memory, in KiB.
int64_t TotalMemoryKiB();
int64_t FreeMemoryKiB();

// Opens a file with the desktop's default application; above 32 on
// success, 2 when the file does not exist, 31 when no application opens it.
int32_t ShellOpen(const std::string& fileName);
// The same for a local page opened at one of its anchors (the file's address
// with "#anchor"); an empty anchor opens the file as ShellOpen does. A
// browser that does not know the anchor shows the page from its start.
int32_t ShellOpenAt(const std::string& fileName, const std::string& anchor);
// Opens a web page (an http or https address) in the desktop's browser;
// above 32 on success, 31 for any other address or when no browser starts.
int32_t OpenWebAddress(const std::string& address);
