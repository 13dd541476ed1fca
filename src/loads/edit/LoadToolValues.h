// What every load tool shares when it surveys and writes loads: values
// merged over a selection with their state kept apart from the value (a
// stored -1 or -2 is a value like any other), the sorted lists of distinct
// values that the dialogs offer, the position convention of bar loads, the
// counts of the selected bars and surfaces, and the captions of the
// components of a concentrated load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDBFeluletObj;
class TDBVonalObj;
class TLabelMertek;
struct TTeherRec;

// A value merged over a selection: unset until the first value, mixed once
// two differ.
struct TMergedFloat {
  static constexpr int32_t kUnset = -2, kMixed = -1, kValue = 0;
  int32_t State = kUnset;
  float Value = 0;

  void Fold(float value);
  bool IsUnset() const { return State == kUnset; }
  bool IsMixed() const { return State == kMixed; }
  bool HasValue() const { return State >= kValue; }
};

// The values of a field over the loads: collected in any order, then
// sorted ascending with exact repeats dropped.
using TLoadValueList = std::vector<float>;
void AddDistinctValue(TLoadValueList& list, float value);
void FinishValueList(TLoadValueList& list);

// A typed bar load position in the stored convention: a ratio of the bar
// length (ratio true) is stored negated, 0 when below 1e-6; a length as it
// is, 0 when negative.
float PositionValueOf(double typed, bool ratio);
// The position typed in the label's field (a ratio when its quantity is the
// dimensionless one).
float PositionValue(const TLabelMertek& label);
// The distance of a stored position from the bar's start.
double PositionDistance(float position, double length);
// A pair of positions counts as lengths when a1 + a2 >= 0, else as ratios.
bool PositionPairIsLength(float a1, float a2);

// Whether the line's bar element starts at its second node: its loads are
// then mirrored whenever they pass between the table and a dialog.
bool BarRunsBackwards(const TDBVonalObj& lines, int64_t line);
// A bar load record turned into its bar element's orientation when the
// element runs backwards; the same call turns it back.
void MirrorForBar(const TDBVonalObj& lines, TTeherRec& load);

int64_t CountSelectedBeams(const TDBVonalObj& lines);
int64_t CountSelectedBeamsAndRibs(const TDBVonalObj& lines);
int64_t CountSelectedTrussesAndBeams(const TDBVonalObj& lines);
int64_t CountSelectedRibsAndKind5(const TDBVonalObj& lines);
int64_t CountSelectedPlatesAndShells(const TDBFeluletObj& surfaces);

// The caption of component k (1..6) of a concentrated load.
std::string LoadComponentCaption(int32_t k, bool global);

// The values of a field over the loads, sorted ascending and thinned so that
// no two lie within the tolerance: a value is kept only when it lies farther
// than the tolerance from the last one kept.
void FinishValueListWithin(TLoadValueList& list, double tolerance);
