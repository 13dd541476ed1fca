/*
 * Moves values between a stored scale set and the level table of a scale, and checks, spreads and
 * formats what the settings dialog edits. Level numbers rise from 1 at the bottom, while stored
 * values and list items count down from the top, so the index is reversed wherever the two meet.
 * The conversion to and from the display unit happens only at loading and storing; the order
 * check, the interpolation and the edit test work on the table's values as they are. Bar diameters
 * and spacings are gathered from the layouts and sorted at the end.
 */
#include "display/ScaleSets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "display/LegendScale.h"
#include "foundation/settings/Mertek.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/CodeRecords.h"
#include "model/properties/DBVasKiosztObj.h"

int32_t SetFaultText(TSetFault fault) {
  switch (fault) {
    case TSetFault::Empty: return kTextSetEmpty;
    case TSetFault::TooMany: return kTextSetTooMany;
    case TSetFault::NotFinite: return kTextSetNotFinite;
    default: return 0;
  }
}

TSetFault LoadSetValues(const TSkalaAdatA& stored, const TMertekObj* unit, TLevels& values, int32_t& n) {
  if (stored.empty()) return TSetFault::Empty;
  // Levels 1 to 29 of a table of 31: more would be written past its end.
  if (stored.size() > size_t(kMaxLevelCount)) return TSetFault::TooMany;
  const int32_t count = int32_t(stored.size());
  // The values go into a copy, so a bad one found halfway leaves the caller's table and count
  // untouched.
  TLevels taken = values;
  for (int32_t i = 1; i <= count; ++i) {
    const double shown = stored[size_t(i - 1)];
    const double internal = unit ? unit->DisplayToBase(shown) : shown;
    const float v = float(internal);
    // A finite input can still overflow in the conversion or in the narrowing: 1e39 is finite as a
    // double but infinite as a float.
    if (!std::isfinite(shown) || !std::isfinite(internal) || !std::isfinite(v)) return TSetFault::NotFinite;
    // With three values, the first goes to level 3 and the last to level 1.
    taken[size_t(count + 1 - i)] = v;
  }
  values = taken;
  n = count;
  return TSetFault::None;
}

TSkalaAdatA GetSetValues(const TLevels& values, int32_t n, const TMertekObj* unit) {
  n = ClampLevelCount(n);
  TSkalaAdatA out;
  out.reserve(size_t(n));
  for (int32_t i = n; i >= 1; --i) {
    const double v = values[size_t(i)];
    out.push_back(unit ? unit->BaseToDisplay(v) : v);
  }
  return out;
}

int32_t FindOrderError(const TLevels& values, int32_t n) {
  if (n < 2) return -1;
  // The loop runs on after a find, so items 5, 7, 3, 4 give 3, not 1.
  int32_t found = -1;
  for (int32_t a = 1; a < n; ++a)
    if (LevelOfItem(values, n, a) > LevelOfItem(values, n, a - 1)) found = a;
  return found;
}

void InterpolateFrom(TLevels& values, int32_t n, int32_t a, float x) {
  if (n < 1 || a < 0 || a >= n) return;
  const float top = LevelOfItem(values, n, 0), bottom = LevelOfItem(values, n, n - 1);
  if (a == 0) {
    InterpolateLevels(values, n, bottom, x);
  } else if (a == n - 1) {
    InterpolateLevels(values, n, x, top);
  } else {
    // With five levels from 10 down to 0 and item 2 set to 6, item 1 becomes 8 and item 3 becomes
    // 3. The end items were handled above, so neither divisor can be zero here.
    const float upper = (top - x) / float(a);
    for (int32_t i = 1; i < a; ++i) values[size_t(n - i)] = x + upper * float(a - i);
    for (int32_t i = a + 1; i <= n - 2; ++i)
      values[size_t(n - i)] = x - (x - bottom) * float(i - a) / float(n - 1 - a);
  }
  values[size_t(n - a)] = x;
}

// An end item is held only by the opposite end, so it may move outwards past its present value.
bool IsInsideEnds(const TLevels& values, int32_t n, int32_t a, float x) {
  const float top = LevelOfItem(values, n, 0), bottom = LevelOfItem(values, n, n - 1);
  if (a == 0) return x > bottom;
  if (a == n - 1) return x < top;
  return x > bottom && x < top;
}

bool AcceptLevelEdit(const TLevels& values, int32_t n, int32_t a, float x, bool immediate, bool autoInterpolate) {
  if (n < 1 || a < 0 || a >= n || !std::isfinite(x)) return false;
  if (immediate) {
    // The end items have a neighbour on one side only; reading the other would leave the levels.
    if (!autoInterpolate && a != 0 && a != n - 1)
      return LevelOfItem(values, n, a + 1) < x && x < LevelOfItem(values, n, a - 1);
    return IsInsideEnds(values, n, a, x);
  }
  return autoInterpolate ? IsInsideEnds(values, n, a, x) : true;
}

bool BarAreaPerWidth(double spacing, double diameter, double& area) {
  // The negated comparisons also refuse NaN.
  if (!(spacing > 0) || !(diameter > 0) || !std::isfinite(spacing) || !std::isfinite(diameter)) return false;
  // Diameter 12 at spacing 150 gives about 0.754.
  area = std::numbers::pi * diameter * diameter / (4 * spacing);
  return std::isfinite(area);
}

std::string SetComboText(const TColorScaleRec& set, int64_t count) {
  const std::string mark(kColumnEndMarkUtf8);
  const std::string name = set.Name.Get();
  return name + "|" + name + mark + "  (" + std::to_string(count) + ")" + mark + "  " + set.ComponentName.Get() + mark;
}

namespace {
// New values are compared with the kept ones only: with tolerance 0.1, after 1.0 the value 1.08 is
// dropped but 1.16 is kept. Zero counts as a value.
void AddDistinctValue(std::vector<double>& values, double x, double tolerance) {
  if (!(x >= 0) || !std::isfinite(x)) return;
  for (double v : values)
    if (std::fabs(v - x) <= tolerance) return;
  values.push_back(x);
}
}  // namespace

void CollectBarValues(const TDBVasKiosztObj& layouts, double tolerance, std::vector<double>& diameters,
                      std::vector<double>& spacings) {
  diameters.clear();
  spacings.clear();
  TVasKiosztAdatA items;
  for (int64_t e = 1; e <= layouts.Count(); ++e)
    for (int layer = 1; layer <= 4; ++layer) {
      items.clear();
      layouts.GetItems(e, layer, items);
      for (const TVasItemRec& it : items) {
        AddDistinctValue(diameters, Val(it.Diameter), tolerance);
        AddDistinctValue(spacings, Val(it.Spacing), tolerance);
      }
    }
  std::sort(diameters.begin(), diameters.end());
  std::sort(spacings.begin(), spacings.end());
}
