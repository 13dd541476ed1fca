#include "analysis/BeamSectionForces.h"

#include <cstddef>

namespace {

// The inner records only: the ends keep the solver's values.
template <class F>
void ForInner(std::vector<TBeamPoint>& work, F&& f) {
  for (size_t i = 1; i + 1 < work.size(); ++i) f(work[i]);
}

// The first moment about its start of a trapezoid of length d with
// intensities p (start) and q (end): the resultant times its centroid's
// distance, written without dividing by the resultant, which is 0 when
// p = -q while the load still turns the bar.
double FirstMoment(double d, double p, double q) { return d * d * (p + 2 * q) / 6; }

}  // namespace

std::vector<TBeamPoint> BeamWorkingList(const std::vector<double>& positions, const std::array<double, 6>& first,
                                        const std::array<double, 6>& last) {
  std::vector<TBeamPoint> work;
  if (positions.empty()) return work;
  work.reserve(positions.size() * 2 - 1);
  work.push_back({positions[0], first});
  for (size_t s = 1; s < positions.size(); ++s) {
    work.push_back({(positions[s - 1] + positions[s]) / 2, first});
    work.push_back({positions[s], first});
  }
  work.back().F = last;
  return work;
}

void BeamBedShears(std::vector<TBeamPoint>& work, const TBeamBed& bed) {
  if (work.size() < 2) return;
  for (const auto& [k, c] : {std::pair{bed.ky, 1}, std::pair{bed.kz, 2}}) {
    if (k == 0) continue;
    const double mean = (work.front().F[size_t(c)] + work.back().F[size_t(c)]) / 2;
    work.front().F[size_t(c)] = work.back().F[size_t(c)] = mean;
  }
}

void BeamSectionsWithoutLoads(std::vector<TBeamPoint>& work, double L) {
  if (work.empty()) return;
  const TBeamPoint first = work.front(), last = work.back();
  // A bar whose last section lies at 0 has no length to spread over.
  const double scale = L > 0 ? 1 / L : 0;
  ForInner(work, [&](TBeamPoint& p) {
    for (size_t k = 0; k < 4; ++k) p.F[k] = last.F[k];
    p.F[4] = first.F[4] + p.x * (last.F[4] - first.F[4]) * scale;
    p.F[5] = first.F[5] + p.x * (last.F[5] - first.F[5]) * scale;
  });
}

void BeamPointLoadEffect(std::vector<TBeamPoint>& work, const std::array<double, 6>& load, double a, double L,
                         const TBeamBed& bed) {
  if (!(L > 0)) return;
  // Plain names, not a structured binding: the lambda below captures them.
  const double Fx = load[0], Fy = load[1], Fz = load[2], Mx = load[3], My = load[4], Mz = load[5];
  ForInner(work, [&](TBeamPoint& p) {
    const double x = p.x;
    const bool before = x <= a;
    if (before) {
      if (bed.kx == 0) p.F[0] += Fx, p.F[3] += Mx;
      if (bed.ky == 0) p.F[1] += Fy;
      if (bed.kz == 0) p.F[2] += Fz;
    }
    if (bed.kz == 0)
      p.F[4] += before ? a / L * Fz * (L - x) - (a - x) * Fz + x / L * My : a / L * Fz * (L - x) + x / L * My - My;
    if (bed.ky == 0)
      p.F[5] += before ? -a / L * Fy * (L - x) + (a - x) * Fy + x / L * Mz : -a / L * Fy * (L - x) + x / L * Mz - Mz;
  });
}

void BeamSpanLoadEffect(std::vector<TBeamPoint>& work, const std::array<double, 3>& q1,
                        const std::array<double, 3>& q2, double x1, double x2, double L, const TBeamBed& bed) {
  if (!(L > 0) || !(x2 > x1)) return;
  const double moduli[3] = {bed.kx, bed.ky, bed.kz};
  auto at = [&](size_t c, double x) { return q1[c] + (q2[c] - q1[c]) * (x - x1) / (x2 - x1); };
  // The moment of the load in one direction about a section; sign -1 for y.
  auto moment = [&](size_t c, double x) {
    const double R = (q1[c] + q2[c]) / 2 * (x2 - x1);
    const double Re = FirstMoment(x2 - x1, q1[c], q2[c]);
    const double B = (x1 * R + Re) / L;
    if (x <= x1) return (L - x) * B - (x1 - x) * R - Re;
    if (x > x2) return (L - x) * B;
    return (L - x) * B - FirstMoment(x2 - x, at(c, x), q2[c]);
  };
  ForInner(work, [&](TBeamPoint& p) {
    const double x = p.x;
    for (size_t c = 0; c < 3; ++c) {
      if (moduli[c] != 0 || (q1[c] == 0 && q2[c] == 0)) continue;
      if (x <= x1) {
        p.F[c] += (q1[c] + q2[c]) / 2 * (x2 - x1);
      } else if (x <= x2) {
        p.F[c] += (at(c, x) + q2[c]) / 2 * (x2 - x);
      }
    }
    if (bed.kz == 0 && (q1[2] != 0 || q2[2] != 0)) p.F[4] += moment(2, x);
    if (bed.ky == 0 && (q1[1] != 0 || q2[1] != 0)) p.F[5] -= moment(1, x);
  });
}
