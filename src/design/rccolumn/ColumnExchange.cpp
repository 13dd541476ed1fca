#include "design/rccolumn/ColumnExchange.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/AtomicFile.h"
#include "solver/WorkerPool.h"

namespace {

// Counts that no line of a file can announce however long the file is: the
// readers refuse them before comparing with the lines left.
constexpr int64_t kMaxLineCount = 50'000'000;

// Levels worth a worker thread of their own when a file is read or written.
constexpr int64_t kLevelsPerPiece = 8;
constexpr int64_t kPointsForThreads = 4000;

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
    const std::string_view f = Field();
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
void AppendAngle(std::string& out, double angle, char separator) {
  const double tenths = std::round(std::fabs(angle) * 10.0);
  if (angle < 0 && tenths != 0) out += '-';
  uint64_t k = tenths < 1e18 ? uint64_t(tenths) : uint64_t(1e18);
  char digits[24];
  int n = 0;
  uint64_t whole = k / 10;
  do {
    digits[n++] = char('0' + whole % 10);
    whole /= 10;
  } while (whole);
  while (n) out += digits[--n];
  out += separator;
  out += char('0' + k % 10);
  out += ' ';
}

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

// 10^k as long doubles for the exponents a double's 15 digits can need.
constexpr int kPowerLow = -300, kPowerHigh = 345;
const long double* PowersOfTen() {
  static const std::vector<long double> table = [] {
    std::vector<long double> t(size_t(kPowerHigh - kPowerLow + 1));
    for (int k = kPowerLow; k <= kPowerHigh; ++k) t[size_t(k - kPowerLow)] = std::pow(10.0L, (long double)k);
    return t;
  }();
  return table.data() - kPowerLow;
}

// The wide form by the exact conversion of the library.
void AppendWideExact(std::string& out, double x) {
  char buffer[40];
  // d.dddddddddddddde±XX (or more exponent digits): 14 decimals, exact rounding.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14);
  (void)ec;  // 40 characters hold any double in this form
  out += std::signbit(x) ? '-' : ' ';
  const char* e = static_cast<const char*>(std::memchr(buffer, 'e', size_t(end - buffer)));
  out.append(buffer, size_t(e - buffer));
  out += 'E';
  out += e[1];
  const size_t digits = size_t(end - (e + 2));
  for (size_t i = digits; i < 4; ++i) out += '0';
  out.append(e + 2, digits);
}

}  // namespace

void AppendColumnWideReal(std::string& out, double x) {
  if (x == 0) x = 0;
  if (!std::isfinite(x)) {
    // Never written by the calculator (it refuses such a result); spelled
    // out so that the reader refuses the file.
    out += std::signbit(x) ? "-" : " ";
    out += std::isnan(x) ? "NAN" : "INF";
    return;
  }
  const double ax = std::fabs(x);
  if (ax == 0 || ax < 1e-290) {
    AppendWideExact(out, x);
    return;
  }
  // The output files hold some 10^4 of these: the 15 digits come from one
  // product in long double (64-bit mantissa), exact to far below the last
  // digit, so that only a value within a thousandth of a unit of the last
  // digit from a half needs the library's slower exact conversion.
  const long double* power = PowersOfTen();
  // The decimal exponent from the binary one (log10 2 = 78913 / 2^18, low
  // by at most one), then put right by the product's size.
  int binary = 0;
  std::frexp(ax, &binary);
  int e = ((binary - 1) * 78913) >> 18;
  long double scaled = ax * power[14 - e];
  if (scaled >= 1e15L) scaled = ax * power[14 - ++e];
  else if (scaled < 1e14L) scaled = ax * power[14 - --e];
  if (!(scaled >= 1e14L && scaled < 1e15L)) {
    AppendWideExact(out, x);
    return;
  }
  uint64_t digits = uint64_t(scaled);
  const long double fraction = scaled - (long double)digits;
  if (std::fabs(fraction - 0.5L) < 1e-3L) {
    AppendWideExact(out, x);
    return;
  }
  if (fraction > 0.5L) ++digits;
  if (digits >= 1000000000000000ULL) {
    digits /= 10;
    ++e;
  }
  char text[23];
  text[0] = std::signbit(x) ? '-' : ' ';
  for (int i = 16; i >= 3; --i) {
    text[i] = char('0' + digits % 10);
    digits /= 10;
  }
  text[1] = char('0' + digits);
  text[2] = '.';
  text[17] = 'E';
  text[18] = e < 0 ? '-' : '+';
  int a = e < 0 ? -e : e;
  for (int i = 22; i >= 19; --i) {
    text[i] = char('0' + a % 10);
    a /= 10;
  }
  out.append(text, sizeof text);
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

void AppendLevelText(std::string& text, const TColumnLevel& level, char separator) {
  AppendColumnWideReal(text, level.N);
  text += ' ';
  text += IntText(int64_t(level.Points.size()));
  AppendCrLf(text);
  for (const TColumnContourPoint& p : level.Points) {
    AppendAngle(text, p.Angle, separator);
    text += ' ';
    AppendColumnWideReal(text, p.Sy);
    text += ' ';
    AppendColumnWideReal(text, p.Sx);
    AppendCrLf(text);
  }
}

}  // namespace

std::string ColumnOutputText(const TColumnCalcOutput& out) {
  const char separator = DecimalSeparator();
  const int64_t levels = int64_t(out.Levels.size());
  size_t points = 0;
  for (const TColumnLevel& level : out.Levels) points += level.Points.size();
  std::string text = IntText(levels);
  AppendCrLf(text);
  if (points < size_t(kPointsForThreads)) {
    text.reserve(8 + size_t(levels) * 32 + points * 56);
    for (const TColumnLevel& level : out.Levels) AppendLevelText(text, level, separator);
    return text;
  }
  // Pieces of levels written on the worker threads, joined in order.
  const int64_t pieces = (levels + kLevelsPerPiece - 1) / kLevelsPerPiece;
  std::vector<std::string> parts(static_cast<size_t>(pieces));
  solver::ParallelFor(pieces, [&](int64_t piece) {
    const int64_t from = piece * kLevelsPerPiece, to = std::min(levels, from + kLevelsPerPiece);
    std::string& part = parts[size_t(piece)];
    part.reserve(size_t(to - from) * (32 + out.Levels[size_t(from)].Points.size() * 56));
    for (int64_t l = from; l < to; ++l) AppendLevelText(part, out.Levels[size_t(l)], separator);
  });
  size_t size = text.size();
  for (const std::string& part : parts) size += part.size();
  text.reserve(size);
  for (const std::string& part : parts) text += part;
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
  if (!file.OpenDerived(path, std::string()) || !file.Write(text.data(), int64_t(text.size())) || !file.Commit())
    TRefusal{path}.At(0, kTextColumnCannotWrite, {file.ErrorText()});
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
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
