// Where the main window's captions and hints come from: one row per control
// with the way its texts are built from the language text table and the text
// numbers. The main window applies them once, at creation; a later change of
// language shows at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TTextRule : uint8_t {
  CaptionOnly,      // caption c, no hint
  CaptionAndHint,   // caption c; hint: the caption without "&" and "...", "|", text h
  CaptionLongHint,  // caption c; hint: text h alone
  ToolHint,         // caption designed (or c when given); hint: text s, "|", text h
  LongHintOnly,     // caption designed; hint: text h alone
  ShortPartCaption, // caption: the short part of text c (before "|", without "&" and "...")
  CaptionPlainHint, // caption c; hint: the caption without "&" and "..."
  CaptionIsHint,    // caption c; hint: the caption unchanged
};

struct TTextRow {
  const char* Control;
  TTextRule Rule;
  int32_t Caption = 0;  // c
  int32_t Short = 0;    // s
  int32_t Long = 0;     // h
};

// The rows in the order the texts are applied: menus, the file, edit,
// settings, view, windows and help actions, the tool actions' hints, the tabs,
// the status-bar buttons.
const std::vector<TTextRow>& MainWindowTextRows();

struct TControlTexts {
  bool SetsCaption = false, SetsHint = false;
  std::string Caption, Hint;
};
TControlTexts BuildControlTexts(const TTextRow& row, const std::function<std::string(int32_t)>& text);

// The auto-intersection button: text 1548, " (", the key's text, ")".
std::string AutoIntersectCaption(const std::function<std::string(int32_t)>& text, const std::string& keyText);
