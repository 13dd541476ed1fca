// Division of the selected lines of a model: at a ratio of each line's
// length, at a distance from each line's start, into N equal parts, or into
// equal parts of at most a given length. The pieces take over what the
// divided line carried (elements, loads, supports, interface elements,
// domain outlines, section lines, parts) through the line table's splits;
// the divided lines go, the others stay.
#pragma once

#include <cstdint>

class TKorvDataBase;

enum class TLineDivisionMode : int32_t { Ratio = 0, Distance = 1, Count = 2, Length = 3 };

struct TLineDivisionParams {
  TLineDivisionMode Mode = TLineDivisionMode::Ratio;
  double Ratio = 0.5;     // mode Ratio, dimensionless
  double Distance = 0.5;  // mode Distance: from the start; mode Length: the longest piece
  int32_t Parts = 4;      // mode Count
};

struct TLineDivisionResult {
  // Lines divided (interface element sides included) and nodes made.
  int32_t Divided = 0;
  int32_t NewNodes = 0;
  // The part count of the last line handled (mode Length), else Parts.
  int32_t LastParts = 0;
};

// The part count bounds of the dialog and of the settings read into it.
constexpr int32_t kLineDivisionMinParts = 2, kLineDivisionMaxParts = 200;

// The shortest and the longest selected line; both 0 without a selection.
void MeasureSelectedLines(TKorvDataBase& db, double& shortest, double& longest);

// Divides every selected line as the parameters say, with the model's
// editing tolerance. A division point within the tolerance of an existing
// node uses that node; one that falls on an end of its own line leaves the
// line whole, as does a line shorter than the distance, or one whose part
// count comes to 1. Interface elements on selected lines are divided with
// their lines (equal parts only); interface elements on no divided line
// stay. The selection is cleared at the end.
TLineDivisionResult DivideSelectedLines(TKorvDataBase& db, const TLineDivisionParams& p);
