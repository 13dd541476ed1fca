#include "libs/concrete/qxbet318/SectionIntegration.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/concrete/qxbet318/DiagramReading.h"

namespace concrete {

namespace {

constexpr double kMinimumSize = 0.001;
constexpr double kStrainEqual = 1e-10;
constexpr double kForceZero = 1e-8;
constexpr double kOpenGap = 0.001;
constexpr int kStackEdges = 16;
constexpr double kRectangleForceZero = 1e-5;

// Height of the centroid of a trapezoid of stresses sb at the bottom and so
// at the top over the height h.
double TrapezoidCentroid(double h, double sb, double so) {
  const double sum = sb + so;
  return std::fabs(sum) > 0.0 ? h * (sb + 2.0 * so) / (3.0 * sum) : h / 2.0;
}

// A polynomial a0 + a1·t + a2·t² + a3·t³ in the height t above ymin.
struct Cubic {
  double a[4];
  double At(double t) const { return ((a[3] * t + a[2]) * t + a[1]) * t + a[0]; }
  // ∫ from 0 to t of this polynomial: degree 4, kept as values at the ends.
  double Integral(double t) const {
    return (((a[3] / 4.0 * t + a[2] / 3.0) * t + a[1] / 2.0) * t + a[0]) * t;
  }
};

// ∫∫ f(t) dA over the polygon for f nonzero only in [lo, hi], by the
// boundary integral ∮ F(t) dx with F(t) = ∫_lo^clamp(t) f; clockwise is
// positive. F is the antiderivative G clamped, so the edge integral needs
// ∫ G over the parts of the edge inside the band, in closed form.
struct BandIntegrand {
  Cubic f;
  double lo;
  double hi;
  double F(double t) const {
    const double c = std::clamp(t, lo, hi);
    return f.Integral(c) - f.Integral(lo);
  }
  // ∫ from ta to tb of F(t) dt.
  double FIntegral(double ta, double tb) const {
    const double sign = ta <= tb ? 1.0 : -1.0;
    const double a = std::min(ta, tb);
    const double b = std::max(ta, tb);
    double sum = 0.0;
    // Inside the band F = G(t) − G(lo): ∫ G needs the fifth-degree primitive.
    const double ia = std::max(a, lo);
    const double ib = std::min(b, hi);
    if (ib > ia) sum += Primitive2(ib) - Primitive2(ia) - f.Integral(lo) * (ib - ia);
    const double above = b - std::max(a, hi);
    if (above > 0.0) sum += F(hi) * above;
    return sign * sum;
  }
  // ∫ from 0 to t of (∫ from 0 to s of f) ds.
  double Primitive2(double t) const {
    return ((((f.a[3] / 20.0 * t + f.a[2] / 12.0) * t + f.a[1] / 6.0) * t + f.a[0] / 2.0) * t) * t;
  }
};

struct Edge {
  double x1, t1, x2, t2;
};

double BoundaryIntegral(const Edge* edges, int count, const BandIntegrand& band) {
  double sum = 0.0;
  for (int k = 0; k < count; ++k) {
    const Edge& e = edges[k];
    const double dx = e.x2 - e.x1;
    const double dt = e.t2 - e.t1;
    if (dx == 0.0) continue;
    if (dt == 0.0) {
      sum += band.F(e.t1) * dx;
      continue;
    }
    sum += dx / dt * band.FIntegral(e.t1, e.t2);
  }
  return sum;
}

}  // namespace

void Integreer_Rechthoek(double height, double width, const SeDiagram* d, double epsBottom, double epsTop,
                         double* fc, double* yc, double* ft, double* yt) {
  *fc = *yc = *ft = *yt = 0.0;
  if (!(height >= kMinimumSize) || !(width >= kMinimumSize) || !std::isfinite(epsBottom) ||
      !std::isfinite(epsTop))
    return;
  const double h = height;
  if (epsBottom > epsTop) {
    Integreer_Rechthoek(height, width, d, epsTop, epsBottom, fc, yc, ft, yt);
    *yc = h - *yc;
    *yt = h - *yt;
    return;
  }
  const double epl = -Rek_Bij_Code(d, kPointConcretePlastic);
  const double eu = -Rek_Bij_Code(d, kPointConcreteUltimate);
  const double et = Rek_Bij_Code(d, kPointConcreteTension);
  double plasticStress = 0.0;
  Spanning_Bij_Rek(d, -epl, &plasticStress);
  const double f = -plasticStress;
  // A diagram without its plastic point has no modulus to work with.
  if (!(epl > 0.0) || !std::isfinite(f)) return;
  const double E = f / epl;
  const double eo = epsTop;
  const double eb = epsBottom;
  double C = 0.0, yC = 0.0, T = 0.0, yT = 0.0;
  if (eb < 0.0 && eo > 0.0) {
    if (std::fabs(eo - eb) > kStrainEqual) {
      const double x = h * eo / (eo - eb);
      if (eo >= epl && eo < eu + kStrainEqual) {
        const double xp = x - x * epl / eo;
        C = f * (x - xp) / 2.0 + f * xp;
        if (std::fabs(C) > kForceZero) {
          const double t = (f * (xp + (x - xp) / 3.0) * (x - xp) / 2.0 + f * xp * xp / 2.0) / C;
          yC = h - t;
        }
      } else if (eo < epl) {
        C = x * eo * E / 2.0;
        yC = h - x / 3.0;
      }
      const double lt = std::min(et / (-eb), 1.0) * (h - x);
      T = -lt * (lt * (eo - eb) / h * E) / 2.0;
      yT = h - x - 2.0 * lt / 3.0;
    }
  } else if (eb >= 0.0 && eo > 0.0) {
    if (eo < epl && eb < epl) {
      C = h * (eo - eb) * E / 2.0 + h * eb * E;
      yC = TrapezoidCentroid(h, eb * E, eo * E);
    } else if (eo >= epl && eb >= epl) {
      C = h * f;
      yC = h / 2.0;
    } else {
      const double xp = std::fabs(eo - eb) <= kStrainEqual ? h : h - h * (epl - eb) / (eo - eb);
      const double he = h - xp;
      const double sb = eb * E;
      C = (f - sb) * he / 2.0 + sb * he + f * xp;
      const double momentAboutTop =
          f * xp * xp / 2.0 + sb * he * (xp + he / 2.0) + (f - sb) * he / 2.0 * (xp + he / 3.0);
      yC = h - momentAboutTop / C;
    }
  } else if (eb < 0.0 && eo <= 0.0) {
    if (-eb < et + kStrainEqual) {
      T = h * (eb - eo) * E / 2.0 + h * eo * E;
      yT = TrapezoidCentroid(h, eb * E, eo * E);
    }
  }
  *fc = C * width;
  *yc = yC;
  *ft = T * width;
  *yt = yT;
}

int32_t Integreer_Veelhoek(const DrsnPunt* points, int32_t count, int32_t reversed, const SeDiagram* d,
                           double ymin, double ymax, double epsAtYmin, double epsAtYmax, double* areaC,
                           double* fc, double* yc, double* areaT, double* ft, double* yt) {
  *areaC = *fc = *yc = *areaT = *ft = *yt = 0.0;
  if (!points || count < 3) return 1;
  if (!(ymax - ymin >= kMinimumSize)) return 2;
  if (!d || !d->points || d->count < 2 || !std::isfinite(epsAtYmin) || !std::isfinite(epsAtYmax)) return 0;

  // The edges in heights above ymin (clockwise positive); a reversed polygon
  // counts negative, as if its edges ran the other way.
  const bool open = std::fabs(points[count - 1].x - points[0].x) > kOpenGap ||
                    std::fabs(points[count - 1].y - points[0].y) > kOpenGap;
  const int32_t edgeCount = open ? count : count - 1;
  Edge stackEdges[kStackEdges];
  std::vector<Edge> heapEdges;
  Edge* edges = stackEdges;
  if (edgeCount > kStackEdges) {
    heapEdges.resize(static_cast<size_t>(edgeCount));
    edges = heapEdges.data();
  }
  int used = 0;
  double tMin = 0.0, tMax = ymax - ymin;
  for (int32_t k = 0; k < edgeCount; ++k) {
    const DrsnPunt& a = points[k];
    const DrsnPunt& b = points[(k + 1) % count];
    tMin = std::min(tMin, a.y - ymin);
    tMax = std::max(tMax, a.y - ymin);
    if (b.skip) continue;
    edges[used++] = Edge{a.x, a.y - ymin, b.x, b.y - ymin};
  }
  const double orientation = reversed ? -1.0 : 1.0;

  const double H = ymax - ymin;
  const double gradient = (epsAtYmax - epsAtYmin) / H;
  const bool uniform = std::fabs(epsAtYmax - epsAtYmin) < kStrainEqual;
  double sums[2][3] = {{0, 0, 0}, {0, 0, 0}};  // compression, tension: area, force, moment about ymin
  const SeDiagramPunt* p = d->points;
  for (int32_t i = 0; i + 1 < d->count; ++i) {
    const double ea = p[i].strain;
    const double eb = p[i + 1].strain;
    const double c2 = p[i].c2, c1 = p[i].c1, c0 = p[i].c0;
    double lo = tMin, hi = tMax;
    Cubic stress{};
    if (uniform) {
      // The one stress of the first piece that holds the strain.
      double s = 0.0;
      if (!Spanning_Bij_Rek(d, epsAtYmin, &s)) break;
      stress = Cubic{{s, 0.0, 0.0, 0.0}};
      i = d->count;  // one band only
    } else {
      double ta = (ea - epsAtYmin) / gradient;
      double tb = (eb - epsAtYmin) / gradient;
      if (ta > tb) std::swap(ta, tb);
      lo = std::max(ta, tMin);
      hi = std::min(tb, tMax);
      if (!(hi > lo)) continue;
      // σ(t) with ε = e0 + g·t.
      const double e0 = epsAtYmin, g = gradient;
      stress = Cubic{{(c2 * e0 + c1) * e0 + c0, 2.0 * c2 * e0 * g + c1 * g, c2 * g * g, 0.0}};
    }
    const Cubic unit{{1.0, 0.0, 0.0, 0.0}};
    const Cubic moment{{0.0, stress.a[0], stress.a[1], stress.a[2]}};
    const double area = orientation * BoundaryIntegral(edges, used, BandIntegrand{unit, lo, hi});
    const double force = orientation * BoundaryIntegral(edges, used, BandIntegrand{stress, lo, hi});
    const double first = orientation * BoundaryIntegral(edges, used, BandIntegrand{moment, lo, hi});
    // The zone follows the stress, not the turning sense: an opening given
    // counter-clockwise takes away from the zone it lies in.
    const double stressSign = area != 0.0 ? force * area : force;
    const int zone = stressSign < 0.0 ? 0 : 1;
    sums[zone][0] += area;
    sums[zone][1] += force;
    sums[zone][2] += first;
  }
  *areaC = sums[0][0];
  *fc = sums[0][1];
  if (*fc != 0.0) *yc = ymin + sums[0][2] / *fc;
  *areaT = sums[1][0];
  *ft = sums[1][1];
  if (*ft != 0.0) *yt = ymin + sums[1][2] / *ft;
  return 0;
}

int32_t IntegratePartStresses(int32_t designCode, const DrsnOppervlak& part, const SeDiagram* d, double eLow,
                              double eHigh, PartStresses* out) {
  *out = PartStresses{};
  if (part.shape != 0 || designCode != kCodeNen6720)
    return Integreer_Veelhoek(part.points, part.count, 0, d, part.yMin, part.yMax, eLow, eHigh, &out->areaC, &out->fc,
                              &out->yc, &out->areaT, &out->ft, &out->yt);
  const double h = part.yMax - part.yMin, b = part.xMax - part.xMin;
  double C, yC, T, yT;
  Integreer_Rechthoek(h, b, d, -eLow, -eHigh, &C, &yC, &T, &yT);
  out->fc = -C;
  out->ft = -T;
  out->yc = std::fabs(out->fc) < kRectangleForceZero ? 0.0 : yC + part.yMin;
  out->yt = std::fabs(out->ft) < kRectangleForceZero ? 0.0 : yT + part.yMin;
  double compressed = 0.0;
  if (eLow < 0.0 && eHigh < 0.0)
    compressed = h;
  else if (eLow < 0.0 || eHigh < 0.0)
    compressed = h * std::fabs(std::min(eLow, eHigh)) / std::fabs(eHigh - eLow);
  out->areaC = b * compressed;
  out->areaT = b * (h - compressed);
  if (part.weightedArea < 0.0) {
    out->fc = -out->fc, out->ft = -out->ft;
    out->areaC = -out->areaC, out->areaT = -out->areaT;
  }
  return 0;
}

}  // namespace concrete
