#include "design/rcbeam/surface/SectionDesign.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

enum class TSectionDesignCode { Hungarian, Romanian, Eurocode, DIN };

// The section in N and mm: strip width, thickness, effective depth d = h - a,
// lever arm z = h - a - a' between the two reinforcements.
struct TSectionDesignGeometry {
  double b, h, a, a2, d, z;
};

bool SectionDesignAllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

bool SectionDesignInputFinite(const TSectionInput& in) {
  return SectionDesignAllFinite({in.M, in.N, in.Nxy, in.Mxy, in.fc, in.fy, in.a2, in.a, in.b, in.h, in.ePlus,
                                 in.eMinus, in.mbc, in.xi0});
}

TSectionDesignGeometry SectionDesignGeometry(const TSectionInput& in) {
  TSectionDesignGeometry g;
  g.b = double(in.b) * 1e3;
  g.h = double(in.h) * 1e3;
  g.a = double(in.a) * 1e3;
  g.a2 = double(in.a2) * 1e3;
  g.d = g.h - g.a;
  g.z = g.h - g.a - g.a2;
  return g;
}

// A section that the bending and shell routines can design at all: finite
// inputs, positive strengths, width, thickness and effective depth.
bool SectionDesignDescribesSection(const TSectionInput& in, const TSectionDesignGeometry& g) {
  return SectionDesignInputFinite(in) && in.fc > 0 && in.fy > 0 && g.b > 0 && g.h > 0 && g.d > 0;
}

TSectionResult SectionDesignFailed() { return TSectionResult{0, 0, ssNoSolution}; }

// The answer as floats; an area that does not fit a float refuses the section.
TSectionResult SectionDesignAnswer(double as1, double as2, int32_t status) {
  const TSectionResult r{float(as1), float(as2), status};
  if (!std::isfinite(r.As1) || !std::isfinite(r.As2)) return SectionDesignFailed();
  return r;
}

double SectionDesignLimitXi(TSectionDesignCode code, double fy, double xi0) {
  switch (code) {
    case TSectionDesignCode::Hungarian: return LimitXiHU(fy);
    case TSectionDesignCode::Eurocode: return LimitXiEC(fy);
    case TSectionDesignCode::DIN: return LimitXiDIN(fy);
    case TSectionDesignCode::Romanian: break;
  }
  return xi0;
}

// The upper limit of the total reinforcement, as a fraction of b·h.
double SectionDesignMaxRatio(TSectionDesignCode code) { return code == TSectionDesignCode::Romanian ? 0.025 : 0.04; }

TSectionResult SectionDesignBending(TSectionDesignCode code, const TSectionInput& in) {
  const TSectionDesignGeometry g = SectionDesignGeometry(in);
  if (!SectionDesignDescribesSection(in, g)) return SectionDesignFailed();
  double fc = in.fc;
  // The Romanian class has applied the working factor to the strength once;
  // the bending design applies it again.
  if (code == TSectionDesignCode::Romanian) fc *= in.mbc;
  if (!(fc > 0)) return SectionDesignFailed();
  const double fy = in.fy, M = double(in.M) * 1e6, bd2 = g.b * g.d * g.d;
  const double mu = M / (bd2 * fc);
  if (!(mu < 0.5)) return SectionDesignFailed();
  const double xi = 1 - std::sqrt(1 - 2 * mu);
  const double xi0 = SectionDesignLimitXi(code, fy, in.xi0), zeta0 = 1 - xi0 / 2;
  if (xi <= xi0) return SectionDesignAnswer(M / (fy * g.d * (1 - xi / 2)), 0, ssDesigned);
  if (!(g.z > 0)) return SectionDesignFailed();
  const double mc0 = xi0 * zeta0 * bd2 * fc;
  const double as2 = (M - mc0) / (fy * g.z);
  const double as1 = mc0 / (fy * g.d * zeta0) + as2;
  bool accepted = true;
  switch (code) {
    case TSectionDesignCode::Hungarian: accepted = M <= 1.75 * mc0; break;
    case TSectionDesignCode::Eurocode:
    case TSectionDesignCode::DIN: accepted = as1 + as2 <= 0.04 * g.b * g.h; break;
    case TSectionDesignCode::Romanian: break;
  }
  if (!accepted) return SectionDesignFailed();
  return SectionDesignAnswer(as1, as2, ssCompressionSteel);
}

// ν of the Eurocode's web crushing limit: 0.7 - fc/1.5/200, at least 0.5.
double SectionDesignNuEC(double fc) { return std::max(0.5, 0.7 - fc / 1.5 / 200); }

TSectionResult SectionDesignMembrane(TSectionDesignCode code, const TSectionInput& in) {
  if (!SectionDesignInputFinite(in) || !(in.fc > 0) || !(in.fy > 0) || !(in.h > 0)) return SectionDesignFailed();
  const double fc = in.fc, fy = in.fy, N = double(in.N) * 1e3, Ac = 1e6 * double(in.h);
  if (code == TSectionDesignCode::Eurocode && std::fabs(double(in.Nxy) * 1e3) / Ac > 0.5 * SectionDesignNuEC(fc) * fc)
    return SectionDesignFailed();
  double as1 = 0;
  int32_t status = ssDesigned;
  if (N > 0) {
    as1 = N / fy;
  } else {
    const double excess = std::fabs(N) - fc * Ac;
    switch (code) {
      case TSectionDesignCode::Hungarian: as1 = excess / fy; break;
      case TSectionDesignCode::Romanian: as1 = excess / std::min(fy, 420.0); break;
      case TSectionDesignCode::Eurocode: as1 = excess / 400; break;
      case TSectionDesignCode::DIN: as1 = excess / fy; break;
    }
    if (as1 > 0) {
      status = ssCompressionSteel;
      // The Hungarian steel may not carry more than the concrete.
      if (code == TSectionDesignCode::Hungarian && !(fc * Ac > fy * as1)) return SectionDesignFailed();
    }
  }
  // The other codes keep the area beyond their limit of the total ratio.
  if (code != TSectionDesignCode::Hungarian && as1 > SectionDesignMaxRatio(code) * Ac) status = ssNoSolution;
  return SectionDesignAnswer(as1, 0, status);
}

// The steel stress of the compressed reinforcement at small eccentricity.
double SectionDesignSmallEccentricityStress(TSectionDesignCode code, double fy, double eRatio) {
  switch (code) {
    case TSectionDesignCode::Romanian: return fy < 420 ? fy : fy - (1 - eRatio) * (fy - 420);
    case TSectionDesignCode::Eurocode: return fy - (1 - eRatio) * (fy - 400);
    default: return fy;
  }
}

TSectionResult SectionDesignShell(TSectionDesignCode code, const TSectionInput& in) {
  const TSectionDesignGeometry g = SectionDesignGeometry(in);
  if (!SectionDesignDescribesSection(in, g)) return SectionDesignFailed();
  double fc = in.fc;
  if (code == TSectionDesignCode::Romanian) fc *= in.mbc;
  if (!(fc > 0)) return SectionDesignFailed();
  const double fy = in.fy, N = double(in.N) * 1e3;
  double M = double(in.M) * 1e6;
  // The unfavourable additional eccentricity of the membrane force.
  if (N < 0)
    M -= N * g.h * in.eMinus;
  else if (N > 0)
    M += N * g.h * in.ePlus;
  const double xi0 = SectionDesignLimitXi(code, fy, in.xi0), zeta0 = 1 - xi0 / 2;
  const double bd2 = g.b * g.d * g.d, mc0 = xi0 * zeta0 * bd2 * fc, L = 0.35 * g.d;
  const double e = std::fabs(N) < 1e-4 * fc * g.b * g.h ? 1e10 : M / N;
  if (code == TSectionDesignCode::Eurocode) {
    const double shear = std::fabs(double(in.Nxy)) / g.h + 6 * std::fabs(double(in.Mxy)) * 1e3 / (g.h * g.h);
    if (shear > 0.5 * SectionDesignNuEC(fc) * fc) return SectionDesignFailed();
  }
  const double maxTotal = SectionDesignMaxRatio(code) * g.b * g.h;
  if (std::fabs(e) > L) {
    // Large eccentricity: bending about the tension reinforcement.
    const double Ms = M - N * (g.h / 2 - g.a);
    const double mu = Ms / (bd2 * fc);
    if (!(mu < 0.5)) return SectionDesignFailed();
    const double xi = 1 - std::sqrt(1 - 2 * mu);
    if (xi <= xi0) return SectionDesignAnswer(std::max(0.0, Ms / (fy * g.d * (1 - xi / 2)) + N / fy), 0, ssDesigned);
    if (!(g.z > 0)) return SectionDesignFailed();
    const double as2 = (Ms - mc0) / (fy * g.z);
    const double as1 = std::max(0.0, mc0 / (fy * g.d * zeta0) + as2 + N / fy);
    // The Hungarian limit is that of its bending design: the compression
    // steel carries at most three quarters of what the compression zone
    // carries at its limit depth (Ms at most 1.75 Mc0).
    const bool accepted = code == TSectionDesignCode::Hungarian ? Ms <= 1.75 * mc0 : as1 + as2 <= maxTotal;
    if (!accepted) return SectionDesignFailed();
    return SectionDesignAnswer(as1, as2, ssCompressionSteel);
  }
  if (!(g.z > 0)) return SectionDesignFailed();
  if (N > 0) {
    // Small eccentricity in tension: the force shared by the lever rule.
    const double as = std::fabs(N) / fy, k = (g.h / 2 - g.a - e) / g.z;
    const double as1 = (1 - k) * as, as2 = k * as;
    if (code == TSectionDesignCode::Eurocode && as1 + as2 > maxTotal) return SectionDesignFailed();
    return SectionDesignAnswer(as1, as2, ssBothInTension);
  }
  // Small eccentricity in compression.
  const double x = g.h - 2 * std::fabs(e), Nx = x * g.b * fc;
  if (std::fabs(N) <= Nx) return SectionDesignAnswer(0, 0, ssDesigned);
  const double Mp = -N * (g.h / 2 - e - g.a);
  const double sigma = SectionDesignSmallEccentricityStress(code, fy, std::fabs(e) / L);
  if (!(sigma > 0)) return SectionDesignFailed();
  const double as2 = (Mp - Nx * (g.d - x / 2)) / (sigma * g.z);
  double as1 = (sigma * as2 + Nx + N) / sigma;
  int32_t status = ssBothCompressed;
  if (as1 < 0) {
    as1 = std::fabs(as1);
    status = ssCompressionSteel;
  }
  const bool rejected = code == TSectionDesignCode::Hungarian ? as2 * sigma > Nx : as1 + as2 > maxTotal;
  if (rejected) return SectionDesignFailed();
  return SectionDesignAnswer(as1, as2, status);
}

}  // namespace

double LimitXiHU(double fy) { return 2 / (fy / 206 + 2.5); }
double LimitXiEC(double fy) { return 560 / (700 + fy); }
double LimitXiDIN(double fy) { return 588 / (735 + fy); }

TSectionResult DesignBendingHU(const TSectionInput& in) { return SectionDesignBending(TSectionDesignCode::Hungarian, in); }
TSectionResult DesignBendingRO(const TSectionInput& in) { return SectionDesignBending(TSectionDesignCode::Romanian, in); }
TSectionResult DesignBendingEC(const TSectionInput& in) { return SectionDesignBending(TSectionDesignCode::Eurocode, in); }
TSectionResult DesignBendingDIN(const TSectionInput& in) { return SectionDesignBending(TSectionDesignCode::DIN, in); }

TSectionResult DesignMembraneHU(const TSectionInput& in) { return SectionDesignMembrane(TSectionDesignCode::Hungarian, in); }
TSectionResult DesignMembraneRO(const TSectionInput& in) { return SectionDesignMembrane(TSectionDesignCode::Romanian, in); }
TSectionResult DesignMembraneEC(const TSectionInput& in) { return SectionDesignMembrane(TSectionDesignCode::Eurocode, in); }
TSectionResult DesignMembraneDIN(const TSectionInput& in) { return SectionDesignMembrane(TSectionDesignCode::DIN, in); }

TSectionResult DesignShellHU(const TSectionInput& in) { return SectionDesignShell(TSectionDesignCode::Hungarian, in); }
TSectionResult DesignShellRO(const TSectionInput& in) { return SectionDesignShell(TSectionDesignCode::Romanian, in); }
TSectionResult DesignShellEC(const TSectionInput& in) { return SectionDesignShell(TSectionDesignCode::Eurocode, in); }
