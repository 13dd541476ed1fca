#include "design/rcbeam/surface/CrackedSection.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kCrackedSectionPi = 3.14159265358979323846;

// The constants of one section: modular ratio, effective depth, the line of
// the membrane force (its eccentricity e0 from the centre).
struct TCrackedSectionSetup {
  double n, d, e0;
};

// The moment of the stress resultants about the line of N for a
// compression zone depth x (stresses per unit of Ec times curvature).
double CrackedSectionEquilibrium(const TCrackedSectionInput& in, const TCrackedSectionSetup& s, double x) {
  const double o = s.n * in.As * (s.d - x);
  const double t = s.n * in.As2 * (x - in.a2);
  const double u = x - in.a2;
  const double arm = x + s.e0 - in.h * 0.5;
  if (x >= 0) {
    const double bx2 = in.b * x * x;
    return (s.d - x) * o + bx2 * x * (1.0 / 3) + (s.n - 1) * in.As2 * u * u - arm * (t + bx2 * 0.5 - in.As2 * u - o);
  }
  return u * t + (s.d - x) * o - arm * (t - o);
}

bool CrackedSectionFinite(const TCrackedSectionInput& in) {
  for (double v : {in.N, in.M, in.As2, in.As, in.Ec, in.Es, in.a2, in.c, in.b, in.h})
    if (!std::isfinite(v)) return false;
  return true;
}

bool CrackedSectionStateFinite(const TCrackedSectionState& s) {
  return std::isfinite(s.SigmaCt) && std::isfinite(s.SigmaS) && std::isfinite(s.X) && std::isfinite(s.Kappa);
}

// The tensile stress of the uncracked (transformed) section at the tension
// face.
double UncrackedTensionStress(const TCrackedSectionInput& in, double n, double d, double N) {
  const double H = in.b * in.h + (in.As + in.As2) * (n - 1);
  if (!(H > 0)) return 0;
  const double yc = (in.h * in.b * in.h / 2 + in.As2 * (n - 1) * in.a2 + in.As * (n - 1) * d) / H;
  const double I = in.h * in.h * in.h * in.b / 12 + in.b * in.h * (in.h / 2 - yc) * (in.h / 2 - yc) +
                   in.As * (n - 1) * (d - yc) * (d - yc) + in.As2 * (n - 1) * (yc - in.a2) * (yc - in.a2);
  if (!(I > 0)) return 0;
  return N / H + ((in.h / 2 - yc) * N + in.M) / I * (in.h - yc);
}

}  // namespace

int32_t CrackedSection(const TCrackedSectionInput& in, TCrackedSectionState& state) {
  state = TCrackedSectionState{};
  if (!CrackedSectionFinite(in) || !(in.Ec > 0) || !(in.b > 0) || !(in.h > 0)) return 0;
  TCrackedSectionSetup s;
  s.n = in.Es / in.Ec;
  s.d = in.h - in.c;
  // A section without a membrane force is solved with a vanishing tension,
  // which puts the line of N far away; a force in the centre is moved off
  // it by 0.1 mm.
  const double N = std::fabs(in.N) < 1e-6 ? 1e-6 : in.N;
  s.e0 = -in.M / N;
  if (std::fabs(s.e0) < 0.1) s.e0 = N < 0 ? 0.1 : -0.1;

  double x, kappa;
  const double f0 = CrackedSectionEquilibrium(in, s, 0), fh = CrackedSectionEquilibrium(in, s, in.h);
  if (f0 * fh < 0) {
    double A = 0, B = in.h, fa = f0;
    for (int32_t step = 0; step < kCrackedSectionMaxSteps && std::fabs(B - A) >= kCrackedSectionTolerance; ++step) {
      const double m = (A + B) / 2, fm = CrackedSectionEquilibrium(in, s, m);
      if (fa * fm >= 0) {
        A = m;
        fa = fm;
      } else {
        B = m;
      }
    }
    x = (A + B) / 2;
    const double D = (in.h / 2 - x) * N + in.M;
    const double stiffness = in.b * x * x * x / 3 + (s.n - 1) * in.As2 * (x - in.a2) * (x - in.a2) +
                             s.n * in.As * (s.d - x) * (s.d - x);
    if (!(stiffness > 0)) return 0;
    kappa = D / in.Ec / stiffness;
  } else {
    // The whole section in tension: the depth where the equilibrium's line
    // through x = -100 and x = -200 crosses zero.
    const double f1 = CrackedSectionEquilibrium(in, s, -100), f2 = CrackedSectionEquilibrium(in, s, -200);
    if (!(f1 != f2)) return 0;
    x = (f1 * -200 - f2 * -100) / (f1 - f2);
    if (!(x <= 0)) return 0;
    const double stiffness = s.n * in.As * (s.d - x) - s.n * in.As2 * (x - in.a2);
    if (!(stiffness != 0)) return 0;
    kappa = N / in.Ec / stiffness;
  }
  state.X = x;
  state.Kappa = kappa;
  state.SigmaCt = UncrackedTensionStress(in, s.n, s.d, N);
  state.SigmaS = in.Es * kappa * (s.d - x);
  if (!CrackedSectionStateFinite(state)) {
    state = TCrackedSectionState{};
    return 0;
  }
  return 1;
}

double DirectionalCrackSpacing(double sx, double sy, double degrees) {
  double a = std::fmod(std::fabs(degrees), 180.0);
  if (a > 90) a = 180 - a;
  // Beyond 45° the roles of the two spacings change with the angle measured
  // from y, which leaves the same expression.
  const double r = a * kCrackedSectionPi / 180;
  const double sn = std::sin(r), cs = std::cos(r);
  const double den = sn * sn * sx * sx + cs * cs * sy * sy;
  if (!(den > 0)) return 0;
  const double s = std::sqrt(sx * sx * sy * sy / den);
  return std::isfinite(s) ? s : 0;
}

double SurfaceCrackWidth(double w, double h, double c, double x) {
  const double below = (h - c) - x;
  if (!(below > 0)) return 0;
  const double ws = (h - x) * w / below;
  return std::isfinite(ws) ? ws : 0;
}
