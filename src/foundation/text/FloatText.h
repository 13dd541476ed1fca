// Numbers as text: the program's decimal separator and the float-to-text and
// text-to-float conversions that every formatted value goes through.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The decimal separator in force: the user's locale at start-up; the program
// (and tests) may set another one.
char DecimalSeparator();
void SetDecimalSeparator(char c);

enum class TFloatFormat {
  ffGeneral,   // shortest of fixed and exponent form, trailing zeros removed
  ffExponent,  // d.dddE+dd with `precision` significant digits
  ffFixed,     // `digits` decimals; exponent form once the integer digits exceed `precision`
};

// Writes x in the given form with the given separator. For ffGeneral and
// ffExponent `digits` is the least number of exponent digits (0 to 4); for
// ffFixed it is the number of decimals (0 to 18). Precision is clamped to
// 1..17 significant digits. Halves round away from zero.
std::string FloatToStrF(double x, TFloatFormat format, int precision, int digits, char separator);
std::string FloatToStrF(double x, TFloatFormat format, int precision, int digits);
// The same text appended to out (texts made of many numbers need no string
// per number).
void AppendFloatF(std::string& out, double x, TFloatFormat format, int precision, int digits, char separator);
// The longest text of the three forms.
constexpr size_t kFloatTextMax = 48;
// The same text written at buffer (kFloatTextMax characters, those after
// the text written over too); its length.
size_t FloatToCharsF(char* buffer, double x, TFloatFormat format, int precision, int digits, char separator);

// The fixed form of one precision and number of decimals for many values:
// FloatToCharsF's text, written the quick way where there is one (0 to 9
// decimals and a value whose digits, scaled by the decimals, lie below
// 10^(precision - 1) and 4E15, clearly off a half).
class TFixedTexts {
 public:
  TFixedTexts(int precision, int decimals);
  // The text of x at buffer (kFloatTextMax characters, those after the
  // text written over too): its length, zero telling whether every digit
  // written is 0; 0 where there is no quick way (nothing written then).
  size_t Write(char* buffer, double x, char separator, bool& zero) const {
    double r;
    uint64_t q;
    if (!QuickRound(x, scale_, limit_, r, q)) return 0;
    zero = q == 0;
    return put_(buffer, q, r, x < 0, separator);
  }
  // The quick way's rounding of x: r, x scaled by scale (the magnitude),
  // and q, r rounded; false where there is no quick way (r not below limit,
  // or on or near a half).
  [[gnu::always_inline]] static bool QuickRound(double x, double scale, double limit, double& r, uint64_t& q) {
    r = std::fabs(x) * scale;
    // Also false for what is not a number and for the infinities.
    if (!(r < limit)) return false;
    // r is not negative and below 2^52: its whole part through the integer,
    // the fraction exact; the 17 digits rounded half up at the last decimal
    // are the scaled value rounded, as long as it lies clearly off a half
    // (the digits and the scaled value differ by a few units in 10^16).
    const uint64_t below = uint64_t(int64_t(r));  // r is below 2^63: the signed conversion, one instruction
    const double fraction = r - double(below);
    if (std::fabs(fraction - 0.5) <= r * 1e-15) return false;
    q = below + (fraction > 0.5 ? 1 : 0);
    return true;
  }
  int Decimals() const { return decimals_; }

  // Write's texts of many values one after another from out: of double(v)
  // * from for each float v, the first at first and each next stride bytes
  // on (divided by to where divide is set), a text whose every digit is 0
  // as "0" where zeroAsZero is set; ends[i] is base plus the end of the
  // i-th text counted from out. Each text has kFloatTextMax characters of
  // room from its start. It stops before the first value with no quick way:
  // the number of texts written.
  size_t WriteRun(char* out, const void* first, size_t stride, size_t count, double from, double to, bool divide,
                  char separator, bool zeroAsZero, size_t base, size_t* ends) const {
    if (!putRun_) return 0;
    return putRun_[divide ? 1 : 0](static_cast<const unsigned char*>(first), stride, count,
                                   TRunSettings{from, to, scale_, limit_, separator, zeroAsZero}, out, base, ends);
  }

  // Writes the text of q, the value scaled by 10^decimals and rounded (below
  // 4E15), from r, the scaled value (clearly off a half): the sign, the
  // integer digits, the separator and the decimals; its length.
  using TPut = size_t (*)(char* buffer, uint64_t q, double r, bool negative, char separator);
  // What a run's texts are made with: the factors of WriteRun and the
  // quick way's scale and limit.
  struct TRunSettings {
    double from, to, scale, limit;
    char separator;
    bool zeroAsZero;
  };
  // The texts of a run (see WriteRun), without a division (first) and with one.
  using TPutRun = size_t (*)(const unsigned char* first, size_t stride, size_t count, const TRunSettings& settings,
                             char* out, size_t base, size_t* ends);

 private:
  double scale_ = 1;
  double limit_ = 0;  // 0: no quick way
  int decimals_ = 0;
  TPut put_ = nullptr;
  const TPutRun* putRun_ = nullptr;
};

// Writes x by a picture of its digits: "0" a digit always shown, "#" a digit
// shown when significant, "." the decimal separator, "," digit groups,
// "E+", "E-" (or "e") an exponent with as many digits as "0"s follow, text
// in quotes and other characters as they stand; up to three sections split
// by ";" for positive, negative and zero values. An empty picture gives the
// general form with 15 significant digits. Halves round away from zero.
std::string FormatFloat(std::string_view picture, double x, char separator);
std::string FormatFloat(std::string_view picture, double x);

// Reads an optional sign, digits with at most one separator, and an optional
// exponent ("E" or "e", optional sign, digits); blanks around it are allowed.
// False for anything else and for a value beyond the range of a double.
bool TryStrToFloat(std::string_view s, double& value, char separator);
bool TryStrToFloat(std::string_view s, double& value);
double StrToFloatDef(std::string_view s, double def);
