// The clipboard with named, registered formats. Data is a run of bytes per
// format. Until the desktop clipboard is attached by the GUI layer, the
// clipboard lives in the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

// The format number of a named format, the same number for the same name
// (case-insensitive) for the life of the process; numbers start at 0xC000.
uint16_t RegisterClipboardFormat(const std::string& name);
std::string ClipboardFormatName(uint16_t format);

// Takes the data for one format; other formats already on the clipboard stay
// unless EmptyClipboard was called first.
bool SetClipboardData(uint16_t format, std::vector<uint8_t> data);
bool GetClipboardData(uint16_t format, std::vector<uint8_t>& data);
bool ClipboardHasFormat(uint16_t format);
void EmptyClipboard();

// The desktop clipboard, once a GUI layer provides one.
struct ClipboardBackend {
  virtual ~ClipboardBackend() = default;
  virtual bool Set(const std::string& formatName, const std::vector<uint8_t>& data) = 0;
  virtual bool Get(const std::string& formatName, std::vector<uint8_t>& data) = 0;
  virtual bool Has(const std::string& formatName) = 0;
  virtual void Clear() = 0;
};
// Not owned; nullptr returns to the in-process clipboard.
void SetClipboardBackend(ClipboardBackend* backend);

}  // namespace sys
