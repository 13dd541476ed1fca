/*
 * Reads number lists and load combination lines without changing the text. ParseList does the walk
 * for both kinds of list and is given ReadInt or ReadFloat for the single item, and
 * ParseCombinationTerms uses the same two readers for its factors and case numbers.
 */
#include "ui/main/NumberLists.h"

#include <charconv>
#include <string>

#include "foundation/text/FloatText.h"

namespace {

bool IsBlank(char c) { return c == ' '; }

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool ReadInt(std::string_view s, int32_t& value) {
  s = Trim(s);
  // from_chars takes no leading "+", so one is removed here.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole item must be used up: "12a" fails, as does a number beyond 32 bits.
  return ec == std::errc() && end == s.data() + s.size();
}

// "." stands for the decimal separator, whichever the program uses.
bool ReadFloat(std::string_view s, double& value) {
  std::string t(Trim(s));
  const char sep = DecimalSeparator();
  for (char& c : t)
    if (c == '.') c = sep;
  return !t.empty() && TryStrToFloat(t, value, sep);
}

// Walks the blank-separated items of a line once, from left to right.
template <class T, class Read>
bool ParseList(std::string_view text, std::vector<T>& values, Read read) {
  text = Trim(text);
  // Items need a blank between them, so this is always room enough: "1 2 3" has 5 characters, and
  // 5 / 2 + 2 = 4 elements hold indices 0 to 3.
  values.assign(text.size() / 2 + 2, T{});
  size_t count = 0, at = 0;
  bool ok = true;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    T v{};
    if (!read(text.substr(at, end - at), v)) {
      ok = false;
      break;
    }
    values[++count] = v;
    at = end;
    while (at < text.size() && IsBlank(text[at])) ++at;
  }
  // After a bad item the ones before it stay: "1 x 3" returns false with element 1 set.
  values.resize(count + 1);
  return ok;
}

}  // namespace

bool ParseIntList(std::string_view text, std::vector<int32_t>& values) { return ParseList(text, values, ReadInt); }

bool ParseFloatList(std::string_view text, std::vector<double>& values) { return ParseList(text, values, ReadFloat); }

bool ParseCombinationTerms(std::string_view text, std::vector<double>& factors) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  // The name, up to and with the first blank.
  const size_t blank = text.find(' ', at);
  // A line with a name alone has no terms and counts as read.
  at = blank == std::string_view::npos ? text.size() : blank + 1;
  while (at < text.size()) {
    const size_t star = text.find('*', at);
    if (star == std::string_view::npos) return false;
    double factor = 0;
    if (!ReadFloat(text.substr(at, star - at), factor)) return false;
    at = star + 1;
    if (at >= text.size() || text[at] != '(') return false;
    ++at;
    // Case numbers up to the closing bracket.
    for (;;) {
      size_t end = at;
      while (end < text.size() && text[end] != '+' && text[end] != ')') ++end;
      if (end >= text.size()) return false;
      int32_t n = 0;
      if (!ReadInt(text.substr(at, end - at), n)) return false;
      // Adds to what is there, so the caller sizes and clears the array. With four zeros, "C
      // 1.5*(1+3)+0.9*(1)" leaves 2.4 at 1 and 1.5 at 3. Terms before an error stay added.
      if (n > 0 && size_t(n) < factors.size()) factors[size_t(n)] += factor;
      at = end + 1;
      if (text[end] == ')') break;
    }
    // Terms are joined by "+".
    if (at < text.size() && text[at] == '+') ++at;
  }
  return true;
}
