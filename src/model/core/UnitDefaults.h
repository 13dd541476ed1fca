// The units of a model: the program's current unit settings become the
// model's own, and the grid, cursor step and tolerances follow its unit of
// length (metric values, or the same values based on the foot).
#pragma once

class TKorvDataBase;
struct TUnitSystem;

// Whether the program's current unit of length is metric.
bool LengthUnitIsMetric();
// The same for a model's own unit system; an unset length unit answers as
// the program's.
bool LengthUnitIsMetric(const TUnitSystem& units);
void SetUnitDefaults(TKorvDataBase& db);
