// The interpolation routines of VBC 1990: the line through two points,
// the headed bilinear table and the six-breakpoint table, inside, below and
// above their headers, and the inputs they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

constexpr float kRoutinesTol = 1.0e-4f;

TEST(VbcIntpol, LineThroughTwoPointsAndCoincidentAbscissae) {
  struct Row {
    float x1, x2, x, y1, y2, y;
  } rows[] = {
      {0, 10, 2.5f, 1, 5, 2.0f},     // inside: 1 + 2.5 * 0.4
      {0, 10, -5, 1, 5, -1.0f},      // extrapolated below along the same line
      {0, 10, 20, 1, 5, 9.0f},       // and above
      {3, 3, 100, 7, 9, 7.0f},       // x1 = x2 gives y1 for any x
      {3, 3.0000005f, 9, 7, 9, 7.0f} // |x2 - x1| below 1.0e-6 counts as coincident
  };
  for (const Row& r : rows) {
    float y = -99;
    VBC_INTPOL(&r.x1, &r.x2, &r.x, &r.y1, &r.y2, &y);
    EXPECT_NEAR(y, r.y, kRoutinesTol) << r.x1 << " " << r.x2 << " " << r.x;
  }
}

// x breakpoints 10, 20, 40 (p = 3) and y breakpoints 1, 2 (q = 2), stored
// column by column; A(1, 1) carries a value that must never be read.
//          x = 10  20  40
//   y = 1      5   7  11
//   y = 2      6  10  18
const float kHeadedTable[] = {999, 1, 2, 10, 5, 6, 20, 7, 10, 40, 11, 18};

TEST(VbcLookupIntpol, BilinearInsideBelowAndAboveTheHeaders) {
  struct Row {
    float x, y, value;
  } rows[] = {
      {15, 1.5f, 7.0f},   // t1 = 6, t2 = 8, halfway
      {30, 1, 9.0f},      // second column interval: 7 + 10 * 0.2
      {20, 2, 10.0f},     // a breakpoint pair gives its table value
      {5, 1, 4.0f},       // x below the header: first two columns extrapolated, 5 - 5 * 0.2
      {50, 2, 22.0f},     // x above: last two columns, 10 + 30 * 0.4
      {10, 0, 4.0f},      // y below: 5 - 1 * (6 - 5)
      {40, 3, 25.0f},     // y above: 11 + 2 * (18 - 11)
      {50, 0.5f, 8.5f},   // both outside: t1 = 13, t2 = 22, 13 - 0.5 * 9
  };
  const int32_t p = 3, q = 2;
  for (const Row& r : rows) {
    float value = -1;
    int32_t status = -1;
    LOOKUP_INTPOL(kHeadedTable, &p, &q, &r.x, &r.y, &value, &status);
    EXPECT_EQ(status, 0) << r.x << " " << r.y;
    EXPECT_NEAR(value, r.value, kRoutinesTol) << r.x << " " << r.y;
  }
}

TEST(VbcLookupIntpol, ValueNotAboveZeroOrUnusableInputGivesStatusOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const float* table;
    int32_t p, q;
    float x, y;
  } rows[] = {
      {kHeadedTable, 3, 2, 10, -4},    // 5 - 5 * 1 = 0 exactly: not greater than 0
      {kHeadedTable, 3, 2, -100, 1},   // 5 - 110 * 0.2 = -17
      {kHeadedTable, 1, 2, 10, 1},     // one x breakpoint has no interval
      {kHeadedTable, 3, 0, 10, 1},     // nor none on y
      {kHeadedTable, -3, 2, 10, 1},
      {kHeadedTable, 3, 2, nan, 1},
      {kHeadedTable, 3, 2, 10, inf},
      {nullptr, 3, 2, 10, 1},
  };
  for (const Row& r : rows) {
    float value = -1;
    int32_t status = -1;
    LOOKUP_INTPOL(r.table, &r.p, &r.q, &r.x, &r.y, &value, &status);
    EXPECT_EQ(status, 1) << r.p << " " << r.q << " " << r.x << " " << r.y;
    EXPECT_EQ(value, 0.0f);
  }
}

TEST(VbcBreakpointLookup, IntervalsInsideAtABreakpointBelowAndAbove) {
  const float xs[vbc::kBreakpoints] = {1, 2, 4, 8, 16, 32};
  const float ys[vbc::kBreakpoints] = {10, 20, 30, 40, 50, 60};
  struct Row {
    float x, y;
  } rows[] = {
      {3, 25.0f},           // interval 2..4
      {4.0005f, 30.0025f},  // within the slack of X(3): the first match, interval 2..4, not 4..8 (30.00125)
      {0, 0.0f},            // below X(1) - 0.001: first interval extrapolated, 10 - 1 * 10
      {40, 65.0f},          // above X(6) + 0.001: last interval, 50 + 24 * 0.625
      {32, 60.0f},
  };
  for (const Row& r : rows) EXPECT_NEAR(vbc::LookupBreakpoints(xs, ys, r.x), r.y, kRoutinesTol) << r.x;
}

TEST(VbcIntexpol, LineEvaluatedAtAbscissae) {
  const float x1 = 1, y1 = 2, x2 = 3, y2 = 6;  // slope 2, intercept 0
  const float xs[3] = {0, 1.5f, -2};
  float ys[3] = {-9, -9, -9};
  const int32_t n = 3;
  int32_t status = -1;
  INTEXPOL(&x1, &y1, &x2, &y2, xs, ys, &n, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(ys[0], 0.0f, kRoutinesTol);
  EXPECT_NEAR(ys[1], 3.0f, kRoutinesTol);
  EXPECT_NEAR(ys[2], -4.0f, kRoutinesTol);

  // Coincident abscissae: status 1, nothing written.
  ys[0] = -9;
  INTEXPOL(&x1, &y1, &x1, &y2, xs, ys, &n, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ys[0], -9.0f);

  // No abscissae: nothing written, success.
  const int32_t none = 0;
  INTEXPOL(&x1, &y1, &x2, &y2, nullptr, nullptr, &none, &status);
  EXPECT_EQ(status, 0);
}

TEST(VbcRelease, IsThreePointEighteen) {
  float release = 0;
  REL_INFO_VBC1990B(&release);
  EXPECT_EQ(release, 3.18f);
}

}  // namespace
