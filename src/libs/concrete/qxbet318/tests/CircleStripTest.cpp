// The circle strip: half a circle and a segment against the circle-segment
// formula by hand, and the strips that have no area.
#include "libs/concrete/qxbet318/CircleStrip.h"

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

}  // namespace
