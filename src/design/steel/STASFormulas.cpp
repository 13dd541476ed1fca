#include "design/steel/STASFormulas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Thicker plates than this (m) take curve 4.
constexpr double kThickPlate = 0.040;
// The smallest share of a moment resistance that the reduction by the
// Euler force leaves: a compression at or above the Euler force of a linear
// result fails the stability check by far, with a finite ratio.
constexpr double kLeastEulerShare = 1e-9;

bool Positive(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

TStasShape StasShapeOfLetter(uint8_t letter) {
  switch (letter) {
    case 'd': return TStasShape::ISection;
    case 'g': return TStasShape::CircularHollow;
    case 'h': return TStasShape::SolidCircular;
    case 'i': return TStasShape::SolidRectangle;
    case 'o': return TStasShape::RectangularHollow;
    default: return TStasShape::General;
  }
}

TStasFabrication StasFabricationOfCode(uint8_t code) {
  switch (code) {
    case 1: return TStasFabrication::Rolled;
    case 2: return TStasFabrication::ColdFormed;
    default: return TStasFabrication::Welded;
  }
}

TStasSection MakeStasSection(uint8_t shapeLetter, uint8_t fabricationCode, double A, double recordAvy,
                             double recordAvz, double It, double Iy, double Iz, double Iw, double h, double b,
                             double tw, double tf) {
  TStasSection s;
  s.Shape = StasShapeOfLetter(shapeLetter);
  s.Fabrication = StasFabricationOfCode(fabricationCode);
  s.A = A;
  s.It = It;
  s.Iy = Iy;
  s.Iz = Iz;
  s.Iw = Iw;
  s.h = h;
  s.b = b;
  s.tw = tw;
  s.tf = tf;
  s.Wely = Iy / (h / 2);
  s.Welz = Iz / (b / 2);
  switch (s.Shape) {
    case TStasShape::ISection:
      s.Avy = 2 * b * tf;
      s.Avz = tw * (h - 2 * tf);
      break;
    case TStasShape::CircularHollow: s.Avy = s.Avz = 2 * A / kPi; break;
    case TStasShape::SolidCircular: s.Avy = s.Avz = A; break;
    case TStasShape::SolidRectangle: s.Avy = s.Avz = 0.8 * A; break;
    case TStasShape::RectangularHollow:
      s.Avy = A * b / (b + h);
      s.Avz = A * h / (b + h);
      break;
    case TStasShape::General:
      s.Avy = recordAvy != 0 ? recordAvy : 0.8 * A;
      s.Avz = recordAvz != 0 ? recordAvz : 0.8 * A;
      break;
  }
  return s;
}

bool StasHasWebs(const TStasSection& s) {
  return s.Shape == TStasShape::ISection || s.Shape == TStasShape::RectangularHollow;
}

TStasMaterial MakeStasMaterial(double E, double nu, double R, double f2) { return {E, nu, R, f2, 0.6 * R}; }

TStasCurve StasCurve(int32_t curve) {
  switch (curve) {
    case 1: return {1, 0.514, 0.795, false};
    case 2: return {2, 0.554, 0.738, false};
    case 3: return {3, 0.532, 0.377, false};
    default: return {curve, 0.532, 0.377, true};
  }
}

int32_t StasCurveOf(const TStasSection& s, TStasAxis axis) {
  if (s.tf > kThickPlate || s.tw > kThickPlate) return 4;
  switch (s.Shape) {
    case TStasShape::ISection: return axis == TStasAxis::Y ? 1 : 2;
    case TStasShape::RectangularHollow:
    case TStasShape::CircularHollow:
      switch (s.Fabrication) {
        case TStasFabrication::Rolled: return 1;
        case TStasFabrication::Welded: return 2;
        case TStasFabrication::ColdFormed: return 0;
      }
      return 2;
    default: return 3;
  }
}

double StasBucklingFactor(int32_t curve, double x) {
  const TStasCurve k = StasCurve(curve);
  const double c = k.a1 * x * x + 0.5;
  return 1 / (c + std::sqrt(c * c - k.a2 * x * x));
}

double StasEndMomentRatio(double first, double last, double threshold) {
  const bool firstLarger = std::fabs(first) >= std::fabs(last);
  const double m1 = firstLarger ? first : last, m2 = firstLarger ? last : first;
  return std::fabs(m1) >= threshold && m1 != 0 ? m2 / m1 : 1;
}

double StasMomentDeviation(const double* x, const double* m, size_t n, size_t stride) {
  if (n == 0) return 0;
  const double ms = m[0], me = m[(n - 1) * stride], L = x[n - 1];
  double deviation = 0;
  for (size_t i = 0; i < n; ++i) {
    const double line = L != 0 ? ms + (me - ms) * x[i] / L : ms;
    deviation = std::max(deviation, std::fabs(line - m[i * stride]));
  }
  return deviation;
}

double StasMomentFactor(double psi) { return std::sqrt(0.3 * (1 + psi * psi) + 0.4 * psi); }

TStasTorsion StasTorsion(const TStasSection& s, const TStasMaterial& m, const TStasParams& p, double L) {
  TStasTorsion t;
  const double G = m.E / (2 * (1 + m.nu));
  const double kzL = p.kz * L;
  t.D = (p.kz / p.kw) * (p.kz / p.kw) * s.Iw / s.Iz + kzL * kzL * G * s.It / (kPi * kPi * m.E * s.Iz);
  t.A1 = 5 * (p.kz / kPi) * (p.kz / kPi) * p.za;
  // With the shear centre on the centroid (zs = 0) the factor's inner root
  // is |1 - i0²/D|, and mu is the larger of 1 and i0/sqrt(D); the general
  // form is kept for a shear centre apart.
  const double zs = 0;
  const double i02 = s.Iy / s.A + s.Iz / s.A + zs * zs;
  const double q = i02 / t.D;
  const double bb = zs != 0 ? (zs / std::sqrt(i02)) * std::sqrt(1.1 - 0.1 * (p.kz / p.kw) * (p.kz / p.kw)) : 0;
  const double inner = (1 + q) * (1 + q) - 4 * q * (1 - bb * bb);
  t.mu = std::max(1.0, std::sqrt(((1 + q) + std::sqrt(std::max(0.0, inner))) / 2));
  return t;
}

TStasDesignValues StasDesignValues(const TStasSection& s, double N, double Vy, double Vz, double My, double Mz) {
  TStasDesignValues d;
  d.NtSd = N > 0 ? N : 0;
  d.NcSd = N < 0 ? -N : 0;
  d.QySd = std::fabs(Vy);
  d.QzSd = std::fabs(Vz);
  d.MySd = std::fabs(My);
  d.MzSd = std::fabs(Mz);
  d.MeffySd = std::max(0.0, (d.MySd / s.Wely - 0.8 * d.NtSd / s.A) * s.Wely);
  return d;
}

TStasResistances StasMemberResistances(const TStasSection& s, const TStasMaterial& m, const TStasParams& p,
                                       double L) {
  TStasResistances r;
  if (!Positive(m.E) || !Positive(m.R) || !Positive(m.f2)) {
    r.Fault = TStasFault::Material;
    return r;
  }
  if (!Positive(s.A)) {
    r.Fault = TStasFault::Area;
    return r;
  }
  if (!Positive(s.Avy) || !Positive(s.Avz)) {
    r.Fault = TStasFault::ShearArea;
    return r;
  }
  if (!Positive(p.ky * L) || !Positive(p.kz * L) || !Positive(p.kw)) {
    r.Fault = TStasFault::Length;
    return r;
  }
  r.NH = s.A * m.R;
  r.Torsion = StasTorsion(s, m, p, L);
  if (!Positive(r.Torsion.D)) {
    r.Fault = TStasFault::Torsion;
    return r;
  }

  r.lambdaE = kPi * std::sqrt(m.E / m.f2);
  r.lambdaY = p.ky * L / std::sqrt(s.Iy / s.A);
  r.lambdaZ = p.kz * L / std::sqrt(s.Iz / s.A);
  r.lambdaMax = std::max(r.lambdaY, r.lambdaZ);
  r.CurveY = StasCurve(StasCurveOf(s, TStasAxis::Y));
  r.CurveZ = StasCurve(StasCurveOf(s, TStasAxis::Z));
  r.phiY = StasBucklingFactor(r.CurveY.Curve, r.lambdaY / r.lambdaE);
  r.phiZ = StasBucklingFactor(r.CurveZ.Curve, r.lambdaZ / r.lambdaE);
  r.phi = std::min({r.phiY, r.phiZ, StasBucklingFactor(2, r.Torsion.mu * r.lambdaZ / r.lambdaE)});
  if (s.Shape == TStasShape::General) r.phi = std::min(r.phi, StasBucklingFactor(3, r.lambdaZ / r.lambdaE));
  r.NbyH = r.phiY * s.A * m.R;
  r.NbzH = r.phiZ * s.A * m.R;
  r.NbH = r.phi * s.A * m.R;

  r.QyH = s.Avy * m.Rf;
  r.QzH = s.Avz * m.Rf;
  r.MyH = s.Wely * m.R;
  r.MzH = s.Welz * m.R;
  r.NEy = kPi * kPi * m.E * s.A / (r.lambdaY * r.lambdaY);
  r.NEz = kPi * kPi * m.E * s.A / (r.lambdaZ * r.lambdaZ);

  const double kzL = p.kz * L;
  const double A1 = r.Torsion.A1;
  r.Mcr = (kPi * kPi * m.E * s.Iz / (kzL * kzL)) * (std::sqrt(r.Torsion.D + A1 * A1) - A1);
  if (!Positive(r.Mcr)) {
    r.Fault = TStasFault::CriticalMoment;
    return r;
  }
  r.sigmaCr = r.Mcr / s.Wely;
  r.lambdaG = kPi * std::sqrt(m.E / r.sigmaCr);
  r.phiG = StasBucklingFactor(2, r.lambdaG / r.lambdaE);
  r.MbyH = r.phiG * r.MyH;
  return r;
}

void StasPointResistances(const TStasSection& s, const TStasDesignValues& d, const TStasCaseValues& c,
                          TStasResistances& r) {
  r.cy = c.cy;
  r.cz = c.cz;
  if (c.Linear) {
    r.MyStab = std::max(kLeastEulerShare, 1 - d.NcSd / r.NEy) * r.MbyH;
    r.MzStab = std::max(kLeastEulerShare, 1 - d.NcSd / r.NEz) * r.MzH;
  } else {
    r.MyStab = r.MbyH;
    r.MzStab = r.MzH;
  }

  r.sy = 1.2 * d.QySd / r.QyH;
  r.sz = 1.2 * d.QzSd / r.QzH;
  r.tauMax = r.sigmaRed = 0;
  if (StasHasWebs(s)) {
    const double nw = s.Shape == TStasShape::ISection ? 1 : 2;
    const double hw = s.h - 2 * s.tf;
    const double Sf = s.b * s.tf * (s.h - s.tf) / 2;
    const double sigma = std::max(d.NcSd, d.NtSd) / s.A + (d.MySd / s.Iy) * (s.h / 2 - s.tf);
    const double tau1 = d.QzSd * Sf / (nw * s.Iy * s.tw);
    r.sigmaRed = std::sqrt(sigma * sigma + 3 * tau1 * tau1);
    r.tauMax = d.QzSd * (hw * hw * s.tw / 8 + Sf) / (nw * s.Iy * s.tw);
  }
}

TStasResistances StasResistances(const TStasSection& s, const TStasMaterial& m, const TStasParams& p, double L,
                                 const TStasDesignValues& d, const TStasCaseValues& c) {
  TStasResistances r = StasMemberResistances(s, m, p, L);
  if (r.Fault == TStasFault::None) StasPointResistances(s, d, c, r);
  return r;
}

TStasRatios StasRatios(const TStasSection& s, const TStasMaterial& m, const TStasDesignValues& d,
                       const TStasResistances& r) {
  TStasRatios q{};
  const double N = std::max(d.NtSd, d.NcSd);
  q[0] = std::max({N / r.NH + d.MySd / r.MyH, N / r.NH + d.MzSd / r.MzH,
                   N / (1.1 * r.NH) + d.MySd / (1.1 * r.MyH) + d.MzSd / (1.1 * r.MzH)});
  if (d.NtSd > 0) {
    q[1] = std::max(d.NtSd / r.NH + d.MeffySd / r.MbyH,
                    d.NtSd / (1.1 * r.NH) + d.MeffySd / (1.1 * r.MbyH) + d.MzSd / (1.1 * r.MzH));
  } else {
    const double bending = std::max(d.MySd / r.MbyH, d.MySd / (1.1 * r.MbyH) + d.MzSd / (1.1 * r.MzH));
    const double single =
        std::max(d.NcSd / r.NbH + r.cy * d.MySd / r.MyStab, d.NcSd / r.NbH + r.cz * d.MzSd / r.MzStab);
    const double both =
        d.NcSd / (1.1 * r.NbH) + r.cy * d.MySd / (1.1 * r.MyStab) + r.cz * d.MzSd / (1.1 * r.MzStab);
    q[1] = std::max({bending, single, both});
  }
  // Both shear values as utilisations: the y ratio as it stands, the z one
  // for sections with webs as the web's largest shear stress over Rf.
  q[2] = r.sy;
  q[3] = StasHasWebs(s) ? r.tauMax / m.Rf : r.sz;
  q[4] = StasHasWebs(s) ? r.sigmaRed / (1.1 * m.R) : 0;
  return q;
}

TStasColumns StasColumns(const TStasSection& s, const TStasResistances& r, const TStasRatios& ratios) {
  TStasColumns c{};
  for (size_t k = 0; k < ratios.size(); ++k) c[k] = {ratios[k], 1};
  c[5] = {0, s.Avy / s.A};
  c[6] = {0, s.Avz / s.A};
  c[7] = {0, s.Wely};
  c[8] = {0, s.Welz};
  c[9] = {0, r.lambdaMax};
  c[10] = {0, r.phi};
  c[11] = {0, r.phiG};
  return c;
}
