// What the section library dialogs know without a window: which sections a
// filter lets through, the family groups of the libraries, the property rows
// of a section, the points a section can be placed by, and the choices the
// dialogs remember for the rest of the program run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "sections/SzelvenyList.h"

// The filter modes: sections composed of parts and walls, solid sections,
// every section.
enum : int32_t { kFilterComposed = 1, kFilterSolid = 2, kFilterAll = 3 };

constexpr int32_t kFamilyGroupCount = 13;
// Group g (0..11) holds the libraries of header family 100 + g, group 12
// those of family 0; -1 for any other family.
int32_t FamilyGroupOf(int32_t headerFamily);
// The group node's title text.
constexpr int32_t kTextFamilyGroupFirst = 3278;

bool SectionAccepted(const TSzelvenyRec& rec, const TSzelvenyList& library, int32_t filterMode);
// Opens the library for reading; a missing or damaged file holds none.
bool LibraryHasAcceptedSection(const std::string& fileName, int32_t filterMode);

// The sixteen rows "name [unit]|value " of a section's properties.
std::vector<std::string> SectionPropertyRows(const TSzelvenyRec& rec);

struct TOfferedPoint {
  double y = 0, z = 0;
};
// The points a section is placed by, about its centroid: its stress points,
// or, when it has only the centroid, the centroid and the eight points of
// its bounding box (corners and edge midpoints level with the centroid).
std::vector<TOfferedPoint> OfferedInsertionPoints(const TSzelvenyRec& rec);
// A point turned by an angle in degrees about the origin.
TOfferedPoint RotatedPoint(const TOfferedPoint& p, double degrees);

// What the section library dialogs keep between their showings, for the
// program run only (never written to a file).
struct TSectionBrowseMemory {
  std::string LastLibraryTitle;
  std::string LastSectionName;
  int32_t LastTopIndex = 0;
  std::array<bool, kFamilyGroupCount> GroupExpanded{};
};
TSectionBrowseMemory& SectionBrowseMemory();
