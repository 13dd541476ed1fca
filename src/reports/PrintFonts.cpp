/*
 * Converts settings records to drawing fonts and back, limiting pitch, style and name length.
 */
#include "reports/PrintFonts.h"

TFont FontFromSetting(const TFontSetting& setting) {
  TFont font;
  if (!setting.name.empty()) font.Name = setting.name;
  font.Charset = setting.charset;
  font.Color = setting.color;
  font.SetSize(setting.size);
  font.Pitch = TFontPitch(setting.pitch <= 2 ? setting.pitch : 0);
  font.Style = TFontStyles(setting.style & 0x0F);
  return font;
}

void StoreFontSetting(const TFont& font, TFontSetting& setting) {
  std::string name = font.Name;
  if (name.size() > kFontNameLength) {
    // Steps back to the start of a UTF-8 character: when byte 60 continues a two-byte letter begun
    // at 59, the name keeps 59 bytes.
    size_t n = kFontNameLength;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    name.resize(n);
  }
  setting.name = name;
  setting.charset = font.Charset;
  setting.color = font.Color;
  setting.size = font.Size();
  setting.pitch = uint8_t(font.Pitch);
  setting.style = uint8_t(font.Style & 0x0F);
}
