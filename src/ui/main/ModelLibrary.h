// What the model library window reads of model files, apart from the window:
// the rows of its two facts lists, the saved date of a model file for the
// date column, and whether a typed copy target can be used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TModelInfoFacts;

// The general facts (version, results, sizes, times) and the counts, one
// string a row, with the row marks of the model information rows.
std::vector<std::string> LibraryGeneralRows(const TModelInfoFacts& facts);
std::vector<std::string> LibraryCountRows(const TModelInfoFacts& facts);

// A date and time of the program's calendar (days from 1899-12-30) as a
// packed file time; 0 before 1980 and from 2100 on.
uint32_t DateTimeToPackedTime(double dateTime);
// The saved date of a model file from its time stamp record, as a packed
// file time; the current time (now) when the file has no such record or
// cannot be read.
uint32_t ModelSavedPackedTime(const std::string& modelFile, double now);

// A file or disk size as the window shows it: "" for a negative size, "---"
// for none, kilobytes below a megabyte, megabytes to three (from 1000 M, four)
// significant digits below a gigabyte, gigabytes to three above.
std::string LibrarySizeText(int64_t bytes);

enum class TCopyTarget : uint8_t {
  Incomplete,  // not a full path
  NoDrive,     // its file system cannot be read
  Exists,      // an existing folder
  Missing,     // a folder still to be made
};
TCopyTarget CheckCopyTarget(const std::string& folder);
