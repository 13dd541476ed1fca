// The value at the centre of an eight-node quadrilateral.
#pragma once

// v: the values at c1, m1, c2, m2, c3, m3, c4, m4. The serendipity shape
// functions at the centre weigh the mid-side nodes by 1/2 and the corners
// by -1/4.
inline double QuadCentreValue(const double (&v)[8]) {
  return (v[1] + v[3] + v[5] + v[7]) / 2 - (v[0] + v[2] + v[4] + v[6]) / 4;
}
