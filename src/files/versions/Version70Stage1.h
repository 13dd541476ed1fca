// The first stage from 6.0 to 7.0, which 6.0 release 4 already had: the
// design tables store their safety factor as a code, materials and the
// reinforced-concrete parameters gain values derived from the concrete
// strength, and surface loads are marked when an equal load of their domain
// stands behind them. Its reverse turns a release-4 file into release 3.
#pragma once

#include <cstdint>

class TPackedFile;

void Upgrade60Stage1(TPackedFile& model, TPackedFile& result);
void Downgrade6004To6003(TPackedFile& model, TPackedFile& result);

namespace v60 {

// The code of a safety factor: 0 for 2.0, 1 for 1.6, 2 for any other; and
// the factor a code stands for.
uint8_t FactorCode(float factor);
float CodeFactor(uint8_t code);

// The characteristic concrete strength from a stored input value, in unit
// 1 of the surface-load quantity; 0 for a value that gives none.
double ConcreteStrength(double storedValue);

// The first four design tables back in their release-3 form.
void DesignTablesToRelease3(TPackedFile& model);

}  // namespace v60
