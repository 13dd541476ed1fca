// The crack widths of the Hungarian, Eurocode and Romanian rules give the
// widths worked by hand from their clauses for a slab under bending, bending
// with tension and pure tension, keep the edge rules (ψ floor, a face not in
// tension, the steel stress limit, the directional spacing), never answer a
// value that is not finite, and are what the installed formula set answers
// for those codes while it hands the other codes on.
#include "design/rcbeam/surface/CrackFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

constexpr double kCrackTestPi = 3.14159265358979323846;

// The result's values of a direction (0 principal, 1 across), in mm and N/mm².
struct TCrackTestDirection {
  double w, ws, sigmaCt, sigmaS, x, sr;
};

TCrackTestDirection CrackTestDirection(const TCrackResult& r, int32_t j) {
  const float* v = r.Values + 6 * j;
  return {v[0] * 1e3, v[1] * 1e3, v[2] * 1e-3, v[3] * 1e-3, v[4] * 1e3, v[5]};
}

// A 200 mm slab with Φ12/150 in each of the four layers, bar centres 30 mm
// from their faces (As = π·0.012²/4/0.15 = 7.53982e-4 m²/m = 753.982 mm² per
// 1000 mm), the x and y directions and the principal direction and the one
// across it under the same forces (kNm/m, kN/m), principal direction 0°, both
// principal stresses of the face positive; steel Es = 200000 N/mm².
TCrackRec CrackTestSlab(double m, double n) {
  TCrackRec c{};
  c.Thickness = 0.2;
  const double as = kCrackTestPi * 0.012 * 0.012 / 4 / 0.15;
  for (int32_t i = 0; i < 4; ++i) {
    c.FaceDistances[i] = c.EffDistances[i] = 0.03;
    c.FaceAreas[i] = c.EffAreas[i] = as;
  }
  c.FaceDiameters[0] = c.FaceDiameters[1] = 0.012;
  c.AbsMx = c.AbsMy = c.AbsM1 = c.AbsM2 = m;
  c.Nx = c.Ny = c.N1 = c.N2 = n;
  c.S1 = c.S2 = 1000;
  c.Phi = 0;
  c.Steel.E = 200e6;  // kN/m²
  return c;
}

// Hungarian: Ec = 30000 N/mm², fct = 1.2 N/mm², steel strength 350 N/mm², bond
// factor 2.0 (type 0 bars) of both layers of the face, ψ automatic.
TCrackRec CrackTestSlabHU(double m, double n) {
  TCrackRec c = CrackTestSlab(m, n);
  c.Concrete.Ex = 30e6;
  SetMaterialValue(c.Concrete, 181, 1200);
  c.Steel.Strength = 350e3;
  c.Params.b[37] = 1;
  SetField<double>(c.CodePart, 16, 2.0);
  SetField<double>(c.CodePart, 24, 2.0);
  return c;
}

// Eurocode C25/30 (fck 25, γc 1.5, α 0.85, φ 2): fctm = 0.3·25^(2/3) = 2.56496,
// Ecm = 9.5·33^(1/3) = 30.4716 GPa; steel 435 N/mm²; k1 = 0.8 and β1 = 1.0
// (type 0 bars), β = 1.7, β2 = 1.0.
TCrackRec CrackTestSlabEC(double m, double n) {
  TCrackRec c = CrackTestSlab(m, n);
  c.Concrete.Standard = dcEurocode;
  c.Concrete.Kind = kMaterialConcrete;
  SetMaterialValue(c.Concrete, 221, 25000);
  SetMaterialValue(c.Concrete, 229, 1.5);
  SetMaterialValue(c.Concrete, 237, 0.85);
  SetMaterialValue(c.Concrete, 245, 2);
  c.Steel.Strength = 435e3;
  const double part[6] = {0.8, 0.8, 1.0, 1.0, 1.7, 1.0};
  for (int32_t i = 0; i < 6; ++i) SetField<double>(c.CodePart, 8 * i, part[i]);
  return c;
}

struct TCrackHandCase {
  const char* what;
  double m, n;                          // kNm/m, kN/m
  double x, sigmaS, sigmaCt, sr, w, ws;  // mm, N/mm², mm
};

void ExpectCrackHandCase(const TCrackHandCase& c, const TCrackResult& r) {
  for (int32_t j = 0; j < 2; ++j) {
    const TCrackTestDirection d = CrackTestDirection(r, j);
    // The bisection stops within 0.1 mm: x within 0.06 mm, the stresses
    // within 0.2 %, the spacings and widths within 0.5 %.
    EXPECT_NEAR(d.x, c.x, c.x < 0 ? 1 : 0.06) << c.what << " " << j;
    EXPECT_NEAR(d.sigmaS, c.sigmaS, 0.002 * c.sigmaS) << c.what << " " << j;
    EXPECT_NEAR(d.sigmaCt, c.sigmaCt, 1e-3 * c.sigmaCt) << c.what << " " << j;
    EXPECT_NEAR(d.sr, c.sr, 0.005 * c.sr) << c.what << " " << j;
    EXPECT_NEAR(d.w, c.w, 0.005 * c.w) << c.what << " " << j;
    EXPECT_NEAR(d.ws, c.ws, 0.005 * c.ws) << c.what << " " << j;
  }
}

// Hungarian, by hand (n = 6.6667, d = 170, a' = 30, As = As' = 753.982):
// - bending M = 20: x from 500·x² + 9299.11·x − 982690 = 0 → 35.998;
//   σs = n·M·(d − x)/Icr = 168.615; σct = M·(h − yc)/I = 2.82272 (H = 208545.1,
//   yc = 100, I = 7.08538e8); ψ = 1 − 1.2/2.82272·2/3 = 0.716585;
//   s = ψ·σs·Φ/(2·k·σct) = 0.716585·168.615·12/(4·2.82272) = 128.416 = sr (φ = 0°
//   along x, 90° along y); w = sr·σs/Es = 0.108264; ws = (200 − x)·w/(170 − x) = 0.132502.
// - bending M = 20 with N = 50 kN/m: the depth where the moment of the stress
//   resultants about the centre over their resultant equals M/N = 400 mm: x = 30.638;
//   κ·Ec = N/(n·As·(d − x) − b·x²/2 − (n − 1)·As'·(x − a')), σs = n·κ·Ec·(d − x) = 203.369;
//   σct = N/H + M/I·100 = 0.239756 + 2.82272 = 3.06247; ψ = 0.738773; sr = 147.178;
//   w = 0.149657; ws = 0.181874.
// - pure tension N = 300: x = −48900 by the extrapolation, σs = 199.228, σct = N/H = 1.43854;
//   1 − 1.2/1.43854·2/3 = 0.4439 → ψ = 0.5; sr = 0.5·199.228·12/(4·1.43854) = 207.740;
//   w = 0.206938; ws = (200 + 48900)·w/(170 + 48900) = 0.207065.
const TCrackHandCase kCrackHandHU[] = {
    {"bending", 20, 0, 35.998, 168.615, 2.82272, 128.416, 0.108264, 0.132502},
    {"bending and tension", 20, 50, 30.638, 203.369, 3.06247, 147.178, 0.149657, 0.181874},
    {"pure tension", 0, 300, -48900, 199.228, 1.43854, 207.740, 0.206938, 0.207065},
};

// Eurocode, by hand (n = 200/30.4716 = 6.56349):
// - bending M = 30: x = 35.777, σs = 252.764, σct = 4.23863 (I = 7.07775e8); k2 = 0.5
//   (the opposite face compressed); hef = min(2.5·(30 + 6), (200 − x)/3) = 54.7409;
//   ρ = 753.982/54740.9 = 0.0137736; s = 50 + 0.25·0.8·0.5·12/ρ = 137.123;
//   w = 1.7·s·σs/Es·(1 − (2.56496/4.23863)²) = 0.186724; ws = 0.228458.
// - bending M = 30 with N = 50: x = 32.124, σs = 287.412, σct = 4.47857, hef = 55.9587,
//   ρ = 0.0134739, s = 139.061, w = 0.228294, ws = 0.277967.
// - pure tension N = 600: x = −48900, σs = 398.456, σct = 600000/208389.6 = 2.87922;
//   k2 = (h − 2x)/(2·(h − x)) = 0.997963; hef = min(90, h/2) = 90; ρ = 0.00837758;
//   s = 50 + 0.25·0.8·0.997963·12/ρ = 335.895; w = 0.234787; ws = 0.234930.
const TCrackHandCase kCrackHandEC[] = {
    {"bending", 30, 0, 35.777, 252.764, 4.23863, 137.123, 0.186724, 0.228458},
    {"bending and tension", 30, 50, 32.124, 287.412, 4.47857, 139.061, 0.228294, 0.277967},
    {"pure tension", 0, 600, -48900, 398.456, 2.87922, 335.895, 0.234787, 0.234930},
};

TEST(CrackWidthHU, SlabByHand) {
  for (const TCrackHandCase& c : kCrackHandHU) {
    TCrackResult r;
    EXPECT_EQ(CrackWidthHU(CrackTestSlabHU(c.m, c.n), r), 0) << c.what;
    ExpectCrackHandCase(c, r);
  }
}

TEST(CrackWidthEC, SlabByHand) {
  for (const TCrackHandCase& c : kCrackHandEC) {
    TCrackResult r;
    EXPECT_EQ(CrackWidthEC(CrackTestSlabEC(c.m, c.n), r), 0) << c.what;
    ExpectCrackHandCase(c, r);
  }
}

// Romanian: Eb = 30000, Rt = 1.2 N/mm², creep coefficient 2.0 of the concrete (the
// parameter left 0), ν = 0.8, kτ = 2.4, steel 300 N/mm² (above 210: ψ0 = 0.5, k = 6.5
// in bending). The code part as the code prepares it for Φ12/150 at 30 mm: entry weight
// min(15·0.012, 0.15)/0.15 = 1, r = min(7.5·0.012 + 0.03 + 0.006, h/2), A' = r,
// λ = r/(25π·0.012/0.15), bar spacing 0.15.
TCrackRec CrackTestSlabRO(double h, double m) {
  TCrackRec c = CrackTestSlab(m, 0);
  c.Thickness = h;
  c.Concrete.Ex = 30e6;
  SetMaterialValue(c.Concrete, 181, 1200);
  SetMaterialValue(c.Concrete, 221, 2.0);
  c.Steel.Strength = 300e3;
  TRomanCrackPart part{};
  const double r = std::fmin(7.5 * 0.012 + 0.03 + 0.006, h / 2);
  for (int32_t i = 0; i < 2; ++i) {
    part.FaceAreaRatios[i] = float(r / (78.53981633974483 * 0.012 / 0.15));
    part.FaceTensionAreas[i] = float(r);
    part.FaceSpacings[i] = 0.15f;
  }
  part.Params[0] = 0.8f;
  part.Params[1] = 0;
  part.Params[2] = 2.4f;
  std::memcpy(c.CodePart, &part, sizeof part);
  return c;
}

TEST(CrackWidthRO, SlabByHand) {
  // E'b = 0.8·30000/(0.5·0.8·2 + 1) = 13333.3, n = 15; U = (1 − 0.4)·0.5 = 0.3.
  // h = 200, M = 30: x = 48.539, σs = 262.024, σct = 3.89553 ≥ 1.5·Rt (H = 221111.5,
  //   I = 7.70113e8); λ = 0.1/(25π·0.08) = 15.9155 mm; e = min(150, 15·12) = 150;
  //   l = 2·(30 − 6 + 15) + 6.5·15.9155 = 181.451; ψ = 1 − 0.3·1e5·1.8/(753.982·262.024)
  //   = 0.7267 → at most 1 − U = 0.7; sr = 127.015; w = sr·σs/Es = 0.166405; ws = 0.207506.
  //   Not low: As/(b·h) = 0.00377 ≥ 0.003.
  // h = 300, M = 40 (As/(b·h) = 0.00251 < 0.003: low reinforcement): x = 63.097,
  //   σs = 214.239, σct = 2.34925; r = 0.126, λ = 20.0535, l = 208.348,
  //   ψ = 1 − 0.3·1.26e5·1.8/(753.982·214.239) = 0.578784, l·ψ = 120.588, raised to
  //   l' = Φ·σs/(4·kτ·Rt) = 12·214.239/11.52 = 223.165; w = 0.239053; ws = 0.273715.
  const struct {
    double h, m;
    TCrackHandCase expected;
  } cases[] = {
      {0.2, 30, {"h 200", 30, 0, 48.539, 262.024, 3.89553, 127.015, 0.166405, 0.207506}},
      {0.3, 40, {"h 300 low reinforcement", 40, 0, 63.097, 214.239, 2.34925, 223.165, 0.239053, 0.273715}},
  };
  for (const auto& c : cases) {
    TCrackResult r;
    EXPECT_EQ(CrackWidthRO(CrackTestSlabRO(c.h, c.m), r), 0) << c.expected.what;
    ExpectCrackHandCase(c.expected, r);
  }
}

TEST(CrackWidthHU, PsiFloorAndFlag) {
  // Pure tension N = 300 (σct = 1.43854): ψ = 0.4439 is raised to 0.5 (sr = 207.740);
  // with the flag cleared ψ = 1 and the spacing doubles.
  TCrackRec c = CrackTestSlabHU(0, 300);
  TCrackResult r;
  CrackWidthHU(c, r);
  EXPECT_NEAR(CrackTestDirection(r, 0).sr, 207.740, 0.005 * 207.740);
  c.Params.b[37] = 0;
  CrackWidthHU(c, r);
  EXPECT_NEAR(CrackTestDirection(r, 0).sr, 2 * 207.740, 0.01 * 207.740);
}

TEST(CrackWidthEC, BondFactorOfTheNearerAxisAndParameterDefaults) {
  // β1 of x (offset 16) for a direction within 45° of x, of y (24) otherwise: at φ = 30°
  // only the principal width follows β1x and only the width across it β1y; at φ = 60°
  // the other way round. β and β2 never entered (0) are 1.7 and 1.0.
  for (double phi : {30.0, 60.0}) {
    TCrackRec c = CrackTestSlabEC(30, 0);
    c.Phi = phi;
    TCrackResult base, lowX, lowY;
    CrackWidthEC(c, base);
    TCrackRec x = c, y = c;
    SetField<double>(x.CodePart, 16, 0.5);
    SetField<double>(y.CodePart, 24, 0.5);
    CrackWidthEC(x, lowX);
    CrackWidthEC(y, lowY);
    const int32_t nearX = phi < 45 ? 0 : 6, nearY = phi < 45 ? 6 : 0;
    EXPECT_GT(lowX.Values[nearX], base.Values[nearX]) << phi;
    EXPECT_EQ(lowX.Values[nearY], base.Values[nearY]) << phi;
    EXPECT_GT(lowY.Values[nearY], base.Values[nearY]) << phi;
    EXPECT_EQ(lowY.Values[nearX], base.Values[nearX]) << phi;
    TCrackRec unset = c;
    SetField<double>(unset.CodePart, 32, 0.0);
    SetField<double>(unset.CodePart, 40, 0.0);
    TCrackResult defaults;
    CrackWidthEC(unset, defaults);
    EXPECT_EQ(std::memcmp(&defaults, &base, sizeof base), 0) << phi;
  }
}

TEST(CrackWidths, FacesNotInTensionHaveNoWidth) {
  // s1 ≤ 0 gives w1 = 0 (and s2 ≤ 0 w2 = 0); the section's values stay.
  using TRoutine = int32_t (*)(const TCrackRec&, TCrackResult&);
  const struct {
    const char* what;
    TRoutine routine;
    TCrackRec crack;
  } cases[] = {{"HU", CrackWidthHU, CrackTestSlabHU(20, 0)},
               {"EC", CrackWidthEC, CrackTestSlabEC(30, 0)},
               {"RO", CrackWidthRO, CrackTestSlabRO(0.2, 30)}};
  for (const auto& c : cases) {
    for (double s1 : {0.0, -5.0}) {
      TCrackRec crack = c.crack;
      crack.S1 = s1;
      TCrackResult r;
      c.routine(crack, r);
      EXPECT_EQ(r.Values[0], 0) << c.what << " " << s1;
      EXPECT_EQ(r.Values[1], 0) << c.what << " " << s1;
      EXPECT_GT(r.Values[3], 0) << c.what << " " << s1;
      EXPECT_GT(r.Values[6], 0) << c.what << " " << s1;
      crack.S2 = s1;
      c.routine(crack, r);
      EXPECT_EQ(r.Values[6], 0) << c.what << " " << s1;
    }
  }
}

TEST(CrackWidths, SteelStressAboveTheStrengthIs1102) {
  // Hungarian M = 45: σs ≈ 45/20·168.6 = 379 > 350; Eurocode M = 50: ≈ 421 < 435
  // passes, M = 55: ≈ 463 > 435. The widths are still given.
  TCrackResult r;
  EXPECT_EQ(CrackWidthHU(CrackTestSlabHU(40, 0), r), 0);
  EXPECT_EQ(CrackWidthHU(CrackTestSlabHU(45, 0), r), kCrackSteelStressError);
  EXPECT_GT(r.Values[0], 0);
  EXPECT_EQ(CrackWidthEC(CrackTestSlabEC(50, 0), r), 0);
  EXPECT_EQ(CrackWidthEC(CrackTestSlabEC(55, 0), r), kCrackSteelStressError);
  EXPECT_GT(r.Values[0], 0);
  // Only the direction across the principal one overstressed.
  TCrackRec c = CrackTestSlabHU(20, 0);
  c.AbsM2 = 45;
  EXPECT_EQ(CrackWidthHU(c, r), kCrackSteelStressError);
  // The Romanian rule has no such limit.
  EXPECT_EQ(CrackWidthRO(CrackTestSlabRO(0.2, 80), r), 0);
}

TEST(CrackWidths, PrincipalSpacingFollowsTheDirection) {
  // Hungarian bending with mx = 20 and my = 10: sx and sy differ; the principal
  // spacing is sx at 0°, sy at 90° and the same at 45° and −45°; across the principal
  // direction the roles change.
  TCrackRec c = CrackTestSlabHU(20, 0);
  c.AbsMy = 10;
  TCrackResult r0, r90, r45, rm45;
  c.Phi = 0;
  CrackWidthHU(c, r0);
  c.Phi = 90;
  CrackWidthHU(c, r90);
  c.Phi = 45;
  CrackWidthHU(c, r45);
  c.Phi = -45;
  CrackWidthHU(c, rm45);
  const double sx = r0.Values[5], sy = r0.Values[11];
  EXPECT_NE(sx, sy);
  EXPECT_FLOAT_EQ(r90.Values[5], sy);
  EXPECT_FLOAT_EQ(r90.Values[11], sx);
  const double s45 = std::sqrt(2 * sx * sx * sy * sy / (sx * sx + sy * sy));
  EXPECT_NEAR(r45.Values[5], s45, 1e-3 * s45);
  EXPECT_NEAR(r45.Values[11], s45, 1e-3 * s45);
  EXPECT_FLOAT_EQ(rm45.Values[5], r45.Values[5]);
}

TEST(CrackWidths, BadDataGivesFiniteZeros) {
  struct TCase {
    const char* what;
    void (*spoil)(TCrackRec&);
  };
  const TCase cases[] = {
      {"empty record", [](TCrackRec& c) { c = TCrackRec{}; }},
      {"no areas",
       [](TCrackRec& c) {
         for (double& a : c.FaceAreas) a = 0;
         for (double& a : c.EffAreas) a = 0;
       }},
      {"no concrete", [](TCrackRec& c) { c.Concrete = TMaterialRec{}; }},
      {"no steel", [](TCrackRec& c) { c.Steel = TRebarSteelRec{}; }},
      {"no bond factors", [](TCrackRec& c) { std::memset(c.CodePart, 0, sizeof c.CodePart); }},
      {"no diameters", [](TCrackRec& c) { c.FaceDiameters[0] = c.FaceDiameters[1] = 0; }},
      {"zero thickness", [](TCrackRec& c) { c.Thickness = 0; }},
      // The tension layer at the opposite face: x = h − ct.
      {"cover at the thickness", [](TCrackRec& c) {
         for (double& d : c.EffDistances) d = 0.2;
         for (double& d : c.FaceDistances) d = 0.2;
       }},
      {"NaN moment", [](TCrackRec& c) { c.AbsM1 = c.AbsMx = std::numeric_limits<double>::quiet_NaN(); }},
      {"infinite force", [](TCrackRec& c) { c.N1 = c.Nx = std::numeric_limits<double>::infinity(); }},
      {"NaN direction", [](TCrackRec& c) { c.Phi = std::numeric_limits<double>::quiet_NaN(); }},
      {"huge moment", [](TCrackRec& c) { c.AbsM1 = c.AbsMx = c.AbsM2 = c.AbsMy = 1e300; }},
  };
  for (const TCase& t : cases) {
    TCrackRec records[3] = {CrackTestSlabHU(20, 10), CrackTestSlabEC(30, 10), CrackTestSlabRO(0.2, 30)};
    for (TCrackRec& rec : records) {
      t.spoil(rec);
      TCrackResult r;
      CrackWidthHU(rec, r);
      for (float v : r.Values) EXPECT_TRUE(std::isfinite(v)) << t.what << " HU";
      CrackWidthEC(rec, r);
      for (float v : r.Values) EXPECT_TRUE(std::isfinite(v)) << t.what << " EC";
      CrackWidthRO(rec, r);
      for (float v : r.Values) EXPECT_TRUE(std::isfinite(v)) << t.what << " RO";
    }
  }
  // An empty record answers zero widths without an error.
  TCrackResult r;
  EXPECT_EQ(CrackWidthHU(TCrackRec{}, r), 0);
  for (float v : r.Values) EXPECT_EQ(v, 0);
}

// A formula set before the surface set: answers 7 for the crack widths of any code.
class CrackTestPreviousFormulas : public TDesignFormulas {
 public:
  int32_t CrackLimits(int32_t, const TCrackRec&, TCrackResult& result) override {
    result.Values[0] = 1;
    return 7;
  }
};

TEST(CrackWidths, InstalledSetAnswersItsCodesAndHandsOnTheOthers) {
  TSurfaceDesignFormulas formulas(std::make_unique<CrackTestPreviousFormulas>());
  const TCrackRec hu = CrackTestSlabHU(45, 0), ec = CrackTestSlabEC(30, 0), ro = CrackTestSlabRO(0.2, 30);
  TCrackResult direct, installed;
  EXPECT_EQ(formulas.CrackLimits(dcHungarian, hu, installed), CrackWidthHU(hu, direct));
  EXPECT_EQ(std::memcmp(&direct, &installed, sizeof direct), 0);
  for (int32_t code : {int32_t(dcEurocode), int32_t(dcEurocodeD)}) {
    EXPECT_EQ(formulas.CrackLimits(code, ec, installed), 0);
    CrackWidthEC(ec, direct);
    EXPECT_EQ(std::memcmp(&direct, &installed, sizeof direct), 0) << code;
  }
  EXPECT_EQ(formulas.CrackLimits(dcRomanian, ro, installed), 0);
  CrackWidthRO(ro, direct);
  EXPECT_EQ(std::memcmp(&direct, &installed, sizeof direct), 0);
  // The other codes (DIN 1045, the Dutch code) go to the set before.
  for (int32_t code : {int32_t(dcDIN1045), int32_t(dcDutch)}) {
    EXPECT_FALSE(HasCrackFormula(code));
    EXPECT_EQ(formulas.CrackLimits(code, hu, installed), 7) << code;
  }
  EXPECT_EQ(RunCrackFormula(dcDIN1045, hu, installed), kDesignNotAvailable);
  for (float v : installed.Values) EXPECT_EQ(v, 0);
}

// The surface formulas installed (with the quantity objects the codes ask for)
// for one test; the neutral set put back after it.
class CrackTestFormulasEnv {
 public:
  CrackTestFormulasEnv() : created_(GetQuantityObject(62) == nullptr) {
    if (created_) CreateQuantityObjects();
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
  }
  ~CrackTestFormulasEnv() {
    InstallDesignFormulas(nullptr);
    if (created_) FreeQuantityObjects();
  }
  CrackTestFormulasEnv(const CrackTestFormulasEnv&) = delete;
  CrackTestFormulasEnv& operator=(const CrackTestFormulasEnv&) = delete;

 private:
  bool created_;
};

TEST(CrackWidths, CodesPrepareWhatTheRoutinesRead) {
  // The code objects fill the crack data from the parameters, the model's concrete and
  // steel and four layers of Φ12/150 at 30 mm (type 0 bars), select the top face, and
  // answer through the installed set the widths worked by hand above for pure bending
  // along x (the working fields filled as the crack store fills them for φ = 0°).
  CrackTestFormulasEnv env;
  const struct {
    int32_t code;
    TCrackRec slab;  // the concrete, steel and hand values of the code's slab
    double m, w;
  } cases[] = {{dcHungarian, CrackTestSlabHU(20, 0), 20, 0.108264},
               {dcEurocode, CrackTestSlabEC(30, 0), 30, 0.186724},
               {dcEurocodeD, CrackTestSlabEC(30, 0), 30, 0.186724},
               {dcRomanian, CrackTestSlabRO(0.2, 30), 30, 0.166405}};
  for (const auto& c : cases) {
    TFakeCodeModel model;
    TMaterialRec concrete = c.slab.Concrete;
    if (c.code == dcEurocodeD) concrete.Standard = dcEurocodeD;
    model.materials.push_back(concrete);
    model.steels.push_back(c.slab.Steel);
    auto code = CreateDesignCode(&model, c.code);
    TSurfaceParamBytes params{};
    params.b[0] = 1;
    SetField<float>(params.b, 1, 0.2f);
    SetField<int32_t>(params.b, 5, 1);
    SetField<int32_t>(params.b, 9, 1);
    if (c.code == dcHungarian) {
      params.b[37] = 1;
    } else if (c.code == dcRomanian) {
      // ν and kτ given, the creep coefficient left to the concrete's.
      SetField<float>(params.b, 53, 0.8f);
      SetField<float>(params.b, 57, 2.4f);
    } else {
      SetField<float>(params.b, 37, 1.7f);
      SetField<float>(params.b, 41, 1.0f);
    }
    const TVasItemRec bar{0, 0.012f, 0.15f, 0, 0.03f};
    const TBarDistribution dists[4] = {{bar}, {bar}, {bar}, {bar}};
    TCrackRec crack;
    code->PrepareCrackData(params, dists, crack);
    code->SelectCrackFace(1, crack);
    for (int32_t i = 0; i < 4; ++i) {
      crack.EffDistances[i] = crack.FaceDistances[i];
      crack.EffAreas[i] = crack.FaceAreas[i];
    }
    crack.AbsMx = crack.AbsM1 = c.m;
    crack.AbsMy = crack.AbsM2 = c.m;
    crack.S1 = crack.S2 = 1000;
    TCrackResult r;
    EXPECT_EQ(code->GetCrackLimits(crack, r), 0) << c.code;
    EXPECT_NEAR(CrackTestDirection(r, 0).w, c.w, 0.005 * c.w) << c.code;
    EXPECT_NEAR(CrackTestDirection(r, 1).w, c.w, 0.005 * c.w) << c.code;
  }
}

}  // namespace
