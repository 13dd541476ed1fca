/*
 * Computes area, centroid, second moments and principal axes of weighted polygons by summing
 * signed contributions per edge, so no triangulation is needed. Bepaal_VlakGrootheden is the core:
 * it integrates about the origin, shifts to the centroid and, if the mode asks, cuts the polygons
 * along both centroidal axes. QXBET_Bepaal_Drsn_Grootheden runs it on the section's parts,
 * weighted by modulus relative to the first part, and adds the bars to get the transformed
 * section, once for all parts and once without group 1. QXBET_Bepaal_Stijfheidsmatrix uses the
 * same integrals for a stiffness about the lowest level and writes its results to the diagnostics
 * only.
 */
#include "libs/concrete/qxbet318/SectionQuantities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libs/concrete/qxbet318/BarUnits.h"
#include "libs/concrete/qxbet318/DiagnosticSink.h"
#include "libs/concrete/qxbet318/DiagramReading.h"

namespace concrete {

namespace {

constexpr double kOpenGap = 0.001;
constexpr double kAreaZero = 1e-9;
// Threshold for two tests: below it Ixx and Iyy count as equal, and the product moment as not
// positive.
constexpr double kMomentEqual = 0.1;
constexpr double kDegrees = 57.29577951308232;
constexpr double kEqualAreaStep = 50.0;
// Largest difference in area between both sides that still counts as equal.
constexpr double kEqualAreaMatch = 1.0;

// The edges of a polygon in visiting order, as the rules of the outline
// have them: the closing edge when it is open (or an earlier one was), an
// edge ending at a skipped point (in the given order) left out.
template <typename Visit>
void ForEachQuantityEdge(const VlakInvoer& p, bool closeAlways, Visit visit) {
  const int32_t n = p.count;
  const int32_t edges = closeAlways ? n : n - 1;
  for (int32_t k = 0; k < edges; ++k) {
    // Reversed visits the edges last to first with their ends swapped, which flips the sign of
    // every dx and so of every sum.
    const int32_t e = p.reversed ? edges - 1 - k : k;
    const DrsnPunt& a = p.points[e];
    const DrsnPunt& b = p.points[(e + 1) % n];
    if (b.skip) continue;
    if (p.reversed)
      visit(b.x, b.y, a.x, a.y);
    else
      visit(a.x, a.y, b.x, b.y);
  }
}

// Reads the first and last point, so the polygon must have at least one; a last point within the
// gap of the first counts as a repeat of it.
bool IsOpen(const VlakInvoer& p) {
  const DrsnPunt& first = p.points[0];
  const DrsnPunt& last = p.points[p.count - 1];
  return std::fabs(last.x - first.x) > kOpenGap || std::fabs(last.y - first.y) > kOpenGap;
}

// For a clockwise polygon of positive weight both areas are positive, while firstBelow is negative
// because its distances to the axis are.
struct CutSums {
  double width = 0.0;
  double areaAbove = 0.0;
  double areaBelow = 0.0;
  double firstAbove = 0.0;
  double firstBelow = 0.0;
};

// A piece of an edge in cutting coordinates (s along the axis, t across).
void AddCutPiece(CutSums& sums, double weight, double sa, double ta, double sb, double tb, double t0) {
  const double ds = sb - sa;
  const double area = weight * ds * ((ta - t0) + (tb - t0)) / 2.0;
  const double first = weight * ds * ((tb - t0) * (tb - t0) / 2.0 + (ta - tb) * ((tb - t0) + (ta - tb) / 3.0) / 2.0);
  // The caller splits edges at the axis, so a piece lies wholly on one side and its mean height
  // tells which. A piece on the axis adds zero to either side.
  if ((ta + tb) / 2.0 < t0) {
    sums.areaBelow += area;
    sums.firstBelow += first;
  } else {
    sums.areaAbove += area;
    sums.firstAbove += first;
  }
}

// Cuts every polygon along the axis t = t0; vertical: s = −y, t = x.
CutSums CutAlongAxis(const VlakInvoer* polygons, int32_t count, bool vertical, double t0) {
  CutSums sums;
  bool closeAlways = false;
  for (int32_t i = 0; i < count; ++i) {
    const VlakInvoer& p = polygons[i];
    closeAlways = closeAlways || IsOpen(p);
    ForEachQuantityEdge(p, closeAlways, [&](double x1, double y1, double x2, double y2) {
      // Taking s as minus y makes the vertical case a pure rotation, so a clockwise polygon stays
      // clockwise and the areas keep their sign.
      const double sa = vertical ? -y1 : x1, ta = vertical ? x1 : y1;
      const double sb = vertical ? -y2 : x2, tb = vertical ? x2 : y2;
      // A crossing counts once: half-open at the upper end, so an edge
      // through a vertex on the axis or touching it adds no width twice.
      const bool rises = ta < t0 && t0 <= tb;
      const bool falls = tb < t0 && t0 <= ta;
      if (!rises && !falls) {
        AddCutPiece(sums, p.weight, sa, ta, sb, tb, t0);
        return;
      }
      // One of the strict comparisons held, so tb - ta is not zero here.
      const double s = sa + (t0 - ta) / (tb - ta) * (sb - sa);
      // On a clockwise outline the left side rises and the right side falls: a rectangle from x =
      // 0 to 300 gives -0 + 300 = 300. An opening running the other way subtracts its width.
      sums.width += p.weight * (rises ? -s : s);
      AddCutPiece(sums, p.weight, sa, ta, s, t0, t0);
      AddCutPiece(sums, p.weight, s, t0, sb, tb, t0);
    });
  }
  return sums;
}

// Moves the axis from the centroid until both sides carry the same area.
void FindEqualAreaAxis(const VlakInvoer* polygons, int32_t count, bool vertical, double t0, double* axis,
                       double* plastic) {
  // Walks in fixed steps towards the side with more area and halves the step on each overshoot.
  // With the balance 70 above the start the axis visits 50, 100, 75, 62.5, 75, 68.75 and so on. If
  // the passes run out, both results are 0.
  double t = t0;
  double step = kEqualAreaStep;
  double previous = 0.0;
  double lastMove = 0.0;
  bool havePrevious = false;
  for (int pass = 0; pass < kEqualAreaPasses; ++pass) {
    const CutSums sums = CutAlongAxis(polygons, count, vertical, t);
    double d = sums.areaAbove - sums.areaBelow;
    if (std::fabs(d) <= kEqualAreaMatch) {
      *axis = t;
      *plastic = std::fabs(sums.firstAbove) + std::fabs(sums.firstBelow);
      return;
    }
    if (havePrevious && std::fabs(previous) > kEqualAreaMatch && (previous > 0.0) != (d > 0.0)) {
      // An overshoot is undone first; d then takes the sign it had before, so the half step goes
      // the same way from the last point before the balance.
      t -= lastMove;
      d = -d;
      step /= 2.0;
    }
    lastMove = d > 0.0 ? step : -step;
    t += lastMove;
    previous = d;
    havePrevious = true;
  }
  *axis = 0.0;
  *plastic = 0.0;
}

}  // namespace

// Returns 0 when done, 1 for a polygon without points or with fewer than three, 2 for no polygons
// or a net area of about zero; on failure out stays zeroed. Each polygon also receives its own
// weighted area and second moments, the latter about the origin and not the centroid.
int32_t Bepaal_VlakGrootheden(VlakInvoer* polygons, int32_t count, int32_t mode, VlakGrootheden* out) {
  std::memset(out, 0, sizeof *out);
  if (!polygons || count < 1) return 2;
  double a = 0, sx = 0, sy = 0, ix = 0, iy = 0, ixy = 0;
  bool closeAlways = false;
  // All polygons are checked before the first is integrated, so a return of 1 leaves their result
  // fields untouched.
  for (int32_t i = 0; i < count; ++i) {
    VlakInvoer& p = polygons[i];
    if (!p.points || p.count < 3) return 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    VlakInvoer& p = polygons[i];
    closeAlways = closeAlways || IsOpen(p);
    double pa = 0, psx = 0, psy = 0, pix = 0, piy = 0, pixy = 0;
    // The region under each edge: a rectangle of height y2 and a triangle of
    // height h on it.
    ForEachQuantityEdge(p, closeAlways, [&](double x1, double y1, double x2, double y2) {
      const double dx = x2 - x1;
      // Negative when the edge rises; the triangle then has a negative height and the same
      // formulas still hold.
      const double h = y1 - y2;
      // Clockwise counts positive: the top edge from (0, 500) to (300, 500) gives 150000 and the
      // bottom edge at y = 0 gives nothing.
      pa += dx * (y1 + y2) / 2.0;
      psx += dx * (h * (y2 + h / 3.0) + y2 * y2) / 2.0;
      psy += dx * (h * (x1 + dx / 3.0) + y2 * (x1 + x2)) / 2.0;
      pix += dx * (h * h * h / 36.0 + y2 * y2 * y2 / 12.0 + y2 * (y2 / 2.0) * (y2 / 2.0) +
                   (y2 + h / 3.0) * (y2 + h / 3.0) * h / 2.0);
      const double xm = (x1 + x2) / 2.0;
      const double xt = x1 + dx / 3.0;
      piy += y2 * (dx * dx * dx / 12.0 + xm * xm * dx) + h * (dx * dx * dx / 36.0 + xt * xt * dx / 2.0);
      // The last term is the triangle's product moment about its own centroid, negative because
      // its upright side stands at x1.
      pixy += dx * (y2 * y2 * (x1 + x2) / 4.0 + (y2 + h / 3.0) * xt * h / 2.0) - h * h * dx * dx / 72.0;
    });
    p.area = p.weight * pa;
    p.secondMomentX = p.weight * pix;
    p.secondMomentY = p.weight * piy;
    a += p.area;
    sx += p.weight * psx;
    sy += p.weight * psy;
    ix += p.secondMomentX;
    iy += p.secondMomentY;
    ixy += p.weight * pixy;
  }
  if (!(std::fabs(a) >= kAreaZero)) return 2;
  out->area = a;
  // The first moments cross over: sy sums x·A and gives xc, sx sums y·A and gives yc.
  out->xc = sy / a;
  out->yc = sx / a;
  out->ixx = ix - a * out->yc * out->yc;
  out->iyy = iy - a * out->xc * out->xc;
  out->ixy = ixy - a * out->xc * out->yc;
  const double diff = out->ixx - out->iyy;
  double theta;
  if (std::fabs(diff) > kMomentEqual) {
    theta = 0.5 * std::atan(-2.0 * out->ixy / diff);
    // The arctangent alone finds the smaller moment when Ixx < Iyy; the quarter turn makes i1 the
    // larger one. A rectangle 500 wide and 300 high gets 90 degrees and i1 = Iyy = 3.125e9.
    if (diff < 0.0) theta += M_PI / 2.0;
  } else {
    // With equal moments the quotient is useless, and the sign of Ixy picks the diagonal with the
    // larger moment. A square has no preferred axis and reports 45 degrees.
    theta = out->ixy > kMomentEqual ? -M_PI / 4.0 : M_PI / 4.0;
  }
  if (std::fabs(theta * kDegrees) < 0.1 && out->ixx < out->iyy) theta = M_PI / 2.0;
  const auto principal = [&](double t) {
    return diff / 2.0 * std::cos(2.0 * t) - out->ixy * std::sin(2.0 * t) + (out->ixx + out->iyy) / 2.0;
  };
  out->i1 = principal(theta);
  out->i2 = principal(theta + M_PI / 2.0);
  out->angle = theta * kDegrees;
  if (mode < kVlakModeCut) return 0;
  // Index 0 is the horizontal axis through yc, index 1 the vertical axis through xc.
  for (int dir = 0; dir < 2; ++dir) {
    const bool vertical = dir == 1;
    const double t0 = vertical ? out->xc : out->yc;
    const CutSums sums = CutAlongAxis(polygons, count, vertical, t0);
    out->width[dir] = sums.width;
    out->areaAbove[dir] = sums.areaAbove;
    out->areaBelow[dir] = sums.areaBelow;
    out->firstMomentAbove[dir] = sums.firstAbove;
    if (mode >= kVlakModeEqualArea)
      FindEqualAreaAxis(polygons, count, vertical, t0, &out->equalAreaAxis[dir], &out->plasticModulus[dir]);
  }
  return 0;
}

namespace {

struct QuantitySet {
  double yMin = 1e10;
  double yMax = -1e10;
  double eRef = 0.0;
  VlakGrootheden polygon{};
  double areaTransformed = 0.0;
  double centroidTransformed = 0.0;
  double secondMomentTransformed = 0.0;
};

// Without points the box stays inverted, so it cannot widen a minimum or maximum taken over the
// parts. Skipped points do count.
void UpdatePartBox(DrsnOppervlak& part) {
  part.xMin = part.yMin = 1e10;
  part.xMax = part.yMax = -1e10;
  const int32_t points = part.points ? part.count : 0;
  for (int32_t k = 0; k < points; ++k) {
    const DrsnPunt& p = part.points[k];
    if (p.x < part.xMin) part.xMin = p.x;
    if (p.x > part.xMax) part.xMax = p.x;
    if (p.y < part.yMin) part.yMin = p.y;
    if (p.y > part.yMax) part.yMax = p.y;
  }
}

// One set of parts (group 0 only, or all): its polygons, their integrals and
// the transformed section with the bars inside its height.
bool ComputeQuantitySet(BetonDllTable* table, DrsnRecord* drsn, bool groupZeroOnly, int32_t concreteIndex,
                        int32_t steelIndex, QuantitySet& set, VlakInvoer* polygons) {
  // The first part sets the reference modulus for both sets, even when it belongs to group 1 and
  // is itself left out.
  set.eRef = MaterialModulus(drsn->parts[0].material, concreteIndex);
  if (!std::isfinite(set.eRef) || !(set.eRef > 0.0)) return false;
  int32_t used = 0;
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    const DrsnOppervlak& part = drsn->parts[i];
    if (groupZeroOnly && part.group == 1) continue;
    const double weight = MaterialModulus(part.material, concreteIndex) / set.eRef;
    if (!std::isfinite(weight)) return false;
    // Polygons are packed in part order, so polygons[i] matches parts[i] only when no part is left
    // out.
    polygons[used++] = VlakInvoer{part.count, part.points, 0, weight, 0, 0, 0};
    if (part.yMin < set.yMin) set.yMin = part.yMin;
    if (part.yMax > set.yMax) set.yMax = part.yMax;
  }
  if (Bepaal_VlakGrootheden(polygons, used, kVlakModeCut, &set.polygon) != 0) return false;
  const VlakGrootheden& g = set.polygon;
  double area = g.area;
  double first = g.yc * g.area;
  const int32_t bars = drsn->bars ? drsn->barCount : 0;
  // The first pass finds the transformed area and centroid; the second needs that centroid for the
  // second moment. The value of second from the first pass is dropped.
  for (int pass = 0; pass < 2; ++pass) {
    double second = g.ixx + (g.yc - set.centroidTransformed) * (g.yc - set.centroidTransformed) * g.area;
    for (int32_t b = 0; b < bars; ++b) {
      const LangsStaaf& bar = drsn->bars[b];
      // A bar exactly on the lowest or highest level is left out.
      if (!(bar.y > set.yMin && bar.y < set.yMax) || !std::isfinite(bar.count2)) continue;
      const double n = MaterialModulus(bar.steel, steelIndex) / set.eRef;
      const double as = QXBET_Bepaal_Staaf_Oppervlak(table, bar.diameter, bar.barType) * bar.count2;
      if (!std::isfinite(n) || !std::isfinite(as)) continue;
      if (pass == 0) {
        // The polygons already count the concrete at the bar's place, hence n - 1: with n = 7 and
        // 1000 of steel, 6000 is added.
        area += (n - 1.0) * as;
        first += (n - 1.0) * bar.y * as;
      } else {
        second += (n - 1.0) * (set.centroidTransformed - bar.y) * (set.centroidTransformed - bar.y) * as;
      }
    }
    if (pass == 0) {
      set.areaTransformed = area;
      set.centroidTransformed = first / area;
    } else {
      set.secondMomentTransformed = second;
    }
  }
  return true;
}

}  // namespace

}  // namespace concrete

using namespace concrete;

// Returns 1 when both sets are computed, otherwise 0. If only the second set fails, for instance
// because every part is in group 1, the results for all parts stay filled in and diagramType stays
// 0.
int32_t QXBET_Bepaal_Drsn_Grootheden(BetonDllTable* table, DrsnRecord* drsn, int32_t diagramType) {
  if (!drsn) return 0;
  drsn->yMin = 1e10;
  drsn->yMax = -1e10;
  drsn->height = 0.0;
  DrsnGrootheden& q = drsn->quantities;
  std::memset(&q, 0, sizeof q);
  q.yMinGroup0 = 1e10;
  q.yMaxGroup0 = -1e10;
  int32_t steelIndex = 0, concreteIndex = 0;
  Bepaal_SE_diagrammen(table, diagramType, &steelIndex, &concreteIndex);
  const int32_t parts = drsn->parts ? drsn->partCount : 0;
  if (parts < 1 || parts > kDrsnMaxParts) return 0;
  // The boxes must be fresh before the sets are computed, which take their height from them.
  for (int32_t i = 0; i < parts; ++i) UpdatePartBox(drsn->parts[i]);

  VlakInvoer polygons[kDrsnMaxParts];
  QuantitySet all;
  if (!ComputeQuantitySet(table, drsn, false, concreteIndex, steelIndex, all, polygons)) return 0;
  drsn->yMin = all.yMin;
  drsn->yMax = all.yMax;
  drsn->height = all.yMax - all.yMin;
  // Must come before the second set, which overwrites polygons. The sign matters later:
  // IntegratePartStresses treats a rectangle with negative weighted area as an opening.
  for (int32_t i = 0; i < parts; ++i) drsn->parts[i].weightedArea = polygons[i].area;
  q.eRef = all.eRef;
  q.centroid = all.polygon.yc;
  q.area = all.polygon.area;
  q.areaAbove = all.polygon.areaAbove[0];
  q.areaBelow = all.polygon.areaBelow[0];
  q.firstMomentAbove = all.polygon.firstMomentAbove[0];
  q.secondMoment = all.polygon.ixx;
  q.centroidTransformed = all.centroidTransformed;
  q.areaTransformed = all.areaTransformed;
  q.secondMomentTransformed = all.secondMomentTransformed;

  QuantitySet group;
  if (!ComputeQuantitySet(table, drsn, true, concreteIndex, steelIndex, group, polygons)) return 0;
  q.yMinGroup0 = group.yMin;
  q.yMaxGroup0 = group.yMax;
  q.centroidGroup0 = group.polygon.yc;
  q.areaGroup0 = group.polygon.area;
  q.firstMomentAboveGroup0 = group.polygon.firstMomentAbove[0];
  q.secondMomentGroup0 = group.polygon.ixx;
  q.centroidTransformedGroup0 = group.centroidTransformed;
  q.areaTransformedGroup0 = group.areaTransformed;
  q.secondMomentTransformedGroup0 = group.secondMomentTransformed;
  q.diagramType = diagramType;
  return 1;
}

int32_t QXBET_Bepaal_Stijfheidsmatrix(BetonDllTable* table, DrsnRecord* drsn) {
  if (!drsn) return 0;
  // The bar list is built only when it is still empty; an existing one is used as it stands.
  if (drsn->berCount == 0 && !Bepaal_BerStaven(table, drsn)) return 0;
  const int32_t parts = drsn->parts ? drsn->partCount : 0;
  if (parts > kDrsnMaxParts) return 0;
  constexpr int32_t kStiffnessConcrete = 1;
  constexpr int32_t kStiffnessSteel = 0;
  const double eRef = parts > 0 ? MaterialModulus(drsn->parts[0].material, kStiffnessConcrete) : 0.0;
  double zmin = 1e10;
  double atot = 0.0, sum1 = 0.0, sum2 = 0.0;  // Σ A, Σ y·A, Σ (y²·A + I) about y = 0
  VlakInvoer polygons[kDrsnMaxParts];
  if (eRef > 0.0 && std::isfinite(eRef)) {
    for (int32_t group = 0; group < 2; ++group) {
      int32_t used = 0;
      for (int32_t i = 0; i < parts; ++i) {
        DrsnOppervlak& part = drsn->parts[i];
        if ((part.group == 1 ? 1 : 0) != group) continue;
        UpdatePartBox(part);
        zmin = std::min(zmin, part.yMin);
        const double weight = MaterialModulus(part.material, kStiffnessConcrete) / eRef;
        polygons[used++] = VlakInvoer{part.count, part.points, 0, weight, 0, 0, 0};
      }
      VlakGrootheden g;
      if (used == 0 || Bepaal_VlakGrootheden(polygons, used, kVlakModeCut, &g) != 0) continue;
      atot += g.area;
      sum1 += g.yc * g.area;
      // Shifts each group's second moment from its own centroid to y = 0, so that groups and bars
      // can simply be added.
      sum2 += g.yc * g.yc * g.area + g.ixx;
    }
    for (int32_t i = 0; i < drsn->berCount; ++i) {
      const BerStaaf& bar = drsn->ber[i];
      const double extra = (MaterialModulus(bar.steel, kStiffnessSteel) / eRef - 1.0) * bar.area2;
      atot += extra;
      sum1 += bar.y * extra;
      sum2 += bar.y * bar.y * extra;
    }
  }
  if (zmin > 1e9) zmin = 0.0;
  // About the lowest level of the parts.
  const double sy = sum1 - zmin * atot;
  // Expands Σ (y - zmin)²·A, so the sums about y = 0 need no second loop once zmin is known.
  const double iy = sum2 - 2.0 * zmin * sum1 + zmin * zmin * atot;
  WriteDiagnostic("Atot    = %8.1lf  \n", atot);
  WriteDiagnostic("Sy_zmin = %8.1lf  \n", sy);
  WriteDiagnostic("Iy_zmin = %8.1lf  \n", iy);
  const double det = atot * iy - sy * sy;
  // Also reached when no part or no usable modulus left the sums at zero; the return value is 1
  // all the same.
  if (det == 0.0) {
    WriteDiagnostic("det  = 0  \n");
    return 1;
  }
  // Solves the two equations for zero axial force and a moment of 1e8, with areas not multiplied
  // by the modulus. A plain 300 by 500 rectangle gives eps = -8 and phi = 0.032, so the strain is
  // zero at 8 / 0.032 = 250, the centroid.
  WriteDiagnostic("eps  = %8.7lf  \n", -1e8 * sy / det);
  WriteDiagnostic("phi  = %8.7lf  \n", 1e8 * atot / det);
  return 1;
}
