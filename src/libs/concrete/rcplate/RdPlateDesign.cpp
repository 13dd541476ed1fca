// Required reinforcement of both faces: the strength design (twice when the
// crack-control moment turns the other way), spacings of the design bars,
// and crack control by narrowing the tension face's spacing.
#include <cmath>
#include <initializer_list>

#include "libs/concrete/rcplate/RdPlateCalls.h"
#include "libs/concrete/rcplate/RdPlateSteps.h"

namespace rcplate {

namespace {

// Required areas up to this size count as no bars, which also keeps the division that gives the
// spacing away from zero.
constexpr double kDesignNoArea = 0.0001;
constexpr double kDesignSpacingStep = 5.0;
constexpr double kDesignSmallestSpacing = 25.0;
constexpr double kDesignLargestSpacing = 500.0;
constexpr int kDesignSearchRounds = 100;
constexpr double kDesignFar = 999999.0;

// Rounds down, so a positive spacing never gets wider and its steel area never smaller: 157
// becomes 155.
double DesignFloor5(double s) { return std::floor(s / kDesignSpacingStep) * kDesignSpacingStep; }

// Steel area over the width b: diameter 10 at spacing 100 in a strip of 1000 gives 785. Spacing 0
// stands for no bars.
double DesignBarArea(double d, double b, double s) { return s > kTiny ? kPi / 4 * d * d * b / s : 0.0; }

bool DesignStatusGoes(int32_t status) { return status == 0 || status == kStatusMinimumGoverns; }

// The bar list of the design bars at the two spacings: lower face first.
void DesignBars(PlatePoint& p, const double s[2]) {
  RDPlateHandle& w = *p.work;
  const double b = p.in.b;
  int32_t count = 0;
  for (int face : {1, 0}) {
    const double n = s[face] > kTiny ? b / s[face] : 0.0;
    auto add = [&](double x, double bars) {
      LangsStaaf& bar = w.bars[count++];
      bar = LangsStaaf{};
      bar.x = x;
      bar.y = p.y[face];
      bar.diameter = p.in.faces[face].designDiameter;
      bar.barType = 2;
      bar.layer = face == 1 ? 1 : 2;
      bar.steel = w.steel;
      bar.count1 = bar.count2 = bars;
    };
    // At most two entries a face, split as in GivenBars: one bar at x = 0, the remainder one
    // spacing further.
    if (n > 0) add(0.0, std::fmin(n, 1.0));
    if (n - 1 > 0) add(s[face], n - 1);
  }
  SetBars(w.table, w.section, count, count ? w.bars : nullptr);
}

// The crack rule of the section's crack type for the tension face t; 0 when
// a rule fails.
int32_t DesignCrack(PlatePoint& p, int t, int32_t& result) {
  RDPlateHandle& w = *p.work;
  int32_t type = -1;
  if (!CallInt<&QXBET_Bepaal_Scheurtype>(w.table, kIntCrackType, w.section, p.in.N2, p.in.M2, &type)) {
    result = kNoCrackType;
    return 0;
  }
  const RDPlateFace& f = p.in.faces[t];
  double o[7] = {};
  // Stays 1 for a type without a rule; p.status then keeps the value it had.
  int32_t ok = 1;
  if (type == 0)
    ok = CallInt<&QXBET_Scheur_Volledig>(w.table, kIntCrackFull, w.section, int32_t{f.coverClass[0]},
                                         +f.nominalCover, CrackCoverOf(p, t), p.in.N2, p.in.M2, 1, 0, kDesignFar,
                                         kDesignFar, 0.0, 1, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                         &p.status);
  else if (type == 1)
    ok = CallInt<&QXBET_Scheur_Onvolledig>(w.table, kIntCrackPartial, w.section, int32_t{f.coverClass[0]},
                                           +f.nominalCover, CrackCoverOf(p, t), p.in.N2, p.in.M2, 1, 0, kDesignFar,
                                           kDesignFar, 0.0, 1, &o[0], &o[1], &o[2], &o[3], &o[4], &p.status);
  if (!ok) {
    result = kNoCrackWidth;
    return 0;
  }
  return 1;
}

}  // namespace

// Finds the areas for strength first, turns them into spacings, and then narrows the tension face
// until the crack rule is met or the smallest spacing is reached. Without a crack check the areas
// and spacings go out unrounded, a spacing of 0 meaning no bars.
int32_t DesignReinforcement(PlatePoint& p) {
  RDPlateHandle& w = *p.work;
  const RDPlateInput& in = p.in;
  double A[2] = {}, s[2] = {};
  if (!CallInt<&QXBET_Bereken_Wapening>(w.table, kIntDesign, w.section, in.N1, in.M1, 0, 0, in.M1, in.M1, w.steel, 1,
                                        0, kDesignFar, kDesignFar, 0.0, &A[0], &A[1], &p.status))
    return kDesignFailed;
  p.out->status = static_cast<int16_t>(p.status);
  // A negative product means that the two moments pull on opposite faces. The second run designs
  // for M2 and N2, and each face keeps the larger of its two areas.
  if (in.M1 * in.M2 < 0 && DesignStatusGoes(p.status)) {
    double B[2] = {};
    if (!CallInt<&QXBET_Bereken_Wapening>(w.table, kIntDesign, w.section, in.N2, in.M2, 0, 0, in.M1, in.M1, w.steel,
                                          1, 0, kDesignFar, kDesignFar, 0.0, &B[0], &B[1], &p.status))
      return kDesignFailed;
    A[0] = std::fmax(A[0], B[0]);
    A[1] = std::fmax(A[1], B[1]);
    p.out->status = static_cast<int16_t>(p.status);
  }
  const double b = in.b, d[2] = {in.faces[0].designDiameter, in.faces[1].designDiameter};
  // The area at spacing 1 divided by the required area is the spacing: diameter 10, b = 1000 and
  // 500 required give 78540 / 500 = 157.
  for (int face = 0; face < 2; ++face) s[face] = A[face] > kDesignNoArea ? DesignBarArea(d[face], b, 1.0) / A[face] : 0;

  if (std::fabs(in.M2) > w.section->height / 2 && DesignStatusGoes(p.status)) {
    const int t = in.M2 > 0 ? 0 : 1;
    // The lower face also has to let the grains through: an aggregate of 31.5 asks for 42, which
    // is rounded down to 40 below.
    double smin = std::fmax(kDesignSmallestSpacing, t == 0 ? d[0] : std::fmax(4.0 / 3.0 * in.aggregate, d[1]));
    // No bars needed leaves the widest spacing the crack rules allow.
    const double cap = std::fmin(4 * in.h, kDesignLargestSpacing);
    for (double& v : s) v = DesignFloor5(v > kTiny && v < cap ? v : cap);
    smin = DesignFloor5(smin);
    // Bisection between U, the widest spacing, which fails, and L, the narrow end. Round 0 tries
    // the strength spacing and stops if it passes; round 1 tries smin; later rounds try the
    // middle. R and S are the statuses at the wide and the narrow end.
    double X = s[t], U = s[t], L = 0.0;
    int32_t R = 0, S = 0;
    for (int round = 0; round < kDesignSearchRounds; ++round) {
      s[t] = X;
      if (in.faces[t].crackControl == 0) break;
      // From here on the areas are those of the rounded spacings on both faces, no longer the
      // required ones.
      A[1] = DesignBarArea(d[1], b, s[1]);
      A[0] = DesignBarArea(d[0], b, s[0]);
      DesignBars(p, s);
      if (!Quantities(w.table, w.section)) return kNoQuantities;
      int32_t result = kDone;
      if (!DesignCrack(p, t, result)) return result;
      if (round == 0) {
        R = p.status;
        if (p.status == 0) break;
        X = smin;
      } else {
        // U and L are multiples of 5, so once they are 5 apart the rounded middle is L itself. The
        // round that ends the search has therefore just tested L, and areas and status belong to
        // it.
        if (round >= 2 && std::fabs(U - L) <= kDesignSpacingStep) break;
        if (p.status != R || round == 1) {
          S = p.status;
          L = X;
        } else if (S != p.status) {
          U = X;
        }
        X = (U + L) / 2;
        // The smallest spacing gives the same status as the widest, so narrowing does not help;
        // s[t] stays at smin and the status is reported.
        if (R == S) break;
      }
      X = DesignFloor5(X);
    }
    // Only a nonzero status is copied, so a governing minimum from the strength design survives a
    // crack check that passes.
    if (p.status != 0) p.out->status = static_cast<int16_t>(p.status);
  }
  p.out->areaUpper = A[0];
  p.out->spacingUpper = s[0];
  p.out->areaLower = A[1];
  p.out->spacingLower = s[1];
  return kDone;
}

}  // namespace rcplate
