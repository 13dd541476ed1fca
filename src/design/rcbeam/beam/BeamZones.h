// The walk that replaces a force diagram over the support zones by its
// values at the support faces, on plain arrays so that it can be tested on
// any abscissae. TBeamChain::ReduceAtSupports runs it for every case and
// component of a chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A support as the walk sees it: the abscissa of its axis, its theoretical
// half widths to the left and right face, and the raw point of its axis
// (-1 when no raw point lies at the axis).
struct TZoneSupport {
  double Axis = 0;
  double Left = 0;
  double Right = 0;
  int32_t RawPoint = -1;
};

// How a component is treated inside an interior zone: the axial force keeps
// its own values, the shear force takes the face value of its side, the
// torsional and bending moments follow the straight line between the faces.
enum class TZoneRule : uint8_t { Own, Side, Line };

// Linear interpolation at x between (xa, va) and (xb, vb); two points at
// the same abscissa (touching zones with a point on the shared face) give
// va instead of a division by zero.
double ZoneLerp(double x, double xa, double va, double xb, double vb);

// Walks the raw points x (non-decreasing) through the zones of the supports
// (in chain order, the first at the first point, the last at the last) and
// writes one output value per output point: out gets the output abscissae
// when outX is given, and values gets the component's value at every output
// point from raw (one value per raw point). supportAt, when given, gets the
// output index of each support's axis point. Returns the output count.
size_t WalkSupportZones(const std::vector<double>& x, const std::vector<TZoneSupport>& supports, TZoneRule rule,
                        const double* raw, std::vector<double>* outX, double* values,
                        std::vector<int32_t>* supportAt);
