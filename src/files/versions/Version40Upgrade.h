// The upgrade of a 4.0 model file pair to 5.0: tables take their 5.0 ids,
// most doubles become singles, names pass from the old DOS code page to the
// Windows one, the calculation settings split into three records, entity
// tables gain flag words, and the result file's case lists become per-case
// analysis parameter tables.
#pragma once

#include <cstdint>

class TPackedFile;

void Upgrade40To50(TPackedFile& model, TPackedFile& result);

namespace v40 {

constexpr int32_t kSettings40 = 622, kCalcSettings50 = 740, kDisplaySettings50 = 15386, kOptions50 = 24;

// The 4.0 settings record becomes the three 5.0 records, unless valid ones
// are there already.
void SplitSettings(TPackedFile& model, TPackedFile& result);
// Time stamps and units a 4.0 file has not got: now, and the default units.
void StampsAndUnits(TPackedFile& model);

// Header texts, node, line and support tables, surfaces, materials,
// sections, reference points and geometry in their 5.0 form (the model
// file's tables in the order of the upgrade, up to the geometry). Answers
// whether a geometry record of kind 5 or 6 was met, whose results 5.0
// cannot hold.
bool UpgradeModelTables(TPackedFile& model);

// Load groups, load cases and loads, nodal masses and the two named tables
// in their 5.0 form.
void UpgradeLoadTables(TPackedFile& model);

// Result tables that move into the model file, narrowed result tables and
// the per-case analysis parameter tables; the results of geometry 5.0
// cannot hold go.
void UpgradeResultTables(TPackedFile& model, TPackedFile& result, bool dropGeometryResults);

// Bit i - 1 set for each character i that is '1'.
uint8_t FlagStringToSet(const uint8_t* shortString, int32_t max);

}  // namespace v40
