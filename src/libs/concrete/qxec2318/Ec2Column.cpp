#include "libs/concrete/qxec2318/Ec2Column.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "libs/concrete/qxbet318/KolWap.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxec2318/Ec2Detailing.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

namespace {

// Five-point Gauss-Legendre rule on [−1, 1]: exact for the parabola of
// n = 2 and its moment, close for the other exponents.
constexpr double kEc2ColGaussPoints[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                          0.9061798459386640};
constexpr double kEc2ColGaussWeights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                           0.4786286704993665, 0.2369268850561891};
constexpr int kEc2ColRootSteps = 100;  // trials of a root search
constexpr int kEc2ColCurvaturePasses = 30;

// The root of an increasing f between lo (f < 0) and hi (f ≥ 0) by the
// Illinois variant of regula falsi (a bisection where the secant leaves the
// bracket); ends on the side where f ≥ 0, within the tolerance of it or
// after kEc2ColRootSteps trials.
template <typename F>
double Ec2ColRoot(const F& f, double lo, double flo, double hi, double fhi, double tolerance) {
  int side = 0;
  for (int i = 0; i < kEc2ColRootSteps && fhi > tolerance; ++i) {
    double x = (lo * fhi - hi * flo) / (fhi - flo);
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    if (!(x > lo && x < hi)) break;
    const double fx = f(x);
    if (fx >= 0.0) {
      hi = x;
      fhi = fx;
      if (side == 1) flo *= 0.5;
      side = 1;
    } else {
      lo = x;
      flo = fx;
      if (side == -1) fhi *= 0.5;
      side = -1;
    }
  }
  return hi;
}

// Force (compression positive) and moment about mid-depth of the strain
// state u in (0, 1): the compression zone depth x = h·u/(1 − u); up to the
// depth the top strain is εcu2 (or the steel strain is εud, pivot A), beyond
// it the strain εc2 at (1 − εc2/εcu2)·h (pivot C).
void Ec2ColStress(const ColumnSection& s, double As, double u, double* N, double* M) {
  const ConcreteClass& c = s.concrete;
  const double h = s.h, d = h - s.a, x = h * u / (1.0 - u);
  // Strain at depth y is k·(x − y); εc2 is reached at the depth yc.
  double k = 0.0, yc = 0.0;
  if (x <= h) {
    k = c.epsCu2 / x;
    if (k * (d - x) > s.epsUd) k = s.epsUd / (d - x);
    yc = std::max(0.0, x - c.epsC2 / k);
  } else {
    yc = (1.0 - c.epsC2 / c.epsCu2) * h;
    k = c.epsC2 / (x - yc);
  }
  // The block above yc carries fcd; the parabola below it down to the
  // neutral axis or the bottom face is integrated by Gauss points.
  const double ye = std::min(x, h);
  double n = s.fcd * s.b * yc, m = s.fcd * s.b * yc * (0.5 * h - 0.5 * yc);
  if (ye > yc) {
    const double half = 0.5 * (ye - yc), middle = 0.5 * (ye + yc);
    for (int i = 0; i < 5; ++i) {
      const double y = middle + half * kEc2ColGaussPoints[i];
      const double force = -ParabolaRectangleStress(c, s.fcd, -k * (x - y)) * s.b * half * kEc2ColGaussWeights[i];
      n += force;
      m += force * (0.5 * h - y);
    }
  }
  for (const double y : {s.a, d}) {
    const double sigma = std::clamp(s.Es * k * (x - y), -s.fyd, s.fyd);
    n += 0.5 * As * sigma;
    m += 0.5 * As * sigma * (0.5 * h - y);
  }
  *N = n;
  *M = m;
}

}  // namespace

bool SymmetricCapacity(const ColumnSection& s, double As, double N, double* MRd) {
  const double lo = 1e-9, hi = 1.0 - 1e-12;
  double nLo = 0.0, nHi = 0.0, m = 0.0;
  Ec2ColStress(s, As, lo, &nLo, &m);
  Ec2ColStress(s, As, hi, &nHi, &m);
  if (nLo > N || nHi < N) return false;
  auto excess = [&](double u) {
    double n = 0.0, moment = 0.0;
    Ec2ColStress(s, As, u, &n, &moment);
    return n - N;
  };
  const double u = Ec2ColRoot(excess, lo, nLo - N, hi, nHi - N, 1e-8 * s.b * s.h * s.fcd);
  double n = 0.0;
  Ec2ColStress(s, As, u, &n, &m);
  *MRd = std::fabs(m);
  return true;
}

int32_t SymmetricReinforcement(const ColumnSection& s, double N, double M, double* As) {
  *As = 0.0;
  if (!Finite(N) || !Finite(M) || !Positive(s.b) || !Positive(s.h) || !NonNegative(s.a) || !(s.a < 0.5 * s.h))
    return kColumnUnusable;
  const double target = std::fabs(M);
  // Steel that leaves N out of reach counts as falling short by the whole
  // moment (and a little more, so that it never looks sufficient).
  auto surplus = [&](double area) {
    double mrd = 0.0;
    return SymmetricCapacity(s, area, N, &mrd) ? mrd - target : -target - 1.0;
  };
  const double none = surplus(0.0);
  if (none >= 0.0) return kColumnDesignFound;
  const double most = s.b * s.h;
  double mrd = 0.0;
  if (!SymmetricCapacity(s, most, N, &mrd)) return kColumnForceOutOfReach;
  if (mrd < target) return kColumnMomentOutOfReach;
  *As = Ec2ColRoot(surplus, 0.0, none, most, mrd - target, 1e-8 * s.b * s.h * s.h * s.fcd);
  return kColumnDesignFound;
}

namespace {

constexpr int kEc2ColAddMessageSlot = 4;  // void slot of the basics library's message entry
using Ec2ColAddMessage = decltype(&BETON_Kolwap_Add_Error_Warning);

constexpr int32_t kEc2ColDesignFailed = 40;  // + the status of the design
constexpr int32_t kEc2ColNoEccentricity = 93;
constexpr int32_t kEc2ColAboveMaximum = 37;
constexpr double kEc2ColMaxSteelRatio = 0.04;   // 9.5.2(3), 9.6.2(1)
constexpr double kEc2ColMinSteelRatio = 0.002;  // 9.5.2(2), 9.6.2(1)
constexpr double kEc2ColBarSpacing = 300.0;

// The column's second-order values for one bending direction.
struct ColumnDirection {
  double l0, lambda, lambdaLim, n;
  bool slender;
  double ei;        // imperfection eccentricity θi·l0/2
  double e0;        // first-order eccentricity at the critical section, M0Ed/N (without ei)
  double e2;        // (1/r)·l0²/10
  double emin;      // max(h/30, 20)
  double MEd;       // design moment
  double As;        // total symmetric steel
  int32_t status;   // of the symmetric design
  int32_t passes;   // passes of the Kr iteration
};

constexpr int kEc2ColBiaxialSteps = 40;

// The exponent a of (5.39) for a rectangle: 1 up to NEd/NRd = 0.1, 1.5 at
// 0.7, 2 from 1.0, linear between.
double Ec2ColBiaxialExponent(double ratio) {
  if (ratio <= 0.1) return 1.0;
  if (ratio <= 0.7) return 1.0 + 0.5 * (ratio - 0.1) / 0.6;
  if (ratio <= 1.0) return 1.5 + 0.5 * (ratio - 0.7) / 0.3;
  return 2.0;
}

// The left side of (5.39) with the steel As[i] of each direction's faces;
// NRd = Ac·fcd + As·fyd. Infinite where a direction cannot carry N.
double Ec2ColInteraction(const ColumnSection* s, const double* As, const double* MEd, double N) {
  const double NRd = s[0].b * s[0].h * s[0].fcd + (As[0] + As[1]) * s[0].fyd;
  const double a = Ec2ColBiaxialExponent(N / NRd);
  double sum = 0.0;
  for (int i = 0; i < 2; ++i) {
    double mrd = 0.0;
    if (!SymmetricCapacity(s[i], As[i], N, &mrd) || !(mrd > 0.0)) return HUGE_VAL;
    sum += std::pow(MEd[i] / mrd, a);
  }
  return sum;
}

// 5.8.9: the steel of both directions raised in proportion until (5.39)
// holds, unless the two slenderness ratios lie within a factor 2 of each
// other and the ratio of the relative eccentricities is at most 0.2 or at
// least 5 (5.38a, b); from at least half the minimum area per direction.
// False when even the gross area in steel does not satisfy it.
bool Ec2ColBiaxial(const ColumnSection* s, const double* lambda, const double* MEd, double N, double AsMin,
                   double* As) {
  const double ratio = (MEd[0] / s[0].h) / (MEd[1] / s[1].h);
  if (lambda[0] <= 2.0 * lambda[1] && lambda[1] <= 2.0 * lambda[0] && (ratio <= 0.2 || ratio >= 5.0)) return true;
  if (Ec2ColInteraction(s, As, MEd, N) <= 1.0) return true;
  const double base[2] = {std::max(As[0], 0.5 * AsMin), std::max(As[1], 0.5 * AsMin)};
  auto holds = [&](double t) {
    const double trial[2] = {t * base[0], t * base[1]};
    return Ec2ColInteraction(s, trial, MEd, N) <= 1.0;
  };
  double lo = 1.0, hi = s[0].b * s[0].h / (base[0] + base[1]);
  if (!(base[0] + base[1] > 0.0) || !holds(hi)) return false;
  if (holds(lo)) {
    hi = lo;
  } else {
    for (int i = 0; i < kEc2ColBiaxialSteps; ++i) {
      const double mid = 0.5 * (lo + hi);
      (holds(mid) ? hi : lo) = mid;
    }
  }
  As[0] = hi * base[0];
  As[1] = hi * base[1];
  return true;
}

bool Ec2ColUsable(const KolWapInvoer& in) {
  bool usable = Positive(in.length) && Positive(in.b) && Positive(in.h) && NonNegative(in.cover) &&
                NonNegative(in.dm) && NonNegative(in.ds) && Positive(in.n);
  for (int i = 0; i < 2; ++i) {
    usable = usable && Positive(in.bucklingFactor[i]);
    for (int j = 0; j < 3; ++j) usable = usable && Finite(in.moments[i][j]);
  }
  ConcreteClass c;
  return usable && ConcreteClassOf(in.fck, &c) && UsableSteelStrength(in.fyk);
}

}  // namespace

}  // namespace ec2

void EC2_KolWap_Perc(BetonDllTable* table, KolWapInvoer* input, KolWapResultaat* result) {
  using namespace ec2;
  if (!input || !result) return;
  const KolWapInvoer& in = *input;
  KolWapResultaat& out = *result;
  const auto addEntry = BetonVoidEntry<Ec2ColAddMessage>(table, kEc2ColAddMessageSlot);
  auto add = [&](int32_t code, int32_t level) {
    if (addEntry) addEntry(table, input, result, code, level);
  };
  const bool wall = in.memberType == concrete::kMemberWall;
  const int directions = in.loadKind == 1 || wall ? 1 : 2;
  auto designNothing = [&] {
    for (int i = 0; i < directions; ++i) {
      out.percentage[i] = 0.0;
      out.requiredArea[i] = 0.0;
    }
  };
  const int16_t arrangement = in.arrangement;
  if (arrangement == 2 || arrangement == 3 || arrangement < 1 || arrangement > 6) {
    add(kEc2ColNoEccentricity, 10);
    designNothing();
    return;
  }
  const double a = in.cover + in.ds + 0.5 * in.dm;
  if (!Ec2ColUsable(in) || (!wall && in.shape != 1) || !(a < 0.5 * std::min(+in.b, +in.h))) {
    add(kEc2ColDesignFailed + kColumnUnusable, 9);
    designNothing();
    return;
  }

  ConcreteClass c;
  ConcreteClassOf(in.fck, &c);
  const double fck = in.fck, fyk = in.fyk, b = in.b, h = in.h, l = in.length, N = in.n;
  const double fcd = DesignConcreteStrength(fck), fyd = DesignSteelStrength(fyk);
  const double Ac = b * h;
  out.fb = fcd;
  out.fykClass = fyk;
  out.fs = fyd;
  out.es = kSteelModulus;
  out.epsSu = 0.9 * kDefaultEpsUk;
  out.epsBu = c.epsCu2;
  out.barDistance = a;
  out.ac = Ac;
  double smax = kEc2ColBarSpacing;
  if (wall) EC2_max_hoh(table, concrete::kMemberWall, b, h, in.dm, 0, &smax);
  out.smax = smax;
  out.dr = wall ? 0.0 : EC2_5_4_1_2_1_h1(table);
  const double AsMin = wall ? kEc2ColMinSteelRatio * Ac : std::max(0.10 * N / fyd, kEc2ColMinSteelRatio * Ac);

  // 5.2(5): θi = θ0·αh with θ0 = 1/200, αh = 2/√l within 2/3 and 1 (l in
  // metres), αm = 1 for an isolated member.
  const double alphaH = std::clamp(2.0 / std::sqrt(l / 1000.0), 2.0 / 3.0, 1.0);
  const double theta = alphaH / 200.0;
  const double n = N / (Ac * fcd);
  const double width[2] = {b, h}, depth[2] = {h, b};
  ColumnSection sections[2];
  ColumnDirection direction[2] = {};
  for (int i = 0; i < directions; ++i) {
    double m[3];
    for (int j = 0; j < 3; ++j) {
      m[j] = in.moments[i][j];
      out.designMoment[i][j] = std::fabs(m[j]);
    }
    out.momentByN[i] = std::max({std::fabs(m[0]), std::fabs(m[1]), std::fabs(m[2])}) / N;
    const double D = depth[i];
    const double inertia = width[i] * D * D * D / 12.0;
    out.inertia[i] = inertia;

    ColumnDirection& r = direction[i];
    r.l0 = in.bucklingFactor[i] * l;
    r.lambda = r.l0 / (D / std::sqrt(12.0));
    r.n = n;
    // M02 the larger end moment, rm = M01/M02 signed (5.8.3.1(1), 5.8.8.2(2)).
    const bool firstLarger = std::fabs(m[0]) >= std::fabs(m[2]);
    const double M02 = firstLarger ? m[0] : m[2], M01 = firstLarger ? m[2] : m[0];
    const bool braced = arrangement == 1;
    const double rm = braced && in.endMomentOption != 1 && M02 != 0.0 ? M01 / M02 : 1.0;
    const double C = braced ? 1.7 - rm : 0.7;
    r.lambdaLim = 20.0 * 0.7 * 1.1 * C / std::sqrt(n);
    r.slender = r.lambda > r.lambdaLim;
    r.ei = theta * r.l0 / 2.0;
    const double M0e = braced ? std::max(0.6 * std::fabs(M02) + 0.4 * rm * std::fabs(M02), 0.4 * std::fabs(M02))
                              : std::fabs(M02);
    const double M0Ed = std::max(M0e, std::fabs(m[1]));
    r.e0 = M0Ed / N;
    r.emin = std::max(D / 30.0, 20.0);

    sections[i] = ColumnSection{c, fcd, fyd, kSteelModulus, 0.9 * kDefaultEpsUk, width[i], D, a};
    const ColumnSection& s = sections[i];
    // 5.8.8.3: 1/r = Kr·Kφ·εyd/(0.45·d), Kφ = 1 + β·φef, Kr from the steel
    // of the previous pass, starting at 1; the steel only falls from pass
    // to pass, so the passes settle.
    const double beta = 0.35 + fck / 200.0 - r.lambda / 150.0;
    const double kPhi = std::max(1.0, 1.0 + beta * kColumnCreep);
    const double curvature0 = fyd / kSteelModulus / (0.45 * (D - a));
    double Kr = 1.0;
    for (r.passes = 1; r.passes <= kEc2ColCurvaturePasses; ++r.passes) {
      r.e2 = r.slender ? Kr * kPhi * curvature0 * r.l0 * r.l0 / 10.0 : 0.0;
      r.MEd = std::max({N * r.emin, std::fabs(M02) + N * r.ei, M0Ed + N * (r.ei + r.e2)});
      const double previous = r.As;
      r.status = SymmetricReinforcement(s, N, r.MEd, &r.As);
      if (r.status != kColumnDesignFound || !r.slender) break;
      const double nu = 1.0 + r.As * fyd / (Ac * fcd);
      const double next = std::clamp((nu - n) / (nu - 0.4), 0.0, 1.0);
      if (r.passes > 1 && std::fabs(r.As - previous) <= 1e-6 * Ac) break;
      Kr = next;
    }

    out.lc[i] = r.l0;
    out.lambda[i] = r.lambda;
    out.lambdaMax[i] = r.lambdaLim;
    out.relativeN = n;
    out.slender[i] = r.slender ? 2 : 1;
    out.emin[i] = r.emin;
    out.e0[i] = r.e0;
    out.e1[i] = r.ei;
    out.e2[i] = r.e2;
    out.etot[i] = r.MEd / N;
    out.curvature[i] = m[0] * m[2] < 0.0 ? '-' : 0;
  }
  if (directions == 2 && direction[0].status == kColumnDesignFound && direction[1].status == kColumnDesignFound) {
    const double lambda[2] = {direction[0].lambda, direction[1].lambda};
    const double MEd[2] = {direction[0].MEd, direction[1].MEd};
    double As[2] = {direction[0].As, direction[1].As};
    if (Ec2ColBiaxial(sections, lambda, MEd, N, AsMin, As)) {
      direction[0].As = As[0];
      direction[1].As = As[1];
    } else {
      direction[0].status = direction[1].status = kColumnMomentOutOfReach;
    }
  }
  for (int i = 0; i < directions; ++i) {
    const ColumnDirection& r = direction[i];
    if (r.status == kColumnDesignFound) {
      out.percentage[i] = r.As / Ac * 100.0;
      out.requiredArea[i] = AsMin;
      if (r.As > kEc2ColMaxSteelRatio * Ac) add(kEc2ColAboveMaximum, 5);
    } else {
      out.percentage[i] = 0.0;
      out.requiredArea[i] = 0.0;
      add(kEc2ColDesignFailed + r.status, 9);
    }
  }
}
