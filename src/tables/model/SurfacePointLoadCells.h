// What the tables of concentrated and line loads on surface elements and
// domains share beside the bar load cells: the coordinate and line-moment
// units, the texts of the direction systems and the reading of a typed
// coordinate, which keeps the full double precision the records hold.
#pragma once

#include <cstdint>
#include <string>

class TMertekObj;

// Display units of coordinates and of line moments (moment per length);
// null before the program's units exist (internal units).
const TMertekObj* SurfaceLoadCoordUnit();
const TMertekObj* SurfaceLineMomentUnit();

// The direction system names of the cells.
inline constexpr const char* kSurfaceLoadGlobalText = "Globalis";
inline constexpr const char* kSurfaceLoadLocalText = "Lokalis";
inline constexpr const char* kSurfaceLoadProjectedText = "Vetuleti";
// The error box of a point that no domain or element holds.
inline constexpr const char* kSurfaceLoadInvalidPointText = "Ervenytelen pont";

// A typed coordinate in the internal unit, as a double: the point of a load
// far from the origin (12 345.678 m) must not move by the rounding of a
// single. From a single-cell edit or the writing pass (report) a text that
// is no number shows its message; the check passes refuse it silently.
bool ParseSurfaceLoadCoordinate(const std::string& text, bool report, double& value);
