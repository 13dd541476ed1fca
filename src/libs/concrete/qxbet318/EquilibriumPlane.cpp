/*
 * Finds strain planes in equilibrium with a normal force and stores them as points of a
 * moment-curvature diagram. somH0 fixes the strain at one level and varies it at another until the
 * forces from EvaluatePlane balance, then derives depth, curvature and stiffness and lets
 * AppendPoint store the result. somM0 wraps a second search around it, varying the bottom strain
 * until the balanced plane carries a given moment. Both bracket a sign change and narrow it with
 * parabola roots or halving. Compression is negative throughout.
 */
#include "libs/concrete/qxbet318/EquilibriumPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/SectionIntegration.h"

namespace concrete {

namespace {

constexpr double kPlaneTiny = 2.220446e-16;
// Remaining force below which a plane counts as balanced.
constexpr double kForceBalance = 0.5;
constexpr double kBarRangeSlack = 1e-10;
constexpr double kConcreteRangeSlack = 1e-5;
constexpr double kDetailForce = 0.5;
constexpr double kDepthStrainDiff = 1e-8;
constexpr double kCurvatureZero = 1e-10;
// From this trial on somH0 only halves its bracket, so a parabola that converges badly cannot use
// up all trials.
constexpr int kParabolaTrials = 51;
constexpr int32_t kPointCapacityStep = 5;
constexpr size_t kPointNameLength = 24;

// A strain plane as a line over the height, held by its control point (y1, e1); turning it changes
// only the slope.
struct PlaneLine {
  double y1;
  double e1;
  double slope;
  double At(double y) const { return e1 + (y - y1) * slope; }
};

// Totals of one plane. The moment is taken about the section's centroid, but mc and mt about y =
// 0, so that mc / fc and mt / ft are the levels of the resultants.
struct PlaneSums {
  double force = 0.0;
  double moment = 0.0;
  double fc = 0.0, mc = 0.0;  // compression: force, Σ force·y
  double ft = 0.0, mt = 0.0;
  double areaC = 0.0, areaT = 0.0;
  bool crushed = false;
};

enum class PlaneResult { kDone, kFailed };

void AddForce(PlaneSums& s, double force, double y, double yref) {
  s.force += force;
  s.moment += force * (y - yref);
  if (force < 0.0) {
    s.fc += force;
    s.mc += force * y;
  } else {
    s.ft += force;
    s.mt += force * y;
  }
}

void AddConcreteDetail(std::vector<MnkDetail>* details, const DrsnOppervlak& part, const SeDiagram* d,
                       const PlaneLine& plane, double force, double height, bool compression) {
  if (!details || !(std::fabs(force) > kDetailForce)) return;
  // The extreme fibre of the zone: the more compressed or the more stretched.
  const double eLow = plane.At(part.yMin), eHigh = plane.At(part.yMax);
  const bool lowIsExtreme = compression ? eLow < eHigh : eLow > eHigh;
  MnkDetail entry{};
  entry.level = lowIsExtreme ? part.yMin : part.yMax;
  entry.material = part.material;
  entry.strain = lowIsExtreme ? eLow : eHigh;
  Spanning_Bij_Rek(d, entry.strain, &entry.stress);
  entry.height = height;
  entry.force = force;
  details->push_back(entry);
}

// The sums of one plane over the bars and the concrete. A bar beyond its
// diagram turns the plane about the control fibre onto its limit strain and
// starts again, a bounded number of times.
PlaneResult EvaluatePlane(const BetonDllTable* table, const DrsnRecord* drsn, double N, double Np,
                          int32_t concreteIndex, int32_t steelIndex, PlaneLine& plane, PlaneSums& s,
                          std::vector<MnkDetail>* details) {
  const double yref = drsn->quantities.centroid;
  const int32_t code = BetonDesignCode(table);
  for (int restarts = 0;; ++restarts) {
    if (restarts >= kSomH0MaxRestarts) return PlaneResult::kFailed;
    s = PlaneSums{};
    // Starting from the negated loads makes the sum zero exactly when bars and concrete together
    // deliver N + Np.
    s.force = -N - Np;
    if (details) details->clear();
    bool turned = false;
    for (int32_t i = 0; i < drsn->berCount && !turned; ++i) {
      const BerStaaf& bar = drsn->ber[i];
      const SeDiagram* d = MaterialDiagram(bar.steel, steelIndex);
      const double strain = plane.At(bar.y) + bar.initialStrain;
      // A bar at the control level keeps its strain however the plane turns, and would divide by
      // zero below, so it is never used for turning.
      if (d && std::fabs(bar.y - plane.y1) >= kPlaneTiny) {
        double lo = Min_Rek(d), hi = Max_Rek(d);
        // A diagram end at zero strain means no limit on that side, so it is replaced by a strain
        // out of reach.
        if (std::fabs(lo) < kPlaneTiny) lo = -100000.0;
        if (std::fabs(hi) < kPlaneTiny) hi = 99999.0;
        double limit = 0.0;
        if (strain < lo - kBarRangeSlack) limit = lo, turned = true;
        if (strain > hi + kBarRangeSlack) limit = hi, turned = true;
        if (turned) {
          // Puts the bar exactly on its limit. With y1 = 0, e1 = -0.0035, a bar at 450 without
          // initial strain and limit 0.02, the slope becomes 0.0235 / 450 = 5.22e-5.
          plane.slope = (limit - bar.initialStrain - plane.e1) / (bar.y - plane.y1);
          break;
        }
      }
      double stress = 0.0;
      // A bar without a diagram, or with a strain its diagram cannot read, carries nothing. The
      // initial stress is subtracted, so only the change from it counts.
      const double force =
          d && Spanning_Bij_Rek(d, strain, &stress) ? (stress - bar.initialStress) * bar.area2 : 0.0;
      AddForce(s, force, bar.y, yref);
      if (details && std::fabs(force) > kDetailForce) {
        MnkDetail entry{};
        entry.level = bar.y;
        entry.count1 = bar.count1;
        entry.count2 = bar.count2;
        entry.diameter = bar.diameter;
        entry.barType = bar.barType;
        entry.material = bar.steel;
        entry.area2 = bar.area2;
        entry.lastStress = Spanning_Bij_Max_Rek(d);
        entry.initialStress = bar.initialStress;
        entry.isBar = 1;
        entry.strain = strain - bar.initialStrain;
        entry.stress = stress - bar.initialStress;
        entry.height = bar.y;
        entry.force = force;
        details->push_back(entry);
      }
    }
    // The bars already summed used the old slope, so sums and details are built anew.
    if (turned) continue;

    for (int32_t i = 0; i < drsn->partCount; ++i) {
      const DrsnOppervlak& part = drsn->parts[i];
      const SeDiagram* d = MaterialDiagram(part.material, concreteIndex);
      if (!d || !d->points || d->count < 2 || !part.points || part.count < 3) return PlaneResult::kFailed;
      const double eLow = plane.At(part.yMin), eHigh = plane.At(part.yMax);
      PartStresses r;
      if (IntegratePartStresses(code, part, d, eLow, eHigh, &r) != 0) continue;  // a part of no height
      double ft = r.ft;
      // Only recorded, not failed: the search may pass through crushed planes on its way, and
      // somH0 refuses just a final one.
      if (std::min(eLow, eHigh) < Min_Rek(d) - kConcreteRangeSlack) s.crushed = true;
      // Without concrete tension a part stretched beyond its diagram loses its whole tensile
      // force, though its tension area is still added.
      if (drsn->concreteTension == 0 && std::max(eLow, eHigh) > Max_Rek(d) + kConcreteRangeSlack) ft = 0.0;
      s.force += r.fc + ft;
      s.moment += r.fc * (r.yc - yref) + ft * (r.yt - yref);
      s.fc += r.fc;
      s.mc += r.fc * r.yc;
      s.ft += ft;
      s.mt += ft * r.yt;
      s.areaC += r.areaC;
      s.areaT += r.areaT;
      AddConcreteDetail(details, part, d, plane, r.fc, r.yc, true);
      AddConcreteDetail(details, part, d, plane, ft, r.yt, false);
    }
    return PlaneResult::kDone;
  }
}

// Adds the point at slot.count and takes a sorted copy of the details, which the diagram then
// owns. Returns false when memory runs out, with the count unchanged.
bool AppendPoint(DrsnRecord* drsn, int32_t diagramType, const MnkPunt& point, std::vector<MnkDetail>* details) {
  MnkDiagram& slot = drsn->diagrams[diagramType];
  if (slot.count >= slot.capacity) {
    const int32_t capacity = slot.count + kPointCapacityStep;
    void* grown = std::realloc(slot.points, static_cast<size_t>(capacity) * sizeof(MnkPunt));
    if (!grown) return false;
    slot.points = static_cast<MnkPunt*>(grown);
    // New places must be zeroed because the free of target.details below also runs on places that
    // never held a point.
    std::memset(slot.points + slot.capacity, 0, static_cast<size_t>(capacity - slot.capacity) * sizeof(MnkPunt));
    slot.capacity = capacity;
  }
  MnkDetail* copy = nullptr;
  int32_t copyCount = 0;
  if (details && !details->empty()) {
    std::stable_sort(details->begin(), details->end(),
                     [](const MnkDetail& a, const MnkDetail& b) { return a.height < b.height; });
    copy = static_cast<MnkDetail*>(std::malloc(details->size() * sizeof(MnkDetail)));
    if (!copy) return false;
    std::memcpy(copy, details->data(), details->size() * sizeof(MnkDetail));
    copyCount = static_cast<int32_t>(details->size());
  }
  MnkPunt& target = slot.points[slot.count];
  // The place just past the counted points may still hold a point that somM0 took back; its
  // details are released here.
  std::free(target.details);
  target = point;
  target.details = copy;
  target.detailCount = copyCount;
  ++slot.count;
  return true;
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

}  // namespace concrete

using namespace concrete;

// Returns 1 with one point added, or 0 with none. The plane passes through (y1, eps1); eps2 at y2
// and eps3 at y3 are the two outer positions between which balance is sought, so y2 and y3 must
// both differ from y1.
int32_t somH0(BetonDllTable* table, DrsnRecord* drsn, double N, double Np, int32_t diagramType,
              int32_t keepDetails, int32_t concreteIndex, int32_t steelIndex, const char* name, int32_t code,
              double sigma1, double y1, double eps1, double y2, double eps2, double y3, double eps3) {
  if (!drsn || diagramType < 0 || diagramType >= kDrsnDiagramSlots) return 0;
  if (!AllFinite({N, Np, sigma1, y1, eps1, y2, eps2, y3, eps3})) return 0;
  if (drsn->partCount > 0 && !drsn->parts) return 0;
  if (drsn->berCount == 0 && !Bepaal_BerStaven(table, drsn)) return 0;
  if (std::fabs(y2 - y1) < kPlaneTiny || std::fabs(y3 - y1) < kPlaneTiny) return 0;

  std::vector<MnkDetail> detailList;
  std::vector<MnkDetail>* details = keepDetails ? &detailList : nullptr;
  PlaneLine plane{y1, eps1, 0.0};
  PlaneSums sums;
  const auto evaluate = [&](double& e) {
    plane.slope = (e - eps1) / (y2 - y1);
    if (EvaluatePlane(table, drsn, N, Np, concreteIndex, steelIndex, plane, sums, details) != PlaneResult::kDone)
      return false;
    // The search must go on with the strain really evaluated, or the bracket would pair a force
    // with the wrong plane.
    e = plane.At(y2);  // a bar may have turned the plane
    return true;
  };

  // Carries the second limit along its line to y2, so both limits compare at one level. With y1 =
  // 0, eps1 = -0.0035, y3 = 400, eps3 = 0.0005 and y2 = 500 it is 0.0005 + 100 * 0.00001 = 0.0015.
  const double eps3AtY2 = eps3 + (y2 - y3) * (eps3 - eps1) / (y3 - y1);
  double trial[3] = {eps2, 0.0, 0.0};
  double sum[3] = {0.0, 0.0, 0.0};
  int trials = 0;
  bool found = false;
  double ea = 0, fa = 0, eb = 0, fb = 0;
  while (trials < kSomH0MaxTrials) {
    double e;
    if (trials == 0) {
      e = eps2;
    } else if (trials == 1) {
      e = eps3AtY2;
    } else {
      const double lo = std::min(ea, eb), hi = std::max(ea, eb);
      e = (lo + hi) / 2.0;
      // Equal strains or equal forces do not define a usable parabola; the midpoint is kept then.
      const bool distinct = trial[0] != trial[1] && trial[1] != trial[2] && trial[0] != trial[2] &&
                            sum[0] != sum[1] && sum[1] != sum[2] && sum[0] != sum[2];
      if (trials >= 3 && distinct && trials < kParabolaTrials) {
        double r1, r2;
        const int32_t roots = Parabool_Wortels(trial[0], sum[0], trial[1], sum[1], trial[2], sum[2], 0.0, &r1, &r2);
        if (roots >= 1 && r1 >= lo && r1 <= hi)
          e = r1;
        else if (roots == 2 && r2 >= lo && r2 <= hi)
          e = r2;
      }
      const double margin = 0.01 * (hi - lo);
      // Keeps the trial 1% of the width away from both ends, so that each step shrinks the
      // bracket.
      e = std::clamp(e, lo + margin, hi - margin);
    }
    if (!evaluate(e)) return 0;
    // The last three (trial, sum) pairs, newest last.
    trial[0] = trial[1], trial[1] = trial[2], trial[2] = e;
    sum[0] = sum[1], sum[1] = sum[2], sum[2] = sums.force;
    ++trials;
    if (std::fabs(sums.force) < kForceBalance) {
      found = true;
      break;
    }
    if (trials == 1) {
      ea = e, fa = sums.force;
      continue;
    }
    if (trials == 2) {
      eb = e, fb = sums.force;
      // The force has the same sign at both limits, so no balance is bracketed between them.
      if ((fa > 0.0) == (fb > 0.0)) return 0;
    } else if ((sums.force > 0.0) == (fa > 0.0)) {
      ea = e, fa = sums.force;
    } else {
      eb = e, fb = sums.force;
    }
    if (std::fabs(fb - fa) <= kForceBalance) {
      found = true;
      break;
    }
    // The bracket has closed while the forces at its ends still differ: the force jumps there and
    // no plane balances.
    if (std::fabs(eb - ea) < kPlaneTiny) return 0;
  }
  if (!found || sums.crushed) return 0;

  const double h = drsn->height;
  const double eBot = plane.At(drsn->yMin);
  const double eTop = plane.At(drsn->yMax);
  double x = 0.0;
  // Depth of the compressed zone: the full height when both edges are compressed, 0 when neither
  // is. For h = 500, top -0.0035 and bottom 0.0065 it is 500 * -0.0035 / -0.01 = 175.
  if (eBot < 0.0 && eTop < 0.0)
    x = h;
  else if (eBot > 0.0 && eTop < 0.0 && std::fabs(eTop - eBot) > kDepthStrainDiff)
    x = h * eTop / (eTop - eBot);
  else if (eBot < 0.0 && eTop > 0.0 && std::fabs(eTop - eBot) > kDepthStrainDiff)
    x = h * eBot / (eBot - eTop);
  const double kappa = h > 0.0 ? (eTop - eBot) / h : 0.0;
  const double M = sums.moment;
  double depth = h, lever = 0.9 * h;
  // A positive moment stretches the top, so the depth runs from the bottom edge up to the tensile
  // resultant, and from the top edge down otherwise.
  if (sums.ft != 0.0) {
    const double Yt = sums.mt / sums.ft;
    depth = M > 0.0 ? Yt - drsn->yMin : drsn->yMax - Yt;
    lever = sums.fc != 0.0 ? std::fabs(sums.mc / sums.fc - Yt) : 0.9 * depth;
  } else if (drsn->berCount > 0) {
    // Without tensile force a bar stands in for the resultant: the first for a positive moment,
    // the last otherwise, so the order of drsn->ber matters.
    depth = M > 0.0 ? drsn->ber[0].y - drsn->yMin : drsn->yMax - drsn->ber[drsn->berCount - 1].y;
    lever = 0.9 * depth;
  }

  MnkPunt point{};
  if (name) std::memcpy(point.name, name, strnlen(name, kPointNameLength));
  point.code = code;
  point.y1 = y1;
  point.eps1 = eps1;
  point.sigma1 = sigma1;
  point.x = x;
  point.epsTop = eTop;
  point.epsBottom = eBot;
  point.moment = M;
  point.kappa = kappa;
  point.areaCompression = sums.areaC;
  point.areaTension = sums.areaT;
  // A nearly flat plane has no meaningful M / kappa and stores 0.
  point.stiffness = std::fabs(kappa) > kCurvatureZero ? M / kappa : 0.0;
  point.depth = depth;
  point.leverArm = lever;
  point.trials = trials + 1;
  return AppendPoint(drsn, diagramType, point, details) ? 1 : 0;
}

namespace {

// Strains are searched multiplied by this factor, so 0.002 becomes 2e7; somH0 receives them
// divided by it again.
constexpr double kSomM0Scale = 1e10;
constexpr int kSomM0SlowTrials = 50;
constexpr double kSomM0RelativeWidth = 0.001;

}  // namespace

// The slot must already hold its normal force, prestress force and diagram indices. On success the
// point found is not counted: it lies at points[count] until the next append overwrites it, so the
// caller must use it before then.
int32_t somM0(BetonDllTable* table, DrsnRecord* drsn, double M, int32_t diagramType, double epsTopA,
              double epsTopB, double epsBotA, double epsBotB) {
  if (!drsn || diagramType < 0 || diagramType >= kDrsnDiagramSlots) return 0;
  if (!AllFinite({M, epsTopA, epsTopB, epsBotA, epsBotB})) return 0;
  MnkDiagram& slot = drsn->diagrams[diagramType];
  const double h = drsn->height;
  if (!(h > 0.0)) return 0;
  char name[32];
  std::snprintf(name, sizeof name, "M=%5.3lf kNm", M / 1e6);
  // One trial: the plane through the bottom strain b (scaled), its point
  // left past the counted ones; the moment misfit in *misfit.
  const auto trialAt = [&](double b, double* misfit) {
    // The control level is the bottom edge and both limits lie at the top edge, so the inner
    // search varies the top strain between epsTopA and epsTopB.
    if (!somH0(table, drsn, slot.normalForce, slot.prestressForce, diagramType, 1, slot.concreteDiagram,
               slot.steelDiagram, name, 0, 0.0, drsn->yMin, b / kSomM0Scale, drsn->yMax, epsTopA, drsn->yMax,
               epsTopB))
      return false;
    // Taking the point back lets every trial reuse the same place instead of filling the diagram.
    --slot.count;
    *misfit = slot.points[slot.count].moment - M;
    return true;
  };
  // A moment misfit equal to a force of 0.5 over the full height: 250 for h = 500.
  const double tolerance = 0.5 * h;
  double trial[3] = {0, 0, 0}, misfit[3] = {0, 0, 0};
  double ea = 0, fa = 0, eb = 0, fb = 0;
  for (int trials = 0; trials < kSomM0MaxTrials; ++trials) {
    double b;
    if (trials == 0) {
      b = epsBotA * kSomM0Scale;
    } else if (trials == 1) {
      b = epsBotB * kSomM0Scale;
    } else {
      const double lo = std::min(ea, eb), hi = std::max(ea, eb);
      b = (lo + hi) / 2.0;
      if (trials >= 3) {
        double r1, r2;
        const int32_t roots =
            Parabool_Wortels(trial[0], misfit[0], trial[1], misfit[1], trial[2], misfit[2], 0.0, &r1, &r2);
        if (roots >= 1 && r1 > lo && r1 < hi)
          b = r1;
        else if (roots == 2 && r2 > lo && r2 < hi)
          b = r2;
      }
      // The margin is 10% of the width here: in a bracket from 1e7 to 2e7 a root at 1.02e7 moves
      // to 1.1e7.
      const double margin = 0.1 * (hi - lo);
      b = std::clamp(b, lo + margin, hi - margin);
    }
    double f;
    // One bottom strain without a balanced plane ends the whole search, since its misfit is
    // unknown.
    if (!trialAt(b, &f)) return 0;
    trial[0] = trial[1], trial[1] = trial[2], trial[2] = b;
    misfit[0] = misfit[1], misfit[1] = misfit[2], misfit[2] = f;
    if (std::fabs(f) < tolerance) return 1;
    if (trials == 0) {
      ea = b, fa = f;
      continue;
    }
    if (trials == 1) {
      eb = b, fb = f;
      // Both bottom strains miss the moment on the same side, so M is not bracketed.
      if ((fa > 0.0) == (fb > 0.0)) return 0;
    } else if ((f > 0.0) == (fa > 0.0)) {
      ea = b, fa = f;
    } else {
      eb = b, fb = f;
    }
    // After 50 trials a bracket narrower than 0.1% of its larger end is accepted despite the
    // misfit. Ends within 1.0, a strain of 1e-10, are excluded because a relative width means
    // little near zero.
    if (trials >= kSomM0SlowTrials && std::fabs(ea) > 1.0 && std::fabs(eb) > 1.0 &&
        std::fabs(eb - ea) < kSomM0RelativeWidth * std::max(std::fabs(ea), std::fabs(eb)))
      return 1;
    if (std::fabs(fb - fa) <= tolerance) return 1;
  }
  return 0;
}
