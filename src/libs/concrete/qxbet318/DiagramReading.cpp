/*
 * Evaluates stress-strain diagrams stored as points in order of strain, where each point carries
 * the quadratic for the piece up to the next one. Lookups by strain, by point code and by stress
 * go through the same piece evaluation, and report failure by a zero return or value. The
 * three-point parabola solver stands apart from the diagrams, and the exported functions choose a
 * diagram or modulus for a calculation type.
 */
#include "libs/concrete/qxbet318/DiagramReading.h"

#include <cmath>

namespace concrete {

namespace {

// Widens each piece at both ends, so that a strain rounded just past a boundary or the end of the
// diagram is still found.
constexpr double kPieceTolerance = 5e-11;
constexpr double kStressMatch = 0.001;
constexpr double kRootTolerance = 2.220446e-16;

// The points of a usable diagram, null for one of fewer than two points.
const SeDiagramPunt* DiagramPoints(const SeDiagram* d) {
  if (!d || !d->points || d->count < 2) return nullptr;
  return d->points;
}

double PieceStress(const SeDiagramPunt& p, double strain) {
  // Copies: the point is a packed record.
  const double c2 = p.c2, c1 = p.c1, c0 = p.c0;
  return (c2 * strain + c1) * strain + c0;
}

}  // namespace

const SeDiagram* Geef_SeDiagram(const MateriaalRecord* material, int index) {
  return MaterialDiagram(material, index);
}

int32_t Spanning_Bij_Rek(const SeDiagram* d, double strain, double* stress) {
  *stress = 0.0;
  const SeDiagramPunt* p = DiagramPoints(d);
  if (!p || !std::isfinite(strain)) return 0;
  for (int32_t i = 0; i + 1 < d->count; ++i) {
    const double own = p[i].strain;
    const double next = p[i + 1].strain;
    if (strain > own - kPieceTolerance && strain < next + kPieceTolerance) {
      *stress = PieceStress(p[i], strain);
      return 1;
    }
  }
  return 0;
}

// A result of 0 can mean that the code is absent or that its point lies at zero strain; callers
// cannot tell these apart.
double Rek_Bij_Code(const SeDiagram* d, int32_t code) {
  if (!d || !d->points) return 0.0;
  for (int32_t i = 0; i < d->count; ++i)
    if (d->points[i].code == code) return d->points[i].strain;
  return 0.0;
}

int32_t Spanning_Bij_Code(const SeDiagram* d, int32_t code, double* stress) {
  *stress = 0.0;
  if (!d || !d->points) return 0;
  for (int32_t i = 0; i < d->count; ++i)
    if (d->points[i].code == code) return Spanning_Bij_Rek(d, d->points[i].strain, stress);
  return 0;
}

double Min_Rek(const SeDiagram* d) { return d && d->points && d->count > 0 ? d->points[0].strain : 0.0; }

double Max_Rek(const SeDiagram* d) {
  return d && d->points && d->count > 0 ? d->points[d->count - 1].strain : 0.0;
}

double Spanning_Bij_Max_Rek(const SeDiagram* d) {
  const SeDiagramPunt* p = DiagramPoints(d);
  if (!p) return 0.0;
  // The last piece belongs to the last point but one; the end point supplies only the strain.
  return PieceStress(p[d->count - 2], p[d->count - 1].strain);
}

int32_t Rek_Bij_Spanning(const SeDiagram* d, double stress, double* strain) {
  *strain = 0.0;
  if (!std::isfinite(stress)) return 0;
  // A stress of practically zero answers strain 0 before the diagram is looked at, even for a null
  // one.
  if (std::fabs(stress) < kStressMatch) return 1;
  const SeDiagramPunt* p = DiagramPoints(d);
  if (!p) return 0;
  for (int32_t i = 0; i + 1 < d->count; ++i) {
    const double ea = p[i].strain;
    const double eb = p[i + 1].strain;
    const double sa = PieceStress(p[i], ea);
    const double sb = PieceStress(p[i], eb);
    if (std::fabs(sa - stress) < kStressMatch) {
      *strain = ea;
      return 1;
    }
    if (std::fabs(sb - stress) < kStressMatch) {
      *strain = eb;
      return 1;
    }
    // Inside a piece only rising stress is solved; a flat or falling piece can match at its ends
    // alone.
    if (!(sa < stress && stress < sb)) continue;
    const double c2 = p[i].c2, c1 = p[i].c1, c0 = p[i].c0;
    // Solves the quadratic only where its term matters, as dividing by a tiny c2 would spoil the
    // root.
    if (std::fabs(c2 * ea * ea) + std::fabs(c2 * eb * eb) > kStressMatch) {
      const double disc = c1 * c1 - 4.0 * c2 * (c0 - stress);
      if (disc < 0.0) continue;
      const double root = std::sqrt(disc);
      // Takes the root inside the piece. For c2 = −2, c1 = 4, c0 = 0 on 0 to 1 and stress 1.5 the
      // roots are 1.5 and 0.5, so the second is used.
      const double first = (-c1 - root) / (2.0 * c2);
      *strain = (first > ea && first < eb) ? first : (-c1 + root) / (2.0 * c2);
      return 1;
    }
    if (c1 != 0.0) {
      *strain = (stress - c0) / c1;
      return 1;
    }
  }
  return 0;
}

int32_t Parabool_Wortels(double x1, double f1, double x2, double f2, double x3, double f3, double target,
                         double* r1, double* r2) {
  *r1 = 0.0;
  *r2 = 0.0;
  if (std::fabs(x1 - x2) < kRootTolerance || std::fabs(x2 - x3) < kRootTolerance ||
      std::fabs(x3 - x1) < kRootTolerance)
    return 0;
  // Divided differences give the parabola. Points (0,0), (1,1), (2,4) with target 4 give a = 1, b
  // = 0, c = −4 and roots −2 and 2.
  const double a = ((f2 - f3) / (x2 - x3) - (f1 - f2) / (x1 - x2)) / (x3 - x1);
  const double b = (f2 - f3) / (x2 - x3) - (x2 + x3) * a;
  const double c = f1 - x1 * (a * x1 + b) - target;
  if (std::fabs(a) > kRootTolerance) {
    const double disc = b * b - 4.0 * a * c;
    if (!(disc >= 0.0)) return 0;
    const double root = std::sqrt(disc);
    *r1 = -(b + root) / (2.0 * a);
    *r2 = (root - b) / (2.0 * a);
    return std::fabs(*r1 - *r2) >= kRootTolerance ? 2 : 1;
  }
  // Three points on a line leave a single root, stored in both results; a level line has none to
  // report.
  if (std::fabs(b) > kRootTolerance) {
    *r1 = *r2 = -c / b;
    return 1;
  }
  return 0;
}

}  // namespace concrete

using namespace concrete;

void Bepaal_SE_diagrammen(BetonDllTable*, int32_t diagramType, int32_t* steelIndex, int32_t* concreteIndex) {
  // Both tables are indexed by the diagram type: type 3 uses steel diagram 1 and concrete diagram
  // 3.
  static constexpr int32_t kSteel[] = {0, 1, 1, 1, 0, 0, 0, 1};
  static constexpr int32_t kConcrete[] = {0, 1, 2, 3, 0, 0, 4, 5};
  if (diagramType < 0 || diagramType > 7) return;
  if (steelIndex) *steelIndex = kSteel[diagramType];
  if (concreteIndex) *concreteIndex = kConcrete[diagramType];
}

double QXBET_Bepaal_E(BetonDllTable*, MateriaalRecord* material, int32_t index) {
  return MaterialModulus(material, index);
}
