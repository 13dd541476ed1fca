// The small text procedures of the joint calculator that the detail text
// and the curve file share: tab stops, the format with quantity fields, the
// quantities with their units, cutting of reals and the numbered texts.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/JointFormat.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"

namespace {

constexpr std::string_view kTabMark = "#TAB";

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

// A number's text s of size characters with the trailing zeros after the
// decimal point (of the mantissa of one in exponent form) left out, and the
// point with them when nothing follows; "-0" becomes "0". The new size.
size_t TrimNumber(char* s, size_t size) {
  // The text is a number's ("-d.ddE+dd", "ddd.dd", "NAN"): read from its
  // end, an exponent is the "E" (with its sign) before the last digits, and
  // the mantissa has a point when one stands before its last digits.
  auto digitsBefore = [s](size_t k) {
    while (k > 0 && s[k - 1] >= '0' && s[k - 1] <= '9') --k;
    return k;
  };
  auto exponentMark = [](char c) { return c == 'E' || c == 'e'; };
  size_t end = size;  // the end of the mantissa: an exponent or the text's end
  const size_t last = digitsBefore(size);
  if (last > 1 && (s[last - 1] == '+' || s[last - 1] == '-') && exponentMark(s[last - 2])) end = last - 2;
  else if (last > 0 && exponentMark(s[last - 1])) end = last - 1;
  const size_t first = end == size ? last : digitsBefore(end);
  const bool point = first > 0 && s[first - 1] == '.';
  size_t keep = end;
  if (point) {
    while (keep > 0 && s[keep - 1] == '0') --keep;
    if (keep > 0 && s[keep - 1] == '.') --keep;
  }
  const size_t from = keep == 2 && s[0] == '-' && s[1] == '0' ? 1 : 0;
  if (from == 0 && end == size) return keep;  // no exponent: the zeros are cut off
  std::memmove(s, s + from, keep - from);
  std::memmove(s + keep - from, s + end, size - end);
  return (keep - from) + (size - end);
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
  // Each text as a format, split once with its tab marks.
  std::array<TJointFormat, 133> format;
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
      for (int32_t n = 1; n <= 132; ++n) {
        texts->text[size_t(n)] = key.table->GetText(1472 + n);
        ParseJointFormat(texts->text[size_t(n)], true, texts->format[size_t(n)]);
      }
    shared = std::move(texts);
  }
  mine = shared;
  return *mine;
}

// The name of a quantity's display unit, kept per thread and kind, as it
// follows a number: after a blank, the degree sign directly (30°).
struct TUnitName {
  TTextKey key;
  const TMertekObj* quantity = nullptr;
  int32_t unit = -1;
  std::string suffix;
};

const std::string& DisplayUnitSuffix(int32_t kind, const TMertekObj& q) {
  thread_local std::array<TUnitName, 16> names;
  TUnitName& n = names[size_t(kind)];
  const TTextKey key = CurrentTextKey();
  if (!(n.key == key) || n.quantity != &q || n.unit != q.DisplayUnit) {
    std::lock_guard lock(g_textLock);
    const std::string name = q.GetUnitNameOf(q.DisplayUnit);
    n.suffix.clear();
    if (!name.empty() && name != "\u00B0") n.suffix += ' ';
    n.suffix += name;
    n.key = key;
    n.quantity = &q;
    n.unit = q.DisplayUnit;
  }
  return n.suffix;
}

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
  TJointTabState tabs;
  tabs.counted = out.size();  // columns count from the start of text
  size_t from = 0;
  for (;;) {
    const size_t p = text.find(kTabMark, from);
    out.append(text.substr(from, p == std::string_view::npos ? std::string_view::npos : p - from));
    if (p == std::string_view::npos) break;
    AppendJointTab(out, tabs);
    from = p + kTabMark.size();
  }
}

std::string TJointCalc::FormatWithUnits(std::string_view format, std::span<const TFormatArg> args) {
  std::string out;
  out.reserve(format.size() + 32);
  AppendWithUnits(out, format, args);
  return out;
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
  // The number made and cut on the stack, then appended with its unit in
  // one piece where the unit's name fits beside it.
  constexpr size_t kUnitRoom = 32;
  char text[kFloatTextMax + kUnitRoom];
  if (!q) {
    out.append(text, TrimNumber(text, FloatToCharsF(text, value, TFloatFormat::ffGeneral, 15, 0, '.')));
    return;
  }
  const double shown = q->Convert(k.unit, q->DisplayUnit, value);
  // The calculator's texts always take "." (they are read back and compared
  // whatever the user's separator), in the quantity's own number form.
  const size_t size = q->ExponentForm
                          ? FloatToCharsF(text, shown, TFloatFormat::ffExponent, q->ExponentDigits, 1, '.')
                          : FloatToCharsF(text, shown, TFloatFormat::ffFixed, q->FixedPrecision, q->Decimals, '.');
  const size_t number = TrimNumber(text, size);
  const std::string& unit = DisplayUnitSuffix(kind, *q);
  if (unit.size() <= kUnitRoom) {
    std::memcpy(text + number, unit.data(), unit.size());
    out.append(text, number + unit.size());
  } else {
    out.append(text, number);
    out += unit;
  }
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

void TJointCalc::AddReportFormat(int32_t n, std::span<const TFormatArg> args) {
  const TReportTexts& texts = ReportTexts();
  const std::string& text = n >= 1 && n <= 132 ? texts.text[size_t(n)] : texts.text[0];
  const TJointFormat* format = n >= 1 && n <= 132 ? &texts.format[size_t(n)] : nullptr;
  std::string& line = NewLine(ReportBuffer);
  if (format && format->marksKnown) {
    TJointTabState tabs;
    if (RunJointFormat(line, text, format->pieces, args, &tabs)) return;
    line.clear();  // a field wrote a "#": the line in two steps, as always
  }
  ReportScratch.clear();
  AppendWithUnits(ReportScratch, text, args);
  AppendExpandedTabs(line, ReportScratch);
}

const std::string& TJointCalc::ReportText(int32_t n) {
  static const std::string none;
  if (n < 1 || n > 132) return none;
  return ReportTexts().text[size_t(n)];
}
