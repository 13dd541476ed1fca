/*
 * Tells whether lengths are shown in a metric unit and sets a model's defaults to match.
 * SetUnitDefaults copies CurrentUnits into the model, but picks its factor from the coordinate
 * quantity's display unit.
 */
#include "model/core/UnitDefaults.h"

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"

namespace {
// The quantity kind of coordinates, whose unit is the model's unit of length.
constexpr int32_t kCoordQuantity = 2;
}  // namespace

bool LengthUnitIsMetric() {
  const TMertekObj* length = GetQuantityObject(kCoordQuantity);
  // Without a quantity object the unit counts as metric.
  return !length || length->IsMetricUnit(length->DisplayUnit);
}

bool LengthUnitIsMetric(const TUnitSystem& units) {
  const int32_t unit = units[kCoordQuantity].displayUnit;
  const TMertekObj* length = GetQuantityObject(kCoordQuantity);
  // A unit of 0 or below names none, so the current display unit decides.
  if (unit <= 0 || !length) return LengthUnitIsMetric();
  return length->IsMetricUnit(unit);
}

void SetUnitDefaults(TKorvDataBase& db) {
  db.UnitSettings = CurrentUnits;
  SetLengthDefaults(db.ModelSettings, db.ViewSettingsA, db.ViewSettingsB, LengthUnitIsMetric() ? 1.0 : kFootFactor);
}
