#include "design/steel/MSZ15024Formulas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace msz15024 {

namespace {
constexpr double kPi = std::numbers::pi;
}

TShape ShapeOfLetter(char letter) {
  switch (letter) {
    case 'd': return TShape::I;
    case 'g': return TShape::CircularHollow;
    case 'h': return TShape::SolidCircular;
    case 'i': return TShape::SolidRectangle;
    case 'o': return TShape::RectangularHollow;
    default: return TShape::General;
  }
}

TSection MakeSection(const TSectionInput& in) {
  TSection s;
  s.Shape = ShapeOfLetter(in.Letter);
  switch (in.Fabrication) {
    case 1: s.Fabrication = TFabrication::Rolled; break;
    case 2: s.Fabrication = TFabrication::ColdFormed; break;
    case 3: s.Fabrication = TFabrication::Welded; break;
    default: s.Fabrication = TFabrication::None; break;
  }
  s.A = in.A;
  s.It = in.It;
  s.Iy = in.Iy;
  s.Iz = in.Iz;
  s.Iw = in.Iw;
  s.h = in.h;
  s.b = in.b;
  s.tw = in.tw;
  s.tf = in.tf;
  s.Wely = in.Iy / (in.h / 2);
  s.Welz = in.Iz / (in.b / 2);
  const double A = in.A, h = in.h, b = in.b, tw = in.tw, tf = in.tf;
  switch (s.Shape) {
    case TShape::I: {
      if (s.Fabrication == TFabrication::Rolled) {
        const double radicand = (A - (2 * tf * b + (h - 2 * tf) * tw)) / 0.85840734641020677;
        if (radicand > 0) s.r = std::sqrt(radicand);
      }
      const double r = s.r;
      s.Wply = h * h * tw / 4 + tf * (b - tw) * (h - tf) + 0.42920367320510339 * r * r * (h - 2 * tf) +
               0.85545687145305760 * r * r * r;
      s.Wplz = b * b * tf / 2 + tw * tw * (h - 2 * tf) / 4 + 0.19174067974354009 * r * r * r +
               0.42920367320510339 * tw * r * r;
      s.Avy = 2 * b * tf;
      s.Avz = (h - 2 * tf) * tw;
      break;
    }
    case TShape::CircularHollow: {
      const double d = h - 2 * tw;
      s.Wply = s.Wplz = (h * h * h - d * d * d) / 6;
      s.Avy = s.Avz = 2 * A / kPi;
      break;
    }
    case TShape::SolidCircular:
      s.Wply = s.Wplz = h * h * h / 6;
      s.Avy = s.Avz = A;
      break;
    case TShape::SolidRectangle:
      s.Wply = b * h * h / 4;
      s.Wplz = h * b * b / 4;
      s.Avy = s.Avz = 0.8 * A;
      break;
    case TShape::RectangularHollow:
      s.Wply = 2 * tw * (h / 2 - tf) * (h / 2 - tf) + b * tf * (h - tf);
      s.Wplz = 2 * tf * (b / 2 - tw) * (b / 2 - tw) + h * tw * (b - tw);
      s.Avy = A * b / (b + h);
      s.Avz = A * h / (b + h);
      break;
    case TShape::General:
      s.Wply = s.Wely;
      s.Wplz = s.Welz;
      s.Avy = in.Ay != 0 ? in.Ay : 0.8 * A;
      s.Avz = in.Az != 0 ? in.Az : 0.8 * A;
      break;
  }
  return s;
}

TMaterial MakeMaterial(double E, double nu, double sigmaH, double f2) {
  return TMaterial{E, nu, sigmaH, f2, sigmaH / std::sqrt(3.0)};
}

TDesignValues MakeDesignValues(const double force[6], double amplification, const TSection& s, const TMaterial& m,
                               const TParams& p, double L) {
  TDesignValues d;
  const double N = force[0];
  d.NtSd = N > 0 ? N : 0;
  d.NcSd = N < 0 ? -N : 0;
  d.QySd = std::fabs(force[1]);
  d.QzSd = std::fabs(force[2]);
  d.MySd = std::fabs(force[4]);
  d.MzSd = std::fabs(force[5]);
  if (amplification > 0) {
    // The moments of linear results grow with the member's own critical
    // forces about each axis.
    auto ratio = [&](double k, double I) {
      const double kl = k * L;
      double r = (m.f2 / m.sigmaH) * d.NcSd / (kPi * kPi * m.E * I / (kl * kl));
      if (r >= 1) r = 0.999999999;
      return r;
    };
    d.MySd /= 1 - ratio(p.ky, s.Iy);
    d.MzSd /= 1 - ratio(p.kz, s.Iz);
  }
  d.MeffySd = std::max(0.0, (d.MySd / s.Wely - 0.8 * d.NtSd / s.A) * s.Wely);
  return d;
}

double Beta(double lambda, double alpha) {
  return (1 + alpha * (lambda - 0.2) + lambda * lambda) / (2 * lambda * lambda);
}

double Phi(double lambda, double beta) {
  if (lambda <= 0.2) return 1;
  return std::min(1.0, beta - std::sqrt(beta * beta - 1 / (lambda * lambda)));
}

double BucklingFactor(double lambda, double alpha) {
  if (lambda <= 0.2) return 1;
  return Phi(lambda, Beta(lambda, alpha));
}

double PlateFactor(int32_t curve, double x) {
  const double c = curve == 1 ? 0.75 : 0.85;
  const double slope = curve == 1 ? 0.54 : 0.74;
  if (x <= c) return 1;
  if (x <= 1.12) return 1 - (x - c) * slope;
  return 1 / (x * x);
}

double BendingBucklingFactor(double alpha) { return 1.87 / (alpha * alpha) + 15.87 + 8.6 * alpha * alpha; }

double LateralBucklingFactor(double lambdaK, double lambdaE) {
  return std::pow(1 / (1 + std::pow(lambdaK / lambdaE, 5)), 0.4);
}

double Imperfection(const TSection& s, bool compressedWithBending) {
  if (s.tf > 0.040 || s.tw > 0.040) return 0.76;
  if (compressedWithBending) return 0.49;
  switch (s.Shape) {
    case TShape::RectangularHollow: return s.Fabrication == TFabrication::Welded ? 0.34 : 0.21;
    case TShape::CircularHollow: return 0.21;
    case TShape::I:
      if (s.Fabrication == TFabrication::Rolled) return 0.34;
      break;
    default: break;
  }
  return 0.49;
}

bool CompressedWithBending(double minN, double maxMy, double maxMz, const TSection& s, const TMaterial& m) {
  return minN < -0.05 * s.A * m.sigmaH && (maxMy > 0.05 * m.sigmaH * s.Wely || maxMz > 0.05 * m.sigmaH * s.Welz);
}

double MomentModulus(double Wel, double Wpl, double sigmaH) {
  if (sigmaH >= 300000) return Wel;
  return 1.1 * Wel <= Wpl ? 1.1 * Wel : Wel;
}

double ShearMomentFactor(double Q, double QH) { return Q >= QH / 3 ? 1.1 - 0.3 * Q / QH : 1.0; }

double EndMomentRatio(double first, double last, double threshold) {
  double M1 = first, M2 = last;
  if (std::fabs(last) > std::fabs(first)) std::swap(M1, M2);
  return std::fabs(M1) >= threshold ? M2 / M1 : 1.0;
}

double MomentDeviation(std::span<const double> positions, std::span<const double> moments) {
  const size_t n = std::min(positions.size(), moments.size());
  if (n == 0) return 0;
  const double x0 = positions[0], L = positions[n - 1] - x0;
  const double Ms = moments[0], Me = moments[n - 1];
  double deviation = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = L != 0 ? (positions[i] - x0) / L : 0;
    deviation = std::max(deviation, std::fabs(Ms + (Me - Ms) * t - moments[i]));
  }
  return deviation;
}

double EquivalentMomentFactor(double deviation, double firstMoment, double lastMoment, double MyH) {
  const double threshold = 0.0001 * MyH;
  if (deviation > threshold) return 1;
  return std::max(0.4, 0.6 + 0.4 * EndMomentRatio(firstMoment, lastMoment, threshold));
}

TWebValues WebValues(const TSection& s, const TMaterial& m, const TDesignValues& d, double a) {
  TWebValues w;
  const double h = s.h, b = s.b, tw = s.tw, tf = s.tf, hw = h - 2 * tf;
  const double nw = s.WebCount();
  const double bending = (d.MySd / s.Iy) * (h / 2 - tf);

  // Equivalent stress at the web's edge.
  const double sigma = std::max(d.NcSd, d.NtSd) / s.A + bending;
  const double tau1 = b * tf * d.QzSd * ((h - tf) / 2) / (nw * s.Iy * tw);
  w.sigmaRed = std::sqrt(sigma * sigma + 3 * tau1 * tau1);

  // Edge stresses, compression positive.
  double s1 = 0, s2 = 0;
  if (d.NcSd > 0) {
    s1 = d.NcSd / s.A + bending;
    s2 = d.NcSd / s.A - bending;
    w.compressed = true;
  } else {
    s1 = d.NtSd / s.A - bending;
    s2 = d.NtSd / s.A + bending;
    w.compressed = s1 < 0;
    s1 = -s1;
    s2 = -s2;
  }
  w.s1 = s1;
  w.s2 = s2;

  if (w.compressed) {
    const double lambdaE = kPi * std::sqrt(m.E / m.f2);
    const double alpha = a / hw;
    const double sm = (s1 + s2) / 2, sb = (s1 - s2) / 2;
    double k0 = 0, kb = 0;
    if (-s2 < s1) {
      k0 = alpha < 1 ? (1 / alpha + alpha) * (1 / alpha + alpha) : 4;
      kb = alpha < 2.0 / 3 ? BendingBucklingFactor(alpha) : 23.9;
    } else {
      const double hc = hw * (0.5 + s1 / (s1 - s2));
      const double q = (hw / hc) * (hw / hc);
      k0 = 1E20;
      kb = alpha < 2.0 / 3 ? BendingBucklingFactor(a / hc) * q : 23.9 * q;
    }
    const double ktau = alpha >= 1 ? 5.34 + 4 / (alpha * alpha) : 4 + 5.34 / (alpha * alpha);
    const double tau = d.QzSd / (nw * tw * hw);
    const double sred = std::sqrt(s1 * s1 + 3 * tau * tau);
    const double half = sm / (2 * k0);
    const double kred =
        sred / (half + std::sqrt(half * half + (sb / kb) * (sb / kb) + (tau / ktau) * (tau / ktau)));
    const double lambdaW = (hw / tw) * (3.3 / std::sqrt(kred));
    const double phiW = PlateFactor(0, lambdaW / lambdaE);
    const double lambdaS = (hw / tw) * (3.3 / std::sqrt(k0));
    const double phiS = PlateFactor(1, lambdaS / lambdaE);
    w.k0 = k0;
    w.kb = kb;
    w.ktau = ktau;
    w.kred = kred;
    w.wa = sred / (1.1 * phiW * m.sigmaH);
    w.wb = sm / (phiS * m.sigmaH);
  }

  // Flange buckling.
  double t = 0, betaF = 0, k = 0;
  if (s.Shape == TShape::I) {
    t = tw / tf;
    betaF = ((b / 2) / hw) * t;
    if (betaF > 0.326) {
      k = 0.65 + 2 / (6 * betaF / (t * t * t * (1 - 0.106 / (betaF * betaF))) + 4);
      if (std::fabs(k) < 1E-20) k = 1E-20;
      w.f = (3.3 / k) * ((b / 2) / tf);
    }
  } else {
    t = tf / tw;
    betaF = (hw / b) * t;
    if (betaF <= 1) {
      k = 2 + 2 / (3.8 * t * t * t / (1 - betaF * betaF) + 3);
      if (std::fabs(k) < 1E-20) k = 1E-20;
      w.f = (3.3 / k) * (b / tf);
    }
  }
  return w;
}

TMemberValues MemberValues(const TSection& s, const TMaterial& m, const TParams& p, double L) {
  TMemberValues v;
  const double E = m.E, A = s.A;
  const double G = E / (2 * (1 + m.nu));
  v.lambdaE = kPi * std::sqrt(E / m.f2);

  // Flexural-torsional factor (the shear centre on the centroid: zs = 0).
  const double kzL = p.kz * L;
  v.D = (p.kz / p.kw) * (p.kz / p.kw) * s.Iw / s.Iz + kzL * kzL * G * s.It / (kPi * kPi * E * s.Iz);
  const double i0sq = s.Iy / A + s.Iz / A;
  const double q = i0sq / v.D;
  const double bb = 0;
  v.mu = std::max(1.0, std::sqrt(((1 + q) + std::sqrt((1 + q) * (1 + q) - 4 * q * (1 - bb * bb))) / 2));

  v.lambdaY = p.ky * L / std::sqrt(s.Iy / A);
  v.lambdaZ = v.mu * p.kz * L / std::sqrt(s.Iz / A);

  // Lateral buckling.
  const double A1 = 5 * (p.kz / kPi) * (p.kz / kPi) * p.za;
  v.Mcr = (kPi * kPi * E * s.Iz / (kzL * kzL)) * (std::sqrt(v.D + A1 * A1) - A1);
  const double sigmaCr = v.Mcr / s.Wely;
  v.lambdaK = kPi * std::sqrt(1.1 * E / sigmaCr);
  v.phiK = LateralBucklingFactor(v.lambdaK, v.lambdaE);

  v.lambdaRef = std::max({v.lambdaY, v.lambdaZ, 0.75 * v.lambdaE});
  return v;
}

void SetCaseBuckling(const TMemberValues& mv, TMemberCase& mc) {
  mc.phiY = BucklingFactor(mv.lambdaY / mv.lambdaE, mc.alpha);
  mc.phiZ = BucklingFactor(mv.lambdaZ / mv.lambdaE, mc.alpha);
}

TResistances Resistances(const TSection& s, const TMaterial& m, const TParams& p, const TMemberValues& mv,
                         const TMemberCase& mc, const TDesignValues& d) {
  TResistances r;
  const double A = s.A;
  r.lambdaE = mv.lambdaE;
  r.D = mv.D;
  r.mu = mv.mu;
  r.lambdaY = mv.lambdaY;
  r.lambdaZ = mv.lambdaZ;
  r.Mcr = mv.Mcr;
  r.lambdaK = mv.lambdaK;
  r.phiK = mv.phiK;

  r.NH = A * m.sigmaH;
  r.phiY = mc.phiY;
  r.phiZ = mc.phiZ;
  r.NbyH = r.phiY * A * m.sigmaH;
  r.NbzH = r.phiZ * A * m.sigmaH;
  r.NbH = std::min(r.phiY, r.phiZ) * A * m.sigmaH;

  r.QyH = s.Avy * m.tauH;
  r.QzH = s.Avz * m.tauH;
  r.MyH = MomentModulus(s.Wely, s.Wply, m.sigmaH) * m.sigmaH;
  r.MzH = MomentModulus(s.Welz, s.Wplz, m.sigmaH) * m.sigmaH;
  if (s.Fabrication != TFabrication::Rolled) {
    r.MzH *= ShearMomentFactor(d.QySd, r.QyH);
    r.MyH *= ShearMomentFactor(d.QzSd, r.QzH);
  }

  r.Cm = EquivalentMomentFactor(mc.MyDeviation, mc.MyFirst, mc.MyLast, r.MyH);
  r.MbH = r.phiK * r.MyH;

  if (s.HasWebChecks()) {
    r.web = WebValues(s, m, d, p.a);
    r.lambdaRef = mv.lambdaRef;
  }
  return r;
}

TResistances Resistances(const TSection& s, const TMaterial& m, const TParams& p, const TMemberCase& mc,
                         const TDesignValues& d) {
  const TMemberValues mv = MemberValues(s, m, p, mc.L);
  TMemberCase c = mc;
  SetCaseBuckling(mv, c);
  return Resistances(s, m, p, mv, c, d);
}

void Checks(const TSection& s, const TMaterial& m, const TDesignValues& d, const TResistances& r,
            double ratios[kRatioCount]) {
  const double bending = d.MzSd / r.MzH + d.MySd / r.MyH;
  ratios[0] = bending + std::max(d.NcSd, d.NtSd) / r.NH;
  ratios[1] = bending + d.NcSd / r.NbH;
  if (d.NtSd <= 0)
    ratios[2] = d.MzSd / r.MzH + r.Cm * d.MySd / r.MbH + d.NcSd / r.NbzH;
  else
    ratios[2] = d.MzSd / r.MzH + r.Cm * d.MeffySd / r.MbH + d.NtSd / r.NH;
  ratios[3] = 1.2 * d.QySd / r.QyH;
  ratios[4] = 1.2 * d.QzSd / r.QzH;
  if (s.HasWebChecks()) {
    ratios[5] = r.web.sigmaRed / (1.1 * m.sigmaH);
    ratios[6] = std::max(r.web.wa, r.web.wb);
    ratios[7] = r.web.f / r.lambdaRef;
  } else {
    ratios[5] = ratios[6] = ratios[7] = 0;
  }
}

void Columns(const TDesignValues& d, const TResistances& r, const double ratios[kRatioCount],
             double pairs[2 * kColumnCount]) {
  for (int32_t k = 0; k < kRatioCount; ++k) {
    pairs[2 * k] = ratios[k];
    pairs[2 * k + 1] = 1;
  }
  const double rest[8][2] = {{std::max(d.NtSd, d.NcSd), r.NH}, {d.QySd, r.QyH},  {d.QzSd, r.QzH},
                             {d.MySd, r.MyH},                  {d.MzSd, r.MzH},  {d.NcSd, r.NbyH},
                             {d.NcSd, r.NbzH},                 {d.MySd, r.MbH}};
  for (int32_t k = 0; k < 8; ++k) {
    pairs[2 * (kRatioCount + k)] = rest[k][0];
    pairs[2 * (kRatioCount + k) + 1] = rest[k][1];
  }
}

}  // namespace msz15024
