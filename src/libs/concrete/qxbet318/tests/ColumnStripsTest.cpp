// The column strips: half a circle and a segment against the circle-segment
// formula by hand, the strips that have no area, and the strip and layer
// models of a circular and a rectangular column.
#include "libs/concrete/qxbet318/ColumnStrips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct CircleStripCase {
  float r, y1, y2;
  double area, centroid;
};

// Segment beyond y = 50 of R = 100: R²·acos(0.5) − 50·√(100² − 50²) with
// centroid (2·√7500)³/(12·S); the band 0..50 is half the circle less it.
const double kSeg50 = 1e4 * std::acos(0.5) - 50 * std::sqrt(7500.0);
const double kSeg50Moment = std::pow(2 * std::sqrt(7500.0), 3) / 12;
const double kHalf = M_PI * 1e4 / 2;
const double kHalfMoment = kHalf * 400 / (3 * M_PI);

class CircleStripTable : public ::testing::TestWithParam<CircleStripCase> {};

TEST_P(CircleStripTable, AreaAndCentroid) {
  CircleStripCase c = GetParam();
  float area = -1, centroid = -1;
  CIRSTR(&c.r, &c.y1, &c.y2, &area, &centroid);
  EXPECT_NEAR(area, c.area, 1e-5 * std::max(1.0, c.area));
  EXPECT_NEAR(centroid, c.centroid, 1e-4 * std::max(1.0, std::fabs(c.centroid)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CircleStripTable,
    ::testing::Values(CircleStripCase{100, 0, 100, kHalf, 400 / (3 * M_PI)},        // half circle, 4R/(3π)
                      CircleStripCase{100, 50, 100, kSeg50, kSeg50Moment / kSeg50},  // segment
                      CircleStripCase{100, 0, 50, kHalf - kSeg50,
                                      (kHalfMoment - kSeg50Moment) / (kHalf - kSeg50)},  // band
                      CircleStripCase{100, 100, 100, 0, 100},                            // y1 at R: no area
                      CircleStripCase{0, 0, 10, 0, 5},                                   // no circle
                      CircleStripCase{-5, 0, 10, 0, 5}));

TEST(CircleStripBadInput, NaNGivesNoArea) {
  float r = 100, y1 = std::numeric_limits<float>::quiet_NaN(), y2 = 50, area = -1, centroid = -1;
  CIRSTR(&r, &y1, &y2, &area, &centroid);
  EXPECT_EQ(area, 0.0f);
  EXPECT_EQ(centroid, 0.0f);
}

TEST(ColumnModel, CircleOfNineStripsAndSevenLayers) {
  float D = 400, h = 0, a = 50, total = 0, side = 0;
  int32_t kind = 0, stripDim = 20, strips = 0, layerDim = 20, layers = 0;
  float sa[20], sz[20], sw[20], la[20], lz[20];
  BET_KLW_VM(&D, &h, &a, &total, &kind, &side, sa, sz, sw, &stripDim, &strips, la, lz, &layerDim, &layers);
  ASSERT_EQ(strips, 9);
  ASSERT_EQ(layers, 7);
  const double circle = M_PI * 200 * 200;
  double sum = 0, steel = 0;
  for (int i = 0; i < 9; ++i) {
    sum += sa[i];
    EXPECT_NEAR(sz[i], -sz[8 - i], 1e-3);  // mirrored
  }
  EXPECT_NEAR(sum, circle, 1e-5 * circle);
  EXPECT_NEAR(total, circle, 1e-5 * circle);
  const double levels[7] = {-150, -129.9038, -75, 0, 75, 129.9038, 150};
  for (int i = 0; i < 7; ++i) {
    steel += la[i];
    EXPECT_NEAR(lz[i], levels[i], 1e-3);
  }
  EXPECT_NEAR(steel, 0.08 * circle, 1e-5 * circle);
  EXPECT_NEAR(la[0], 0.08 * circle / 12, 1e-3);
}

TEST(ColumnModel, RectangleArrangementsAndArrayBounds) {
  float b = 300, h = 500, a = 40, total = 0, side = 1;
  int32_t kind = 2, stripDim = 1, strips = 0, layerDim = 10, layers = 0;
  float sa[1], sz[1], sw[1], la[10], lz[10];
  BET_KLW_VM(&b, &h, &a, &total, &kind, &side, sa, sz, sw, &stripDim, &strips, la, lz, &layerDim, &layers);
  ASSERT_EQ(strips, 1);
  EXPECT_EQ(sa[0], 150000.0f);
  EXPECT_EQ(sw[0], 300.0f);
  ASSERT_EQ(layers, 2);
  EXPECT_NEAR(la[0], 6000, 1e-3);
  EXPECT_NEAR(lz[0], 210, 1e-4);
  EXPECT_NEAR(lz[1], -210, 1e-4);
  kind = 1;  // one face, opposite the sign of the side value
  BET_KLW_VM(&b, &h, &a, &total, &kind, &side, sa, sz, sw, &stripDim, &strips, la, lz, &layerDim, &layers);
  ASSERT_EQ(layers, 1);
  EXPECT_NEAR(la[0], 12000, 1e-3);
  EXPECT_NEAR(lz[0], -210, 1e-4);
  kind = 4;  // 5/18 on each face, 1/18 at (h − 2a)/9 steps between
  BET_KLW_VM(&b, &h, &a, &total, &kind, &side, sa, sz, sw, &stripDim, &strips, la, lz, &layerDim, &layers);
  ASSERT_EQ(layers, 10);
  EXPECT_NEAR(la[0], 12000 * 5.0 / 18, 1e-3);
  EXPECT_NEAR(la[2], 12000.0 / 18, 1e-3);
  EXPECT_NEAR(lz[2], 420.0 / 9 * 3.5, 1e-3);
  EXPECT_NEAR(lz[9], -420.0 / 9 * 3.5, 1e-3);
  // Too small an array: nothing is written past it.
  layerDim = 9;
  la[9] = -1;
  BET_KLW_VM(&b, &h, &a, &total, &kind, &side, sa, sz, sw, &stripDim, &strips, la, lz, &layerDim, &layers);
  EXPECT_EQ(layers, 0);
  EXPECT_EQ(la[9], -1.0f);
  float nan = std::numeric_limits<float>::quiet_NaN();
  BET_KLW_VM(&nan, &h, &a, &total, &kind, &side, sa, sz, sw, &stripDim, &strips, la, lz, &layerDim, &layers);
  EXPECT_EQ(strips, 0);
  EXPECT_EQ(total, 0.0f);
}

}  // namespace
