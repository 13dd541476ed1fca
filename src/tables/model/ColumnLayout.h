// One stored column layout record against a column of a table. The records
// come from the model file, that is from outside: a value no table could
// have written is clamped or left at the column's own definition, so a bad
// block never keeps a table from opening.
#pragma once

#include <cstdint>

#include "foundation/stores/MinMax.h"
#include "ui/controls/SajatGrid.h"

inline constexpr int32_t kMaxLayoutChars = 255;
inline constexpr int32_t kMaxLayoutDecimals = 15;
inline constexpr int32_t kMaxLayoutPixels = 4000;

void ApplyLayoutRecord(const TColumnLayoutRec& record, TOszlop& column);
TColumnLayoutRec LayoutRecordOf(const TOszlop& column);
