#include "foundation/text/Debug.h"

#include "platform/system/SysFiles.h"

namespace {
TDebugSink* window = nullptr;
bool tracing = false;
bool autoSave = false;
}  // namespace

TFontCharsetProc FontCharsetProc = nullptr;

void SetDebugWindow(TDebugSink* w) {
  window = w;
  // A new window starts with tracing off.
  tracing = false;
}

TDebugSink* DebugWindow() { return window; }

void DebugWrite(const std::string& text) {
  if (!window || !tracing) return;
  window->AddDebugLine(text);
  if (autoSave) window->SaveDebugLines(DebugAutoSaveFile());
}

bool IsDebugActive() { return window && tracing; }

void ShowDebugWindow(bool visible) {
  if (window) window->ShowDebug(visible);
}

void SetDebugAutoSave(bool flag) { autoSave = flag; }

void SetDebugTracing(bool on) { tracing = on; }

int32_t DebugHook() { return 0; }

std::string DebugAutoSaveFile() { return sys::TempFolder() + "debug.txt"; }

bool FontSupportsCharset(const std::string& face, uint8_t charset) {
  return FontCharsetProc ? FontCharsetProc(face, charset) : false;
}
