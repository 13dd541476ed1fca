// The detail viewer's tidying of a calculator text, rule by rule: the
// heading and rules in front, empty runs shortened to two, page marks with
// the line after them, file-name blocks of four lines, and the last two
// lines never looked at.
#include "design/steel/JointOUT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct TJointOutCase {
  const char* what;
  Lines text;
  Lines tidied;  // what follows the title's closing rule
};

const char* const kJointOutHeading = "EN 1993-1-8 Design of joints (30.04.2002)";

Lines JointOutHead(const std::string& title, const std::string& rule) {
  return {"", kJointOutHeading, "", rule, title, rule};
}

TEST(JointOUT, TidyingRules) {
  const std::vector<TJointOutCase> cases = {
      // The heading's own last empty line is the first of the run to go.
      {"only empty lines", {"", "  ", "", "\t", ""}, {"\t", ""}},
      {"empty run in the text", {"a", "", " ", "", "", "b", "c"}, {"", "a", "", "", "b", "c"}},
      {"page mark with its line", {"a", "   - 3 -   ", "Page head", "b", "c", "d"}, {"", "a", "b", "c", "d"}},
      {"page mark of two digits", {"- 12 -", "Page head", "b", "c"}, {"", "b", "c"}},
      {"hyphen lines that are no mark", {"-- 3 --", "- 3", "x", "y"}, {"", "-- 3 --", "- 3", "x", "y"}},
      {"file-name block", {"x", " File name: case1.out", "l1", "l2", "l3", "y", "z"}, {"", "x", "y", "z"}},
      {"file-name block cut by the end", {"x", "y", "File name: c.out", "l1", "l2"}, {"", "x", "y"}},
      {"last two lines stay", {"a", "b", "- 4 -", "File name: c.out"}, {"", "a", "b", "- 4 -", "File name: c.out"}},
  };
  const std::string title = "Case";
  for (const TJointOutCase& c : cases) {
    Lines lines = c.text;
    joint::TidyJointOUT(lines, title, kJointOutHeading);
    Lines expected = JointOutHead(title, "----");
    expected.insert(expected.end(), c.tidied.begin(), c.tidied.end());
    EXPECT_EQ(lines, expected) << c.what;
  }
}

TEST(JointOUT, RuleIsAsLongAsTheTitleInCharacters) {
  const std::string title = "7. Cspt, 3. r\xC3\xBA" "d, ULS";  // 20 characters, 21 bytes
  Lines lines = {"Mj,Rd = 151.2 kNm"};
  joint::TidyJointOUT(lines, title, kJointOutHeading);
  Lines expected = JointOutHead(title, std::string(20, '-'));
  expected.insert(expected.end(), {"", "Mj,Rd = 151.2 kNm"});
  EXPECT_EQ(lines, expected);
}

}  // namespace
