// The concrete integrals of one outline part under a plane strain: the
// resultant forces of the compressed and the tensile zone and their heights.
// The equilibrium search of the section mechanics sums them with the bar
// forces.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxbet318/StressStrainDiagram.h"

namespace concrete {

// A rectangle of a bilinear diagram in closed form. It works with
// compression positive: the strains come negated, the compressive force
// comes out positive and the tensile one negative; heights are above the
// bottom edge.
void Integreer_Rechthoek(double height, double width, const SeDiagram* d, double epsBottom, double epsTop,
                         double* fc, double* yc, double* ft, double* yt);

// A polygon of any diagram, exactly on every piece: areas, forces (stress
// sign: compression negative) and resultant heights of the compressed and
// the tensile slices; the strain is linear between ymin and ymax. A polygon
// running clockwise counts positive, reversed or counter-clockwise negative.
// 0 integrated, 1 fewer than 3 points, 2 a height below 0.001.
int32_t Integreer_Veelhoek(const DrsnPunt* points, int32_t count, int32_t reversed, const SeDiagram* d,
                           double ymin, double ymax, double epsAtYmin, double epsAtYmax, double* areaC,
                           double* fc, double* yc, double* areaT, double* ft, double* yt);

// The concrete resultants of one outline part under a plane of strains eLow
// at its lowest and eHigh at its highest level, in the section's signs
// (compression negative) with absolute heights: a rectangle part in closed
// form under NEN 6720, any other as a polygon; an opening rectangle (negative
// weighted area) counts negative. 0, or the polygon's failure code.
struct PartStresses {
  double areaC, fc, yc, areaT, ft, yt;
};
int32_t IntegratePartStresses(int32_t designCode, const DrsnOppervlak& part, const SeDiagram* d, double eLow,
                              double eHigh, PartStresses* out);

}  // namespace concrete
