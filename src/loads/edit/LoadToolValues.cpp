/*
 * Holds the value rules that load tools share. Values read from loads are collected with
 * AddDistinctValue and then sorted and thinned by one of the two finishing functions. Bar
 * positions use the sign as a marker: PositionValueOf writes ratios as negatives and lengths as
 * positives, and PositionDistance and PositionPairIsLength read them back by that sign.
 */
#include "loads/edit/LoadToolValues.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/ValueProcs.h"
#include "loads/data/LoadRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"

namespace {

// A ratio below this reads as the start of the bar.
constexpr double kSmallestRatio = 1e-6;
// The start-end code of a bar element that starts at the line's second node.
constexpr uint8_t kBarStartsAtSecondNode = 2;

}  // namespace

void TMergedFloat::Fold(float value) { MergeFloatState(State, Value, kMixed, value, kUnset); }

void AddDistinctValue(TLoadValueList& list, float value) {
  // NaN has no place in an ordering and would break std::sort. Repeats are still let in here and
  // go only in the finishing step.
  if (!std::isnan(value)) list.push_back(value);
}

void FinishValueList(TLoadValueList& list) {
  std::sort(list.begin(), list.end());
  // std::unique drops only neighbouring repeats, so the sort must come first.
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

float PositionValueOf(double typed, bool ratio) {
  if (ratio) {
    // A typed ratio of 0.25 becomes -0.25. Tiny or negative ratios become 0, which means the bar's
    // start in both conventions.
    const double p = -typed;
    return p > -kSmallestRatio ? 0.0f : float(p);
  }
  return typed < 0 ? 0.0f : float(typed);
}

float PositionValue(const TLabelMertek& label) {
  // The dimensionless quantity itself: a percentage is no ratio of the bar.
  const TMertekObj* quantity = label.Mertek();
  return PositionValueOf(label.ValueExt(), quantity && typeid(*quantity) == typeid(TNullMertek));
}

double PositionDistance(float position, double length) {
  // On a bar of length 8, -0.25 gives 2, while 3 stays 3.
  return position >= 0 ? double(position) : -double(position) * length;
}

bool PositionPairIsLength(float a1, float a2) { return a1 + a2 >= 0; }

bool BarRunsBackwards(const TDBVonalObj& lines, int64_t line) {
  return line >= 1 && line <= lines.Count() && lines.Attr(line).Direction == kBarStartsAtSecondNode;
}

void MirrorForBar(const TDBVonalObj& lines, TTeherRec& load) {
  if (!BarRunsBackwards(lines, load.Entity)) return;
  // The copy keeps the source intact while the reversed record is written into load.
  const TTeherRec stored = load;
  lines.ReverseLoadRecord(stored, load);
}

// Bit n of the mask selects line kind n, so 1u << 1 stands for kind 1.
int64_t CountSelectedBeams(const TDBVonalObj& lines) { return lines.CountSelectedOfKinds(1u << 1); }
int64_t CountSelectedBeamsAndRibs(const TDBVonalObj& lines) { return lines.CountSelectedOfKinds((1u << 1) | (1u << 2)); }
int64_t CountSelectedTrussesAndBeams(const TDBVonalObj& lines) { return lines.CountSelectedOfKinds(1u | (1u << 1)); }
int64_t CountSelectedRibsAndKind5(const TDBVonalObj& lines) { return lines.CountSelectedOfKinds((1u << 2) | (1u << 5)); }
int64_t CountSelectedPlatesAndShells(const TDBFeluletObj& surfaces) {
  return surfaces.CountSelectedOfKinds(uint8_t((1u << 3) | (1u << 4)));
}

std::string LoadComponentCaption(int32_t k, bool global) {
  static constexpr int32_t kGlobal[6] = {2115, 2119, 2123, 2116, 2120, 2124};
  static constexpr int32_t kLocal[6] = {2117, 2121, 2125, 2118, 2122, 2126};
  if (k < 1 || k > 6) return {};
  return ExpandLetterEscapes(ProgramText(global ? kGlobal[k - 1] : kLocal[k - 1]), true);
}

void FinishValueListWithin(TLoadValueList& list, double tolerance) {
  std::sort(list.begin(), list.end());
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (kept == 0 || double(list[i]) - double(list[kept - 1]) > tolerance) list[kept++] = list[i];
  list.resize(kept);
}
