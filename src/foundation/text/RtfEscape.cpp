#include "foundation/text/RtfEscape.h"

#include <cstdint>

#include "foundation/text/Utf8.h"

namespace {

// The code points of the Windows-1252 bytes 0x80 to 0x9F (0 where the code
// page leaves a byte undefined); 0xA0 to 0xFF are the Latin-1 code points.
constexpr char32_t kRtfEscapeCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a code point above 127; 0 when it has none.
unsigned RtfEscapeCp1252Byte(char32_t cp) {
  if (cp >= 0xA0 && cp <= 0xFF) return unsigned(cp);
  for (unsigned i = 0; i < 32; ++i)
    if (kRtfEscapeCp1252High[i] == cp && cp != 0) return 0x80 + i;
  return 0;
}

void RtfEscapeAppendUnit(std::string& out, uint32_t unit) {
  out += "\\u";
  out += std::to_string(int32_t(int16_t(uint16_t(unit))));
}

void RtfEscapeAppendFallback(std::string& out, unsigned byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (byte == 0) {
    out += '?';
    return;
  }
  out += "\\'";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// A well-formed UTF-8 character at s[i] of n bytes (n > 1): its code point;
// 0 when the bytes do not form one (then the lead byte stands alone).
char32_t RtfEscapeDecode(std::string_view s, size_t i, size_t n) {
  if (n < 2 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return 0;
  const char32_t cp = Utf8Decode(s, i);
  const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return cp;
}

}  // namespace

void AppendRtfEscaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = uint8_t(text[i]);
    if (c < 0x80) {
      ++i;
      if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += char(c);
      } else if (c == '\t') {
        out += "\\tab ";
      } else if (c == '\n') {
        out += "\\line ";
      } else if (c == '\r') {
        if (i >= text.size() || text[i] != '\n') out += "\\line ";
      } else if (c >= 0x20 && c != 0x7F) {
        out += char(c);
      }
      continue;
    }
    const size_t n = Utf8CharLen(text, i);
    char32_t cp = RtfEscapeDecode(text, i, n);
    if (cp == 0) {
      // A stray byte: its Windows-1252 character.
      cp = c >= 0xA0 ? char32_t(c) : kRtfEscapeCp1252High[c - 0x80];
      ++i;
      if (cp == 0) {
        out += '?';
        continue;
      }
    } else {
      i += n;
    }
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      RtfEscapeAppendUnit(out, 0xD800 + (v >> 10));
      out += '?';
      RtfEscapeAppendUnit(out, 0xDC00 + (v & 0x3FF));
      out += '?';
      continue;
    }
    RtfEscapeAppendUnit(out, cp);
    RtfEscapeAppendFallback(out, RtfEscapeCp1252Byte(cp));
  }
}

std::string RtfEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendRtfEscaped(out, text);
  return out;
}
