// The range tables of a view: per result id the smallest and largest value
// over the model and over the shown parts.
#include "ui/views/ViewData.h"

void TViewData::UpdateRanges() {}
bool TViewData::RangesComputed(int32_t) const { return false; }
