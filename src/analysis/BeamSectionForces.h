// Internal forces along a beam between its two end sections: the straight
// shape the end forces give, and what the loads between the ends add. The
// working list holds the sections in order with a midpoint record between
// every two neighbours (records 1, 3, .. 2n - 1 are the sections); its end
// records keep the solver's end forces.
#pragma once

#include <array>
#include <vector>

// Position from the beam's first end, then N, Vy, Vz, T, My, Mz.
struct TBeamPoint {
  double x = 0;
  std::array<double, 6> F{};
};

// Elastic bed moduli along the local x, y, z axes: a bedded direction takes
// no load term (the bed carries it).
struct TBeamBed {
  double kx = 0, ky = 0, kz = 0;
};

// The working list of n sections at the positions given, the forces of the
// first section copied everywhere.
std::vector<TBeamPoint> BeamWorkingList(const std::vector<double>& positions, const std::array<double, 6>& first,
                                        const std::array<double, 6>& last);
// Bedded directions take the mean of their two end shears at both ends.
void BeamBedShears(std::vector<TBeamPoint>& work, const TBeamBed& bed);
// Inner records: the last record's N, Vy, Vz, T; My and Mz straight
// between the ends. L is the last section's position.
void BeamSectionsWithoutLoads(std::vector<TBeamPoint>& work, double L);
// A concentrated load (Fx, Fy, Fz, Mx, My, Mz in local axes) at a.
void BeamPointLoadEffect(std::vector<TBeamPoint>& work, const std::array<double, 6>& load, double a, double L,
                         const TBeamBed& bed);
// A trapezoidal load from q1 at x1 to q2 at x2 (local axes).
void BeamSpanLoadEffect(std::vector<TBeamPoint>& work, const std::array<double, 3>& q1,
                        const std::array<double, 3>& q2, double x1, double x2, double L, const TBeamBed& bed);
