// One call of the plate design after its common steps (materials, covers,
// outline, reinforcement positions): what the modes share.
#pragma once

#include <cstdint>

#include "libs/concrete/rcplate/RdPlateRecords.h"
#include "libs/concrete/rcplate/RdPlateWork.h"

namespace rcplate {

constexpr double kTiny = 2.220446e-16;
constexpr double kPi = 3.14159265358979323846;

struct PlatePoint {
  RDPlateHandle* work;
  RDPlateInput in;      // a copy: the packed record is read by value
  RDPlateResult* out;
  double designDiameter[2];  // upper, lower face
  double crackCover[2];      // the second result of the minimum-cover rule
  double y[2];               // reinforcement positions
  int32_t status;            // the running status of the clause computations
};

// The smaller of a face's crack cover and its nominal cover.
inline double CrackCoverOf(const PlatePoint& p, int face) {
  const double nominal = p.in.faces[face].nominalCover;
  return p.crackCover[face] < nominal ? p.crackCover[face] : nominal;
}

// The modes; each answers a result code.
int32_t DesignReinforcement(PlatePoint& p);
int32_t CheckReinforcement(PlatePoint& p);
int32_t MomentCurvatureDiagrams(PlatePoint& p);

// Fills the handle's bar list from the faces' given layers: the count of
// bar records (0 when no layer has bars).
int32_t GivenBars(PlatePoint& p);

// The points of a diagram that are handed out: from the last fall of the
// moment below zero, and up to the last fall that stays above it.
void DiagramsWindow(const MnkDiagram& d, int32_t* first, int32_t* count);

}  // namespace rcplate
