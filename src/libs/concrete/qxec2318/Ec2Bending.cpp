/*
 * Designs the steel of a rectangular section under a moment and a normal force, tension positive,
 * and finds the moment a given steel area can carry. The rectangle comes either from a section
 * record or from plain classes and sizes; both routes fill a RectangleSection, which the design
 * and capacity functions then work on. The exported functions clear their results before checking
 * the input. They return 0 for unusable input; where a status is given, it must be read too, since
 * 1 can also come with no solution.
 */
#include "libs/concrete/qxec2318/Ec2Bending.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libs/concrete/qxec2318/Ec2SectionView.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

namespace {

// Compared with "less than", so that the initial -999999999 of a record counts as unset without
// testing doubles for equality.
constexpr double kEc2PositionUnset = -999999998.0;

// The rectangle, materials and steel levels of a section record, for a
// moment whose tension lies at the top (topTension) or at the bottom.
bool Ec2SectionRectangle(const DrsnRecord* drsn, const MateriaalRecord* steel, bool topTension,
                         RectangleSection* out) {
  if (!drsn || !drsn->parts || drsn->partCount != 1) return false;
  const DrsnOppervlak& part = drsn->parts[0];
  const MateriaalRecord* concrete = part.material;
  // The data pointer has no type of its own, so the kind must be checked before the casts below.
  if (!concrete || concrete->kind != concrete::kMaterialEc2Concrete || !concrete->data) return false;
  if (!steel || steel->kind != concrete::kMaterialEc2Steel || !steel->data) return false;
  const auto* cd = static_cast<const Ec2BetonGegevens*>(concrete->data);
  const auto* sd = static_cast<const Ec2BetonStaalGegevens*>(steel->data);
  RectangleSection s{};
  if (!ConcreteClassOf(cd->fck, &s.concrete)) return false;
  s.fcd = cd->fcd;
  s.fyd = sd->fyd;
  s.Es = sd->Es;
  s.b = part.xMax - part.xMin;
  s.h = part.yMax - part.yMin;
  if (!Positive(s.b) || !Positive(s.h)) return false;
  double bottom = drsn->position1, top = drsn->position2;
  // Each level falls back separately to the lowest or highest bar. A NaN position is not below the
  // limit, so it counts as set and is refused by the Finite test further on.
  if (bottom < kEc2PositionUnset || top < kEc2PositionUnset) {
    if (!drsn->bars || drsn->barCount < 1) return false;
    double low = drsn->bars[0].y, high = low;
    for (int32_t i = 1; i < drsn->barCount; ++i) {
      low = std::min(low, drsn->bars[i].y);
      high = std::max(high, drsn->bars[i].y);
    }
    if (bottom < kEc2PositionUnset) bottom = low;
    if (top < kEc2PositionUnset) top = high;
  }
  if (!Finite(bottom) || !Finite(top)) return false;
  // With yMin 0, yMax 500, bottom 50 and top 460, tension at the bottom gives d 450 and d2 40, and
  // tension at the top gives d 460 and d2 50.
  s.d = topTension ? top - part.yMin : part.yMax - bottom;
  s.d2 = topTension ? bottom - part.yMin : part.yMax - top;
  if (!Positive(s.d) || s.d > s.h || !(s.d2 >= 0.0) || s.d2 >= s.d) return false;
  *out = s;
  return true;
}

// Checked again in the design and capacity functions, which can be handed a section filled
// elsewhere. Keeping d2 below d also keeps the lever arm d − d2 in the compression steel formula
// above zero.
bool Ec2UsableSection(const RectangleSection& s) {
  return Positive(s.fcd) && Positive(s.fyd) && Positive(s.Es) && Positive(s.b) && Positive(s.h) &&
         Positive(s.d) && s.d <= s.h && NonNegative(s.d2) && s.d2 < s.d;
}

}  // namespace

double DuctilityLimit(const ConcreteClass& c) { return c.fck <= 50.0 ? 0.45 : 0.35; }

// Only the size of M counts, so the caller must already have turned the section to put the tension
// steel at depth d. False means unusable input; a section that can't be designed gives true with a
// status.
bool DesignRectangle(const RectangleSection& s, double N, double M, bool compression, RectangleDesign* out) {
  if (!out) return false;
  *out = RectangleDesign{};
  if (!Ec2UsableSection(s) || !Finite(N) || !Finite(M)) return false;
  const ConcreteClass& c = s.concrete;
  const double f = c.eta * s.fcd;
  // N acts at mid-height and is moved to the tension steel. With h 500, d 450, M 100 kNm and N 100
  // kN the lever is 200 mm, so Ms is 80 kNm; N itself returns as N/fyd in As1.
  const double Ms = std::fabs(M) - N * (s.d - 0.5 * s.h);  // about the tension steel
  const double xiLim = DuctilityLimit(c);
  const double wLim = c.lambda * xiLim;
  out->muLim = wLim * (1.0 - 0.5 * wLim);
  if (Ms < 0.0) {
    // The normal force's tension lies beyond the tension steel: outside a
    // bending design with a compression zone.
    out->status = kStatusNoSolution;
    return true;
  }
  out->mu = Ms / (s.b * s.d * s.d * f);
  if (out->mu <= out->muLim) {
    // The smaller root of μ = w·(1 − w/2): μ 0.18 gives w 0.2 and z 0.9·d. The root is real
    // because μ is at most muLim, which is below 0.5.
    const double w = 1.0 - std::sqrt(1.0 - 2.0 * out->mu);  // λ·x/d
    out->xi = w / c.lambda;
    out->z = s.d * (1.0 - 0.5 * w);
    out->As1 = std::max(0.0, Ms / (out->z * s.fyd) + N / s.fyd);
    return true;
  }
  out->xi = xiLim;
  out->z = s.d * (1.0 - 0.5 * wLim);
  const double x = xiLim * s.d;
  // The strain falls linearly from εcu2 at the edge to zero at depth x. With x 202.5, d2 40 and Es
  // 200000 this gives about 562, which is then capped at fyd. If x does not reach beyond d2 the
  // stress isn't positive and the steel can't help.
  out->sigmaS2 = std::min(s.fyd, s.Es * c.epsCu2 * (x - s.d2) / x);
  if (!compression || !(out->sigmaS2 > 0.0)) {
    out->status = kStatusNoSolution;
    return true;
  }
  const double Mlim = out->muLim * s.b * s.d * s.d * f;
  // The moment above the limit is carried by a pair of steel forces d − d2 apart, so As1 grows by
  // the same force as As2.
  out->As2 = (Ms - Mlim) / ((s.d - s.d2) * out->sigmaS2);
  out->As1 = std::max(0.0, Mlim / (out->z * s.fyd) + out->As2 * out->sigmaS2 / s.fyd + N / s.fyd);
  return true;
}

bool RectangleCapacity(const RectangleSection& s, double As, double N, double* MRd, double* x, double* sigma) {
  if (!MRd || !x || !sigma) return false;
  *MRd = *x = *sigma = 0.0;
  if (!Ec2UsableSection(s) || !Positive(As) || !Finite(N)) return false;
  const ConcreteClass& c = s.concrete;
  const double a = c.lambda * c.eta * s.fcd * s.b;  // concrete force per unit of x
  const double yieldX = c.epsCu2 / (c.epsCu2 + s.fyd / s.Es) * s.d;
  // Assumes first that the steel yields. A depth beyond yieldX, about 0.62·d for fyd 435,
  // contradicts that and leads to the elastic solution.
  double depth = (As * s.fyd - N) / a;
  double stress = s.fyd;
  if (depth > yieldX) {
    // The steel stays elastic: a·x² + (As·Es·εcu2 + N)·x − As·Es·εcu2·d = 0.
    const double k = As * s.Es * c.epsCu2;
    // The two roots have opposite signs, since their product is −k·d/a, so the plus sign picks the
    // only positive depth.
    depth = (-(k + N) + std::sqrt((k + N) * (k + N) + 4.0 * a * k * s.d)) / (2.0 * a);
    stress = s.Es * c.epsCu2 * (s.d - depth) / depth;
  }
  // Refuses a normal force that leaves no compression zone, and a stress block deeper than the
  // section.
  if (!(depth > 0.0) || c.lambda * depth > s.h) return false;
  // Moments about the mid-height of the rectangle.
  *MRd = std::max(0.0, As * stress * (s.d - 0.5 * s.h) + a * depth * (0.5 * s.h - 0.5 * c.lambda * depth));
  *x = depth;
  *sigma = stress;
  return true;
}

bool RectangleOfClasses(double fck, double fyk, double b, double h, double c1, double c2, RectangleSection* out) {
  RectangleSection s{};
  if (!out || !ConcreteClassOf(fck, &s.concrete) || !UsableSteelStrength(fyk) || !Finite(h) || !Finite(c1) ||
      !Finite(c2))
    return false;
  s.fcd = DesignConcreteStrength(fck);
  s.fyd = DesignSteelStrength(fyk);
  s.Es = kSteelModulus;
  // c1 and c2 run from the face to the centre of the steel, not to its surface.
  s.b = b, s.h = h, s.d = h - c1, s.d2 = c2;
  if (!Ec2UsableSection(s)) return false;
  *out = s;
  return true;
}

double MinimumTensionSteel(double fctm, double fyk, double bt, double d) {
  // A negative result can't be a real area, so callers can test for it.
  if (!Positive(fctm) || !Positive(fyk) || !Positive(bt) || !Positive(d)) return -1.0;
  return std::max(0.26 * fctm / fyk * bt * d, 0.0013 * bt * d);
}

}  // namespace ec2

using namespace ec2;

int32_t EC2_Bereken_Wapening(BetonDllTable* /*table*/, DrsnRecord* drsn, double N, double M, int32_t option,
                             double /*M1*/, double /*M2*/, MateriaalRecord* steel, double* As1, double* As2,
                             int32_t* status) {
  Zero(As1);
  Zero(As2);
  // Set before the checks, so that each early return reports bad input.
  SetStatus(status, kStatusBadInput);
  RectangleSection s;
  RectangleDesign r;
  // The order matters: the section must be filled before it is designed. A positive M puts the
  // tension at the top, and only option 0 allows compression steel.
  if (!As1 || !As2 || !Finite(M) || !Ec2SectionRectangle(drsn, steel, M > 0.0, &s) ||
      !DesignRectangle(s, N, M, option == 0, &r))
    return 0;
  if (r.status == kStatusOk) {
    *As1 = r.As1;
    *As2 = r.As2;
  }
  SetStatus(status, r.status);
  return 1;
}

int32_t EC2_Bepaal_Atrek_bij_xmax(BetonDllTable* /*table*/, DrsnRecord* drsn, double N, int32_t /*option*/,
                                  double /*M1*/, double /*M2*/, int32_t side, MateriaalRecord* steel,
                                  double* xmax, double* At, int32_t* status) {
  Zero(xmax);
  Zero(At);
  SetStatus(status, kStatusBadInput);
  RectangleSection s;
  if (!xmax || !At || !Finite(N) || !Ec2SectionRectangle(drsn, steel, side != 0, &s)) return 0;
  // The steel that balances the concrete at the depth limit. With b 300, d 450, λ 0.8, η 1, fcd
  // 20, fyd 435 and no N, x is 202.5 and the area about 2234.
  const double x = DuctilityLimit(s.concrete) * s.d;
  *xmax = x;
  *At = std::max(0.0, (s.concrete.lambda * x * s.b * s.concrete.eta * s.fcd + N) / s.fyd);
  SetStatus(status, kStatusOk);
  return 1;
}

int32_t EC2_P11_5_4_2_1_1_h1(BetonDllTable* /*table*/, DrsnRecord* drsn, double N, double M, double* /*Mu*/,
                             void* block, int32_t* status) {
  double fields[3] = {0.0, 0.0, 0.0};
  // The block must have room for three doubles: the required area, the area present and the
  // effective depth.
  if (block) std::memcpy(block, fields, sizeof fields);
  SetStatus(status, kStatusBadInput);
  SectionView v;
  if (!block || !Finite(N) || !Finite(M) || !SectionViewOf(drsn, &v)) return 0;
  const bool top = M > 0.0;
  const FaceBars bars = FaceBarsOf(drsn, v, top);
  const FaceBars other = FaceBarsOf(drsn, v, !top);
  // The steel of the tension bars, else of the other face's, else B500.
  const double fyk = bars.area > 0.0 ? bars.fyk : other.area > 0.0 ? other.fyk : 500.0;
  // Without bars on the tension side the depth is taken as 0.9·h, so a minimum can still be
  // reported, with the status not satisfied.
  const double d = bars.area > 0.0 ? (top ? bars.y - v.yMin : v.yMax - bars.y) : 0.9 * v.h;
  const double minimum = MinimumTensionSteel(v.concrete->fctm, fyk, v.b, d);
  if (minimum < 0.0) return 0;
  fields[0] = minimum;
  fields[1] = bars.area;
  fields[2] = d;
  std::memcpy(block, fields, sizeof fields);
  SetStatus(status, bars.area > 0.0 && bars.area + 1e-9 >= minimum ? kStatusOk : kStatusNotSatisfied);
  return 1;
}

int32_t EC2_wapber2(BetonDllTable* /*table*/, int32_t option, double fck, double fyk, double N, double b, double h,
                    double M, double c1, double c2, double* As, double* AsC, int32_t* status) {
  Zero(As);
  Zero(AsC);
  SetStatus(status, kStatusBadInput);
  RectangleSection s;
  RectangleDesign r;
  if (!As || !AsC || !RectangleOfClasses(fck, fyk, b, h, c1, c2, &s) || !DesignRectangle(s, N, M, option == 0, &r))
    return 0;
  if (r.status == kStatusOk) {
    *As = r.As1;
    *AsC = r.As2;
  }
  SetStatus(status, r.status);
  return 1;
}

int32_t EC2_bereken_opneembaar_moment(BetonDllTable* /*table*/, double fck, double fyk, double N, double As,
                                      double /*AsC*/, double b, double h, double c1, double c2, double* Mu) {
  if (!Mu) return 0;
  *Mu = 0.0;
  RectangleSection s;
  double x = 0.0, sigma = 0.0;
  // The capacity doesn't use d2, so a c2 that would fail the section check is replaced by 0 rather
  // than refused.
  if (!RectangleOfClasses(fck, fyk, b, h, c1, c2 >= 0.0 && c2 < h - c1 ? c2 : 0.0, &s) ||
      !RectangleCapacity(s, As, N, Mu, &x, &sigma))
    return 0;
  return 1;
}

int32_t EC2_bepaal_wap_bij_xu(BetonDllTable* /*table*/, int32_t /*kind*/, double fck, double fyk, double N, double b,
                              double h, double c1, double* AsMax, double* xMax) {
  Zero(AsMax);
  Zero(xMax);
  RectangleSection s;
  // No compression steel takes part in this balance, hence the 0.0 for c2.
  if (!AsMax || !xMax || !Finite(N) || !RectangleOfClasses(fck, fyk, b, h, c1, 0.0, &s)) return 0;
  *xMax = DuctilityLimit(s.concrete) * s.d;
  *AsMax = std::max(0.0, (s.concrete.lambda * *xMax * s.b * s.concrete.eta * s.fcd + N) / s.fyd);
  return 1;
}
