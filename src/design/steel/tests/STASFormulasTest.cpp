// Protects the STAS 10108 member formulas: the curve of each section and
// axis (plates over 40 mm on curve 4), the three curves' factors and the
// borrowed coefficients of curves 0 and 4, the shear areas by kind, the
// flexural-torsional factor, the moment factor, the reduction by the Euler
// forces only for linear results, the tension formulas, both shear ratios
// as utilisations, and a zero denominator turned into a fault, never a
// NaN or an infinity. Expected values are worked from the formulas by hand.
#include "design/steel/STASFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kTol = 1e-9;

// A rolled I-section (m): h 0.3, b 0.2, t_w 0.01, t_f 0.02, A 0.0106,
// Iy 1.7e-4, Iz 2.7e-5, It 1e-6, Iw 5.4e-7; steel E 2.1e8, nu 0.3,
// R 2.2e5, f2 2.4e5 kN/m²; ky = kz = kw = 1, za = 0, L = 6 m.
TStasSection ISection(double tf = 0.02, double tw = 0.01) {
  return MakeStasSection('d', 1, 0.0106, 0, 0, 1e-6, 1.7e-4, 2.7e-5, 5.4e-7, 0.3, 0.2, tw, tf);
}
TStasMaterial StasSteel() { return MakeStasMaterial(2.1e8, 0.3, 2.2e5, 2.4e5); }
constexpr double kL = 6;

TEST(STASFormulas, BucklingFactorOfEachCurve) {
  // phi = 1 / (c + sqrt(c² - a2 x²)), c = a1 x² + 0.5.
  // x = 1, curve 1: c = 1.014, c² - 0.795 = 0.233196, root 0.482904 -> 1/1.496904.
  // x = 1, curve 2: c = 1.054, c² - 0.738 = 0.372916, root 0.610669 -> 1/1.664669.
  // x = 1, curve 3: c = 1.032, c² - 0.377 = 0.688024, root 0.829472 -> 1/1.861472.
  // x = 2, curve 1: c = 2.556, c² - 3.18 = 3.353136, root 1.831157 -> 1/4.387157.
  // x = 2, curve 2: c = 2.716, c² - 2.952 = 4.424656, root 2.103487 -> 1/4.819487.
  // x = 2, curve 3: c = 2.628, c² - 1.508 = 5.398384, root 2.323443 -> 1/4.951443.
  struct Case {
    int32_t curve;
    double x, phi;
  } cases[] = {
      {1, 0, 1},           {2, 0, 1},           {3, 0, 1},
      {1, 1, 0.668045639}, {2, 1, 0.600720208}, {3, 1, 0.537209227},
      {1, 2, 0.227938047}, {2, 2, 0.207490979}, {3, 2, 0.201961357},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(StasBucklingFactor(c.curve, c.x), c.phi, 1e-8) << "curve " << c.curve << " x " << c.x;
}

TEST(STASFormulas, CurvesZeroAndFourBorrowCurveThreeAndSaySo) {
  for (int32_t curve : {0, 4}) {
    const TStasCurve k = StasCurve(curve);
    EXPECT_EQ(k.Curve, curve);
    EXPECT_TRUE(k.Borrowed);
    EXPECT_EQ(k.a1, 0.532);
    EXPECT_EQ(k.a2, 0.377);
    for (double x : {0.5, 1.0, 1.5}) EXPECT_EQ(StasBucklingFactor(curve, x), StasBucklingFactor(3, x));
  }
  for (int32_t curve : {1, 2, 3}) EXPECT_FALSE(StasCurve(curve).Borrowed);
}

TEST(STASFormulas, CurveOfEachSectionAndAxis) {
  auto hollow = [](uint8_t letter, uint8_t fabrication, double t) {
    return MakeStasSection(letter, fabrication, 0.0044, 0, 0, 1e-6, 2e-5, 7e-6, 0, 0.2, 0.1, t, t);
  };
  struct Case {
    const char* name;
    TStasSection s;
    int32_t y, z;
  } cases[] = {
      {"rolled I", ISection(), 1, 2},
      {"rolled I, 40 mm flanges", ISection(0.040), 1, 2},
      {"rolled I, 45 mm flanges", ISection(0.045), 4, 4},
      {"rolled I, 41 mm web", ISection(0.02, 0.041), 4, 4},
      {"box rolled", hollow('o', 1, 0.008), 1, 1},
      {"box welded", hollow('o', 3, 0.008), 2, 2},
      {"box cold-formed", hollow('o', 2, 0.008), 0, 0},
      {"box welded, 45 mm walls", hollow('o', 3, 0.045), 4, 4},
      {"tube rolled", hollow('g', 1, 0.008), 1, 1},
      {"tube welded", hollow('g', 3, 0.008), 2, 2},
      {"tube cold-formed", hollow('g', 2, 0.008), 0, 0},
      {"tube without fabrication", hollow('g', 0, 0.008), 2, 2},
      {"solid rectangle", hollow('i', 1, 0.008), 3, 3},
      {"solid circle", hollow('h', 1, 0.008), 3, 3},
      {"general", hollow('x', 1, 0.008), 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StasCurveOf(c.s, TStasAxis::Y), c.y) << c.name;
    EXPECT_EQ(StasCurveOf(c.s, TStasAxis::Z), c.z) << c.name;
  }
}

TEST(STASFormulas, ShearAreasAndModuliByKind) {
  // A = 0.0044, h 0.2, b 0.1, t 0.006 / 0.008; record shear areas 0.001, 0.
  // I: Avy = 2·0.1·0.008 = 0.0016, Avz = 0.006·(0.2 − 0.016) = 0.001104.
  // box: A b/(b+h) = 0.0044/3, A h/(b+h) = 0.0088/3; tube: 2A/pi = 0.0028011.
  // solid circle A; solid rectangle 0.8 A = 0.00352; general 0.001 and 0.8 A.
  struct Case {
    uint8_t letter;
    double avy, avz;
  } cases[] = {
      {'d', 0.0016, 0.001104},
      {'o', 0.0044 / 3, 0.0088 / 3},
      {'g', 0.0088 / 3.14159265358979324, 0.0088 / 3.14159265358979324},
      {'h', 0.0044, 0.0044},
      {'i', 0.00352, 0.00352},
      {'n', 0.001, 0.00352},
  };
  for (const Case& c : cases) {
    const TStasSection s = MakeStasSection(c.letter, 1, 0.0044, 0.001, 0, 1e-6, 2e-5, 7e-6, 0, 0.2, 0.1, 0.006, 0.008);
    EXPECT_NEAR(s.Avy, c.avy, 1e-12) << c.letter;
    EXPECT_NEAR(s.Avz, c.avz, 1e-12) << c.letter;
    // Wel,y = 2e-5 / 0.1, Wel,z = 7e-6 / 0.05.
    EXPECT_NEAR(s.Wely, 2e-4, 1e-15);
    EXPECT_NEAR(s.Welz, 1.4e-4, 1e-15);
  }
}

TEST(STASFormulas, EndMomentRatioAndMomentFactor) {
  struct Ratio {
    double first, last, threshold, psi;
  } ratios[] = {
      {10, 5, 0.01, 0.5},      // M1 the first
      {5, -10, 0.01, -0.5},    // M1 the last, opposite sign
      {-10, 10, 0.01, -1},     // equal magnitudes: M1 the first
      {0.005, 0.001, 0.01, 1}, // below the threshold
      {0, 0, 0, 1},            // no moment
  };
  for (const Ratio& r : ratios) EXPECT_DOUBLE_EQ(StasEndMomentRatio(r.first, r.last, r.threshold), r.psi);
  // sqrt(0.3 (1 + psi²) + 0.4 psi): psi 1 -> sqrt(1); 0 -> sqrt(0.3);
  // -1 -> sqrt(0.2); 0.5 -> sqrt(0.375 + 0.2).
  struct Factor {
    double psi, c;
  } factors[] = {{1, 1}, {0, 0.547722558}, {-1, 0.447213595}, {0.5, 0.758287544}};
  for (const Factor& f : factors) EXPECT_NEAR(StasMomentFactor(f.psi), f.c, 1e-8) << f.psi;
}

TEST(STASFormulas, MomentDeviationFromTheEndLine) {
  const double x[] = {0, 1, 2, 4};
  const double linear[] = {10, 7.5, 5, 0};    // on the line 10 − 2.5 x
  const double parabola[] = {0, 3, 4, 0};     // line 0: deviation 4
  const double mixed[] = {-2, 1, 0, 2};       // line −2 + x: |−1 − 1| = 2 at x = 1
  EXPECT_NEAR(StasMomentDeviation(x, linear, 4), 0, 1e-15);
  EXPECT_DOUBLE_EQ(StasMomentDeviation(x, parabola, 4), 4);
  EXPECT_DOUBLE_EQ(StasMomentDeviation(x, mixed, 4), 2);
}

TEST(STASFormulas, FlexuralTorsionalFactor) {
  // G = 2.1e8 / 2.6 = 8.0769231e7; i0² = (1.7e-4 + 2.7e-5) / 0.0106 = 0.018584906.
  // It 1e-6, Iw 5.4e-7: D = 5.4e-7/2.7e-5 + 36·G·1e-6/(pi²·2.1e8·2.7e-5)
  //   = 0.02 + 2907.6923/55961.57 = 0.071959581 > i0², so mu = 1.
  // It 1e-8, Iw 1e-9: D = 3.7037e-5 + 29.076923/55961.57 = 5.5663285e-4,
  //   mu = sqrt(0.018584906 / 5.5663285e-4) = 5.7782425.
  // za 0.15: A1 = 5 (1/pi)² 0.15 = 0.075990888.
  const TStasMaterial m = StasSteel();
  const TStasTorsion stiff = StasTorsion(ISection(), m, {1, 1, 1, 0}, kL);
  EXPECT_NEAR(stiff.D, 0.071959581, 1e-8);
  EXPECT_EQ(stiff.mu, 1);
  EXPECT_EQ(stiff.A1, 0);
  const TStasSection soft = MakeStasSection('d', 1, 0.0106, 0, 0, 1e-8, 1.7e-4, 2.7e-5, 1e-9, 0.3, 0.2, 0.01, 0.02);
  const TStasTorsion t = StasTorsion(soft, m, {1, 1, 1, 0.15}, kL);
  EXPECT_NEAR(t.D, 5.5663285e-4, 1e-11);
  EXPECT_NEAR(t.mu, 5.7782425, 1e-6);
  EXPECT_NEAR(t.A1, 0.075990888, 1e-9);
}

// The rolled I-section under one set of forces: Vy 5, Vz 50, My 80, Mz 4,
// cy = cz = 1. By hand:
//   Wel,y = 1.7e-4/0.15 = 1.1333333e-3, Wel,z = 2.7e-5/0.1 = 2.7e-4,
//   Avy = 0.008, Avz = 0.0026; NH = 0.0106·2.2e5 = 2332; Rf = 1.32e5.
//   lambda_E = pi sqrt(2.1e8/2.4e5) = 92.929564; lambda_y = 6/sqrt(1.7e-4/0.0106)
//   = 47.378327, lambda_z = 6/sqrt(2.7e-5/0.0106) = 118.883697;
//   phi_y (curve 1, x 0.509831) = 0.930253723; phi_z (curve 2, x 1.279288)
//   = 0.437698216; mu = 1 so phi = phi_z; NbH = 0.437698216·2332 = 1020.71224.
//   QyH = 1056, QzH = 343.2, MyH = 249.333333, MzH = 59.4;
//   NEy = pi²·2.1e8·0.0106/47.378327² = 9787.3577, NEz = 1554.46269.
//   Mcr = (pi²·2.1e8·2.7e-5/36)·sqrt(0.071959581) = 1554.4627·0.26825284
//   = 416.989018; sigma_cr = 367931.487; lambda_G = pi sqrt(2.1e8/367931.487)
//   = 75.054380; phi_G (curve 2, x 0.807647) = 0.728953631; MbyH = 181.752439.
//   Web: S_f = 0.2·0.02·0.28/2 = 5.6e-4; tau_1 = 50·5.6e-4/(1.7e-4·0.01)
//   = 16470.588; tau_max = 50 (0.26²·0.01/8 + 5.6e-4)/(1.7e-6) = 18955.882.
struct WholeCase {
  const char* name;
  double N;
  bool linear;
  double myStab, mzStab;  // My', Mz'
  double r1, r2, r5;
};

TEST(STASFormulas, ResistancesAndRatiosOfARolledISection) {
  // Compression 300, linear: My' = (1 − 300/9787.3577)·181.752439 = 176.181402,
  //   Mz' = (1 − 300/1554.46269)·59.4 = 47.936232;
  //   ratio 1 = 300/2332 + 80/249.3333 = 0.128645 + 0.320856 = 0.449501,
  //     N/(1.1 NH) + My/(1.1 MyH) + Mz/(1.1 MzH) = 0.116950 + 0.291687 + 0.061218
  //     = 0.469855 (governs);
  //   ratio 2: 300/1020.71224 + 80/176.181402 = 0.293913 + 0.454077 = 0.747990;
  //     (0.293913 + 0.454077 + 4/47.936232)/1.1 = 0.755849 (governs);
  //   sigma = 300/0.0106 + (80/1.7e-4)·0.13 = 28301.887 + 61176.471 = 89478.357,
  //   sigma_red = sqrt(89478.357² + 3·16470.588²) = 93916.012, ratio 5 = /242000.
  // Compression 300, nonlinear: My' = 181.752439, Mz' = 59.4;
  //   ratio 2 = (0.293913 + 80/181.752439 + 4/59.4)/1.1 = 0.734072.
  // No axial force: both unreduced; ratio 1 = (80/249.3333 + 4/59.4)/1.1 = 0.352905;
  //   ratio 2 = (80/181.752439 + 4/59.4)/1.1 = 0.461363; sigma = 61176.471.
  // Tension 400: MeffySd = (80/1.1333333e-3 − 0.8·400/0.0106)·1.1333333e-3
  //   = 45.786164; ratio 1 = (400/2332 + 80/249.3333 + 4/59.4)/1.1 = 0.508838;
  //   ratio 2 = max(0.171527 + 45.786164/181.752439, (0.171527 + 0.251914
  //   + 0.067340)/1.1) = max(0.423441, 0.446165); sigma = 37735.849 + 61176.471.
  const WholeCase cases[] = {
      {"compression, linear", -300, true, 176.18140160, 47.93623179, 0.4698551112, 0.7558491328, 0.3880826933},
      {"compression, nonlinear", -300, false, 181.75243857, 59.4, 0.4698551112, 0.7340715719, 0.3880826933},
      {"no axial force, linear", 0, true, 181.75243857, 59.4, 0.3529051657, 0.4613629305, 0.2789302535},
      {"no axial force, nonlinear", 0, false, 181.75243857, 59.4, 0.3529051657, 0.4613629305, 0.2789302535},
      {"tension, linear", 400, true, 181.75243857, 59.4, 0.5088384263, 0.4461651298, 0.4253888446},
  };
  const TStasSection s = ISection();
  const TStasMaterial m = StasSteel();
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TStasDesignValues d = StasDesignValues(s, c.N, -5, 50, -80, 4);
    const TStasResistances r = StasResistances(s, m, {1, 1, 1, 0}, kL, d, {1, 1, c.linear});
    ASSERT_EQ(r.Fault, TStasFault::None);
    EXPECT_NEAR(r.NH, 2332, 1e-9);
    EXPECT_NEAR(r.phiY, 0.930253723, 1e-8);
    EXPECT_NEAR(r.phiZ, 0.437698216, 1e-8);
    EXPECT_NEAR(r.phi, 0.437698216, 1e-8);
    EXPECT_NEAR(r.NbH, 1020.71224, 1e-4);
    EXPECT_NEAR(r.QyH, 1056, 1e-9);
    EXPECT_NEAR(r.QzH, 343.2, 1e-9);
    EXPECT_NEAR(r.MyH, 249.333333, 1e-5);
    EXPECT_NEAR(r.MzH, 59.4, 1e-9);
    EXPECT_NEAR(r.NEy, 9787.3577, 1e-3);
    EXPECT_NEAR(r.NEz, 1554.46269, 1e-4);
    EXPECT_NEAR(r.Mcr, 416.989018, 1e-5);
    EXPECT_NEAR(r.phiG, 0.728953631, 1e-8);
    EXPECT_NEAR(r.MbyH, 181.752439, 1e-5);
    EXPECT_NEAR(r.MyStab, c.myStab, 1e-6);
    EXPECT_NEAR(r.MzStab, c.mzStab, 1e-6);
    EXPECT_NEAR(r.tauMax, 18955.882353, 1e-5);
    const TStasRatios q = StasRatios(s, m, d, r);
    EXPECT_NEAR(q[0], c.r1, kTol);
    EXPECT_NEAR(q[1], c.r2, kTol);
    // 1.2·5/1056 and the web's largest shear stress over Rf: 18955.882/132000.
    EXPECT_NEAR(q[2], 0.0056818182, kTol);
    EXPECT_NEAR(q[3], 0.1436051693, kTol);
    EXPECT_NEAR(q[4], c.r5, kTol);
  }
}

TEST(STASFormulas, ResistancesAndRatiosOfARolledBox) {
  // Rolled box (m): h 0.2, b 0.1, t_w 0.006, t_f 0.008, A 0.003808,
  // Iy 2e-5, Iz 7e-6, It 1.6e-5, Iw 0; L = 4; NcSd 200, Vy 10, Vz 60, My 20,
  // Mz 3, linear, cy = cz = 1. By hand:
  //   Wel,y = 2e-4, Wel,z = 1.4e-4; Avy = A·0.1/0.3 = 0.00126933,
  //   Avz = 0.00253867; NH = 837.76; QyH = 167.552, QzH = 335.104,
  //   MyH = 44, MzH = 30.8.
  //   D = 0 + 16·(2.1e8/2.6)·1.6e-5/(pi²·2.1e8·7e-6) = 1.42517709 > i0²
  //   = 2.7e-5/0.003808 = 0.00709034, so mu = 1.
  //   lambda_y = 4/sqrt(2e-5/0.003808) = 55.194203, lambda_z = 93.295230;
  //   curve 1 both axes: phi_y = 0.900916878 (x 0.593936), phi_z
  //   = 0.665340746 (x 1.003935); the torsional-flexural term on curve 2 at
  //   the same x, 0.598150060, is the least: NbH = 501.106195.
  //   NEy = pi²·2.1e8·0.003808/55.194203² = 2590.77116, NEz = 906.769904.
  //   Mcr = (pi²·2.1e8·7e-6/16)·sqrt(1.42517709) = 1082.50899; sigma_cr
  //   = 5412544.97; lambda_G = 19.568555; phi_G (curve 2, x 0.210574)
  //   = 0.98333076; MbyH = 43.2665534.
  //   My' = (1 − 200/2590.77116)·43.2665534 = 39.9265013; Mz' = (1 − 200/
  //   906.769904)·30.8 = 24.0066559.
  //   ratio 1 = (200/837.76 + 20/44 + 3/30.8)/1.1 = (0.238732 + 0.454545
  //   + 0.097403)/1.1 = 0.718800 (against 0.693277 without 1.1);
  //   ratio 2 = (200/501.106195 + 20/39.9265013 + 3/24.0066559)/1.1
  //   = (0.399117 + 0.500920 + 0.124965)/1.1 = 0.931821;
  //   ratio 3 = 1.2·10/167.552 = 0.0716196;
  //   two webs: S_f = 0.1·0.008·0.192/2 = 7.68e-5, h_w = 0.184,
  //   tau_max = 60·(0.184²·0.006/8 + 7.68e-5)/(2·2e-5·0.006) = 25548,
  //   ratio 4 = 25548/132000 = 0.193545;
  //   sigma = 200/0.003808 + (20/2e-5)·0.092 = 144521.008, tau_1 = 60·7.68e-5
  //   /(2·2e-5·0.006) = 19200, sigma_red = 148297.815, ratio 5 = /242000.
  const TStasSection s = MakeStasSection('o', 1, 0.003808, 0, 0, 1.6e-5, 2e-5, 7e-6, 0, 0.2, 0.1, 0.006, 0.008);
  const TStasDesignValues d = StasDesignValues(s, -200, 10, -60, 20, -3);
  const TStasResistances r = StasResistances(s, StasSteel(), {1, 1, 1, 0}, 4, d, {1, 1, true});
  ASSERT_EQ(r.Fault, TStasFault::None);
  EXPECT_EQ(r.Torsion.mu, 1);
  EXPECT_NEAR(r.phiY, 0.900916878, 1e-8);
  EXPECT_NEAR(r.phiZ, 0.665340746, 1e-8);
  EXPECT_NEAR(r.phi, 0.598150060, 1e-8);
  EXPECT_NEAR(r.Mcr, 1082.50899, 1e-4);
  EXPECT_NEAR(r.phiG, 0.98333076, 1e-8);
  EXPECT_NEAR(r.MyStab, 39.9265013, 1e-6);
  EXPECT_NEAR(r.MzStab, 24.0066559, 1e-6);
  const TStasRatios q = StasRatios(s, StasSteel(), d, r);
  const double expected[5] = {0.7187999167, 0.9318206966, 0.0716195569, 0.1935454545, 0.6128008875};
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(q[k], expected[k], kTol) << "ratio " << k + 1;
}

TEST(STASFormulas, ATensionMemberIgnoresTheMomentFactors) {
  const TStasSection s = ISection();
  const TStasDesignValues d = StasDesignValues(s, 400, 0, 0, 80, 4);
  const TStasResistances plain = StasResistances(s, StasSteel(), {1, 1, 1, 0}, kL, d, {1, 1, true});
  const TStasResistances factored = StasResistances(s, StasSteel(), {1, 1, 1, 0}, kL, d, {0.4472, 0.5477, true});
  EXPECT_EQ(StasRatios(s, StasSteel(), d, plain)[1], StasRatios(s, StasSteel(), d, factored)[1]);
}

TEST(STASFormulas, ShearRatiosOfSectionsWithoutWebs) {
  // Solid rectangle 0.1 × 0.2, A = 0.02: Avz = 0.016, QzH = 0.016·132000 = 2112,
  // Avy the same; ratio 4 = 1.2·528/2112 = 0.3, ratio 3 = 1.2·176/2112 = 0.1;
  // no web: ratio 5 is 0.
  const TStasSection s = MakeStasSection('i', 1, 0.02, 0, 0, 2.29e-5, 6.667e-5, 1.667e-5, 0, 0.2, 0.1, 0.1, 0.2);
  const TStasDesignValues d = StasDesignValues(s, 0, 176, -528, 0, 0);
  const TStasResistances r = StasResistances(s, StasSteel(), {1, 1, 1, 0}, 3, d, {1, 1, true});
  ASSERT_EQ(r.Fault, TStasFault::None);
  const TStasRatios q = StasRatios(s, StasSteel(), d, r);
  EXPECT_NEAR(q[2], 0.1, 1e-12);
  EXPECT_NEAR(q[3], 0.3, 1e-12);
  EXPECT_EQ(q[4], 0);
}

TEST(STASFormulas, CompressionAboveTheEulerForceFailsWithAFiniteRatio) {
  // NEz = 1554.46 < NcSd = 1600 on a linear result: the moment resistance
  // about z is gone, the stability ratio is far above 1 and finite.
  const TStasSection s = ISection();
  const TStasDesignValues d = StasDesignValues(s, -1600, 0, 0, 10, 4);
  const TStasResistances r = StasResistances(s, StasSteel(), {1, 1, 1, 0}, kL, d, {1, 1, true});
  ASSERT_EQ(r.Fault, TStasFault::None);
  const TStasRatios q = StasRatios(s, StasSteel(), d, r);
  EXPECT_TRUE(std::isfinite(q[1]));
  EXPECT_GT(q[1], 1e6);
}

TEST(STASFormulas, ZeroDenominatorsBecomeFaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    TStasSection s;
    TStasMaterial m;
    TStasParams p;
    double L;
    TStasFault fault;
  } cases[] = {
      {"no area", MakeStasSection('d', 1, 0, 0, 0, 1e-6, 1.7e-4, 2.7e-5, 5.4e-7, 0.3, 0.2, 0.01, 0.02), StasSteel(),
       {1, 1, 1, 0}, kL, TStasFault::Area},
      {"web no deeper than the flanges", ISection(0.15), StasSteel(), {1, 1, 1, 0}, kL, TStasFault::ShearArea},
      {"no modulus", ISection(), MakeStasMaterial(0, 0.3, 2.2e5, 2.4e5), {1, 1, 1, 0}, kL, TStasFault::Material},
      {"no strength", ISection(), MakeStasMaterial(2.1e8, 0.3, 2.2e5, 0), {1, 1, 1, 0}, kL, TStasFault::Material},
      {"strength not a number", ISection(), MakeStasMaterial(2.1e8, 0.3, nan, 2.4e5), {1, 1, 1, 0}, kL,
       TStasFault::Material},
      {"kz 0", ISection(), StasSteel(), {1, 0, 1, 0}, kL, TStasFault::Length},
      {"kw 0", ISection(), StasSteel(), {1, 1, 0, 0}, kL, TStasFault::Length},
      {"no length", ISection(), StasSteel(), {1, 1, 1, 0}, 0, TStasFault::Length},
      {"no torsion or warping stiffness",
       MakeStasSection('d', 1, 0.0106, 0, 0, 0, 1.7e-4, 2.7e-5, 0, 0.3, 0.2, 0.01, 0.02), StasSteel(), {1, 1, 1, 0}, kL,
       TStasFault::Torsion},
  };
  for (const Case& c : cases) {
    const TStasDesignValues d = StasDesignValues(c.s, -100, 1, 1, 1, 1);
    EXPECT_EQ(StasResistances(c.s, c.m, c.p, c.L, d, {1, 1, true}).Fault, c.fault) << c.name;
  }
}

}  // namespace
