// The units of a model: the program's current unit settings become the
// model's own, and the grid, cursor step and tolerances follow its unit of
// length (metric values, or the same values based on the foot).
#pragma once

class TKorvDataBase;

// Whether the program's current unit of length is metric.
bool LengthUnitIsMetric();
void SetUnitDefaults(TKorvDataBase& db);
