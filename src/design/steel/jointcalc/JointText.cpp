// The small text procedures of the joint calculator that the detail text
// and the curve file share: tab stops, the format with quantity fields, the
// quantities with their units, cutting of reals and the numbered texts.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/JointNumberText.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/Utf8.h"
#include "platform/system/Exception.h"

namespace {

constexpr std::string_view kTabMark = "#TAB";
constexpr int32_t kTabStops[] = {40, 50, 74};

// The quantity object and the unit in which the value of a kind is given.
struct TQuantityUnit {
  int32_t quantity;
  int32_t unit;
};

// Kinds 1..15: section length mm, area mm2 and cm2, moment kNm, force kN,
// stress N/mm2 and kN/cm2, second moment cm4, section modulus mm3, model
// length mm, angle degree, moment kNcm, section length cm, moment N mm,
// rotational stiffness kNm/rad.
constexpr TQuantityUnit kQuantityKinds[15] = {
    {10, 1}, {6, 1}, {6, 2}, {31, 18}, {30, 3}, {35, 1}, {35, 16}, {8, 2},
    {7, 1},  {1, 1}, {3, 1}, {31, 16}, {10, 2}, {31, 1}, {23, 53},
};

// Appends a number's text with the trailing zeros after the decimal point
// (of the mantissa of one in exponent form) left out, and the point with
// them when nothing follows; "-0" becomes "0".
void AppendTrimmed(std::string& out, std::string_view s) {
  size_t end = 0;  // the end of the mantissa: an exponent or the text's end
  bool point = false;
  for (; end < s.size() && s[end] != 'E' && s[end] != 'e'; ++end)
    if (s[end] == '.') point = true;
  size_t keep = end;
  if (point) {
    while (keep > 0 && s[keep - 1] == '0') --keep;
    if (keep > 0 && s[keep - 1] == '.') --keep;
  }
  const size_t from = keep == 2 && s[0] == '-' && s[1] == '0' ? 1 : 0;
  out.append(s.data() + from, keep - from);
  if (end < s.size()) out.append(s.data() + end, s.size() - end);
}

// The document table reads through a page cache of its own, which two
// threads must not move at once; calculators on several threads (a batch of
// joints) take their texts through this lock, once, and keep them.
std::mutex g_textLock;

// The document table in force: a change of table or language makes every
// kept text stale.
struct TTextKey {
  const TStringTable* table = nullptr;
  uint8_t language = 0;
  bool operator==(const TTextKey&) const = default;
};

TTextKey CurrentTextKey() { return {DocumentTexts.get(), DocumentLanguage}; }

struct TReportTexts {
  TTextKey key;
  std::array<std::string, 133> text;  // 1..132
};

const TReportTexts& ReportTexts() {
  thread_local std::shared_ptr<const TReportTexts> mine;
  const TTextKey key = CurrentTextKey();
  if (mine && mine->key == key) return *mine;
  static std::shared_ptr<const TReportTexts> shared;  // under g_textLock
  std::lock_guard lock(g_textLock);
  if (!shared || !(shared->key == key)) {
    auto texts = std::make_shared<TReportTexts>();
    texts->key = key;
    if (key.table)
      for (int32_t n = 1; n <= 132; ++n) texts->text[size_t(n)] = key.table->GetText(1472 + n);
    shared = std::move(texts);
  }
  mine = shared;
  return *mine;
}

// The name of a quantity's display unit, kept per thread and kind.
struct TUnitName {
  TTextKey key;
  const TMertekObj* quantity = nullptr;
  int32_t unit = -1;
  std::string name;
};

const std::string& DisplayUnitName(int32_t kind, const TMertekObj& q) {
  thread_local std::array<TUnitName, 16> names;
  TUnitName& n = names[size_t(kind)];
  const TTextKey key = CurrentTextKey();
  if (!(n.key == key) || n.quantity != &q || n.unit != q.DisplayUnit) {
    std::lock_guard lock(g_textLock);
    n.name = q.GetUnitNameOf(q.DisplayUnit);
    n.key = key;
    n.quantity = &q;
    n.unit = q.DisplayUnit;
  }
  return n.name;
}

double RealArgument(const TFormatArg& a) {
  if (const auto* s = std::get_if<std::string_view>(&a))
    throw EConvertError("A quantity field needs a number, not the text '" + std::string(*s) + "'");
  return std::visit([](auto v) -> double {
    if constexpr (std::is_same_v<decltype(v), std::string_view>) return 0;
    else return double(v);
  }, a);
}

// A field "%W.Pf" (width and precision in digits, no flags): its width and
// precision.
bool FixedField(std::string_view field, int32_t& width, int32_t& precision) {
  if (field.size() < 4 || field.front() != '%' || field.back() != 'f') return false;
  const std::string_view body = field.substr(1, field.size() - 2);
  const size_t point = body.find('.');
  if (point == std::string_view::npos || point + 1 >= body.size()) return false;
  auto number = [](std::string_view t, int32_t& v) {
    v = 0;
    for (const char c : t) {
      if (c < '0' || c > '9' || v > 99) return false;
      v = v * 10 + (c - '0');
    }
    return true;
  };
  return number(body.substr(0, point), width) && number(body.substr(point + 1), precision) && precision <= 40;
}

bool EndsField(char c) { return c == '\t' || c == ' ' || c == '#' || c == ')' || c == ','; }

}  // namespace

int32_t TJointCalc::PosFrom(int32_t start, std::string_view text, std::string_view pattern) {
  if (start < 1) start = 1;
  if (size_t(start) > text.size()) return 0;
  const size_t p = text.find(pattern, size_t(start - 1));
  return p == std::string_view::npos ? 0 : int32_t(p + 1);
}

std::string TJointCalc::ExpandTabs(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 80);
  AppendExpandedTabs(out, text);
  return out;
}

void TJointCalc::AppendExpandedTabs(std::string& out, std::string_view text) {
  size_t stop = 0;  // the first tab stop a later mark may still use
  size_t from = 0;
  // Columns count characters, not bytes: unit names hold non-ASCII letters.
  size_t characters = 0;
  for (;;) {
    const size_t p = text.find(kTabMark, from);
    const std::string_view piece = text.substr(from, p == std::string_view::npos ? std::string_view::npos : p - from);
    out.append(piece);
    if (p == std::string_view::npos) break;
    characters += Utf8Length(piece);
    const int32_t column = int32_t(characters) + 1;
    while (stop < std::size(kTabStops) && column >= kTabStops[stop]) ++stop;
    if (stop < std::size(kTabStops)) {
      out.append(size_t(kTabStops[stop] - column), ' ');
      characters += size_t(kTabStops[stop] - column);
      ++stop;
    } else {
      out += ' ';
      ++characters;
    }
    from = p + kTabMark.size();
  }
}

std::string TJointCalc::FormatWithUnits(std::string_view format, std::span<const TFormatArg> args) {
  std::string out;
  out.reserve(format.size() + 32);
  AppendWithUnits(out, format, args);
  return out;
}

void TJointCalc::AppendWithUnits(std::string& out, std::string_view format, std::span<const TFormatArg> args) {
  size_t next = 0;  // the next argument
  auto argument = [&]() -> const TFormatArg& {
    if (next >= args.size())
      throw EConvertError("Format '" + std::string(format) + "' has more fields than arguments");
    return args[next++];
  };
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {  // the plain text up to the next field, at once
      const size_t field = format.find('%', i);
      const size_t stop = field == std::string_view::npos ? format.size() : field;
      out.append(format.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (i + 1 >= format.size()) {  // a "%" that ends the format stays
      out += '%';
      break;
    }
    if (format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // The field: up to and including the first lowercase letter, or up to
    // the first blank, tab, "#", ")" or ",".
    size_t j = i + 1;
    while (j < format.size()) {
      if (format[j] >= 'a' && format[j] <= 'z') {
        ++j;
        break;
      }
      if (EndsField(format[j])) break;
      ++j;
    }
    if (format.substr(i, 4) == "%MF[") {
      const size_t close = format.find(']', i + 4);
      if (close == std::string_view::npos || close >= j) {
        i = j;  // without its bracket the field is dropped, no argument used
        continue;
      }
      const std::string_view number = format.substr(i + 4, close - i - 4);
      int32_t kind = 0;
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), kind);
      if (number.empty() || ec != std::errc() || end != number.data() + number.size())
        throw EConvertError("'" + std::string(number) + "' is not a quantity kind");
      AppendQuantity(out, kind, RealArgument(argument()));
      i = close + 1;
      continue;
    }
    // The two plain fields of the texts are written directly, as printf
    // writes them; every other field goes to the checked formatter.
    const std::string_view field = format.substr(i, j - i);
    const TFormatArg& a = argument();
    int32_t width = 0, precision = 0;
    i = j;
    if (field == "%s") {
      if (const auto* text = std::get_if<std::string_view>(&a)) {
        out.append(*text);
        continue;
      }
    } else if (FixedField(field, width, precision)) {
      // "%W.Pf" of a finite real: the exact decimal printf gives, padded.
      if (const auto* x = std::get_if<double>(&a); x && std::isfinite(*x)) {
        char digits[kJointFixedTextMax];
        const size_t n = JointFixedChars(digits, *x, precision);
        if (n < size_t(width)) out.append(size_t(width) - n, ' ');
        out.append(digits, n);
        continue;
      }
    } else if (field == "%d") {
      if (const auto* n = std::get_if<int32_t>(&a)) {
        char digits[16];
        const auto r = std::to_chars(digits, digits + sizeof digits, *n);
        out.append(digits, r.ptr);
        continue;
      }
    }
    out += FormatArgs(field, {a});
  }
}

std::string TJointCalc::FormatQuantity(int32_t kind, double value) {
  std::string text;
  AppendQuantity(text, kind, value);
  return text;
}

void TJointCalc::AppendQuantity(std::string& out, int32_t kind, double value) {
  if (kind < 1 || kind > int32_t(std::size(kQuantityKinds))) return;
  const TQuantityUnit& k = kQuantityKinds[kind - 1];
  const TMertekObj* q = GetQuantityObject(k.quantity);
  if (!q) {
    AppendTrimmed(out, FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, '.'));
    return;
  }
  const double shown = q->Convert(k.unit, q->DisplayUnit, value);
  // The calculator's texts always take "." (they are read back and compared
  // whatever the user's separator), in the quantity's own number form.
  AppendTrimmed(out, q->ExponentForm ? FloatToStrF(shown, TFloatFormat::ffExponent, q->ExponentDigits, 1, '.')
                                     : FloatToStrF(shown, TFloatFormat::ffFixed, q->FixedPrecision, q->Decimals, '.'));
  const std::string& name = DisplayUnitName(kind, *q);
  if (name.empty()) return;
  if (name != "\u00B0") out += ' ';
  out += name;
}

void TJointCalc::FormatReal(std::string_view format, std::string& result, double value) {
  result = FormatWithUnits(format, {TFormatArg(value)});
}

double TJointCalc::TruncReal(double x) { return std::trunc(x); }

double TJointCalc::FloorReal(double x) { return std::floor(x); }

void TJointCalc::NumberedText(std::string_view prefix, int32_t n, std::string& result, std::string_view suffix) {
  try {
    result = std::string(prefix) + std::to_string(n) + std::string(suffix);
  } catch (...) {
    ErrorCode = jeNumberedText;
  }
}

const std::string& TJointCalc::ReportText(int32_t n) {
  static const std::string none;
  if (n < 1 || n > 132) return none;
  return ReportTexts().text[size_t(n)];
}
