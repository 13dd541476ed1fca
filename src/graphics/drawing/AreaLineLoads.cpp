// Line loads on domains and surface elements and the edges of load polygons.
#include "graphics/drawing/StdDrawing.h"

void TStdDrawing::DrawAreaLineLoad() {}
void TStdDrawing::DrawLoadPolygonEdge() {}
