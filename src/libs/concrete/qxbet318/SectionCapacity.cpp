/*
 * Answers capacity questions about one section in two ways. The moment capacity and the tension
 * steel are read off the moment-curvature diagram for N, side 0 at its last point and the other
 * side at its first. Design for a given compression zone instead lays a strain plane through the
 * ultimate concrete strain and lets steel balance the integrated concrete force. Where that does
 * not settle the design, a bracketed search puts trial bars into the section, rereads the capacity
 * and finally restores the section's own bars. Diagrams live in the record, so even reading a
 * capacity may change it. Compressive strains and forces are negative.
 */
#include "libs/concrete/qxbet318/SectionCapacity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/concrete/qxbet318/BarUnits.h"
#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/EquilibriumPlane.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/SectionIntegration.h"

namespace concrete {

namespace {

constexpr double kCapTiny = 2.220446e-16;
constexpr double kCapNoStrain = 1.0e10;
constexpr double kCapRuptureStrain = 0.05;
constexpr double kCapBalance = 0.5;
constexpr double kCapMinimumTolerance = 0.1;
constexpr double kCapMaximumTolerance = 50.0;
constexpr double kCapBracketMargin = 0.01;
constexpr double kCapWidthGrid = 0.1;
// Lifts the cutting line a tenth of a grid step above the grid, so it cannot meet a vertex rounded
// to that grid.
constexpr double kCapWidthRaise = 0.01;
constexpr double kCapWidthReach = 99999.0;
constexpr double kCapOpenGap = 0.001;
constexpr double kCapTensionSlack = 0.00001;

// NaN, infinity, the unset marker and a level outside the section all count as no position; the
// design entries then report kAbenPositionMissing.
bool PositionSet(const DrsnRecord* drsn, double position) {
  return std::isfinite(position) && position != kDrsnNoPosition && position >= drsn->yMin - kCapTiny &&
         position <= drsn->yMax + kCapTiny;
}

// The smallest ultimate strain over the parts' concrete diagrams.
double UltimateConcreteStrain(const DrsnRecord* drsn, int32_t concreteIndex) {
  // Compressive strains are negative, so the smallest is the largest compression. Without an
  // ultimate point the positive start value is returned, which CompressionZone rejects.
  double eps = kCapNoStrain;
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    const SeDiagram* d = MaterialDiagram(drsn->parts[i].material, concreteIndex);
    if (!d || !d->points) continue;
    for (int32_t k = 0; k < d->count; ++k)
      if (d->points[k].code == kPointConcreteUltimate) eps = std::min(eps, +d->points[k].strain);
  }
  return eps;
}

// The concrete resultants under the plane from εcu at the compressed edge to
// 0 at the depth xmax from it, with −N⁺ at the centroid: their force and
// their moment about the level yAbout. False when no diagram gives εcu.
struct ZoneSums {
  double force = 0.0;
  double moment = 0.0;
  double slope = 0.0;  // of the plane, strain per mm upwards
  double edge = 0.0;
  double ecu = 0.0;
  double StrainAt(double y) const { return ecu + (y - edge) * slope; }
};
// Expects a fresh ZoneSums, because the parts' results are added to force and moment. One part
// without a usable diagram fails the whole zone.
bool CompressionZone(const BetonDllTable* table, const DrsnRecord* drsn, double N, int32_t concreteIndex,
                     bool compressedTop, double xmax, double yAbout, ZoneSums* z) {
  z->ecu = UltimateConcreteStrain(drsn, concreteIndex);
  if (!(z->ecu < 0.0)) return false;
  z->edge = compressedTop ? drsn->yMax : drsn->yMin;
  // With εcu = -0.0035 at a top edge of 500 and xmax = 100 the slope is -0.000035, so the strain
  // at 400 is -0.0035 + 0.0035 = 0 and turns tensile below it.
  z->slope = (compressedTop ? z->ecu : -z->ecu) / xmax;  // 0 at the depth xmax
  if (N > 0.0) {
    z->force = -N;
    z->moment = -N * (drsn->quantities.centroid - yAbout);
  }
  const int32_t code = BetonDesignCode(table);
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    const DrsnOppervlak& part = drsn->parts[i];
    const SeDiagram* d = MaterialDiagram(part.material, concreteIndex);
    if (!d || !d->points || d->count < 2) return false;
    const double eLow = z->StrainAt(part.yMin), eHigh = z->StrainAt(part.yMax);
    PartStresses r;
    if (IntegratePartStresses(code, part, d, eLow, eHigh, &r) != 0) continue;
    double ft = r.ft;
    const double cracking = Rek_Bij_Code(d, kPointConcreteTension);
    // With concrete tension switched off, a part strained beyond its cracking point loses its
    // whole tensile force; the slack keeps a part lying just at cracking from losing it through
    // rounding.
    if (drsn->concreteTension == 0 && std::max(eLow, eHigh) > cracking + kCapTensionSlack) ft = 0.0;
    z->force += r.fc + ft;
    z->moment += r.fc * (r.yc - yAbout) + ft * (r.yt - yAbout);
  }
  return true;
}

// Halves round up: 12.34 becomes 12.3 and 12.35 becomes 12.4, apart from floating-point error.
double RoundToGrid(double v) { return std::floor(v / kCapWidthGrid + 0.5) * kCapWidthGrid; }

}  // namespace

}  // namespace concrete

using namespace concrete;

// With momentMode 0 only the branch of the asked sign is built; other modes build both. An empty
// diagram is a success with capacity 0.
int32_t QXBET_Bepaal_Mu(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t designOption, int32_t momentMode,
                        int32_t side, double* Mu) {
  *Mu = 0.0;
  if (!drsn) return 0;
  const int32_t direction = momentMode != 0 ? 0 : (side != 0 ? -1 : 1);
  if (!QXBET_Bepaal_MnkDiagram(table, drsn, N, designOption, direction, momentMode, 0)) return 0;
  const MnkDiagram& slot = drsn->diagrams[designOption];
  if (slot.count < 1) return 1;
  *Mu = side != 0 ? slot.points[0].moment : slot.points[slot.count - 1].moment;
  // The end point can carry the opposite sign when the section has no capacity in the asked
  // direction; that counts as 0.
  if ((side == 0 && *Mu < 0.0) || (side == 1 && *Mu > 0.0)) *Mu = 0.0;
  return 1;
}

// Counts the bars between the neutral axis and the tension edge, but never past the centroid. For
// levels 0 to 500, centroid 250 and side 1 with x = 100, the axis lies at 400 and the centroid
// cuts the range to 0 to 250.
int32_t QXBET_Bepaal_Aanwezige_Trekwapening(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t designOption,
                                            int32_t momentMode, int32_t side, double* area, double* level) {
  *area = 0.0;
  *level = 0.0;
  if (!drsn) return 0;
  if (!QXBET_Bepaal_MnkDiagram(table, drsn, N, designOption, 0, momentMode, 0)) return 0;
  const MnkDiagram& slot = drsn->diagrams[designOption];
  double lo = 0.0, hi = 0.0;
  const double yc = drsn->quantities.centroid;
  if (slot.count > 0) {
    if (side != 0) {
      lo = drsn->yMin;
      hi = std::min(drsn->yMax - slot.points[0].x, yc);
    } else {
      lo = std::max(drsn->yMin + slot.points[slot.count - 1].x, yc);
      hi = drsn->yMax;
    }
  }
  double moment = 0.0;
  for (int32_t i = 0; i < drsn->berCount; ++i) {
    const BerStaaf& bar = drsn->ber[i];
    if (bar.y < std::min(lo, hi) - kCapTiny || bar.y > std::max(lo, hi) + kCapTiny) continue;
    *area += bar.area2;
    moment += bar.area2 * bar.y;
  }
  // The level is the area-weighted mean: 400 at level 450 and 200 at level 420 give 264000 / 600 =
  // 440.
  if (*area > kCapTiny) *level = moment / *area;
  return 1;
}

// Tries the direct balance of a zone xmax first, and searches for the area when that route does
// not apply or the zone alone already carries M. Design outcomes go into *status with result 1.
int32_t QXBET_Bereken_Aben(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption,
                           double xmax, MateriaalRecord* steel, double startArea, double maxArea, double* As1,
                           double* As2, int32_t* status) {
  *As1 = *As2 = 0.0;
  *status = 0;
  if (!drsn || !std::isfinite(N) || !std::isfinite(M) || !std::isfinite(startArea) || !std::isfinite(maxArea) ||
      startArea < 0.0 || maxArea < 0.0 || !std::isfinite(xmax))
    return 0;
  const double h = drsn->height;
  // A practically unloaded section needs no steel: both areas stay 0 with status 0.
  if (std::fabs(N) < kCapBalance && std::fabs(M) < h / 2.0) return 1;
  // Width of the area bracket at which the search stops. Accuracy is a percentage of the section
  // area: 0.01 of 150000 gives 15, while 0.01 of 1000000 gives 100 and is cut to 50.
  const double tolerance =
      std::clamp(drsn->accuracy * drsn->quantities.area / 100.0, kCapMinimumTolerance, kCapMaximumTolerance);
  if (!PositionSet(drsn, drsn->position1) || !PositionSet(drsn, drsn->position2)) {
    *status = kAbenPositionMissing;
    return 1;
  }
  // A positive moment puts tension at position 1 and compression at the bottom edge, which is why
  // the zone below is asked for with compressedTop = !positive.
  const bool positive = M > 0.0;
  const double tensionY = positive ? drsn->position1 : drsn->position2;
  const bool circular = drsn->partCount > 0 && drsn->parts && drsn->parts[0].shape == kShapeCircle;
  const bool symmetric = drsn->kind == 2 || drsn->kind == 3;
  const double compressionY = positive ? drsn->position2 : drsn->position1;
  if (std::fabs(M) > h / 2.0 && xmax > kCapTiny && !symmetric && !circular) {
    // Directly: the concrete of the zone xmax balanced by tension steel, and
    // compression steel for what moment remains.
    int32_t steelIndex = 0, concreteIndex = 0;
    Bepaal_SE_diagrammen(table, designOption, &steelIndex, &concreteIndex);
    const SeDiagram* d = MaterialDiagram(steel, steelIndex);
    ZoneSums zone;
    // Moments are taken about the tension steel, so its own force drops out and zone.moment is
    // what concrete and N provide.
    if (!CompressionZone(table, drsn, N, concreteIndex, !positive, xmax, tensionY, &zone)) return 0;
    double sigmaT = 0.0;
    if (!Spanning_Bij_Rek(d, zone.StrainAt(tensionY), &sigmaT)) {
      *status = kAbenNoTensionStress;
      return 1;
    }
    double at = std::fabs(sigmaT) > kCapTiny ? std::fabs(zone.force / sigmaT) : 0.0;
    // If the zone alone can carry M, nothing is stored here and control falls through to the
    // search, which finds the smaller area needed.
    if (std::fabs(M) > std::fabs(zone.moment)) {
      if (!(zone.StrainAt(tensionY) >= kCapTiny)) {
        *status = kAbenTensionNotInTension;
        return 1;
      }
      if (!(zone.StrainAt(compressionY) < -kCapTiny)) {
        *status = kAbenCompressionNotCompressed;
        return 1;
      }
      const double z = std::fabs(compressionY - tensionY);
      if (z < kCapTiny) {
        *status = kAbenNoLeverArm;
        return 1;
      }
      double sigmaC = 0.0;
      if (!Spanning_Bij_Rek(d, zone.StrainAt(compressionY), &sigmaC) || std::fabs(sigmaC) <= kCapTiny) {
        *status = kAbenNoCompressionStress;
        return 1;
      }
      // The missing moment becomes a couple over the lever arm, so its force is added to both
      // steels. A shortage of 20000000 over 400 gives 50000, or 125 of steel on each side at a
      // stress of 400.
      const double fc = std::fabs(zone.moment - M) / z;
      at += std::fabs(fc / sigmaT);
      const double ac = std::fabs(fc / sigmaC);
      *As1 = positive ? at : ac;
      *As2 = positive ? ac : at;
      return 1;
    }
  }

  // From here on the section carries trial bars. No path may return before the call at the end
  // that puts these own bars back.
  const int32_t ownCount = drsn->barCount;
  LangsStaaf* ownBars = drsn->bars;
  std::vector<LangsStaaf> trial(circular ? kAbenCircleBars : (symmetric ? 2 : 1));
  // The area is that of one bar: 314.16 gives diameter 20. A circle spreads 18 such bars, a
  // symmetric member has one at each position, and other sections have one on the tension side.
  const auto setTrialBars = [&](double area) {
    const double diameter = std::sqrt(4.0 * area / M_PI);
    if (circular) {
      QXBET_Set_Wapening_Rond(table, trial.data(), kAbenCircleBars, steel, diameter, 1,
                              std::fabs(drsn->position1 - drsn->position2) / 2.0);
    } else {
      for (size_t i = 0; i < trial.size(); ++i) {
        LangsStaaf& bar = trial[i];
        bar = LangsStaaf{};
        bar.y = symmetric ? (i == 0 ? drsn->position1 : drsn->position2) : tensionY;
        bar.diameter = diameter;
        bar.barType = 1;
        bar.steel = steel;
        bar.count1 = bar.count2 = 1.0;
      }
    }
    QXBET_Set_Drsn_LangsWapening(table, drsn, static_cast<int32_t>(trial.size()), trial.data());
  };
  const int32_t side = positive ? 0 : 1;
  bool stepFailed = false;
  // Returns capacity minus M. A failed step is only flagged, so that the loop can end and the own
  // bars still be restored.
  const auto capacityAt = [&](double area, double* mu) {
    setTrialBars(area);
    if (!QXBET_Bepaal_Mu(table, drsn, N, designOption, 0, side, mu)) stepFailed = true;
    return *mu - M;
  };

  double mu = 0.0;
  bool converged = false;
  double areaFound = 0.0;
  double aNeg = 0.0, aPos = 0.0;
  bool haveNeg = false, havePos = false;
  double hist[3] = {0, 0, 0}, histF[3] = {0, 0, 0};
  double area = startArea;
  for (int step = 0; step < kAbenMaxSteps && !stepFailed; ++step) {
    const double f = capacityAt(area, &mu);
    if (stepFailed) break;
    // The residual grows with the area for a positive moment, falls for a
    // negative one: compare in the sense of "too little steel".
    const double shortfall = positive ? f : -f;
    hist[0] = hist[1], hist[1] = hist[2], hist[2] = area;
    histF[0] = histF[1], histF[1] = histF[2], histF[2] = f;
    if (std::fabs(f) < h / 2.0) {
      converged = true;
      areaFound = area;
      break;
    }
    if (shortfall < 0.0) {
      aNeg = area, haveNeg = true;
    } else {
      aPos = area, havePos = true;
    }
    // Until both signs have been seen, try the opposite extreme. Stopping at area 0 means no steel
    // is needed; stopping at maxArea means even the largest area is too little.
    if (!(haveNeg && havePos)) {
      // The other end of the bracket: the largest area, or none at all.
      if (!haveNeg && area <= 0.0) break;
      if (haveNeg && area >= maxArea) break;
      area = haveNeg ? maxArea : 0.0;
      continue;
    }
    const double lo = std::min(aNeg, aPos), hi = std::max(aNeg, aPos);
    // The larger end is taken, the one with enough steel as long as capacity grows with area.
    if (hi - lo < tolerance) {
      converged = true;
      areaFound = hi;
      break;
    }
    double next = (lo + hi) / 2.0;
    // From the third trial on, a parabola through the last three residuals gives a faster guess
    // than halving. A root outside the bracket is ignored.
    if (step >= 2) {
      double r1, r2;
      const int32_t roots = Parabool_Wortels(hist[0], histF[0], hist[1], histF[1], hist[2], histF[2], 0.0, &r1, &r2);
      if (roots >= 1 && r1 > lo && r1 < hi)
        next = r1;
      else if (roots == 2 && r2 > lo && r2 < hi)
        next = r2;
    }
    // Keeps the next trial 1% away from both ends, so every step shrinks the bracket. For 100 to
    // 300 the trial stays within 102 to 298.
    const double margin = kCapBracketMargin * (hi - lo);
    area = std::clamp(next, lo + margin, hi - margin);
  }

  // Without convergence both areas stay 0. The status remains 0 if the last trial capacity
  // exceeded M in size, and otherwise becomes kAbenNoSolution.
  if (converged && !stepFailed) {
    if (circular) {
      *As1 = kAbenCircleBars * areaFound;
    } else if (symmetric) {
      *As1 = *As2 = areaFound;
    } else {
      (positive ? *As1 : *As2) = areaFound;
      // Under axial tension the far side may need steel too. If its capacity lies on the same side
      // of zero as the one found, it gets at least half of N: 100000 at strength 400 gives 125.
      if (N > kCapBalance) {
        double other = 0.0;
        setTrialBars(areaFound);
        if (QXBET_Bepaal_Mu(table, drsn, N, designOption, 0, 1 - side, &other) && (other > 0.0) == (mu > 0.0)) {
          const double least = N / (2.0 * MaterialSteelStrength(steel));
          double& out = positive ? *As2 : *As1;
          if (least > 1.0) out = std::max(out, least);
        }
      }
    }
  } else if (!stepFailed && *status == 0) {
    *status = std::fabs(mu) > std::fabs(M) ? 0 : (N != 0.0 || M != 0.0 ? kAbenNoSolution : 0);
  }
  QXBET_Set_Drsn_LangsWapening(table, drsn, ownCount, ownBars);
  return stepFailed ? 0 : 1;
}

// Does the tension-steel part of the direct balance in QXBET_Bereken_Aben, without any moment
// check or compression steel.
int32_t QXBET_Bepaal_At_xmax(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t designOption, int32_t sideFlag,
                             double xmax, MateriaalRecord* steel, double* At, int32_t* status) {
  *At = 0.0;
  *status = 0;
  if (!drsn || !std::isfinite(N) || !std::isfinite(xmax)) return 0;
  if (!PositionSet(drsn, drsn->position1) || !PositionSet(drsn, drsn->position2)) {
    *status = kAbenPositionMissing;
    return 1;
  }
  const bool top = sideFlag != 0;
  const double yt = top ? drsn->position2 : drsn->position1;
  // Member kinds 2 and 3, which the design reinforces symmetrically, and a zone without depth give
  // area 0 with status 0.
  if (drsn->kind == 2 || drsn->kind == 3 || drsn->kind < 0 || xmax <= kCapTiny) return 1;
  int32_t steelIndex = 0, concreteIndex = 0;
  Bepaal_SE_diagrammen(table, designOption, &steelIndex, &concreteIndex);
  ZoneSums zone;
  if (!CompressionZone(table, drsn, N, concreteIndex, top, xmax, yt, &zone)) return 0;
  double sigma = 0.0;
  if (!Spanning_Bij_Rek(MaterialDiagram(steel, steelIndex), zone.StrainAt(yt), &sigma)) {
    *status = kAbenNoTensionStress;
    return 1;
  }
  if (std::fabs(sigma) > kCapTiny) *At = std::fabs(zone.force / sigma);
  return 1;
}

// Holds the given strain at level y and lets somH0 vary the strain at the opposite edge until the
// section is in equilibrium with N.
int32_t QXBET_Bepaal_Optredend_Moment(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t side,
                                      int32_t designOption, double y, double strain, double* M) {
  *M = 0.0;
  if (!drsn || designOption < 0 || designOption >= kDrsnDiagramSlots) return 0;
  if (!std::isfinite(N) || !std::isfinite(y) || !std::isfinite(strain)) return 0;
  if (drsn->berCount == 0 && !Bepaal_BerStaven(table, drsn)) return 0;
  if (y < drsn->yMin - kCapTiny || y > drsn->yMax + kCapTiny) return 0;
  int32_t steelIndex = 0, concreteIndex = 0;
  Bepaal_SE_diagrammen(table, designOption, &steelIndex, &concreteIndex);
  const double ecu = UltimateConcreteStrain(drsn, concreteIndex);
  const bool below = y < drsn->yMin + drsn->height / 2.0;
  const double boundary = below ? drsn->yMax : drsn->yMin;
  const bool compressedBoundary = below ? side != 0 : side == 0;
  // These bound the strain at that edge: from εcu up to the given strain when it is compressed,
  // else from the given strain up to 0.05.
  const double first = compressedBoundary ? ecu : strain;
  const double second = compressedBoundary ? strain : kCapRuptureStrain;
  MnkDiagram& slot = drsn->diagrams[designOption];
  const int32_t before = slot.count;
  if (!somH0(table, drsn, N, 0.0, designOption, 0, concreteIndex, steelIndex, "", 0, 0.0, y, strain, boundary, first,
             boundary, second))
    return 0;
  // The solver reports by appending a point to the slot. It is read and dropped again, so the
  // diagram keeps its length; no new point leaves M at 0.
  if (slot.count > before) {
    *M = slot.points[slot.count - 1].moment;
    --slot.count;
    // That point took the place of the slot's cached acting state.
    slot.cachedMoment = kMnkNoMoment;
  }
  return 1;
}

// Tensile bar stress acts on the section as compression. A bar of 1000 at stress 1000, lying 200
// above the reference level, gives N = -1000000, M = -200000000 and e = 200.
int32_t QXBET_Bepaal_Voorspan_Belasting(BetonDllTable* table, DrsnRecord* drsn, int32_t kind, double* N, double* e,
                                        double* M) {
  *N = *e = *M = 0.0;
  if (!drsn || kind < 0 || kind > 2) return 0;
  if (drsn->berCount == 0 && !Bepaal_BerStaven(table, drsn)) return 0;
  const double y0 = kind == 2 ? drsn->quantities.centroid : drsn->quantities.centroidGroup0;
  for (int32_t i = 0; i < drsn->berCount; ++i) {
    const BerStaaf& bar = drsn->ber[i];
    const double sigma = kind == 0 ? bar.initialStress : (kind == 1 ? bar.prestressLoadStress : bar.integrationStress);
    *N -= bar.area2 * sigma;
    *M -= (bar.y - y0) * bar.area2 * sigma;
  }
  if (std::fabs(*N) > 0.00001) *e = *M / *N;
  return 1;
}

// Adds signed crossings of the outline with a horizontal line. Clockwise outlines, with y upwards,
// count positive: for x from 0 to 300 the rising left edge gives 0 and the falling right edge 300.
// Outlines running the other way are subtracted.
void QXBET_Bepaal_Breedte(BetonDllTable*, DrsnRecord* drsn, double y, double* width) {
  *width = 0.0;
  if (!drsn || !drsn->parts || !std::isfinite(y)) return;
  const double level = RoundToGrid(y) + kCapWidthRaise;
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    const DrsnOppervlak& part = drsn->parts[i];
    if (!part.points || part.count < 2) continue;
    const int32_t n = part.count;
    // An outline whose last point does not repeat the first gets a closing edge, reached through
    // the modulo below; a closed one already contains it.
    const bool open = std::fabs(part.points[n - 1].x - part.points[0].x) > kCapOpenGap ||
                      std::fabs(part.points[n - 1].y - part.points[0].y) > kCapOpenGap;
    const int32_t edges = open ? n : n - 1;
    for (int32_t k = 0; k < edges; ++k) {
      const DrsnPunt& a = part.points[k];
      const DrsnPunt& b = part.points[(k + 1) % n];
      if (a.skip) continue;
      const double x1 = RoundToGrid(a.x), y1 = RoundToGrid(a.y), x2 = RoundToGrid(b.x), y2 = RoundToGrid(b.y);
      if (y1 == y2) continue;  // parallel to the line
      const double t = (level - y1) / (y2 - y1);
      if (t < -kCapTiny || t > 1.0 + kCapTiny) continue;
      const double x = x1 + t * (x2 - x1);
      if (x < -kCapWidthReach || x > kCapWidthReach) continue;
      *width += y2 > y1 ? -x : x;
    }
  }
}
