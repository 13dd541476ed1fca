// The second stage from 6.0 to 7.0: the reinforced-concrete design tables
// stop carrying the strength values of the concrete and of the bars and refer
// to a record of the model's material and rebar tables instead (found among
// the model's own records or taken from the design code's libraries); the
// calculation state, perspectives, view settings, one name table and the
// analysis parameter records of the result file take their 7.0 ids and
// forms. Its reverse writes the values back from the referenced records.
#pragma once

#include <cstdint>

class TPackedFile;

void Upgrade60Stage2(TPackedFile& model, TPackedFile& result);
// Sets dropped when the model holds what 6.0 cannot: a design code above 3,
// rebar records or design code parameters other than the defaults.
void Downgrade70Stage2(TPackedFile& model, TPackedFile& result, uint8_t& dropped);

namespace v70 {

// Whether two stored values stand for the same material value: relative
// difference below 0.001 (two values near zero always do).
bool ValuesMatch(double a, double b);

}  // namespace v70
