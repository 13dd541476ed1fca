// Model files between versions 3.6 and 4.0: the calculation settings gain
// their factors, and cross-sections gain the 4.0 shape codes and the check
// points taken from their dimensions.
#pragma once

#include <cstdint>

class TPackedFile;

void Upgrade36To40(TPackedFile& model, TPackedFile& result);
void Downgrade40To36(TPackedFile& model, TPackedFile& result);

namespace v36 {
// Appends a check point to a 4.0 cross-section record.
void AddOutlinePoint(double first, double second, uint8_t* record);
}
