// The joint calculator's detail text of one case as the detail viewer shows
// it: a heading with the case's title between two rules on top, runs of
// empty lines shortened, and the calculator's page marks and file-name
// blocks left out. Kept apart from the viewer so that it tests without a
// display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace joint {

// Program text of the heading line put above every detail text.
constexpr int32_t kTextJointOutHeading = 12990;

// Tidies lines in place: puts an empty line, heading, an empty line, a rule
// of "-" as long as title (in characters), title, the rule and an empty
// line in front, then scans every line but the last two: of three empty
// lines in a row the first goes, a page mark ("- n -") goes with the line
// after it, a "File name:" line with the three after it.
void TidyJointOUT(std::vector<std::string>& lines, const std::string& title, const std::string& heading);

}  // namespace joint
