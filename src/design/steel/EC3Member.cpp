#include "design/steel/EC3Member.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kEC3Pi = std::numbers::pi;
constexpr double kEC3Sqrt3 = std::numbers::sqrt3;

// Rolled I-sections: the four root fillets' share of the area (per r^2),
// of Wpl,y (per r^2 (h - 2 tf) and per r^3) and of Wpl,z (per r^3 and per
// tw r^2). Each fillet is (1 - pi/4) r^2 with its centroid
// r (10 - 3 pi) / (3 (4 - pi)) from the flange and the web face, so the
// fillets add (4 - pi)/2 r^2 (h - 2 tf) - (10 - 3 pi)/3 r^3 to Wpl,y: the
// section tables' values (IPE 300: 628 cm3).
constexpr double kEC3FilletArea = 0.85840734641020677;   // 4 - pi
constexpr double kEC3FilletWplY2 = 0.42920367320510339;  // (4 - pi) / 2, also 2 - pi/2
constexpr double kEC3FilletWplY3 = -0.19174067974354009;  // (3 pi - 10) / 3
constexpr double kEC3FilletWplZ3 = 0.19174067974354009;   // 10/3 - pi

// Parameter record offsets.
constexpr int32_t kEC3ParamKy = 1, kEC3ParamKz = 9, kEC3ParamKw = 17, kEC3ParamC1 = 25, kEC3ParamC2 = 33,
                  kEC3ParamZa = 41, kEC3ParamStiffeners = 65;

bool EC3Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

TEC3Member::TEC3Member(std::string workName, const TMemberDesignRec& member, double* results, double gammaM0)
    : TMember(std::move(workName), member, results, kColumns),
      gammaM0_(gammaM0),
      ky_(Field<double>(member.Params.b, kEC3ParamKy)),
      kz_(Field<double>(member.Params.b, kEC3ParamKz)),
      kw_(Field<double>(member.Params.b, kEC3ParamKw)),
      c1Param_(Field<double>(member.Params.b, kEC3ParamC1)),
      c2_(Field<double>(member.Params.b, kEC3ParamC2)),
      za_(Field<double>(member.Params.b, kEC3ParamZa)),
      stiffeners_(Field<double>(member.Params.b, kEC3ParamStiffeners)) {}

std::string TEC3Member::Title() const { return "Acél szerkezeti elem vizsgálat EC3 alapján"; }

void TEC3Member::SetMaterial(const TMaterialRec& material) {
  s_.E = material.Ex;
  s_.Nu = material.Poisson;
  s_.Fy = MaterialValue(material, 173);
}

void TEC3Member::SetSection(const TSectionBytes& section) {
  const uint8_t* b = section.b;
  s_.A = Field<double>(b, 19);
  s_.Avy = Field<double>(b, 27);
  s_.Avz = Field<double>(b, 35);
  s_.It = Field<double>(b, 43);
  s_.Iy = Field<double>(b, 51);
  s_.Iz = Field<double>(b, 59);
  s_.B = Field<double>(b, 162);
  s_.H = Field<double>(b, 170);
  s_.Tw = Field<double>(b, 178);
  s_.Tf = Field<double>(b, 186);
  s_.Iw = Field<double>(b, 194);
  switch (b[68]) {
    case 1: s_.Fabrication = TEC3Fabrication::Rolled; break;
    case 2: s_.Fabrication = TEC3Fabrication::ColdFormed; break;
    default: s_.Fabrication = TEC3Fabrication::Welded; break;
  }
  switch (b[67]) {
    case 'd': s_.Kind = TEC3SectionKind::I; break;
    case 'g': s_.Kind = TEC3SectionKind::CircularHollow; break;
    case 'h': s_.Kind = TEC3SectionKind::SolidCircular; break;
    case 'i': s_.Kind = TEC3SectionKind::SolidRectangle; break;
    case 'o': s_.Kind = TEC3SectionKind::RectangularHollow; break;
    default: s_.Kind = TEC3SectionKind::General; break;
  }
  const double A = s_.A, h = s_.H, bw = s_.B, tw = s_.Tw, tf = s_.Tf;
  const bool rolled = s_.Fabrication == TEC3Fabrication::Rolled;
  s_.R = 0;
  if (s_.Kind == TEC3SectionKind::I && rolled) {
    const double radicand = (A - (2 * tf * bw + (h - 2 * tf) * tw)) / kEC3FilletArea;
    if (radicand > 0) s_.R = std::sqrt(radicand);
  }
  const double r = s_.R;
  s_.Wely = s_.Iy / (h / 2);
  s_.Welz = s_.Iz / (bw / 2);
  switch (s_.Kind) {
    case TEC3SectionKind::I:
      s_.Wply = h * h * tw / 4 + tf * (bw - tw) * (h - tf);
      s_.Wplz = bw * bw * tf / 2 + tw * tw * (h - 2 * tf) / 4;
      if (rolled) {
        s_.Wply += kEC3FilletWplY2 * r * r * (h - 2 * tf) + kEC3FilletWplY3 * r * r * r;
        s_.Wplz += kEC3FilletWplZ3 * r * r * r + kEC3FilletWplY2 * tw * r * r;
      }
      s_.Avy = 2 * bw * tf;
      if (rolled)
        s_.Avz = 1.04 * h * tw;
      else if (s_.Fabrication == TEC3Fabrication::Welded)
        s_.Avz = (h - 2 * tf) * tw;
      break;
    case TEC3SectionKind::CircularHollow: {
      const double d = h - 2 * tw;
      s_.Wply = s_.Wplz = (h * h * h - d * d * d) / 6;
      s_.Avy = s_.Avz = 2 * A / kEC3Pi;
      break;
    }
    case TEC3SectionKind::SolidCircular:
      s_.Wply = s_.Wplz = h * h * h / 6;
      s_.Avy = s_.Avz = A;
      break;
    case TEC3SectionKind::SolidRectangle:
      s_.Wply = bw * h * h / 4;
      s_.Wplz = h * bw * bw / 4;
      s_.Avy = s_.Avz = A;
      break;
    case TEC3SectionKind::RectangularHollow:
      s_.Wply = 2 * tw * (h / 2 - tf) * (h / 2 - tf) + bw * tf * (h - tf);
      s_.Wplz = 2 * tf * (bw / 2 - tw) * (bw / 2 - tw) + h * tw * (bw - tw);
      s_.Avy = A * bw / (bw + h);
      s_.Avz = A * h / (bw + h);
      break;
    case TEC3SectionKind::General:
      s_.Wply = s_.Wely;
      s_.Wplz = s_.Welz;
      if (s_.Avy == 0) s_.Avy = 0.8 * A;
      if (s_.Avz == 0) s_.Avz = 0.8 * A;
      break;
  }
  // A cold-formed hollow section is checked as a welded one.
  if (s_.Fabrication == TEC3Fabrication::ColdFormed &&
      (s_.Kind == TEC3SectionKind::CircularHollow || s_.Kind == TEC3SectionKind::RectangularHollow))
    s_.Fabrication = TEC3Fabrication::Welded;
}

double TEC3Member::Epsilon() const { return std::sqrt(235 / (s_.Fy / 1000)); }

// --- Buckling ------------------------------------------------------------------

double TEC3Member::Phi(double lambda, double alpha) { return 0.5 * (1 + alpha * (lambda - 0.2) + lambda * lambda); }

double TEC3Member::Chi(double lambda, double phi) {
  return std::min(1.0, 1 / (phi + std::sqrt(phi * phi - lambda * lambda)));
}

double TEC3Member::Imperfection(TEC3Axis axis) const {
  const bool y = axis == TEC3Axis::Y;
  const double tf = s_.Tf * 1000;
  const bool rolled = s_.Fabrication == TEC3Fabrication::Rolled;
  switch (s_.Kind) {
    case TEC3SectionKind::I:
      if (rolled) {
        if (tf > 100) return 0.76;
        if (s_.H / s_.B > 1.2 && tf <= 40) return y ? 0.21 : 0.34;
        return y ? 0.34 : 0.49;
      }
      if (tf <= 40) return y ? 0.34 : 0.49;
      return y ? 0.49 : 0.76;
    case TEC3SectionKind::RectangularHollow:
      if (rolled) return 0.21;
      if (y && s_.B / s_.Tf < 30) return 0.49;
      if (!y && s_.H / s_.Tw < 30) return 0.49;
      return 0.34;
    case TEC3SectionKind::CircularHollow:
      return 0.76;
    default:
      return 0.49;
  }
}

double TEC3Member::C1Factor(double psi, double k, double zg) {
  if (k < 0.5 || k > 1 || zg != 0) return 1;
  const double c1 = (1.88 + 0.54 * (1 - k)) - (1.4 + 0.6 * (1 - k)) * psi + 0.52 * psi * psi;
  return std::min(c1, 2.7 + 0.9 * (1 - k));
}

// --- Classification --------------------------------------------------------------

void TEC3Member::WebStress(int32_t kase, double d, double& alpha, double& psi) const {
  const double fy = s_.Fy, tw = s_.Tw, A = s_.A;
  double nwMin = tw * d * fy;
  psi = -10;
  for (int32_t p = 1; p <= PointCount(); ++p) {
    const double* f = Forces(p, kase);
    const double n = f[0], my = std::fabs(f[4]);
    double nw = n * tw * d / A;
    if (my < 0.001 * s_.Wply * fy) nw = n <= -0.001 * A * fy ? -tw * d * fy : tw * d * fy;
    nwMin = std::min(nwMin, nw);
    double s1 = n / A - my / s_.Wely;
    const double s2 = n / A + my / s_.Wely;
    double pointPsi = -10;
    if (!(std::fabs(s1) <= 0.001 * fy && std::fabs(s2) <= 0.001 * fy)) {
      s1 = std::min(s1, -0.001 * fy);
      pointPsi = s2 / s1;
    }
    psi = std::max(psi, pointPsi);
  }
  const double x = -nwMin / (fy * tw);
  alpha = std::max(0.001, x / d + (d - x) / (2 * d));
}

bool TEC3Member::IsTensionOnly(int32_t kase) const {
  double smallest = 0;
  for (int32_t p = 1; p <= PointCount(); ++p) {
    const double n = Forces(p, kase)[0];
    smallest = p == 1 ? n : std::min(smallest, n);
  }
  return smallest >= -0.0001 * s_.A * s_.Fy;
}

int32_t TEC3Member::Classify(int32_t kase, double eps) const {
  // The class of a slenderness against the limits of classes 1, 2 and 3
  // (a slenderness equal to a limit passes).
  auto byLimits = [](double slenderness, double l1, double l2, double l3) {
    return slenderness <= l1 ? 1 : slenderness <= l2 ? 2 : slenderness <= l3 ? 3 : 4;
  };
  const bool rolled = s_.Fabrication == TEC3Fabrication::Rolled;
  switch (s_.Kind) {
    case TEC3SectionKind::I: {
      const double d = WebDepth(), web = d / s_.Tw;
      double alpha = 0, psi = 0;
      WebStress(kase, d, alpha, psi);
      int32_t webClass = 4;
      if (alpha > 0.5 ? web <= 396 * eps / (13 * alpha - 1) : web <= 36 * eps / alpha)
        webClass = 1;
      else if (alpha > 0.5 ? web <= 456 * eps / (13 * alpha - 1) : web <= 41.5 * eps / alpha)
        webClass = 2;
      else if (psi > -1 ? web <= 42 * eps / (0.67 + 0.33 * psi) : web <= 62 * eps * (1 - psi) * std::sqrt(-psi))
        webClass = 3;
      const double flange = (s_.B / 2) / s_.Tf;
      const int32_t flangeClass =
          rolled ? byLimits(flange, 10 * eps, 11 * eps, 15 * eps) : byLimits(flange, 9 * eps, 10 * eps, 14 * eps);
      return std::max(webClass, flangeClass);
    }
    case TEC3SectionKind::RectangularHollow: {
      const double web = (rolled ? s_.H - 3 * s_.Tf : s_.H - 2 * s_.Tf) / s_.Tw;
      const int32_t webClass = IsTensionOnly(kase) ? byLimits(web, 72 * eps, 83 * eps, 124 * eps)
                                                   : byLimits(web, 33 * eps, 38 * eps, 42 * eps);
      const double flange = (rolled ? s_.B - 3 * s_.Tw : s_.B) / s_.Tf;
      return std::max(webClass, byLimits(flange, 33 * eps, 38 * eps, 42 * eps));
    }
    case TEC3SectionKind::CircularHollow: {
      const double e2 = eps * eps;
      return byLimits(s_.H / s_.Tw, 50 * e2, 70 * e2, 90 * e2);
    }
    case TEC3SectionKind::SolidCircular:
      return 1;
    case TEC3SectionKind::SolidRectangle:
      return 2;
    case TEC3SectionKind::General:
      return 3;
  }
  return 3;
}

// --- Moment shape along the member ----------------------------------------------

double TEC3Member::Moment(int32_t point, int32_t kase, TEC3Axis axis) const {
  return Forces(point, kase)[axis == TEC3Axis::Y ? 4 : 5];
}

double TEC3Member::EndMomentRatio(int32_t kase, TEC3Axis axis) const {
  if (PointCount() < 1) return 1;
  const double ms = Moment(1, kase, axis), me = Moment(PointCount(), kase, axis);
  const double m1 = std::fabs(me) > std::fabs(ms) ? me : ms;
  const double m2 = std::fabs(me) > std::fabs(ms) ? ms : me;
  const double mply = s_.Wply * s_.Fy / gammaM0_;
  return std::fabs(m1) >= 0.0001 * mply ? m2 / m1 : 1;
}

void TEC3Member::MomentRange(int32_t kase, TEC3Axis axis, double& deviation, double& range) const {
  deviation = 0;
  range = 0;
  if (PointCount() < 1) return;
  const double ms = Moment(1, kase, axis), me = Moment(PointCount(), kase, axis), L = Length();
  double largest = 0, smallest = 0;
  for (int32_t p = 1; p <= PointCount(); ++p) {
    const double m = Moment(p, kase, axis);
    const double line = L > 0 ? ms + (me - ms) * Position(p) / L : ms;
    deviation = std::max(deviation, std::fabs(line - m));
    largest = std::max(largest, m);
    smallest = std::min(smallest, m);
  }
  range = std::fabs(largest) + std::fabs(smallest);
}

double TEC3Member::BetaM(int32_t kase, TEC3Axis axis) const {
  const double betaPsi = 1.8 - 0.7 * EndMomentRatio(kase, axis);
  double deviation = 0, range = 0;
  MomentRange(kase, axis, deviation, range);
  const double mply = s_.Wply * s_.Fy / gammaM0_;
  if (range >= 0.0001 * mply) return betaPsi + (deviation / range) * (1.35 - betaPsi);
  return 1.1;
}

// --- Design values, resistances, ratios -------------------------------------------

TEC3DesignValues TEC3Member::DesignValues(int32_t point, int32_t kase) const {
  const double* f = Forces(point, kase);
  TEC3DesignValues d;
  d.NtSd = f[0] > 0 ? f[0] : 0;
  d.NcSd = f[0] < 0 ? -f[0] : 0;
  d.VySd = std::fabs(f[1]);
  d.VzSd = std::fabs(f[2]);
  d.MySd = std::fabs(f[4]);
  d.MzSd = std::fabs(f[5]);
  const double a = Amplification(kase);
  if (a > 0) {
    d.MySd /= 1 - 1 / a;
    d.MzSd /= 1 - 1 / a;
  }
  d.MeffySd = std::max(0.0, (d.MySd / s_.Wely - 0.8 * d.NtSd / s_.A) * s_.Wely);
  return d;
}

TEC3Resistances TEC3Member::Resistances(int32_t point, int32_t kase, int32_t sectionClass,
                                        const TEC3DesignValues& d) {
  (void)point;
  TEC3Resistances r = CaseResistances(kase, sectionClass);
  PointResistances(r, d);
  return r;
}

TEC3Resistances TEC3Member::CaseResistances(int32_t kase, int32_t sectionClass) {
  TEC3Resistances r;
  const double fy = s_.Fy, A = s_.A, E = s_.E, L = Length();
  const double g0 = gammaM0_, g1 = kGammaM1;
  // 1. Axial resistances (the net area is the whole area).
  r.NtRd = A * fy / g0;
  r.NplRd = A * fy / g0;
  // 2. Flexural buckling, betaA = 1.
  const double lambda1 = kEC3Pi * std::sqrt(E / fy);
  r.LambdaY = (ky_ * L / std::sqrt(s_.Iy / A)) / lambda1;
  r.LambdaZ = (kz_ * L / std::sqrt(s_.Iz / A)) / lambda1;
  r.ChiY = Chi(r.LambdaY, Phi(r.LambdaY, Imperfection(TEC3Axis::Y)));
  r.ChiZ = Chi(r.LambdaZ, Phi(r.LambdaZ, Imperfection(TEC3Axis::Z)));
  r.NbyRd = r.ChiY * A * fy / g1;
  r.NbzRd = r.ChiZ * A * fy / g1;
  r.NbRd = std::min(r.ChiY, r.ChiZ) * A * fy / g1;
  r.NcRd = std::min(r.NbRd, r.NplRd);
  // 3. Shear.
  r.VplyRd = (fy / kEC3Sqrt3) * s_.Avy / g0;
  r.VplzRd = (fy / kEC3Sqrt3) * s_.Avz / g0;
  r.VyRd = r.VplyRd;
  r.VzRd = r.VplzRd;
  // 4. Shear buckling of the web.
  const double eps = Epsilon();
  if (IOrBox()) {
    const double dw = WebDepth();
    const double ad = stiffeners_ / dw;
    kTau_ = stiffeners_ <= 0 ? 5.34 : ad >= 1 ? 5.34 + 4 / (ad * ad) : 4 + 5.34 / (ad * ad);
    const double lambdaW = (dw / s_.Tw) / (37.4 * eps * std::sqrt(kTau_));
    const double tau = fy / kEC3Sqrt3;
    const double tauBa = lambdaW <= 0.8  ? tau
                         : lambdaW < 1.2 ? (1 - 0.625 * (lambdaW - 0.8)) * tau
                                         : (0.9 / lambdaW) * tau;
    r.VbaRd = dw * s_.Tw * tauBa / g1;
    r.VzRd = std::min(r.VbaRd, r.VplzRd);
  }
  // 5. Moments.
  r.MplyRd = s_.Wply * fy / g0;
  r.MplzRd = s_.Wplz * fy / g0;
  r.MelyRd = s_.Wely * fy / g0;
  r.MelzRd = s_.Welz * fy / g0;
  const bool plastic = sectionClass <= 2;
  r.McyRd = plastic ? r.MplyRd : r.MelyRd;
  r.MczRd = plastic ? r.MplzRd : r.MelzRd;
  // 6. Flange moment, before the axial force of a point reduces it.
  if (IOrBox()) r.MfRd = s_.B * s_.Tf * fy * (s_.H - s_.Tf);
  // 7.
  r.BetaW = plastic ? 1 : s_.Wely / s_.Wply;
  r.AlphaLT = s_.Fabrication == TEC3Fabrication::Rolled ? 0.21 : 0.49;
  // 8. C1, computed once for the member when not given.
  if (c1Param_ != 0) {
    c1_ = c1Param_;
  } else if (!c1Known_) {
    double deviation = 0, range = 0;
    MomentRange(kase, TEC3Axis::Y, deviation, range);
    c1_ = std::fabs(deviation) >= 0.0001 * r.MplyRd ? 1 : C1Factor(EndMomentRatio(kase, TEC3Axis::Y), kz_, za_);
    c1Known_ = true;
  }
  // 9. Lateral-torsional buckling (zs = 0).
  const double k = kz_, zg = za_, G = E / (2 * (1 + s_.Nu));
  const double kl2 = (k * L) * (k * L);
  const double c2zg = c2_ * zg;
  const double pi2EIz = kEC3Pi * kEC3Pi * E * s_.Iz;
  r.Mcr = c1_ * (pi2EIz / kl2) *
          (std::sqrt((k / kw_) * (k / kw_) * s_.Iw / s_.Iz + kl2 * G * s_.It / pi2EIz + c2zg * c2zg) - c2zg);
  r.LambdaLT = std::sqrt(r.BetaW * s_.Wply * fy / r.Mcr);
  r.ChiLT = Chi(r.LambdaLT, Phi(r.LambdaLT, r.AlphaLT));
  r.MbRd = r.ChiLT * r.BetaW * s_.Wply * fy / g1;
  // 10. The factors of the interaction (the axial force of a point
  // finishes them).
  const TCaseShape& shape = CaseShape(kase);
  const double betaMy = shape.BetaMy, betaMz = shape.BetaMz;
  r.MuLT = std::max(0.0, std::min(0.9, 0.15 * r.LambdaZ * betaMy - 0.15));
  r.MuY = r.LambdaY * (2 * betaMy - 4);
  r.MuZ = r.LambdaZ * (2 * betaMz - 4);
  if (plastic) {
    r.MuY += (s_.Wply - s_.Wely) / s_.Wely;
    r.MuZ += (s_.Wplz - s_.Welz) / s_.Welz;
  }
  r.MuY = std::min(r.MuY, 0.9);
  r.MuZ = std::min(r.MuZ, 0.9);
  return r;
}

void TEC3Member::PointResistances(TEC3Resistances& r, const TEC3DesignValues& d) const {
  const double fy = s_.Fy, A = s_.A;
  // 6. The flange moment under a large axial force.
  const double nsd = std::max(d.NtSd, d.NcSd);
  if (IOrBox() && (nsd > 0.25 * r.NplRd || nsd > 0.5 * (A - 2 * s_.B * s_.Tf) * fy))
    r.MfRd *= 1 - (nsd / r.NplRd) * (nsd / r.NplRd);
  // 10.
  r.KLT = std::min(1.0, 1 - r.MuLT * d.NcSd / (r.ChiZ * A * fy));
  r.Ky = std::min(1.5, 1 - r.MuY * d.NcSd / (r.ChiY * A * fy));
  if (r.Ky < 0) r.Ky = 0.1;
  r.Kz = std::min(1.5, 1 - r.MuZ * d.NcSd / (r.ChiZ * A * fy));
  if (r.Kz < 0) r.Kz = 0.1;
}

void TEC3Member::Ratios(const TEC3DesignValues& d, const TEC3Resistances& r, int32_t sectionClass,
                        double ratios[6]) const {
  const double f0 = s_.Fy / gammaM0_, g = gammaM0_ / kGammaM1;
  const bool plastic = sectionClass <= 2;
  // 1. Axial force, shear and bending of the cross-section.
  const bool tension = d.NcSd == 0;
  const double n = tension ? d.NtSd : d.NcSd, nRd = tension ? r.NtRd : r.NplRd;
  if (d.VySd <= r.VplyRd / 2 && d.VzSd <= r.VplzRd / 2) {
    ratios[0] = plastic ? n / nRd + d.MySd / r.MplyRd + d.MzSd / r.MplzRd
                        : n / (s_.A * f0) + d.MySd / (s_.Wely * f0) + d.MzSd / (s_.Welz * f0);
  } else {
    double mvy = r.McyRd;
    if (d.VzSd > r.VplzRd / 2) {
      double rho = (2 * d.VzSd / r.VplzRd - 1) * (2 * d.VzSd / r.VplzRd - 1);
      if (s_.Tw > 0) {
        const double webTerm = s_.Avz * s_.Avz / (4 * s_.Tw);
        const double q = s_.Wply / webTerm;
        if (rho >= q) rho = 0.999999999999 * q;
        mvy = std::min(r.McyRd, (s_.Wply - rho * webTerm) * f0);
      } else {
        // A section without a web thickness (solid sections): the shear
        // area is the whole section, whose yield strength shear reduces.
        if (rho >= 1) rho = 0.999999999999;
        mvy = std::min(r.McyRd, (1 - rho) * s_.Wply * f0);
      }
    }
    double mvz = r.MczRd;
    if (d.VySd > r.VplyRd / 2) {
      double rho = (2 * d.VySd / r.VplyRd - 1) * (2 * d.VySd / r.VplyRd - 1);
      if (rho >= 1) rho = 0.999999999999;
      mvz = std::min(r.MczRd, (1 - rho) * s_.Wplz * f0);
    }
    ratios[0] = n / nRd + d.MySd / mvy + d.MzSd / mvz;
  }
  // 2. Compression, bending and flexural buckling.
  ratios[1] = d.NcSd / r.NbRd + r.Ky * d.MySd / (g * r.McyRd) + r.Kz * d.MzSd / (g * r.MczRd);
  // 3. Axial force, bending and lateral-torsional buckling.
  ratios[2] = d.NtSd > 0 ? d.NtSd / r.NplRd + r.KLT * d.MeffySd / r.MbRd + r.Kz * d.MzSd / (g * r.MczRd)
                         : d.NcSd / r.NbzRd + r.KLT * d.MySd / r.MbRd + r.Kz * d.MzSd / (g * r.MczRd);
  // 4, 5. Shear.
  ratios[3] = d.VySd / r.VyRd;
  ratios[4] = d.VzSd / r.VzRd;
  // 6. Shear, bending and axial force of I and box sections.
  ratios[5] = 0;
  if (IOrBox()) {
    const double nsd = std::max(d.NtSd, d.NcSd);
    const bool reduce = nsd > 0.25 * r.NplRd || nsd > 0.5 * (s_.A - 2 * s_.B * s_.Tf) * s_.Fy;
    const double nFactor = 1 - (nsd / r.NplRd) * (nsd / r.NplRd);
    const double rho = 1 - (2 * d.VzSd / r.VbaRd - 1) * (2 * d.VzSd / r.VbaRd - 1);
    double resistance;
    if (d.MySd <= r.MfRd)
      resistance = r.MfRd;
    else if (d.VzSd > 0.5 * r.VbaRd)
      resistance = ((reduce ? nFactor * r.MplyRd : r.MplyRd) - r.MfRd) * rho + r.MfRd;
    else
      resistance = reduce ? nFactor * r.MplyRd : r.MplyRd;
    if (d.MySd == 0)
      ratios[5] = 0;
    else if (resistance > 0)
      ratios[5] = d.MySd / resistance;
    else
      // An axial force at or past the plastic resistance leaves no moment
      // resistance: the axial force alone decides.
      ratios[5] = nsd / r.NplRd;
  }
}

const TEC3Member::TCaseShape& TEC3Member::CaseShape(int32_t kase) {
  if (cases_.size() < size_t(CaseCount())) cases_.resize(size_t(CaseCount()));
  TCaseShape& shape = cases_[size_t(kase - 1)];
  if (!shape.Known) {
    shape.SectionClass = Classify(kase, Epsilon());
    shape.BetaMy = BetaM(kase, TEC3Axis::Y);
    shape.BetaMz = BetaM(kase, TEC3Axis::Z);
    shape.Known = true;
  }
  return shape;
}

bool TEC3Member::Checkable() const {
  const TEC3Section& s = s_;
  if (!(s.E > 0 && s.Fy > 0 && s.A > 0 && s.Iy > 0 && s.Iz > 0 && s.H > 0 && s.B > 0)) return false;
  if (!(s.Wely > 0 && s.Welz > 0 && s.Wply > 0 && s.Wplz > 0 && s.Avy > 0 && s.Avz > 0)) return false;
  if (!(Length() > 0 && kz_ > 0 && kw_ > 0 && gammaM0_ > 0)) return false;
  if (IOrBox() && !(s.Tw > 0 && s.Tf > 0 && WebDepth() > 0)) return false;
  if (s.Kind == TEC3SectionKind::CircularHollow && !(s.Tw > 0)) return false;
  return EC3Finite({s.Nu, s.It, s.Iw, ky_, c1Param_, c2_, za_, stiffeners_});
}

int32_t TEC3Member::CheckCase(int32_t point, int32_t kase) {
  const double a = Amplification(kase);
  if (checkable_ < 0) checkable_ = Checkable() ? 1 : 0;
  if (checkable_ == 0 || (a > 0 && a <= 1)) return kSteelCheckZeroDivisor;
  const TEC3DesignValues d = DesignValues(point, kase);
  if (Reporting()) {
    AxialLine(Forces(point, kase)[0]);
    ValueLine("VzSd  = ", d.VzSd, " [kN]");
    ValueLine("VySd  = ", d.VySd, " [kN]");
    ValueLine("MySd  = ", d.MySd, " [kNm]");
    ValueLine("MzSd  = ", d.MzSd, " [kNm]");
    ValueLine("MeffySd=", d.MeffySd, " [kNm]");
  }
  const int32_t sectionClass = CaseShape(kase).SectionClass;
  if (sectionClass >= 4) return kSteelCheckClass4;
  if (Reporting()) Line(std::to_string(sectionClass) + ". keresztmetszeti osztály (5.3.1. Táblázat)");
  TCaseShape& shape = cases_[size_t(kase - 1)];
  if (!shape.ResistancesKnown) {
    shape.Resistances = CaseResistances(kase, sectionClass);
    shape.ResistancesKnown = true;
  }
  TEC3Resistances r = shape.Resistances;
  PointResistances(r, d);
  if (!EC3Finite({r.Mcr, r.LambdaLT, r.ChiLT, r.MbRd, r.VbaRd, r.MfRd}) || !(r.Mcr > 0) || !(r.MbRd > 0) ||
      !(r.NbRd > 0) || !(r.VzRd > 0) || (IOrBox() && !(r.VbaRd > 0)))
    return kSteelCheckZeroDivisor;
  if (Reporting()) WriteResistances(r);
  double ratios[6];
  Ratios(d, r, sectionClass, ratios);
  if (Reporting()) WriteChecks(ratios);
  const double columns[kColumns][2] = {
      {ratios[0], 1},     {ratios[1], 1},      {ratios[2], 1},        {ratios[3], 1},
      {ratios[4], 1},     {ratios[5], 1},      {std::max(d.NtSd, d.NcSd), r.NplRd},
      {d.VySd, r.VplyRd}, {d.VzSd, r.VplzRd},  {d.VzSd, r.VbaRd},     {d.MySd, r.MelyRd},
      {d.MzSd, r.MelzRd}, {d.MySd, r.MplyRd},  {d.MzSd, r.MplzRd},    {d.NcSd, r.NbyRd},
  };
  SetResults(point, kase, &columns[0][0]);
  return kSteelCheckOk;
}

void TEC3Member::WriteResistances(const TEC3Resistances& r) {
  BeginResistances();
  ResistanceLine("NtRd  = ", r.NtRd, " [kN],  (EC3 5.4.3)");
  ResistanceLine("NcRd  = ", r.NcRd, " [kN],  (EC3 5.4.4)");
  ResistanceLine("NplRd = ", r.NplRd, " [kN],  (EC3 5.4.3)");
  ResistanceLine("NbzRd = ", r.NbzRd, " [kN],  (EC3 5.5.1.1)");
  ResistanceLine("VplyRd= ", r.VplyRd, " [kN],  (EC3 5.4.6)");
  ResistanceLine("VplzRd= ", r.VplzRd, " [kN],  (EC3 5.4.6)");
  ResistanceLine("VbaRd = ", r.VbaRd, "[kN],  (EC 5.6.3)");
  ResistanceLine("MplyRd= ", r.MplyRd, " [kNm], (EC3 5.4.5)");
  ResistanceLine("MfRd  = ", r.MfRd, " [kNm], (EC3 5.6.7.2)");
  ResistanceLine("MplzRd= ", r.MplzRd, " [kNm], (EC3 5.4.5)");
  ResistanceLine("Mcr   = ", r.Mcr, " [kNm], (EC3 F1.3)");
  ResistanceLine("MbRd  = ", r.MbRd, " [kNm], (EC3 5.5.2)");
}

void TEC3Member::WriteChecks(const double ratios[6]) {
  BeginChecks();
  CheckLine("Normálerő-nyírás-hajlítás:      ", ratios[0], "<=1, MEGFELEL (EC3 5.4.8, 5.4.9)",
            ">1, NEM FELEL MEG (EC3 5.4.8, 5.4.9)");
  CheckLine("Nyomás-hajlítás-kihajlás:       ", ratios[1], "<=1, MEGFELEL (EC3 5.5.4)",
            "> 1, NEM FELEL MEG (EC3 5.5.4)");
  CheckLine("Normálerő-hajlítás-kifordulás:  ", ratios[2], "<=1, MEGFELEL (EC3 5.5.4)",
            "> 1, NEM FELEL MEG (EC3 5.5.4)");
  CheckLine("Nyírás /y:                      ", ratios[3], "<=1, MEGFELEL (EC3 5.4.6)",
            "> 1, NEM FELEL MEG (EC3 5.4.6)");
  CheckLine("Nyírás /z:                      ", ratios[4], "<=1, MEGFELEL (EC3 5.4.6, 5.6.3)",
            "> 1, NEM FELEL MEG (EC3 5.4.6, 5.6.3)");
  if (IOrBox())
    CheckLine("Nyírás/z, hajlítás/y, normálerő:", ratios[5], "<=1, MEGFELEL (EC3 5.6.7.2)",
              "> 1, NEM FELEL MEG (EC3 5.6.7.2)");
  EndChecks();
}
