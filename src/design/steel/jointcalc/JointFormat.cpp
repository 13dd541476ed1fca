#include "design/steel/jointcalc/JointFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/JointNumberText.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/Utf8.h"
#include "platform/system/Exception.h"

namespace {

constexpr std::string_view kJointTabMark = "#TAB";
constexpr int32_t kJointTabStops[] = {40, 50, 74};

double JointRealArgument(const TFormatArg& a) {
  if (const auto* s = std::get_if<std::string_view>(&a))
    throw EConvertError("A quantity field needs a number, not the text '" + std::string(*s) + "'");
  return std::visit([](auto v) -> double {
    if constexpr (std::is_same_v<decltype(v), std::string_view>) return 0;
    else return double(v);
  }, a);
}

// A field "%W.Pf" (width and precision in digits, no flags): its width and
// precision.
bool JointFixedField(std::string_view field, int32_t& width, int32_t& precision) {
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

bool JointEndsField(char c) { return c == '\t' || c == ' ' || c == '#' || c == ')' || c == ','; }

// True when text ends in the start of a tab mark ("#", "#T", "#TA").
bool EndsInMarkStart(std::string_view text) {
  for (size_t n = 1; n < kJointTabMark.size(); ++n)
    if (text.size() >= n && text.substr(text.size() - n) == kJointTabMark.substr(0, n)) return true;
  return false;
}

TJointFormatPiece JointPiece(TJointFormatPiece::TKind kind, size_t from, size_t size) {
  TJointFormatPiece p;
  p.kind = kind;
  p.from = uint32_t(from);
  p.size = uint32_t(size);
  return p;
}

// Hands the pieces of format to emit in their order; false when a tab mark
// may form across a piece (see TJointFormat::marksKnown).
template <class TEmit>
bool ScanJointFormat(std::string_view format, bool splitTabs, TEmit&& emit) {
  bool marksKnown = true;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {  // the plain text up to the next field, at once
      const size_t field = format.find('%', i);
      const size_t stop = field == std::string_view::npos ? format.size() : field;
      const std::string_view text = format.substr(i, stop - i);
      if (stop < format.size() && EndsInMarkStart(text)) marksKnown = false;
      if (!splitTabs) {
        emit(JointPiece(TJointFormatPiece::jpText, i, stop - i));
      } else {
        size_t from = 0;
        for (;;) {
          const size_t mark = text.find(kJointTabMark, from);
          const size_t end = mark == std::string_view::npos ? text.size() : mark;
          if (end > from) emit(JointPiece(TJointFormatPiece::jpText, i + from, end - from));
          if (mark == std::string_view::npos) break;
          emit(JointPiece(TJointFormatPiece::jpTab, i + mark, kJointTabMark.size()));
          from = mark + kJointTabMark.size();
        }
      }
      i = stop;
      continue;
    }
    if (i + 1 >= format.size()) {  // a "%" that ends the format stays
      emit(JointPiece(TJointFormatPiece::jpPercent, i, 1));
      break;
    }
    if (format[i + 1] == '%') {
      emit(JointPiece(TJointFormatPiece::jpPercent, i, 2));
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
      if (JointEndsField(format[j])) break;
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
      if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
        emit(JointPiece(TJointFormatPiece::jpBadKind, i + 4, number.size()));
      } else {
        TJointFormatPiece p = JointPiece(TJointFormatPiece::jpQuantity, i, close + 1 - i);
        p.kindOrWidth = kind;
        emit(p);
      }
      i = close + 1;
      continue;
    }
    const std::string_view field = format.substr(i, j - i);
    TJointFormatPiece p = JointPiece(TJointFormatPiece::jpOther, i, j - i);
    if (field == "%s") p.kind = TJointFormatPiece::jpString;
    else if (JointFixedField(field, p.kindOrWidth, p.precision)) p.kind = TJointFormatPiece::jpFixed;
    else if (field == "%d") p.kind = TJointFormatPiece::jpInteger;
    emit(p);
    i = j;
  }
  return marksKnown;
}

// "%W.Pf" of a finite real: the exact decimal printf gives, padded to its
// width; the blanks and the digits appended in one piece.
void AppendJointFixedField(std::string& out, double x, int32_t width, int32_t precision) {
  constexpr size_t kRoom = 32;
  char text[kRoom + kJointFixedTextMax];
  const size_t n = JointFixedChars(text + kRoom, x, precision);
  const size_t w = size_t(width);
  if (n >= w) {
    out.append(text + kRoom, n);
  } else if (w - n <= kRoom) {
    std::memset(text + kRoom - (w - n), ' ', w - n);
    out.append(text + kRoom - (w - n), w);
  } else {
    out.append(w - n, ' ');
    out.append(text + kRoom, n);
  }
}

// Writes one piece; false when tabs are expanded and a field wrote a "#".
bool RunJointPiece(std::string& out, std::string_view format, const TJointFormatPiece& piece,
                   std::span<const TFormatArg> args, size_t& next, TJointTabState* tabs) {
  auto argument = [&]() -> const TFormatArg& {
    if (next >= args.size())
      throw EConvertError("Format '" + std::string(format) + "' has more fields than arguments");
    return args[next++];
  };
  const std::string_view bytes = format.substr(piece.from, piece.size);
  const size_t before = out.size();
  switch (piece.kind) {
    case TJointFormatPiece::jpText:
      out.append(bytes);
      return true;
    case TJointFormatPiece::jpTab:
      if (tabs) AppendJointTab(out, *tabs);
      else out.append(bytes);
      return true;
    case TJointFormatPiece::jpPercent:
      out += '%';
      return true;
    case TJointFormatPiece::jpBadKind:
      throw EConvertError("'" + std::string(bytes) + "' is not a quantity kind");
    case TJointFormatPiece::jpQuantity:
      TJointCalc::AppendQuantity(out, piece.kindOrWidth, JointRealArgument(argument()));
      break;
    case TJointFormatPiece::jpString: {
      const TFormatArg& a = argument();
      if (const auto* text = std::get_if<std::string_view>(&a)) out.append(*text);
      else out += FormatArgs(bytes, {a});
      break;
    }
    case TJointFormatPiece::jpFixed: {
      const TFormatArg& a = argument();
      if (const auto* x = std::get_if<double>(&a); x && std::isfinite(*x))
        AppendJointFixedField(out, *x, piece.kindOrWidth, piece.precision);
      else
        out += FormatArgs(bytes, {a});
      break;
    }
    case TJointFormatPiece::jpInteger: {
      const TFormatArg& a = argument();
      if (const auto* n = std::get_if<int32_t>(&a)) {
        char digits[16];
        const auto r = std::to_chars(digits, digits + sizeof digits, *n);
        out.append(digits, r.ptr);
      } else {
        out += FormatArgs(bytes, {a});
      }
      break;
    }
    case TJointFormatPiece::jpOther:
      out += FormatArgs(bytes, {argument()});
      break;
  }
  return !tabs || std::memchr(out.data() + before, '#', out.size() - before) == nullptr;
}

}  // namespace

void ParseJointFormat(std::string_view format, bool splitTabs, TJointFormat& parsed) {
  parsed.pieces.clear();
  parsed.marksKnown =
      ScanJointFormat(format, splitTabs, [&](const TJointFormatPiece& p) { parsed.pieces.push_back(p); });
}

bool RunJointFormat(std::string& out, std::string_view format, std::span<const TJointFormatPiece> pieces,
                    std::span<const TFormatArg> args, TJointTabState* tabs) {
  size_t next = 0;
  for (const TJointFormatPiece& p : pieces) {
    // The plain text and the marks, most of the pieces, at once.
    if (p.kind == TJointFormatPiece::jpText) {
      out.append(format.data() + p.from, p.size);
    } else if (p.kind == TJointFormatPiece::jpTab && tabs) {
      AppendJointTab(out, *tabs);
    } else if (!RunJointPiece(out, format, p, args, next, tabs)) {
      return false;
    }
  }
  return true;
}

void AppendJointTab(std::string& line, TJointTabState& tabs) {
  // Columns count characters, not bytes: unit names hold non-ASCII letters.
  tabs.characters += Utf8Length(std::string_view(line).substr(tabs.counted));
  const int32_t column = int32_t(tabs.characters) + 1;
  while (tabs.stop < std::size(kJointTabStops) && column >= kJointTabStops[tabs.stop]) ++tabs.stop;
  if (tabs.stop < std::size(kJointTabStops)) {
    line.append(size_t(kJointTabStops[tabs.stop] - column), ' ');
    tabs.characters += size_t(kJointTabStops[tabs.stop] - column);
    ++tabs.stop;
  } else {
    line += ' ';
    ++tabs.characters;
  }
  tabs.counted = line.size();
}

void TJointCalc::AppendWithUnits(std::string& out, std::string_view format, std::span<const TFormatArg> args) {
  size_t next = 0;
  ScanJointFormat(format, false,
                  [&](const TJointFormatPiece& p) { RunJointPiece(out, format, p, args, next, nullptr); });
}
