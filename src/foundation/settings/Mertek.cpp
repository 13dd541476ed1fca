/*
 * Converts values between the units of one quantity and writes them as text in the form the unit
 * object's settings ask for. A value passes through Convert, is turned into digits, is reduced to
 * a plain 0 when the text shows nothing else, and in some of the methods loses idle mantissa zeros
 * before the unit name is added. The classes for single quantities supply factors and names by
 * unit number, and those that do not scale by factors replace Convert. The string methods and the
 * buffer methods are two routes to the same characters, so a rule changed in one has to change in
 * the other.
 */
#include "foundation/settings/Mertek.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "foundation/settings/LengthFactors.h"

namespace {

const char* const kDegreeSign = "\u00B0";

// Unit numbers start at 1, so unit 1 reads table[0]. Zero, negative numbers and numbers past the
// table's end give otherwise, and a table's order must follow the unit numbering.
template <class T, size_t N>
T Pick(const T (&table)[N], int32_t unit, T otherwise) {
  return unit >= 1 && size_t(unit) <= N ? table[unit - 1] : otherwise;
}

// Deletes the zeros that end the mantissa of an exponent form, and the
// separator when nothing is left after it: 1.50E+3 -> 1.5E+3, 2.00E-2 -> 2E-2.
void TrimMantissa(std::string& s) {
  size_t sep = s.find(DecimalSeparator());
  size_t e = s.find('E');
  // Without both a separator and a later E the text stays as it is, so the zeros of a fixed 1.50
  // are kept.
  if (sep == std::string::npos || e == std::string::npos || e < sep) return;
  size_t i = e;
  while (i > sep + 1 && s[i - 1] == '0') --i;
  // In 2.00E-2 the loop stops at index 2, just after the separator at 1; stepping back once more
  // removes the separator too and leaves 2E-2.
  if (i == sep + 1) i = sep;
  s.erase(i, e - i);
}

}  // namespace

TMertekObj::TMertekObj(int32_t unitCount) : UnitCount(unitCount) {
  // Signs and exponent letters are included so that -0.00 and 0.00E+0 both count as zero; any
  // digit from 1 to 9 rules a text out.
  for (unsigned char c : {'+', '-', '0', 'E', 'e'}) ZeroChars.set(c);
  ZeroChars.set(static_cast<unsigned char>(DecimalSeparator()));
}

// A factor is the size of a unit in the quantity's reference unit: 2 ft in inches is 2 * 0.3048 /
// 0.0254 = 24. TValueTextWriter repeats this multiplication and division in the same order,
// because another order could round differently.
double TMertekObj::Convert(int32_t from, int32_t to, double x) const { return x * GetFactor(from) / GetFactor(to); }
double TMertekObj::ToInternal(int32_t unit, double x) const { return Convert(unit, BaseUnit, x); }
void TMertekObj::ToInternalVar(double& x, int32_t unit) const { x = Convert(unit, BaseUnit, x); }
void TMertekObj::FromInternalVar(double& x, int32_t unit) const { x = Convert(BaseUnit, unit, x); }
std::string TMertekObj::GetUnitCaption(int32_t unit) const { return GetUnitNameOf(unit); }
// A quantity that does not override these two, such as angle or time, belongs to both systems.
bool TMertekObj::IsMetricUnit(int32_t) const { return true; }
bool TMertekObj::IsImperialUnit(int32_t) const { return true; }

std::string TMertekObj::GetUnitName() const { return GetUnitNameOf(DisplayUnit); }
double TMertekObj::DisplayToBase(double x) const { return Convert(DisplayUnit, BaseUnit, x); }
double TMertekObj::BaseToDisplay(double x) const { return Convert(BaseUnit, DisplayUnit, x); }

void TMertekObj::NormalizeZeroText(std::string& text) const {
  // One character outside the set keeps the whole text: 0.01 stays, -0.00 becomes 0. An empty text
  // also becomes 0, since nothing in it stops the loop.
  for (char c : text)
    if (!ZeroChars.test(static_cast<unsigned char>(c))) return;
  text.assign(1, '0');
}

size_t TMertekObj::ZeroFixedText(char* buffer, size_t n, bool zero, int32_t decimals, char separator) const {
  // A quick fixed text is a sign, digits and the separator before the
  // decimals, never an exponent: it counts as zero when its digits are all
  // 0 and the separator is one of the zero characters (when it has one).
  if (!zero || (decimals > 0 && !ZeroChars.test(static_cast<unsigned char>(separator)))) return n;
  // The buffer gets no terminating null; callers rely on the returned length alone.
  buffer[0] = '0';
  return 1;
}

std::string TMertekObj::NumberText(int32_t from, int32_t to, double x, TFloatFormat kind, int32_t precision,
                                   int32_t digits, bool normalize) const {
  std::string s = FloatToStrF(Convert(from, to, x), kind, precision, digits);
  // The test sees the rounded text, not the value, so 0.001 written with two decimals becomes 0 as
  // well.
  if (normalize) NormalizeZeroText(s);
  return s;
}

std::string TMertekObj::SettingsNumberText(int32_t from, double x, bool normalize) const {
  return ExponentForm ? NumberText(from, DisplayUnit, x, TFloatFormat::ffExponent, ExponentDigits, 1, normalize)
                      : NumberText(from, DisplayUnit, x, TFloatFormat::ffFixed, FixedPrecision, Decimals, normalize);
}

std::string TMertekObj::WithUnit(std::string text, int32_t unit, bool showUnit) const {
  if (!showUnit) return text;
  // The name is compared as a whole, so a temperature in °C still gets the blank.
  std::string name = GetUnitNameOf(unit);
  // The degree sign follows the number directly (30°); other names after a blank.
  if (name != kDegreeSign) text += ' ';
  return text + name;
}

std::string TMertekObj::FormatConverted(int32_t from, int32_t to, double x, TFloatFormat kind, int32_t precision,
                                        int32_t digits, bool showUnit, bool normalizeZero,
                                        bool normalizeZero2) const {
  // Either flag is enough to reduce a zero. The mantissa is not trimmed here, unlike in
  // FormatValue.
  return WithUnit(NumberText(from, to, x, kind, precision, digits, normalizeZero || normalizeZero2), to, showUnit);
}

// The mantissa is trimmed before the unit name is added, so that a letter E
// in a unit name can never be taken for the exponent.
std::string TMertekObj::FormatValue(double x, bool showUnit, bool normalizeZero, bool normalizeZero2) const {
  std::string s = SettingsNumberText(BaseUnit, x, normalizeZero || normalizeZero2);
  // Needed in fixed form too, because a number with more integer digits than FixedPrecision
  // arrives with an exponent.
  TrimMantissa(s);
  return WithUnit(s, DisplayUnit, showUnit);
}

size_t TMertekObj::FormatValueTo(char* buffer, double x) const {
  return FormatShownTo(buffer, Convert(BaseUnit, DisplayUnit, x));
}

size_t TMertekObj::FormatShownTo(char* buffer, double shown) const {
  // As SettingsNumberText, NormalizeZeroText and TrimMantissa do it, without
  // the strings between them.
  const char separator = DecimalSeparator();
  if (!ExponentForm) {
    bool zero = false;
    // A length of 0 means the quick way did not write this value; the general conversion below
    // then fills the buffer from its start.
    if (const size_t n = TFixedTexts(FixedPrecision, Decimals).Write(buffer, shown, separator, zero))
      return ZeroFixedText(buffer, n, zero, Decimals, separator);
  }
  size_t n = ExponentForm ? FloatToCharsF(buffer, shown, TFloatFormat::ffExponent, ExponentDigits, 1, separator)
                          : FloatToCharsF(buffer, shown, TFloatFormat::ffFixed, FixedPrecision, Decimals, separator);
  // Whether all characters count as zero: the first that does not (most
  // numbers' first or second) ends the look.
  size_t first = 0;
  while (first < n && ZeroChars.test(static_cast<unsigned char>(buffer[first]))) ++first;
  if (first == n) {
    buffer[0] = '0';
    return 1;
  }
  // The mantissa is trimmed only where an exponent mark follows the first
  // separator; most numbers have no mark, and then no separator is sought.
  // The text is a few characters: looked through here, without the call.
  const char* const mark = std::find(buffer, buffer + n, 'E');
  if (mark == buffer + n) return n;
  const void* const point = std::memchr(buffer, separator, n);
  if (!point || mark < static_cast<const char*>(point)) return n;
  const size_t sep = size_t(static_cast<const char*>(point) - buffer);
  const size_t e = size_t(mark - buffer);
  size_t i = e;
  while (i > sep + 1 && buffer[i - 1] == '0') --i;
  if (i == sep + 1) i = sep;
  // The two ranges can overlap, hence memmove. For 1.50E+3, sep is 1, e is 4 and i is 3: the three
  // characters E+3 move one place left and the length drops from 7 to 6.
  std::memmove(buffer + i, buffer + e, n - e);
  return n - (e - i);
}

// The unit is held by reference and must outlive the writer. The last initialisers read separator_
// and fixed_, so those members must stay declared before zeroSeparator_.
TValueTextWriter::TValueTextWriter(const TMertekObj& unit)
    : unit_(unit),
      byFactors_(unit.ConvertsByFactors()),
      separator_(DecimalSeparator()),
      fixed_(unit.FixedPrecision, unit.ExponentForm ? -1 : unit.Decimals),
      zeroSeparator_(fixed_.Decimals() == 0 || unit.ZeroChars.test(static_cast<unsigned char>(separator_))) {
  // For a unit with its own Convert the factors keep their initial 1 and Write calls Convert for
  // each value.
  if (byFactors_) {
    from_ = unit.GetFactor(unit.BaseUnit);
    to_ = unit.GetFactor(unit.DisplayUnit);
    // The comparison is exact on purpose: only a divisor of exactly 1 can be left out without
    // changing a bit of the result.
    toOne_ = to_ == 1;
  }
}

// With decimalsGiven_ set, Write falls back to FormatDecimalsTo and hands it the unconverted x,
// since that method converts by itself.
TValueTextWriter::TValueTextWriter(const TMertekObj& unit, int32_t d)
    : unit_(unit),
      byFactors_(unit.ConvertsByFactors()),
      decimalsGiven_(true),
      decimals_(d),
      separator_(DecimalSeparator()),
      fixed_(unit.FixedPrecision, d),
      zeroSeparator_(d == 0 || unit.ZeroChars.test(static_cast<unsigned char>(separator_))) {
  if (byFactors_) {
    from_ = unit.GetFactor(unit.BaseUnit);
    to_ = unit.GetFactor(unit.DisplayUnit);
    toOne_ = to_ == 1;
  }
}

std::string TMertekObj::FormatDisplayValue(double x, bool showUnit, bool, bool) const {
  // Naming the display unit as the source makes the factors cancel. A zero is reduced whatever the
  // flags say.
  std::string s = SettingsNumberText(DisplayUnit, x, true);
  TrimMantissa(s);
  return WithUnit(s, DisplayUnit, showUnit);
}

std::string TMertekObj::FormatFromUnit(int32_t u, double x, bool showUnit, bool) const {
  // The mantissa keeps its zeros here, so 1.50E+3 is not shortened.
  return WithUnit(SettingsNumberText(u, x, true), DisplayUnit, showUnit);
}

std::string TMertekObj::FormatDecimals(double x, int32_t d, bool, bool) const {
  char buffer[kFloatTextMax];
  return std::string(buffer, FormatDecimalsTo(buffer, x, d));
}

size_t TMertekObj::FormatDecimalsTo(char* buffer, double x, int32_t d) const {
  const double shown = Convert(BaseUnit, DisplayUnit, x);
  const char separator = DecimalSeparator();
  // -1 selects the exponent form and bypasses the quick way, which writes fixed texts only.
  if (d != -1) {
    bool zero = false;
    if (const size_t n = TFixedTexts(FixedPrecision, d).Write(buffer, shown, separator, zero))
      return ZeroFixedText(buffer, n, zero, d, separator);
  }
  const size_t n = d == -1 ? FloatToCharsF(buffer, shown, TFloatFormat::ffExponent, ExponentDigits, 1, separator)
                           : FloatToCharsF(buffer, shown, TFloatFormat::ffFixed, FixedPrecision, d, separator);
  // As NormalizeZeroText has it.
  for (size_t i = 0; i < n; ++i)
    if (!ZeroChars.test(static_cast<unsigned char>(buffer[i]))) return n;
  buffer[0] = '0';
  return 1;
}

// The logarithm is cut toward zero, not down: a shown 250 gives 100, but 0.05 (logarithm about
// -1.3) gives 0.1.
double TMertekObj::DecadeValue(double x) const {
  // Kept in floating point: a value that is not positive gives 0 or
  // not-a-number here instead of an undefined integer conversion.
  double n = std::trunc(std::log10(BaseToDisplay(x)));
  return DisplayToBase(std::pow(10.0, n));
}

double TMertekObj::NearestDecade(double x) const {
  const double shown = BaseToDisplay(x);
  // Written as a negation so that not-a-number is caught together with zero and negative values.
  if (!(shown > 0) || !std::isfinite(shown)) return x;
  // Rounding the logarithm puts the border near 3.16 times a power of ten: 300 gives 100, 400
  // gives 1000.
  return DisplayToBase(std::pow(10.0, std::round(std::log10(shown))));
}

// ---- length, area, volume --------------------------------------------------

namespace {
// The four tables share one order, which the metric and imperial ranges of THosszMertek (1 to 4, 5
// to 7) also depend on.
const double kLengthFactors[] = {0.001, 0.01, 0.1, 1, kMetresPerInch, kMetresPerFoot, kMetresPerYard};
const char* const kLengthNames[] = {"mm", "cm", "dm", "m", "in", "ft", "yd"};
const char* const kAreaNames[] = {"mm^2", "cm^2", "dm^2", "m^2", "in^2", "ft^2", "yd^2"};
const char* const kVolumeNames[] = {"mm^3", "cm^3", "dm^3", "m^3", "in^3", "ft^3", "yd^3"};
}  // namespace

std::string THosszMertek::GetUnitNameOf(int32_t unit) const { return Pick(kLengthNames, unit, ""); }
double THosszMertek::GetFactor(int32_t unit) const { return Pick(kLengthFactors, unit, 1.0); }

std::string TTeruletMertek::GetUnitNameOf(int32_t unit) const { return Pick(kAreaNames, unit, ""); }
double TTeruletMertek::GetFactor(int32_t unit) const {
  // The qualified call fetches the length factor; an unqualified one would call this method again
  // without end. For cm^2 it gives 0.01 * 0.01 = 0.0001, and an unknown unit stays at 1.
  double f = THosszMertek::GetFactor(unit);
  return f * f;
}

std::string TTerfogatMertek::GetUnitNameOf(int32_t unit) const { return Pick(kVolumeNames, unit, ""); }
double TTerfogatMertek::GetFactor(int32_t unit) const {
  double f = THosszMertek::GetFactor(unit);
  return f * f * f;
}

// ---- plain quantities ------------------------------------------------------

std::string TSzogMertek::GetUnitNameOf(int32_t unit) const {
  const char* const names[] = {kDegreeSign, "rad", "mrad"};
  return Pick(names, unit, "");
}
double TSzogMertek::GetFactor(int32_t unit) const {
  // One radian is 180/π degrees, and a milliradian is a thousandth of that.
  const double factors[] = {1, 57.29577951308232, 0.05729577951308232};
  return Pick(factors, unit, 1.0);
}

std::string TEroMertek::GetUnitNameOf(int32_t unit) const {
  const char* const names[] = {"N", "daN", "kN", "MN", "lbf", "kips"};
  return Pick(names, unit, "");
}
double TEroMertek::GetFactor(int32_t unit) const {
  // In kN, so 10 kips convert to 44.482205 kN.
  const double factors[] = {0.001, 0.01, 1, 1000, 0.0044482205, 4.4482205};
  return Pick(factors, unit, 1.0);
}

std::string TTomegMertek::GetUnitNameOf(int32_t unit) const {
  const char* const names[] = {"kg", "q", "t", "lb"};
  return Pick(names, unit, "");
}
double TTomegMertek::GetFactor(int32_t unit) const {
  const double factors[] = {1, 100, 1000, 0.4535925};
  return Pick(factors, unit, 1.0);
}

double THoMertek::Convert(int32_t from, int32_t to, double x) const {
  if (from == to) return x;
  // With two units, anything but 2 as the source is taken as Celsius: 68 °F gives 36 / 1.8 = 20,
  // and 20 °C gives 36 + 32 = 68.
  return from == 2 ? (x - 32) / 1.8 : x * 1.8 + 32;
}
std::string THoMertek::GetUnitNameOf(int32_t unit) const {
  const char* const names[] = {"\u00B0C", "\u00B0F"};
  return Pick(names, unit, "");
}
// Plays no part in the conversion, which needs an offset that no factor can express.
double THoMertek::GetFactor(int32_t) const { return 1; }

std::string TIdoMertek::GetUnitNameOf(int32_t unit) const {
  const char* const names[] = {"ms", "s"};
  return Pick(names, unit, "");
}
double TIdoMertek::GetFactor(int32_t unit) const {
  const double factors[] = {0.001, 1};
  return Pick(factors, unit, 1.0);
}

std::string TFrekvMertek::GetUnitNameOf(int32_t unit) const {
  const char* const names[] = {"Hz", "kHz"};
  return Pick(names, unit, "");
}
double TFrekvMertek::GetFactor(int32_t unit) const {
  const double factors[] = {1, 1000};
  return Pick(factors, unit, 1.0);
}

// ---- dimensionless ---------------------------------------------------------

double TNullMertek::Convert(int32_t, int32_t, double x) const { return x; }
std::string TNullMertek::GetUnitNameOf(int32_t) const { return {}; }
std::string TNullMertek::GetUnitCaption(int32_t) const { return {}; }
double TNullMertek::GetFactor(int32_t) const { return 1; }

TSzazalekMertek::TSzazalekMertek() {
  // Replaces the general default of two decimals, so percentages show as whole numbers.
  Decimals = 0;
  ExponentForm = false;
}
std::string TSzazalekMertek::GetUnitNameOf(int32_t unit) const { return unit == 1 ? "%" : ""; }
// Must be overridden again, because the caption inherited from TNullMertek is empty.
std::string TSzazalekMertek::GetUnitCaption(int32_t unit) const { return GetUnitNameOf(unit); }

TEzrelekMertek::TEzrelekMertek() {
  Decimals = 0;
  ExponentForm = false;
}
// The unit numbers are ignored: a ratio of 0.005 comes out as 5 even when both units are the same.
double TEzrelekMertek::Convert(int32_t, int32_t, double x) const { return 1000 * x; }
std::string TEzrelekMertek::GetUnitNameOf(int32_t unit) const { return unit == 1 ? "\u2030" : ""; }
std::string TEzrelekMertek::GetUnitCaption(int32_t unit) const { return GetUnitNameOf(unit); }
// Convert does not read this factor, and ConvertsByFactors is inherited as false, so
// TValueTextWriter goes through Convert too.
double TEzrelekMertek::GetFactor(int32_t unit) const { return unit == 1 ? 1000 : 1; }
