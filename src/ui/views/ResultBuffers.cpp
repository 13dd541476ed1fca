// The value buffers of a view: the shown component of every node, line and
// surface element, layer after layer, read from the result objects.
#include "ui/views/ViewData.h"

void TViewData::BuildResultBuffers() {}
