// Where the result drawings label values: local extremes of nodes and
// surface points, and the end labels of line lists.
#include "ui/views/ViewData.h"

void TViewData::BuildNodeExtremes() {}
void TViewData::BuildLineLabels() {}
void TViewData::BuildSupportLineLabels() {}
void TViewData::BuildSurfaceExtremes() {}
