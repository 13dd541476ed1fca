// The force diagrams of a chain over its support zones: face values, the jump
// of the shear force at an axis, the moment line across a zone, the points
// at an axis between raw points, faces outside the chain, touching zones,
// the plain twins of a node's two copies, the densification of gaps and the
// support indices that follow every inserted point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamZones.h"

namespace {

// One case: per raw point N, V, T, M.
struct TZoneRawPoint {
  double x, N, V, T, M;
};

void SetZoneRaw(TBeamChain& chain, const std::vector<TZoneRawPoint>& points,
                const std::vector<TGerTamaszRec>& supports) {
  chain.RawPoints.Resize(points.size(), 1);
  for (size_t i = 0; i < points.size(); ++i) {
    chain.RawPoints.X[i] = points[i].x;
    chain.RawPoints.At(i, 1) = TIgenybevRec{points[i].N, points[i].V, points[i].T, points[i].M};
  }
  chain.Supports = supports;
  chain.SupportPoints.clear();
  for (const TGerTamaszRec& s : supports) chain.SupportPoints.push_back(s.Point);
}

TGerTamaszRec ZoneSupport(int32_t point, double left = 0, double right = 0) {
  TGerTamaszRec r;
  r.Point = point;
  r.TheoreticalLeft = r.ActualLeft = left;
  r.TheoreticalRight = r.ActualRight = right;
  return r;
}

std::vector<double> ZoneColumn(const TGerendaRecArr& list, double TIgenybevRec::*field, int32_t c = 1) {
  std::vector<double> v;
  for (size_t i = 0; i < list.Count(); ++i) v.push_back(list.At(i, c).*field);
  return v;
}

}  // namespace

// Two elements of two sections each meeting at x = 2 on a support of no
// width. The shear force is 10 left of the node and -10 right of it; the
// moment is 20 at the end of the first element and 16 at the start of the
// second (a node moment).
TEST(BeamZonesTest, ZeroWidthSupportJumpsTheShearAndAveragesTheMomentAtTheAxis) {
  TBeamChain chain;
  SetZoneRaw(chain,
         {{0, 1, 10, 0, 0}, {1, 1, 10, 0, 10}, {2, 1, 10, 0, 20}, {2, 2, -10, 0, 16}, {3, 2, -10, 0, 8},
          {4, 2, -10, 0, 0}},
         {ZoneSupport(0), ZoneSupport(2), ZoneSupport(5)});
  chain.ReduceAtSupports();
  // First zone [0, 0]: left face, the point, right face; the point at 1;
  // the axis zone [2, 2]: left face, both copies, right face; the point at
  // 3; the last zone [4, 4].
  EXPECT_EQ(chain.ReducedPoints.X, (std::vector<double>{0, 0, 0, 1, 2, 2, 2, 2, 3, 4, 4, 4}));
  EXPECT_EQ(ZoneColumn(chain.ReducedPoints, &TIgenybevRec::V),
            (std::vector<double>{10, 10, 10, 10, 10, 10, -10, -10, -10, -10, -10, -10}));
  // (20 + 16) / 2 = 18 at both copies; the faces keep their own sides.
  EXPECT_EQ(ZoneColumn(chain.ReducedPoints, &TIgenybevRec::M),
            (std::vector<double>{0, 0, 0, 10, 20, 18, 18, 16, 8, 0, 0, 0}));
  // The axial force keeps its own values, the faces take the face values.
  EXPECT_EQ(ZoneColumn(chain.ReducedPoints, &TIgenybevRec::N),
            (std::vector<double>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
  // Each support ends at a point at its axis: the first at the first point,
  // the node's at the output copy of its raw point (the end of the first
  // element), the last at the copy of the last raw point.
  EXPECT_EQ(chain.SupportPoints, (std::vector<int32_t>{0, 5, 10}));
  EXPECT_EQ(chain.ReducedPoints.X[5], 2);
  // The plain list: the raw forces at the same abscissae.
  EXPECT_EQ(chain.PlainPoints.X, chain.ReducedPoints.X);
  EXPECT_EQ(ZoneColumn(chain.PlainPoints, &TIgenybevRec::M),
            (std::vector<double>{0, 0, 0, 10, 20, 16, 16, 16, 8, 0, 0, 0}));
}

// A node without a support: its two copies pass unchanged and keep their own
// raw forces in the plain list.
TEST(BeamZonesTest, TheTwoCopiesOfAFreeNodeKeepTheirOwnForces) {
  TBeamChain chain;
  SetZoneRaw(chain, {{0, 0, 1, 0, 0}, {1, 0, 1, 3, 5}, {1, 0, 2, 4, 7}, {2, 0, 2, 0, 0}},
             {ZoneSupport(0), ZoneSupport(3)});
  chain.ReduceAtSupports();
  EXPECT_EQ(chain.ReducedPoints.X, (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
  EXPECT_EQ(ZoneColumn(chain.ReducedPoints, &TIgenybevRec::M), (std::vector<double>{0, 0, 0, 5, 7, 0, 0, 0}));
  EXPECT_EQ(ZoneColumn(chain.PlainPoints, &TIgenybevRec::M), (std::vector<double>{0, 0, 0, 5, 7, 0, 0, 0}));
  EXPECT_EQ(ZoneColumn(chain.PlainPoints, &TIgenybevRec::T), (std::vector<double>{0, 0, 0, 3, 4, 0, 0, 0}));
  EXPECT_EQ(chain.SupportPoints, (std::vector<int32_t>{0, 6}));
}

// A support of half widths 0.5 at the node x = 2 of two elements with
// points every 0.5 m: the faces fall on raw points. M = 10 x (x up to 2, then
// falling to 0 at x = 4) with a different slope, V = 10 then -10.
TEST(BeamZonesTest, AZoneWithWidthTakesFaceValuesAndAStraightMomentLine) {
  TBeamChain chain;
  std::vector<TZoneRawPoint> raw;
  for (double x : {0.0, 0.5, 1.0, 1.5, 2.0}) raw.push_back({x, 0, 10, 0, 10 * x});
  for (double x : {2.0, 2.5, 3.0, 3.5, 4.0}) raw.push_back({x, 0, -10, 0, 10 * (4 - x)});
  SetZoneRaw(chain, raw, {ZoneSupport(0), ZoneSupport(4, 0.5, 0.5), ZoneSupport(9)});
  chain.ReduceAtSupports();
  const std::vector<double>& x = chain.ReducedPoints.X;
  // 0: first zone (3 points), 0.5, 1.0 copied; zone [1.5, 2.5]: left face,
  // raw 1.5, both copies at 2, raw 2.5, right face; 3, 3.5 copied; last zone.
  ASSERT_EQ(x, (std::vector<double>{0, 0, 0, 0.5, 1, 1.5, 1.5, 2, 2, 2.5, 2.5, 3, 3.5, 4, 4, 4}));
  const std::vector<double> v = ZoneColumn(chain.ReducedPoints, &TIgenybevRec::V);
  const std::vector<double> m = ZoneColumn(chain.ReducedPoints, &TIgenybevRec::M);
  // Faces: vL = M(1.5) = 15, vR = M(2.5) = 15; the line between them is 15.
  for (size_t i = 5; i <= 10; ++i) EXPECT_DOUBLE_EQ(m[i], 15) << i;
  // V: the left face's 10 up to the first copy, the right face's -10 after.
  EXPECT_EQ(std::vector<double>(v.begin() + 5, v.begin() + 11), (std::vector<double>{10, 10, 10, -10, -10, -10}));
  EXPECT_EQ(chain.SupportPoints[1], 7);
  // Outside the zone the moment is the raw one.
  EXPECT_DOUBLE_EQ(m[4], 10);
  EXPECT_DOUBLE_EQ(m[11], 10);
}

// The axis of a support between two raw points (no raw point at the axis):
// two points at the axis, the shear force jumping between them.
TEST(BeamZonesTest, AnAxisBetweenRawPointsGetsTwoPoints) {
  const std::vector<double> x{0, 1, 2, 3, 4};
  const std::vector<double> value{0, 10, 20, 30, 40};
  const std::vector<TZoneSupport> supports{{0, 0, 0, 0}, {1.5, 1.0, 1.0, -1}, {4, 0, 0, 4}};
  std::vector<double> outX;
  std::vector<int32_t> at;
  std::vector<double> out(32);
  const size_t n = WalkSupportZones(x, supports, TZoneRule::Side, value.data(), &outX, out.data(), &at);
  ASSERT_EQ(n, 13u);
  EXPECT_EQ(outX, (std::vector<double>{0, 0, 0, 0.5, 1, 1.5, 1.5, 2, 2.5, 3, 4, 4, 4}));
  // vL at 0.5 between (0, 0) and (1, 10): 5; vR at 2.5 between (2, 20) and
  // (3, 30): 25. The raw point left of the axis keeps the left face's value.
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 13),
            (std::vector<double>{0, 0, 0, 5, 5, 5, 25, 25, 25, 30, 40, 40, 40}));
  EXPECT_EQ(at, (std::vector<int32_t>{0, 5, 11}));
  // The moment line through the faces (5 at 0.5, 25 at 2.5) at the axis: 15,
  // at both points; the axial force interpolated there: 15 as well.
  for (TZoneRule rule : {TZoneRule::Line, TZoneRule::Own}) {
    WalkSupportZones(x, supports, rule, value.data(), nullptr, out.data(), nullptr);
    EXPECT_DOUBLE_EQ(out[5], 15);
    EXPECT_DOUBLE_EQ(out[6], 15);
  }
}

// Faces outside the chain (a first support with a left width, a last one
// with a right width) leave no point; the support indices stay on the
// first point and on the copy of the last raw point.
TEST(BeamZonesTest, FacesOutsideTheChainLeaveNoPoint) {
  TBeamChain chain;
  SetZoneRaw(chain, {{0, 4, 10, 1, 0}, {1, 4, 0, 1, 5}, {2, 4, -10, 1, 0}},
             {ZoneSupport(0, 0.3, 0.2), ZoneSupport(2, 0, 0.3)});
  chain.ReduceAtSupports();
  EXPECT_EQ(chain.ReducedPoints.X, (std::vector<double>{0, 0.2, 1, 2, 2}));
  EXPECT_EQ(chain.PlainPoints.X, chain.ReducedPoints.X);
  EXPECT_EQ(chain.SupportPoints, (std::vector<int32_t>{0, 4}));
  // The first zone [-0.3, 0.2]: V everywhere in it the right face's value,
  // 10 + (0 - 10) x 0.2 = 8; the axial force its own.
  EXPECT_DOUBLE_EQ(chain.ReducedPoints.At(0, 1).V, 8);
  EXPECT_DOUBLE_EQ(chain.ReducedPoints.At(1, 1).V, 8);
  EXPECT_DOUBLE_EQ(chain.ReducedPoints.At(0, 1).N, 4);
  // The plain list between twins: the raw forces interpolated at 0.2.
  EXPECT_DOUBLE_EQ(chain.PlainPoints.At(1, 1).V, 8);
  EXPECT_DOUBLE_EQ(chain.PlainPoints.At(1, 1).M, 1);
  EXPECT_DOUBLE_EQ(chain.PlainPoints.At(0, 1).V, 10);
}

// Two zones that touch at x = 2.5 with a raw point on the shared face: the
// face values come from the points beside it, never from a division by
// zero.
TEST(BeamZonesTest, TouchingZonesWithAPointOnTheSharedFaceStayFinite) {
  TBeamChain chain;
  std::vector<TZoneRawPoint> raw;
  for (double x : {0.0, 0.5, 1.0, 1.5, 2.0}) raw.push_back({x, 1, 5, 1, x});
  for (double x : {2.0, 2.5, 3.0}) raw.push_back({x, 1, -5, 2, 2 + (x - 2) * 4});
  for (double x : {3.0, 3.5, 4.0}) raw.push_back({x, 1, 7, 3, 4 - (x - 3) * 8});
  SetZoneRaw(chain, raw, {ZoneSupport(0), ZoneSupport(4, 0.5, 0.5), ZoneSupport(7, 0.5, 0.5), ZoneSupport(10)});
  chain.ReduceAtSupports();
  const TGerendaRecArr& r = chain.ReducedPoints;
  for (size_t i = 0; i < r.Count(); ++i) {
    EXPECT_TRUE(std::isfinite(r.X[i]));
    for (int32_t k = 1; k <= kForceComponents; ++k) EXPECT_TRUE(std::isfinite(r.At(i, 1).Component(k))) << i;
  }
  // The shared face at 2.5 is the right face of the first zone (M = 4 at
  // the raw point there) and the left face of the second.
  size_t face = 0;
  while (face < r.Count() && !(r.X[face] == 2.5 && face > 0 && r.X[face - 1] == 2.5)) ++face;
  ASSERT_LT(face, r.Count());
  EXPECT_DOUBLE_EQ(r.At(face, 1).M, 4);
  EXPECT_DOUBLE_EQ(r.At(face + 1, 1).M, 4);
  EXPECT_EQ(ZoneLerp(2.5, 2.5, 4, 2.5, 9), 4);
}

// Gaps of the reduced list split into sub-intervals of at most 0.02 m:
// d / 0.02 rounded (halves to the even one), one more when that is short.
TEST(BeamZonesTest, DensifySplitsEveryGapIntoEqualSubIntervals) {
  struct TGap {
    double x0, x1;
    int32_t parts;
  };
  const TGap gaps[] = {
      {0, 0.05, 3},    // 2.5 -> 2, 0.05 > 0.04 -> 3
      {0, 0.07, 4},    // 3.5 -> 4
      {0, 0.06, 3},    // 3
      {0, 0.02, 1},    // left
      {0, 0.03, 2},    // 1.5 -> 2
      {0.2, 0.26, 3},  // 0.06 that rounding made a hair longer
      {0, 0.01, 1},
  };
  for (const TGap& g : gaps) {
    TBeamChain chain;
    SetZoneRaw(chain, {{g.x0, 0, 1, 0, 0}, {g.x1, 10, 3, 0, 10}}, {ZoneSupport(0), ZoneSupport(1)});
    chain.ReduceAtSupports();
    ASSERT_EQ(chain.ReducedPoints.Count(), 6u);
    EXPECT_EQ(chain.SupportPoints, (std::vector<int32_t>{0, 4}));
    chain.Densify(0.02);
    const TGerendaRecArr& r = chain.ReducedPoints;
    ASSERT_EQ(r.Count(), size_t(6 + g.parts - 1)) << g.x1 - g.x0;
    EXPECT_EQ(chain.PlainPoints.Count(), r.Count());
    EXPECT_EQ(chain.SupportPoints, (std::vector<int32_t>{0, 4 + g.parts - 1}));
    // The inserted points: equal steps, values on the straight line.
    const double d = (g.x1 - g.x0) / g.parts;
    for (int32_t i = 1; i < g.parts; ++i) {
      const size_t k = 2 + size_t(i);
      EXPECT_NEAR(r.X[k], g.x0 + i * d, 1e-12);
      EXPECT_NEAR(r.At(k, 1).N, 10.0 * i / g.parts, 1e-9);
      EXPECT_NEAR(chain.PlainPoints.At(k, 1).M, 10.0 * i / g.parts, 1e-9);
    }
  }
}

// The twelve diagrams of two cases: minimum and maximum of every component,
// the shear force and the moment twice; and the extremes over the chain.
TEST(BeamZonesTest, EnvelopesHoldTwelveDiagramsAndTheirExtremes) {
  TBeamChain chain;
  chain.RawPoints.Resize(2, 2);
  chain.RawPoints.X = {0, 1};
  chain.RawPoints.At(0, 1) = {1, 2, 3, 4};
  chain.RawPoints.At(0, 2) = {-1, 5, -3, 8};
  chain.RawPoints.At(1, 1) = {0, 0, 0, 0};
  chain.RawPoints.At(1, 2) = {7, -6, 1, -9};
  chain.Supports = {ZoneSupport(0), ZoneSupport(1)};
  chain.SupportPoints = {0, 1};
  chain.ReduceAtSupports();
  chain.FindForceExtremes();
  ASSERT_EQ(chain.ForceEnvelopePlain.size(), chain.PlainPoints.Count());
  ASSERT_EQ(chain.PlainPoints.Count(), 6u);  // three points at each end
  // The plain list's first point is the raw point 0.
  const std::array<double, kForceDiagrams> first{-1, 1, 2, 5, 2, 5, -3, 3, 4, 8, 4, 8};
  EXPECT_EQ(chain.ForceEnvelopePlain[0].v, first);
  // Per diagram the smaller and the larger of its values at the two ends
  // (raw point 1: min N 0, max N 7, min V -6, max V 0, min T 0, max T 1,
  // min M -9, max M 0).
  const std::array<double, kForceDiagrams> low{-1, 1, -6, 0, -6, 0, -3, 1, -9, 0, -9, 0};
  const std::array<double, kForceDiagrams> high{0, 7, 2, 5, 2, 5, 0, 3, 4, 8, 4, 8};
  EXPECT_EQ(chain.PlainExtremes.Min, low);
  EXPECT_EQ(chain.PlainExtremes.Max, high);
  EXPECT_EQ(chain.ForceEnvelopeReduced.size(), chain.ReducedPoints.Count());
}
