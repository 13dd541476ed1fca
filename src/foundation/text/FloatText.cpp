#include "foundation/text/FloatText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/SysLocale.h"

namespace {

char& Separator() {
  static char sep = sys::DecimalSeparator();
  return sep;
}

// The significant digits of a double: at most 17, one more after rounding
// up; held in place, since every number formatted passes through here.
class TDigits {
 public:
  bool empty() const { return n_ == 0; }
  size_t size() const { return n_; }
  char& operator[](size_t i) { return buf_[i]; }
  char operator[](size_t i) const { return buf_[i]; }
  char back() const { return buf_[n_ - 1]; }
  void pop_back() { --n_; }
  void clear() { n_ = 0; }
  void resize(size_t n) { n_ = n; }  // never longer than it is
  TDigits& operator+=(char c) {
    buf_[n_++] = c;
    return *this;
  }
  void PrependOne() {
    for (size_t i = n_; i > 0; --i) buf_[i] = buf_[i - 1];
    buf_[0] = '1';
    ++n_;
  }
  std::string_view View(size_t from = 0) const { return std::string_view(buf_ + from, n_ - from); }

 private:
  char buf_[24];
  size_t n_ = 0;
};

// |x| = 0.d1d2d3... * 10^exp, with digits[0] != '0' (or empty for zero).
struct Decimal {
  TDigits digits;
  int exp = 0;
};

Decimal ToDecimal(double x) {
  Decimal d;
  if (x == 0) return d;
  char buf[64];
  const double a = std::fabs(x);
  if (a < 1e16 && a == std::trunc(a)) {
    // A whole number of at most 16 digits is exact: its digits, padded
    // with zeros to the 17 of the general case.
    const auto r = std::to_chars(buf, buf + sizeof buf, uint64_t(a));
    for (const char* p = buf; p < r.ptr; ++p) d.digits += *p;
    d.exp = int(r.ptr - buf);
    while (d.digits.size() < 17) d.digits += '0';
    return d;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 16);
  // "d.dddddddddddddddde+XX": the digits without the point, then the exponent.
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int ex = 0;
  for (; p < r.ptr; ++p) ex = ex * 10 + (*p - '0');
  d.exp = (negative ? -ex : ex) + 1;
  return d;
}

// Rounds to n significant digits, halves away from zero. n <= 0 rounds at a
// position before the first digit: the result is zero or a single 1.
void Round(Decimal& d, int n) {
  if (d.digits.empty()) return;
  if (n < 0) {
    d.digits.clear();
    return;
  }
  if (size_t(n) >= d.digits.size()) return;
  bool up = d.digits[size_t(n)] >= '5';
  d.digits.resize(size_t(n));
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9') d.digits[size_t(i--)] = '0';
    if (i < 0) {
      d.digits.PrependOne();
      d.exp += 1;
    } else {
      d.digits[size_t(i)] += 1;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

char DigitAt(const Decimal& d, int i) {  // i-th digit (0-based) after the leading point
  return (i >= 0 && size_t(i) < d.digits.size()) ? d.digits[size_t(i)] : '0';
}

// Writes "E", the sign and at least minDigits digits of e at p; the end.
char* PutExponent(char* p, int e, int minDigits, bool plus) {
  *p++ = 'E';
  if (e < 0) *p++ = '-';
  else if (plus) *p++ = '+';
  char digits[12];
  int n = 0;
  unsigned v = unsigned(e < 0 ? -e : e);
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (int k = n; k < minDigits; ++k) *p++ = '0';
  while (n > 0) *p++ = digits[--n];
  return p;
}

// Plain positional text of d with `decimals` digits after the separator at
// p (room for max(exp, 1) + decimals + 1 characters); the end.
char* PutPositional(char* p, const Decimal& d, int decimals, char sep) {
  if (d.digits.empty() || d.exp <= 0) {
    *p++ = '0';
  } else {
    for (int i = 0; i < d.exp; ++i) *p++ = DigitAt(d, i);
  }
  if (decimals > 0) {
    *p++ = sep;
    for (int i = 0; i < decimals; ++i) *p++ = d.digits.empty() ? '0' : DigitAt(d, d.exp + i);
  }
  return p;
}

// Every text of the three forms fits kFloatTextMax characters: a positional
// text has at most `precision` (17) integer digits and 18 decimals in fixed
// form, and at most 21 decimals in the general form (its exponent is -4 or
// more); the exponent form at most 17 digits and a five-character exponent.

// Plain positional text of d with `decimals` decimals at p; the end.
char* FloatPutPositional(char* p, const Decimal& d, int decimals, bool minus, char sep) {
  if (minus) *p++ = '-';
  return PutPositional(p, d, decimals, sep);
}

char* FloatPutGeneral(char* p, double x, int precision, int digits, char sep) {
  Decimal d = ToDecimal(x);
  Round(d, precision);
  if (d.digits.empty()) {
    *p++ = '0';
    return p;
  }
  if (d.exp > precision || d.exp < -4) {
    if (x < 0) *p++ = '-';
    *p++ = d.digits[0];
    if (d.digits.size() > 1) {
      *p++ = sep;
      for (size_t i = 1; i < d.digits.size(); ++i) *p++ = d.digits[i];
    }
    return PutExponent(p, d.exp - 1, digits, false);
  }
  int decimals = std::max(0, int(d.digits.size()) - d.exp);
  return FloatPutPositional(p, d, decimals, x < 0, sep);
}

char* FloatPutExponent(char* p, double x, int precision, int digits, char sep) {
  Decimal d = ToDecimal(x);
  Round(d, precision);
  if (x < 0) *p++ = '-';
  *p++ = DigitAt(d, 0);
  if (precision > 1) {
    *p++ = sep;
    for (int i = 1; i < precision; ++i) *p++ = DigitAt(d, i);
  }
  return PutExponent(p, d.digits.empty() ? 0 : d.exp - 1, digits, true);
}

// The digits 00 to 99 in pairs.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` decimal digits of q ending just before end, two at
// a time; what is left of q above them.
[[gnu::always_inline]] inline uint64_t PutDigitsBefore(char* end, uint64_t q, int count) {
  for (; count >= 2; count -= 2) {
    const size_t pair = size_t(q % 100) * 2;
    q /= 100;
    end -= 2;
    end[0] = kDigitPairs[pair];
    end[1] = kDigitPairs[pair + 1];
  }
  if (count == 1) {
    *--end = char('0' + q % 10);
    q /= 10;
  }
  return q;
}

// The fixed form of q, the value scaled by 10^kept and rounded, with
// `decimals` decimals (at most 18): the sign, at least one integer digit,
// the separator, the kept decimals (zeros once q runs out), then zeros to
// the last decimal; written in place, the integer part's length counted
// first.
void PutRoundedFixed(uint64_t q, int kept, int decimals, char sep, bool negative, char*& out) {
  uint64_t whole = q;
  for (int i = 0; i < kept; ++i) whole /= 10;
  int integers = 1;
  for (uint64_t t = whole; t >= 10; t /= 10) ++integers;
  char* p = out;
  if (negative) *p++ = '-';
  p += integers;
  if (decimals > 0) {
    PutDigitsBefore(p + 1 + kept, q, kept);
    *p++ = sep;
    p += kept;
    for (int i = kept; i < decimals; ++i) *p++ = '0';
  }
  PutDigitsBefore(p - (decimals > 0 ? decimals + 1 : 0), whole, integers);
  out = p;
}

// The four decimal digits of each number below 10^4 as characters, the
// first in the lowest byte (40 KB, which the digits of a run of values keep
// near at hand).
struct TDigitQuads {
  uint32_t quad[10000];
};
constexpr TDigitQuads kDigitQuads = [] {
  TDigitQuads t{};
  for (uint32_t n = 0; n < 10000; ++n)
    t.quad[n] = (0x30 + n / 1000) | (0x30 + n / 100 % 10) << 8 | (0x30 + n / 10 % 10) << 16 | (0x30 + n % 10) << 24;
  return t;
}();

// The eight decimal digits of n (below 10^8) as characters, the first in
// the lowest byte: n split into its halves of four digits, each looked up
// (one multiplication and two loads in place of the divisions and of the
// splitting of all parts at once in a word, which took twice the
// instructions).
[[gnu::always_inline]] inline uint64_t EightDigits(uint64_t n) {
  const uint64_t high = n / 10000;
  return uint64_t(kDigitQuads.quad[high]) | uint64_t(kDigitQuads.quad[n - high * 10000]) << 32;
}

// The binary exponents of the scaled values the quick way writes (below
// 4E15 < 2^52; below 1 counted as 0): the decimal digits of a whole number
// below 2^(e+1), less one or not, and the least value that rounds to the
// more (a power of ten less a half, exact in a double).
struct TDigitsByExponent {
  int fewer[53];
  double more[53];
};
constexpr TDigitsByExponent kDigitsByExponent = [] {
  TDigitsByExponent t{};
  double ten = 1;
  int tens = 0;
  for (int e = 0; e < 53; ++e) {
    // Bit length e + 1: floor((e + 1) * log10(2)), the digits of the
    // smallest whole number of that length less one (the largest may have
    // one digit more).
    const int fewer = ((e + 1) * 1233) >> 12;
    while (tens < fewer) {
      ten *= 10;
      ++tens;
    }
    t.fewer[e] = fewer;
    t.more[e] = ten - 0.5;
  }
  return t;
}();

// The decimal digits of r rounded to a whole number (at least one for 0),
// for r not negative, below 2^52 and clearly off a half: the rounded value
// is a power of ten or more exactly when r exceeds it less a half. A
// rounding up to the next power of two stays within the estimate's two
// counts, as a whole number of that bit length does.
[[gnu::always_inline]] inline int RoundedDigitCount(double r) {
  const int e = std::clamp(int(std::bit_cast<uint64_t>(r) >> 52) - 1023, 0, 52);
  return kDigitsByExponent.fewer[e] + (r > kDigitsByExponent.more[e] ? 1 : 0);
}

// The quick fixed text of q, the value scaled by 10^Decimals and rounded
// (below 4E15): the sign, the integer digits (at least one), the separator
// and the decimals. All sixteen digits of q are made without a branch, four
// at a time from a table, in one 128-bit word (eight in a 64-bit word where
// there are no more), the first digit in its lowest byte; the integer digits and the
// decimals are that word moved down to them and stored whole, the integer
// part's length told by the digit count. Held in registers, not gathered
// through memory, the stores reach past the text (never past kFloatTextMax
// characters). Its length.
template <int Decimals>
[[gnu::always_inline]] inline size_t PutQuickFixed(char* buffer, uint64_t q, double r, bool negative, char sep) {
  static_assert(std::endian::native == std::endian::little, "the digits' bytes are laid out first in the lowest");
  static_assert(Decimals >= 0 && Decimals < 16);
  // The integer digits are q's beyond the decimals, at least one (a 0);
  // their count is told by r, which needs no rounding first, so the next
  // text's place is known early.
  const int integers = std::max(RoundedDigitCount(r) - Decimals, 1);
  char* p = buffer;
  *p = '-';
  p += negative ? 1 : 0;
  // The text from a word of all the digits, as many as the word has bytes.
  auto put = [&](auto digits) __attribute__((always_inline)) {
    constexpr int kWidth = int(sizeof digits);
    const auto whole = digits >> (8 * (kWidth - Decimals - integers));
    std::memcpy(p, &whole, sizeof whole);
    if constexpr (Decimals > 0) {
      p[integers] = sep;
      const auto decimals = digits >> (8 * (kWidth - Decimals));
      std::memcpy(p + integers + 1, &decimals, sizeof decimals);
      return size_t(p - buffer) + size_t(integers) + 1 + Decimals;
    }
    return size_t(p - buffer) + size_t(integers);
  };
  if constexpr (Decimals < 8) {
    // Most values shown have at most eight digits: one word of them.
    if (q < 100000000) return put(EightDigits(q));
  }
  using TWord = unsigned __int128;
  const uint64_t high = q / 100000000, low = q - high * 100000000;
  return put(TWord(EightDigits(high)) | (TWord(EightDigits(low)) << 64));
}

// The quick texts of a run of values as TFixedTexts::Write makes each (the
// same operations in the same order, so the same bytes), one loop for the
// run with the decimals known, until a value has no quick way.
template <int Decimals, bool Divide>
size_t PutQuickFixedRun(const unsigned char* first, size_t stride, size_t count,
                        const TFixedTexts::TRunSettings& s, char* out, size_t base, size_t* ends) {
  char* p = out;
  for (size_t i = 0; i < count; ++i) {
    float v;
    std::memcpy(&v, first + i * stride, sizeof v);
    double x = double(v) * s.from;
    if constexpr (Divide) x = x / s.to;
    double r;
    uint64_t q;
    if (!TFixedTexts::QuickRound(x, s.scale, s.limit, r, q)) return i;
    if (q == 0 && s.zeroAsZero) *p++ = '0';
    else p += PutQuickFixed<Decimals>(p, q, r, x < 0, s.separator);
    ends[i] = base + size_t(p - out);
  }
  return count;
}

template <int Decimals>
constexpr TFixedTexts::TPutRun kPutRun[2] = {PutQuickFixedRun<Decimals, false>, PutQuickFixedRun<Decimals, true>};

}  // namespace

TFixedTexts::TFixedTexts(int precision, int decimals) : decimals_(decimals) {
  static constexpr double kPow10[17] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  static constexpr TPut kPut[10] = {PutQuickFixed<0>, PutQuickFixed<1>, PutQuickFixed<2>, PutQuickFixed<3>,
                                    PutQuickFixed<4>, PutQuickFixed<5>, PutQuickFixed<6>, PutQuickFixed<7>,
                                    PutQuickFixed<8>, PutQuickFixed<9>};
  if (decimals < 0 || decimals > 9) return;
  // Below 10^(precision-1) the rounding falls on the last decimal and the
  // integer part keeps to the precision; below 2^52 the fraction is exact.
  precision = std::clamp(precision, 1, 17);
  scale_ = kPow10[decimals];
  limit_ = std::min(kPow10[precision - 1], 4.0e15);
  put_ = kPut[decimals];
  static constexpr const TPutRun* kRuns[10] = {kPutRun<0>, kPutRun<1>, kPutRun<2>, kPutRun<3>, kPutRun<4>,
                                               kPutRun<5>, kPutRun<6>, kPutRun<7>, kPutRun<8>, kPutRun<9>};
  putRun_ = kRuns[decimals];
}

namespace {

// Fixed's result the short way (see TFixedTexts). False leaves the value to
// the digit by digit way (nothing written); true moves p to the end of the
// text.
bool FixedShort(double x, int precision, int decimals, char sep, char*& out) {
  bool zero = false;
  const size_t n = TFixedTexts(precision, decimals).Write(out, x, sep, zero);
  out += n;
  return n > 0;
}

// Fixed's result where the precision, not the decimals, ends the digits
// (more integer digits than the decimals leave room for): the value rounded
// at its precision-th digit the short way, as FixedShort rounds it, then
// zeros to the last decimal. A value of 1 or more has as many integer
// digits as its 17 significant digits show (no double rounds up to the next
// power of ten there). A rounding that carries into one more digit, and
// everything else, is left to the other ways (false, nothing written).
bool FixedAtPrecision(double x, int precision, int decimals, char sep, char*& out) {
  static constexpr double kPow10[17] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  const double a = std::fabs(x);
  if (!(a >= 1) || !(a < 4.0e15)) return false;
  int digits = 1;
  for (uint64_t t = uint64_t(a); t >= 10; t /= 10) ++digits;
  if (digits > precision) return false;
  const int kept = std::min(decimals, precision - digits);  // the decimals the precision keeps
  const double r = a * kPow10[kept];
  if (!(r < 4.0e15)) return false;
  const double whole = double(uint64_t(r)), fraction = r - whole;
  if (std::fabs(fraction - 0.5) <= r * 1e-15) return false;
  uint64_t q = uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
  uint64_t limit = 1;
  for (int i = 0; i < digits + kept; ++i) limit *= 10;
  if (q >= limit) return false;
  PutRoundedFixed(q, kept, decimals, sep, x < 0, out);
  return true;
}

// Fixed's result for a whole number of at most `precision` digits (below
// 10^16, where its digits are exact): the digits, then only zeros, since the
// rounding falls on a zero after them. False leaves it to the other ways.
bool FixedWhole(double x, int precision, int decimals, char sep, char*& out) {
  const double a = std::fabs(x);
  if (!(a < 1e16) || double(uint64_t(a)) != a) return false;
  uint64_t q = uint64_t(a);
  int digits = 1;
  for (uint64_t t = q; t >= 10; t /= 10) ++digits;
  if (digits > precision) return false;
  char* p = out;
  if (x < 0) *p++ = '-';
  char* const last = p + digits;
  for (char* d = last; d > p; q /= 10) *--d = char('0' + q % 10);
  p = last;
  if (decimals > 0) {
    *p++ = sep;
    for (int i = 0; i < decimals; ++i) *p++ = '0';
  }
  out = p;
  return true;
}

char* FloatPutFixed(char* p, double x, int precision, int decimals, char sep) {
  if (FixedShort(x, precision, decimals, sep, p) || FixedAtPrecision(x, precision, decimals, sep, p) ||
      FixedWhole(x, precision, decimals, sep, p))
    return p;
  Decimal d = ToDecimal(x);
  if (d.exp > precision) return FloatPutGeneral(p, x, precision, 0, sep);
  Round(d, std::min(precision, d.exp + decimals));
  if (d.exp > precision) return FloatPutGeneral(p, x, precision, 0, sep);
  return FloatPutPositional(p, d, decimals, x < 0, sep);
}

// One section of a digit picture.
struct TPicture {
  std::string_view text;
  int intPlaces = 0;    // "0" and "#" before the point
  int intZeros = 0;     // "0" before the point: the least number of integer digits
  int decPlaces = 0;    // "0" and "#" after the point
  int decZeros = 0;     // decimals shown always: up to the last "0" after the point
  bool grouped = false;
  bool exponent = false;
  int expDigits = 0;
  bool anyDigits = false;
};

bool ExponentAt(std::string_view t, size_t i) {
  return (t[i] == 'E' || t[i] == 'e') && i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-');
}

TPicture ReadPicture(std::string_view text) {
  TPicture p;
  p.text = text;
  bool point = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (ExponentAt(text, i) && !p.exponent) {
      p.exponent = true;
      for (i += 2; i < text.size() && text[i] == '0'; ++i) ++p.expDigits;
      --i;
    } else if (c == '0' || c == '#') {
      p.anyDigits = true;
      if (point) {
        ++p.decPlaces;
        if (c == '0') p.decZeros = p.decPlaces;
      } else {
        ++p.intPlaces;
        if (c == '0') ++p.intZeros;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == ',' && !point) {
      p.grouped = true;
    }
  }
  return p;
}

// The sections of a picture, split at ";" outside quotes.
std::vector<std::string_view> PictureSections(std::string_view picture) {
  std::vector<std::string_view> out;
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && out.size() < 2) {
      out.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(picture.substr(start));
  return out;
}

// The digits of |x| for a picture: the integer part, the decimals and the
// exponent.
struct TPictureDigits {
  std::string intDigits;
  std::string decDigits;
  int exponent = 0;
  bool zero = true;
};

TPictureDigits PictureDigits(const TPicture& p, double x) {
  TPictureDigits out;
  Decimal d = ToDecimal(x);
  if (p.exponent) {
    int n = std::max(1, p.intPlaces);
    Round(d, n + p.decPlaces);
    if (!d.digits.empty()) out.exponent = d.exp - n;
    for (int i = 0; i < n; ++i) out.intDigits += DigitAt(d, i);
    size_t lead = out.intDigits.find_first_not_of('0');
    out.intDigits.erase(0, std::min(lead, out.intDigits.size()));
    for (int i = 0; i < p.decPlaces; ++i) out.decDigits += DigitAt(d, n + i);
  } else {
    Round(d, d.exp + p.decPlaces);
    for (int i = 0; i < d.exp; ++i) out.intDigits += DigitAt(d, i);
    for (int i = 0; i < p.decPlaces; ++i) out.decDigits += d.digits.empty() ? '0' : DigitAt(d, d.exp + i);
  }
  out.zero = d.digits.empty();
  while (int(out.decDigits.size()) > p.decZeros && out.decDigits.back() == '0') out.decDigits.pop_back();
  if (int(out.intDigits.size()) < p.intZeros) out.intDigits.insert(0, size_t(p.intZeros) - out.intDigits.size(), '0');
  return out;
}

std::string Grouped(const std::string& digits, const std::string& group) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += group;
    out += digits[i];
  }
  return out;
}

std::string WritePicture(const TPicture& p, const TPictureDigits& d, bool minus, char sep) {
  std::string out = minus ? "-" : "";
  bool point = false, intDone = false;
  size_t decAt = 0;
  char quote = 0;
  std::string_view t = p.text;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (quote) {
      if (c == quote) quote = 0;
      else out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (ExponentAt(t, i)) {
      std::string e = std::to_string(std::abs(d.exponent));
      if (int(e.size()) < p.expDigits) e.insert(0, size_t(p.expDigits) - e.size(), '0');
      out += t[i];
      if (d.exponent < 0) out += '-';
      else if (t[i + 1] == '+') out += '+';
      out += e;
      i += 1;
      while (i + 1 < t.size() && t[i + 1] == '0') ++i;
    } else if (c == '0' || c == '#') {
      if (!point) {
        if (!intDone) out += p.grouped ? Grouped(d.intDigits, sys::ThousandSeparator()) : d.intDigits;
        intDone = true;
      } else if (decAt < d.decDigits.size()) {
        out += d.decDigits[decAt++];
      }
    } else if (c == '.' && !point) {
      point = true;
      if (!intDone) out += d.intDigits;
      intDone = true;
      if (!d.decDigits.empty()) out += sep;
    } else if (c == ',' && !point) {
      // digit groups: written with the integer part
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view picture, double x, char separator) {
  if (picture.empty() || std::isnan(x) || std::isinf(x)) return FloatToStrF(x, TFloatFormat::ffGeneral, 15, 0, separator);
  std::vector<std::string_view> sections = PictureSections(picture);
  bool useNegative = x < 0 && sections.size() > 1 && !sections[1].empty();
  TPicture p = ReadPicture(useNegative ? sections[1] : sections[0]);
  TPictureDigits d = PictureDigits(p, x);
  if (d.zero && sections.size() > 2 && !sections[2].empty()) {
    TPicture z = ReadPicture(sections[2]);
    return WritePicture(z, PictureDigits(z, 0), false, separator);
  }
  return WritePicture(p, d, x < 0 && !useNegative && !d.zero, separator);
}

std::string FormatFloat(std::string_view picture, double x) { return FormatFloat(picture, x, DecimalSeparator()); }

char DecimalSeparator() { return Separator(); }
void SetDecimalSeparator(char c) { Separator() = c; }

size_t FloatToCharsF(char* buffer, double x, TFloatFormat format, int precision, int digits, char separator) {
  auto put = [buffer](std::string_view text) {
    std::memcpy(buffer, text.data(), text.size());
    return text.size();
  };
  if (std::isnan(x)) return put("NAN");
  if (std::isinf(x)) return put(x < 0 ? "-INF" : "INF");
  precision = std::clamp(precision, 1, 17);
  char* end = buffer;
  switch (format) {
    case TFloatFormat::ffGeneral:
      end = FloatPutGeneral(buffer, x, precision, std::clamp(digits, 0, 4), separator);
      break;
    case TFloatFormat::ffExponent:
      end = FloatPutExponent(buffer, x, precision, std::clamp(digits, 0, 4), separator);
      break;
    case TFloatFormat::ffFixed:
      end = FloatPutFixed(buffer, x, precision, std::clamp(digits, 0, 18), separator);
      break;
  }
  return size_t(end - buffer);
}

void AppendFloatF(std::string& out, double x, TFloatFormat format, int precision, int digits, char separator) {
  char text[kFloatTextMax];
  out.append(text, FloatToCharsF(text, x, format, precision, digits, separator));
}

std::string FloatToStrF(double x, TFloatFormat format, int precision, int digits, char separator) {
  char text[kFloatTextMax];
  return std::string(text, FloatToCharsF(text, x, format, precision, digits, separator));
}

std::string FloatToStrF(double x, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(x, format, precision, digits, DecimalSeparator());
}

bool TryStrToFloat(std::string_view s, double& value, char separator) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  std::string canon;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') canon += '-';
    ++i;
  }
  size_t mantDigits = 0;
  int firstNonZero = -1;   // digit position of the first non-zero digit
  int pointPos = -1;       // number of digits before the separator
  uint64_t mantissa = 0;   // of the first 19 digits
  size_t decimals = 0;     // digits after the separator
  while (i < n) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if (c != '0' && firstNonZero < 0) firstNonZero = int(std::min<size_t>(mantDigits, 1 << 30));
      canon += c;
      if (mantDigits < 19) mantissa = mantissa * 10 + uint64_t(c - '0');
      if (pointPos >= 0) ++decimals;
      ++mantDigits;
    } else if (c == separator && pointPos < 0) {
      pointPos = int(std::min<size_t>(mantDigits, 1 << 30));
      canon += '.';
    } else {
      break;
    }
    ++i;
  }
  if (mantDigits == 0) return false;
  long exponent = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    size_t start = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      // Beyond a million the exponent is out of range either way.
      exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000L);
      ++i;
    }
    if (i == start) return false;
    if (neg) exponent = -exponent;
    canon += 'e' + std::to_string(exponent);
  }
  if (i != n) return false;
  if (firstNonZero < 0) {
    value = canon[0] == '-' ? -0.0 : 0.0;
    return true;
  }
  // Up to 15 digits and no exponent: the digits and the power of ten are
  // both exact doubles, so their one rounded quotient is the nearest double
  // to the text, as the general reading gives it.
  static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (exponent == 0 && mantDigits <= 15 && canon.find('e') == std::string::npos) {
    const double q = double(mantissa) / kTens[decimals];
    value = canon[0] == '-' ? -q : q;
    return true;
  }
  double v = 0;
  auto r = std::from_chars(canon.data(), canon.data() + canon.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Tell an underflow (reads as zero) from an overflow (no value).
    long magnitude = (pointPos < 0 ? long(mantDigits) : long(pointPos)) - firstNonZero + exponent;
    if (magnitude > 0) return false;
    v = canon[0] == '-' ? -0.0 : 0.0;
  } else if (r.ec != std::errc() || r.ptr != canon.data() + canon.size()) {
    return false;
  }
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, DecimalSeparator()); }

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}
