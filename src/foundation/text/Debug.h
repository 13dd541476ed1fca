// The developer's trace: code anywhere may write a line to the debug window.
// Tracing is off unless a developer switches it on, so in normal use a trace
// call returns at once. Also the check whether a font face has a character
// set.
#pragma once

#include <cstdint>
#include <string>

// The debug window as the trace sees it; the window registers itself while
// it exists.
class TDebugSink {
 public:
  virtual ~TDebugSink() = default;
  virtual void AddDebugLine(const std::string& text) = 0;
  virtual void SaveDebugLines(const std::string& fileName) = 0;
  virtual void ShowDebug(bool visible) = 0;
};
void SetDebugWindow(TDebugSink* window);
TDebugSink* DebugWindow();

// Appends a line when the window exists and tracing is on; with auto-save
// the lines are saved to DebugAutoSaveFile after each line.
void DebugWrite(const std::string& text);
bool IsDebugActive();
void ShowDebugWindow(bool visible);
void SetDebugAutoSave(bool flag);
void SetDebugTracing(bool on);
int32_t DebugHook();
// "debug.txt" in the temporary folder (the fixed drive path of old).
std::string DebugAutoSaveFile();

// Whether the system has a font of that face (any face when empty) in the
// character set; answered by the window layer once it is there, else false.
using TFontCharsetProc = bool (*)(const std::string& face, uint8_t charset);
extern TFontCharsetProc FontCharsetProc;
bool FontSupportsCharset(const std::string& face, uint8_t charset);
