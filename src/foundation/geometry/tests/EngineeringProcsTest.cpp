// Protects the shared engineering procedures: bar reference points, principal values, plate layer stresses, smoothing, case ids and version numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/FlagsObj.h"

TEST(EngineeringProcs, DefaultRefPointOfHorizontalVerticalAndSteepBars) {
  EXPECT_EQ(DefaultRefPoint({0, 0, 0}, {5, 0, 0}), (TVector3{0, 0, 1000}));
  EXPECT_EQ(DefaultRefPoint({0, 0, 0}, {0, 0, 3}), (TVector3{1000, 0, 0}));
  // A sloping bar gets a unit vector square to it and pointing upwards, such as (-4, 0, 1) /
  // sqrt(17), rather than a point 1000 away.
  const TVector3 r = DefaultRefPoint({0, 0, 0}, {1, 0, 4});
  EXPECT_NEAR(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), 1.0, 1e-12);
  EXPECT_NEAR(r.x * 1 + r.z * 4, 0.0, 1e-12);  // perpendicular to the bar
  EXPECT_GT(r.z, 0);
}

TEST(EngineeringProcs, PlanePerpendicularPoint) {
  // Coincident points give no direction, so the result is one unit along the second of the two
  // axes: y goes from 2 to 3.
  EXPECT_EQ(PlanePerpendicularPoint({1, 2, 3}, {1, 2, 3}, 1, 2), (TVector3{1, 3, 3}));
  EXPECT_EQ(PlanePerpendicularPoint({0, 0, 0}, {2, 0, 0}, 1, 2), (TVector3{0, 2, 0}));
  // Reversing the direction along the first axis leaves the result as it was, so this is not a
  // plain quarter turn, which would give (0, -2, 0). The distance of 2 is kept.
  EXPECT_EQ(PlanePerpendicularPoint({0, 0, 0}, {-2, 0, 0}, 1, 2), (TVector3{0, 2, 0}));
  EXPECT_EQ(PlanePerpendicularPoint({0, 0, 0}, {0, 0, 2}, 2, 3), (TVector3{0, -2, 0}));
}

TEST(EngineeringProcs, PrincipalInertia) {
  // Each row holds the two diagonal terms and the product, then the larger and the smaller
  // principal value and the size of the angle in degrees.
  struct Case {
    float a, b, c, p1, p2, alpha;
  } cases[] = {
      {5, 5, 0, 5, 5, 0},        // isotropic
      {0, 0, 5, 5, -5, 45},      // pure shear about tiny diagonal terms
      {10, 4, 0, 10, 4, 0},      // already principal
      {4, 10, 0, 10, 4, 90},     // exchanged: the angle moves by 90 degrees
      {6, 6, 2, 8, 4, 45},       // equal values with a product: 45 degrees
  };
  for (const Case& k : cases) {
    float p1, p2, al;
    PrincipalInertia(k.a, k.b, k.c, p1, p2, al);
    EXPECT_NEAR(p1, k.p1, 1e-4) << k.a << " " << k.b << " " << k.c;
    EXPECT_NEAR(p2, k.p2, 1e-4);
    // The table fixes only the size of the angle, so its sign is dropped here.
    EXPECT_NEAR(std::fabs(al), k.alpha, 1e-3);
    EXPECT_GE(p1, p2);
  }
  // A general tensor keeps its trace and determinant.
  float p1, p2, al;
  // The trace is 7 + 3 = 10 and the determinant 7 * 3 - 2 * 2 = 17; turning the axes changes
  // neither.
  PrincipalInertia(7, 3, 2, p1, p2, al);
  EXPECT_NEAR(p1 + p2, 10, 1e-4);
  EXPECT_NEAR(p1 * p2, 21 - 4, 1e-3);
}

// The bounds hold what PrincipalInertia gives, as floats, over tensors of
// every branch and size; where the direction comes from the quotient they
// are as narrow as Mohr's circle says.
TEST(EngineeringProcs, PrincipalBoundsHoldThePrincipalValuesAndAngle) {
  // Puts the larger value, the smaller value and the angle in slots 0 to 2, so that one loop can
  // compare each with its own bounds.
  const auto holds = [](float a, float b, float c) {
    float got[3];
    PrincipalInertia(a, b, c, got[0], got[1], got[2]);
    double lo[3], hi[3];
    double vLo[2], vHi[2];
    PrincipalValueBounds(a, b, c, vLo, vHi);
    PrincipalAngleBounds(a, b, c, lo[2], hi[2]);
    for (int k = 0; k < 2; ++k) {
      lo[k] = vLo[k];
      hi[k] = vHi[k];
    }
    for (int k = 0; k < 3; ++k) {
      // The float of a value within [lo, hi] lies within the floats next outside them.
      const float below = std::nextafter(float(lo[k]), -INFINITY), above = std::nextafter(float(hi[k]), INFINITY);
      // The bounds are doubles and the results floats, so each bound is rounded to float and moved
      // one step outwards. Without that step, rounding alone could fail a correct result.
      EXPECT_TRUE(got[k] >= below && got[k] <= above)
          << "slot " << k << " of (" << a << ", " << b << ", " << c << "): " << got[k] << " outside " << lo[k]
          << " .. " << hi[k];
    }
  };
  // 1e-40 is below the smallest normal float, and the difference of 3e38 and -3e38 overflows one,
  // so these rows reach both ends of the range.
  const float tiny = 1e-40f, huge = 3e38f;
  // The rows cover equal and exchanged diagonals, both signs of the product, negative zeros, and
  // products far larger or far smaller than the diagonal difference.
  const float table[][3] = {
      {5, 5, 0},       {0, 0, 5},        {10, 4, 0},      {4, 10, 0},    {6, 6, 2},        {7, 3, 2},
      {3, 7, 2},       {3, 7, -2},       {7, 3, -2},      {0, 0, 0},     {-0.0f, 0, -0.0f}, {4, 10, -0.0f},
      {100, 100.5f, 3}, {100, 100.5f, 0.1f}, {1e-20f, -1e-20f, 1e-20f}, {tiny, -tiny, tiny}, {0, tiny, 0},
      {huge, -huge, huge}, {-huge, huge, -huge}, {1, -1, 1e7f}, {-1, 1, -1e7f}, {1e7f, -1e7f, 1e-3f},
      {-1e7f, 1e7f, 1e-3f}, {2, 1, 1e-30f}, {1, 2, -1e-30f}};
  for (const auto& t : table) holds(t[0], t[1], t[2]);
  // Sizes over many decades and both signs.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 200000; ++i) {
    // The three terms share a base exponent and differ from it by at most 3 and 5, so they stay
    // comparable in size while the tensor as a whole runs over many decades.
    const int e = exponent(random);
    holds(std::ldexp(mantissa(random), e), std::ldexp(mantissa(random), e + exponent(random) / 10),
          std::ldexp(mantissa(random), e + exponent(random) / 6));
  }
  // (7, 3, 2): centre 5, radius sqrt(8); tan 2 alpha = 1, alpha 22.5 degrees.
  double vLo[2], vHi[2], aLo, aHi;
  PrincipalValueBounds(7, 3, 2, vLo, vHi);
  PrincipalAngleBounds(7, 3, 2, aLo, aHi);
  EXPECT_NEAR(vLo[0], 5 + std::sqrt(8.0), 1e-9);
  EXPECT_NEAR(vHi[0], 5 + std::sqrt(8.0), 1e-9);
  EXPECT_NEAR(vLo[1], 5 - std::sqrt(8.0), 1e-9);
  EXPECT_NEAR(vHi[1], 5 - std::sqrt(8.0), 1e-9);
  EXPECT_TRUE(aLo <= 22.5 && aHi >= 22.5 && aLo > 0 && aHi < 45) << aLo << " .. " << aHi;
  // (3, 7, +-0.01): exchanged, alpha = 90 - atan(0.005) / 2 = 89.8568
  // degrees (its opposite for the other sign), bounded within 1e-5.
  const double exchanged = 90 - std::atan(0.005) * 90 / 3.14159265358979323846;
  PrincipalAngleBounds(3, 7, 0.01f, aLo, aHi);
  EXPECT_TRUE(aLo <= exchanged && aHi >= exchanged && aHi - aLo < 1e-5) << aLo << " .. " << aHi;
  PrincipalAngleBounds(3, 7, -0.01f, aLo, aHi);
  EXPECT_TRUE(aLo <= -exchanged && aHi >= -exchanged && aHi - aLo < 1e-5) << aLo << " .. " << aHi;
  // Inputs not finite bound nothing.
  for (const float bad : {NAN, INFINITY, -INFINITY}) {
    // The bad number goes in as a diagonal term here and as the product below, and every bound
    // must become NaN in both cases.
    PrincipalValueBounds(bad, 1, 2, vLo, vHi);
    PrincipalAngleBounds(1, 2, bad, aLo, aHi);
    EXPECT_TRUE(std::isnan(vLo[0]) && std::isnan(vHi[0]) && std::isnan(vLo[1]) && std::isnan(vHi[1]));
    EXPECT_TRUE(std::isnan(aLo) && std::isnan(aHi));
  }
}

TEST(EngineeringProcs, PlateLayerStresses) {
  TSurfaceForceRec f[2] = {};
  // Bending gives 6 * mx / t^2 = 36 at one face, 0 in the middle and -36 at the other. Shear gives
  // 1.5 * vx / t = 3 in the middle and 0 at the faces. Point i has its three layers at out[3 * i]
  // onwards, so the shear of the second point is read at 3 to 5.
  f[0].mx = 6;
  f[1].vx = 2;
  TStressRec out[27];
  PlateLayerStresses(f, 2, 1.0f, out);
  EXPECT_FLOAT_EQ(out[0].sx, 36);
  EXPECT_FLOAT_EQ(out[1].sx, 0);
  EXPECT_FLOAT_EQ(out[2].sx, -36);
  EXPECT_FLOAT_EQ(out[0].sv, 36);  // completed: equivalent stress
  EXPECT_FLOAT_EQ(out[4].txz, 3);
  EXPECT_FLOAT_EQ(out[3].txz, 0);
  EXPECT_FLOAT_EQ(out[5].txz, 0);
  EXPECT_FLOAT_EQ(out[6].sx, 0);  // points beyond n stay zero
}

TEST(EngineeringProcs, RotateStressesAndVonMises) {
  float a, b, t;
  // Pure shear of 1 seen at 45 degrees is a tension of 1 and a compression of 1 with no shear
  // left.
  RotateStresses2D(0, 0, 1, 45, a, b, t);
  EXPECT_NEAR(a, 1, 1e-6);
  EXPECT_NEAR(b, -1, 1e-6);
  EXPECT_NEAR(t, 0, 1e-6);
  // Shear counts three times under the root, so a lone shear of 1 gives sqrt(3).
  EXPECT_NEAR(VonMises(0, 0, 1, 0, 0, 0), std::sqrt(3.0f), 1e-6);
}

TEST(EngineeringProcs, CentreValuesAndSmoothing) {
  const float q8[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_FLOAT_EQ(CentreValueQ8(q8, 7), 1);
  EXPECT_FLOAT_EQ(CentreValueQ8(q8, 5), 0);
  const float t6[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_NEAR(CentreValueT6(t6, 5), 0.9999999999f, 1e-6);
  float g1, gm, g2;
  // 2, 5, 8 already lie on a straight line, so smoothing must return them unchanged.
  SmoothQuadraticLine(2, 5, 8, g1, gm, g2);
  EXPECT_NEAR(g1, 2, 1e-5);
  EXPECT_NEAR(gm, 5, 1e-5);
  EXPECT_NEAR(g2, 8, 1e-5);
}

TEST(EngineeringProcs, CaseIdsModesFilesAndVersions) {
  // The index is -9999 minus the id: -10000 gives 1 and -14999 gives 5000. -9999 itself would give
  // 0 and is not a critical combination.
  EXPECT_EQ(CriticalCombinationIndex(-14999), 5000);
  EXPECT_EQ(CriticalCombinationIndex(-10000), 1);
  EXPECT_FALSE(IsCriticalCombination(-9999));
  EXPECT_TRUE(IsCriticalCombination(-10000));
  // Ids down to -6 map to their positive number; one step further gives 0.
  EXPECT_EQ(SpecialCaseIndex(-7), 0);
  EXPECT_EQ(SpecialCaseIndex(-6), 6);
  EXPECT_FALSE(IsGenericSpecialCase(-3));
  EXPECT_TRUE(IsGenericSpecialCase(-4));
  // bad differs from ok only in its fourth number, which is above the fifth instead of below it.
  // zero passes that comparison, so it is the 0 in first place that fails it.
  const double ok[5] = {2.5, 0, 0, 1e-5, 1e-4}, bad[5] = {2.5, 0, 0, 1e-3, 1e-4},
               zero[5] = {0, 0, 0, 0, 1e-4};
  EXPECT_TRUE(ModeResultOk(ok));
  EXPECT_FALSE(ModeResultOk(bad));
  EXPECT_FALSE(ModeResultOk(zero));
  // The extension is matched without regard to case and only in the file name, so a folder ending
  // in .kvd does not count.
  EXPECT_TRUE(IsKvdFile("/a/b/MODEL.KVD"));
  EXPECT_FALSE(IsKvdFile("/a.kvd/model"));
  EXPECT_FALSE(IsKvdFile("model"));
  int32_t ma, mi, re;
  // A version is major * 1000 + minor * 100 + revision: 7002 is 7, 0, 2, and 6, 1, 5 packs to
  // 6105.
  UnpackVersion(7002, ma, mi, re);
  EXPECT_EQ(ma, 7);
  EXPECT_EQ(mi, 0);
  EXPECT_EQ(re, 2);
  EXPECT_EQ(PackVersion(6, 1, 5), 6105);
}

TEST(FlagsObj, SelectionSaveRestoreAndAppendPastEnd) {
  TFlagsObj f;
  f.Create();
  f.SetFlags(3, kFlagsSelected);  // appends 0, 0, then the mask
  ASSERT_EQ(f.Count(), 3);
  EXPECT_TRUE(f.HasFlag(3, kFlagsSelected));
  EXPECT_FALSE(f.HasFlag(1, kFlagsSelected));
  f.SaveSelection();
  f.SelectAll(true);
  EXPECT_EQ(f.SelectedCount(), 3);
  // Flag 3 alone was selected when the state was saved, so the count falls from 3 back to 1.
  f.RestoreSelection();
  EXPECT_EQ(f.SelectedCount(), 1);
  // Clearing past the end extends the store just as setting does, here from 3 entries to 5.
  f.ClearFlags(5, kFlagsSelected);
  EXPECT_EQ(f.Count(), 5);
}
