// Saint-Venant torsion constants of sections made of parametric pieces, by
// the rules the rolled sections of the library follow without their root
// fillets: open parts as sums of walls b t^3 / 3, less 0.105 t^4 for every
// free end of a wall (a whole rectangle, free at both ends, by its closed form
// b t^3 (1/3 - 0.21 t/b (1 - (t/b)^4 / 12))); a closed part by Bredt's formula
// over its mid-line, 4 Am^2 / (sum of s / t), plus its walls' open part, for
// walls no thicker than a fifth of the cell's width; a
// circle or a concentric ring exactly. 0 where these rules do not reach the
// geometry: the engineer is then asked for the value.
#pragma once

#include <vector>

#include "sections/SzelvenyRec.h"

// One contour of a solid section.
struct TSolidPiece {
  bool Hole = false;
  bool Arcs = false;                // a contour of arcs (a circle when Radius > 0)
  std::vector<TStressPoint> Points;  // straight contours: the corners in order, not closed
  double CentreY = 0, CentreZ = 0, Radius = 0;
};

// A rectangle b long and t thick (t <= b) with 0, 1 or 2 free ends.
double RectangleTorsion(double b, double t, int freeEnds);

// The torsion constant of a solid section given by its contours; netArea is
// the area of the section's drawing region (pieces that overlap one another
// are not summed).
double SolidTorsionConstant(const std::vector<TSolidPiece>& pieces, double netArea);

// One straight wall of a thin-walled section: its mid-line and thickness.
struct TThinWall {
  double Y1, Z1, Y2, Z2, T;
};

// The open walls' sum: each wall L t^3 / 3 less 0.105 t^4 at an end that
// lies on no other wall (within that wall's thickness).
double ThinWallsTorsion(const std::vector<TThinWall>& walls);
