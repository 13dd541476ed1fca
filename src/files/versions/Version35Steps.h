// Model files between versions 3.5 and 3.6: load groups gain a flag, the
// load case flag becomes 0 or 1, the gravity gains its acceleration and
// loads grow to 162 bytes; the vibration results move between their 3.5 and
// 3.6 ids (the upgrade drops those of 3.5).
#pragma once

#include <cstdint>

class TPackedFile;

void Upgrade35To36(TPackedFile& model, TPackedFile& result);
void Downgrade36To35(TPackedFile& model, TPackedFile& result);

namespace v35 {
// Loads of 123 (or, without them, 150) bytes to the 162-byte 3.6 records.
void WidenLoads(TPackedFile& model);
// 22-byte vibration headers of 3.6 lose their first word under the 3.5 id.
void ShrinkVibrationHeader(TPackedFile& result, uint16_t from, uint16_t to);
}
