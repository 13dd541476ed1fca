// The Eurocode 3 member check: buckling curves, imperfection factors, C1,
// classification at its limits, plastic moduli, resistances, the six
// ratios and fifteen columns of a worked member, the edge cases of shear,
// amplification and tension, and zero divisors failing the member instead
// of storing infinities. Expected values are worked from the clauses by
// hand (the arithmetic is in the comments); published EN 1993-1-1 worked
// examples check the clauses that agree with them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/steel/EC3Member.h"
#include "design/steel/SteelDesignFormulas.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

struct TEC3Shape {
  char Letter = 'd';
  uint8_t Fabrication = 3;  // 1 rolled, 2 cold-formed, 3 welded
  double H = 0.4, B = 0.2, Tw = 0.01, Tf = 0.02;
  double A = 0.0116, Iy = 3.2e-4, Iz = 2.6e-5, It = 1.2e-6, Iw = 9.6e-7;
  double Avy = 0, Avz = 0;
};

struct TEC3Params {
  double Ky = 1, Kz = 1, Kw = 1, C1 = 0, C2 = 0, Za = 0, Stiffeners = 0;
};

// A member on the section with points at the given positions and one
// force group (N, Vy, Vz, T, My, Mz) per point for each case, cases of a
// point together.
TMemberDesignRec EC3Data(const TEC3Shape& s, const TEC3Params& p, std::vector<double> positions,
                         int32_t cases, std::vector<double> forces, double fy = 235000) {
  TMemberDesignRec m;
  m.Material.Ex = 2.1e8;
  m.Material.Poisson = 0.3;
  m.Material.Design[0] = fy;
  uint8_t* b = m.Section.b;
  b[67] = uint8_t(s.Letter);
  b[68] = s.Fabrication;
  SetField<double>(b, 19, s.A);
  SetField<double>(b, 27, s.Avy);
  SetField<double>(b, 35, s.Avz);
  SetField<double>(b, 43, s.It);
  SetField<double>(b, 51, s.Iy);
  SetField<double>(b, 59, s.Iz);
  SetField<double>(b, 162, s.B);
  SetField<double>(b, 170, s.H);
  SetField<double>(b, 178, s.Tw);
  SetField<double>(b, 186, s.Tf);
  SetField<double>(b, 194, s.Iw);
  SetField<double>(m.Params.b, 1, p.Ky);
  SetField<double>(m.Params.b, 9, p.Kz);
  SetField<double>(m.Params.b, 17, p.Kw);
  SetField<double>(m.Params.b, 25, p.C1);
  SetField<double>(m.Params.b, 33, p.C2);
  SetField<double>(m.Params.b, 41, p.Za);
  SetField<double>(m.Params.b, 65, p.Stiffeners);
  m.SectionCount = int32_t(positions.size());
  m.CaseCount = cases;
  m.SectionValues = std::move(positions);
  m.Results = std::move(forces);
  m.Factors.assign(size_t(cases), 0.0);
  return m;
}

// The same force group at the three points 0, 3 and 6 m of one case.
std::vector<double> Uniform3(std::initializer_list<double> group) {
  std::vector<double> f;
  for (int k = 0; k < 3; ++k) f.insert(f.end(), group);
  return f;
}

// Runs the whole check of a member; answers the status, fills the buffer.
struct TEC3Run {
  std::vector<double> Buffer;
  int32_t Status = 0;
  std::string Report;
  double C1 = 0;
};
TEC3Run RunEC3(const TMemberDesignRec& m) {
  TEC3Run run;
  run.Buffer.assign(size_t(2 * TEC3Member::kColumns * m.SectionCount * m.CaseCount), 0.0);
  TEC3Member check("/tmp/Design_EC3", m, run.Buffer.data(), 1.1);
  check.Prepare();
  run.Status = check.Check(0, 0);
  run.C1 = check.C1();
  run.Report = check.TakeReport();
  return run;
}

double Value(const TEC3Run& r, int32_t column, int32_t pairOffset = 0) {
  return r.Buffer[size_t(2 * (pairOffset * TEC3Member::kColumns + column - 1))];
}
double Limit(const TEC3Run& r, int32_t column, int32_t pairOffset = 0) {
  return r.Buffer[size_t(2 * (pairOffset * TEC3Member::kColumns + column - 1) + 1)];
}

// chi at lambda 0.2, 1.0 and 2.0 of each curve: Phi = 0.5 (1 + alpha
// (lambda - 0.2) + lambda^2), chi = 1 / (Phi + sqrt(Phi^2 - lambda^2)).
// lambda 0.2: Phi = 0.52, chi = 1 / (0.52 + 0.48) = 1 for every curve.
// lambda 1.0: Phi = 1 + 0.4 alpha: 1.084, 1.136, 1.196, 1.304.
// lambda 2.0: Phi = 2.5 + 0.9 alpha: 2.689, 2.806, 2.941, 3.184.
// The values are those of the standard's buckling curve tables (a 0.6656,
// b 0.5970, c 0.5399, d 0.4671 at 1.0).
TEST(EC3MemberTest, BucklingCurves) {
  struct TCase {
    double alpha, lambda, phi, chi;
  };
  const TCase cases[] = {
      {0.21, 0.2, 0.52, 1.0},       {0.34, 0.2, 0.52, 1.0},       {0.49, 0.2, 0.52, 1.0},
      {0.76, 0.2, 0.52, 1.0},       {0.21, 1.0, 1.084, 0.665603}, {0.34, 1.0, 1.136, 0.597023},
      {0.49, 1.0, 1.196, 0.539939}, {0.76, 1.0, 1.304, 0.467091}, {0.21, 2.0, 2.689, 0.222895},
      {0.34, 2.0, 2.806, 0.209461}, {0.49, 2.0, 2.941, 0.196184}, {0.76, 2.0, 3.184, 0.176633},
  };
  for (const TCase& c : cases) {
    const double phi = TEC3Member::Phi(c.lambda, c.alpha);
    EXPECT_NEAR(phi, c.phi, 1e-12) << c.alpha << " " << c.lambda;
    EXPECT_NEAR(TEC3Member::Chi(c.lambda, phi), c.chi, 1e-6) << c.alpha << " " << c.lambda;
  }
  // Below 0.2 the curve would pass 1: chi stays 1 (lambda 0: 1 / (1 - 0.2 alpha)).
  EXPECT_EQ(TEC3Member::Chi(0, TEC3Member::Phi(0, 0.76)), 1.0);
}

TEST(EC3MemberTest, ImperfectionFactors) {
  constexpr double kT = 1.0 / 128;
  struct TCase {
    char letter;
    uint8_t fabrication;
    double h, b, tw, tf, y, z;
  };
  const TCase cases[] = {
      // Rolled I: h/b > 1.2 with tf 40 mm; 41 mm; h/b exactly 1.2; tf above 100 mm.
      {'d', 1, 0.5, 0.2, 0.01, 0.04, 0.21, 0.34},
      {'d', 1, 0.5, 0.2, 0.01, 0.041, 0.34, 0.49},
      {'d', 1, 0.3, 0.25, 0.01, 0.02, 0.34, 0.49},
      {'d', 1, 0.9, 0.4, 0.05, 0.101, 0.76, 0.76},
      // Welded I: tf 40 mm and 41 mm.
      {'d', 3, 0.5, 0.2, 0.01, 0.04, 0.34, 0.49},
      {'d', 3, 0.5, 0.2, 0.01, 0.041, 0.49, 0.76},
      // Box (t = 1/128 m): rolled; welded with b/tf 29.9 (y 0.49) and 30
      // (0.34); h/tw 20 (z 0.49) and 30 (0.34); cold-formed as welded.
      {'o', 1, 40 * kT, 29.9 * kT, kT, kT, 0.21, 0.21},
      {'o', 3, 40 * kT, 29.9 * kT, kT, kT, 0.49, 0.34},
      {'o', 3, 40 * kT, 30 * kT, kT, kT, 0.34, 0.34},
      {'o', 3, 20 * kT, 30 * kT, kT, kT, 0.34, 0.49},
      {'o', 3, 30 * kT, 30 * kT, kT, kT, 0.34, 0.34},
      {'o', 2, 40 * kT, 29.9 * kT, kT, kT, 0.49, 0.34},
      // Tube, solid bar, solid rectangle, general shape.
      {'g', 1, 0.2, 0.2, 0.01, 0.01, 0.76, 0.76},
      {'h', 1, 0.05, 0.05, 0, 0, 0.49, 0.49},
      {'i', 1, 0.1, 0.05, 0, 0, 0.49, 0.49},
      {'x', 1, 0.2, 0.1, 0.01, 0.01, 0.49, 0.49},
  };
  for (const TCase& c : cases) {
    TEC3Shape s;
    s.Letter = c.letter;
    s.Fabrication = c.fabrication;
    s.H = c.h, s.B = c.b, s.Tw = c.tw, s.Tf = c.tf;
    const TMemberDesignRec m = EC3Data(s, {}, {0, 1}, 1, std::vector<double>(12, 0.0));
    TEC3Member check("w", m, nullptr, 1.1);
    check.Prepare();
    EXPECT_EQ(check.Imperfection(TEC3Axis::Y), c.y) << c.letter << " " << c.b << " " << c.tf;
    EXPECT_EQ(check.Imperfection(TEC3Axis::Z), c.z) << c.letter << " " << c.b << " " << c.tf;
  }
}

// C1 = (1.88 + 0.54 (1 - k)) - (1.4 + 0.6 (1 - k)) psi + 0.52 psi^2, at
// most 2.7 + 0.9 (1 - k); 1 outside 0.5 <= k <= 1 or with a load height.
TEST(EC3MemberTest, C1Factor) {
  struct TCase {
    double psi, k, zg, c1;
  };
  const TCase cases[] = {
      {1, 1, 0, 1.0},     // 1.88 - 1.4 + 0.52
      {0, 1, 0, 1.88},    //
      {-1, 1, 0, 2.7},    // 1.88 + 1.4 + 0.52 = 3.8, capped at 2.7
      {1, 0.5, 0, 0.97},  // 2.15 - 1.7 + 0.52 = 0.97 = 1 - 0.06 x 0.5
      {-1, 0.5, 0, 3.15}, // 2.15 + 1.7 + 0.52 = 4.37, capped at 2.7 + 0.45
      {0, 0.4, 0, 1.0},   {0, 1.1, 0, 1.0}, {0, 1, 0.1, 1.0},
  };
  for (const TCase& c : cases)
    EXPECT_NEAR(TEC3Member::C1Factor(c.psi, c.k, c.zg), c.c1, 1e-12) << c.psi << " " << c.k << " " << c.zg;
}

// Classification with epsilon = 1 (fy 235 N/mm2) at each limit: a
// slenderness equal to the limit passes. Thicknesses are binary fractions
// so that the slendernesses are exact. Welded I-section, tf = 1/64 m,
// flange (b/2)/tf = 9 (b = 9/32 m): class 1 of the welded flange limits 9,
// 10, 14. Web d = h - 2 tf:
// - uniform bending (N = 0, My = 100 at both points): Nw = 0, x = 0,
//   alpha = 0.5, psi = -1: limits 36/0.5 = 72, 41.5/0.5 = 83,
//   62 x 2 x 1 = 124;
// - uniform compression (N = -3000 <= -0.001 A fy, My = 0): Nw = -tw d fy,
//   x = d, alpha = 1, psi = 1: limits 396/12 = 33, 456/12 = 38, 42/1 = 42.
TEST(EC3MemberTest, ClassificationAtItsLimits) {
  const double tw = 1.0 / 128, tf = 1.0 / 64;
  struct TCase {
    double webRatio;  // d / tw
    double flangeRatio;
    double n, my;
    int32_t sectionClass;
  };
  const TCase cases[] = {
      {72, 9, 0, 100, 1},      {72.5, 9, 0, 100, 2},   {83, 9, 0, 100, 2},    {83.5, 9, 0, 100, 3},
      {124, 9, 0, 100, 3},     {124.5, 9, 0, 100, 4},  {33, 9, -3000, 0, 1},  {33.5, 9, -3000, 0, 2},
      {38, 9, -3000, 0, 2},    {38.5, 9, -3000, 0, 3}, {42, 9, -3000, 0, 3},  {42.5, 9, -3000, 0, 4},
      {20, 10, 0, 100, 2},     {20, 14, 0, 100, 3},    {20, 14.5, 0, 100, 4},
  };
  for (const TCase& c : cases) {
    TEC3Shape s;
    s.Tw = tw, s.Tf = tf;
    s.H = c.webRatio * tw + 2 * tf;
    s.B = 2 * c.flangeRatio * tf;
    const TMemberDesignRec m = EC3Data(s, {}, {0, 4}, 1, {c.n, 0, 0, 0, c.my, 0, c.n, 0, 0, 0, c.my, 0});
    TEC3Member check("w", m, nullptr, 1.1);
    check.Prepare();
    EXPECT_EQ(check.Epsilon(), 1.0);
    EXPECT_EQ(check.Classify(1, 1.0), c.sectionClass) << c.webRatio << " " << c.flangeRatio << " " << c.n;
  }
}

// Uniform bending of a rolled I-beam without axial force gives alpha 0.5
// and psi -1; pure tension drops alpha to 0.001 (x = -d: -1 + 2d/2d = 0).
TEST(EC3MemberTest, WebStressOfBendingAndOfTension) {
  TEC3Shape s;
  s.Fabrication = 1;
  double alpha = 0, psi = 0;
  {
    const TMemberDesignRec m = EC3Data(s, {}, {0, 4}, 1, {0, 0, 0, 0, 80, 0, 0, 0, 0, 0, -80, 0});
    TEC3Member check("w", m, nullptr, 1.1);
    check.Prepare();
    check.WebStress(1, 0.36, alpha, psi);
    EXPECT_EQ(alpha, 0.5);
    EXPECT_EQ(psi, -1.0);
  }
  {
    const TMemberDesignRec m = EC3Data(s, {}, {0, 4}, 1, {300, 0, 0, 0, 0, 0, 300, 0, 0, 0, 0, 0});
    TEC3Member check("w", m, nullptr, 1.1);
    check.Prepare();
    check.WebStress(1, 0.36, alpha, psi);
    EXPECT_EQ(alpha, 0.001);
    EXPECT_TRUE(check.IsTensionOnly(1));
  }
}

// Other shapes: box web (h - 3 tf)/tw rolled against 33, 38, 42, or 72,
// 83, 124 when the whole member is in tension; tube h/tw against 50, 70,
// 90; solid bar 1, solid rectangle 2, general 3.
TEST(EC3MemberTest, ClassesOfOtherShapes) {
  const double t = 1.0 / 128;
  struct TCase {
    char letter;
    double h, b, tw, tf, n;
    int32_t sectionClass;
  };
  const TCase cases[] = {
      {'o', 36 * t, 10 * t, t, t, -1000, 1},   // web (36 - 3) = 33; flange 10 - 3 = 7
      {'o', 37 * t, 10 * t, t, t, -1000, 2},   // web 34
      {'o', 45 * t, 10 * t, t, t, -1000, 3},   // web 42
      {'o', 46 * t, 10 * t, t, t, -1000, 4},   // web 43
      {'o', 46 * t, 10 * t, t, t, 1000, 1},    // web 43 <= 72 in tension
      {'o', 20 * t, 45 * t, t, t, -1000, 3},   // flange 45 - 3 = 42
      {'g', 50 * t, 50 * t, t, t, -1000, 1},   // tube h/tw 50
      {'g', 90 * t, 90 * t, t, t, -1000, 3},   // 90
      {'g', 91 * t, 91 * t, t, t, -1000, 4},   // 91
      {'h', 0.05, 0.05, 0, 0, -1000, 1},       {'i', 0.1, 0.05, 0, 0, -1000, 2},
      {'x', 0.2, 0.1, 0.01, 0.01, -1000, 3},
  };
  for (const TCase& c : cases) {
    TEC3Shape s;
    s.Letter = c.letter;
    s.Fabrication = 1;
    s.H = c.h, s.B = c.b, s.Tw = c.tw, s.Tf = c.tf;
    const TMemberDesignRec m = EC3Data(s, {}, {0, 4}, 1, {c.n, 0, 0, 0, 0, 0, c.n, 0, 0, 0, 0, 0});
    TEC3Member check("w", m, nullptr, 1.1);
    check.Prepare();
    EXPECT_EQ(check.Classify(1, 1.0), c.sectionClass) << c.letter << " " << c.h / t << " " << c.b / t;
  }
}

// Plastic moduli of a rolled IPE 300 from its dimensions (h 300, b 150,
// tw 7.1, tf 10.7 mm, A 53.81 cm2), checked against the section tables
// (Wpl,y 628.4 cm3, Wpl,z 125.2 cm3; also the IPE 300 worked example of
// steelcalculator.app/reference/en1993-beam-design/, Wpl,y 628 000 mm3):
// r^2 = (5381 - (2 x 10.7 x 150 + 278.6 x 7.1)) / (4 - pi) = 192.94 / 0.858407
//     = 224.77 mm2, r = 14.99 mm;
// Wpl,y = 300^2 x 7.1/4 + 10.7 x 142.9 x 289.3 + 0.429204 x 224.77 x 278.6
//         - 0.191741 x 14.99^3 = 159 750 + 442 348.4 + 26 877.2 - 645.8 = 628 330 mm3;
// Wpl,z = 150^2 x 10.7/2 + 7.1^2 x 278.6/4 + 0.191741 x 14.99^3
//         + 0.429204 x 7.1 x 224.77 = 120 375 + 3 511 + 646 + 685 = 125 217 mm3.
// Welded, the fillets go: Wpl,y = 159 750 + 442 348.379 = 602 098.379 mm3; the
// shear areas 2 b tf = 3210 mm2 and (h - 2 tf) tw = 1978.06 mm2 (rolled:
// 1.04 h tw = 2215.2 mm2).
TEST(EC3MemberTest, PlasticModuliOfARolledIPE300) {
  TEC3Shape s;
  s.Fabrication = 1;
  s.H = 0.3, s.B = 0.15, s.Tw = 0.0071, s.Tf = 0.0107, s.A = 53.81e-4;
  const TMemberDesignRec rolled = EC3Data(s, {}, {0, 1}, 1, std::vector<double>(12, 0.0));
  TEC3Member a("w", rolled, nullptr, 1.1);
  a.Prepare();
  EXPECT_NEAR(a.Section().R, 0.014992, 1e-6);
  EXPECT_NEAR(a.Section().Wply, 628.33e-6, 0.01e-6);
  EXPECT_NEAR(a.Section().Wplz, 125.22e-6, 0.01e-6);
  EXPECT_NEAR(a.Section().Avz, 2215.2e-6, 1e-9);
  s.Fabrication = 3;
  const TMemberDesignRec welded = EC3Data(s, {}, {0, 1}, 1, std::vector<double>(12, 0.0));
  TEC3Member b("w", welded, nullptr, 1.1);
  b.Prepare();
  EXPECT_EQ(b.Section().R, 0.0);
  EXPECT_NEAR(b.Section().Wply, 602.098379e-6, 1e-12);
  EXPECT_NEAR(b.Section().Avy, 3210e-6, 1e-12);
  EXPECT_NEAR(b.Section().Avz, 1978.06e-6, 1e-12);
}

// Flexural buckling of a rolled column: the 203x203x60 UKC of the worked
// example at steelcalculator.app/guides/en-1993-column-buckling-worked-example/
// (section data of SCI P363: A 76.4 cm2, Iy 6090 cm4, Iz 2060 cm4, h 209.6,
// b 205.8, tw 9.4, tf 14.2 mm; S355; pinned, 4.0 m). h/b = 1.018 <= 1.2,
// tf <= 100 mm: curve b (0.34) about y, c (0.49) about z, as in the
// standard's Table 6.2.
// lambda1 = pi sqrt(210000/355) = 76.409; iz = sqrt(2060/76.4) = 5.1926 cm;
// lambda_z = 400/5.1926/76.409 = 1.00816; Phi = 0.5 (1 + 0.49 x 0.80816
// + 1.01638) = 1.20619; chi_z = 1 / (1.20619 + sqrt(1.45489 - 1.01638))
// = 0.535221; Nb,z,Rd = 0.535221 x 76.4e-4 x 355000 / 1.1 = 1319.66 kN
// (1451.6 kN with the example's gamma_M1 = 1.0).
// iy = sqrt(6090/76.4) = 8.9282 cm; lambda_y = 0.586344; Phi = 0.737578;
// chi_y = 0.843853.
TEST(EC3MemberTest, FlexuralBucklingOfARolledColumn) {
  TEC3Shape s;
  s.Fabrication = 1;
  s.H = 0.2096, s.B = 0.2058, s.Tw = 0.0094, s.Tf = 0.0142;
  s.A = 76.4e-4, s.Iy = 6090e-8, s.Iz = 2060e-8, s.It = 47.2e-8, s.Iw = 0.195e-6;
  const TMemberDesignRec m = EC3Data(s, {}, {0, 4}, 1, {-1200, 0, 0, 0, 0, 0, -1200, 0, 0, 0, 0, 0}, 355000);
  TEC3Member check("w", m, nullptr, 1.1);
  check.Prepare();
  const TEC3DesignValues d = check.DesignValues(1, 1);
  const TEC3Resistances r = check.Resistances(1, 1, 1, d);
  EXPECT_NEAR(r.LambdaZ, 1.008156, 1e-6);
  EXPECT_NEAR(r.ChiZ, 0.535221, 1e-6);
  EXPECT_NEAR(r.NbzRd, 1319.66, 0.01);
  EXPECT_NEAR(r.ChiY, 0.843853, 1e-6);
  EXPECT_NEAR(r.NbRd, r.NbzRd, 1e-9);
  EXPECT_NEAR(r.NcRd, r.NbzRd, 1e-9);
  // Class 1, as in the example: epsilon = sqrt(235/355) = 0.81362;
  // r = sqrt((7640 - (2 x 14.2 x 205.8 + 181.2 x 9.4)) / 0.858407) = 10.35 mm,
  // web d = 209.6 - 28.4 - 20.7 = 160.5 mm, d/tw = 17.07 under compression
  // (alpha 1) <= 33 epsilon = 26.85; flange 102.9/14.2 = 7.25 <= 10 epsilon.
  EXPECT_EQ(check.Classify(1, check.Epsilon()), 1);
}

// Mcr and chi_LT of a simply supported beam: the 457x191x67 UKB of the
// worked example at steelcalculator.app/guides/en-1993-beam-design-worked-example/
// (SCI P363: Iz 1430 cm4, It 38.2 cm4, Iw 0.596 dm6, Wpl,y 1470 cm3; S355;
// span 6.0 m, k = kw = 1, load at the shear centre), with C1 = 1.127 of a
// uniform load given as the parameter (the check would take C1 = 1 for a
// parabolic moment diagram).
// pi^2 E Iz / L^2 = 9.8696 x 2.1e8 x 1430e-8 / 36 = 823.290 kN;
// Iw/Iz = 0.596e-6/1430e-8 = 0.0416783 m2; G = 2.1e8/2.6 = 8.07692e7;
// L^2 G It / (pi^2 E Iz) = 36 x 8.07692e7 x 38.2e-8 / 29638.42 = 0.0374763;
// Mcr = 1.127 x 823.290 x sqrt(0.0791546) = 261.045 kNm.
// lambda_LT = sqrt(1470e-6 x 355000 / 261.045) = 1.41389 (betaW 1); rolled:
// alpha_LT 0.21, Phi = 0.5 (1 + 0.21 x 1.21389 + 1.99908) = 1.62700,
// chi_LT = 0.411182, Mb,Rd = 0.411182 x 521.85 / 1.1 = 195.068 kNm.
TEST(EC3MemberTest, CriticalMomentOfASimpleBeam) {
  TEC3Shape s;
  s.Fabrication = 1;
  s.H = 0.4536, s.B = 0.189, s.Tw = 0.0085, s.Tf = 0.0127;
  s.A = 85.5e-4, s.Iy = 29400e-8, s.Iz = 1430e-8, s.It = 38.2e-8, s.Iw = 0.596e-6;
  TEC3Params p;
  p.C1 = 1.127;
  const TMemberDesignRec m = EC3Data(s, p, {0, 3, 6}, 1,
                                     {0, 0, 135, 0, 0, 0, 0, 0, 0, 0, 202.5, 0, 0, 0, -135, 0, 0, 0}, 355000);
  TEC3Member check("w", m, nullptr, 1.1);
  check.Prepare();
  TEC3DesignValues d = check.DesignValues(2, 1);
  // lambda_LT is worked with the example's Wpl,y (the check derives its
  // own from the dimensions), chi_LT from it through the curve of alpha_LT.
  const TEC3Resistances r = check.Resistances(2, 1, 1, d);
  EXPECT_NEAR(r.Mcr, 261.045, 0.001);
  EXPECT_EQ(r.AlphaLT, 0.21);
  const double lambdaLT = std::sqrt(1470e-6 * 355000 / r.Mcr);
  EXPECT_NEAR(lambdaLT, 1.41389, 1e-5);
  EXPECT_NEAR(TEC3Member::Chi(lambdaLT, TEC3Member::Phi(lambdaLT, 0.21)), 0.411182, 1e-6);
  // Class 1 in bending, as in the example: r = sqrt((8550 - (2 x 12.7 x 189
  // + 428.2 x 8.5)) / 0.858407) = 11.30 mm, d = 453.6 - 25.4 - 22.6 = 405.6 mm,
  // d/tw = 47.7 <= 72 epsilon = 58.6 (alpha 0.5); flange 94.5/12.7 = 7.44
  // <= 10 epsilon = 8.14.
  EXPECT_EQ(check.Classify(1, check.Epsilon()), 1);
}

// The worked member: welded I 400 x 200 x 10 x 20 mm (A 116 cm2, Iy 32000
// cm4, Iz 2600 cm4, It 120 cm4, Iw 0.96 dm6), S235 (epsilon 1), 6 m with
// points at 0, 3, 6 m, ky = kz = kw = 1, C1 computed, one case with
// N = -200, Vy = 10, Vz = 40, My = 100, Mz = 5 at every point.
// Section: Wel,y = 3.2e-4/0.2 = 1.6e-3; Wel,z = 2.6e-5/0.1 = 2.6e-4;
// Wpl,y = 0.16 x 0.01/4 + 0.02 x 0.19 x 0.38 = 1.844e-3;
// Wpl,z = 0.04 x 0.02/2 + 1e-4 x 0.36/4 = 4.09e-4; Avy = 0.008; Avz = 0.0036.
// Class: Nw = -200 x 0.0036/0.0116 = -62.069; x = 62.069/2350 = 0.026413;
// alpha = 0.073370 + 0.463315 = 0.536684 > 0.5, limit 396/(13 alpha - 1)
// = 66.25 >= d/tw 36: web class 1; flange 5 <= 9: class 1.
// Npl = 0.0116 x 235000/1.1 = 2478.18; lambda1 = pi sqrt(2.1e8/235000) =
// 93.913; lambda_y = 6/sqrt(3.2e-4/0.0116)/93.913 = 0.384662 (chi_y 0.932114,
// curve 0.34); lambda_z = 1.349485 (chi_z 0.368577, curve 0.49);
// Nb,y = 2309.95; Nb,z = Nb = 913.401.
// Vpl,y = 135.677 x 0.008/1.1 = 986.744; Vpl,z = 444.035; d/tw = 36,
// lambda_w = 36/(37.4 sqrt 5.34) = 0.416543 <= 0.8: Vba = 0.36 x 0.01 x
// 135.677/1.1 = 444.035.
// Mpl,y = 1.844e-3 x 235000/1.1 = 393.945; Mpl,z = 87.377; Mel,y = 341.818;
// Mel,z = 55.545; Mf = 0.2 x 0.02 x 235000 x 0.38 = 357.2 (200 < 0.25 Npl
// and < 0.5 x 0.0036 x 235000 = 423: not reduced).
// C1: uniform My, M_Q = 0, psi = 1: C1 = 1. G = 8.07692e7;
// Mcr = 1 x (pi^2 x 2.1e8 x 2.6e-5/36) x sqrt(0.96e-6/2.6e-5 + 36 x
// 8.07692e7 x 1.2e-6/(pi^2 x 2.1e8 x 2.6e-5)) = 1496.87 x sqrt(0.036923 +
// 0.064753) = 477.301; lambda_LT = sqrt(433.34/477.301) = 0.952836;
// chi_LT (0.49) = 0.567755; Mb = 0.567755 x 433.34/1.1 = 223.664.
// betaM,y = betaM,z = 1.8 - 0.7 = 1.1 (M_Q = 0); mu_LT = 0.15 x 1.349485 x
// 1.1 - 0.15 = 0.072665; k_LT = 1 - 0.072665 x 200/(0.368577 x 2726) =
// 0.985536; mu_y = 0.384662 x (-1.8) + 0.1525 = -0.539892, k_y = 1 +
// 0.539892 x 200/(0.932114 x 2726) = 1.042495; mu_z = 1.349485 x (-1.8) +
// 0.573077 = -1.855996, k_z = 1.369448.
// Ratios (g = 1): 1: 200/2478.18 + 100/393.945 + 5/87.377 = 0.391770;
// 2: 200/913.401 + 1.042495 x 100/393.945 + 1.369448 x 5/87.377 = 0.561955;
// 3: 200/913.401 + 0.985536 x 100/223.664 + 0.078364 = 0.737958;
// 4: 10/986.744 = 0.010134; 5: 40/444.035 = 0.090083; 6: 100/357.2 = 0.279955.
TEST(EC3MemberTest, AWorkedMemberGivesItsFifteenColumns) {
  const TMemberDesignRec m = EC3Data({}, {}, {0, 3, 6}, 1, Uniform3({-200, 10, 40, 0, 100, 5}));
  const TEC3Run run = RunEC3(m);
  ASSERT_EQ(run.Status, kSteelCheckOk);
  EXPECT_EQ(run.C1, 1.0);
  const double expected[TEC3Member::kColumns][2] = {
      {0.3917696954, 1}, {0.561955415, 1},   {0.7379575088, 1},  {0.01013433983, 1}, {0.09008302072, 1},
      {0.2799552072, 1}, {200, 2478.181818}, {10, 986.7440964},  {40, 444.0348434},  {40, 444.0348434},
      {100, 341.8181818}, {5, 55.54545455},  {100, 393.9454545}, {5, 87.37727273},   {200, 2309.948443},
  };
  for (int32_t p = 0; p < 3; ++p)
    for (int32_t k = 0; k < TEC3Member::kColumns; ++k) {
      EXPECT_NEAR(Value(run, k + 1, p), expected[k][0], 1e-6 * std::max(1.0, expected[k][0])) << p << " " << k;
      EXPECT_NEAR(Limit(run, k + 1, p), expected[k][1], 1e-6 * std::max(1.0, expected[k][1])) << p << " " << k;
    }
  // The report of the member: title, class, resistances and verdicts.
  for (const char* line : {
           "Acél szerkezeti elem vizsgálat EC3 alapján\n\nSzerkezeti elem: /tmp/Design_EC3\n",
           "NcSd  =  2.00000E+02 [kN]\nVzSd  =  4.00000E+01 [kN]\nVySd  =  1.00000E+01 [kN]\n"
           "MySd  =  1.00000E+02 [kNm]\nMzSd  =  5.00000E+00 [kNm]\nMeffySd= 1.00000E+02 [kNm]\n"
           "1. keresztmetszeti osztály (5.3.1. Táblázat)\nKeresztmeszet ellenállásai:\n",
           "VbaRd =  4.44035E+02[kN],  (EC 5.6.3)\n",
           "Mcr   =  4.77301E+02 [kNm], (EC3 F1.3)\n",
           "Normálerő-nyírás-hajlítás:       0.392<=1, MEGFELEL (EC3 5.4.8, 5.4.9)\n",
           "Nyírás/z, hajlítás/y, normálerő: 0.280<=1, MEGFELEL (EC3 5.6.7.2)\n"
           "---------------------------------------------------\n\n",
       })
    EXPECT_NE(run.Report.find(line), std::string::npos) << line;
}

// Edge cases of the worked member, one case each (values as above unless
// said): shear VzSd exactly Vpl,z/2 leaves ratio 1 unreduced; 1.01 x that
// reduces it: rho = (1.01 - 1)^2 = 1e-4, Mv,y = (1.844e-3 - 1e-4 x
// 0.0036^2/0.04) x 213636.36 = 393.9385, ratio 1 = 0.391774 (and ratio 5 =
// 0.505); an amplification value of 10 divides the moments by 0.9: MySd
// 111.111, MzSd 5.5556, ratio 1 = 0.080705 + 0.282047 + 0.063581 = 0.426333;
// 0 leaves them.
TEST(EC3MemberTest, ShearAtHalfThePlasticResistanceAndAmplification) {
  const double vplz = (235000 / std::sqrt(3.0)) * ((0.4 - 2 * 0.02) * 0.01) / 1.1;
  struct TCase {
    double vz, amplification;
    double ratio1, my, mz;
  };
  const TCase cases[] = {
      {vplz / 2, 0, 0.3917696954, 100, 5},
      {vplz / 2 * 1.01, 0, 0.3917741556, 100, 5},
      {40, 10, 0.4263325139, 111.1111111, 5.555555556},
      {40, 0, 0.3917696954, 100, 5},
  };
  for (const TCase& c : cases) {
    TMemberDesignRec m = EC3Data({}, {}, {0, 3, 6}, 1, Uniform3({-200, 10, c.vz, 0, 100, 5}));
    m.Factors = {c.amplification};
    const TEC3Run run = RunEC3(m);
    ASSERT_EQ(run.Status, kSteelCheckOk);
    EXPECT_NEAR(Value(run, 1), c.ratio1, 1e-9) << c.vz << " " << c.amplification;
    EXPECT_NEAR(Value(run, 11), c.my, 1e-6);
    EXPECT_NEAR(Value(run, 12), c.mz, 1e-6);
  }
}

// A tension member (N = 300, My = 50 uniform, Vy = 1, Vz = 2): NcSd = 0
// gives k_y = k_z = k_LT = 1; MeffySd = (50/1.6e-3 - 0.8 x 300/0.0116) x
// 1.6e-3 = 16.8966; ratio 1 = 300/2478.18 + 50/393.945 = 0.247978;
// ratio 2 = 50/393.945 = 0.126921; ratio 3 = 300/2478.18 + 16.8966/223.664
// = 0.196601; column 15 (NcSd) is 0.
TEST(EC3MemberTest, ATensionMember) {
  const TMemberDesignRec m = EC3Data({}, {}, {0, 3, 6}, 1, Uniform3({300, 1, 2, 0, 50, 0}));
  const TEC3Run run = RunEC3(m);
  ASSERT_EQ(run.Status, kSteelCheckOk);
  EXPECT_NEAR(Value(run, 1), 0.2479776173, 1e-9);
  EXPECT_NEAR(Value(run, 2), 0.1269211243, 1e-9);
  EXPECT_NEAR(Value(run, 3), 0.1966007219, 1e-9);
  EXPECT_EQ(Value(run, 15), 0.0);
  EXPECT_NE(run.Report.find("NtSd  =  3.00000E+02 [kN]\n"), std::string::npos);
}

// An axial force past the plastic resistance (NcSd 3000 > Npl 2478.18)
// leaves the I-section no moment resistance: Mf = 357.2 x (1 - 1.210565^2)
// = -166.27 < MySd 380 and (1 - 1.210565^2) Mpl,y = -183.3 kNm, which would
// make ratio 6 negative (-2.0723). The axial force alone decides it:
// 3000/2478.1818 = 1.210565 (> 1, failing). The other ratios stand: ratio 1 =
// 1.210565 + 380/393.945 = 2.175165 (class 2: x = 931.03/2350 = 0.396186,
// alpha = 1.050259, 456/12.6534 = 36.04 >= 36).
TEST(EC3MemberTest, AnAxialForcePastThePlasticResistanceFailsRatio6) {
  const TMemberDesignRec m = EC3Data({}, {}, {0, 3, 6}, 1, Uniform3({-3000, 0, 10, 0, 380, 0}));
  const TEC3Run run = RunEC3(m);
  ASSERT_EQ(run.Status, kSteelCheckOk);
  EXPECT_NEAR(Value(run, 1), 2.175165475, 1e-8);
  EXPECT_NEAR(Value(run, 6), 1.2105649, 1e-7);
}

// C1 computed once for the member from the first case's My: a parabola
// (0, 100, 0: M_Q = 100) gives 1; end moments 100 .. 0 (psi 0) 1.88;
// 100 .. -100 (psi -1) the cap 2.7; a given C1 is taken as it is.
TEST(EC3MemberTest, C1OfTheMomentDiagram) {
  struct TCase {
    double m0, m1, m2, given, c1;
  };
  const TCase cases[] = {
      {0, 100, 0, 0, 1.0}, {100, 50, 0, 0, 1.88}, {100, 0, -100, 0, 2.7}, {100, 100, 100, 0, 1.0},
      {100, 0, -100, 1.3, 1.3},
  };
  for (const TCase& c : cases) {
    TEC3Params p;
    p.C1 = c.given;
    const TMemberDesignRec m =
        EC3Data({}, p, {0, 3, 6}, 1, {0, 0, 0, 0, c.m0, 0, 0, 0, 0, 0, c.m1, 0, 0, 0, 0, 0, c.m2, 0});
    const TEC3Run run = RunEC3(m);
    ASSERT_EQ(run.Status, kSteelCheckOk);
    EXPECT_NEAR(run.C1, c.c1, 1e-12) << c.m0 << " " << c.m1 << " " << c.m2;
  }
}

// A class 4 web (d/tw = 0.36/0.002 = 180 > 124) ends the run with 1001;
// the Eurocode code makes it error 920.
TEST(EC3MemberTest, AClass4SectionEndsTheRun) {
  TEC3Shape s;
  s.Tw = 0.002;
  const TMemberDesignRec m = EC3Data(s, {}, {0, 3, 6}, 1, Uniform3({-200, 0, 0, 0, 100, 0}));
  const TEC3Run run = RunEC3(m);
  EXPECT_EQ(run.Status, kSteelCheckClass4);
  EXPECT_EQ(run.Report.find("keresztmetszeti osztály"), std::string::npos);
  for (double v : run.Buffer) EXPECT_EQ(v, 0.0);
}

// Divisors the check meets: the member gets its own status and never a
// result that is no finite number.
TEST(EC3MemberTest, ZeroDivisorsFailTheMember) {
  struct TCase {
    const char* what;
    double area, kz, kw, amplification, length;
  };
  const TCase cases[] = {
      {"area 0", 0, 1, 1, 0, 6},           {"kz 0", 0.0116, 0, 1, 0, 6},
      {"kw 0", 0.0116, 1, 0, 0, 6},        {"amplification 1", 0.0116, 1, 1, 1, 6},
      {"amplification 0.5", 0.0116, 1, 1, 0.5, 6}, {"length 0", 0.0116, 1, 1, 0, 0},
  };
  for (const TCase& c : cases) {
    TEC3Shape s;
    s.A = c.area;
    TEC3Params p;
    p.Kz = c.kz, p.Kw = c.kw;
    TMemberDesignRec m = EC3Data(s, p, {0, c.length / 2, c.length}, 1, Uniform3({-200, 10, 40, 0, 100, 5}));
    m.Factors = {c.amplification};
    const TEC3Run run = RunEC3(m);
    EXPECT_EQ(run.Status, kSteelCheckZeroDivisor) << c.what;
    for (double v : run.Buffer) EXPECT_TRUE(std::isfinite(v)) << c.what;
    EXPECT_EQ(run.Report.find("inf"), std::string::npos) << c.what;
    EXPECT_EQ(run.Report.find("nan"), std::string::npos) << c.what;
  }
}

// A solid rectangle has no web thickness: shear above half the plastic
// resistance reduces its moment resistance by (1 - rho) instead of
// dividing by tw = 0. Rectangle 0.1 x 0.05 (h x b), A 0.005, Iy 4.1667e-6,
// Iz 1.0417e-6, class 2; Avz = A: Vpl,z = 135.677 x 0.005/1.1 = 616.71;
// VzSd = 0.75 Vpl,z = 462.53: rho = 0.25; Wpl,y = 0.05 x 0.01/4 = 1.25e-4,
// Mv,y = 0.75 x 1.25e-4 x 213636.36 = 20.0284; ratio 1 = 10/20.0284 = 0.499291.
TEST(EC3MemberTest, ShearOnASolidRectangle) {
  TEC3Shape s;
  s.Letter = 'i';
  s.H = 0.1, s.B = 0.05, s.Tw = 0, s.Tf = 0;
  s.A = 0.005, s.Iy = 4.1667e-6, s.Iz = 1.0417e-6, s.It = 1e-6, s.Iw = 0;
  const double vplz = 235000 / std::sqrt(3.0) * 0.005 / 1.1;
  const TMemberDesignRec m = EC3Data(s, {}, {0, 1, 2}, 1, Uniform3({0, 0, 0.75 * vplz, 0, 10, 0}));
  const TEC3Run run = RunEC3(m);
  ASSERT_EQ(run.Status, kSteelCheckOk);
  EXPECT_NEAR(Value(run, 1), 10 / (0.75 * 1.25e-4 * 235000 / 1.1), 1e-9);
  EXPECT_NEAR(Value(run, 1), 0.499291, 1e-6);
  EXPECT_EQ(Value(run, 6), 0.0);  // not an I or box section
}

// Through the design code: the Eurocode makes the EC3 check, fills the
// member's report, and turns class 4 into 920 and a zero divisor into 923.
TEST(EC3MemberTest, TheEurocodeFormulasRunTheCheck) {
  InstallDesignFormulas(nullptr);
  InstallSteelDesignFormulas();
  struct TCase {
    double tw, kz;
    int32_t status;
  };
  for (const TCase& c : {TCase{0.01, 1, kSteelCheckOk}, TCase{0.002, 1, kSteelCheckClass4},
                         TCase{0.01, 0, kSteelCheckZeroDivisor}}) {
    TEC3Shape s;
    s.Tw = c.tw;
    TEC3Params p;
    p.Kz = c.kz;
    TMemberDesignRec m = EC3Data(s, p, {0, 3, 6}, 1, Uniform3({-200, 10, 40, 0, 100, 5}));
    std::vector<double> buffer(size_t(2 * 15 * 3), 0.0);
    EXPECT_EQ(DesignFormulas().CheckSteelMember(dcEurocode, "/tmp/Design_EC3", buffer.data(), m, 1.1), c.status);
    EXPECT_EQ(m.Report.rfind("Acél szerkezeti elem vizsgálat EC3 alapján\n", 0), 0u);
    // Without a buffer of the caller the check still runs and reports.
    TMemberDesignRec again = m;
    EXPECT_EQ(DesignFormulas().CheckSteelMember(dcEurocode, "/tmp/Design_EC3", nullptr, again, 1.1), c.status);
    EXPECT_EQ(again.Report, m.Report);
  }
  // A member asking for no report gets none, with the same results.
  TMemberDesignRec quiet = EC3Data({}, {}, {0, 3, 6}, 1, Uniform3({-200, 10, 40, 0, 100, 5}));
  quiet.WithReport = false;
  std::vector<double> a(size_t(2 * 15 * 3), 0.0), b(a);
  EXPECT_EQ(DesignFormulas().CheckSteelMember(dcEurocode, "x", a.data(), quiet, 1.1), 0);
  EXPECT_TRUE(quiet.Report.empty());
  quiet.WithReport = true;
  EXPECT_EQ(DesignFormulas().CheckSteelMember(dcEurocode, "x", b.data(), quiet, 1.1), 0);
  EXPECT_EQ(a, b);
  InstallDesignFormulas(nullptr);
}

// The Eurocode design code fills the amplification values from the
// member's parameter record (offset 57: alpha_kr = 10 divides the moments
// by 0.9: MySd 111.111) for linear results and 0 for nonlinear ones (kind
// 2: MySd 100), and checks with gamma_M0 = 1.1 (Npl = 0.0116 x 235000/1.1 =
// 2478.18).
TEST(EC3MemberTest, TheEurocodeCodeAmplifiesLinearResults) {
  InstallDesignFormulas(nullptr);
  InstallSteelDesignFormulas();
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcEurocode);
  for (int32_t kind : {1, 2}) {
    TMemberDesignRec m = EC3Data({}, {}, {0, 3, 6}, 1, Uniform3({-200, 10, 40, 0, 100, 5}));
    m.Kind = kind;
    SetField<double>(m.Params.b, 57, 10.0);
    std::vector<double> buffer(size_t(2 * 15 * 3), 0.0);
    void* handle = buffer.data();
    EXPECT_EQ(code->CheckSteelMember(m, handle), 0) << kind;
    EXPECT_EQ(m.Factors[0], kind == 2 ? 0.0 : 10.0);
    EXPECT_NEAR(buffer[2 * 10], kind == 2 ? 100 : 111.1111111, 1e-6) << kind;  // column 11
    EXPECT_NEAR(buffer[2 * 6 + 1], 2478.181818, 1e-6);                         // column 7's limit
    EXPECT_FALSE(m.Report.empty());
  }
  InstallDesignFormulas(nullptr);
}

}  // namespace
