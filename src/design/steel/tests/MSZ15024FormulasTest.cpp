// The Hungarian steel member check's formulas against hand calculations of
// their clauses: buckling and plate buckling factors, the moduli at the
// strength limit, the shear reduction of moment resistances at its limits,
// the moment amplification of linear results, the web and flange values,
// lateral buckling of a welded beam, and a member in pure tension.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "design/steel/MSZ15024Formulas.h"

namespace msz_formulas_test {

using namespace msz15024;

// Welded I 400 × 200, web 10 mm, flanges 20 mm; steel E = 2.1e8 kN/m²,
// ν = 0.3, σH = f2 = 235000 kN/m².
//   hw = 0.36, A = 2·0.2·0.02 + 0.36·0.01 = 0.0116 m²
//   Iy = (0.2·0.4³ − 0.19·0.36³)/12 = 3.2794667e-4 m⁴
//   Iz = 2·0.02·0.2³/12 + 0.36·0.01³/12 = 2.6696667e-5 m⁴
//   It = (2·0.2·0.02³ + 0.36·0.01³)/3 = 1.1866667e-6 m⁴
//   Iw = (0.02·0.2³/12)·0.38²/2 = 9.6266667e-7 m⁶
//   Wel,y = Iy/0.2 = 1.6397333e-3, Wel,z = Iz/0.1 = 2.6696667e-4
//   Wpl,y = 0.4²·0.01/4 + 0.02·0.19·0.38 = 1.844e-3
//   Wpl,z = 0.2²·0.02/2 + 0.01²·0.36/4 = 4.09e-4
TSectionInput WeldedI(double tw = 0.01, int32_t fabrication = 3) {
  TSectionInput in;
  in.Letter = 'd';
  in.Fabrication = fabrication;
  in.h = 0.4;
  in.b = 0.2;
  in.tw = tw;
  in.tf = 0.02;
  const double hw = 0.36;
  in.A = 2 * 0.2 * 0.02 + hw * tw;
  in.Iy = (0.2 * 0.064 - (0.2 - tw) * hw * hw * hw) / 12;
  in.Iz = 2 * 0.02 * 0.008 / 12 + hw * tw * tw * tw / 12;
  in.It = (2 * 0.2 * 8e-6 + hw * tw * tw * tw) / 3;
  in.Iw = (0.02 * 0.008 / 12) * 0.38 * 0.38 / 2;
  return in;
}

TMaterial Steel(double sigmaH = 235000) { return MakeMaterial(2.1e8, 0.3, sigmaH, 235000); }

// (1 + α(λ − 0.2) + λ²)/(2λ²) = β, φ = β − √(β² − 1/λ²).
TEST(MSZ15024Formulas, BucklingFactorPerCurve) {
  struct Case {
    double lambda, alpha, phi;
  } cases[] = {
      {0.2, 0.49, 1.0},  // λ ≤ 0.2
      {0.1, 0.76, 1.0},
      // β = (2 + 0.21·0.8)/2 = 1.084, φ = 1.084 − √0.175056 = 0.6656031
      {1.0, 0.21, 0.6656031},
      // β = 1.136, φ = 1.136 − √0.290496 = 0.5970232
      {1.0, 0.34, 0.5970232},
      // β = 1.196, φ = 1.196 − √0.430416 = 0.5399390
      {1.0, 0.49, 0.5399390},
      // β = 1.304, φ = 1.304 − √0.700416 = 0.4670914
      {1.0, 0.76, 0.4670914},
      // β = (1 + 0.49·1.8 + 4)/8 = 0.73525, φ = 0.73525 − √(0.5405926 − 0.25) = 0.1961836
      {2.0, 0.49, 0.1961836},
      // β = (1 + 0.21·1.8 + 4)/8 = 0.67225, φ = 0.67225 − √(0.4519201 − 0.25) = 0.2228948
      {2.0, 0.21, 0.2228948},
      // β = (1 + 0.34·0.3 + 0.25)/0.5 = 2.704, φ = 2.704 − √(7.311616 − 4) = 0.8842154
      {0.5, 0.34, 0.8842154},
  };
  for (const Case& c : cases) EXPECT_NEAR(BucklingFactor(c.lambda, c.alpha), c.phi, 1e-7) << c.lambda << " " << c.alpha;
  EXPECT_NEAR(Beta(1.0, 0.34), 1.136, 1e-12);
}

TEST(MSZ15024Formulas, PlateAndBendingBucklingFactors) {
  struct Case {
    int32_t curve;
    double x, factor;
  } cases[] = {
      {1, 0.75, 1.0},  {1, 1.0, 0.865},   // 1 − 0.25·0.54
      {1, 1.12, 0.8002},                  // 1 − 0.37·0.54
      {1, 2.0, 0.25},  {0, 0.85, 1.0},    // 1/2²
      {0, 1.0, 0.889},                    // 1 − 0.15·0.74
      {0, 1.12, 0.8002},                  // 1 − 0.27·0.74
      {0, 1.5, 0.4444444},                // 1/1.5²
  };
  for (const Case& c : cases) EXPECT_NEAR(PlateFactor(c.curve, c.x), c.factor, 1e-7) << c.curve << " " << c.x;
  // 1.87/0.25 + 15.87 + 8.6·0.25 = 7.48 + 15.87 + 2.15
  EXPECT_NEAR(BendingBucklingFactor(0.5), 25.5, 1e-12);
  // (1/(1 + 1))^0.4 at λK = λE
  EXPECT_NEAR(LateralBucklingFactor(93.9, 93.9), std::pow(0.5, 0.4), 1e-12);
}

TEST(MSZ15024Formulas, ImperfectionFactorInOrder) {
  auto section = [](char letter, int32_t fabrication, double tw, double tf) {
    TSectionInput in;
    in.Letter = letter;
    in.Fabrication = fabrication;
    in.A = 0.01;
    in.Iy = in.Iz = 1e-4;
    in.h = in.b = 0.2;
    in.tw = tw;
    in.tf = tf;
    return MakeSection(in);
  };
  struct Case {
    char letter;
    int32_t fabrication;
    double tw, tf;
    bool compressedWithBending;
    double alpha;
  } cases[] = {
      {'d', 1, 0.010, 0.041, false, 0.76},  // flange over 40 mm first
      {'d', 1, 0.041, 0.020, true, 0.76},   // web over 40 mm before the bending rule
      {'d', 1, 0.010, 0.040, false, 0.34},  // exactly 40 mm is not over
      {'d', 1, 0.010, 0.020, true, 0.49},   // compression with bending
      {'o', 1, 0.010, 0.010, true, 0.49},
      {'o', 1, 0.010, 0.010, false, 0.21},  // rolled box
      {'o', 2, 0.010, 0.010, false, 0.21},  // cold-formed box stays cold-formed
      {'o', 3, 0.010, 0.010, false, 0.34},  // welded box
      {'g', 2, 0.010, 0.010, false, 0.21},
      {'d', 3, 0.010, 0.020, false, 0.49},  // welded I
      {'h', 1, 0.0, 0.0, false, 0.49},
      {'i', 1, 0.0, 0.0, false, 0.49},
      {'x', 1, 0.010, 0.010, false, 0.49},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Imperfection(section(c.letter, c.fabrication, c.tw, c.tf), c.compressedWithBending), c.alpha)
        << c.letter << " " << c.fabrication << " " << c.tw << " " << c.tf;

  // 0.05·A·σH = 0.05·0.0116·235000 = 136.3 kN; 0.05·σH·Wel,y = 19.266867 kNm.
  const TSection s = MakeSection(WeldedI());
  const TMaterial m = Steel();
  EXPECT_FALSE(CompressedWithBending(-136.3, 30, 0, s, m));   // the limit itself is not below it
  EXPECT_TRUE(CompressedWithBending(-136.4, 19.3, 0, s, m));
  EXPECT_FALSE(CompressedWithBending(-136.4, 19.2, 0, s, m));
  EXPECT_FALSE(CompressedWithBending(500, 30, 30, s, m));     // tension
}

// The welded I's resistances: W'y = 1.1·Wel,y = 1.8037067e-3 ≤ Wpl,y, so
// MyH = 1.8037067e-3·235000 = 423.87107; W'z = 1.1·Wel,z = 2.9366333e-4 ≤
// Wpl,z, MzH = 69.010883. τH = 235000/√3 = 135677.31; QzH = 0.36·0.01·τH =
// 488.43833, QyH = 2·0.2·0.02·τH = 1085.4185.
TEST(MSZ15024Formulas, MomentResistanceAtStrengthLimitAndUnderShear) {
  const TSection s = MakeSection(WeldedI());
  TMemberCase mc;
  mc.L = 5;
  const TParams p;
  struct Case {
    const char* name;
    double sigmaH;
    int32_t fabrication;
    double QzOverQzH, MyH;
  } cases[] = {
      // 300000 takes the elastic modulus: 1.6397333e-3·300000
      {"elastic at 300000", 300000, 3, 0, 491.92},
      // 299999 takes 1.1 Wel,y: 1.8037067e-3·299999
      {"W' below 300000", 299999, 3, 0, 541.11019},
      {"no shear", 235000, 3, 0, 423.87107},
      {"just below a third", 235000, 3, 0.3333, 423.87107},
      // 1.1 − 0.3·(1/3) = 1.0
      {"a third", 235000, 3, 1.0 / 3, 423.87107},
      // 1.1 − 0.3 = 0.8: 0.8·423.87107
      {"full shear, welded", 235000, 3, 1.0, 339.09685},
      {"full shear, rolled", 235000, 1, 1.0, 423.87107},
  };
  for (const Case& c : cases) {
    TSectionInput in = WeldedI();
    in.Fabrication = c.fabrication;
    const TSection sc = MakeSection(in);
    const TMaterial m = Steel(c.sigmaH);
    TDesignValues d;
    d.QzSd = c.QzOverQzH * sc.Avz * m.tauH;
    const TResistances r = Resistances(sc, m, p, mc, d);
    EXPECT_NEAR(r.MyH, c.MyH, 1e-4) << c.name;
  }
  EXPECT_NEAR(s.Avz * Steel().tauH, 488.43833, 1e-4);
  EXPECT_NEAR(s.Avy * Steel().tauH, 1085.4185, 1e-3);
}

// Lateral buckling and flexural buckling of the welded I over L = 5 m with
// kz = kw = 1, za = 0: G = 2.1e8/2.6 = 8.0769231e7;
//   D = Iw/Iz + L²·G·It/(π²·E·Iz) = 0.036059 + 25·8.0769231e7·1.1866667e-6/(9.8696044·2.1e8·2.6696667e-5)
//     = 0.036059 + 0.043305 = 0.0793645 m²
//   i0² = (Iy + Iz)/A = 0.0305727; i0²/D = 0.385219 < 1, so μ = 1
//   λE = π·√(2.1e8/235000) = 93.912973
//   λy = 5/√(Iy/A) = 29.737016, λz = 5/√(Iz/A) = 104.22466; α = 0.49 (welded I)
//   φy at 0.3166444: 0.9406386, φz at 1.1098004: 0.4790599
//   NbyH = 0.9406386·2726 = 2564.1808, NbzH = 0.4790599·2726 = 1305.9172
//   Mcr = (π²·E·Iz/25)·√D = 2213.2785·0.2817170 = 623.51828 kNm
//   σcr = Mcr/Wel,y = 380255.90; λK = π·√(1.1·2.1e8/380255.90) = 77.431537
//   φK = (1/(1 + (77.431537/93.912973)^5))^0.4 = 0.8788576, MbH = 0.8788576·423.87107 = 372.52230
TEST(MSZ15024Formulas, BucklingResistancesOfAWeldedBeam) {
  const TSection s = MakeSection(WeldedI());
  const TMaterial m = Steel();
  TMemberCase mc;
  mc.L = 5;
  mc.alpha = 0.49;
  const TResistances r = Resistances(s, m, TParams{}, mc, TDesignValues{});
  EXPECT_NEAR(r.NH, 2726, 1e-9);
  EXPECT_NEAR(r.D, 0.0793645, 1e-6);
  EXPECT_DOUBLE_EQ(r.mu, 1.0);
  EXPECT_NEAR(r.lambdaE, 93.912973, 1e-5);
  EXPECT_NEAR(r.phiY, 0.9406386, 1e-6);
  EXPECT_NEAR(r.phiZ, 0.4790599, 1e-6);
  EXPECT_NEAR(r.NbyH, 2564.1808, 2e-3);
  EXPECT_NEAR(r.NbzH, 1305.9172, 2e-3);
  EXPECT_NEAR(r.NbH, 1305.9172, 2e-3);
  EXPECT_NEAR(r.Mcr, 623.51828, 1e-3);
  EXPECT_NEAR(r.lambdaK, 77.431537, 1e-5);
  EXPECT_NEAR(r.phiK, 0.8788576, 1e-6);
  EXPECT_NEAR(r.MbH, 372.52230, 1e-3);
  EXPECT_NEAR(r.MzH, 69.010883, 1e-5);
  // λref = max(λy, λz, 0.75·λE) = 104.22466
  EXPECT_NEAR(r.lambdaRef, 104.22466, 1e-4);
}

// With f2 = σH the amplification is 1/(1 − NcSd/Ncr): Ncr,y = π²·E·Iy/5² =
// 27188.312 kN; NcSd = Ncr,y/2 doubles MySd. Ncr,z = π²·E·Iz/25 = 2213.2785.
TEST(MSZ15024Formulas, MomentsOfLinearResultsAreAmplified) {
  const TSection s = MakeSection(WeldedI());
  const TMaterial m = Steel();
  const TParams p;
  struct Case {
    const char* name;
    double N, amplification, My, Mz;
  } cases[] = {
      {"nonlinear results stay", -13594.156, 0, 10, 10},
      // MySd = 10/(1 − 0.5) = 20; MzSd = 10/(1 − 0.999999999) = 1e10
      {"half the critical force", -13594.156, 1, 20, 1e10},
      // 1000/27188.312 = 0.0367805: 10/0.9632195 = 10.381847; 1000/2213.2785 = 0.4518184: 10/0.5481816 = 18.242131
      {"linear", -1000, 1, 10.381847, 18.242131},
      {"tension is not amplified", 1000, 1, 10, 10},
  };
  for (const Case& c : cases) {
    const double force[6] = {c.N, 0, 0, 0, -10, 10};
    const TDesignValues d = MakeDesignValues(force, c.amplification, s, m, p, 5);
    EXPECT_NEAR(d.MySd, c.My, c.My * 1e-6) << c.name;
    EXPECT_NEAR(d.MzSd, c.Mz, c.Mz * 1e-6) << c.name;
  }
}

// The equivalent moment factor of a straight diagram: ψ = M2/M1 with M1
// the end moment of larger magnitude.
TEST(MSZ15024Formulas, EquivalentMomentFactor) {
  struct Case {
    const char* name;
    double deviation, first, last, Cm;
  } cases[] = {
      {"uniform", 0, 100, 100, 1.0},             // ψ = 1: 0.6 + 0.4
      {"one end", 0, 0, 100, 0.6},               // ψ = 0
      {"double curvature", 0, 100, -100, 0.4},   // ψ = −1: max(0.4, 0.2)
      {"half reversed", 0, -50, 100, 0.4},       // ψ = −0.5: max(0.4, 0.4)
      {"smaller first", 0, 50, 100, 0.8},        // ψ = 0.5: 0.6 + 0.2
      {"tiny ends", 0, 0.01, -0.01, 1.0},        // below 0.0001·MyH: ψ = 1
      {"curved diagram", 50, 0, 0, 1.0},         // deviation over 0.0001·MyH
      {"deviation at the limit", 0.04, 0, 100, 0.6},
  };
  for (const Case& c : cases) EXPECT_NEAR(EquivalentMomentFactor(c.deviation, c.first, c.last, 400), c.Cm, 1e-12) << c.name;
  // A parabola 0, 75, 100, 75, 0 over 0..4 deviates by 100 from its chord;
  // the straight line 10, 20, 30 over 0, 1, 2 by 0.
  const std::vector<double> x{0, 1, 2, 3, 4}, M{0, 75, 100, 75, 0};
  EXPECT_DOUBLE_EQ(MomentDeviation(x, M), 100);
  const std::vector<double> x2{0, 1, 2}, M2{10, 20, 30};
  EXPECT_NEAR(MomentDeviation(x2, M2), 0, 1e-12);
}

// Web values of the welded I (hw = 0.36, hw/tw = 36) and of a slender web
// (tw = 5 mm, hw/tw = 72, A = 0.0098), stiffeners a = 1 m: α = 2.7777778
// ≥ 1, so k0 = 4 and kb = 23.9 when −s2 < s1.
TEST(MSZ15024Formulas, WebAndFlangeBuckling) {
  const TMaterial m = Steel();
  struct Case {
    const char* name;
    double tw;
    TDesignValues d;
    bool compressed;
    double wa, wb;
  } cases[] = {
      // s1 = s2 = 1000/0.0116 = 86206.897; sm = s1, sb = 0, τ = 0: kred = k0 = 4;
      // λw = λs = 36·3.3/2 = 59.4, 59.4/93.912973 = 0.6325 ≤ 0.85: φ = 1;
      // wa = 86206.897/(1.1·235000) = 0.3334890, wb = 86206.897/235000 = 0.3668379
      {"compression", 0.01, {0, 1000, 0, 0, 0, 0, 0}, true, 0.3334890, 0.3668379},
      // s1 = 1000/0.0098 = 102040.82; λw = 72·3.3/2 = 118.8, x = 1.2650010 > 1.12:
      // φ = 1/x² = 0.6249112 for both curves;
      // wa = 102040.82/(1.1·0.6249112·235000) = 0.6316770, wb = 102040.82/(0.6249112·235000) = 0.6948447
      {"slender web in compression", 0.005, {0, 1000, 0, 0, 0, 0, 0}, true, 0.6316770, 0.6948447},
      // NcSd = 0, NtSd = 0, MySd = 100: s1 = −m, negated; m = 100·0.18/Iy = 54886.973;
      // −s2 = s1: hc = hw, k0 = 1E20, kb = 23.9 (α ≥ 2/3); sm = 0, sb = m;
      // kred = m/(m/23.9) = 23.9, λw = 36·3.3/√23.9 = 24.300628, φw = 1;
      // wa = 54886.973/258500 = 0.2123287; wb = 0/… = 0
      {"pure bending", 0.01, {0, 0, 0, 0, 100, 0, 0}, true, 0.2123287, 0},
      // A tensile web: s1 = 1000/0.0116 > 0, no compression, zero values.
      {"tension", 0.01, {1000, 0, 0, 0, 0, 0, 0}, false, 0, 0},
      // Tension with a small moment: s1 = 86206.897 − 5488.697 > 0.
      {"tension and bending", 0.01, {1000, 0, 0, 0, 10, 0, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    const TSection s = MakeSection(WeldedI(c.tw));
    const TWebValues w = WebValues(s, m, c.d, 1.0);
    EXPECT_EQ(w.compressed, c.compressed) << c.name;
    EXPECT_NEAR(w.wa, c.wa, 1e-6) << c.name;
    EXPECT_NEAR(w.wb, c.wb, 1e-6) << c.name;
  }

  // The coefficients of the other branches (hand values below).
  struct Branch {
    const char* name;
    TSectionInput in;
    TDesignValues d;
    double a, sigmaRed, kb, ktau, kred, wa, wb;
  } branches[] = {
      // Compression with shear, a = 1: τ = 200/(0.01·0.36) = 55555.556, kτ = 5.34 + 4/2.7777778² = 5.8584;
      // sred = √(86206.897² + 3·55555.556²) = 129193.22; sm/(2k0) = 10775.862;
      // kred = 129193.22/(10775.862 + √(10775.862² + (55555.556/5.8584)²)) = 5.1409504;
      // λw = 36·3.3/√5.1409504 = 52.395590, φw = 1: wa = 129193.22/258500 = 0.4997804;
      // wb = 86206.897/235000 = 0.3668379.
      // σred: τ1 = 0.2·0.02·200·0.19/(Iy·0.01) = 46349.000, √(86206.897² + 3·46349.000²) = 117797.79
      {"compression and shear", WeldedI(), {0, 1000, 0, 200, 0, 0, 0}, 1.0, 117797.79, 23.9, 5.8584, 5.1409504,
       0.4997804, 0.3668379},
      // Tension 100 with MySd = 100, a = 0.18 (α = 0.5 < 2/3): s1 = −(8620.690 − 54886.973) = 46266.284,
      // s2 = −(8620.690 + 54886.973) = −63507.663; −s2 ≥ s1: hc = 0.36·(0.5 + 46266.284/109773.95) = 0.3317287;
      // a/hc = 0.5426120: 1.87/0.2944278 + 15.87 + 8.6·0.2944278 = 24.753381, kb = 24.753381·(0.36/0.3317287)²
      // = 29.152335; kτ = 4 + 5.34/0.25 = 25.36; sm = −8620.690, sb = 54886.973, τ = 0, k0 = 1E20:
      // kred = 46266.284/(54886.973/29.152335) = 24.573594; λw = 23.965257, φw = 1:
      // wa = 46266.284/258500 = 0.1789798; wb = −8620.690/235000 = −0.0366838
      {"tension and bending", WeldedI(), {100, 0, 0, 0, 100, 0, 0}, 0.18, 0, 29.152335, 25.36, 24.573594,
       0.1789798, -0.0366838},
  };
  for (const Branch& c : branches) {
    const TWebValues w = WebValues(MakeSection(c.in), m, c.d, c.a);
    if (c.sigmaRed > 0) {
      EXPECT_NEAR(w.sigmaRed, c.sigmaRed, 1e-2) << c.name;
    }
    EXPECT_NEAR(w.kb, c.kb, 1e-6) << c.name;
    EXPECT_NEAR(w.ktau, c.ktau, 1e-9) << c.name;
    EXPECT_NEAR(w.kred, c.kred, 1e-6) << c.name;
    EXPECT_NEAR(w.wa, c.wa, 1e-6) << c.name;
    EXPECT_NEAR(w.wb, c.wb, 1e-6) << c.name;
  }
  // A box has two webs: 200 wide, 300 high, walls 10 mm, A = 0.06 − 0.18·0.28 = 0.0096, hw = 0.28;
  // NcSd = 500, QzSd = 100, a = 1 (α = 3.5714286): s1 = 52083.333, τ = 100/(2·0.01·0.28) = 17857.143,
  // kτ = 5.34 + 4/12.755102 = 5.6536; sred = √(52083.333² + 3·17857.143²) = 60574.799;
  // kred = 60574.799/(6510.417 + √(6510.417² + (17857.143/5.6536)²)) = 4.4065390;
  // λw = 28·3.3/√4.406539 = 44.017276 and λs = 46.2 below 0.75·λE: φ = 1;
  // wa = 60574.799/258500 = 0.2343319, wb = 52083.333/235000 = 0.2216312
  {
    TSectionInput box;
    box.Letter = 'o';
    box.Fabrication = 1;
    box.b = 0.2;
    box.h = 0.3;
    box.tw = box.tf = 0.01;
    box.A = 0.2 * 0.3 - 0.18 * 0.28;
    box.Iy = box.Iz = 1e-4;
    const TWebValues w = WebValues(MakeSection(box), m, TDesignValues{0, 500, 0, 100, 0, 0, 0}, 1.0);
    EXPECT_NEAR(w.kred, 4.4065390, 1e-6);
    EXPECT_NEAR(w.wa, 0.2343319, 1e-6);
    EXPECT_NEAR(w.wb, 0.2216312, 1e-6);
  }

  // Flanges. The welded I: t = 0.5, βf = (0.1/0.36)·0.5 = 0.1388889 ≤ 0.326: f = 0.
  EXPECT_EQ(WebValues(MakeSection(WeldedI()), m, TDesignValues{}, 1.0).f, 0);
  // I 400 × 400, tw = tf = 10 mm: t = 1, βf = 0.2/0.38 = 0.5263158,
  // k = 0.65 + 2/(6·0.5263158/(1 − 0.106/0.2770083) + 4) = 0.65 + 2/9.115339 = 0.8694107,
  // f = (3.3/0.8694107)·(0.2/0.01) = 75.913488
  TSectionInput wide;
  wide.Letter = 'd';
  wide.Fabrication = 3;
  wide.h = wide.b = 0.4;
  wide.tw = wide.tf = 0.01;
  wide.A = 2 * 0.4 * 0.01 + 0.38 * 0.01;
  wide.Iy = wide.Iz = 1e-4;
  EXPECT_NEAR(WebValues(MakeSection(wide), m, TDesignValues{}, 1.0).f, 75.913488, 1e-5);
  // Box 300 wide, 200 high, walls 10 mm: t = 1, βf = 0.18/0.3 = 0.6,
  // k = 2 + 2/(3.8/0.64 + 3) = 2 + 2/8.9375 = 2.2237762, f = (3.3/2.2237762)·30 = 44.518868
  TSectionInput box = wide;
  box.Letter = 'o';
  box.b = 0.3;
  box.h = 0.2;
  EXPECT_NEAR(WebValues(MakeSection(box), m, TDesignValues{}, 1.0).f, 44.518868, 1e-5);
  // 300 high, 200 wide: βf = 0.28/0.2 = 1.4 > 1: f = 0.
  box.b = 0.2;
  box.h = 0.3;
  EXPECT_EQ(WebValues(MakeSection(box), m, TDesignValues{}, 1.0).f, 0);
}

// A member in pure tension over 5 m, welded I; linear results.
//   NtSd = 1000, MySd = 50: MeffySd = 50 − 0.8·1000·Wel,y/A = 50 − 800·0.1413563 = −63.08506 < 0 → 0
//   NtSd = 100, MySd = 15: MeffySd = 15 − 80·0.1413563 = 3.6914943
//   web edge: s1 = 100/0.0116 − 15·0.18/Iy = 8620.690 − 8233.046 = 387.644 ≥ 0: a tensile web
//   ratio 1 = 15/423.87107 + 100/2726 = 0.0353881 + 0.0366838 = 0.0720719
//   ratio 2 = 0.0353881 (NcSd = 0)
//   ratio 3 = Cm·3.6914943/372.52230 + 100/2726, Cm = 1 (uniform diagram, ψ = 1)
//           = 0.0099095 + 0.0366838 = 0.0465932
TEST(MSZ15024Formulas, MemberInPureTension) {
  const TSection s = MakeSection(WeldedI());
  const TMaterial m = Steel();
  const TParams p{1, 1, 1, 0, 1.0};
  TMemberCase mc;
  mc.L = 5;
  mc.alpha = 0.49;
  mc.MyFirst = mc.MyLast = -15;
  {
    const double force[6] = {1000, 0, 0, 0, 50, 0};
    EXPECT_EQ(MakeDesignValues(force, 1, s, m, p, 5).MeffySd, 0);
  }
  const double force[6] = {100, 0, 0, 0, -15, 0};
  const TDesignValues d = MakeDesignValues(force, 1, s, m, p, 5);
  EXPECT_NEAR(d.MeffySd, 3.6914943, 1e-6);
  const TResistances r = Resistances(s, m, p, mc, d);
  EXPECT_DOUBLE_EQ(r.Cm, 1.0);
  EXPECT_FALSE(r.web.compressed);
  double ratios[kRatioCount];
  Checks(s, m, d, r, ratios);
  EXPECT_NEAR(ratios[0], 0.0720719, 1e-6);
  EXPECT_NEAR(ratios[1], 0.0353881, 1e-6);
  EXPECT_NEAR(ratios[2], 0.0465932, 1e-6);
  EXPECT_EQ(ratios[6], 0);
  double pairs[2 * kColumnCount];
  Columns(d, r, ratios, pairs);
  EXPECT_EQ(pairs[2 * 8], 100);  // column 9: max(NtSd, NcSd) against NH
  EXPECT_NEAR(pairs[2 * 8 + 1], 2726, 1e-9);
  EXPECT_EQ(pairs[2 * 13], 0);  // column 14: NcSd against NbyH
  EXPECT_NEAR(pairs[2 * 15 + 1], 372.52230, 1e-3);  // column 16: MySd against MbH
}

// Shear ratios are 1.2·Q/QH: QzSd = QzH/3 gives 0.4, QzSd = QzH gives 1.2.
TEST(MSZ15024Formulas, ShearRatios) {
  const TSection s = MakeSection(WeldedI());
  const TMaterial m = Steel();
  TMemberCase mc;
  mc.L = 5;
  for (double share : {1.0 / 3, 1.0}) {
    TDesignValues d;
    d.QzSd = share * 488.43833;
    d.QySd = share * 1085.4185;
    const TResistances r = Resistances(s, m, TParams{}, mc, d);
    double ratios[kRatioCount];
    Checks(s, m, d, r, ratios);
    EXPECT_NEAR(ratios[3], 1.2 * share, 1e-6);
    EXPECT_NEAR(ratios[4], 1.2 * share, 1e-6);
  }
}

}  // namespace msz_formulas_test
