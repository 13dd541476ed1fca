// The contour finder runs a line forward from its lower-numbered node, the
// outline points follow a line from its first node: a contour the finder
// gives is turned into the lines' own directions before its points are read.
#pragma once

#include "model/domains/DBRegioObj.h"

class TVonalObj;

// Lines outside the table are left as they are.
void FinderEdgesToLineDirections(const TVonalObj& lines, TRegioPoliDataA& edges);
