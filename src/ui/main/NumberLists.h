// Lists of numbers and the terms of a load combination read from one line
// of text, as the tables and dialogs take them: numbers separated by
// blanks, decimals with "." (or the program's decimal separator). Results
// are 1-based: element 0 is not used.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// True when every number was read; the array then holds count + 1 elements.
bool ParseIntList(std::string_view text, std::vector<int32_t>& values);
bool ParseFloatList(std::string_view text, std::vector<double>& values);

// A line "name factor*(case+case...)+factor*(...)...": each factor is added
// to the element of every case it names; case numbers outside 1..size-1
// are ignored. True when the line was read.
bool ParseCombinationTerms(std::string_view text, std::vector<double>& factors);
