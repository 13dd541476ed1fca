// The upgrade of a 4.0 model file pair to 5.0: tables take their 5.0 ids,
// most doubles become singles, names pass from the old DOS code page to the
// Windows one, the calculation settings split into three records, entity
// tables gain flag words, and the result file's case lists become per-case
// analysis parameter tables.
#pragma once

#include <cstdint>

class TPackedFile;

namespace v40 {

constexpr int32_t kSettings40 = 622, kCalcSettings50 = 740, kDisplaySettings50 = 15386, kOptions50 = 24;

// The 4.0 settings record becomes the three 5.0 records, unless valid ones
// are there already.
void SplitSettings(TPackedFile& model, TPackedFile& result);
// Time stamps and units a 4.0 file has not got: now, and the default units.
void StampsAndUnits(TPackedFile& model);

}  // namespace v40
