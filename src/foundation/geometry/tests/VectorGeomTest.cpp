// Vector geometry keeps its tolerance boundaries exact (strict or not, per test),
// reports degenerate directions as false or zero, and survives aliased outputs.
#include "foundation/geometry/VectorGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "foundation/geometry/SameValueInline.h"

namespace {

using std::numbers::pi;

void ExpectVec(const TVector3& v, double x, double y, double z, double eps = 1e-12) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

}  // namespace

TEST(VectorGeom, ToleranceBoundaries) {
  // Normalising needs a length strictly above the tolerance; the sign test
  // counts a magnitude equal to it as a sign.
  TVector3 v{GeomTolerance, 0, 0};
  const TVector3 before = v;
  EXPECT_FALSE(VecNormalize(v));
  EXPECT_EQ(v, before);
  TVector3 w{2 * GeomTolerance, 0, 0};
  EXPECT_TRUE(VecNormalize(w));
  ExpectVec(w, 1, 0, 0);
  TVector2 v2{0, GeomTolerance};
  EXPECT_FALSE(Vec2Normalize(v2));
  TVector3 p{GeomTolerance, 0, 5};
  EXPECT_FALSE(PlanNormalize(p));
  EXPECT_EQ(p.z, 5);

  EXPECT_EQ(SignTol(GeomTolerance), 1);
  EXPECT_EQ(SignTol(-GeomTolerance), -1);
  EXPECT_EQ(SignTol(0.5 * GeomTolerance), 0);
  EXPECT_EQ(SignSmall(1e-8), 0);
  EXPECT_EQ(SignSmall(-1.0000001e-8), -1);

  // A box test per component, not a distance: points tol·√3 apart are the same.
  EXPECT_TRUE(SamePointTol({0, 0, 0}, {0.1, 0.1, 0.1}, 0.1));
  EXPECT_FALSE(SamePointTol({0, 0, 0}, {0.1, 0.1, 0.10001}, 0.1));
  EXPECT_TRUE(SamePoint({1, 2, 3}, {1, 2, 3 + 1e-17}));
  EXPECT_TRUE(IsZeroVec({GeomTolerance, -GeomTolerance, 0}));
  EXPECT_TRUE(IsNonZeroVec({0, 0, 1e-300}));
  EXPECT_FALSE(IsNonZeroVec({0, -0.0, 0}));

  // Parallel test is not normalised: it scales with the lengths.
  EXPECT_TRUE(AreVectorsParallel({1, 0, 0}, {1, 1e-9, 0}));
  EXPECT_FALSE(AreVectorsParallel({1000, 0, 0}, {1, 1e-9, 0}));
  EXPECT_TRUE(AreVectorsParallel({0, 0, 0}, {1, 2, 3}));
}

TEST(VectorGeom, PointSideAndSignSmallDisagreeAtExactlyTheLimit) {
  // x = PlanDot(perp(q - p), r - p) = 1e-8 exactly for this r.
  const TVector3 p{0, 0, 0}, q{1, 0, 0}, r{0.5, 1e-8, 0};
  EXPECT_EQ(PointSide2D(p, q, r), 1);
  EXPECT_EQ(SignSmall(1e-8), 0);
  EXPECT_EQ(PointSide2D(p, q, {0.5, 0.9e-8, 0}), 0);
  EXPECT_EQ(PointSide2D(p, q, {0.5, -1, 7}), -1);
  EXPECT_FALSE(PlanOppositeSides(p, q, r, {0.5, -1, 0}));  // r is "on" the line for SignSmall
  EXPECT_TRUE(PlanOppositeSides(p, q, {0.5, 2e-8, 0}, {0.5, -1, 0}));
}

struct CollinearCase {
  TVector3 p, q, r;
  bool collinear;
};

class ArePointsCollinearTable : public ::testing::TestWithParam<CollinearCase> {};

TEST_P(ArePointsCollinearTable, Decides) {
  const auto& c = GetParam();
  EXPECT_EQ(ArePointsCollinear(c.p, c.q, c.r), c.collinear);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArePointsCollinearTable,
    ::testing::Values(CollinearCase{{0, 0, 0}, {0, 0, 0}, {1, 2, 3}, true},  // q = p
                      CollinearCase{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, true},  // r = p
                      CollinearCase{{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, true},
                      CollinearCase{{0, 0, 0}, {1, 0, 0}, {-5, 0, 0}, true},  // 180°
                      // within arccos 0.9999 (about 0.81°) of a line
                      CollinearCase{{0, 0, 0}, {1, 0, 0}, {1, std::tan(DegToRad(0.8)), 0}, true},
                      CollinearCase{{0, 0, 0}, {1, 0, 0}, {1, std::tan(DegToRad(0.83)), 0}, false},
                      CollinearCase{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false}));

TEST(VectorGeom, ScalarHelpers) {
  double lo = 1, hi = 0;  // min > max: a value beyond both moves only max
  UpdateMinMax(lo, hi, 5);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 5);
  lo = 0, hi = 1;
  UpdateMinMax(lo, hi, -2);
  EXPECT_EQ(lo, -2);

  const double d[] = {1, -3, 3, 0.5, -0.5};
  EXPECT_EQ(IndexOfMaxAbs(5, d), 2);
  EXPECT_EQ(IndexOfMaxAbs(0, d), 0);
  EXPECT_EQ(IndexOfMinAbs(5, d), 4);
  EXPECT_EQ(IndexOfMinAbs(1, d), 1);
  const float f[] = {2, 5, -1, 5, -1};
  EXPECT_EQ(IndexOfMinSingle(5, f), 3);
  EXPECT_EQ(IndexOfMaxSingle(5, f), 2);
  int32_t s = -1, l = -1;
  IndexOfMinMaxSingle(5, f, s, l);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(l, 2);
  IndexOfMinMaxSingle(0, f, s, l);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(l, 0);
  const int32_t ints[] = {4, -2, 9};
  EXPECT_EQ(MinIntArray(3, ints), -2);
  EXPECT_EQ(MaxIntArray(3, ints), 9);
  EXPECT_EQ(MaxIntArray(0, ints), 0);
  EXPECT_EQ(MinIntArray(std::vector<int32_t>{}), 0);

  EXPECT_EQ(WrapIndex(4, 4), 4);
  EXPECT_EQ(WrapIndex(5, 4), 1);
  EXPECT_EQ(WrapIndex(3, 0), 0);  // an empty cycle has no index and does not trap
  EXPECT_EQ(ThirdCoordIndex(1, 2), 3);
  EXPECT_EQ(ThirdCoordIndex(3, 1), 2);
  EXPECT_EQ(ThirdCoordIndex(2, 3), 1);
  EXPECT_EQ(DominantComponent({1, -1, 1}), 1);
  EXPECT_EQ(DominantComponent({1, -2, 2}), 2);
  EXPECT_EQ(DominantComponent({1, -2, 3}), 3);
  EXPECT_EQ(CountLargeComponents({1, 0.1, -1}, 0.1), 2);

  EXPECT_TRUE(SameValueRel(0, 0, 0));
  EXPECT_TRUE(SameValueRel(100, 101, 0.01));
  EXPECT_FALSE(SameValueRel(0, 1e-9, 0.5));  // x = 0 compares with rel·|y|
  EXPECT_TRUE(LessOrSameRel(1.005, 1, 0.01));
  EXPECT_EQ(RelativeDifference(1e-17, -1e-17), 0);
  EXPECT_DOUBLE_EQ(RelativeDifference(2, 1), 0.5);

  unsigned char a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  SwapBytes(a, b, 3);
  EXPECT_EQ(a[0], 4);
  EXPECT_EQ(b[2], 3);
  EXPECT_FALSE(SameBytes(a, b, 3));
  EXPECT_TRUE(SameBytes(a, a, 3));
}

struct TruncCase {
  double x;
  int64_t expected;
};

class TruncTolTable : public ::testing::TestWithParam<TruncCase> {};

TEST_P(TruncTolTable, TruncatesTowardZeroButSnapsNearWholeNumbers) {
  EXPECT_EQ(TruncTol(GetParam().x), GetParam().expected) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Cases, TruncTolTable,
                         ::testing::Values(TruncCase{2.6, 2}, TruncCase{-2.6, -2},
                                           TruncCase{2.5, 2}, TruncCase{-2.5, -2},
                                           TruncCase{2.99999999995, 3},
                                           TruncCase{-2.99999999995, -3},
                                           TruncCase{2.9999999999, 2}, TruncCase{0.5e-16, 0},
                                           TruncCase{3, 3}, TruncCase{-7, -7},
                                           // whole numbers too large for the snapping offset
                                           TruncCase{9999999, 9999999},
                                           TruncCase{-2147483647.0, -2147483647},
                                           TruncCase{1e300, INT64_MAX}));

struct PowerCase {
  double base, exponent, expected;
};

class PowerFloatTable : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerFloatTable, Computes) {
  const auto& c = GetParam();
  EXPECT_NEAR(PowerFloat(c.base, c.exponent), c.expected, 1e-9 * std::fabs(c.expected) + 1e-300);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerFloatTable,
    ::testing::Values(PowerCase{0, 0, 1}, PowerCase{0, 3, 0}, PowerCase{2, -2, 0.25},
                      PowerCase{2, 0.5, std::sqrt(2.0)}, PowerCase{-2, 3, -8},
                      PowerCase{-1, 2147483647.0, -1},  // a huge whole power stays quick
                      PowerCase{1.0000001, 1e6, std::pow(1.0000001, 1e6)}));

// The inline copy of the relative sameness decides every case as the
// out-of-line rule does: |x - y| <= rel·|x| (rel·|y| when x is 0) in double
// arithmetic, equal values always the same, a NaN never. The expected
// answers are worked from that rule, overflow and rounding included.
TEST(VectorGeom, SameValueRelInlineDecidesAsTheRule) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  constexpr double huge = std::numeric_limits<double>::max();
  struct TCase {
    double x, y, rel;
    bool same;
  };
  const TCase cases[] = {
      {0, 0, 0, true},
      {0.0, -0.0, 0, true},                 // the zeros are equal
      {-0.0, 1e-300, 0.5, false},           // x = 0: |y| is the measure
      {1e-300, 0.0, 1, true},               // x is the measure: 1e-300 <= 1e-300
      {100, 101, 0.01, true},               // on the bound: 1 <= 1
      {100, 101.5, 0.01, false},
      {101, 100, 0.01, true},               // relative to x: 1 <= 1.01
      {-100, -101, 0.01, true},             // signs do not matter
      {100, -100, 1, false},                // 200 > 100
      {100, -100, 2, true},
      {1, std::nextafter(1.0, 2.0), 0, false},
      {1, 1, 0, true},
      {tiny, 2 * tiny, 1, true},            // |x - y| = tiny <= tiny
      {tiny, 2 * tiny, 0.5, false},         // 0.5·tiny rounds to 0
      {2 * tiny, tiny, 0.5, true},          // 0.5·2·tiny = tiny
      {1e308, -1e308, 3, true},             // both sides overflow to infinity
      {1e308, -1e308, 1.5, false},          // only the difference overflows
      {huge, huge, 0, true},
      {inf, inf, 0, true},
      {-inf, -inf, 0.1, true},
      {inf, -inf, 1, true},                 // inf <= 1·inf
      {inf, 1, 0.5, true},                  // inf <= 0.5·inf
      {1, inf, 0.5, false},                 // inf > 0.5
      {inf, 1, 0, false},                   // 0·inf is NaN
      {nan, nan, 1, false},
      {nan, 1, 1, false},
      {1, nan, 1, false},
      {0, nan, 1, false},
      {nan, 0, inf, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SameValueRel(c.x, c.y, c.rel), c.same) << c.x << " " << c.y << " " << c.rel;
    EXPECT_EQ(SameValueRelInline(c.x, c.y, c.rel), c.same) << c.x << " " << c.y << " " << c.rel;
  }
}

TEST(VectorGeom, PowerAndArcCosEdges) {
  EXPECT_TRUE(std::isnan(PowerFloat(-2, 0.5)));
  EXPECT_EQ(PowerTol(1e-17, 3), 0);
  EXPECT_NEAR(PowerTol(4, 0.5), 2, 1e-14);
  EXPECT_THROW(PowerTol(-1, 0.5), std::domain_error);

  EXPECT_DOUBLE_EQ(ArcCosTol(1), 0);
  EXPECT_DOUBLE_EQ(ArcCosTol(-1), pi);
  EXPECT_DOUBLE_EQ(ArcCosTol(0), pi / 2);
  EXPECT_NEAR(ArcCosTol(0.5), pi / 3, 1e-15);
  EXPECT_NEAR(ArcCosTol(-0.5), 2 * pi / 3, 1e-15);
  // A dot product of unit vectors rounded just beyond ±1 is a zero or straight angle.
  EXPECT_EQ(ArcCosTol(1 + 4e-16), 0);
  EXPECT_DOUBLE_EQ(ArcCosTol(-1 - 4e-16), pi);
  EXPECT_NEAR(VecAngle({1, 1, 0}, {-2, -2, 0}), pi, 1e-7);
  EXPECT_EQ(VecAngle({0, 0, 0}, {1, 0, 0}), 0);
}

TEST(VectorGeom, TurnMeasureAndAngles) {
  EXPECT_EQ(Vec2TurnMeasure({1, 0}, {-3, 0}), 0);  // opposite: the cross product has no sign
  EXPECT_EQ(Vec2TurnMeasure({1, 0}, {2, 0}), 0);
  EXPECT_NEAR(Vec2TurnMeasure({1, 0}, {0, 5}), 1, 1e-15);
  EXPECT_NEAR(Vec2TurnMeasure({1, 0}, {-1, -1e-3}), -(1 + std::cos(1e-3)), 1e-9);
  EXPECT_EQ(Vec2TurnMeasure({0, 0}, {0, 1}), 0);

  EXPECT_EQ(Angle2D(0, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(Angle2D(0, 0, 0, -1), 3 * pi / 2);
  EXPECT_DOUBLE_EQ(Angle2D(0, 0, -1, 1), 3 * pi / 4);
  EXPECT_DOUBLE_EQ(Angle2D(0, 0, -1, -1), 5 * pi / 4);
  EXPECT_DOUBLE_EQ(Angle2D(1, 1, 2, 0), 7 * pi / 4);

  double a = 9;
  EXPECT_FALSE(SignedAngle2D(a, 0, 0, 0, 0, 1, 1));
  EXPECT_EQ(a, 0);
  ASSERT_TRUE(SignedAngle2D(a, 0, 0, 1, 0, 0, 1));
  EXPECT_NEAR(a, -pi / 2, 1e-15);  // counter-clockwise is negative
  ASSERT_TRUE(SignedAngle2D(a, 0, 0, 1, 0, -1, 1e-6));
  EXPECT_EQ(a, pi);  // below the turn tolerance: straight back
  ASSERT_TRUE(SignedAngle2D(a, 0, 0, 1, 0, 1, -1));
  EXPECT_NEAR(a, pi / 4, 1e-15);

  double x = 1, y = 0;
  Rotate2D(x, y, 10, 20, pi / 2);
  EXPECT_NEAR(x, 10, 1e-15);
  EXPECT_NEAR(y, 21, 1e-15);
}

TEST(VectorGeom, PlanSegmentsCrossOnlyProperly) {
  const TVector3 a{0, 0, 0}, b{2, 0, 0};
  EXPECT_TRUE(PlanSegmentsCross(a, b, {1, -1, 0}, {1, 1, 0}));
  EXPECT_FALSE(PlanSegmentsCross(a, b, {1, 0, 0}, {1, 1, 0}));   // touches
  EXPECT_FALSE(PlanSegmentsCross(a, b, {2, 0, 0}, {3, 1, 0}));   // shares an end
  EXPECT_FALSE(PlanSegmentsCross(a, b, {1, 0, 0}, {3, 0, 0}));   // overlaps
  EXPECT_FALSE(PlanSegmentsCross(a, b, {3, -1, 0}, {3, 1, 0}));  // misses
  EXPECT_FALSE(PlanSegmentsCross(a, a, {0, -1, 0}, {0, 1, 0}));  // zero-length segment

  TVector3 f;
  PlanFootOnLine({1, 1, 5}, {1, 1, 9}, {4, 5, 3}, f);  // zero direction: foot at a
  ExpectVec(f, 1, 1, 0);
  PlanFootOnLine({0, 0, 5}, {2, 0, 9}, {4, 5, 3}, f);
  ExpectVec(f, 4, 0, 0);
  EXPECT_DOUBLE_EQ(PlanPointLineDistance({0, 0, 5}, {2, 0, 9}, {4, 5, 3}), 5);
}

TEST(VectorGeom, OutputsMayAliasInputs) {
  TVector3 a{1, 0, 0}, b{0, 1, 0};
  VecCross(a, b, a);
  ExpectVec(a, 0, 0, 1);
  TMatrix3 m, r;
  RotationMatrix3(m, 10, 20, 30);
  r = m;
  MatMul(r, r, r);
  TMatrix3 e;
  MatMul(m, m, e);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], e[i], 1e-15);
  MatTranspose(r, r);
  EXPECT_NEAR(r[1], e[3], 1e-15);
}

TEST(VectorGeom, RotationsAndFrames) {
  TMatrix3 m;
  TVector3 v;
  ElementaryRotation(3, m, pi / 2);
  MatVecMul(m, XUnitVector, v);
  ExpectVec(v, 0, 1, 0);
  ElementaryRotation(1, m, pi / 2);
  MatVecMul(m, YUnitVector, v);
  ExpectVec(v, 0, 0, 1);
  ElementaryRotation(2, m, pi / 2);
  MatVecMul(m, ZUnitVector, v);
  ExpectVec(v, 1, 0, 0);

  TMatrix3 r, ri, p;
  RotationMatrix3(r, 15, -40, 75);
  InverseRotationMatrix3(ri, 15, -40, 75);
  MatMul(r, ri, p);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(p[i], i % 4 == 0 ? 1 : 0, 1e-14);

  UnitVectorOf(0, v);
  EXPECT_EQ(v, ZUnitVector);
  UnitVectorOf(7, v);
  EXPECT_EQ(v, ZUnitVector);
  UnitVectorOf(2, v);
  EXPECT_EQ(v, YUnitVector);

  // z toward inXZ, y = z × x.
  FrameFromPoints({1, 1, 1}, {3, 1, 1}, {2, 1, 5}, m);
  const TMatrix3 expected{1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], expected[i], 1e-15);
  FrameFromPointsXY({0, 0, 0}, {2, 0, 0}, {1, 3, 0}, m);
  const TMatrix3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], identity[i], 1e-15);

  const TMatrix3 zero{};
  FrameFromPoints({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, m);  // inXZ on the x axis
  EXPECT_EQ(m, zero);
  FrameFromPoints({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, m);
  EXPECT_EQ(m, zero);
  FrameFromPointsXY({0, 0, 0}, {1, 1, 1}, {1, 1, 1}, m);
  EXPECT_EQ(m, zero);
  FrameFromNormal({0, 0, 0}, m);
  EXPECT_EQ(m, zero);

  // Right-handed orthonormal with z = n, for normals along and off the axes.
  for (const TVector3 n : {TVector3{0, 0, 2}, TVector3{1, -2, 3}, TVector3{-1, 0, 0},
                           TVector3{1, 1, 1}}) {
    FrameFromNormal(n, m);
    TVector3 x{m[0], m[1], m[2]}, y{m[3], m[4], m[5]}, z{m[6], m[7], m[8]}, c, un = n;
    VecNormalize(un);
    VecCross(x, y, c);
    ExpectVec(c, z.x, z.y, z.z, 1e-14);
    ExpectVec(z, un.x, un.y, un.z, 1e-14);
    EXPECT_NEAR(VecDot(x, y), 0, 1e-14);
    EXPECT_NEAR(VecLength(x), 1, 1e-14);
  }
}

TEST(VectorGeom, PointTransformsRoundTrip) {
  TMatrix3 a, b;
  RotationMatrix3(a, 10, 20, 30);
  RotationMatrix3(b, -50, 5, 80);
  TVector3 pts[2] = {{1, 2, 3}, {-4, 0.5, 7}};
  TransformPoints(2, a, pts);
  TransformPointsBetween(2, a, b, pts);
  TransformPointsT(2, b, pts);
  ExpectVec(pts[0], 1, 2, 3, 1e-13);
  ExpectVec(pts[1], -4, 0.5, 7, 1e-13);

  TVector3S s[1] = {{1, 2, 3}};
  TransformPointsToSingle(1, a, s);
  TransformPointsToSingleT(1, a, s);
  EXPECT_NEAR(s[0].x, 1, 1e-6);
  EXPECT_NEAR(s[0].z, 3, 1e-6);

  TVector3 out;
  ElementaryRotation(3, a, pi / 2);
  TransformPointAbout({1, 1, 0}, a, {2, 1, 4}, out);
  ExpectVec(out, 1, 2, 4);
  TVector3 moved[2];
  TranslatePoints(2, pts, {1, 1, 1}, moved);
  ExpectVec(moved[1], -3, 1.5, 8, 1e-13);
}

TEST(VectorGeom, TensorTransformSkipsMaskedEntries) {
  const TMatrix3 t{1, 2, 3, 2, 4, 5, 3, 5, 6};
  TMatrix3 rot, out, full;
  ElementaryRotation(3, rot, 0.3);
  TransformTensorMasked(t, rot, TMatrixMask3{}, out);
  // Unmasked: out = R·T·Rᵀ.
  TMatrix3 rt, tmp;
  MatTranspose(rot, rt);
  MatMul(rot, t, tmp);
  MatMul(tmp, rt, full);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(out[i], full[i], 1e-14);
  const TMatrixMask3 mask{0, 0, 1, 0, 0, 1, 1, 1, 1};
  TransformTensorMasked(t, rot, mask, out);
  for (int i : {2, 5, 6, 7, 8}) EXPECT_EQ(out[i], 0);
  // The in-plane block only needs the in-plane entries.
  EXPECT_NEAR(out[0], full[0], 1e-14);
  EXPECT_NEAR(out[4], full[4], 1e-14);
}

TEST(VectorGeom, SmallVectorOperations) {
  TVector3 o;
  VecScaleAdd({1, 2, 3}, {1, 1, 1}, o, 2);
  ExpectVec(o, 3, 5, 7);
  VecAddScale({1, 2, 3}, {3, 2, 1}, o, 0.5);
  ExpectVec(o, 2, 2, 2);
  VecLerp({0, 0, 0}, {4, 8, 0}, o, 0.25);
  ExpectVec(o, 1, 2, 0);
  VecDivInt({4, 8, 2}, 0, o);
  ExpectVec(o, 4, 8, 2);
  VecDivInt({4, 8, 2}, 2, o);
  ExpectVec(o, 2, 4, 1);
  TVector3 v{3, 4, 5};
  VecRemoveComponent(ZUnitVector, v);
  ExpectVec(v, 3, 4, 0);
  EXPECT_FALSE(UnitVecFromTo({1, 1, 1}, {1, 1, 1}, o));
  EXPECT_FALSE(UnitCross({1, 0, 0}, {2, 0, 0}, o));
  EXPECT_TRUE(AreSegmentsParallel({0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {3, 5, 5}));
  EXPECT_FALSE(AreSegmentsParallel({0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {5, 6, 5}));
}
