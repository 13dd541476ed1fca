// The upgrade of a 5.0 or 5.5 model file to 6.0, first part: the settings
// records take their 5.5 forms (the per-component tables grow from 113 to
// 129 entries) and the settings flags of a 5.0 file are fixed. 5.5 files
// hold some of these forms already; each conversion runs only on the blocks
// it finds.
#pragma once

#include <cstdint>

class TPackedFile;

void Upgrade5xSettings(TPackedFile& model, TPackedFile& result);
void Mark5xSettings(TPackedFile& model, TPackedFile& result);
// The tables in their 6.0 ids and forms, the background points and lines as
// a geometry list, the settings with 200 entries per component table; ends
// with the first stage towards 7.0.
void Upgrade5xTo60(TPackedFile& model, TPackedFile& result);

namespace v5x {

constexpr int32_t kCalc50 = 740, kCalc55a = 820, kCalc55 = 821, kCalc60 = 1176, kDisplay50 = 15386,
                  kDisplay55 = 17514, kDisplay60 = 26973;

// The background of 5.x (points, and lines between two of them) as the 6.0
// geometry list block.
void BackgroundToGeometry(TPackedFile& model);

}  // namespace v5x
