// The conversions of loads for the analysis that need nothing of the model
// but the values they are given.
#pragma once

#include "loads/data/LoadRecords.h"

// The equivalent end forces (a kind-8 record: node 1 forces and moments at
// 9 .. 29, node 2 at 33 .. 53) of a concentrated (3, 23) or distributed (4,
// 24) bar load already in the bar's local system, on a bar of length L.
// Other kinds give a kind-8 record of zeros.
void LocalBarLoadToEndForces(const TTeherRec& local, double length, TTeherRec& out);

// The stiffnesses of a bar: axial, torsional, and bending about its local y
// (EI1) and z (EI2) axes.
struct TBarStiffness {
  double EA = 0;
  double GIt = 0;
  double EI1 = 0;
  double EI2 = 0;
};

// The end forces (a kind-8 record as above) that impose the unit jump of an
// influence line (kind 20: the six values at 9 .. 29) at its position on a
// bar of length L, measured from the bar's first end.
void InfluenceLineEndForces(const TTeherRec& load, double length, const TBarStiffness& k, TTeherRec& out);
