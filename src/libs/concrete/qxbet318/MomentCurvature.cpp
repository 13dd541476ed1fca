/*
 * Builds the moment-curvature diagram of a section under a normal force N and keeps it in one slot
 * per diagram type, reused while it still fits the request. The stress-strain diagrams of concrete
 * and bars supply control points, each a level with a held strain, and somH0 turns those it can
 * solve into points appended to the slot. The points are then sorted by curvature, given a
 * zero-moment point at full detail, and thinned. The thinning and Zoek_MnkInterval both depend on
 * that sorting. Strains are positive in tension here.
 */
#include "libs/concrete/qxbet318/MomentCurvature.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/EquilibriumPlane.h"
#include "libs/concrete/qxbet318/SectionCapacity.h"

namespace concrete {

namespace {

constexpr double kMnkTiny = 2.220446e-16;
// A stored diagram is reused while N differs from its own force by no more than this.
constexpr double kMnkRebuildForce = 0.5;
constexpr double kLevelsDiffer = 1e-5;
// Limit and yield strain used for both levels when the section has no bars.
constexpr double kNoBarLimit = 5.0;
constexpr double kGroupStrainEqual = 1e-10;
constexpr double kGroupHeightsDiffer = 1e-6;
constexpr double kGroupMinimumArea = 0.01;
constexpr double kPivotStrain = -0.002;
constexpr int32_t kDetailLevelFull = 5;
constexpr size_t kControlNameLength = 24;

// One trial for somH0: strain eps1 is held at level y1, and (y2, eps2) and (y3, eps3) are the two
// other level and strain pairs it receives. The name has room for 24 characters plus terminating
// zeros.
struct ControlPoint {
  char name[26];
  int32_t code;
  int32_t level;
  double y1, eps1, sigma1, y2, eps2, y3, eps3;
};

// Collects control points in a fixed array. A point too many is not stored but sets overflow, on
// which the caller gives up the build instead of solving an incomplete set.
struct ControlList {
  ControlPoint points[kMnkMaxControlPoints];
  int count = 0;
  bool overflow = false;
  void Add(const char* label, int32_t code, int32_t level, double sigma1, double y1, double eps1, double y2,
           double eps2, double y3, double eps3) {
    if (count >= kMnkMaxControlPoints) {
      overflow = true;
      return;
    }
    ControlPoint& p = points[count++];
    std::memset(p.name, 0, sizeof p.name);
    if (label) std::memcpy(p.name, label, strnlen(label, kControlNameLength));
    p.code = code;
    p.level = level;
    p.sigma1 = sigma1;
    p.y1 = y1, p.eps1 = eps1, p.y2 = y2, p.eps2 = eps2, p.y3 = y3, p.eps3 = eps3;
  }
};

struct BarGroup {
  MateriaalRecord* steel;
  double initialStrain;
  double yLow;
  double yHigh;
};

// A stored diagram also serves a smaller request: one built with detail 5 and sign 0 fits a call
// with c = 0 and b = 1, but one built for b = 1 does not fit b = 0. For N, a change from 100 to
// 100.4 reuses it and 100.6 rebuilds it. Details are judged by the first point alone.
bool NeedsRebuild(const MnkDiagram& slot, double N, int32_t b, int32_t c, int32_t keepDetails) {
  if (slot.count <= 0 || !slot.points) return true;
  if (std::fabs(slot.normalForce - N) > kMnkRebuildForce) return true;
  if (slot.detail < c) return true;
  if (slot.sign != b && slot.sign != 0) return true;
  if (keepDetails == 1 && !slot.points[0].details) return true;
  return false;
}

void RemovePoints(MnkDiagram& slot, int32_t from, int32_t to) {  // [from, to)
  if (to <= from) return;
  // A point left past the counted ones would end up beyond what the slot's
  // reset frees: it is of no use once points go, so it goes first.
  if (slot.count < slot.capacity) {
    std::free(slot.points[slot.count].details);
    std::memset(slot.points + slot.count, 0, sizeof(MnkPunt));
  }
  // Each point owns its details block, so the blocks must be freed before the move overwrites
  // their pointers. With count 10, from 3 and to 6, points 6 to 9 move to 3 to 6, count becomes 7
  // and entries 7 to 9 are cleared.
  for (int32_t i = from; i < to; ++i) std::free(slot.points[i].details);
  std::memmove(slot.points + from, slot.points + to, static_cast<size_t>(slot.count - to) * sizeof(MnkPunt));
  const int32_t removed = to - from;
  slot.count -= removed;
  // The moved-out tail keeps no pointers to what now lives further up.
  std::memset(slot.points + slot.count, 0, static_cast<size_t>(removed) * sizeof(MnkPunt));
}

// The details pointers travel with their points, and points of equal curvature keep their order.
void SortByCurvature(MnkDiagram& slot) {
  std::stable_sort(slot.points, slot.points + slot.count,
                   [](const MnkPunt& a, const MnkPunt& b) { return a.kappa < b.kappa; });
}

const char* LabelOf(const SeDiagramPunt& p) { return p.label; }

// The wrong-sign rule of a one-signed diagram: would the held fibre give a
// moment of the other sign?
bool WouldGiveWrongSign(const ControlPoint& p, int32_t b, double mid) {
  // For b = 1, tension in the half nearest yMin and compression in the other half count as wrong,
  // and for b = −1 the reverse. A level exactly at mid belongs to the upper half, and a zero
  // strain is never wrong.
  const bool below = p.y1 < mid;
  const bool tensile = p.eps1 > 0.0;
  const bool compressive = p.eps1 < 0.0;
  if (b == 1) return (below && tensile) || (!below && compressive);
  return (below && compressive) || (!below && tensile);
}

}  // namespace

int32_t Zoek_MnkInterval(const DrsnRecord* drsn, double M, int32_t diagramType, double* epsTopA, double* epsBotA,
                         double* epsTopB, double* epsBotB) {
  const MnkDiagram& slot = drsn->diagrams[diagramType];
  // Takes the first neighbouring pair whose moments enclose M while rising. With moments −50, 0,
  // 80 and 60, M = 70 gives the strains of the points at 0 and 80, and the falling branch from 80
  // to 60 is not used. M = 90 finds no pair: the result is then a point code and the four outputs
  // stay untouched.
  for (int32_t i = 1; i < slot.count; ++i) {
    if (slot.points[i - 1].moment > M) continue;
    if (M <= slot.points[i].moment) {
      *epsTopA = slot.points[i - 1].epsTop;
      *epsBotA = slot.points[i - 1].epsBottom;
      *epsTopB = slot.points[i].epsTop;
      *epsBotB = slot.points[i].epsBottom;
      return 0;
    }
  }
  return kPointSteelTensionRupture;
}

}  // namespace concrete

using namespace concrete;

int32_t QXBET_Bepaal_MnkDiagram(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t diagramType, int32_t b,
                                int32_t c, int32_t keepDetails) {
  if (!drsn || diagramType < 0 || diagramType >= kDrsnDiagramSlots || !std::isfinite(N)) return 0;
  if (b < -1 || b > 1) return 0;
  MnkDiagram& slot = drsn->diagrams[diagramType];
  if (!NeedsRebuild(slot, N, b, c, keepDetails)) return 1;

  // The slot is initialised before the remaining checks, so after a return of 0 from here on the
  // caller cannot count on the earlier diagram.
  QXBET_Init_MnkDiagram(drsn, diagramType);
  if (drsn->berCount == 0 && !Bepaal_BerStaven(table, drsn)) return 0;
  const int32_t parts = drsn->parts ? drsn->partCount : 0;
  if (parts < 1 || !(drsn->height > 0.0)) return 0;
  int32_t steelIndex = 0, concreteIndex = 0;
  Bepaal_SE_diagrammen(table, diagramType, &steelIndex, &concreteIndex);

  // J becomes the lowest Min_Rek of all parts, and at most 0: parts at −0.0035 and −0.002 give
  // −0.0035. The loop also refuses a part without a usable diagram, so the later loops over the
  // parts use theirs unchecked.
  double J = 0.0;
  for (int32_t i = 0; i < parts; ++i) {
    const SeDiagram* d = MaterialDiagram(drsn->parts[i].material, concreteIndex);
    if (!d || !d->points || d->count < 2) return 0;
    J = std::min(J, Min_Rek(d));
  }

  // The bars' initial strains first: the levels' limits are relative to them.
  double Np = 0.0, eccentricity = 0.0;
  // The strains are written into the section's own bars, where the limits and the bar groups below
  // read them. Without prestress, Np and the eccentricity stay 0.
  if (drsn->prestressed) {
    for (int32_t i = 0; i < drsn->berCount; ++i) {
      BerStaaf& bar = drsn->ber[i];
      double strain = 0.0;
      Rek_Bij_Spanning(MaterialDiagram(bar.steel, steelIndex), bar.initialStress, &strain);
      bar.initialStrain = strain;
    }
    double prestressMoment = 0.0;
    if (!QXBET_Bepaal_Voorspan_Belasting(table, drsn, 2, &Np, &eccentricity, &prestressMoment)) return 0;
  }

  // Reinforcement levels and their limit and yield strains.
  const int32_t bars = drsn->berCount;
  double yBot = drsn->yMin, yTop = drsn->yMax;
  double suBot = kNoBarLimit, suTop = kNoBarLimit, yBotY = kNoBarLimit, yTopY = kNoBarLimit;
  if (bars > 0) {
    // The section strain a bar can still take is its diagram strain less the initial strain: a
    // Max_Rek of 0.035 with an initial strain of 0.005 leaves 0.030.
    const auto limits = [&](const BerStaaf& bar, double* su, double* sy) {
      const SeDiagram* d = MaterialDiagram(bar.steel, steelIndex);
      *su = Max_Rek(d) - bar.initialStrain;
      *sy = Rek_Bij_Code(d, kPointSteelTensionYield) - bar.initialStrain;
    };
    // The first and last bar are taken as the lowest and highest, so the bars must be ordered by
    // y.
    const BerStaaf& low = drsn->ber[0];
    const BerStaaf& high = drsn->ber[bars - 1];
    yBot = low.y;
    limits(low, &suBot, &yBotY);
    // With one bar, or all bars at one height, both levels share the same height and limits.
    if (bars > 1 && std::fabs(high.y - low.y) > kLevelsDiffer) {
      yTop = high.y;
      limits(high, &suTop, &yTopY);
    } else {
      yTop = yBot, suTop = suBot, yTopY = yBotY;
    }
  }
  ControlList control;
  for (int32_t i = 0; i < parts; ++i) {
    const DrsnOppervlak& part = drsn->parts[i];
    if (!(part.weightedArea > 0.0)) continue;
    const SeDiagram* d = MaterialDiagram(part.material, concreteIndex);
    const double first = Min_Rek(d);
    for (int32_t k = 0; k < d->count; ++k) {
      const SeDiagramPunt& p = d->points[k];
      const int32_t level = p.level, code = p.code;
      if (level > c) continue;
      const double strain = p.strain;
      double sigma = 0.0;
      Spanning_Bij_Rek(d, strain, &sigma);
      // Without bars the other level would get the wide default limit of 5.0; for the concrete
      // tension point it gets the held strain itself, which makes a uniform strain the third pair.
      const bool own = code == kPointConcreteTension && bars == 0;
      // Each diagram point is tried at both edges of the part, with the opposite edge at the
      // diagram's lowest strain, so both bending directions are covered.
      control.Add(LabelOf(p), code, level, sigma, part.yMin, strain, part.yMax, first, yTop, own ? strain : suTop);
      control.Add(LabelOf(p), code, level, sigma, part.yMax, strain, part.yMin, first, yBot, own ? strain : suBot);
    }
  }
  if (IsEurocode(BetonDesignCode(table))) {
    const double h = drsn->height;
    // For yMin = 0 and h = 700 the pivot levels are 300 and 400, the first paired with the edge at
    // 0 and the second with the edge at 700. They carry level 0, so they are not subject to the
    // detail filter.
    const double levels[2] = {drsn->yMin + 3.0 / 7.0 * h, drsn->yMax - 3.0 / 7.0 * h};
    const double edges[2] = {drsn->yMin, drsn->yMax};
    for (int s = 0; s < 2; ++s) {
      for (int32_t i = 0; i < parts; ++i) {
        const DrsnOppervlak& part = drsn->parts[i];
        if (levels[s] < part.yMin || levels[s] > part.yMax) continue;
        const double first = Min_Rek(MaterialDiagram(part.material, concreteIndex));
        control.Add("Eps'b=Eps'c1", kPointEurocodePivot, 0, 0.0, levels[s], kPivotStrain, edges[s], first, edges[s],
                    kPivotStrain);
        break;
      }
    }
  }

  BarGroup groups[kMnkMaxBarGroups];
  int groupCount = 0;
  // Bars of the same steel and initial strain share one set of control points, taken at the
  // group's lowest and highest level only. In a plane strain the bars between them have strains in
  // between, so an outer bar reaches any diagram strain first.
  for (int32_t i = 0; i < bars; ++i) {
    const BerStaaf& bar = drsn->ber[i];
    if (!(bar.area2 >= kGroupMinimumArea)) continue;
    BarGroup* g = nullptr;
    for (int k = 0; k < groupCount && !g; ++k)
      if (groups[k].steel == bar.steel && std::fabs(groups[k].initialStrain - bar.initialStrain) < kGroupStrainEqual)
        g = &groups[k];
    if (!g) {
      if (groupCount >= kMnkMaxBarGroups) return 0;
      g = &groups[groupCount++];
      *g = BarGroup{bar.steel, bar.initialStrain, bar.y, bar.y};
    }
    g->yLow = std::min(g->yLow, bar.y);
    g->yHigh = std::max(g->yHigh, bar.y);
  }
  const double mid = drsn->yMin + drsn->height / 2.0;
  for (int k = 0; k < groupCount; ++k) {
    const BarGroup& g = groups[k];
    const SeDiagram* d = MaterialDiagram(g.steel, steelIndex);
    if (!d || !d->points) continue;
    const double heights[2] = {g.yLow, g.yHigh};
    const int heightCount = std::fabs(g.yHigh - g.yLow) >= kGroupHeightsDiffer ? 2 : 1;
    for (int hIndex = 0; hIndex < heightCount; ++hIndex) {
      const double y = heights[hIndex];
      for (int32_t q = 0; q < d->count; ++q) {
        const SeDiagramPunt& p = d->points[q];
        const int32_t level = p.level, code = p.code;
        if (level > c) continue;
        // Tension rupture is tried twice, the second time with the halves swapped, so that the
        // same bar is combined with the concrete limit at either edge.
        const int copies = code == kPointSteelTensionRupture ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
          bool low = y < mid;
          if (copy == 1) low = !low;
          const double strain = p.strain;
          double sigma = 0.0;
          Spanning_Bij_Rek(d, strain, &sigma);
          const double eps1 = strain - g.initialStrain;
          const double y2 = low ? drsn->yMax : drsn->yMin;
          // A bar that itself lies at the far bar level takes the section edge instead, which
          // keeps y3 apart from y.
          double y3 = low ? (std::fabs(y - yTop) < kLevelsDiffer ? drsn->yMax : yTop)
                          : (std::fabs(y - yBot) < kLevelsDiffer ? drsn->yMin : yBot);
          const bool rupture = code == kPointSteelTensionRupture || code == kPointSteelCompressionRupture;
          double eps3 = low ? (rupture ? suTop : 2.0 * yTopY) : (rupture ? suBot : 2.0 * yBotY);
          // The line through (y, eps1) and (y3, eps3) is extended to both edges; where it passes
          // below J, that edge at J becomes the third pair. Take yMin = 0, yMax = 600, J =
          // −0.0035, y = 450 with −0.002 and y3 = 50 with 0.004: the slope is −0.000015, yMax gets
          // −0.00425, so y3 becomes 600 and eps3 −0.0035. The height test also prevents a division
          // by zero.
          if (std::fabs(g.initialStrain) < kGroupStrainEqual && std::fabs(y3 - y) > kMnkTiny) {
            const double slope = (eps3 - eps1) / (y3 - y);
            const double atMin = eps1 + (drsn->yMin - y) * slope;
            const double atMax = eps1 + (drsn->yMax - y) * slope;
            if (atMin < J - kGroupStrainEqual) y3 = drsn->yMin, eps3 = J;
            else if (atMax < J - kGroupStrainEqual) y3 = drsn->yMax, eps3 = J;
          }
          control.Add(LabelOf(p), code, level, sigma, y, eps1, y2, J, y3, eps3);
        }
      }
    }
  }
  if (control.overflow) return 0;
  // The order matters for the result: wrongSignSeen, once set by one control point, can rule out
  // those after it.
  std::stable_sort(control.points, control.points + control.count,
                   [](const ControlPoint& a, const ControlPoint& b) { return a.code < b.code; });

  bool wrongSignSeen = false;
  for (int i = 0; i < control.count; ++i) {
    const ControlPoint& p = control.points[i];
    const bool atEdge = std::fabs(p.y1 - drsn->yMin) < kLevelsDiffer || std::fabs(p.y1 - drsn->yMax) < kLevelsDiffer;
    // For these diagram types concrete tension counts only at the section's outer edges, not at
    // joints between parts.
    if ((diagramType == 1 || diagramType == 2) && p.code == kPointConcreteTension && !atEdge) continue;
    // At detail 0 a one-signed diagram leaves out compression at the edge that belongs to the
    // other sign, without solving it first.
    if (c == 0 && p.eps1 < 0.0) {
      if (b == 1 && std::fabs(p.y1 - drsn->yMax) < kLevelsDiffer) continue;
      if (b == -1 && std::fabs(p.y1 - drsn->yMin) < kLevelsDiffer) continue;
    }
    if (c == kDetailLevelFull && b != 0 && wrongSignSeen && WouldGiveWrongSign(p, b, mid)) continue;
    // A control point that somH0 cannot solve is passed over and does not fail the diagram. After
    // a success the new point is the last one in the slot, which is why M is read there.
    if (!somH0(table, drsn, N, Np, diagramType, keepDetails, concreteIndex, steelIndex, p.name, p.code, p.sigma1,
               p.y1, p.eps1, p.y2, p.eps2, p.y3, p.eps3))
      continue;
    const double M = slot.points[slot.count - 1].moment;
    if ((b == 1 && M < -kMnkTiny) || (b == -1 && M > kMnkTiny)) wrongSignSeen = true;
  }

  // normalForce, detail and sign are what NeedsRebuild compares on the next call. The cached
  // moment is cleared because it belonged to the earlier points.
  slot.normalForce = N;
  slot.prestressForce = Np;
  slot.prestressEccentricity = eccentricity;
  slot.cachedMoment = kMnkNoMoment;
  slot.detail = c;
  slot.sign = b;
  slot.concreteDiagram = concreteIndex;
  slot.steelDiagram = steelIndex;
  SortByCurvature(slot);

  if (c == kDetailLevelFull) {
    double ta, ba, tb, bb;
    // somM0 leaves its point at index count without counting it, so the fields are set and the
    // count raised here, and a second sort puts it in place. Note the argument order: both top
    // strains first, then both bottom strains, unlike Zoek_MnkInterval.
    if (Zoek_MnkInterval(drsn, 0.0, diagramType, &ta, &ba, &tb, &bb) == 0 &&
        somM0(table, drsn, 0.0, diagramType, ta, tb, ba, bb) == 1) {
      MnkPunt& p = slot.points[slot.count];
      p.areaCompression = p.areaTension = p.stiffness = p.depth = p.leverArm = 0.0;
      p.trials = 0;
      ++slot.count;
      SortByCurvature(slot);
    }
  }

  if (IsEurocode(BetonDesignCode(table))) {
    int32_t lastPositive = -1, lastOther = -1;
    for (int32_t i = 0; i < slot.count; ++i) {
      if (slot.points[i].code != kPointEurocodePivot) continue;
      if (slot.points[i].moment >= kMnkTiny)
        lastPositive = i;
      else
        lastOther = i;
    }
    // The tail goes first so that lastOther remains a valid index. With 12 points and pivots at 2
    // and 9, points 10 and 11 go, then 0 and 1, leaving the range from pivot to pivot.
    if (lastPositive > 0) RemovePoints(slot, lastPositive + 1, slot.count);
    if (lastOther > 0 && lastOther < slot.count) RemovePoints(slot, 0, lastOther);
  }

  if (diagramType == 1 || diagramType == 2) {
    const auto marks = [&](int32_t i) {
      const int32_t code = slot.points[i].code;
      return code == kPointConcreteTension || code == kPointSteelTensionYield;
    };
    // Drops whatever lies between a marked point and the next marked one of the same moment sign:
    // marks at 3 and 6 lose points 4 and 5. Indices shift on removal, so the scan restarts; it
    // ends because each restart has fewer points. A zero moment counts with the negative ones.
    for (bool removed = true; removed;) {
      removed = false;
      for (int32_t i = 0; i < slot.count && !removed; ++i) {
        if (!marks(i)) continue;
        const bool positive = slot.points[i].moment > 0.0;
        for (int32_t j = i + 1; j < slot.count; ++j) {
          if (!marks(j) || (slot.points[j].moment > 0.0) != positive) continue;
          if (j > i + 1) {
            RemovePoints(slot, i + 1, j);
            removed = true;
          }
          break;
        }
      }
    }
  }
  return 1;
}
