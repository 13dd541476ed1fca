// The downgrade of a 5.0 model file pair to 4.0: the reverse of the 4.0 to
// 5.0 upgrade. The 4.0 settings record is rebuilt from the 5.x settings,
// references become extra nodes, names go back to the old DOS code page,
// singles widen to doubles, and what 4.0 cannot hold (triangular elements,
// varying edge loads, some supports and loads, several result sets) goes.
#pragma once

#include <cstdint>

class TPackedFile;

// Sets dropped when model data went; when results went the result file is
// emptied.
void Downgrade50To40(TPackedFile& model, TPackedFile& result, uint8_t& dropped);

namespace v50 {

constexpr int32_t kDisplaySettings55 = 17514, kCalcState50 = 821;

// The 4.0 settings record with the result limits (R190) and M193 from the
// 5.x display settings and calculation state; nothing unless the display
// settings are there.
void RebuildSettings40(TPackedFile& model, TPackedFile& result);

// A text of n characters: '1' where bit i is set, else '0'.
void SetToFlagString(int32_t n, uint8_t set, uint8_t* shortString);

}  // namespace v50
