// Loads on surface elements and domains: self-weight and thermal contours,
// distributed loads as lifted outlines or in-plane arrows, and edge strips.
#include "graphics/drawing/StdDrawing.h"

void TStdDrawing::DrawSurfaceSelfWeight() {}
void TStdDrawing::DrawSurfaceThermalLoad() {}
void TStdDrawing::DrawSurfaceLoad() {}
void TStdDrawing::DrawEdgeLoad() {}
void TStdDrawing::DrawDomainSelfWeight() {}
void TStdDrawing::DrawDomainThermalLoad() {}
void TStdDrawing::DrawDomainLoad() {}
