// The clipboard with named, registered formats and plain text. Data is a run
// of bytes per format. Until the desktop clipboard is attached by the GUI
// layer, the clipboard lives in the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

// The format number of a named format, the same number for the same name
// (case-insensitive) for the life of the process; numbers start at 0xC000.
// The name of plain text gives CF_TEXT.
uint16_t RegisterClipboardFormat(const std::string& name);
std::string ClipboardFormatName(uint16_t format);

// Plain text, the format every program reads and writes: UTF-8 bytes whose
// lines end with CR LF on the clipboard. Its name is the one the desktop gives
// plain text.
constexpr uint16_t CF_TEXT = 1;
constexpr const char* kTextFormatName = "text/plain";

// Puts the text on the clipboard (beside other formats) with CR LF line ends.
bool SetClipboardText(const std::string& text);
// The clipboard's text, from this program or another one; lines that end
// with LF alone (as on this desktop) come back ending with CR LF. False when
// the clipboard holds no text.
bool GetClipboardText(std::string& text);
bool ClipboardHasText();
// Line ends as the clipboard carries them: every LF not after a CR gets one.
std::string ToCrLf(const std::string& text);

// Takes the data for one format; other formats already on the clipboard stay
// unless EmptyClipboard was called first.
bool SetClipboardData(uint16_t format, std::vector<uint8_t> data);
bool GetClipboardData(uint16_t format, std::vector<uint8_t>& data);
bool ClipboardHasFormat(uint16_t format);
void EmptyClipboard();

// The desktop clipboard, once a GUI layer provides one.
struct ClipboardBackend {
  virtual ~ClipboardBackend() = default;
  // Takes the bytes over: a table copied whole is large.
  virtual bool Set(const std::string& formatName, std::vector<uint8_t> data) = 0;
  virtual bool Get(const std::string& formatName, std::vector<uint8_t>& data) = 0;
  virtual bool Has(const std::string& formatName) = 0;
  virtual void Clear() = 0;
};
// Not owned; nullptr returns to the in-process clipboard.
void SetClipboardBackend(ClipboardBackend* backend);

}  // namespace sys
