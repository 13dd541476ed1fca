#include "libs/concrete/qxec2318/Ec2Materials.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

namespace {

constexpr float kEc2Release = 3.18f;
// Pieces the parabola is split into when its exponent is not 2, each one a
// quadratic through its ends and its middle.
constexpr int kEc2ParabolaPieces = 6;
constexpr int kEc2MaxPoints = 4 + kEc2ParabolaPieces;

struct Ec2Point {
  const char* label;
  int32_t code;
  int32_t level;
  double strain;
  double c2, c1, c0;  // piece from this point to the next
};

// Copies at most size − 1 characters and terminates.
void Ec2CopyText(char* target, size_t size, const char* text) {
  const size_t n = strnlen(text, size - 1);
  std::memcpy(target, text, n);
  target[n] = '\0';
}

// "C30/37" for a class of the code's table, "C32" for a strength between.
void Ec2ClassName(double fck, char* target, size_t size) {
  static constexpr int kClasses[][2] = {{12, 15}, {16, 20}, {20, 25}, {25, 30}, {30, 37}, {35, 45}, {40, 50},
                                        {45, 55}, {50, 60}, {55, 67}, {60, 75}, {70, 85}, {80, 95}, {90, 105}};
  char text[64];
  std::snprintf(text, sizeof text, "C%g", fck);
  for (const auto& c : kClasses)
    if (fck == c[0]) std::snprintf(text, sizeof text, "C%d/%d", c[0], c[1]);
  Ec2CopyText(target, size, text);
}

// A diagram through the points, most compressive first; the last point
// closes the range with a constant piece of its own stress.
SeDiagram* Ec2BuildDiagram(const char* name, const Ec2Point* points, int count) {
  auto* d = static_cast<SeDiagram*>(std::calloc(1, sizeof(SeDiagram)));
  if (!d) return nullptr;
  d->points = static_cast<SeDiagramPunt*>(std::calloc(static_cast<size_t>(count), sizeof(SeDiagramPunt)));
  if (!d->points) {
    std::free(d);
    return nullptr;
  }
  Ec2CopyText(d->name, sizeof d->name, name);
  d->one = 1;
  d->count = count;
  for (int i = 0; i < count; ++i) {
    SeDiagramPunt& p = d->points[i];
    const Ec2Point& s = points[i];
    Ec2CopyText(p.label, sizeof p.label, s.label);
    p.code = s.code;
    p.level = s.level;
    p.strain = s.strain;
    const bool last = i + 1 == count;
    p.nextStrain = last ? s.strain : points[i + 1].strain;
    p.c2 = last ? 0.0 : s.c2;
    p.c1 = last ? 0.0 : s.c1;
    p.c0 = s.c0;
    if (last) p.c0 = s.c2 * s.strain * s.strain + s.c1 * s.strain + s.c0;
    const double slope = p.c1;
    p.pieceType = (!last && (std::fabs(slope) >= 2.220446e-16 || std::fabs(p.c2) >= 2.220446e-16))
                      ? concrete::kPieceSloped
                      : concrete::kPieceConstant;
  }
  return d;
}

// The line through (e0, s0) and (e1, s1) as a piece starting at e0.
Ec2Point Ec2Line(const char* label, int32_t code, int32_t level, double e0, double s0, double e1, double s1) {
  const double c1 = e1 != e0 ? (s1 - s0) / (e1 - e0) : 0.0;
  return {label, code, level, e0, 0.0, c1, s0 - c1 * e0};
}

// The quadratic through three points as a piece starting at e0.
Ec2Point Ec2Quadratic(const char* label, int32_t code, int32_t level, double e0, double s0, double em, double sm,
                      double e1, double s1) {
  const double d01 = (s1 - s0) / (e1 - e0), d0m = (sm - s0) / (em - e0);
  const double c2 = (d01 - d0m) / (e1 - em);
  const double c1 = d0m - c2 * (em + e0);
  return {label, code, level, e0, c2, c1, s0 - c2 * e0 * e0 - c1 * e0};
}

// Parabola-rectangle with peak f: the plateau from −εcu2 to −εc2, then the
// parabola to the origin (exact for n = 2, else piecewise quadratic).
SeDiagram* Ec2ParabolaRectangle(const char* name, const ConcreteClass& c, double f) {
  Ec2Point pts[kEc2MaxPoints];
  int n = 0;
  pts[n++] = {"Eps'c=Eps'cu2", concrete::kPointConcreteUltimate, 0, -c.epsCu2, 0.0, 0.0, -f};
  const int pieces = c.exponent == 2.0 ? 1 : kEc2ParabolaPieces;
  for (int k = 0; k < pieces; ++k) {
    const double e0 = -c.epsC2 * (1.0 - static_cast<double>(k) / pieces);
    const double e1 = -c.epsC2 * (1.0 - static_cast<double>(k + 1) / pieces);
    const double em = 0.5 * (e0 + e1);
    pts[n++] = Ec2Quadratic(k == 0 ? "Eps'c=Eps'c2" : "Eps'c", k == 0 ? concrete::kPointConcretePlastic : 0,
                            k == 0 ? 5 : 999, e0, ParabolaRectangleStress(c, f, e0), em,
                            ParabolaRectangleStress(c, f, em), e1, ParabolaRectangleStress(c, f, e1));
  }
  pts[n++] = {"Eps'c=0", concrete::kPointOrigin, 999, 0.0, 0.0, 0.0, 0.0};
  return Ec2BuildDiagram(name, pts, n);
}

// Linear-elastic with modulus E up to fck, plastic to the ultimate strain
// scaled by Ecm/E (so creep stretches it), and a tension branch to fctm.
SeDiagram* Ec2ServiceDiagram(const char* name, const ConcreteClass& c, double E) {
  const double epl = c.fck / E, eu = c.epsCu2 * c.Ecm / E, et = c.fctm / E;
  const Ec2Point pts[4] = {
      {"Eps'c=Eps'cu", concrete::kPointConcreteUltimate, 0, -eu, 0.0, 0.0, -c.fck},
      Ec2Line("Eps'c=Eps'cpl", concrete::kPointConcretePlastic, 5, -epl, -c.fck, 0.0, 0.0),
      Ec2Line("Eps'c=0", concrete::kPointOrigin, 999, 0.0, 0.0, et, c.fctm),
      {"Eps c=Eps ct", concrete::kPointConcreteTension, 5, et, 0.0, 0.0, c.fctm},
  };
  return Ec2BuildDiagram(name, pts, 4);
}

SeDiagram* Ec2SteelDiagram(const char* name, double f, double Es, double epsUd) {
  const double ey = f / Es;
  const Ec2Point pts[5] = {
      {"Eps's=Eps'ud", concrete::kPointSteelCompressionRupture, 999, -epsUd, 0.0, 0.0, -f},
      Ec2Line("Eps's=Eps'yd", concrete::kPointSteelCompressionYield, 5, -ey, -f, 0.0, 0.0),
      Ec2Line("Eps s=0", concrete::kPointOrigin, 999, 0.0, 0.0, ey, f),
      {"Eps s=Eps yd", concrete::kPointSteelTensionYield, 5, ey, 0.0, 0.0, f},
      {"Eps s=Eps ud", concrete::kPointSteelTensionRupture, 0, epsUd, 0.0, 0.0, f},
  };
  return Ec2BuildDiagram(name, pts, 5);
}

// The records are packed: their diagram slots are read and written by
// index, never bound to a reference.
void Ec2FreeConcrete(Ec2BetonGegevens* data) {
  for (int i = 0; i < concrete::kConcreteDiagramKinds; ++i) {
    FreeEc2Diagram(data->diagrams[i]);
    data->diagrams[i] = nullptr;
  }
  std::free(data);
}

void Ec2FreeSteel(Ec2BetonStaalGegevens* data) {
  for (int i = 0; i < concrete::kSteelDiagramKinds; ++i) {
    FreeEc2Diagram(data->diagrams[i]);
    data->diagrams[i] = nullptr;
  }
  std::free(data);
}

}  // namespace

bool ConcreteClassOf(double fck, ConcreteClass* out) {
  if (!(fck >= kLowestFck && fck <= kHighestFck)) return false;
  ConcreteClass c{};
  c.fck = fck;
  c.fcm = fck + 8.0;
  c.fctm = fck <= 50.0 ? 0.30 * std::cbrt(fck * fck) : 2.12 * std::log(1.0 + c.fcm / 10.0);
  c.fctk005 = 0.7 * c.fctm;
  c.Ecm = 22000.0 * std::pow(c.fcm / 10.0, 0.3);
  const double high = (90.0 - fck) / 100.0;
  c.epsC2 = fck <= 50.0 ? 0.002 : (2.0 + 0.085 * std::pow(fck - 50.0, 0.53)) / 1000.0;
  c.epsCu2 = fck <= 50.0 ? 0.0035 : (2.6 + 35.0 * std::pow(high, 4)) / 1000.0;
  c.exponent = fck <= 50.0 ? 2.0 : 1.4 + 23.4 * std::pow(high, 4);
  c.lambda = fck <= 50.0 ? 0.8 : 0.8 - (fck - 50.0) / 400.0;
  c.eta = fck <= 50.0 ? 1.0 : 1.0 - (fck - 50.0) / 200.0;
  *out = c;
  return true;
}

bool UsableSteelStrength(double fyk) { return fyk >= kLowestFyk && fyk <= kHighestFyk; }

double ParabolaRectangleStress(const ConcreteClass& c, double f, double eps) {
  if (eps >= 0.0) return 0.0;
  const double e = -eps;
  if (e >= c.epsC2) return -f;
  return -f * (1.0 - std::pow(1.0 - e / c.epsC2, c.exponent));
}

void FreeEc2Diagram(SeDiagram* diagram) {
  if (!diagram) return;
  std::free(diagram->points);
  std::free(diagram);
}

}  // namespace ec2

using namespace ec2;

int32_t EC2_Create_Beton(BetonDllTable* /*table*/, double grade, int32_t mode, double modulusUls, double modulusSls,
                         double creep, void** out) {
  if (!out) return 0;
  *out = nullptr;
  ConcreteClass c;
  if (!ConcreteClassOf(grade, &c) || !NonNegative(modulusUls) || !NonNegative(modulusSls) || !NonNegative(creep))
    return 0;
  auto* data = static_cast<Ec2BetonGegevens*>(std::calloc(1, sizeof(Ec2BetonGegevens)));
  if (!data) return 0;
  data->grade = grade;
  Ec2ClassName(grade, data->name, sizeof data->name);
  data->fck = grade;
  data->gammaC = mode == 1 ? 1.0 : kGammaC;
  data->alphaCC = kAlphaCC;
  data->fcd = data->alphaCC * grade / data->gammaC;
  data->fctm = c.fctm;
  data->fctk005 = c.fctk005;
  data->fcm = c.fcm;
  data->Ecm = c.Ecm;
  data->epsC2 = c.epsC2;
  data->epsCu2 = c.epsCu2;
  data->exponent = c.exponent;
  data->creep = creep;
  data->mode = mode;
  const double strength = data->fcd / c.epsC2;  // secant to the top of the parabola
  data->moduli[concrete::kDiagramStrength] = strength;
  data->moduli[concrete::kDiagramShortTerm] = c.Ecm;
  data->moduli[concrete::kDiagramLongTerm] = c.Ecm / (1.0 + creep);
  data->moduli[concrete::kDiagramCracking] = c.Ecm;
  data->moduli[concrete::kDiagramUltimate] = modulusUls >= 2.220446e-16 ? modulusUls : strength;
  data->moduli[concrete::kDiagramService] = modulusSls >= 2.220446e-16 ? modulusSls : c.Ecm;
  data->diagrams[concrete::kDiagramStrength] = Ec2ParabolaRectangle("Sterkte", c, data->fcd);
  data->diagrams[concrete::kDiagramShortTerm] = Ec2ServiceDiagram("Kort", c, data->moduli[1]);
  data->diagrams[concrete::kDiagramLongTerm] = Ec2ServiceDiagram("Lang", c, data->moduli[2]);
  data->diagrams[concrete::kDiagramCracking] = Ec2ServiceDiagram("Scheur", c, data->moduli[3]);
  data->diagrams[concrete::kDiagramUltimate] = Ec2ParabolaRectangle("Bezwijk", c, data->fcd);
  data->diagrams[concrete::kDiagramService] = Ec2ServiceDiagram("Gebruik", c, data->moduli[5]);
  for (int i = 0; i < concrete::kConcreteDiagramKinds; ++i)
    if (!data->diagrams[i]) {
      Ec2FreeConcrete(data);
      return 0;
    }
  *out = data;
  return 1;
}

int32_t EC2_Create_BetonStaal(BetonDllTable* /*table*/, double fyk, int32_t mode, double epsUk, void** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!UsableSteelStrength(fyk) || !NonNegative(epsUk)) return 0;
  const double euk = epsUk >= 2.220446e-16 ? epsUk : kDefaultEpsUk;
  if (euk < 0.025 || euk > 0.2) return 0;
  auto* data = static_cast<Ec2BetonStaalGegevens*>(std::calloc(1, sizeof(Ec2BetonStaalGegevens)));
  if (!data) return 0;
  data->grade = fyk;
  char name[64];
  std::snprintf(name, sizeof name, "B%g", fyk);
  Ec2CopyText(data->name, sizeof data->name, name);
  data->fyk = fyk;
  data->gammaS = mode == 1 ? 1.0 : kGammaS;
  data->fyd = fyk / data->gammaS;
  data->Es = kSteelModulus;
  data->epsYd = data->fyd / data->Es;
  data->epsUk = euk;
  data->epsUd = 0.9 * euk;
  data->mode = mode;
  data->diagrams[0] = Ec2SteelDiagram("Sterkte", data->fyd, data->Es, data->epsUd);
  data->diagrams[1] = Ec2SteelDiagram("Gebruik", fyk, data->Es, data->epsUd);
  if (!data->diagrams[0] || !data->diagrams[1]) {
    Ec2FreeSteel(data);
    return 0;
  }
  *out = data;
  return 1;
}

void EC2_Delete_Beton(BetonDllTable* /*table*/, void** data) {
  if (!data || !*data) return;
  Ec2FreeConcrete(static_cast<Ec2BetonGegevens*>(*data));
  *data = nullptr;
}

void EC2_Delete_BetonStaal(BetonDllTable* /*table*/, void** data) {
  if (!data || !*data) return;
  Ec2FreeSteel(static_cast<Ec2BetonStaalGegevens*>(*data));
  *data = nullptr;
}

int32_t EC2_3_1_2_5_2_h3(BetonDllTable* /*table*/, double fck, double* modulus) {
  if (!modulus) return 0;
  *modulus = 0.0;
  ConcreteClass c;
  if (!ConcreteClassOf(fck, &c)) return 0;
  *modulus = c.Ecm;
  return 1;
}

void Rel_Info_QXEC2(float* release) {
  if (release) *release = kEc2Release;
}
