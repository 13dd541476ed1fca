// Rows of bars along a line or an arc, and the images of moved, rotated and
// mirrored bars: where the new bars stand, which ends get none, when a line
// is too dense, when an arc closes into a full circle and which way it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "design/rccolumn/VBOBarLayout.h"
#include "design/rccolumn/VBOBarTransform.h"

namespace vbo_bar_layout_test {

constexpr double kPi = std::numbers::pi;

struct TPos {
  double y, z;
};

// The bars' centres equal the expected ones within a float step; diameters d.
void ExpectBars(const std::vector<TColumnBarRec>& bars, const std::vector<TPos>& expected, float d) {
  ASSERT_EQ(bars.size(), expected.size());
  for (size_t k = 0; k < bars.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "bar " << k);
    EXPECT_NEAR(bars[k].Y, expected[k].y, 1e-7);
    EXPECT_NEAR(bars[k].Z, expected[k].z, 1e-7);
    EXPECT_EQ(bars[k].D, d);
  }
}

// The point at angle a (from +z towards +y) and radius r around the origin.
TVector2 At(double a, double r) { return TVector2{r * std::sin(a), r * std::cos(a)}; }

struct TLineCase {
  const char* name;
  TVector2 p1, p2;
  int32_t count;  // N - 1
  double d;
  bool startAtBar, endAtBar;
  bool tooDense;
  std::vector<TPos> bars;
};

TEST(VBOBarLayout, LineDivision) {
  const TLineCase cases[] = {
      // N = 1: the two ends only.
      {"N=1 free ends", {0, 0}, {0.1, 0}, 0, 20, false, false, false, {{0, 0}, {0.1, 0}}},
      // N = 1 between two existing bars: nothing new.
      {"N=1 between bars", {0, 0}, {0.1, 0}, 0, 20, true, true, false, {}},
      // N = 4 from an existing bar to a free point: step 0.2/4 = 0.05, the
      // last bar at the free point.
      {"N=4 bar to free", {0, 0}, {0.2, 0}, 3, 20, true, false, false, {{0.05, 0}, {0.1, 0}, {0.15, 0}, {0.2, 0}}},
      // N = 4 from a free point to an existing bar: the first at the start.
      {"N=4 free to bar", {0, 0}, {0, 0.2}, 3, 20, false, true, false, {{0, 0}, {0, 0.05}, {0, 0.1}, {0, 0.15}}},
      // Spacing 0.06/3 = 0.02 m = D/1000 for D = 20: accepted.
      {"spacing equal to D", {0, 0}, {0.06, 0}, 2, 20, false, false, false, {{0, 0}, {0.02, 0}, {0.04, 0}, {0.06, 0}}},
      // Along z, with an offset start: 0.1/5 = 0.02.
      {"spacing equal to D along z", {0.1, -0.05}, {0.1, 0.05}, 4, 20, false, false, false,
       {{0.1, -0.05}, {0.1, -0.03}, {0.1, -0.01}, {0.1, 0.01}, {0.1, 0.03}, {0.1, 0.05}}},
      // On a diagonal: (0.036, 0.048) has length 0.06; /3 = 0.02.
      {"spacing equal to D diagonal", {0, 0}, {0.036, 0.048}, 2, 20, false, false, false,
       {{0, 0}, {0.012, 0.016}, {0.024, 0.032}, {0.036, 0.048}}},
      // One grid step (0.1 mm) shorter: spacing 0.0599/3 = 0.019967 < 0.02.
      {"one grid step shorter", {0, 0}, {0.0599, 0}, 2, 20, false, false, true,
       {{0, 0}, {0.0599 / 3, 0}, {2 * 0.0599 / 3, 0}, {0.0599, 0}}},
      // A negative count counts as N = 1.
      {"negative count", {0, 0}, {0.1, 0.1}, -3, 16, false, false, false, {{0, 0}, {0.1, 0.1}}},
      // Both ends one point: spacing 0, refused.
      {"zero length", {0.1, 0.1}, {0.1, 0.1}, 1, 16, true, true, true, {{0.1, 0.1}}},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TVBOLineLayout r = DivideLine(c.p1, c.p2, c.count, c.d, c.startAtBar, c.endAtBar);
    EXPECT_EQ(r.TooDense, c.tooDense);
    ExpectBars(r.Bars, c.bars, float(c.d));
  }
}

TEST(VBOBarLayout, CountsBeyondAnySectionBuildNothing) {
  // The count box allows 999 999 999 bars: no row is built for them (the
  // preview would need gigabytes at every mouse move); a line is refused as
  // too dense, an arc says so by TooMany.
  const TVBOLineLayout line = DivideLine({0, 0}, {0.3, 0}, 999999998, 20, false, false);
  EXPECT_TRUE(line.Bars.empty());
  EXPECT_TRUE(line.TooMany);
  EXPECT_TRUE(line.TooDense);
  const TVBOArcLayout arc = ComputeArcPoints({0, 0}, {0.1, 0}, {0, 0.1}, 999999998, 20, false, 1);
  EXPECT_TRUE(arc.Bars.empty());
  EXPECT_TRUE(arc.TooMany);
  // At the limit the row is still built.
  EXPECT_EQ(DivideLine({0, 0}, {1000, 0}, kVBOMaxRowBars - 1, 1, true, true).Bars.size(),
            size_t(kVBOMaxRowBars - 1));
  // 999 999 copies of 2 bars: no images; moved by a distance they leave the
  // concrete, turned or moved by nothing they fall onto each other.
  std::vector<TColumnBarRec> images{{1, 1, 1}};
  ComputeImages(kVBOGeomMove, {{0, 0, 20}, {0.1f, 0, 20}}, 999999, {{0, 0}, {0.05, 0}}, images);
  EXPECT_TRUE(images.empty());
  EXPECT_TRUE(TooManyImages(2, 999999));
  EXPECT_FALSE(TooManyImages(2, 50000));
  EXPECT_EQ(TooManyImagesMessage(kVBOGeomMove, {{0, 0}, {0.05, 0}}), 4372);
  EXPECT_EQ(TooManyImagesMessage(kVBOGeomMove, {{0.05, 0}, {0.05, 0}}), 4371);
  EXPECT_EQ(TooManyImagesMessage(kVBOGeomRotate, {{0, 0}, {0, 1}, {1, 0}}), 4371);
}

TEST(VBOBarLayout, SpacingLimit) {
  // Equal is enough; anything below the diameter is not.
  EXPECT_FALSE(LineSpacingTooSmall(0.02, 20));
  EXPECT_FALSE(LineSpacingTooSmall(0.06 / 3, 20));
  EXPECT_TRUE(LineSpacingTooSmall(0.0199, 20));
  EXPECT_TRUE(LineSpacingTooSmall(0, 20));
  EXPECT_FALSE(LineSpacingTooSmall(0.025, 25));
}

struct TArcCase {
  const char* name;
  TVector2 centre, start, end;
  int32_t count;
  bool startAtBar;
  uint8_t direction;
  bool full;
  std::vector<TPos> bars;
};

TEST(VBOBarLayout, ArcDivision) {
  // Start at (y 0.1, z 0): its angle from +z is 90°. r = 0.1.
  const double r = 0.1, h = r * std::sqrt(3.0) / 2;
  const double halfDegree = 0.5 * kPi / 180;
  const TArcCase cases[] = {
      // End 0.5° past the start: full circle, N = 4 bars at 90° steps, the
      // start bar once.
      {"full circle after the start", {0, 0}, {r, 0}, At(kPi / 2 + halfDegree, 0.05), 3, false, 1, true,
       {{r, 0}, {0, -r}, {-r, 0}, {0, r}}},
      // End 0.5° before the start: full circle too, same bars.
      {"full circle before the start", {0, 0}, {r, 0}, At(kPi / 2 - halfDegree, 0.3), 3, false, 1, true,
       {{r, 0}, {0, -r}, {-r, 0}, {0, r}}},
      // Full circle from an existing bar: N - 1 new bars.
      {"full circle from a bar", {0, 0}, {r, 0}, At(kPi / 2, r), 3, true, 1, true, {{0, -r}, {-r, 0}, {0, r}}},
      // Quarter circle from 90° to 180° (z negative), N = 2: 90°, 135°, 180°.
      {"quarter", {0, 0}, {r, 0}, {0, -0.2}, 1, false, 1, false,
       {{r, 0}, {r * std::sqrt(0.5), -r * std::sqrt(0.5)}, {0, -r}}},
      // End at 0° (z positive): increasing angles sweep 270°: 90, 180, 270, 360.
      {"three quarters forwards", {0, 0}, {r, 0}, {0, r}, 2, false, 1, false, {{r, 0}, {0, -r}, {-r, 0}, {0, r}}},
      // The same end the other way round: sweep -90°, N = 3: 90, 60, 30, 0.
      {"reversed", {0, 0}, {r, 0}, {0, r}, 2, false, 0, false, {{r, 0}, {h, 0.05}, {0.05, h}, {0, r}}},
      // Reversed from an existing bar: the start gets none.
      {"reversed from a bar", {0, 0}, {r, 0}, {0, r}, 2, true, 0, false, {{h, 0.05}, {0.05, h}, {0, r}}},
      // Centre off the origin: (1, 2) + 0.1 at 0° and 90°; N = 1 gives the ends.
      {"offset centre", {1, 2}, {1, 2.1}, {1.5, 2}, 0, false, 1, false, {{1, 2.1}, {1.1, 2}}},
  };
  for (const TArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TVBOArcLayout a = ComputeArcPoints(c.centre, c.start, c.end, c.count, 16, c.startAtBar, c.direction);
    EXPECT_EQ(a.FullCircle, c.full);
    ExpectBars(a.Bars, c.bars, 16);
  }
}

TEST(VBOBarLayout, ArcDirectionFollowsTheStartRay) {
  // The cursor goes a little forwards, then back across the start ray, then
  // forwards across it again; a jump on the far side changes nothing.
  double previous = 0;
  uint8_t direction = 1;
  struct TStep {
    double sweep;
    uint8_t direction;
  };
  const TStep steps[] = {
      {0.3, 1},            // forwards from the start
      {2 * kPi - 0.2, 0},  // back across the start ray
      {kPi, 0},            // round the far side: stays
      {2 * kPi - 0.1, 0},  //
      {0.2, 1},            // forwards across the ray again
      {2.0, 1},
      {2 * kPi - 0.5, 1},  // from 2 rad (not below pi/2): no change
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.sweep);
    UpdateArcDirection(previous, s.sweep, direction);
    EXPECT_EQ(direction, s.direction);
    EXPECT_EQ(previous, s.sweep);
  }
}

TEST(VBOBarLayout, ArcRawSweep) {
  EXPECT_NEAR(ArcRawSweep({0, 0}, {0.1, 0}, {0, -0.1}), kPi / 2, 1e-12);
  EXPECT_NEAR(ArcRawSweep({0, 0}, {0.1, 0}, {0, 0.1}), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(ArcRawSweep({0, 0}, {0.1, 0}, {0.2, 0}), 0, 1e-12);
}

TEST(VBOBarLayout, BarsTouch) {
  // D 20 and 16: the limit is 0.018 m.
  EXPECT_TRUE(BarsTouch({0, 0, 20}, {0.018f, 0, 16}));  // touching counts
  EXPECT_FALSE(BarsTouch({0, 0, 20}, {0.0181f, 0, 16}));
  EXPECT_TRUE(AnyTwoBarsTouch({{0, 0, 20}, {0.5f, 0, 20}, {0.3f, 0.3f, 20}, {0.51f, 0.01f, 12}}));
  EXPECT_FALSE(AnyTwoBarsTouch({{0, 0, 20}, {0.5f, 0, 20}, {0.3f, 0.3f, 20}}));
  EXPECT_FALSE(AnyTwoBarsTouch({}));
  // Neighbours in y that are far apart in z do not stop the sweep early.
  EXPECT_TRUE(AnyTwoBarsTouch({{0, 0, 20}, {0.001f, 1, 20}, {0.002f, 0.005f, 20}}));
  // Per bar: the first and the third touch, the second is clear.
  EXPECT_EQ(BarsTouchingOthers({{0, 0, 20}, {0.001f, 1, 20}, {0.002f, 0.005f, 20}}),
            (std::vector<bool>{true, false, true}));
  EXPECT_EQ(BarsTouchingOthers({{0, 0, 20}}), std::vector<bool>{false});
  // A heap of 100 000 coinciding bars and a column of as many apart (all at
  // one y): every bar of the heap touches, none of the column.
  std::vector<TColumnBarRec> heap(100000, TColumnBarRec{0.1f, 0.1f, 20});
  const std::vector<bool> inHeap = BarsTouchingOthers(heap);
  EXPECT_EQ(std::count(inHeap.begin(), inHeap.end(), true), 100000);
  std::vector<TColumnBarRec> column;
  for (int32_t k = 0; k < 100000; ++k) column.push_back({0.1f, 0.03f * float(k), 20});
  const std::vector<bool> inColumn = BarsTouchingOthers(column);
  EXPECT_EQ(std::count(inColumn.begin(), inColumn.end(), true), 0);
  EXPECT_FALSE(AnyTwoBarsTouch(column));
}

const std::vector<TColumnBarRec> kSource = {{0.1f, 0.1f, 16}, {-0.1f, 0.05f, 20}};

TEST(VBOBarTransform, Translate) {
  // 3 copies by d = (0.05, 0.02): +d, +2d, +3d, copy after copy.
  std::vector<TColumnBarRec> images;
  ComputeTranslated(kSource, 3, {0.01, 0.01}, {0.06, 0.03}, images);
  ASSERT_EQ(images.size(), 6u);
  const TPos expected[] = {{0.15, 0.12}, {-0.05, 0.07}, {0.2, 0.14}, {0, 0.09}, {0.25, 0.16}, {0.05, 0.11}};
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(images[k].Y, expected[k].y, 1e-7);
    EXPECT_NEAR(images[k].Z, expected[k].z, 1e-7);
    EXPECT_EQ(images[k].D, kSource[k % 2].D);
  }
  // A move (one copy) by nothing: the images are the sources.
  ComputeTranslated(kSource, 1, {0.3, 0.3}, {0.3, 0.3}, images);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].Y, kSource[0].Y);
  EXPECT_EQ(images[1].Z, kSource[1].Z);
  // A count below 1 counts as 1.
  ComputeTranslated(kSource, 0, {0, 0}, {0.1, 0}, images);
  EXPECT_EQ(images.size(), 2u);
}

TEST(VBOBarTransform, Rotate) {
  std::vector<TColumnBarRec> images;
  // Centre (0, 0), first point at 0° (+z), second at 90° (+y): +90° a turn.
  // Bar (0.1, 0) at 90° goes to 180°: (0, -0.1); its second copy to 270°.
  ComputeRotated({{0.1f, 0, 12}}, 2, {0, 0}, {0, 1}, {1, 0}, images);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_NEAR(images[0].Y, 0, 1e-7);
  EXPECT_NEAR(images[0].Z, -0.1, 1e-7);
  EXPECT_NEAR(images[1].Y, -0.1, 1e-7);
  EXPECT_NEAR(images[1].Z, 0, 1e-7);
  EXPECT_EQ(images[1].D, 12);
  // About (1, 1) by 180°: (1.1, 1.2) goes to (0.9, 0.8).
  ComputeRotated({{1.1f, 1.2f, 12}}, 1, {1, 1}, {1, 2}, {1, 0}, images);
  EXPECT_NEAR(images[0].Y, 0.9, 1e-6);
  EXPECT_NEAR(images[0].Z, 0.8, 1e-6);
  // Under 1° (0.5°), either way: every image stays on its source bar, so
  // the two copies coincide and touch each other.
  for (const double a : {0.5, -0.5}) {
    SCOPED_TRACE(a);
    ComputeRotated(kSource, 2, {0, 0}, At(0.3, 1), At(0.3 + a * kPi / 180, 1), images);
    ASSERT_EQ(images.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(images[k].Y, kSource[k % 2].Y);
      EXPECT_EQ(images[k].Z, kSource[k % 2].Z);
    }
    EXPECT_TRUE(AnyTwoBarsTouch(images));
  }
}

TEST(VBOBarTransform, Mirror) {
  std::vector<TColumnBarRec> images;
  struct TMirrorCase {
    const char* name;
    TVector2 a, b;
    TPos image;  // of the bar (0.1, 0.2)
  };
  const TMirrorCase cases[] = {
      {"axis parallel to z at y = 0.05", {0.05, -1}, {0.05, 3}, {0.0, 0.2}},
      {"axis parallel to y at z = 0.1", {5, 0.1}, {-2, 0.1}, {0.1, 0.0}},
      {"diagonal y = z", {0, 0}, {1, 1}, {0.2, 0.1}},
      // y + z = 0: (y, z) goes to (-z, -y).
      {"diagonal y = -z", {-0.5, 0.5}, {0.5, -0.5}, {-0.2, -0.1}},
      {"coinciding points", {0.3, 0.3}, {0.3, 0.3}, {0.1, 0.2}},
  };
  for (const TMirrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ComputeMirrored({{0.1f, 0.2f, 25}}, c.a, c.b, images);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0].Y, c.image.y, 1e-7);
    EXPECT_NEAR(images[0].Z, c.image.z, 1e-7);
    EXPECT_EQ(images[0].D, 25);
  }
}

}  // namespace vbo_bar_layout_test
