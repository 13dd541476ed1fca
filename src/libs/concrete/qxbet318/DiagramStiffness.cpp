/*
 * Derives bending and axial stiffness of a section from its moment-curvature diagrams. Curvatures
 * are read by linear interpolation at a moment, reduced by the curvature at zero moment, and
 * divided into that moment. QXBET_Bepaal_Stijfheid combines short-term and long-term diagrams for
 * several load levels into an effective stiffness; QXBET_Bepaal_EId_EAd uses elastic section
 * quantities while the section is uncracked and a diagram otherwise. The diagrams and quantities
 * live in the shared DrsnRecord, so each diagram must be built before it is read.
 */
#include "libs/concrete/qxbet318/DiagramStiffness.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/SectionCapacity.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"

namespace concrete {

namespace {

constexpr double kStiffTiny = 2.220446e-16;
constexpr double kStiffLevelMatch = 0.001;
constexpr double kStiffCap = 0.9;
constexpr int32_t kStiffDetailLevel = 5;
constexpr int32_t kShortTerm = 1;
constexpr int32_t kLongTerm = 2;

enum class DiagramValue { kCurvature, kArea };

// Returns the number of the segment that holds M, counted from 1, or −1 with the output untouched.
// A positive moment is sought from the first point onwards and any other from the last point
// backwards, so where several segments hold M the first in that direction counts.
int32_t ReadAtMoment(const DrsnRecord* drsn, int32_t diagramType, double M, DiagramValue what, double* out) {
  if (!drsn || diagramType < 0 || diagramType >= kDrsnDiagramSlots || !std::isfinite(M)) return -1;
  const MnkDiagram& slot = drsn->diagrams[diagramType];
  if (!slot.points) return -1;
  for (int32_t i = 1; i < slot.count; ++i) {
    const MnkPunt& a = M > 0.0 ? slot.points[i - 1] : slot.points[slot.count - i];
    const MnkPunt& b = M > 0.0 ? slot.points[i] : slot.points[slot.count - i - 1];
    if (!(std::min(a.moment, b.moment) <= M && M <= std::max(a.moment, b.moment))) continue;
    // Between moments 40 and 60 with curvatures 1e-6 and 2e-6, M = 45 gives t = 0.25 and a
    // curvature of 1.25e-6. Equal moments would divide by zero, so the first point is taken.
    const double t = b.moment != a.moment ? (M - a.moment) / (b.moment - a.moment) : 0.0;
    if (what == DiagramValue::kCurvature) {
      *out = a.kappa + (b.kappa - a.kappa) * t;
    } else {
      // A point without a compression area would pull the interpolation towards zero; the other
      // point's area is used for it.
      const double first = std::fabs(a.areaCompression) < kStiffTiny ? b.areaCompression : a.areaCompression;
      *out = first + (b.areaCompression - first) * t;
    }
    return i;
  }
  return -1;
}

// Keeps the moment at least h/2 in size, because moment over curvature is ill-defined near zero.
// With h = 500 a moment of 100 becomes 250, and zero counts as negative and becomes −250.
double AwayFromZero(double m, double h) { return m > 0.0 ? std::max(m, h / 2.0) : std::min(m, -h / 2.0); }

// Quantities already held for this diagram type are reused; a zero area marks them as not yet
// determined.
bool QuantitiesFor(BetonDllTable* table, DrsnRecord* drsn, int32_t diagramType) {
  if (drsn->quantities.diagramType == diagramType && drsn->quantities.areaTransformed != 0.0) return true;
  return QXBET_Bepaal_Drsn_Grootheden(table, drsn, diagramType) == 1;
}

}  // namespace

int32_t Is_Gescheurd(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t diagramType) {
  double P = 0.0, e = 0.0, Mp = 0.0;
  if (!QXBET_Bepaal_Voorspan_Belasting(table, drsn, 2, &P, &e, &Mp)) return 0;
  const DrsnGrootheden& q = drsn->quantities;
  // The distance from the centroid to the outermost fibre on the side where the moment gives
  // tension.
  const double c = M > 0.0 ? drsn->yMax - q.centroid : q.centroid - drsn->yMin;
  if (!(c > 0.0) || !(q.secondMomentTransformed > 0.0) || !(q.areaTransformed > 0.0)) return 0;
  const double W = q.secondMomentTransformed / c;
  // Tension is positive here. M = 1e8 with W = 1.25e7 gives 8, and N + P = −300000 on 150000 takes
  // off 2, which leaves 6.
  const double sigma = std::fabs(M) / W + (N + P) / q.areaTransformed;
  int32_t steelIndex = 0, concreteIndex = 0;
  Bepaal_SE_diagrammen(table, diagramType, &steelIndex, &concreteIndex);
  const double eRef = q.eRef;
  int32_t cracked = 0;
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    const DrsnOppervlak& part = drsn->parts[i];
    if (part.group == 1) continue;
    const double E = MaterialModulus(part.material, concreteIndex);
    double strength = 0.0;
    Spanning_Bij_Code(MaterialDiagram(part.material, concreteIndex), kPointConcreteTension, &strength);
    // The stress belongs to the reference modulus and is scaled to that of the part before it is
    // compared with the part's strength.
    cracked = eRef > 0.0 && sigma * (E / eRef) > strength ? 1 : 0;
  }
  return cracked;
}

void Beperk_Scheurmoment(DrsnRecord* drsn, int32_t diagramType) {
  MnkDiagram& slot = drsn->diagrams[diagramType];
  // The end points are left out because both neighbours of a point may be read.
  for (int32_t i = 1; i + 1 < slot.count; ++i) {
    MnkPunt& p = slot.points[i];
    if (p.code != kPointConcreteTension) continue;
    const MnkPunt& neighbour = slot.points[i + 1].moment >= 0.0 ? slot.points[i + 1] : slot.points[i - 1];
    if (neighbour.code != kPointConcretePlastic && neighbour.code != kPointConcreteUltimate) continue;
    // The cracking moment may be at most 0.9 of the neighbour's: with 100 there, 95 becomes 90.
    // For negative moments the comparison turns round, so −95 becomes −90.
    const double limit = kStiffCap * neighbour.moment;
    if ((p.moment > 0.0 && p.moment > limit) || (p.moment <= 0.0 && p.moment < limit)) {
      p.moment = limit;
      p.corrected = 1;
      // The curvature follows the lowered moment along the point's own stiffness.
      if (std::fabs(p.stiffness) > kStiffTiny) p.kappa = p.moment / p.stiffness;
    }
  }
}

}  // namespace concrete

using namespace concrete;

int32_t Bepaal_Kappa(DrsnRecord* drsn, int32_t diagramType, double M, double* kappa) {
  return ReadAtMoment(drsn, diagramType, M, DiagramValue::kCurvature, kappa);
}

int32_t Bepaal_Abd(DrsnRecord* drsn, int32_t diagramType, double M, double* area) {
  return ReadAtMoment(drsn, diagramType, M, DiagramValue::kArea, area);
}

double Bepaal_Kappa_M0(DrsnRecord* drsn, int32_t diagramType) {
  double kappa = 0.0;
  // A diagram that cannot be read at zero moment counts as having no initial curvature.
  return Bepaal_Kappa(drsn, diagramType, 0.0, &kappa) > 0 ? kappa : 0.0;
}

// Lowers a long-term cracking moment to the short-term one where that is smaller in size. Points
// belong together when they share the code, the level y1 to within 0.001 and the sign of the
// moment.
void QXBET_Corrigeer_MNK_lang(BetonDllTable*, DrsnRecord* drsn) {
  if (!drsn) return;
  MnkDiagram& longTerm = drsn->diagrams[kLongTerm];
  const MnkDiagram& shortTerm = drsn->diagrams[kShortTerm];
  for (int32_t i = 1; i < longTerm.count; ++i) {
    MnkPunt& p = longTerm.points[i];
    if (p.code != kPointConcreteTension) continue;
    for (int32_t j = 1; j < shortTerm.count; ++j) {
      const MnkPunt& s = shortTerm.points[j];
      if (s.code != kPointConcreteTension || !(std::fabs(s.y1 - p.y1) < kStiffLevelMatch) ||
          (s.moment > 0.0) != (p.moment > 0.0))
        continue;
      if (std::fabs(s.moment) < std::fabs(p.moment)) {
        double kappa = p.kappa;
        // The curvature is read from the long-term diagram before the point itself is changed,
        // since the point is part of the curve being read; if the reading fails, the old curvature
        // stays.
        Bepaal_Kappa(drsn, kLongTerm, s.moment, &kappa);
        p.moment = s.moment;
        p.kappa = kappa;
        p.corrected = 1;
      }
      break;
    }
  }
}

int32_t QXBET_Bepaal_Stijfheid(BetonDllTable* table, DrsnRecord* drsn, double N, double M, double Np, double Mp,
                               double Nv, double Mv, double* kappaShortTotal, double* kappaShortVar,
                               double* kappaShortPerm, double* kappaLongPerm, double* kappaEff, double* EIeff,
                               double* EIvar) {
  *kappaShortTotal = *kappaShortVar = *kappaShortPerm = *kappaLongPerm = *kappaEff = *EIeff = *EIvar = 0.0;
  if (!drsn) return 0;
  const double h = drsn->height;
  // The adjusted moments are used for the curvatures as well as for the quotients at the end, so
  // that the two stay consistent.
  M = AwayFromZero(M, h);
  Mp = AwayFromZero(Mp, h);
  Mv = AwayFromZero(Mv, h);
  const auto build = [&](double force, int32_t type) {
    return QXBET_Bepaal_MnkDiagram(table, drsn, force, type, 0, kStiffDetailLevel, 1) == 1;
  };
  // Curvature due to the moment alone, measured from the curvature at zero moment. The type for
  // zero is separate because the long-term permanent curvature is measured from the short-term
  // zero.
  const auto from = [&](int32_t type, double m, int32_t zeroType, double* out) {
    double k = 0.0, k0 = 0.0;
    if (Bepaal_Kappa(drsn, type, m, &k) < 0 || Bepaal_Kappa(drsn, zeroType, 0.0, &k0) < 0) return false;
    *out = k - k0;
    return true;
  };
  if (!build(Np, kShortTerm) || !build(Np, kLongTerm)) return 0;
  QXBET_Corrigeer_MNK_lang(table, drsn);
  // Both curvatures for Np are read before diagrams are built for another force. A failure from
  // here on returns 0 but leaves the curvatures found so far in the outputs.
  if (!from(kShortTerm, Mp, kShortTerm, kappaShortPerm) || !from(kLongTerm, Mp, kShortTerm, kappaLongPerm)) return 0;
  if (!build(N, kShortTerm) || !from(kShortTerm, M, kShortTerm, kappaShortTotal)) return 0;
  if (!build(Nv, kShortTerm) || !from(kShortTerm, Mv, kShortTerm, kappaShortVar)) return 0;
  // Creep counts only when it increases the total: permanent curvatures 1e-6 and 2.5e-6 add 1.5e-6
  // to a short-term total of 2e-6, giving 3.5e-6.
  const double creep = *kappaLongPerm - *kappaShortPerm;
  *kappaEff = creep * *kappaShortTotal > 0.0 ? *kappaShortTotal + creep : *kappaShortTotal;
  double longTotal = 0.0;
  if (!build(N, kLongTerm) || !from(kLongTerm, M, kLongTerm, &longTotal)) return 0;
  // The fully long-term curvature is an upper bound on the sum when it has the same sign: 3.2e-6
  // would replace 3.5e-6.
  if (std::fabs(longTotal) < std::fabs(*kappaEff) && longTotal * *kappaEff > 0.0) *kappaEff = longTotal;
  if (std::fabs(*kappaEff) > kStiffTiny) *EIeff = M / *kappaEff;
  if (std::fabs(*kappaShortVar) > kStiffTiny) *EIvar = Mv / *kappaShortVar;
  return 1;
}

int32_t QXBET_Bepaal_EId_EAd(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t diagramType,
                             double* EId, double* EAd) {
  *EId = *EAd = 0.0;
  if (!drsn || diagramType < 0 || diagramType >= kDrsnDiagramSlots || !std::isfinite(N) || !std::isfinite(M))
    return 0;
  if (drsn->berCount == 0 && !Bepaal_BerStaven(table, drsn)) return 0;
  if (!drsn->parts || drsn->partCount < 1) return 0;
  // The quantities must be present before the cracking check and the elastic values below, which
  // both read them.
  if (!QuantitiesFor(table, drsn, diagramType)) return 0;
  int32_t steelIndex = 0, concreteIndex = 0;
  Bepaal_SE_diagrammen(table, diagramType, &steelIndex, &concreteIndex);
  const double eRef = MaterialModulus(drsn->parts[0].material, concreteIndex);
  // A section without bars goes by the diagram whatever its stress, unless the moment is below
  // h/2, where a quotient with the curvature would mean little.
  bool cracked = Is_Gescheurd(table, drsn, N, M, diagramType) == 1 || drsn->hasBars == 0;
  if (std::fabs(M) < drsn->height / 2.0) cracked = false;
  if (!cracked) {
    *EAd = eRef * drsn->quantities.areaTransformed;
    *EId = eRef * drsn->quantities.secondMomentTransformed;
    return 1;
  }
  if (!QXBET_Bepaal_MnkDiagram(table, drsn, N, diagramType, M > 0.0 ? 1 : -1, kStiffDetailLevel, 0)) return 0;
  // The cap must come before the curvatures are read, because it alters the points being
  // interpolated.
  if (drsn->hasBars == 0) Beperk_Scheurmoment(drsn, diagramType);
  double k = 0.0, k0 = 0.0;
  // An unreadable diagram still returns 1, with both stiffnesses left at zero; a caller has to
  // check the values as well as the result.
  if (Bepaal_Kappa(drsn, diagramType, M, &k) < 0 || Bepaal_Kappa(drsn, diagramType, 0.0, &k0) < 0) return 1;
  if (std::fabs(k - k0) > kStiffTiny) *EId = M / (k - k0);
  double area = 0.0;
  if (Bepaal_Abd(drsn, diagramType, M, &area) > 0) *EAd = eRef * area;
  return 1;
}
