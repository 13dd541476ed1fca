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

constexpr char kJointDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of v backwards, ending just before end, two at
// a time; the first digit.
char* JointDigitsBefore(char* end, uint64_t v) {
  while (v >= 100) {
    const size_t pair = size_t(v % 100) * 2;
    v /= 100;
    *--end = kJointDigitPairs[pair + 1];
    *--end = kJointDigitPairs[pair];
  }
  if (v >= 10) {
    *--end = kJointDigitPairs[v * 2 + 1];
    *--end = kJointDigitPairs[v * 2];
  } else {
    *--end = char('0' + v);
  }
  return end;
}

// The decimal digits of q, ending just before end; the first digit.
char* JointWholeDigits(char* end, unsigned __int128 q) {
  constexpr uint64_t kTen19 = 10000000000000000000ull;
  while (q > UINT64_MAX) {
    const uint64_t low = uint64_t(q % kTen19);
    q /= kTen19;
    char* first = JointDigitsBefore(end, low);
    while (first > end - 19) *--first = '0';
    end -= 19;
  }
  return JointDigitsBefore(end, uint64_t(q));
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
  char* const end = digits + sizeof digits;
  char* first = JointWholeDigits(end, q);
  // At least one digit before the point.
  while (end - first < decimals + 1) *--first = '0';
  const size_t whole = size_t(end - first) - size_t(decimals);
  std::memcpy(buffer + n, first, whole);
  n += whole;
  if (decimals > 0) {
    buffer[n++] = '.';
    std::memcpy(buffer + n, first + whole, size_t(decimals));
    n += size_t(decimals);
  }
  return n;
}
