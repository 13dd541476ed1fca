// The counts of a model as the open dialog and the model library list them
// beside their previews: one table of rows for both, each row with the mark
// it has in either list (see the model information rows: a leading "x"
// separator, "#" grey value, "@" before the right-aligned value).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TModelInfoFacts;

enum class TFactList : uint8_t { OpenDialog, Library };

// The general rows: version, results, file sizes, created and saved.
std::vector<std::string> ModelGeneralRows(const TModelInfoFacts& facts, TFactList list);
// The count rows: a row with a count of 0 left out unless it is always shown
// (then "---").
std::vector<std::string> ModelCountRows(const TModelInfoFacts& facts, TFactList list);
// A date and time in the program's date and time formats, "-" between them.
std::string FactDateTime(double time);
