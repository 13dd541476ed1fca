// The cracked section that every code's crack widths use agrees with the
// closed form of a section in pure bending, takes the extrapolated branch
// only for a section in tension throughout, always ends, and never answers
// a value that is not finite; the directional spacing and the surface width
// give the limits they are built on.
#include "design/rcbeam/surface/CrackedSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kCrackedTestPi = 3.14159265358979323846;
// Φ12/150 per metre: π·12²/4/150·1000 = 753.982 mm².
const double kCrackedTestAs = kCrackedTestPi * 144 / 4 / 150 * 1000;

// A 1000 mm strip of a 200 mm slab, both layers 30 mm from their faces,
// Ec = 30000 and Es = 200000 N/mm² (n = 6.6667).
TCrackedSectionInput CrackedTestStrip(double N, double M, double As2) {
  return {N, M, As2, kCrackedTestAs, 30000, 200000, 30, 30, 1000, 200};
}

struct TClosedFormCase {
  double M;     // Nmm
  double As;    // mm²
};

// With no opposite layer the depth solves b·x²/2 = n·As·(d − x) and the steel
// stress is M / (As·(d − x/3)).
TEST(CrackedSection, PureBendingAgreesWithTheClosedForm) {
  const TClosedFormCase cases[] = {{20e6, kCrackedTestAs}, {45e6, kCrackedTestAs}, {10e6, 2 * kCrackedTestAs},
                                   {5e6, 0.5 * kCrackedTestAs}};
  for (const TClosedFormCase& c : cases) {
    TCrackedSectionInput in = CrackedTestStrip(0, c.M, 0);
    in.As = c.As;
    const double n = 200000.0 / 30000, d = 170, b = 1000;
    const double x = (-n * c.As + std::sqrt(n * c.As * n * c.As + 2 * b * n * c.As * d)) / b;
    const double sigmaS = c.M / (c.As * (d - x / 3));
    TCrackedSectionState s;
    ASSERT_EQ(CrackedSection(in, s), 1) << c.M;
    EXPECT_NEAR(s.X, x, 0.002 * x) << c.M;
    EXPECT_NEAR(s.SigmaS, sigmaS, 0.002 * sigmaS) << c.M;
  }
}

TEST(CrackedSection, SlabStripWithBothLayersByHand) {
  // As' = As = 753.982 mm², a' = 30, d = 170, n = 6.6667, M = 20 kNm/m:
  //   500·x² + ((n − 1)·As' + n·As)·x − ((n − 1)·As'·a' + n·As·d) = 0
  //   500·x² + 9299.11·x − 982690 = 0  →  x = 35.998 mm
  //   Icr = b·x³/3 + (n − 1)·As'·(x − a')² + n·As·(d − x)² = 1.05963e8 mm⁴
  //   σs = n·M·(d − x)/Icr = 168.615 N/mm² (M/(As·(d − x/3)) without As' would give 168.10)
  //   uncracked: H = b·h + 2·As·(n − 1) = 208545.1, yc = 100, I = 7.08538e8,
  //   σct = M/I·(h − yc) = 2.82272 N/mm²
  TCrackedSectionState s;
  ASSERT_EQ(CrackedSection(CrackedTestStrip(0, 20e6, kCrackedTestAs), s), 1);
  EXPECT_NEAR(s.X, 35.998, 0.06);
  EXPECT_NEAR(s.SigmaS, 168.615, 0.002 * 168.615);
  EXPECT_NEAR(s.SigmaCt, 2.82272, 1e-4);
  EXPECT_NEAR(s.Kappa, 168.615 / 200000 / (170 - 35.998), 0.002 * 6.3e-6);
}

TEST(CrackedSection, NoMembraneForceIsAVanishingTension) {
  // N = 0 is solved as N = 10⁻⁶: the same state; with M = 0 as well the line of
  // N is moved 0.1 mm off the centre and the answer stays finite.
  TCrackedSectionState zero, tiny, none;
  ASSERT_EQ(CrackedSection(CrackedTestStrip(0, 20e6, kCrackedTestAs), zero), 1);
  ASSERT_EQ(CrackedSection(CrackedTestStrip(1e-6, 20e6, kCrackedTestAs), tiny), 1);
  EXPECT_EQ(zero.X, tiny.X);
  EXPECT_EQ(zero.SigmaS, tiny.SigmaS);
  EXPECT_EQ(zero.SigmaCt, tiny.SigmaCt);
  CrackedSection(CrackedTestStrip(0, 0, kCrackedTestAs), none);
  EXPECT_TRUE(std::isfinite(none.X) && std::isfinite(none.SigmaS) && std::isfinite(none.SigmaCt));
  EXPECT_NEAR(none.SigmaS, 0, 1e-6);
}

TEST(CrackedSection, PureTensionTakesTheExtrapolatedDepth) {
  // N = 300 kN/m, M = 0: e0 = −0.1; F(x < 0) = u·t + (d − x)·o − (x + e0 − h/2)·(t − o)
  //   F(−100) = 4.90591e7, F(−200) = 4.89586e7 → x = −48900 mm (≤ 0)
  //   κ = N/Ec/(n·As·(d − x) − n·As'·(x − a')), σs = Es·κ·(d − x) = 199.228 N/mm²
  //   (close to N/(2·As) = 198.95); σct = N/H = 300000/208545.1 = 1.43854
  TCrackedSectionState s;
  ASSERT_EQ(CrackedSection(CrackedTestStrip(300e3, 0, kCrackedTestAs), s), 1);
  EXPECT_LE(s.X, 0);
  EXPECT_NEAR(s.X, -48900, 1);
  EXPECT_NEAR(s.SigmaS, 199.228, 1e-3);
  EXPECT_NEAR(s.SigmaCt, 1.43854, 1e-5);
  // Bending takes the bisection: a compression zone inside the section.
  ASSERT_EQ(CrackedSection(CrackedTestStrip(50e3, 20e6, kCrackedTestAs), s), 1);
  EXPECT_GT(s.X, 0);
  EXPECT_LT(s.X, 200);
}

TEST(CrackedSection, SectionsWithoutSolutionAnswerZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* what;
    TCrackedSectionInput in;
  };
  TCrackedSectionInput noEc = CrackedTestStrip(0, 20e6, kCrackedTestAs);
  noEc.Ec = 0;
  TCrackedSectionInput noSteel = CrackedTestStrip(100e3, 0, 0);
  noSteel.As = 0;
  TCrackedSectionInput noWidth = CrackedTestStrip(0, 20e6, kCrackedTestAs);
  noWidth.b = 0;
  TCrackedSectionInput thin = CrackedTestStrip(0, 20e6, kCrackedTestAs);
  thin.h = 0;
  const TCase cases[] = {
      // Centric compression: the extrapolated depth lies inside the section.
      {"compression", CrackedTestStrip(-1e6, 0, kCrackedTestAs)},
      {"compression and bending", CrackedTestStrip(-3e6, 10e6, kCrackedTestAs)},
      {"no concrete modulus", noEc},
      {"tension without steel", noSteel},
      {"no width", noWidth},
      {"no thickness", thin},
      {"NaN moment", CrackedTestStrip(0, nan, kCrackedTestAs)},
      {"infinite force", CrackedTestStrip(inf, 20e6, kCrackedTestAs)},
  };
  for (const TCase& c : cases) {
    TCrackedSectionState s{1, 2, 3, 4};
    EXPECT_EQ(CrackedSection(c.in, s), 0) << c.what;
    EXPECT_EQ(s.X, 0) << c.what;
    EXPECT_EQ(s.SigmaS, 0) << c.what;
    EXPECT_EQ(s.SigmaCt, 0) << c.what;
    EXPECT_EQ(s.Kappa, 0) << c.what;
  }
}

TEST(CrackedSection, BisectionEndsOnAHugeSection) {
  // Halving 10^30 mm down to 0.1 mm takes more than the bounded number of
  // steps: the solver stops anyway and answers finite values.
  TCrackedSectionInput in = CrackedTestStrip(0, 20e6, kCrackedTestAs);
  in.h = 1e30;
  in.b = 1e30;
  TCrackedSectionState s;
  CrackedSection(in, s);
  EXPECT_TRUE(std::isfinite(s.X) && std::isfinite(s.SigmaS) && std::isfinite(s.SigmaCt) && std::isfinite(s.Kappa));
}

TEST(DirectionalCrackSpacing, LimitsAndSymmetry) {
  // sx = 100, sy = 200: at 45° both branches give √(sx²·sy² / (sx²/2 + sy²/2))
  // = √(4e8 / 25000) = 126.491.
  struct TCase {
    double degrees, expected;
  };
  const TCase cases[] = {{0, 100},         {90, 200},  {45, 126.491106}, {-90, 200}, {180, 100},
                         // 30°: √(4e8 / (0.25·1e4 + 0.75·4e4)) = √(4e8 / 32500) = 110.9400
                         {30, 110.940039}, {-30, 110.940039}, {150, 110.940039},
                         // 60°: √(4e8 / (0.75·1e4 + 0.25·4e4)) = √(4e8 / 17500) = 151.1858
                         {60, 151.185789}};
  for (const TCase& c : cases) EXPECT_NEAR(DirectionalCrackSpacing(100, 200, c.degrees), c.expected, 1e-5) << c.degrees;
  EXPECT_EQ(DirectionalCrackSpacing(0, 0, 30), 0);
  EXPECT_EQ(DirectionalCrackSpacing(100, 0, 0), 0);
  EXPECT_EQ(DirectionalCrackSpacing(0, 100, 90), 0);
}

TEST(SurfaceCrackWidth, ScalesToTheFaceAndRefusesSteelInTheCompressionZone) {
  // h = 200, c = 30, x = 36: (200 − 36)·0.1 / (170 − 36) = 0.122388.
  EXPECT_NEAR(SurfaceCrackWidth(0.1, 200, 30, 36), 0.122388, 1e-6);
  EXPECT_EQ(SurfaceCrackWidth(0.1, 200, 30, 170), 0);
  EXPECT_EQ(SurfaceCrackWidth(0.1, 200, 30, 180), 0);
}

}  // namespace
