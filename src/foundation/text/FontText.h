// A font description written as one line of text and read back: name,
// style words, size, height, colour in hexadecimal, pitch word and
// character set name, joined by commas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/ShortString.h"

#pragma pack(push, 1)
struct TFontDef {
  uint8_t Charset;
  uint32_t Color;
  int32_t Size;
  int32_t Height;        // negative: a character height
  ShortString<60> Name;
  uint8_t Pitch;         // 0 default, 1 variable, 2 fixed
  uint8_t Style;         // 1 bold, 2 italic, 4 underline, 8 strike-out
};
#pragma pack(pop)
static_assert(sizeof(TFontDef) == 76);
static_assert(offsetof(TFontDef, Name) == 13);
static_assert(offsetof(TFontDef, Pitch) == 74);

void FontDefToText(const TFontDef& font, std::string& text);
// A text of other than seven items gives the whole default; an empty name,
// size or height item takes the default's.
void TextToFontDef(std::string_view text, const TFontDef& defaultFont, TFontDef& font);
