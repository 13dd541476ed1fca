// The solver's elastic beds along beams and ribs handed over as bed
// reactions per unit length (and the edge supports that rib beds carry as
// support forces).
#pragma once

// The three values of a rib bed at its start, middle and end (local -1, 0,
// +1) replaced by the straight line through their parabola's values at the
// two Gauss points, evaluated at the same three places.
void LinearizeThreeValues(const double (&in)[3], double (&out)[3]);
