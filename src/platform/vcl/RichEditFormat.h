// The lines of a rich edit's text as its page formatting laid them out at one
// resolution and width, kept between the calls that walk a text page by page.
#pragma once

#include "platform/types/GraphicsTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A font of the laid-out text at the layout's resolution.
struct TRichFormatFont {
  std::string Name;
  int32_t Height = 0;  // character height in pixels, negative as TFont takes it
  TFontStyles Style = 0;
  TColor Color = clBlack;
  int32_t Ascent = 0;
  int32_t Descent = 0;
};

// A stretch of one font drawn with one text output; x from the text's left.
struct TRichFormatItem {
  int32_t X = 0;
  int32_t Font = 0;
  int32_t First = 0;  // character position of Text's first unit
  std::u16string Text;
};

struct TRichFormatLine {
  int32_t First = 0;  // first character
  int32_t End = 0;    // first character of the next line
  int32_t Height = 0;
  int32_t Ascent = 0;
  int32_t ItemBegin = 0;
  int32_t ItemEnd = 0;
  // A bullet sign at the text's left in font BulletFont, or none (-1).
  int32_t BulletFont = -1;
};

struct TRichFormatCache {
  int32_t DpiX = 0;
  int32_t DpiY = 0;
  int32_t Width = 0;  // pixels
  int32_t Length = 0;
  std::vector<TRichFormatFont> Fonts;
  std::vector<TRichFormatItem> Items;
  std::vector<TRichFormatLine> Lines;
};
