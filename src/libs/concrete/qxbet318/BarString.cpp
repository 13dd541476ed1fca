/*
 * Turns bar strings into groups, areas and layout records, and layout records back into text. The
 * reader normalises a copy of the string, cuts it at each '+' and parses the terms one by one,
 * adding up the area as it goes. The record reader builds on it and accepts only a result of one
 * or two groups. The writer works from a record and rounds to whole numbers, so decimals do not
 * survive a trip through text. No state is kept between calls.
 */
#include "libs/concrete/qxbet318/BarString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr double kBarPi = 3.141592653589793;
// Counts up to this size are taken as no bars when a layout is written.
constexpr double kBarStringEps = 2.220446049250313e-16;

bool IsBarBlank(char c) { return c == ' ' || c == '\t'; }

// A number that fills the whole text but for blanks around it; a number that
// is not finite is no size.
bool ReadBarNumber(std::string_view text, double& value) {
  size_t first = 0;
  while (first < text.size() && IsBarBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBarBlank(text[last - 1])) --last;
  // Nothing but blanks is no number, so "x12" is refused for its empty count.
  if (first == last) return false;
  const char* begin = text.data() + first;
  const char* end = text.data() + last;
  // from_chars ignores the locale and skips no blanks, hence the trimming above and the decimal
  // point the caller puts in. With "12mm" it stops at the 'm', ptr falls short of end and the text
  // is refused.
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool BarBlankOnly(std::string_view text) {
  for (char c : text)
    if (!IsBarBlank(c)) return false;
  return true;
}

// One group of a bar string; false when it is malformed.
bool ReadBarGroup(std::string_view term, double width, bool firstGroup, BarGroup& group, double& spacing) {
  // On failure the group may be left half filled; the caller stores it only after success.
  group = BarGroup{};
  const size_t times = term.find_first_of("x*");
  if (times != std::string_view::npos) {
    spacing = 0.0;
    const std::string_view countText = term.substr(0, times);
    std::string_view diamText = term.substr(times + 1);
    // A second separator, as in "2x3x12", makes the term malformed.
    if (diamText.find_first_of("x*") != std::string_view::npos) return false;
    const size_t open = diamText.find('(');
    if (open != std::string_view::npos) {
      // For "12(2B)" the number between '(' and 'B' gives 2 bundles, and the diameter text is then
      // cut back to "12". The closing bracket may be absent, but anything other than blanks after
      // it is refused. Only a capital 'B' is looked for, which relies on the caller having folded
      // the case.
      const size_t b = diamText.find('B', open);
      if (b == std::string_view::npos) return false;
      if (!ReadBarNumber(diamText.substr(open + 1, b - open - 1), group.bundles)) return false;
      std::string_view rest = diamText.substr(b + 1);
      if (!rest.empty() && rest.front() == ')') rest.remove_prefix(1);
      if (!BarBlankOnly(rest) || group.bundles < 0.0) return false;
      diamText = diamText.substr(0, open);
    }
    return ReadBarNumber(countText, group.count) && ReadBarNumber(diamText, group.diameter) &&
           group.count >= 0.0 && group.diameter >= 0.0;
  }
  const size_t dash = term.find('-');
  if (dash == std::string_view::npos) return false;
  double centres = 0.0;
  if (!ReadBarNumber(term.substr(0, dash), group.diameter) ||
      !ReadBarNumber(term.substr(dash + 1), centres))
    return false;
  // "12-150" over a width of 1000 gives 6.67 bars, left unrounded. A spacing of 0 gives no bars
  // instead of a division by zero; a negative one makes the count negative under a positive width
  // and is refused below.
  group.count = std::fabs(centres) > 0.0 ? width / centres : 0.0;
  spacing = firstGroup ? centres : 0.0;
  return std::isfinite(group.count) && group.count >= 0.0 && group.diameter >= 0.0;
}

}  // namespace

// Groups and outputs are set even when the input is refused. After a fault the area still holds
// the sum of the groups read before it.
int32_t QXBET_str2diam(const char* text, double width, BarGroup* groups, int32_t maxGroups, double* totalArea,
                       double* firstSpacing) {
  double total = 0.0, spacing = 0.0;
  if (groups && maxGroups > 0)
    for (int32_t i = 0; i < maxGroups; ++i) groups[i] = BarGroup{};
  int32_t result = 0;
  if (text && groups && maxGroups > 0 && std::isfinite(width) && width >= 0.0) {
    // A copy to normalise, on the stack for the strings engineers type.
    char local[128];
    std::string longer;
    const size_t length = std::strlen(text);
    char* copy = local;
    // The terminator is not copied, since the view made below carries the length.
    if (length < sizeof local) {
      std::memcpy(local, text, length);
    } else {
      longer.assign(text, length);
      copy = longer.data();
    }
    // "12,5" becomes "12.5", and 'b' and 'X' are folded so that the parser has to know one
    // spelling of each.
    for (size_t i = 0; i < length; ++i) {
      char& c = copy[i];
      if (c == ',') c = '.';
      else if (c == 'b') c = 'B';
      else if (c == 'X') c = 'x';
    }
    const std::string_view work(copy, length);
    // Without an operator the text can only be an area. A '-' counts as one, so a negative number
    // lands in the group branch and fails there.
    if (work.find_first_of("+-*x") == std::string_view::npos) {
      double area = 0.0;
      if (ReadBarNumber(work, area) && area >= 0.0) {
        total = area;
        result = -1;
      }
    } else {
      const std::string_view all = work;
      int32_t stored = 0, terms = 0;
      bool fault = false;
      size_t at = 0;
      // The position moves to one past the end after the last term, which ends the loop; being
      // equal to the size is the empty tail after a closing '+'.
      while (at <= all.size() && !fault) {
        size_t plus = all.find('+', at);
        if (plus == std::string_view::npos) plus = all.size();
        const std::string_view term = all.substr(at, plus - at);
        at = plus + 1;
        if (term.empty()) continue;  // between two '+'
        // Terms are counted before the blank test, so a term of blanks uses up a place while an
        // empty one does not. With maxGroups 10 the tenth term is a fault.
        if (++terms >= maxGroups) {
          fault = true;
          break;
        }
        if (BarBlankOnly(term)) continue;
        BarGroup group;
        double groupSpacing = 0.0;
        if (!ReadBarGroup(term, width, stored == 0, group, groupSpacing)) {
          fault = true;
          break;
        }
        // "4x12" adds 4 * 144 * pi / 4 = 452.4. The sum is tested before anything is stored, so
        // the total stays finite.
        const double sum = total + group.count * group.diameter * group.diameter * kBarPi / 4.0;
        if (!std::isfinite(sum)) {  // bars too many or too thick for any area
          fault = true;
          break;
        }
        // Each stored group overwrites the spacing and later groups report 0, so a spacing comes
        // out only when a single group is stored.
        spacing = groupSpacing;
        total = sum;
        groups[stored++] = group;
      }
      result = fault ? 0 : stored;
    }
  }
  if (totalArea) *totalArea = total;
  if (firstSpacing) *firstSpacing = spacing;
  return result;
}

int32_t QXBET_wapstr2WapComb(const char* text, double width, WapComb* comb) {
  if (!comb) return 0;
  *comb = WapComb{};
  BarGroup groups[10];
  double area = 0.0, spacing = 0.0;
  const int32_t n = QXBET_str2diam(text, width, groups, 10, &area, &spacing);
  // A plain area (-1), a fault and three or more groups all leave the record cleared.
  if (n != 1 && n != 2) return 0;
  comb->count1 = groups[0].count;
  comb->diam1 = groups[0].diameter;
  // Fractions are cut off. A value too large for the cast becomes 0, because converting it would
  // be undefined.
  comb->bundles1 = groups[0].bundles < 2147483647.0 ? static_cast<int32_t>(groups[0].bundles) : 0;
  if (n == 2) {
    comb->count2 = groups[1].count;
    comb->diam2 = groups[1].diameter;
    comb->bundles2 = groups[1].bundles < 2147483647.0 ? static_cast<int32_t>(groups[1].bundles) : 0;
  }
  comb->area = area;
  return 1;
}

namespace {

std::string BundleText(int32_t bundles) {
  if (bundles <= 0) return std::string();
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, " (%dB)", bundles);
  return buffer;
}

// One group, "%1.0fx%1.0f%s" or "%1.0f-%1.0f%s"; numbers of any size fit.
std::string BarGroupText(double a, char sep, double b, const std::string& bundles) {
  // The first call only measures and the second writes; its extra character is the string's own
  // terminator. A diameter of 12.7 comes out as 13.
  const int n = std::snprintf(nullptr, 0, "%1.0f%c%1.0f%s", a, sep, b, bundles.c_str());
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, "%1.0f%c%1.0f%s", a, sep, b, bundles.c_str());
  return out;
}

}  // namespace

void QXBET_WapComb2wapstr(const WapComb* comb, double width, int32_t form, char* text, int32_t capacity) {
  if (!text || capacity <= 0) return;
  // Terminated before the other checks, so each early return leaves an empty text.
  text[0] = '\0';
  if (!comb) return;
  const double count1 = comb->count1, diam1 = comb->diam1, count2 = comb->count2, diam2 = comb->diam2;
  for (double v : {count1, diam1, count2, diam2, width})
    if (!std::isfinite(v) || v < 0.0) return;  // no text for a layout that is not one
  std::string out;
  if (std::fabs(count1 + count2) >= kBarStringEps) {
    const std::string b1 = BundleText(comb->bundles1), b2 = BundleText(comb->bundles2);
    const bool has1 = std::fabs(count1) > kBarStringEps, has2 = std::fabs(count2) > kBarStringEps;
    if (form == 1) {
      // A count of 0 makes its quotient infinite or not a number, which is harmless as has1 and
      // has2 keep it out of the text. 6.67 bars over 1000 give back a spacing of 150.
      const double s1 = width / count1, s2 = width / count2;
      if (has1 && has2) out = BarGroupText(diam1, '-', s1, b1) + " + " + BarGroupText(diam2, '-', s2, b2);
      else if (has1) out = BarGroupText(diam1, '-', s1, b1);
      else if (has2) out = BarGroupText(diam2, '-', s2, b2);
    } else if (form == 0) {
      out = BarGroupText(count1, 'x', diam1, b1);
      if (has2) out += " + " + BarGroupText(count2, 'x', diam2, b2);
    }
  }
  const size_t n = std::min(out.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(text, out.data(), n);
  text[n] = '\0';
}
