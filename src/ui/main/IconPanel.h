// The main window's left icon column: the selection, palette, ruler,
// dimension, parts, section, find, display, settings and information buttons
// one under another in a scroller, each on the row its Tag names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/types/GraphicsTypes.h"

class TAction;
class TPanel;
class TScrollBox;
class TSpeedButton;
class TWinControl;

// The place of the button on row tag, for glyphs of w x h pixels.
TRect IconButtonBounds(int32_t tag, int32_t glyphWidth, int32_t glyphHeight);
// The column's width for such glyphs.
int32_t IconColumnWidth(int32_t glyphWidth);

constexpr int32_t kIconButtonCount = 14;
// The glyphs' size.
constexpr int32_t kIconGlyphSize = 16;

class TIconPanel {
 public:
  // The column pnlIkon on parent, left-aligned; each button shows the action
  // action(name) gives for it (none: the button stays disabled).
  TIconPanel(TWinControl* owner, TWinControl* parent, const std::function<TAction*(const std::string&)>& action);

  TPanel* pnlIkon = nullptr;
  TScrollBox* psIkontabla = nullptr;
  TPanel* pnlBal = nullptr;
  std::array<TSpeedButton*, kIconButtonCount> Buttons{};
  TSpeedButton* Button(const std::string& name) const;

  // The buttons placed by their rows; the column as wide as a button and
  // the panel as high as its buttons.
  void Layout();
};

// The actions of the column's buttons, by button.
struct TIconButtonRow {
  const char* Name;
  int32_t Tag;
  const char* Action;  // "" for none
  const char* Glyph;
  bool Roll;
};
const std::array<TIconButtonRow, kIconButtonCount>& IconButtonRows();
