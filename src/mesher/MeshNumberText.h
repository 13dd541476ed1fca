// The numbers of the mesh output file as text, written straight into a
// buffer: whole numbers as to_chars writes them, and reals with 13 digits
// after the point as to_chars writes them in the fixed form. A large mesh's
// file holds millions of them, so each is a few multiplications inlined at
// its place instead of a digit at a time.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "mesher/MeshArena.h"

namespace MeshNumberText {

// The digits of a word stand in memory lowest byte first.
static_assert(std::endian::native == std::endian::little);

// The eight decimal digits of v < 10^8, zeros before, one in each byte of
// the result (values 0 to 9), the first digit in the lowest byte: the order
// in which they stand in memory. v is split into two halves of four digits,
// each half into two of two and each of those into two digits, the parts of
// each split worked side by side in lanes of the word.
[[gnu::always_inline]] inline uint64_t EightDigits(uint32_t v) {
  const uint64_t fours = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
  // x * 10486 / 2^20 rounds down to x / 100 for every x below 10^4.
  const uint64_t high2 = ((fours * 10486) >> 20) & 0x0000007F0000007F;
  const uint64_t low2 = fours - 100 * high2;
  const uint64_t twos = (low2 << 16) + high2;
  // x * 103 / 2^10 rounds down to x / 10 for every x below 100.
  uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000F;
  tens += (twos - 10 * tens) << 8;
  return tens;
}

constexpr uint64_t kZeros = 0x3030303030303030;  // eight '0'

// Writes the digits of v < 10^8 without zeros before them at `at` and
// returns their end; eight characters are written, those past the end
// being of no meaning.
[[gnu::always_inline]] inline char* ShortDigits(char* at, uint32_t v) {
  const uint64_t d = EightDigits(v);
  // The zeros before the first digit are the lowest bytes that are 0; the
  // last digit is kept even where v is 0.
  const int zeros = __builtin_ctzll(d | (uint64_t(1) << 56)) >> 3;
  const uint64_t text = (d + kZeros) >> (8 * zeros);
  std::memcpy(at, &text, sizeof text);
  return at + 8 - zeros;
}

// Writes v as to_chars does, in at most ten characters, and returns their
// end; up to eight characters past the end may be written.
[[gnu::always_inline]] inline char* Unsigned(char* at, uint32_t v) {
  if (v < 100000000) return ShortDigits(at, v);
  at = ShortDigits(at, v / 100000000);
  const uint64_t text = EightDigits(v % 100000000) + kZeros;
  std::memcpy(at, &text, sizeof text);
  return at + 8;
}

// Writes v as to_chars does and returns the end: in at most 20 characters
// before `end`, and up to eight past the end of those below 2^32.
[[gnu::always_inline]] inline char* Whole(char* at, char* end, int64_t v) {
  if (v < 0 || v > UINT32_MAX) [[unlikely]]
    return std::to_chars(at, end, v).ptr;
  return Unsigned(at, static_cast<uint32_t>(v));
}

// The texts of the whole numbers 0 .. count - 1, each made once for writing
// many times: the output file writes the number of each point and line in
// the rows of the lines and triangles again, a few times each. Each text of
// up to eight digits is kept in a word, its digits from the lowest byte on
// and zeros above them, so that its length is where its highest digit
// stands; numbers from 10^8 on, and any outside the table, are written as
// Whole writes them.
class TWholeTexts {
 public:
  static constexpr uint32_t kMax = 100000000;
  explicit TWholeTexts(int64_t count) {
    const uint32_t n = static_cast<uint32_t>(count < 0 ? 0 : count < kMax ? count : kMax);
    fText.resize(n);
    for (uint32_t v = 0; v < n; ++v) {
      char digits[8];
      const int length = static_cast<int>(ShortDigits(digits, v) - digits);
      uint64_t text;
      std::memcpy(&text, digits, sizeof text);
      // The characters past the digits are of no meaning: zeros.
      if (length < 8) text &= (uint64_t(1) << (8 * length)) - 1;
      fText[v] = text;
    }
  }
  // Writes v as Whole does and returns the end: in at most 20 characters
  // before `end`, and up to eight past the end of those below 2^32.
  [[gnu::always_inline]] char* Write(char* at, char* end, int64_t v) const {
    // A value below 0 compares as one beyond the table.
    if (static_cast<uint64_t>(v) >= fText.size()) [[unlikely]]
      return Whole(at, end, v);
    const uint64_t text = fText[static_cast<size_t>(v)];
    std::memcpy(at, &text, sizeof text);
    // The highest bit set of the text (63 ^ clz, one instruction), in whole
    // characters.
    return at + ((63 ^ __builtin_clzll(text)) + 8) / 8;
  }

 private:
  TArenaVector<uint64_t> fText;
};

constexpr uint64_t kFixedScale = 10000000000000;  // 10^13

// The text of v with 13 digits after the point, as to_chars writes it in the
// fixed form: the exact binary value rounded to the nearest, a tie to the
// even last digit, and the sign of a negative value (and of -0) kept. Worked
// in integers for |v| < 10^6, where v * 10^13 keeps to 64 bits; nullptr
// beyond that, and for infinities and NaNs, which to_chars then writes.
// Room for 22 characters at `at`, all of which may be written.
[[gnu::always_inline]] inline char* Fixed13(char* at, double v) {
  if (!(std::fabs(v) < 1e6)) return nullptr;
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((uint64_t(1) << 52) - 1);
  // |v| = m 2^-s; below 10^6 the exponent is always negative.
  int s = 1074;
  if (biased != 0) {
    m |= uint64_t(1) << 52;
    s = 1075 - biased;
  }
  uint64_t q = 0;  // |v| 10^13 rounded
  // m 10^13 < 2^97: from a shift of 98 on it is below half a unit.
  if (s < 98) {
    const unsigned __int128 p = static_cast<unsigned __int128>(m) * kFixedScale;
    const unsigned __int128 whole = p >> s;
    const unsigned __int128 rest = p - (whole << s), half = static_cast<unsigned __int128>(1) << (s - 1);
    q = static_cast<uint64_t>(whole);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  if (bits >> 63) *at++ = '-';
  // Below 10^6 before the point, and the 13 digits after it as 5 and 8:
  // the first five are the last of eight with three zeros before them, and
  // the last eight are written over the three characters past them.
  at = ShortDigits(at, static_cast<uint32_t>(q / kFixedScale));
  *at++ = '.';
  const uint64_t decimals = q % kFixedScale;
  const uint64_t first = (EightDigits(static_cast<uint32_t>(decimals / 100000000)) + kZeros) >> 24;
  const uint64_t last = EightDigits(static_cast<uint32_t>(decimals % 100000000)) + kZeros;
  std::memcpy(at, &first, sizeof first);
  std::memcpy(at + 5, &last, sizeof last);
  return at + 13;
}

// Writes v with 13 digits after the point as to_chars does in the fixed
// form, before `end`, and returns the end; nullptr where the text of a huge
// value does not fit. Below 10^6 the room for 22 characters suffices.
[[gnu::always_inline]] inline char* Fixed(char* at, char* end, double v) {
  if (char* e = Fixed13(at, v)) [[likely]]
    return e;
  const std::to_chars_result r = std::to_chars(at, end, v, std::chars_format::fixed, 13);
  return r.ec == std::errc() ? r.ptr : nullptr;
}

}  // namespace MeshNumberText
