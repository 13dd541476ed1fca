#include "design/rcbeam/surface/CrackFormulas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "design/rcbeam/surface/CrackedSection.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/NationalCodes.h"

namespace {

// The model's internal units to those of the strip (1000 mm wide) and back.
constexpr double kCrackStripWidth = 1000;     // mm
constexpr double kCrackLengthToMm = 1000;     // m to mm
constexpr double kCrackAreaToStrip = 1e6;     // m² per m to mm² per 1000 mm
constexpr double kCrackForceToStrip = 1e3;    // kN/m to N per 1000 mm
constexpr double kCrackMomentToStrip = 1e6;   // kNm/m to Nmm per 1000 mm
constexpr double kCrackStressToStrip = 1e-3;  // kN/m² to N/mm²

// Layer values of the selected face: index 0 the x direction, 1 the y
// direction; of the effective layers: 0 the principal direction, 1 across
// it.
struct TCrackStrip {
  double h = 0, b = kCrackStripWidth;
  double ct[2]{}, cc[2]{}, At[2]{}, Ac[2]{}, diameter[2]{};
  double n[2]{}, m[2]{};
  double ct12[2]{}, cc12[2]{}, At12[2]{}, Ac12[2]{};
  double N12[2]{}, M12[2]{};
  double s12[2]{};
  double phi = 0;    // principal direction folded into 0 .. 90°
  double Es = 0;     // N/mm²
  double limit = 0;  // the steel's strength, N/mm²
};

double CrackFinite(double v) { return std::isfinite(v) ? v : 0; }

TCrackStrip CrackStripOf(const TCrackRec& c) {
  TCrackStrip s;
  s.h = CrackFinite(c.Thickness) * kCrackLengthToMm;
  for (int32_t i = 0; i < 2; ++i) {
    s.ct[i] = CrackFinite(c.FaceDistances[2 * i]) * kCrackLengthToMm;
    s.cc[i] = CrackFinite(c.FaceDistances[2 * i + 1]) * kCrackLengthToMm;
    s.At[i] = CrackFinite(c.FaceAreas[2 * i]) * kCrackAreaToStrip;
    s.Ac[i] = CrackFinite(c.FaceAreas[2 * i + 1]) * kCrackAreaToStrip;
    s.diameter[i] = CrackFinite(c.FaceDiameters[i]) * kCrackLengthToMm;
    s.ct12[i] = CrackFinite(c.EffDistances[2 * i]) * kCrackLengthToMm;
    s.cc12[i] = CrackFinite(c.EffDistances[2 * i + 1]) * kCrackLengthToMm;
    s.At12[i] = CrackFinite(c.EffAreas[2 * i]) * kCrackAreaToStrip;
    s.Ac12[i] = CrackFinite(c.EffAreas[2 * i + 1]) * kCrackAreaToStrip;
  }
  s.m[0] = CrackFinite(c.AbsMx) * kCrackMomentToStrip;
  s.n[0] = CrackFinite(c.Nx) * kCrackForceToStrip;
  s.m[1] = CrackFinite(c.AbsMy) * kCrackMomentToStrip;
  s.n[1] = CrackFinite(c.Ny) * kCrackForceToStrip;
  s.M12[0] = CrackFinite(c.AbsM1) * kCrackMomentToStrip;
  s.N12[0] = CrackFinite(c.N1) * kCrackForceToStrip;
  s.M12[1] = CrackFinite(c.AbsM2) * kCrackMomentToStrip;
  s.N12[1] = CrackFinite(c.N2) * kCrackForceToStrip;
  s.s12[0] = CrackFinite(c.S1);
  s.s12[1] = CrackFinite(c.S2);
  double a = std::fmod(std::fabs(CrackFinite(c.Phi)), 180.0);
  s.phi = a > 90 ? 180 - a : a;
  s.Es = CrackFinite(c.Steel.E) * kCrackStressToStrip;
  s.limit = CrackFinite(c.Steel.Strength) * kCrackStressToStrip;
  return s;
}

// The section of the x (0) or y (1) layers of the face.
TCrackedSectionState CrackAxisSection(const TCrackStrip& s, int32_t i, double Ec) {
  TCrackedSectionState state;
  CrackedSection({s.n[i], s.m[i], s.Ac[i], s.At[i], Ec, s.Es, s.cc[i], s.ct[i], s.b, s.h}, state);
  return state;
}

// The section of the effective layers in the principal direction (0) or
// across it (1).
TCrackedSectionState CrackPrincipalSection(const TCrackStrip& s, int32_t j, double Ec) {
  TCrackedSectionState state;
  CrackedSection({s.N12[j], s.M12[j], s.Ac12[j], s.At12[j], Ec, s.Es, s.cc12[j], s.ct12[j], s.b, s.h}, state);
  return state;
}

// The crack spacings of the principal direction and across it from those
// of the x and y reinforcement.
void CrackPrincipalSpacings(const TCrackStrip& s, const double spacing[2], double sr[2]) {
  sr[0] = DirectionalCrackSpacing(spacing[0], spacing[1], s.phi);
  sr[1] = DirectionalCrackSpacing(spacing[0], spacing[1], 90 - s.phi);
}

bool CrackSteelAboveLimit(const TCrackStrip& s, const TCrackedSectionState p[2]) {
  return s.limit > 0 && (p[0].SigmaS > s.limit || p[1].SigmaS > s.limit);
}

// A width from the steel strain over a spacing; none when the steel is not
// in tension.
double CrackSteelStrainWidth(double spacing, double sigmaS, double Es) {
  if (!(sigmaS > 0) || !(Es > 0)) return 0;
  return spacing * sigmaS / Es;
}

// Direction j of the result from the strip's values, converted back to the
// model's units; a value that is not finite as a float is stored as 0.
void CrackStoreDirection(const TCrackStrip& s, int32_t j, double w, const TCrackedSectionState& p, double sr,
                         TCrackResult& result) {
  w = std::max(CrackFinite(w), 0.0);
  const double values[6] = {w / kCrackLengthToMm,
                            SurfaceCrackWidth(w, s.h, s.ct12[j], p.X) / kCrackLengthToMm,
                            p.SigmaCt / kCrackStressToStrip,
                            p.SigmaS / kCrackStressToStrip,
                            p.X / kCrackLengthToMm,
                            sr};
  for (int32_t k = 0; k < 6; ++k) {
    const double v = CrackFinite(values[k]);
    result.Values[6 * j + k] = std::fabs(v) <= std::numeric_limits<float>::max() ? float(v) : 0.0f;
  }
}

double CrackCodeDouble(const TCrackRec& c, int32_t offset) { return CrackFinite(Field<double>(c.CodePart, offset)); }

}  // namespace

int32_t CrackWidthHU(const TCrackRec& crack, TCrackResult& result) {
  result = TCrackResult{};
  const TCrackStrip s = CrackStripOf(crack);
  const double Ec = CrackFinite(crack.Concrete.Ex) * kCrackStressToStrip;
  const double fct = CrackFinite(MaterialValue(crack.Concrete, 181)) * kCrackStressToStrip;
  const bool autoPsi = crack.Params.b[37] != 0;
  const double bond[2] = {CrackCodeDouble(crack, 16), CrackCodeDouble(crack, 24)};
  double spacing[2];
  for (int32_t i = 0; i < 2; ++i) {
    const TCrackedSectionState a = CrackAxisSection(s, i, Ec);
    const double sigmaCt = std::max(a.SigmaCt, 1e-10), sigmaS = std::max(a.SigmaS, 1e-10);
    const double psi = autoPsi ? std::max(1 - fct / sigmaCt * bond[i] / 3, 0.5) : 1.0;
    spacing[i] = bond[i] > 0 ? CrackFinite(psi * sigmaS * s.diameter[i] / (2 * bond[i] * sigmaCt)) : 0;
  }
  double sr[2];
  CrackPrincipalSpacings(s, spacing, sr);
  const TCrackedSectionState p[2] = {CrackPrincipalSection(s, 0, Ec), CrackPrincipalSection(s, 1, Ec)};
  for (int32_t j = 0; j < 2; ++j) {
    const double w = s.s12[j] > 0 && p[j].SigmaCt >= fct ? CrackSteelStrainWidth(sr[j], p[j].SigmaS, s.Es) : 0;
    CrackStoreDirection(s, j, w, p[j], sr[j], result);
  }
  return CrackSteelAboveLimit(s, p) ? kCrackSteelStressError : 0;
}

int32_t CrackWidthEC(const TCrackRec& crack, TCrackResult& result) {
  result = TCrackResult{};
  const TCrackStrip s = CrackStripOf(crack);
  TEC2ConcreteValues concrete;
  GetEC2ConcreteValues(crack.Concrete, concrete);
  const double Ec = CrackFinite(concrete.Ecm) * kCrackStressToStrip;
  const double fctm = CrackFinite(concrete.Fctm) * kCrackStressToStrip;
  const double k1[2] = {CrackCodeDouble(crack, 0), CrackCodeDouble(crack, 8)};
  const double beta1[2] = {CrackCodeDouble(crack, 16), CrackCodeDouble(crack, 24)};
  // Parameters never entered take their defaults.
  const double beta = CrackCodeDouble(crack, 32) != 0 ? CrackCodeDouble(crack, 32) : 1.7;
  const double beta2 = CrackCodeDouble(crack, 40) != 0 ? CrackCodeDouble(crack, 40) : 1.0;
  double spacing[2];
  for (int32_t i = 0; i < 2; ++i) {
    const TCrackedSectionState a = CrackAxisSection(s, i, Ec);
    // The larger and the smaller strain of the faces; a compressed face
    // counts as unstrained.
    double e1 = (s.h - a.X) * a.Kappa, e2 = -a.X * a.Kappa;
    if (e2 > e1) std::swap(e1, e2);
    if (e2 < 0) e2 = 0;
    const double k2 = e1 > 1e-16 ? (e1 + e2) / (2 * e1) : 0;
    const double c = s.ct[i], d = s.diameter[i];
    const double hef = std::min(2.5 * (c + d / 2), a.X >= 0 ? (s.h - a.X) / 3 : s.h / 2);
    const double Aef = std::max(hef * s.b, 1e-10);
    const double rho = std::max(s.At[i] / Aef, 1e-10);
    spacing[i] = CrackFinite(50 + 0.25 * k1[i] * k2 * d / rho);
  }
  double sr[2];
  CrackPrincipalSpacings(s, spacing, sr);
  const TCrackedSectionState p[2] = {CrackPrincipalSection(s, 0, Ec), CrackPrincipalSection(s, 1, Ec)};
  // The principal direction lies within 45° of x up to 45°; the direction
  // across it from there on.
  const double b1[2] = {s.phi <= 45 ? beta1[0] : beta1[1], s.phi >= 45 ? beta1[0] : beta1[1]};
  for (int32_t j = 0; j < 2; ++j) {
    double w = 0;
    if (s.s12[j] > 0 && p[j].SigmaCt >= fctm && p[j].SigmaCt > 0) {
      const double r = fctm / p[j].SigmaCt;
      w = beta * CrackSteelStrainWidth(sr[j], p[j].SigmaS, s.Es) * (1 - b1[j] * beta2 * r * r);
    }
    CrackStoreDirection(s, j, w, p[j], sr[j], result);
  }
  return CrackSteelAboveLimit(s, p) ? kCrackSteelStressError : 0;
}

int32_t CrackWidthRO(const TCrackRec& crack, TCrackResult& result) {
  result = TCrackResult{};
  const TCrackStrip s = CrackStripOf(crack);
  TRomanCrackPart part;
  std::memcpy(&part, crack.CodePart, sizeof part);
  const double Eb = CrackFinite(crack.Concrete.Ex) * kCrackStressToStrip;
  const double Rt = CrackFinite(MaterialValue(crack.Concrete, 181)) * kCrackStressToStrip;
  const double fy = s.limit;
  // Parameters never entered take their defaults; the creep coefficient
  // that of the concrete.
  const double nu = part.Params[0] != 0 ? CrackFinite(part.Params[0]) : 0.8;
  const double creep =
      part.Params[1] != 0 ? CrackFinite(part.Params[1]) : CrackFinite(MaterialValue(crack.Concrete, 221));
  const double ktau = part.Params[2] != 0 ? CrackFinite(part.Params[2]) : 2.4;
  const double creepFactor = 0.5 * nu * creep + 1;
  const double EbLong = creepFactor > 0 ? 0.8 * Eb / creepFactor : 0;
  const double tau = ktau * Rt;

  bool smallEccentricity[2];
  double base[2];
  for (int32_t i = 0; i < 2; ++i) {
    smallEccentricity[i] = s.n[i] > 0 && 0.45 * (s.h - s.ct[i]) >= s.m[i] / s.n[i];
    const double k = smallEccentricity[i] ? (fy > 210 ? 10 : 20) : (fy > 210 ? 6.5 : 10);
    const double d = s.diameter[i];
    const double e = std::min(CrackFinite(part.FaceSpacings[i]) * kCrackLengthToMm, 15 * d);
    const double lambda = CrackFinite(part.FaceAreaRatios[i]) * kCrackLengthToMm;
    base[i] = 2 * (s.ct[i] - d / 2 + 0.1 * e) + k * lambda;
  }
  const double Ac = s.b * s.h;
  const bool lowReinforcement =
      Ac > 0 && (!smallEccentricity[1] ? s.At[0] / Ac < 0.003 || s.At[1] / Ac < 0.003
                                       : (s.At[0] + s.Ac[0]) / Ac < 0.004 || (s.At[1] + s.Ac[1]) / Ac < 0.004);

  const double psi0 = fy > 210 ? 0.5 : 0.3, U = (1 - 0.5 * nu) * psi0;
  double spacing[2], bondSpacing[2];
  for (int32_t i = 0; i < 2; ++i) {
    const TCrackedSectionState a = CrackAxisSection(s, i, EbLong);
    const double tensionArea = CrackFinite(part.FaceTensionAreas[i]) * kCrackAreaToStrip;
    // Steel below the cracking stress takes no share of the spacing.
    const double carried = s.At[i] * a.SigmaS;
    const double psi = carried > 0 ? std::min(1 - U * tensionArea * 1.5 * Rt / carried, 1 - U) : 0;
    spacing[i] = CrackFinite(base[i] * std::max(psi, 0.0));
    bondSpacing[i] = tau > 0 ? CrackFinite(s.diameter[i] * a.SigmaS / (4 * tau)) : 0;
  }
  double sr[2];
  CrackPrincipalSpacings(s, spacing, sr);
  if (lowReinforcement) {
    double sl[2];
    CrackPrincipalSpacings(s, bondSpacing, sl);
    sr[0] = std::max(sr[0], sl[0]);
    sr[1] = std::max(sr[1], sl[1]);
  }
  const TCrackedSectionState p[2] = {CrackPrincipalSection(s, 0, EbLong), CrackPrincipalSection(s, 1, EbLong)};
  for (int32_t j = 0; j < 2; ++j) {
    const double w = s.s12[j] > 0 && p[j].SigmaCt >= 1.5 * Rt ? CrackSteelStrainWidth(sr[j], p[j].SigmaS, s.Es) : 0;
    CrackStoreDirection(s, j, w, p[j], sr[j], result);
  }
  return 0;
}

bool HasCrackFormula(int32_t codeId) {
  return codeId == dcHungarian || codeId == dcRomanian || codeId == dcEurocode || codeId == dcEurocodeD;
}

int32_t RunCrackFormula(int32_t codeId, const TCrackRec& crack, TCrackResult& result) {
  switch (codeId) {
    case dcHungarian: return CrackWidthHU(crack, result);
    case dcRomanian: return CrackWidthRO(crack, result);
    case dcEurocode:
    case dcEurocodeD: return CrackWidthEC(crack, result);
    default: result = TCrackResult{}; return kDesignNotAvailable;
  }
}
