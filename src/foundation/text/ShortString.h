// A text of up to N bytes inside a fixed-length record: a length byte followed
// by N bytes, as every record layout of the program stores its names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#pragma pack(push, 1)
template <size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");
  uint8_t len;
  char text[N];

  std::string Get() const { return std::string(text, len <= N ? len : N); }

  // Stores at most N bytes; a UTF-8 character is never cut in half. Bytes
  // past the length are zero so that equal texts give equal records.
  void Set(std::string_view s) {
    size_t n = s.size() < N ? s.size() : N;
    if (n < s.size())
      while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::memset(text, 0, N);
    std::memcpy(text, s.data(), n);
    len = static_cast<uint8_t>(n);
  }
};
#pragma pack(pop)

static_assert(sizeof(ShortString<20>) == 21);
