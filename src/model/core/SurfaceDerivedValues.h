// The derived values of one surface point from its forces under a design
// code, shared by the model's result queries and the force store's scans.
#pragma once

#include "foundation/geometry/EngineeringProcs.h"

class TDBSzabvanyObj;

// vR, n1, n2, alphaN, m1, m2, alphaM, nxD, nyD, mxD, myD of the forces f.
// The principal values and direction of the membrane forces (membrane
// false) or of the moments (bending false) are left as they are: their
// trigonometry is most of the work, and a scan that knows they cannot
// matter skips it.
void DeriveSurfaceNodeValues(const TDBSzabvanyObj& code, const TSurfaceForceRec& f, TSurfaceNodeExtra& out,
                             bool membrane = true, bool bending = true);
