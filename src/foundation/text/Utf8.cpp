#include "foundation/text/Utf8.h"

#include <cstdint>
#include <cstring>

size_t Utf8CharLen(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
  if (n == 1) return 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

size_t Utf8Length(std::string_view s) {
  size_t count = 0;
  size_t i = 0;
  while (i < s.size()) {
    // A byte below 0xC0 is a character of its own, as Utf8CharLen has it:
    // eight such bytes (none with both top bits set) are eight characters.
    if (i + 8 <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if ((w & (w << 1) & 0x8080808080808080ull) == 0) {
        i += 8;
        count += 8;
        continue;
      }
    }
    i += static_cast<unsigned char>(s[i]) < 0xC0 ? 1 : Utf8CharLen(s, i);
    ++count;
  }
  return count;
}

size_t Utf8Offset(std::string_view s, size_t n) {
  size_t i = 0;
  while (n > 0 && i < s.size()) {
    i += Utf8CharLen(s, i);
    --n;
  }
  return i;
}

char32_t Utf8Decode(std::string_view s, size_t i) {
  size_t n = Utf8CharLen(s, i);
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c;
  char32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

size_t Utf8LastCharStart(std::string_view s) {
  size_t last = 0;
  for (size_t i = 0; i < s.size(); i += Utf8CharLen(s, i)) last = i;
  return last;
}
