#include "loads/data/LoadConversion.h"

namespace {

// Node 1: Fx Fy Fz Mx My Mz, then node 2.
using TEndForces = double[12];

void ConcentratedEndForces(const TTeherRec& r, double L, TEndForces f) {
  const double p = LoadSingle(r, 33);
  const double a = p >= 0 ? p : -p * L;
  const double x = a / L, y = 1 - x;
  const double Fx = LoadSingle(r, 9), Fy = LoadSingle(r, 13), Fz = LoadSingle(r, 17);
  const double Mx = LoadSingle(r, 21), My = LoadSingle(r, 25), Mz = LoadSingle(r, 29);
  f[0] = -y * Fx;
  f[1] = -(1 + 2 * x) * y * y * Fy + 6 * x * y / L * Mz;
  f[2] = -(1 + 2 * x) * y * y * Fz - 6 * x * y / L * My;
  f[3] = -y * Mx;
  f[4] = L * x * y * y * Fz + y * (3 * x - 1) * My;
  f[5] = -L * x * y * y * Fy + y * (3 * x - 1) * Mz;
  f[6] = -x * Fx;
  f[7] = -(3 - 2 * x) * x * x * Fy - 6 * x * y / L * Mz;
  f[8] = -(3 - 2 * x) * x * x * Fz + 6 * x * y / L * My;
  f[9] = -x * Mx;
  f[10] = -L * x * x * y * Fz + x * (2 - 3 * x) * My;
  f[11] = L * x * x * y * Fy + x * (2 - 3 * x) * Mz;
}

// One stretch from r to q (absolute) with linearly varying intensities.
void StretchEndForces(double r, double q, const double w[3], const double end[3], double L, TEndForces f) {
  const double c = q - r, s = r + c / 2, b = L - s;
  const double t = c / 3, u = r + 2 * t, v = L - u;
  const double Q = 10 * t * t * L, R = 2 * t * t * t;
  const double e[3] = {end[0] - w[0], end[1] - w[1], end[2] - w[2]};

  if (w[0] != 0 || end[0] != 0) {
    f[0] -= w[0] * c * b / L;
    f[6] -= w[0] * c * s / L;
    if (e[0] != 0) {
      f[0] -= e[0] * (c / 2) * (L - u) / L;
      f[6] -= e[0] * (c / 2) * u / L;
    }
  }
  // Local y bends about z, local z about y with the opposite sign of moment.
  for (int axis = 1; axis <= 2; ++axis) {
    if (w[axis] == 0 && end[axis] == 0) continue;
    const double sign = axis == 1 ? 1 : -1;
    const int force = axis, moment = axis == 1 ? 5 : 4;
    const double H = w[axis] * c / (12 * L * L);
    double M1 = -sign * H * (12 * s * b * b + c * c * (L - 3 * b));
    double M2 = sign * H * (12 * b * s * s + c * c * (L - 3 * s));
    double V = (M1 + M2) / L;
    f[force] += -w[axis] * c * b / L + sign * V;
    f[6 + force] += -w[axis] * c * s / L - sign * V;
    f[moment] += M1;
    f[6 + moment] += M2;
    if (e[axis] != 0) {
      const double P = 0.15 * t * e[axis] / (L * L);
      M1 = -sign * (10 * u * v * v - Q + 15 * t * t * u - R) * P;
      M2 = sign * (10 * u * u * v - Q + 15 * t * t * v + R) * P;
      V = (M1 + M2) / L;
      f[force] += -1.5 * t * e[axis] * v / L + sign * V;
      f[6 + force] += -1.5 * t * e[axis] * u / L - sign * V;
      f[moment] += M1;
      f[6 + moment] += M2;
    }
  }
}

void DistributedEndForces(const TTeherRec& r, double L, TEndForces f) {
  const double p0 = LoadSingle(r, 58), p1 = LoadSingle(r, 62);
  const bool absolute = p0 >= 0 && p1 >= 0;
  const double start = absolute ? p0 : -p0 * L, stop = absolute ? p1 : -p1 * L;
  const double w[3] = {LoadSingle(r, 9), LoadSingle(r, 13), LoadSingle(r, 17)};
  const double end[3] = {LoadSingle(r, 33), LoadSingle(r, 37), LoadSingle(r, 41)};
  StretchEndForces(start, stop, w, end, L, f);
  if (LoadByte(r, 67) == 1) {
    const double zero[3] = {0, 0, 0};
    StretchEndForces(0, start, zero, w, L, f);
    StretchEndForces(stop, L, end, zero, L, f);
  }
}

}  // namespace

void InfluenceLineEndForces(const TTeherRec& load, double L, const TBarStiffness& k, TTeherRec& out) {
  const double p = LoadSingle(load, 33);
  const double x = (p >= 0 ? p : -p * L) / L, y = 1 - x;
  double u[6];
  for (int i = 0; i < 6; ++i) u[i] = LoadSingle(load, 9 + 4 * i);
  const double L2 = L * L, L3 = L2 * L;
  TEndForces f;
  f[0] = k.EA / L * u[0];
  f[1] = 12 * k.EI2 / L3 * u[1] - 6 * k.EI2 * (x - y) / L2 * u[5];
  f[2] = 12 * k.EI1 / L3 * u[2] + 6 * k.EI1 * (x - y) / L2 * u[4];
  f[3] = k.GIt / L * u[3];
  f[4] = -6 * k.EI1 / L2 * u[2] + 2 * k.EI1 * (3 * y - 1) / L * u[4];
  f[5] = 6 * k.EI2 / L2 * u[1] + 2 * k.EI2 * (3 * y - 1) / L * u[5];
  f[6] = -f[0];
  f[7] = -f[1];
  f[8] = -f[2];
  f[9] = -f[3];
  f[10] = -6 * k.EI1 / L2 * u[2] - 2 * k.EI1 * (3 * x - 1) / L * u[4];
  f[11] = 6 * k.EI2 / L2 * u[1] - 2 * k.EI2 * (3 * x - 1) / L * u[5];
  out = TTeherRec{};
  out.Case = load.Case;
  out.Entity = load.Entity;
  out.Kind = 8;
  for (int i = 0; i < 12; ++i) SetLoadSingle(out, 9 + 4 * i, float(f[i]));
}

void LocalBarLoadToEndForces(const TTeherRec& local, double length, TTeherRec& out) {
  TEndForces f = {};
  switch (local.Kind) {
    case 3:
    case 23: ConcentratedEndForces(local, length, f); break;
    case 4:
    case 24: DistributedEndForces(local, length, f); break;
    default: break;
  }
  out = TTeherRec{};
  out.Case = local.Case;
  out.Entity = local.Entity;
  out.Kind = 8;
  for (int i = 0; i < 12; ++i) SetLoadSingle(out, 9 + 4 * i, float(f[i]));
}
