// Protects curve evaluation (values, secants, tangents, the elastic limit and
// the hardening modulus, symmetric and one-sided curves, extrapolation) and the
// von Mises equivalent stress with its gradient.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/Curve.h"
#include "solver/Material.h"

namespace solver {
namespace {

// Builds small curves point by point and checks CurveValue, then EquivalentStress, against numbers
// worked out by hand. The kind argument picks which quantity CurveValue returns, so one table can
// cover them all on the same curve. The tests share no state, and each stress check reuses one
// gradient array that the call overwrites.
TPriCurve Discrete(std::vector<TCurvePoint> pts) {
  TPriCurve c;
  c.CurveType = 0;
  // Counted before the move, which empties pts.
  c.PointCount = int32_t(pts.size());
  c.Points = std::move(pts);
  return c;
}

struct CurveCase {
  // 1 value, 2 secant, 3 tangent, 4 elastic limit, 5 hardening modulus; 0 and 6 yield zero.
  uint8_t kind;
  double x;
  double expected;
};

TEST(CurveValue, SymmetricCurveThroughTheOrigin) {
  TPriCurve c = Discrete({{0, 0}, {0.002, 0.4}, {0.02, 0.5}});
  const CurveCase cases[] = {
      {1, 0.001, 0.2},      {1, -0.001, -0.2},    {1, 0.011, 0.45},   {1, 0.03, 0.555556},
      {1, -0.03, -0.555556}, {1, 0.0, 0.0},       {3, 0.0, 200},      {3, 0.001, 200},
      {3, -0.001, 200},     {3, 0.002, 200},      {3, 0.01, 5.55556}, {2, 0.001, 200},
      {2, 0.0, 200},        {4, 123.0, 0.4},      {5, 0.01, 5.71429}, {5, 0.001, 2e22},
      {0, 0.001, 0.0},      {6, 0.001, 0.0}};
  // Tolerance is relative above 1, so the 2e22 expected where the tangent equals the initial
  // modulus can be compared. Hardening at 0.01 is 200 * 5.55556 / (200 - 5.55556) = 5.71429.
  for (const auto& k : cases)
    EXPECT_NEAR(CurveValue(c, k.kind, k.x), k.expected, 1e-5 * std::max(1.0, std::fabs(k.expected)))
        << "kind " << int(k.kind) << " at " << k.x;
}

TEST(CurveValue, OneSidedCurveContinuesAlongItsEndSegments) {
  TPriCurve c = Discrete({{-1, -10}, {1, 10}, {2, 12}});
  // The first segment's slope of 10 gives -10 - 10 = -20; mirroring the positive side would give
  // -12.
  EXPECT_NEAR(CurveValue(c, 1, -2), -20, 1e-12);
  EXPECT_NEAR(CurveValue(c, 1, -1), -10, 1e-12);
  EXPECT_NEAR(CurveValue(c, 1, 1), 10, 1e-12);
}

TEST(CurveValue, FunctionCurvesAndCurvesWithoutASegmentGiveZero) {
  TPriCurve power;
  power.CurveType = 1;
  power.Parameters[0] = 1, power.Parameters[1] = 2;
  TPriCurve one = Discrete({{0, 1}});
  TPriCurve empty = Discrete({});
  for (uint8_t kind = 0; kind <= 6; ++kind) {
    EXPECT_EQ(CurveValue(power, kind, 0.5), 0.0);
    EXPECT_EQ(CurveValue(one, kind, 0.5), 0.0);
    EXPECT_EQ(CurveValue(empty, kind, 0.5), 0.0);
  }
}

TEST(EquivalentStress, VonMisesAndGradient) {
  const double uni[6] = {100, 0, 0, 0, 0, 0}, shear[6] = {0, 0, 0, 50, 0, 0},
               hydro[6] = {7, 7, 7, 0, 0, 0};
  double a[6];
  EXPECT_NEAR(EquivalentStress(nullptr, 1, uni, a), 100, 1e-9);
  const double ga[6] = {1, -0.5, -0.5, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], ga[i], 1e-12);
  // sqrt(3) * 50 = 86.6025, with shear gradient 3 * 50 / 86.6025.
  EXPECT_NEAR(EquivalentStress(nullptr, 1, shear, a), 86.6025, 1e-4);
  EXPECT_NEAR(a[3], 1.73205, 1e-5);
  EXPECT_EQ(EquivalentStress(nullptr, 1, hydro, a), 0.0);
  // The array still held the shear gradient, so zeros must be written.
  for (double g : a) EXPECT_EQ(g, 0.0);
}

}  // namespace
}  // namespace solver
