/*
 * Puts a ruled heading in front of a list of lines, then thins the whole list in one forward scan.
 * Lines are compared through trimmed views, so indentation does not hide a mark, while the stored
 * lines keep their blanks.
 */
#include "design/steel/JointOUT.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "foundation/text/Utf8.h"

namespace joint {

namespace {

// Without leading and trailing blanks and control characters.
std::string_view TrimmedJointOutLine(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// substr stops at the end of s, so a line shorter than p simply compares unequal.
bool StartsWithJointOut(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool EndsWithJointOut(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

}  // namespace

void TidyJointOUT(std::vector<std::string>& lines, const std::string& title, const std::string& heading) {
  const std::string rule(Utf8Length(title), '-');
  const std::vector<std::string> head = {"", heading, "", rule, title, rule, ""};
  lines.insert(lines.begin(), head.begin(), head.end());

  auto erase = [&lines](size_t at, size_t count) {
    // A block cut short by the end of the text takes only the lines there are.
    const size_t n = std::min(count, lines.size() - at);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin() + static_cast<std::ptrdiff_t>(at + n));
  };
  size_t i = 0;
  // After a removal i stays where it is, because the next line has moved up into its place. Four
  // empty lines inside the scan thus lose two and leave two.
  while (i + 2 < lines.size()) {
    const std::string_view t = TrimmedJointOutLine(lines[i]);
    if (t.empty() && TrimmedJointOutLine(lines[i + 1]).empty() && TrimmedJointOutLine(lines[i + 2]).empty())
      erase(i, 1);
    else if (StartsWithJointOut(t, "- ") && EndsWithJointOut(t, " -"))
      erase(i, 2);
    else if (StartsWithJointOut(t, "File name:"))
      erase(i, 4);
    else
      ++i;
  }
}

}  // namespace joint
