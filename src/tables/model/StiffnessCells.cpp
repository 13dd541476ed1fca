/*
 * Turns a typed stiffness into a non-negative single-precision value in the base unit, or refuses
 * it with a program text, and looks up the units for stiffness, force and moment cells by quantity
 * number.
 */
#include "tables/model/StiffnessCells.h"

#include <cfloat>
#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "tables/model/KorvGrid.h"

namespace {

// Quantities.
constexpr int32_t kStiffCellsRotStiffness = 23, kStiffCellsStiffness = 24, kStiffCellsForce = 30,
                  kStiffCellsMoment = 31;
// Program texts.
constexpr int32_t kStiffCellsNotANumber = 2412, kStiffCellsZeroSum = 3450, kStiffCellsNegative = 15620;

}  // namespace

const TMertekObj* StiffnessUnit() { return GetQuantityObject(kStiffCellsStiffness); }
const TMertekObj* RotStiffnessUnit() { return GetQuantityObject(kStiffCellsRotStiffness); }
const TMertekObj* ElementForceUnit() { return GetQuantityObject(kStiffCellsForce); }
const TMertekObj* ElementMomentUnit() { return GetQuantityObject(kStiffCellsMoment); }

// The output value is written only on success, so a refused entry leaves the caller's number as it
// was.
TGridFrissites ReadTypedStiffness(const std::string& text, const TMertekObj* unit, bool showBox, float& value,
                                  TGridFrissites onSuccess) {
  double v = 0;
  if (TKorvGrid::ParseFloat(text, v, onSuccess) == gfRefused) return gfRefused;
  // Without a unit the typed number is taken as already in the base unit. The checks below use the
  // converted double before it is narrowed, so 1e39 is refused instead of overflowing.
  const double base = unit ? unit->DisplayToBase(v) : v;
  // The record holds single precision.
  if (!(std::abs(base) <= FLT_MAX)) return TKorvGrid::ShowEntryError(ProgramText(kStiffCellsNotANumber));
  // A negative stiffness would make the element pull where it is pushed.
  if (base < 0) {
    // The flag silences only this box; the refusal stands either way.
    if (showBox) TKorvGrid::ShowEntryError(ProgramText(kStiffCellsNegative));
    return gfRefused;
  }
  value = base == 0 ? 0.0f : float(base);  // no negative zero
  return onSuccess;
}

TGridFrissites RefuseZeroStiffness() { return TKorvGrid::ShowEntryError(ProgramText(kStiffCellsZeroSum)); }
