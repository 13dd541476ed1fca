/*
 * Checks member dimensions and derives concrete cover, bar spacing and the minimum eccentricity
 * from fixed rules and the caller's sizes. The dimension rules return an optional set of minimums
 * with a verdict, which the exported functions unpack into the caller's pointers. NEN6720_9_1
 * selects one of these rules by member kind, while the separate clause functions call the same
 * rules directly. Cover starts from a table value with surcharges, after which lower bounds are
 * applied. Nothing is stored between calls, so the result depends on the arguments alone.
 */
#include "libs/concrete/qxn20318/NenDetailing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Reals within this of each other count as equal; "at least" accepts a value
// this far below the limit.
constexpr double kNenTolerance = 2.220446e-16;

// A status that accompanies a successful result of 1, not an error code.
constexpr int32_t kEccentricityGoverns = 1014;

// Zero passes; NaN, infinities and negative values do not.
bool NenUsableSize(double v) { return std::isfinite(v) && v >= 0.0; }

bool AtLeast(double value, double limit) { return value >= limit - kNenTolerance; }

// Minimum of walls and beams, before the bar diameter.
double WallOrBeamMinimum(int32_t f1, int32_t f3, int32_t f4) {
  // f4 takes precedence over the other flags, and f1 counts only when f3 is 1 and f4 is not.
  if (f4 == 1) return f3 == 1 ? 100.0 : 120.0;
  if (f3 == 1) return f1 == 1 ? 70.0 : 80.0;
  return 100.0;
}

// The defaults matter: a rule that judges one dimension reports 0 as the minimum of the other.
struct NenMinimums {
  double first = 0.0;
  double second = 0.0;
  int32_t status = 0;
};

std::optional<NenMinimums> Minimum911(double t1, double span, int32_t f3, double diameter) {
  // The span is checked only when f3 is 1, because the formula reads it only then.
  if (!NenUsableSize(t1) || !NenUsableSize(diameter) || (f3 == 1 && !NenUsableSize(span))) return std::nullopt;
  double minimum = 80.0;
  // A span of 800 gives 20 + 40 = 60, and one of 400 gives 40, raised to 50. At 1200 the formula
  // reaches 80, so it joins the fixed minimum without a jump.
  if (f3 == 1 && span < 1200.0) minimum = std::max(20.0 + 0.05 * span, 50.0);
  // The diameter can outweigh the span rule: 2.5 · 28 = 70 exceeds the 60 found for a span of 800.
  minimum = std::max(minimum, 2.5 * diameter);
  return NenMinimums{minimum, 0.0, AtLeast(t1, minimum) ? 0 : 1};
}

// judgeSecond: the beam clause judges t2 and gives its minimum second; the
// wall clause t1, first.
std::optional<NenMinimums> Minimum914Or915(double t1, double t2, int32_t f1, int32_t f3, int32_t f4, double diameter,
                                           bool judgeSecond) {
  // Only the judged dimension is checked for usability, so the other one may hold anything.
  const double judged = judgeSecond ? t2 : t1;
  if (!NenUsableSize(judged) || !NenUsableSize(diameter)) return std::nullopt;
  const double minimum = std::max(WallOrBeamMinimum(f1, f3, f4), 2.5 * diameter);
  const int32_t status = AtLeast(judged, minimum) ? 0 : 1;
  return judgeSecond ? NenMinimums{0.0, minimum, status} : NenMinimums{minimum, 0.0, status};
}

std::optional<NenMinimums> Minimum916(double t1, double t2, int32_t f3) {
  if (!NenUsableSize(t1) || !NenUsableSize(t2)) return std::nullopt;
  const double minimum = f3 == 1 ? 150.0 : 200.0;
  // Both dimensions must reach the same minimum, 150 or 200; one that falls short is enough for
  // status 1.
  return NenMinimums{minimum, minimum, AtLeast(t2, minimum) && AtLeast(t1, minimum) ? 0 : 1};
}

void WriteMinimums(const std::optional<NenMinimums>& m, double* minimum1, double* minimum2, int32_t* status) {
  // Status is written but the minimums are not, so a caller must not read them after an unusable
  // size.
  if (!m) {
    *status = 1;
    return;
  }
  *minimum1 = m->first;
  *minimum2 = m->second;
  *status = m->status;
}

// Table 44: cover by key (rows) and class 1, 2, 3 to 5 (columns).
std::optional<double> Cover44(int32_t envClass, int32_t key) {
  if (envClass < 1 || envClass > 5) return std::nullopt;
  static constexpr double kByKey[6][3] = {
      {25, 30, 35},  // key 0
      {15, 25, 30},  // key 1
      {30, 35, 40},  // key 2
      {15, 25, 30},  // key 3
      {25, 30, 35},  // key 4
      {25, 30, 35},  // key 5
  };
  if (key < 0 || key > 5) return std::nullopt;
  // Classes 3, 4 and 5 share the last column: class 4 becomes min(4, 3) - 1 = 2, which for key 2
  // gives 40.
  return kByKey[key][std::min(envClass, 3) - 1];
}

std::optional<double> CoverOfTable44(int32_t envClass, int32_t key, int32_t flagA, int32_t flagB, double sizeD) {
  if (!NenUsableSize(sizeD)) return std::nullopt;
  auto c = Cover44(envClass, key);
  if (!c) return std::nullopt;
  // The surcharges add up. Class 1 and key 0 start at 25; flagA 1, flagB 0 and sizeD 20 bring that
  // to 40. Note that flagB adds at 0, whereas flagA adds at 1.
  if (flagA == 1) *c += 5.0;
  if (flagB == 0) *c += 5.0;
  if (sizeD < 25.0) *c += 5.0;
  return c;
}

}  // namespace

void NEN6720_9_1_1(const BetonDllTable*, double t1, double, double span, int32_t f3, double diameter,
                   double* minimum1, double* minimum2, int32_t* status) {
  WriteMinimums(Minimum911(t1, span, f3, diameter), minimum1, minimum2, status);
}

void NEN6720_9_1_4(const BetonDllTable*, double t1, double t2, int32_t f1, int32_t f3, int32_t f4, double diameter,
                   double* minimum1, double* minimum2, int32_t* status) {
  WriteMinimums(Minimum914Or915(t1, t2, f1, f3, f4, diameter, false), minimum1, minimum2, status);
}

void NEN6720_9_1_5(const BetonDllTable*, double t1, double t2, int32_t f1, int32_t f3, int32_t f4, double diameter,
                   double* minimum1, double* minimum2, int32_t* status) {
  WriteMinimums(Minimum914Or915(t1, t2, f1, f3, f4, diameter, true), minimum1, minimum2, status);
}

void NEN6720_9_1_6(const BetonDllTable*, double t1, double t2, int32_t f3, double* minimum1, double* minimum2,
                   int32_t* status) {
  WriteMinimums(Minimum916(t1, t2, f3), minimum1, minimum2, status);
}

int32_t NEN6720_9_1(const BetonDllTable*, double t1, double t2, double span, int32_t f1, int32_t memberKind,
                    int32_t f3, int32_t f4, double diameter, double* minimum1, double* minimum2, int32_t* status) {
  std::optional<NenMinimums> m;
  switch (memberKind) {
    case 1: m = Minimum911(t1, span, f3, diameter); break;
    case 2: m = Minimum916(t1, t2, f3); break;
    case 3: m = Minimum914Or915(t1, t2, f1, f3, f4, diameter, false); break;
    case 0:
    case 4: m = Minimum914Or915(t1, t2, f1, f3, f4, diameter, true); break;
    default: return 0;
  }
  // Unlike the single clause functions, this one leaves status untouched as well when a size is
  // unusable or the kind is unknown, so the return value must be tested first.
  if (!m) return 0;
  WriteMinimums(m, minimum1, minimum2, status);
  return 1;
}

int32_t NEN6720_9_2_T_44(const BetonDllTable*, int32_t envClass, int32_t key, int32_t flagA, int32_t flagB,
                         double sizeD, double* cover) {
  const auto c = CoverOfTable44(envClass, key, flagA, flagB, sizeD);
  *cover = c.value_or(0.0);
  return c ? 1 : 0;
}

int32_t NEN6720_9_2(const BetonDllTable*, int32_t envClass, int32_t key, int32_t flagA, int32_t flagB, double sizeD,
                    double diameter, double sizeG, int32_t flagC, double* cover) {
  auto c = CoverOfTable44(envClass, key, flagA, flagB, sizeD);
  if (!c || !NenUsableSize(diameter) || !NenUsableSize(sizeG)) {
    *cover = 0.0;
    return 0;
  }
  double v = *c;
  // The reduction comes before the lower bounds, which can cancel it: class 1 with key 0 drops
  // from 25 to 20 and is raised to 25 again below.
  if (flagC == 1 && envClass < 3) v -= 5.0;
  v = std::max(v, 2.0 / 3.0 * sizeG);
  if (key == 0) v = std::max(v, 25.0);
  if (key == 2) v = std::max(v, 30.0);
  // The bound jumps at 25: a bar of 24 asks for 24, a bar of 25 for 37.5.
  v = diameter < 25.0 ? std::max(v, diameter) : std::max(v, 1.5 * diameter);
  *cover = v;
  return 1;
}

int32_t NEN6720_9_10(const BetonDllTable*, int32_t kind, double d1, int32_t g1, int32_t g2, double d2,
                     double* spacing) {
  *spacing = 0.0;
  if (!NenUsableSize(d1) || !NenUsableSize(d2)) return 0;
  if (g1 == 0 && g2 == 0) {
    double base = 0.0;
    if (kind > d1) {
      base = 25.0;
    } else {
      switch (kind) {
        case 1: base = 25.0; break;
        case 0:
        case 2:
        case 4:
        case 5: base = 30.0; break;
        case 3: base = 50.0; break;
        default: base = 0.0; break;
      }
    }
    *spacing = std::max(4.0 / 3.0 * d2, base);
    return 1;
  }
  if (g1 == 1 && g2 == 0) {
    *spacing = std::max(2.0 / 3.0 * d2, std::max(d1, 15.0));
    return 1;
  }
  // With d1 = 40 and d2 = 31.5 the candidates are 20, 25 and 31.5, so the spacing is 31.5.
  if (g1 == 0 && g2 == 1) {
    *spacing = std::max(std::max(d1 / 2.0, 25.0), d2);
    return 1;
  }
  // Other flag pairs, such as both 1, fail with the spacing left at the 0 written on entry.
  return 0;
}

int32_t NEN6720_7_3_4_1(const BetonDllTable*, const int32_t* memberKind, double normalForce, double moment,
                        double bucklingLength, double* e0, int32_t* status) {
  if (!memberKind) return 0;
  // Other member kinds succeed with an eccentricity of 0, and their forces and length are not
  // checked.
  if (*memberKind != 2 && *memberKind != 3) {
    *e0 = 0.0;
    *status = 0;
    return 1;
  }
  if (!std::isfinite(normalForce) || !std::isfinite(moment) || !NenUsableSize(bucklingLength)) return 0;
  // A length of 3600 gives 12; one of 2400 gives 8 and is raised to 10.
  const double minimum = std::max(bucklingLength / 300.0, 10.0);
  *e0 = minimum;
  *status = 0;
  // The force test comes first to keep the division from a zero force; status then stays 0. A
  // moment of 5000 with a force of -500 gives 10, which is within a minimum of 12 and sets the
  // status.
  if (std::fabs(normalForce) > kNenTolerance && std::fabs(moment / normalForce) <= minimum + kNenTolerance)
    *status = kEccentricityGoverns;
  return 1;
}
