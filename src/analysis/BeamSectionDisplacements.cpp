/*
 * Finds the displacements of a bar's sections by integrating strains along it. Compliances turn
 * the forces into strains, load strains add temperature, prestress and length change, and the
 * integration then runs from the start over the working list. The result is afterwards moved and
 * turned to meet the displacements of the end nodes, as far as the end releases allow. Everything
 * is in bar axes, with translations as components 0 to 2 and rotations as 3 to 5.
 */
#include "analysis/BeamSectionDisplacements.h"

#include <cmath>
#include <cstddef>

// The properties come as area, two shear areas, torsion and two bending inertias, each paired with
// E or G. A stiffness of zero gives compliance 0, so that component adds no deformation instead of
// an infinite one.
std::array<double, 6> BeamCompliances(double E, double nu, const std::array<double, 6>& p) {
  const double G = 0.5 * E / (1 + nu);
  const double moduli[6] = {E, G, G, G, E, E};
  std::array<double, 6> s{};
  for (size_t k = 0; k < 6; ++k) {
    const double stiffness = moduli[k] * p[k];
    s[k] = stiffness != 0 && std::isfinite(stiffness) ? 1 / stiffness : 0;
  }
  return s;
}

void BeamLoadStrains(const TBeamLoadTerms& t, double alpha, double sAxial, double h, double d, double L,
                     TBeamDeformation& out) {
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  const double perH = h > 0 ? 1 / h : 0;
  const double curvature = finite((t.T2 - t.T3) * alpha * perH);
  // The temperature is taken at the centroid, relative to T1: with T1 10, T2 30, T3 10, h 0.4 and
  // d 0.2 it is 20, so the strain is 10 times alpha. The force P shortens the bar.
  out.e = finite((L > 0 ? t.dL / L : 0) + alpha * (t.T3 + (t.T2 - t.T3) * perH * d - t.T1) - t.P * sAxial);
  out.ky = t.axisY ? 0 : curvature;
  out.kz = t.axisY ? curvature : 0;
}

std::vector<std::array<double, 6>> BeamSectionDisplacements(const std::vector<TBeamPoint>& work,
                                                            const TBeamDeformation& d) {
  // Five points are three sections with two points between them.
  const size_t n = (work.size() + 1) / 2;
  std::vector<std::array<double, 6>> D(n, std::array<double, 6>{});
  if (n == 0) return D;
  auto x = [&](size_t m) { return work[2 * m].x; };
  auto F = [&](size_t m, size_t k) { return work[2 * m].F[k]; };
  auto Fm = [&](size_t j, size_t k) { return work[2 * j + 1].F[k]; };
  const size_t last = n - 1;
  const double L = x(last);
  const double perL = L > 0 ? 1 / L : 0;
  // Shifts of a whole component; the last section's value is read once,
  // before the shift, so that it ends exactly on its target.
  auto shift = [&](size_t k, double by) {
    for (auto& r : D) r[k] += by;
  };
  // Turns the bending line of k (1 uy, 2 uz) by an angle about the start.
  auto tilt = [&](size_t k, double slope, size_t from) {
    for (size_t m = from; m < n; ++m) D[m][k] += slope * x(m);
  };
  // Translations come before rotations, because the bending steps add to uy and uz and then shift
  // them.
  for (size_t k = 0; k < 6; ++k) {
    for (size_t j = 0; j + 1 < n; ++j) {
      const double dx = x(j + 1) - x(j);
      // The strain over an interval is split into a triangle a, a rectangle b and a curved rest c.
      // Their sum is Simpson's value S; the split is needed because the triangle's centroid lies
      // at two thirds of dx and the others' at half.
      const double a = (F(j + 1, k) - F(j, k)) * dx / 2 * d.s[k];
      const double b = F(j, k) * dx * d.s[k];
      const double S = (4 * Fm(j, k) + F(j, k) + F(j + 1, k)) * dx / 6 * d.s[k];
      const double c = S - a - b;
      D[j + 1][k] = D[j][k] + a + b + c;
      if (k == 0) D[j + 1][0] += d.e * dx;
      if (k == 4) D[j + 1][4] += d.ky * dx;
      if (k == 5) D[j + 1][5] -= d.kz * dx;
      // The turning within this interval moves all later sections sideways, by its angle times the
      // distance from its centroid.
      if (k == 4)
        for (size_t m = j + 1; m < n; ++m)
          D[m][2] -= (x(m) - x(j) - 2.0 / 3 * dx) * a + (b + c + d.ky * dx) * (x(m) - x(j) - dx / 2);
      if (k == 5)
        for (size_t m = j + 1; m < n; ++m)
          D[m][1] += (x(m) - x(j) - 2.0 / 3 * dx) * a + (b + c - d.kz * dx) * (x(m) - x(j) - dx / 2);
    }
    // An imposed jump applies from its section onwards; a jump in a rotation also swings the
    // sections behind it.
    if (d.Section >= 1 && size_t(d.Section) <= n && size_t(d.Component) == k + 1) {
      const size_t i0 = size_t(d.Section) - 1;
      for (size_t m = i0; m < n; ++m) {
        D[m][k] += d.Value;
        if (k == 5) D[m][1] += (x(m) - x(i0)) * d.Value;
        if (k == 4) D[m][2] -= (x(m) - x(i0)) * d.Value;
      }
    }
    if (d.FixedStart[k]) {
      shift(k, d.dA[k]);
      if (k == 4) {
        tilt(2, -d.dA[4], 1);
        if (!d.FixedStart[2]) shift(2, -(D[last][2] - d.dB[2]));
      } else if (k == 5) {
        tilt(1, d.dA[5], 1);
        if (!d.FixedStart[1]) shift(1, -(D[last][1] - d.dB[1]));
      }
    } else if (d.FixedEnd[k]) {
      // The end is first brought to zero, the line turned to suit, and only then moved to the
      // node; the tilts read the values left by the step before.
      shift(k, -D[last][k]);
      if (k == 4) tilt(2, -D[0][4], 1);
      if (k == 5) tilt(1, D[0][5], 1);
      shift(k, d.dB[k]);
      if (k == 4) {
        for (size_t m = 0; m < last; ++m) D[m][2] += (L - x(m)) * d.dB[4];
        shift(2, d.dB[2] - D[last][2]);
      } else if (k == 5) {
        for (size_t m = 0; m < last; ++m) D[m][1] -= (L - x(m)) * d.dB[5];
        shift(1, d.dB[1] - D[last][1]);
      }
    } else if (k == 4) {
      // With both ends free to turn, the gap at the far end fixes the angle: 0.03 against 0.01
      // over a length of 4 gives 0.005.
      const double c = (D[last][2] - d.dB[2]) * perL;
      shift(4, c);
      tilt(2, -c, 1);
    } else if (k == 5) {
      const double c = (d.dB[1] - D[last][1]) * perL;
      shift(5, c);
      tilt(1, c, 1);
    }
  }
  if (d.Nonlinear) {
    if (d.FixedEnd[2]) {
      const double c = (D[last][2] - d.dB[2]) * perL;
      shift(4, c);
      tilt(2, -c, 1);
    }
    if (!d.FixedEnd[1]) {
      const double c = (d.dB[1] - D[last][1]) * perL;
      shift(5, c);
      tilt(1, c, 1);
    }
    if (!d.FixedStart[2]) {
      const double c = (d.dA[2] - D[0][2]) * perL;
      shift(4, c);
      for (size_t m = 0; m < last; ++m) D[m][2] -= (L - x(m)) * c;
    }
    if (!d.FixedStart[1]) {
      const double c = (D[0][1] - d.dA[1]) * perL;
      shift(5, c);
      for (size_t m = 0; m < last; ++m) D[m][1] += (L - x(m)) * c;
    }
  }
  // The mismatch at the ends, spread by the cubic shape functions of the
  // bar's own bending (or by a straight line where an end turns freely); it
  // vanishes where the integration already meets the nodes. The slope of
  // uy is phiz, that of uz is -phiy.
  auto meetNodes = [&](size_t u, size_t phi, double sign) {
    if (!(L > 0)) return;
    // An end released in this direction has no mismatch, as it need not follow its node.
    const double e0 = d.FixedStart[u] ? d.dA[u] - D[0][u] : 0;
    const double eL = d.FixedEnd[u] ? d.dB[u] - D[last][u] : 0;
    const bool turns = d.FixedStart[phi] && d.FixedEnd[phi];
    const double s0 = turns ? sign * (d.dA[phi] - D[0][phi]) : 0;
    const double sL = turns ? sign * (d.dB[phi] - D[last][phi]) : 0;
    for (size_t m = 0; m < n; ++m) {
      const double t = x(m) * perL;
      double w = 0, slope = 0;
      if (turns) {
        // With a gap of 0.01 at the far end alone, the middle of the bar moves by 0.005.
        w = e0 * (1 - 3 * t * t + 2 * t * t * t) + s0 * L * (t - 2 * t * t + t * t * t) +
            eL * (3 * t * t - 2 * t * t * t) + sL * L * (t * t * t - t * t);
        slope = (e0 - eL) * 6 * (t * t - t) * perL + s0 * (1 - 4 * t + 3 * t * t) + sL * (3 * t * t - 2 * t);
      } else {
        w = e0 + (eL - e0) * t;
        slope = (eL - e0) * perL;
      }
      D[m][u] += w;
      D[m][phi] += sign * slope;
    }
  };
  // Only directions with a bed are corrected.
  if (d.BedY) meetNodes(1, 5, 1);
  if (d.BedZ) meetNodes(2, 4, -1);
  return D;
}
