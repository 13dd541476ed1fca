#include "design/rccolumn/ColumnExchange.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

#include "design/rccolumn/ColumnExchangeError.h"
#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"
#include "solver/WorkerPool.h"

namespace {

// Counts that no line of a file can announce however long the file is: the
// readers refuse them before comparing with the lines left.
constexpr int64_t kMaxLineCount = 50'000'000;

// Levels worth a worker thread of their own when a file is read or written.
constexpr int64_t kLevelsPerPiece = 8;
constexpr int64_t kPointsForThreads = 4000;

// " 1.25000000000000E+0003": the wide form of a finite value.
constexpr int kColumnWideRealChars = 23;

std::string IntText(int64_t n) { return std::to_string(n); }

// ---- Refusals ----------------------------------------------------------------

// The source that a refusal names: a file (with its line when there is one)
// or nothing for an input given in memory.
struct TRefusal {
  std::string file;

  [[noreturn]] void At(int32_t line, int32_t textId, const std::vector<std::string>& args = {}) const {
    throw EColumnExchangeError(ColumnExchangeMessage(file, line, textId, args), file, line);
  }
};

// ---- Lines and fields ----------------------------------------------------------

// The text split into lines (CR LF or LF); views into the text.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The wide form as the writers give it ("-1.25000000000000E+0003", the
// leading blank of a positive value already skipped), read in place: the 15
// digits are a whole number below 2^53 and the power of ten within 10^±22,
// both exact as doubles, so that one product or quotient is the correctly
// rounded value, the same as the library's conversion. False for any other
// form (the caller's general conversion then decides).
bool ReadWideReal(std::string_view f, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = f.data();
  const bool minus = f.size() == 23 && p[0] == '-';
  if (minus) ++p;
  if (f.size() != (minus ? 23u : 22u)) return false;
  if ((p[1] != '.' && p[1] != ',') || p[16] != 'E' || (p[17] != '+' && p[17] != '-')) return false;
  auto digit = [](char c) { return unsigned(static_cast<unsigned char>(c)) - unsigned('0'); };
  // Eight of the fourteen decimals at once: checked to be digits, then
  // combined in pairs, fours and the eight (the bytes in file order).
  static_assert(std::endian::native == std::endian::little);
  uint64_t eight = 0;
  std::memcpy(&eight, p + 2, sizeof eight);
  bool digits = (eight & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL &&
                ((eight + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL;
  eight -= 0x3030303030303030ULL;
  eight = eight * 10 + (eight >> 8);
  eight = (((eight & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
           (((eight >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
          32;
  const unsigned first = digit(p[0]);
  digits &= first < 10;
  uint64_t m = uint64_t(first) * 100000000 + (eight & 0xFFFFFFFFULL);
  for (int i = 10; i < 16; ++i) {
    const unsigned d = digit(p[i]);
    digits &= d < 10;
    m = m * 10 + d;
  }
  int e = 0;
  for (int i = 18; i < 22; ++i) {
    const unsigned d = digit(p[i]);
    digits &= d < 10;
    e = e * 10 + int(d);
  }
  if (!digits) return false;
  const int k = (p[17] == '-' ? -e : e) - 14;
  if (k < -22 || k > 22) return false;
  const double v = k < 0 ? double(m) / kPowers[-k] : double(m) * kPowers[k];
  value = minus ? -v : v;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads a file's lines in order; every read names the line it came from.
class TLineCursor {
 public:
  // A cursor before line `start` (0-based) of lines split from a file.
  TLineCursor(const std::vector<std::string_view>& lines, const TRefusal& refusal, size_t start = 0)
      : lines_(&lines), refusal_(&refusal), next_(start) {}

  const TRefusal& Refusal() const { return *refusal_; }
  int32_t Line() const { return int32_t(next_); }  // 1-based number of the line last taken
  int64_t LinesLeft() const { return int64_t(lines_->size()) - int64_t(next_); }

  // Takes the next line; a file that ends here is refused.
  void Take() {
    if (next_ >= lines_->size()) refusal_->At(int32_t(lines_->size()), kTextColumnFileEnds);
    line_ = (*lines_)[next_++];
    at_ = 0;
  }
  // The next blank-separated field of the line taken; a missing one is refused.
  std::string_view Field() {
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    if (at_ >= line_.size()) refusal_->At(Line(), kTextColumnFieldMissing);
    const size_t from = at_;
    while (at_ < line_.size() && !IsBlank(line_[at_])) ++at_;
    return line_.substr(from, at_ - from);
  }
  int64_t Integer() {
    const std::string_view f = Field();
    int64_t value = 0;
    const char* first = f.data();
    const char* last = f.data() + f.size();
    if (first < last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) refusal_->At(Line(), kTextColumnWholeNumber);
    return value;
  }
  double Real() {
    // A wide real is taken whole where its field is expected to end.
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    const std::string_view rest = line_.substr(at_);
    const size_t wideSize = !rest.empty() && rest[0] == '-' ? 23 : 22;
    double wide = 0;
    if (rest.size() >= wideSize && (rest.size() == wideSize || IsBlank(rest[wideSize])) &&
        ReadWideReal(rest.substr(0, wideSize), wide)) {
      at_ += wideSize;
      return wide;
    }
    const std::string_view f = Field();
    {
      // Most fields read as they stand; a comma for the point takes a copy.
      const char* first = f.data();
      const char* last = f.data() + f.size();
      if (first < last && *first == '+') ++first;
      double value = 0;
      const auto [end, ec] = std::from_chars(first, last, value);
      if (ec == std::errc() && end == last && std::isfinite(value)) return value;
      if (f.find(',') == std::string_view::npos) refusal_->At(Line(), kTextColumnFiniteNumber);
    }
    char buffer[64];
    if (f.size() >= sizeof buffer) refusal_->At(Line(), kTextColumnFiniteNumber);
    size_t n = 0;
    for (char c : f) buffer[n++] = c == ',' ? '.' : c;
    const char* first = buffer;
    const char* last = buffer + n;
    if (first < last && *first == '+') ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) refusal_->At(Line(), kTextColumnFiniteNumber);
    return value;
  }
  // A line holding one whole number between lo and hi.
  int64_t CountLine(int64_t lo, int64_t hi) {
    Take();
    const int64_t n = Integer();
    if (n < lo || n > hi) refusal_->At(Line(), kTextColumnCountRange, {IntText(n), IntText(lo), IntText(hi)});
    return n;
  }
  // A count of the lines that follow: also no more than the lines left, so
  // that nothing is sized before the file has shown it holds them.
  int64_t BackedCount(int64_t lo, int64_t hi, int64_t linesPerItem = 1) {
    const int64_t n = CountLine(lo, hi);
    if (n * linesPerItem > LinesLeft()) refusal_->At(Line(), kTextColumnCountUnbacked, {IntText(n)});
    return n;
  }
  double RealLine() {
    Take();
    return Real();
  }
  // Only blank lines may follow the data.
  void End() {
    while (next_ < lines_->size()) {
      const std::string_view line = (*lines_)[next_++];
      for (char c : line)
        if (!IsBlank(c)) refusal_->At(Line(), kTextColumnTrailingText);
    }
  }

 private:
  const std::vector<std::string_view>* lines_;
  const TRefusal* refusal_;
  size_t next_ = 0;
  std::string_view line_;
  size_t at_ = 0;
};

// ---- Checks shared by the reader and the in-memory input ---------------------------------

void CheckFinite(const TRefusal& r, int32_t line, std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) r.At(line, kTextColumnFiniteNumber);
}

void CheckRange(const TRefusal& r, int32_t line, int64_t value, int64_t lo, int64_t hi) {
  if (value < lo || value > hi) r.At(line, kTextColumnCountRange, {IntText(value), IntText(lo), IntText(hi)});
}

// A table's strains increase strictly (the interpolation divides by their
// steps); firstLine 0: no lines to name.
void CheckTable(const TRefusal& r, int32_t firstLine, const std::vector<TColumnLawPoint>& table) {
  CheckRange(r, firstLine ? firstLine - 1 : 0, int64_t(table.size()), 2, kColumnMaxTablePoints);
  for (size_t i = 0; i < table.size(); ++i) {
    const int32_t line = firstLine ? firstLine + int32_t(i) : 0;
    CheckFinite(r, line, {table[i].stress, table[i].strain});
    if (i > 0 && !(table[i].strain > table[i - 1].strain)) r.At(line, kTextColumnTableOrder);
  }
}

// The concrete law's values as the stresses and sweeps use them: a
// compressive strength and strains, epsu beyond eps1 (eps1 is divided by in
// laws 2 and 3).
void CheckConcreteLaw(const TRefusal& r, int32_t line, int32_t tableLine, const TColumnCalcInput& in) {
  CheckRange(r, line, in.ConcreteLaw, kConcreteRectangle, kConcreteTable);
  if (in.ConcreteLaw == kConcreteTable) {
    CheckTable(r, tableLine, in.ConcreteTable);
    if (!(in.ConcreteTable.front().strain < 0)) r.At(tableLine, kTextColumnConcreteLaw);
    return;
  }
  const int32_t valueLine = line ? line + 1 : 0;
  CheckFinite(r, valueLine, {in.fc, in.eps1, in.epsu});
  const bool eps1Ok = in.ConcreteLaw == kConcreteRectangle ? in.eps1 <= 0 : in.eps1 < 0;
  if (!(in.fc < 0) || !eps1Ok || !(in.epsu < 0) || !(in.epsu <= in.eps1)) r.At(valueLine, kTextColumnConcreteLaw);
}

// The steel law: a yield strain above zero (divided by) and an ultimate
// strain above it for the hardening law.
void CheckSteelLaw(const TRefusal& r, int32_t line, int32_t tableLine, const TColumnCalcInput& in) {
  CheckRange(r, line, in.SteelLaw, kSteelElasticPlastic, kSteelTable);
  if (in.SteelLaw == kSteelTable) {
    CheckTable(r, tableLine, in.SteelTable);
    if (!(in.SteelTable.back().strain > 0)) r.At(tableLine, kTextColumnSteelLaw);
    return;
  }
  const int32_t valueLine = line ? line + 1 : 0;
  CheckFinite(r, valueLine, {in.fy, in.epsy, in.ft, in.epsus});
  const bool ultimateOk = in.SteelLaw == kSteelHardening ? in.epsus > in.epsy : in.epsus > 0;
  if (!(in.fy > 0) || !(in.ft > 0) || !(in.epsy > 0) || !ultimateOk) r.At(valueLine, kTextColumnSteelLaw);
}

constexpr int64_t kMaxParticipation = 1000000;

// ---- Numbers as text ---------------------------------------------------------------

// The angle by the picture "###0.0 " with the program's separator: one
// decimal, halves away from zero, and the picture's own trailing blank.
// The tenths, the sign and the whole part's digits first, so that a writer
// can size its text before writing it.
struct TAngleText {
  uint64_t tenths = 0;
  bool minus = false;
  int wholeDigits = 1;

  explicit TAngleText(double angle) {
    const double t = std::round(std::fabs(angle) * 10.0);
    minus = angle < 0 && t != 0;
    tenths = t < 1e18 ? uint64_t(t) : uint64_t(1e18);
    for (uint64_t whole = tenths / 10; whole >= 10; whole /= 10) ++wholeDigits;
  }
  size_t Size() const { return size_t(minus) + size_t(wholeDigits) + 3; }
  // Writes Size() characters.
  char* Put(char* at, char separator) const {
    if (minus) *at++ = '-';
    uint64_t whole = tenths / 10;
    for (int i = wholeDigits - 1; i >= 0; --i) {
      at[i] = char('0' + whole % 10);
      whole /= 10;
    }
    at += wholeDigits;
    *at++ = separator;
    *at++ = char('0' + tenths % 10);
    *at++ = ' ';
    return at;
  }
};

void AppendCrLf(std::string& out) { out += "\r\n"; }

}  // namespace

// ---- Messages ------------------------------------------------------------------------

std::string ColumnExchangeMessage(const std::string& file, int32_t line, int32_t textId,
                                  const std::vector<std::string>& args) {
  std::string reason = ProgramText(textId);
  if (reason.empty()) {
    // Without the text tables (a tool, a fuzz run) the number still says which.
    reason = "[" + IntText(textId) + "]";
    for (const std::string& a : args) reason += " " + a;
  } else {
    reason = FormatTextArgs(reason, args);
  }
  if (file.empty()) return reason;
  if (line <= 0) {
    const std::string pattern = ProgramText(kTextColumnFileReason);
    return FormatTextArgs(pattern.empty() ? "%s: %s" : pattern, {file, reason});
  }
  const std::string pattern = ProgramText(kTextColumnLineReason);
  return FormatTextArgs(pattern.empty() ? "%s, line %s: %s" : pattern, {file, IntText(line), reason});
}

// ---- Numbers ------------------------------------------------------------------------

std::string ColumnShortReal(double x) {
  if (x == 0) x = 0;  // no "-0"
  return FloatToStrF(x, TFloatFormat::ffGeneral, 15, 0, '.');
}

namespace {

// 10^k as c * 2^r with a 64-bit c (top bit set), from the long double
// powers (exact for k <= 27, within a unit of c's last bit beyond), for the
// exponents a double's 15 digits can need.
struct TPowerOfTen {
  uint64_t c = 0;
  int r = 0;
};
constexpr int kPowerLow = -300, kPowerHigh = 345;
const TPowerOfTen* PowersOfTen() {
  static const std::vector<TPowerOfTen> table = [] {
    std::vector<TPowerOfTen> t(size_t(kPowerHigh - kPowerLow + 1));
    for (int k = kPowerLow; k <= kPowerHigh; ++k) {
      int exponent = 0;
      const long double fraction = std::frexp(std::pow(10.0L, (long double)k), &exponent);  // [0.5, 1)
      TPowerOfTen& p = t[size_t(k - kPowerLow)];
      p.c = uint64_t(std::ldexp(fraction, 64));
      p.r = exponent - 64;
    }
    return t;
  }();
  return table.data() - kPowerLow;
}

// The wide form of a finite x by the exact conversion of the library.
void PutWideExact(char* text, double x) {
  char buffer[40];
  // d.dddddddddddddde±XX (or more exponent digits): 14 decimals, exact rounding.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14);
  (void)ec;  // 40 characters hold any double in this form
  text[0] = std::signbit(x) ? '-' : ' ';
  // The mantissa "d.dddddddddddddd" is always 16 characters.
  std::memcpy(text + 1, buffer, 16);
  const char* e = buffer + 16;
  text[17] = 'E';
  text[18] = e[1];
  const size_t digits = size_t(end - (e + 2));
  char* at = text + 19;
  for (size_t i = digits; i < 4; ++i) *at++ = '0';
  std::memcpy(at, e + 2, digits);
}

// The two digits of 0..99, in order.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The n digits of v (v < 10^n), written right to left.
void PutDigits(char* text, uint32_t v, int n) {
  while (n >= 2) {
    n -= 2;
    std::memcpy(text + n, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (n) text[0] = char('0' + v);
}

// The wide form of x into text; the characters written (23, or 4 for a
// value that is not finite).
int PutWide(char* text, double x) {
  if (x == 0) x = 0;
  if (!std::isfinite(x)) {
    // Never written by the calculator (it refuses such a result); spelled
    // out so that the reader refuses the file.
    text[0] = std::signbit(x) ? '-' : ' ';
    std::memcpy(text + 1, std::isnan(x) ? "NAN" : "INF", 3);
    return 4;
  }
  const double ax = std::fabs(x);
  if (ax == 0 || ax < 1e-290) {
    PutWideExact(text, x);
    return kColumnWideRealChars;
  }
  // The output files hold some 10^4 of these: the 15 digits come from the
  // exact product of the 53-bit mantissa and a 64-bit power of ten, whose
  // error lies far below the last digit, so that only a value within a
  // thousandth of a unit of the last digit from a half needs the library's
  // slower exact conversion.
  const TPowerOfTen* power = PowersOfTen();
  uint64_t bits = 0;
  std::memcpy(&bits, &ax, sizeof bits);
  const int biased = int(bits >> 52);  // ax is normal here
  const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  const int binary = biased - 1075;  // ax = mantissa * 2^binary
  // The decimal exponent from the binary one (log10 2 = 78913 / 2^18, low
  // by at most one), then put right by the product's size.
  int e = ((biased - 1023) * 78913) >> 18;
  uint64_t digits = 0, fraction = 0;  // the whole part, the fraction's top 64 bits
  auto scale = [&](int exponent) {
    const TPowerOfTen& p = power[14 - exponent];
    const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * p.c;
    const int shift = -(binary + p.r);
    // The whole part below 2^64 (some 2^50 for 15 digits).
    if (shift < 53 || shift > 127) return false;
    digits = uint64_t(product >> shift);
    fraction = uint64_t((product << (128 - shift)) >> 64);
    return true;
  };
  bool scaled = scale(e);
  if (scaled && digits >= 1000000000000000ULL) scaled = scale(++e);
  else if (scaled && digits < 100000000000000ULL) scaled = scale(--e);
  constexpr uint64_t kHalf = uint64_t(1) << 63;
  constexpr uint64_t kNearHalf = 18446744073709552ULL;  // a thousandth of 2^64
  if (!scaled || digits < 100000000000000ULL || digits >= 1000000000000000ULL ||
      (fraction > kHalf ? fraction - kHalf : kHalf - fraction) < kNearHalf) {
    PutWideExact(text, x);
    return kColumnWideRealChars;
  }
  if (fraction > kHalf) ++digits;
  if (digits >= 1000000000000000ULL) {
    digits /= 10;
    ++e;
  }
  text[0] = std::signbit(x) ? '-' : ' ';
  // d.dddddddddddddd: the first digit, then 14 in two halves of 7.
  const uint64_t head = digits / 100000000000000ULL;
  const uint64_t tail = digits % 100000000000000ULL;
  text[1] = char('0' + head);
  text[2] = '.';
  PutDigits(text + 3, uint32_t(tail / 10000000), 7);
  PutDigits(text + 10, uint32_t(tail % 10000000), 7);
  text[17] = 'E';
  text[18] = e < 0 ? '-' : '+';
  PutDigits(text + 19, uint32_t(e < 0 ? -e : e), 4);
  return kColumnWideRealChars;
}

}  // namespace

void AppendColumnWideReal(std::string& out, double x) {
  char text[kColumnWideRealChars];
  out.append(text, size_t(PutWide(text, x)));
}

std::string ColumnWideReal(double x) {
  std::string s;
  AppendColumnWideReal(s, x);
  return s;
}

// ---- Writers ------------------------------------------------------------------------

std::string ColumnInputText(const TColumnCalcInput& in) {
  std::string out;
  auto line = [&out](const std::string& s) {
    out += s;
    AppendCrLf(out);
  };
  line(IntText(int64_t(in.Contour.size())));
  for (const TColumnCalcPoint& p : in.Contour) line(ColumnShortReal(p.x) + " " + ColumnShortReal(p.y));
  line(IntText(int64_t(in.Bars.size())));
  for (const TColumnCalcBar& b : in.Bars)
    line(ColumnShortReal(b.d) + " " + ColumnShortReal(b.x) + " " + ColumnShortReal(b.y) + " " + IntText(b.k));
  line(IntText(in.Directions));
  line(IntText(in.Strips));
  line(IntText(in.Steps));
  line(IntText(in.SweepMode));
  line(IntText(in.ConcreteLaw));
  if (in.ConcreteLaw == kConcreteTable) {
    line(IntText(int64_t(in.ConcreteTable.size())));
    for (const TColumnLawPoint& p : in.ConcreteTable) line(ColumnShortReal(p.stress) + " " + ColumnShortReal(p.strain));
  } else {
    line(ColumnShortReal(in.fc));
    line(ColumnShortReal(in.eps1));
    line(ColumnShortReal(in.epsu));
  }
  line(IntText(in.SteelLaw));
  if (in.SteelLaw == kSteelTable) {
    line(IntText(int64_t(in.SteelTable.size())));
    for (const TColumnLawPoint& p : in.SteelTable) line(ColumnShortReal(p.stress) + " " + ColumnShortReal(p.strain));
  } else {
    line(ColumnShortReal(in.fy));
    line(ColumnShortReal(in.epsy));
    line(ColumnShortReal(in.ft));
    line(ColumnShortReal(in.epsus));
  }
  return out;
}

namespace {

size_t WideSize(double x) { return std::isfinite(x) ? size_t(kColumnWideRealChars) : 4; }

size_t DigitCount(uint64_t n) {
  size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// The characters of a level's lines: the header (force, blank, directions,
// CR LF), then per direction the angle, blank, two wide reals apart, CR LF.
size_t LevelSize(const TColumnLevel& level) {
  size_t size = WideSize(level.N) + 1 + DigitCount(level.Points.size()) + 2;
  for (const TColumnContourPoint& p : level.Points)
    size += TAngleText(p.Angle).Size() + 1 + WideSize(p.Sy) + 1 + WideSize(p.Sx) + 2;
  return size;
}

// Writes the LevelSize(level) characters of a level's lines at text.
char* PutLevel(char* text, const TColumnLevel& level, char separator) {
  text += PutWide(text, level.N);
  *text++ = ' ';
  const auto [end, ec] = std::to_chars(text, text + 24, uint64_t(level.Points.size()));
  (void)ec;  // 24 characters hold any count
  text = end;
  *text++ = '\r';
  *text++ = '\n';
  for (const TColumnContourPoint& p : level.Points) {
    text = TAngleText(p.Angle).Put(text, separator);
    *text++ = ' ';
    text += PutWide(text, p.Sy);
    *text++ = ' ';
    text += PutWide(text, p.Sx);
    *text++ = '\r';
    *text++ = '\n';
  }
  return text;
}

}  // namespace

std::string ColumnOutputText(const TColumnCalcOutput& out) {
  const char separator = DecimalSeparator();
  const int64_t levels = int64_t(out.Levels.size());
  // Where each level's lines begin: the text is sized once and every level
  // written in its place, on the worker threads when there are many.
  std::vector<size_t> begins(size_t(levels) + 1);
  size_t points = 0;
  begins[0] = DigitCount(uint64_t(levels)) + 2;
  for (int64_t l = 0; l < levels; ++l) {
    const TColumnLevel& level = out.Levels[size_t(l)];
    points += level.Points.size();
    begins[size_t(l) + 1] = begins[size_t(l)] + LevelSize(level);
  }
  std::string text(begins.back(), '\0');
  char* const base = text.data();
  char* at = std::to_chars(base, base + begins[0], uint64_t(levels)).ptr;
  *at++ = '\r';
  *at++ = '\n';
  if (points < size_t(kPointsForThreads)) {
    for (const TColumnLevel& level : out.Levels) at = PutLevel(at, level, separator);
    return text;
  }
  const int64_t pieces = (levels + kLevelsPerPiece - 1) / kLevelsPerPiece;
  solver::ParallelFor(pieces, [&](int64_t piece) {
    const int64_t from = piece * kLevelsPerPiece, to = std::min(levels, from + kLevelsPerPiece);
    for (int64_t l = from; l < to; ++l) PutLevel(base + begins[size_t(l)], out.Levels[size_t(l)], separator);
  });
  return text;
}

std::string ColumnDumpText(const TColumnDirectionDump& dump) {
  std::string text;
  text.reserve(32 + dump.Planes.size() * 72);
  text += "fi=";
  AppendColumnWideReal(text, dump.AngleDegrees);
  AppendCrLf(text);
  for (const TColumnPlaneSums& p : dump.Planes) {
    AppendColumnWideReal(text, p.N);
    text += ' ';
    AppendColumnWideReal(text, p.Sv);
    text += ' ';
    AppendColumnWideReal(text, p.Su);
    AppendCrLf(text);
  }
  return text;
}

void WriteColumnExchangeFile(const std::string& path, std::string_view text) {
  sys::AtomicFile file;
  // A work file of one run: replaced whole, but not flushed to the disk.
  file.SkipFlush();
  if (!file.OpenDerived(path, std::string()) || !file.Write(text.data(), int64_t(text.size())))
    TRefusal{path}.At(0, kTextColumnCannotWrite, {file.ErrorText()});
  // The earlier file goes just before the rename: some file systems (ext4)
  // force a file renamed over another out to the disk first, which a work
  // file of one run has no need of. Removing a link removes the link.
  sys::RemoveFile(path);
  if (!file.Commit()) TRefusal{path}.At(0, kTextColumnCannotWrite, {file.ErrorText()});
}

// ---- Readers ------------------------------------------------------------------------

TColumnCalcInput ParseColumnInput(std::string_view text, const std::string& fileName) {
  const std::vector<std::string_view> lines = SplitLines(text);
  const TRefusal refusal{fileName};
  TLineCursor c(lines, refusal);
  TColumnCalcInput in;
  const int64_t nc = c.BackedCount(0, kMaxLineCount);
  if (nc < 3) c.Refusal().At(c.Line(), kTextColumnFewPoints);
  in.Contour.resize(size_t(nc));
  for (TColumnCalcPoint& p : in.Contour) {
    c.Take();
    p.x = c.Real();
    p.y = c.Real();
  }
  const int64_t nb = c.BackedCount(0, kMaxLineCount);
  if (nb < 1) c.Refusal().At(c.Line(), kTextColumnNoBar);
  in.Bars.resize(size_t(nb));
  for (TColumnCalcBar& b : in.Bars) {
    c.Take();
    b.d = c.Real();
    b.x = c.Real();
    b.y = c.Real();
    const int64_t k = c.Integer();
    CheckRange(c.Refusal(), c.Line(), k, -kMaxParticipation, kMaxParticipation);
    b.k = int32_t(k);
  }
  in.Directions = int32_t(c.CountLine(1, kColumnMaxDirections));
  in.Strips = int32_t(c.CountLine(1, kColumnMaxStrips));
  in.Steps = int32_t(c.CountLine(1, kColumnMaxSteps));
  in.SweepMode = int32_t(c.CountLine(1, 2));

  in.ConcreteLaw = int32_t(c.CountLine(kConcreteRectangle, kConcreteTable));
  const int32_t concreteLine = c.Line();
  int32_t concreteTableLine = 0;
  if (in.ConcreteLaw == kConcreteTable) {
    const int64_t n = c.BackedCount(2, kColumnMaxTablePoints);
    concreteTableLine = c.Line() + 1;
    in.ConcreteTable.resize(size_t(n));
    for (TColumnLawPoint& p : in.ConcreteTable) {
      c.Take();
      p.stress = c.Real();
      p.strain = c.Real();
    }
  } else {
    in.fc = c.RealLine();
    in.eps1 = c.RealLine();
    in.epsu = c.RealLine();
  }
  CheckConcreteLaw(c.Refusal(), concreteLine, concreteTableLine, in);

  in.SteelLaw = int32_t(c.CountLine(kSteelElasticPlastic, kSteelTable));
  const int32_t steelLine = c.Line();
  int32_t steelTableLine = 0;
  if (in.SteelLaw == kSteelTable) {
    const int64_t n = c.BackedCount(2, kColumnMaxTablePoints);
    steelTableLine = c.Line() + 1;
    in.SteelTable.resize(size_t(n));
    for (TColumnLawPoint& p : in.SteelTable) {
      c.Take();
      p.stress = c.Real();
      p.strain = c.Real();
    }
  } else {
    in.fy = c.RealLine();
    in.epsy = c.RealLine();
    in.ft = c.RealLine();
    in.epsus = c.RealLine();
  }
  CheckSteelLaw(c.Refusal(), steelLine, steelTableLine, in);
  c.End();
  return in;
}

namespace {

// One level of the output file from its header line on: the header's force
// and directions (the same as the first level's when that is known, -1
// before), then a line per direction.
int64_t ParseLevel(TLineCursor& c, TColumnLevel& level, int64_t directions) {
  c.Take();
  level.N = c.Real();
  const int64_t d = c.Integer();
  CheckRange(c.Refusal(), c.Line(), d, 0, kColumnMaxDirections);
  if (d > c.LinesLeft()) c.Refusal().At(c.Line(), kTextColumnCountUnbacked, {IntText(d)});
  // Every level holds the same directions: a reader indexes them alike.
  if (directions >= 0 && d != directions)
    c.Refusal().At(c.Line(), kTextColumnRaggedLevels, {IntText(d), IntText(directions)});
  level.Points.resize(size_t(d));
  for (TColumnContourPoint& p : level.Points) {
    c.Take();
    p.Angle = c.Real();
    p.Sy = c.Real();
    p.Sx = c.Real();
  }
  return d;
}

}  // namespace

TColumnCalcOutput ParseColumnOutput(std::string_view text, const std::string& fileName) {
  const std::vector<std::string_view> lines = SplitLines(text);
  const TRefusal refusal{fileName};
  TLineCursor c(lines, refusal);
  TColumnCalcOutput out;
  const int64_t levels = c.BackedCount(0, kMaxLineCount);
  out.Levels.resize(size_t(levels));
  if (levels == 0) {
    c.End();
    return out;
  }
  // The first level fixes the directions and so where every level begins.
  TLineCursor first(lines, refusal, 1);
  const int64_t directions = ParseLevel(first, out.Levels[0], -1);
  const int64_t perLevel = directions + 1;
  const bool whole = 1 + levels * perLevel <= int64_t(lines.size());
  if (!whole || levels * directions < kPointsForThreads) {
    // In order, the first fault found is the one named.
    c = first;
    for (int64_t l = 1; l < levels; ++l) ParseLevel(c, out.Levels[size_t(l)], directions);
  } else {
    // The levels on the worker threads; of their faults the one a reading
    // in order would meet first is named.
    const int64_t pieces = (levels - 1 + kLevelsPerPiece - 1) / kLevelsPerPiece;
    std::vector<std::exception_ptr> failures(static_cast<size_t>(pieces));
    solver::ParallelFor(pieces, [&](int64_t piece) {
      const int64_t from = 1 + piece * kLevelsPerPiece, to = std::min(levels, from + kLevelsPerPiece);
      try {
        for (int64_t l = from; l < to; ++l) {
          TLineCursor at(lines, refusal, size_t(1 + l * perLevel));
          ParseLevel(at, out.Levels[size_t(l)], directions);
        }
      } catch (...) {
        failures[size_t(piece)] = std::current_exception();
      }
    });
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
    c = TLineCursor(lines, refusal, size_t(1 + levels * perLevel));
  }
  c.End();
  return out;
}

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) TRefusal{path}.At(0, kTextColumnCannotRead, {std::strerror(errno)});
  // A regular file in one block of the size it has, then whatever it grew
  // by since; anything else (a folder tells a size of 2^63 - 1) in blocks.
  std::string text;
  std::error_code error;
  std::streamoff size = 0;
  if (std::filesystem::is_regular_file(path, error)) {
    in.seekg(0, std::ios::end);
    size = in.tellg();
    in.seekg(0, std::ios::beg);
  }
  if (size > 0 && in) {
    text.resize(size_t(size));
    in.read(text.data(), size);
    text.resize(size_t(in.gcount()));
  }
  if (!in.bad() && !in.eof()) {
    in.clear();
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, size_t(in.gcount()));
  }
  if (in.bad()) TRefusal{path}.At(0, kTextColumnCannotRead, {std::strerror(errno)});
  return text;
}

}  // namespace

TColumnCalcInput ReadColumnInput(const std::string& path) { return ParseColumnInput(ReadWholeFile(path), path); }

TColumnCalcOutput ReadColumnOutput(const std::string& path) { return ParseColumnOutput(ReadWholeFile(path), path); }

void CheckColumnInput(const TColumnCalcInput& in, const std::string& fileName) {
  const TRefusal r{fileName};
  if (in.Contour.size() < 3) r.At(0, kTextColumnFewPoints);
  if (in.Bars.empty()) r.At(0, kTextColumnNoBar);
  for (const TColumnCalcPoint& p : in.Contour) CheckFinite(r, 0, {p.x, p.y});
  for (const TColumnCalcBar& b : in.Bars) {
    CheckFinite(r, 0, {b.d, b.x, b.y});
    CheckRange(r, 0, b.k, -kMaxParticipation, kMaxParticipation);
  }
  CheckRange(r, 0, in.Directions, 1, kColumnMaxDirections);
  CheckRange(r, 0, in.Strips, 1, kColumnMaxStrips);
  CheckRange(r, 0, in.Steps, 1, kColumnMaxSteps);
  CheckRange(r, 0, in.SweepMode, 1, 2);
  CheckConcreteLaw(r, 0, 0, in);
  CheckSteelLaw(r, 0, 0, in);
}
