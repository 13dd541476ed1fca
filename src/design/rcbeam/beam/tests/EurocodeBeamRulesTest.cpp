// The Eurocode beam design of single sections, against values worked by
// hand from the clauses: the rectangular block of the bending design with
// and without compression steel, a T-beam with the block in the flange and
// in the web, the minimum steel, the link spacing of the standard method and
// of the variable strut inclination, with and without torsion.
//
// Common values (TTestChain): b = 0.3, h = 0.5, d = 0.45 m, fck = 20000 kN/m²,
// fcd = 20000/1.5 = 13333.3, fc = 0.85·fcd = 11333.3, fyd = 400000,
// fyk = 1.15·fyd = 460000; ylim = d·(0.0035 − 0.002)/(0.0025 + 0.0035) = 0.1125.
#include <gtest/gtest.h>

#include <cmath>

#include "design/rcbeam/beam/EurocodeBeamRules.h"
#include "design/rcbeam/beam/tests/BeamDesignTestChain.h"

using beamtest::TestParams;
using beamtest::TTestChain;

namespace {

// One point, one case: bending moment M (negative: tension at the bottom).
TTestChain OnePoint(double M, double V = 0, double T = 0, double N = 0) {
  TTestChain c;
  c.Make(1, 1.0);
  c.F(1, 1) = TGerForceRec{float(N), float(V), float(M), float(T)};
  return c;
}

struct TBendingCase {
  const char* name;
  uint8_t shape;
  double b1, t;
  double M;
  double y, As, As2;
  int32_t code;
};

// y = d − √(d² − 2|M|/(b·fc)); As = b·y·fc/fyd (+ As2).
const TBendingCase kBending[] = {
    // 0.2025 − 300/3400 = 0.114265; y = 0.45 − 0.338030 = 0.111969 ≤ 0.1125;
    // As = 0.3·0.111969·11333.3/400000 = 9.5174e-4.
    {"rectangle", 0, 0, 0, -150, 0.111969, 9.5174e-4, 0, 0},
    // 0.2025 − 400/3400 = 0.084853; y = 0.158705 > ylim: y = 0.1125,
    // As2 = (200 − 0.3·0.1125·11333.3·(0.45 − 0.05625))/(0.45 − 0.05)/400000
    //     = (200 − 150.609)/0.4/400000 = 3.0869e-4;
    // As = 382.5/400000 + As2 = 9.5625e-4 + 3.0869e-4 = 1.26494e-3.
    {"rectangle beyond ylim", 0, 0, 0, -200, 0.1125, 1.26494e-3, 3.0869e-4, kGerCompressionSteel},
    // T-beam, flange at the top (compressed by a negative moment), b1 = 0.9,
    // t = 0.1: Mf = 0.1·0.9·11333.3·(0.45 − 0.05) = 408 > 300: the block in the
    // flange: 0.2025 − 600/(0.9·11333.3) = 0.143676, y = 0.070953,
    // As = 0.9·0.070953·11333.3/400000 = 1.80931e-3.
    {"T-beam, block in the flange", 1, 0.9, 0.1, -300, 0.070953, 1.80931e-3, 0, 0},
    // 420 ≥ Mf: Mo = 0.6·0.1·0.4·11333.3 = 272; 0.2025 − 2·148/3400 = 0.115441,
    // y = 0.110234; As = (0.3·0.110234 + 0.6·0.1)·11333.3/400000 = 2.63699e-3.
    {"T-beam, block in the web", 1, 0.9, 0.1, -420, 0.110234, 2.63699e-3, 0, 0},
    // The same T-beam under a positive moment is a rectangle of the web (its
    // flange is on the tension side): As as the first row for M = +150.
    {"T-beam, flange in tension", 1, 0.9, 0.1, 150, 0.111969, 9.5174e-4, 0, 0},
};

class EurocodeBending : public ::testing::TestWithParam<TBendingCase> {};

TEST_P(EurocodeBending, SectionAsWorkedByHand) {
  const TBendingCase& k = GetParam();
  TTestChain c = OnePoint(k.M);
  c.params = TestParams(k.shape, 0.3, 0.5, k.b1, k.t);
  ASSERT_EQ(c.Run(), 0);
  const TGerBendingRec& r = k.M < 0 ? c.Lower(1) : c.Upper(1);
  EXPECT_FLOAT_EQ(r.M, float(k.M));
  EXPECT_NEAR(r.Y, k.y, 2e-6);
  EXPECT_NEAR(r.As, k.As, 2e-8);
  EXPECT_NEAR(r.As2, k.As2, 2e-8);
  EXPECT_EQ(r.Code, k.code);
}

INSTANTIATE_TEST_SUITE_P(Table, EurocodeBending, ::testing::ValuesIn(kBending),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Minimum steel: max(0.6·b·d/fyk[N/mm²], 0.0015·b·d) when needed (the lower
// half-record always is: it carries the span minimum), 0 otherwise.
TEST(EurocodeMinimumSteel, ByTheClauseWithFykInNewtonsPerSquareMillimetre) {
  // fyk = 460: 0.6·0.3·0.45/460 = 1.761e-4 < 0.0015·0.135 = 2.025e-4.
  TTestChain c = OnePoint(0);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_FLOAT_EQ(c.Lower(1).As, 0.0f);  // |M| ≤ 1e-5: no steel but the minimum
  EXPECT_NEAR(c.Lower(1).AsMin, 2.025e-4, 1e-9);
  EXPECT_FLOAT_EQ(c.Upper(1).AsMin, 0.0f);  // no steel needed on top
  // A mild steel, fyd = 191304 (fyk = 220 N/mm²): 0.6·0.135/220 = 3.6818e-4
  // governs over 2.025e-4.
  c.steel = beamtest::TestSteel(220000 / 1.15);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_NEAR(c.Lower(1).AsMin, 3.6818e-4, 1e-8);
  // A positive moment needs steel on top: the same minimum there (d = h − uf).
  TTestChain p = OnePoint(50);
  ASSERT_EQ(p.Run(), 0);
  EXPECT_GT(p.Upper(1).As, 0.0f);
  EXPECT_NEAR(p.Upper(1).AsMin, 2.025e-4, 1e-9);
}

// The variant of the code has no minimum steel and no maximum-steel check.
TEST(EurocodeMinimumSteel, VariantHasNoneAndNoMaximum) {
  TTestChain c = OnePoint(-1000);  // far beyond 0.04·b·h = 0.006 m² for the code itself
  ASSERT_EQ(c.Run(), kGerSteelAboveMaximum);
  EXPECT_EQ(c.out.FailedPoint, 1);
  c.codeId = 8;
  ASSERT_EQ(c.Run(), 0);
  EXPECT_EQ(c.Lower(1).Code, kGerCompressionSteel);
  EXPECT_FLOAT_EQ(c.Lower(1).AsMin, 0.0f);
  // The variant's shift is h/2 and its shear that of the code.
  EXPECT_GT(c.Shear(1).R1, 0);
}

// Shear of one point: N, V, T as given, M = 0 (so Agov = 0 and d = h − uf).
// fctm = 0.3·20^(2/3)·1000 = 2210.42, fctd = 0.7·2210.42/1.5 = 1031.53,
// τRd = 257.882; VRd1 = τRd·1.2·b·d = 41.7769 (ρl = 0);
// ν = 0.7 − 20/200 = 0.6, VRd2 = 0.5·0.6·13333.3·0.3·0.9·0.45 = 486;
// tef = 0.15/1.6 = 0.09375, Ak = 0.20625·0.40625 = 0.0837891, uk = 1.225,
// νt = 0.42, TRd1 = 0.42·13333.3·0.09375·0.0837891 = 43.9893;
// Asw1 = π·0.008²/4 = 5.02655e-5, nw·Asw1·fywd·0.9·d = 16.2860;
// ρw,min = 0.0009 (fyk 460000, fck 20000): sρ = 2·5.02655e-5/(0.0009·0.3) = 0.372337.
TEST(EurocodeShear, StandardMethod) {
  // V = 120 > VRd1: Vwd = max(60, 120 − 41.777) = 78.223, s = 16.286/78.223
  // = 0.208200; VRd3 = 41.777 + 16.286/0.2082 = 120. Limits: V ≤ 3·VRd1 =
  // 125.3 (sc = 0.3), 97.2 ≤ V < 324 (sV = 0.6·d = 0.27): smax = 0.27.
  TTestChain c = OnePoint(0, 120);
  ASSERT_EQ(c.Run(), 0);
  const TGerShearRec& s = c.Shear(1);
  EXPECT_NEAR(s.R1, 41.7769, 1e-3);
  EXPECT_NEAR(s.R2, 486.0, 1e-6);
  EXPECT_NEAR(s.R3, 120.0, 1e-6);
  EXPECT_NEAR(s.S, 0.208200, 1e-6);
  EXPECT_NEAR(s.Sg, 0.208200, 1e-6);
  EXPECT_NEAR(s.Smax, 0.208200, 1e-6);  // the smoothing: min(sg, smax)
  EXPECT_NEAR(s.Q, (120.0 / 486) * (120.0 / 486), 1e-9);
  EXPECT_EQ(s.Code, 0);
  // No case with torsion: the torsion record is never taken (kept clear).
  EXPECT_EQ(c.Torsion(1).T, 0);
  EXPECT_EQ(c.Torsion(1).Asl, 0);
  EXPECT_DOUBLE_EQ(s.Vmax, 120.0);
  EXPECT_DOUBLE_EQ(s.Vmin, 0.0);
}

TEST(EurocodeShear, AxialForceRaisesOrLowersVRd1) {
  // VRd1 = |(τRd·1.2 − 0.15·N/Ac)·b·d|, Ac = 0.15: tension N = +100 gives
  // (309.459 − 100)·0.135 = 28.2769, compression −100 gives 55.2769.
  struct {
    double N, vrd1;
  } rows[] = {{100, 28.2769}, {-100, 55.2769}, {0, 41.7769}};
  for (const auto& r : rows) {
    TTestChain c = OnePoint(0, 120, 0, r.N);
    ASSERT_EQ(c.Run(), 0);
    EXPECT_NEAR(c.Shear(1).R1, r.vrd1, 1e-3) << r.N;
  }
}

TEST(EurocodeShear, MinimumReinforcementOnly) {
  // V = 30 ≤ VRd1 and no torsion: s = 2h = 1.0 before the limits; sg =
  // min(0.5, s) = 0.5; smax = min(sρ 0.3723, sc 0.3, sV min(0.8·d, 0.3) = 0.3)
  // = 0.3, and after the smoothing smax = min(0.5, 0.3) = 0.3.
  TTestChain c = OnePoint(0, 30);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_DOUBLE_EQ(c.Shear(1).S, 1.0);
  EXPECT_DOUBLE_EQ(c.Shear(1).Sg, 0.5);
  EXPECT_DOUBLE_EQ(c.Shear(1).Smax, 0.3);
}

TEST(EurocodeShear, StandardMethodWithTorsion) {
  // T = 10: q = (10/43.9893)² + (120/486)² = 0.112644; cot θ = 1;
  // Asl = uk·|T|/(2·Ak·fyd) = 12.25/(2·0.0837891·400000) = 1.82751e-4;
  // sT = 2·Ak·Asw1·fywd/|T| = 0.336936; sg = 1/(1/0.2082 + 1/0.336936) = 0.128683.
  TTestChain c = OnePoint(0, 120, 10);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_NEAR(c.Shear(1).Q, 0.112644, 1e-6);
  EXPECT_NEAR(c.Shear(1).Sg, 0.128683, 1e-6);
  EXPECT_NEAR(c.Torsion(1).Asl, 1.82751e-4, 1e-9);
  EXPECT_NEAR(c.Torsion(1).ST, 0.336936, 1e-6);
  EXPECT_DOUBLE_EQ(c.Torsion(1).T, 10.0);
}

TEST(EurocodeShear, VariableStrutInclination) {
  // p = −VRd2/|V| = −4.05: larger root 4.05 + √(4.05² − 1) = 7.97 → cot θ = 2;
  // s = 16.286·2/120 = 0.271434; VRd2 = 0.6·13333.3·0.3·0.405·2/5 = 388.8.
  // Limits: 77.76 ≤ V < 259.2: sV = 0.27 = smax; sfin = 0.27:
  // cot² = 13333.3·0.6·0.3/(2·5.02655e-5·400000/0.27) − 1 = 15.114 → cot = 2,
  // VRd3 = 16.286·2/0.27 = 120.637.
  TTestChain c = OnePoint(0, 120);
  c.variable = true;
  ASSERT_EQ(c.Run(), 0);
  EXPECT_NEAR(c.Shear(1).S, 0.271434, 1e-6);
  EXPECT_NEAR(c.Shear(1).R2, 388.8, 1e-6);
  EXPECT_NEAR(c.Shear(1).R3, 120.637, 1e-3);
  EXPECT_NEAR(c.Shear(1).Sg, 0.271434, 1e-6);
  EXPECT_NEAR(c.Shear(1).Smax, 0.27, 1e-9);
}

// The torsion narrows the admissible range of cot θ at its own point only.
// T = 38 with V = 120: q = 0.807; with Q = T²/(1 − (V/VRd2)²) = 1537.75 the
// strut equation's p = −TRd1/√Q = −1.12179, roots 0.613472 and 1.630067: the
// shear's cot θ = min(7.97, 1.630067); s = 16.286·1.630067/120 = 0.221228;
// Asl = 1.225·1.630067·38/(2·0.0837891·400000) = 1.13200e-3,
// sT = 2·0.0837891·5.02655e-5·400000·1.630067/38 = 0.144534,
// sg = 1/(1/0.221228 + 1/0.144534) = 0.0874200.
// A moderate torsion (T = 10) has a real root and passes (the root test
// with T²/(1 − (V/VRd2)²) taken without its square root would fail it).
TEST(EurocodeShear, VariableInclinationWithTorsionNarrowsItsPointOnly) {
  TTestChain c;
  c.variable = true;
  c.Make(2, 5.0);
  c.F(1, 1) = TGerForceRec{0, 120, 0, 38};
  c.F(1, 2) = TGerForceRec{0, 120, 0, 0};
  ASSERT_EQ(c.Run(), 0);
  EXPECT_NEAR(c.Shear(1).S, 0.221228, 1e-6);
  EXPECT_NEAR(c.Torsion(1).Asl, 1.13200e-3, 1e-8);
  EXPECT_NEAR(c.Torsion(1).ST, 0.144534, 1e-6);
  EXPECT_NEAR(c.Shear(1).Sg, 0.0874200, 1e-6);
  // The second point keeps the whole range: as the point alone.
  EXPECT_NEAR(c.Shear(2).S, 0.271434, 1e-6);
  EXPECT_NEAR(c.Shear(2).R2, 388.8, 1e-6);

  TTestChain m = OnePoint(0, 120, 10);
  m.variable = true;
  EXPECT_EQ(m.Run(), 0);
  EXPECT_EQ(m.Shear(1).Code, 0);
}

TEST(EurocodeShear, FailuresEndTheRunAtTheirPoint) {
  // (|T|/TRd1)² + (|V|/VRd2)² > 1: 2625.
  TTestChain c;
  c.Make(3, 1.0);
  c.F(1, 1) = TGerForceRec{0, 100, 0, 0};
  c.F(1, 2) = TGerForceRec{0, 500, 0, 0};
  EXPECT_EQ(c.Run(), kGerShearTorsionFailure);
  EXPECT_EQ(c.out.FailedPoint, 2);
  EXPECT_EQ(c.out.FailedCase, 1);
  EXPECT_EQ(c.Shear(2).Code, kGerShearTorsionFailure);
  // The envelope of the shear is not written by a failed run.
  EXPECT_DOUBLE_EQ(c.Shear(1).Vmax, 0.0);
  // Crack control: with 0.05·x > 200000, x = (V − 3·VRd1)/(nw·Asw1·d):
  // links of 2 × ø4 (Asw1 = 1.25664e-5) under V = 470 (q = 0.935 < 1):
  // x = (470 − 125.33)/(2·1.25664e-5·0.45) = 3.0474e7, 0.05·x = 1.52e6: 2626.
  TTestChain k = [] {
    TTestChain t;
    t.Make(1, 1.0);
    t.F(1, 1) = TGerForceRec{0, 470, 0, 0};
    SetField<double>(t.params.b, 46, 0.004);
    return t;
  }();
  EXPECT_EQ(k.Run(), kGerCrackSpacing);
  EXPECT_EQ(k.out.FailedPoint, 1);
}

// fck of exactly 39999 kN/m² sits in the middle class for steel above
// 499999 but in the highest class for the lower grades.
TEST(EurocodeShear, MinimumShearRatioClasses) {
  struct {
    double fyk, fck, rho;
  } rows[] = {
      {500000, 39999, 0.0011}, {500000, 40000, 0.0013}, {500000, 25000, 0.0011}, {500000, 24999, 0.0007},
      {460000, 39999, 0.0016}, {460000, 24999, 0.0013}, {460000, 24998, 0.0009}, {400000, 39999, 0.0016},
      {399999, 39999, 0.0030}, {220000, 24999, 0.0024}, {220000, 20000, 0.0016},
  };
  for (const auto& r : rows)
    EXPECT_DOUBLE_EQ(EurocodeMinimumShearRatio(r.fyk, r.fck), r.rho) << r.fyk << " " << r.fck;
}

}  // namespace
