#include "design/steel/jointcalc/JointNumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kJointPow5[19] = {1ull,
                                5ull,
                                25ull,
                                125ull,
                                625ull,
                                3125ull,
                                15625ull,
                                78125ull,
                                390625ull,
                                1953125ull,
                                9765625ull,
                                48828125ull,
                                244140625ull,
                                1220703125ull,
                                6103515625ull,
                                30517578125ull,
                                152587890625ull,
                                762939453125ull,
                                3814697265625ull};

// The decimal digits of q, most significant first; their count.
size_t JointWholeDigits(unsigned __int128 q, char* out) {
  char digits[48];
  size_t n = 0;
  constexpr uint64_t kTen19 = 10000000000000000000ull;
  while (q > UINT64_MAX) {
    uint64_t low = uint64_t(q % kTen19);
    q /= kTen19;
    for (int32_t k = 0; k < 19; ++k, low /= 10) digits[n++] = char('0' + low % 10);
  }
  uint64_t v = uint64_t(q);
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

}  // namespace

size_t JointFixedChars(char* buffer, double x, int32_t decimals) {
  // The common case in integer arithmetic: |x| < 2^40 and up to 18
  // decimals, x 10^decimals = M 5^decimals 2^(E + decimals) fits 128 bits.
  // Everything else (few values, if any) goes to the library's conversion.
  if (!(std::fabs(x) < 1099511627776.0) || decimals < 0 || decimals > 18) {
    const auto r = std::to_chars(buffer, buffer + kJointFixedTextMax, x, std::chars_format::fixed, decimals);
    return size_t(r.ptr - buffer);
  }
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const int32_t biased = int32_t((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
  const int32_t exponent = (biased == 0 ? 1 : biased) - 1075;
  const unsigned __int128 scaled = (unsigned __int128)mantissa * kJointPow5[decimals];
  const int32_t shift = exponent + decimals;
  unsigned __int128 q = 0;
  if (shift >= 0) {
    q = scaled << shift;
  } else if (-shift < 128) {
    const int32_t t = -shift;
    q = scaled >> t;
    const unsigned __int128 rest = scaled & ((((unsigned __int128)1) << t) - 1);
    const unsigned __int128 half = ((unsigned __int128)1) << (t - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  }  // else below half a unit of the last decimal: 0
  size_t n = 0;
  if (bits >> 63) buffer[n++] = '-';
  char digits[48];
  size_t count = JointWholeDigits(q, digits);
  // At least one digit before the point.
  const size_t width = size_t(decimals) + 1;
  if (count < width) {
    std::memmove(digits + (width - count), digits, count);
    std::memset(digits, '0', width - count);
    count = width;
  }
  const size_t whole = count - size_t(decimals);
  std::memcpy(buffer + n, digits, whole);
  n += whole;
  if (decimals > 0) {
    buffer[n++] = '.';
    std::memcpy(buffer + n, digits + whole, size_t(decimals));
    n += size_t(decimals);
  }
  return n;
}
