#include "libs/rtfdoc/RtfText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/system/SysCodePage.h"

namespace rtfdoc {

namespace {

// The code points of the Windows-1252 bytes 0x80 to 0xFF (U+FFFD where the
// code page leaves a byte undefined), read once from the code-page converter.
const std::array<char32_t, 128>& RtfTextCp1252High() {
  static const std::array<char32_t, 128> table = [] {
    std::array<char32_t, 128> t{};
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char byte = char(b);
      const std::string u = sys::CodePageToUtf8(std::string_view(&byte, 1), 1252);
      char32_t cp = 0xFFFD;
      const auto* s = reinterpret_cast<const unsigned char*>(u.data());
      // Undoes the UTF-8 by length: byte 0x80 comes back as E2 82 AC, which gives 0x20AC. A result
      // of another length leaves U+FFFD.
      if (u.size() == 2) cp = char32_t((s[0] & 0x1F) << 6 | (s[1] & 0x3F));
      else if (u.size() == 3) cp = char32_t((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
      t[size_t(b - 0x80)] = cp;
    }
    return t;
  }();
  return table;
}

// The Windows-1252 byte of a code point, or 0 when the code page has none.
unsigned char RtfTextCp1252Byte(char32_t cp) {
  // From 0xA0 up, byte and code point are equal, so the search below needs just the 32 entries for
  // 0x80 to 0x9F.
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned char>(cp);
  const auto& high = RtfTextCp1252High();
  for (size_t i = 0; i < 32; ++i)
    if (high[i] == cp && cp != 0xFFFD) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

// Decodes one well-formed UTF-8 character at s[0..n); its length, or 0 when
// the bytes there are not one.
size_t RtfTextDecode(const unsigned char* s, size_t n, char32_t& cp) {
  // Reads s[0] unchecked, so n must be at least 1.
  const unsigned char b = s[0];
  size_t len = 0;
  char32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; min = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; min = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; min = 0x10000; }
  else return 0;
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate values are
  // not characters in UTF-8 either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Units from 0x8000 up turn negative: 0xD83D is written as -10179. A fallback of 0 means there is
// no Windows-1252 byte.
void RtfTextAppendUnit(std::string& out, uint32_t unit, unsigned char fallback) {
  char buf[24];
  const int16_t signedUnit = static_cast<int16_t>(static_cast<uint16_t>(unit));
  auto r = std::to_chars(buf, buf + sizeof buf, int(signedUnit));
  out += "\\u";
  out.append(buf, r.ptr);
  if (fallback) {
    static const char hex[] = "0123456789abcdef";
    out += "\\'";
    out += hex[fallback >> 4];
    out += hex[fallback & 15];
  } else {
    // "?" as a hex escape: a reader that skips the fallback after "\u"
    // skips exactly this.
    out += "\\'3f";
  }
}

// U+1F600 leaves v = 0xF600 and becomes the units 0xD83D and 0xDE00. Each half carries its own
// fallback.
void RtfTextAppendCodePoint(std::string& out, char32_t cp) {
  if (cp > 0xFFFF) {
    const uint32_t v = uint32_t(cp) - 0x10000;
    RtfTextAppendUnit(out, 0xD800 + (v >> 10), 0);
    RtfTextAppendUnit(out, 0xDC00 + (v & 0x3FF), 0);
    return;
  }
  RtfTextAppendUnit(out, uint32_t(cp), RtfTextCp1252Byte(cp));
}

}  // namespace

void AppendRtfText(std::string& out, std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t run = 0;  // start of the plain ASCII stretch not yet appended
  size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    char32_t cp = 0;
    size_t len = RtfTextDecode(s + i, n - i, cp);
    if (len == 0) {
      // The byte is at least 0x80 here, so the index stays within the table. Taking one byte lets
      // decoding resume at the next.
      cp = RtfTextCp1252High()[s[i] - 0x80];
      len = 1;
    }
    RtfTextAppendCodePoint(out, cp);
    i += len;
    run = i;
  }
  out.append(text.data() + run, n - run);
}

size_t Utf8PrefixBytes(std::string_view text, size_t maxChars) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  for (size_t chars = 0; i < text.size() && chars < maxChars; ++chars) {
    char32_t cp = 0;
    const size_t len = s[i] < 0x80 ? 1 : RtfTextDecode(s + i, text.size() - i, cp);
    // A malformed byte still advances by one, otherwise the loop would stay on it.
    i += len ? len : 1;
  }
  return i;
}

std::string CutText(std::string_view text, size_t maxChars) {
  return std::string(text.substr(0, Utf8PrefixBytes(text, maxChars)));
}

std::string EscapeRtfPlain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

// Braces and control words do not count towards maxChars.
std::string PlainTextOf(std::string_view rtf, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  size_t i = 0;
  const size_t n = rtf.size();
  while (i < n && chars < maxChars) {
    const char c = rtf[i];
    if (c == '{' || c == '}') {
      ++i;
    } else if (c == '\\') {
      // Another backslash does not end the scan, so "{\b\fs20 Sum}" loses both words in one pass
      // and gives "Sum".
      ++i;
      while (i < n && rtf[i] != ' ' && rtf[i] != '}') ++i;
      if (i < n) ++i;
    } else {
      const size_t len = Utf8PrefixBytes(rtf.substr(i), 1);
      out.append(rtf.data() + i, len);
      i += len;
      ++chars;
    }
  }
  return out;
}

std::string FormatCellNumber(std::string_view format, double value) {
  size_t at = format.find("@e");
  while (at != std::string_view::npos && !(at + 2 < format.size() && format[at + 2] >= '0' && format[at + 2] <= '9'))
    at = format.find("@e", at + 1);
  bool exponent = at != std::string_view::npos;
  size_t fieldLen = 3;
  if (!exponent) {
    at = format.find('@');
    while (at != std::string_view::npos && !(at + 1 < format.size() && format[at + 1] >= '0' && format[at + 1] <= '9'))
      at = format.find('@', at + 1);
    if (at == std::string_view::npos) return std::string(format);
    fieldLen = 2;
  }
  const int decimals = format[at + fieldLen - 1] - '0';
  double x = value;
  static const double kHalfUnit[10] = {0.5, 0.05, 0.005, 5e-4, 5e-5, 5e-6, 5e-7, 5e-8, 5e-9, 5e-10};
  // Values below half of the last decimal become zero before formatting: -0.004 with two decimals
  // gives "0.00".
  if (!exponent && std::fabs(x) < kHalfUnit[decimals]) x = 0.0;
  if (x == 0.0) x = 0.0;  // drops the sign of a negative zero
  // Fixed notation needs at most a sign, 309 digits, a point and 9 decimals, which fits.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x,
                         exponent ? std::chars_format::scientific : std::chars_format::fixed, decimals);
  std::string number(buf, r.ec == std::errc() ? r.ptr : buf);
  // A value that rounds to zero shows no sign.
  if (number.size() > 1 && number[0] == '-' && number.find_first_not_of("0.", 1) == std::string::npos)
    number.erase(0, 1);
  if (exponent && number.size() > 1 && number[0] == '-') {
    const size_t e = number.find('e');
    if (number.substr(1, e - 1).find_first_not_of("0.") == std::string::npos) number.erase(0, 1);
  }
  std::string out(format.substr(0, at));
  out += number;
  out += format.substr(at + fieldLen);
  return out;
}

}  // namespace rtfdoc
