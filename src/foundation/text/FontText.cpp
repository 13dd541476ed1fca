#include "foundation/text/FontText.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/text/TextProcs.h"

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ReadDecimal(std::string_view s, int32_t& v) {
  s = TrimBlanks(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

uint32_t ReadHex(std::string_view s) {
  s = TrimBlanks(s);
  uint32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}

}  // namespace

void FontDefToText(const TFontDef& font, std::string& text) {
  char colour[9];
  std::snprintf(colour, sizeof colour, "%08X", font.Color);
  text = std::string(TrimBlanks(font.Name.Get())) + "," + FontStyleName(font.Style) + "," + std::to_string(font.Size) +
         "," + std::to_string(font.Height) + "," + colour + "," + FontPitchName(font.Pitch) + "," +
         CharsetName(font.Charset);
}

void TextToFontDef(std::string_view text, const TFontDef& defaultFont, TFontDef& font) {
  std::vector<std::string_view> items;
  for (size_t at = 0;;) {
    const size_t comma = text.find(',', at);
    items.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  if (items.size() != 7) {
    font = defaultFont;
    return;
  }
  std::memset(&font, 0, sizeof font);
  font.Name.Set(items[0].empty() ? defaultFont.Name.Get() : std::string(items[0]));
  font.Style = uint8_t(FontStyleFromName(items[1]) & 0x0F);
  // Read into locals: the record's fields are byte-aligned.
  int32_t size = 0, height = 0;
  font.Size = ReadDecimal(items[2], size) ? size : defaultFont.Size;
  font.Height = ReadDecimal(items[3], height) ? height : defaultFont.Height;
  font.Color = ReadHex(items[4]);
  font.Pitch = uint8_t(FontPitchFromName(TrimBlanks(items[5])));
  // An unknown name gives the default set (1).
  font.Charset = uint8_t(CharsetFromName(TrimBlanks(items[6])));
}
