// Protects the geometry of the beam drawing: the band stack with hidden
// bands, the page extent, the horizontal mapping (never an infinite scale),
// the symmetric ranges of the force and result bands, and the beam depth of
// the support band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/rcbeam/beam/BeamBandLayout.h"

namespace {

constexpr TBeamBandOptions kAll{1, 1, 1, 1, 1, 1, 1};

void ExpectRect(const TRajzRect& r, double x1, double y1, double x2, double y2) {
  EXPECT_DOUBLE_EQ(r.X1, x1);
  EXPECT_DOUBLE_EQ(r.Y1, y1);
  EXPECT_DOUBLE_EQ(r.X2, x2);
  EXPECT_DOUBLE_EQ(r.Y2, y2);
}

TEST(BeamBandLayout, AllBandsShownStackUpwardsWithGaps) {
  const TVVPMinMax p = LayoutBands(kAll);
  ASSERT_EQ(p[0].size(), 7u);
  for (int i = 0; i < 7; ++i) ExpectRect(p[0][size_t(i)], 0, 1.35 * i, 4, 1.35 * i + 1);
  ASSERT_EQ(p[1].size(), 1u);
  ExpectRect(p[1][0], -0.2, -0.2, 1.6, 0.8);
  const TPageExtent e = PageExtent(p[0]);
  EXPECT_DOUBLE_EQ(e.Y1, 0);
  EXPECT_DOUBLE_EQ(e.Y2, 6 * 1.35 + 1);
}

TEST(BeamBandLayout, HidingTheShearBandMovesTheBandsAboveItDown) {
  TBeamBandOptions v = kAll;
  v[kBandShear] = 0;
  const TVVPMinMax p = LayoutBands(v);
  // Band 3 takes the place of band 4, which takes none of its own any more.
  ExpectRect(p[0][3], 0, 3 * 1.35, 4, 3 * 1.35 + 1);
  for (int i = 4; i < 7; ++i) ExpectRect(p[0][size_t(i)], 0, 1.35 * (i - 1), 4, 1.35 * (i - 1) + 1);
}

TEST(BeamBandLayout, DefaultsKeepTheEmptyBandsPlaceOnlyWhenShown) {
  // Without design results bands 0, 2 and 4 are off: the shown bands 1, 3,
  // 5 and 6 stack from the bottom, the hidden ones share the next place.
  const TVVPMinMax p = LayoutBands(kDefaultBandOptions);
  ExpectRect(p[0][0], 0, 0, 4, 1);
  ExpectRect(p[0][1], 0, 0, 4, 1);
  ExpectRect(p[0][3], 0, 1.35, 4, 2.35);
  ExpectRect(p[0][5], 0, 2.7, 4, 3.7);
  ExpectRect(p[0][6], 0, 4.05, 4, 5.05);
  EXPECT_EQ(HighestVisibleBand(kDefaultBandOptions), 6);
}

TEST(BeamBandLayout, BandsAboveTheHighestShownOneCopyItsRectangle) {
  // The support band hidden: the page ends at the moment band's top.
  TBeamBandOptions v = kAll;
  v[kBandSupports] = 0;
  const TVVPMinMax p = LayoutBands(v);
  ExpectRect(p[0][6], 0, 5 * 1.35, 4, 5 * 1.35 + 1);
  EXPECT_DOUBLE_EQ(PageExtent(p[0]).Y2, 5 * 1.35 + 1);
  EXPECT_EQ(HighestVisibleBand(v), 5);
  // Nothing shown: the rectangles of the stack stay as they were made.
  const TVVPMinMax none = LayoutBands(TBeamBandOptions{});
  for (const TRajzRect& r : none[0]) ExpectRect(r, 0, 0, 4, 1);
}

TEST(BeamBandLayout, HorizontalMappingTakesTheSmallerScale) {
  const TRajzRect band{0, 0, 4, 1};
  // Supports on the end points: both give the same mapping, 4 / 10.
  TBandXMap m = HorizontalMapping(band, 0, 10, 0, 10);
  EXPECT_DOUBLE_EQ(m.K, 0.4);
  EXPECT_DOUBLE_EQ(m.Map(5), 2);
  // Points reach further than the supports: the points' scale is smaller.
  m = HorizontalMapping(band, -1, 11, 0, 10);
  EXPECT_DOUBLE_EQ(m.K, 4.0 / 12);
  EXPECT_DOUBLE_EQ(m.X0, -1);
  EXPECT_DOUBLE_EQ(m.XEnd, 11);
  // Supports reach further: theirs.
  m = HorizontalMapping(TRajzRect{1, 0, 5, 1}, 0, 10, -2, 14);
  EXPECT_DOUBLE_EQ(m.K, 0.25);
  EXPECT_DOUBLE_EQ(m.Map(-2), 1);
  EXPECT_DOUBLE_EQ(m.Map(14), 5);
}

TEST(BeamBandLayout, AChainWithoutLengthNeverGivesAnInfiniteScale) {
  const TRajzRect band{0, 0, 4, 1};
  struct Case {
    double p1, p2, s1, s2, k;
  } cases[] = {
      {3, 3, 3, 3, 0},                                           // one point, one support
      {0, 10, 5, 5, 0.4},                                        // one support: the points decide
      {2, 2, 0, 8, 0.5},                                         // one x of points: the supports decide
      {0, std::numeric_limits<double>::quiet_NaN(), 0, 4, 1.0},  // damaged point x
  };
  for (const Case& c : cases) {
    const TBandXMap m = HorizontalMapping(band, c.p1, c.p2, c.s1, c.s2);
    EXPECT_TRUE(std::isfinite(m.K)) << c.p1 << " " << c.p2;
    EXPECT_DOUBLE_EQ(m.K, c.k) << c.p1 << " " << c.p2;
    EXPECT_TRUE(std::isfinite(m.Map(c.p1)));
  }
}

TEST(BeamBandLayout, SymmetricRanges) {
  struct Case {
    double min, max, eMin, eMax;
  } cases[] = {
      {0, 0, 0, 0}, {2, 5, -5, 5}, {-5, -2, -5, 5}, {-3, 7, -7, 7}, {-7, 3, -7, 7}, {-4, 4, -4, 4}, {0, 3, -3, 3},
  };
  for (const Case& c : cases) {
    double a = c.min, b = c.max;
    SymmetricRange(a, b);
    EXPECT_DOUBLE_EQ(a, c.eMin) << c.min << " " << c.max;
    EXPECT_DOUBLE_EQ(b, c.eMax) << c.min << " " << c.max;
  }
}

TEST(BeamBandLayout, VerticalMappingOfAnEmptyRangeKeepsScaleOne) {
  const TRajzRect band{0, 2, 4, 3};
  TBandYMap m = VerticalMapping(band, -5, 5);
  EXPECT_DOUBLE_EQ(m.S, 0.1);
  EXPECT_DOUBLE_EQ(m.Map(0), 2.5);
  EXPECT_TRUE(m.Straddles());
  // A diagram that is zero everywhere: (0, 0), drawn on the bottom edge,
  // no zero line.
  m = VerticalMapping(band, 0, 0);
  EXPECT_DOUBLE_EQ(m.S, 1);
  EXPECT_DOUBLE_EQ(m.Map(0), 2);
  EXPECT_FALSE(m.Straddles());
}

TEST(BeamBandLayout, ForceBandRanges) {
  const TValueRange none{};
  struct Case {
    int32_t t;
    TValueRange d;
    bool design;
    TValueRange m4, m5;
    double eMin, eMax;
  } cases[] = {
      {5, {-120, 80}, false, none, none, -120, 120},
      {3, {-40, 60}, false, none, none, -60, 60},
      {5, {0, 0}, false, none, none, 0, 0},  // zero everywhere
      {4, {7, 7}, false, none, none, -14, 14},  // constant torsion: twice its value
      {4, {-3, -3}, false, none, none, -6, 6},
      {5, {7, 7}, false, none, none, -7, 7},    // only torsion doubles
      {5, {-100, 50}, true, {-130, 0}, {0, 90}, -130, 130},  // widened by the design moments
      {5, {-100, 50}, false, {-130, 0}, {0, 90}, -100, 100},  // not without results
      {9, {-100, 50}, false, none, none, -1, 1},  // unknown type: (0, 1) made symmetric
      {21, {-30, 20}, true, {-500, 0}, none, -30, 30},  // design shear: not widened
  };
  for (const Case& c : cases) {
    const TValueRange r = ForceBandRange(c.t, c.d, c.design, c.m4, c.m5);
    EXPECT_DOUBLE_EQ(r.Min, c.eMin) << "t " << c.t;
    EXPECT_DOUBLE_EQ(r.Max, c.eMax) << "t " << c.t;
  }
}

TEST(BeamBandLayout, ResultBandRanges) {
  TResultExtremes e{};
  // Longitudinal steel: the governing curves (6 to 9) give ±12; a
  // component curve (t19) only from zero to 15 replaces it, one to 10 does not.
  e[6] = {-12, 0};
  e[7] = {0, 9};
  e[19] = {0, 15};
  e[20] = {0, 10};
  TValueRange r = ResultBandRange(0, e);
  EXPECT_DOUBLE_EQ(r.Min, 0);
  EXPECT_DOUBLE_EQ(r.Max, 15);
  e[19] = {0, 11};
  r = ResultBandRange(0, e);
  EXPECT_DOUBLE_EQ(r.Min, -12);
  EXPECT_DOUBLE_EQ(r.Max, 12);
  // All curves zero: (0, 0).
  r = ResultBandRange(0, TResultExtremes{});
  EXPECT_DOUBLE_EQ(r.Min, 0);
  EXPECT_DOUBLE_EQ(r.Max, 0);

  // Stirrup spacing: the largest of t3 and t14..t18, each from zero.
  e = {};
  e[3] = {0.1, 0.2};
  e[16] = {0.05, 0.3};
  r = ResultBandRange(1, e);
  EXPECT_DOUBLE_EQ(r.Min, 0);
  EXPECT_DOUBLE_EQ(r.Max, 0.3);

  // Torsion moment and torsion steel as they are; a constant non-zero
  // result c gives (-|2c|, |2c|), the curve at three quarters or one quarter.
  e = {};
  e[26] = {-20, 35};
  e[25] = {4, 4};
  r = ResultBandRange(2, e);
  EXPECT_DOUBLE_EQ(r.Min, -20);
  EXPECT_DOUBLE_EQ(r.Max, 35);
  r = ResultBandRange(3, e);
  EXPECT_DOUBLE_EQ(r.Min, -8);
  EXPECT_DOUBLE_EQ(r.Max, 8);
  EXPECT_DOUBLE_EQ(VerticalMapping({0, 0, 4, 1}, r.Min, r.Max).Map(4), 0.75);
  e[25] = {-4, -4};
  r = ResultBandRange(3, e);
  EXPECT_DOUBLE_EQ(VerticalMapping({0, 0, 4, 1}, r.Min, r.Max).Map(-4), 0.25);
  r = ResultBandRange(7, e);
  EXPECT_DOUBLE_EQ(r.Min, 0);
  EXPECT_DOUBLE_EQ(r.Max, 1);
}

TEST(BeamBandLayout, SupportBandDepth) {
  const TRajzRect band{0, 10, 4, 11};
  // A 0.5 m deep beam over a 20 m chain at 4 / 20: 0.1 of the band, o = 0.35.
  TSupportBandGeometry g = SupportBandGeometry(band, 0.5, -0.15, 19.85);
  EXPECT_NEAR(g.O, 0.35, 1e-12);
  EXPECT_DOUBLE_EQ(g.YBot, 10.25);
  EXPECT_NEAR(g.YTop, 10.35, 1e-12);
  EXPECT_NEAR(g.YMid, 10.30, 1e-12);
  EXPECT_DOUBLE_EQ(g.YDim, 10.8);
  // Deeper than the chain length over the band width: 0.4 of the band.
  g = SupportBandGeometry(band, 3, 0, 5);
  EXPECT_DOUBLE_EQ(g.O, 0.65);
  EXPECT_DOUBLE_EQ(g.YTop, 10.65);
  EXPECT_DOUBLE_EQ(g.YMid, 10.45);
  // A chain without length or a height that is not a number: 0.65 as well.
  EXPECT_DOUBLE_EQ(SupportBandGeometry(band, 0.5, 2, 2).O, 0.65);
  EXPECT_DOUBLE_EQ(SupportBandGeometry(band, std::nan(""), 0, 5).O, 0.65);
}

}  // namespace
