// Picking a support among the figures of the beam drawing: the ordered index
// gives the same support as the scan in chain order, also where widths make
// figures overlap or a figure holds no number, and never a support added at
// a chain end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "design/rcbeam/beam/SupportPickIndex.h"

namespace {

// A figure between faces x1 and x2 around axis ax, from y 0 to 1.
TSupportPickBox Box(double x1, double ax, double x2, bool pickable = true) {
  return TSupportPickBox{x1, 0, x2, 1, ax, pickable};
}

struct TPickCase {
  const char* name;
  double x, y;
  int32_t expected;
};

// Supports at 0 (added), 2, 4 with a wide one at 5 whose faces reach from
// 3.5 to 6.5 (it covers the one at 4's right side), a figure of no number,
// and 10 (added).
std::vector<TSupportPickBox> Figures() {
  return {Box(-0.1, 0, 0.1, false), Box(1.9, 2, 2.1), Box(3.8, 4, 4.2), Box(3.5, 5, 6.5),
          Box(NAN, NAN, NAN),       Box(9.9, 10, 10.1, false)};
}

class SupportPick : public ::testing::TestWithParam<TPickCase> {};

TEST_P(SupportPick, TheIndexAnswersAsTheScanInChainOrder) {
  const TPickCase& c = GetParam();
  const std::vector<TSupportPickBox> boxes = Figures();
  TSupportPickIndex index;
  index.Build(boxes);
  const double ax = 0.05, ay = 0.05;
  EXPECT_EQ(FindSupportLinear(boxes, c.x, c.y, ax, ay), c.expected);
  EXPECT_EQ(index.Find(c.x, c.y, ax, ay), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SupportPick,
                         ::testing::Values(TPickCase{"AddedStartSupport", 0, 0.5, -1},
                                           TPickCase{"InsideTheRectangle", 2.05, 0.5, 1},
                                           TPickCase{"WithinTheAura", 2.14, 0.5, 1},
                                           TPickCase{"BeyondTheAura", 2.16, 0.5, -1},
                                           // The axis catches at any height.
                                           TPickCase{"AxisAboveTheFigure", 4.02, 7, 2},
                                           TPickCase{"AboveTheRectangleOffTheAxis", 4.15, 7, -1},
                                           // Both figures hit: the lower index wins.
                                           TPickCase{"OverlapTakesTheFirst", 4.1, 0.5, 2},
                                           TPickCase{"OnlyTheWideOne", 6, 0.5, 3},
                                           TPickCase{"Between", 8, 0.5, -1},
                                           TPickCase{"AddedEndSupport", 10, 0.5, -1},
                                           TPickCase{"NoNumber", NAN, 0.5, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every point along a long chain of uneven widths, some overlapping: the
// index and the scan agree everywhere.
TEST(SupportPickIndex, AgreesWithTheScanAlongAnUnevenChain) {
  std::vector<TSupportPickBox> boxes;
  for (int i = 0; i < 200; ++i) {
    const double x = i * 1.0, w = (i % 7) * 0.3;
    boxes.push_back(Box(x - w, x, x + 0.1 * (i % 3), i != 0 && i != 199));
  }
  TSupportPickIndex index;
  index.Build(boxes);
  int32_t mismatches = 0, hits = 0;
  for (int k = -100; k < 20100; ++k) {
    const double x = k * 0.01;
    for (double y : {0.5, 3.0}) {
      const int32_t a = FindSupportLinear(boxes, x, y, 0.02, 0.02), b = index.Find(x, y, 0.02, 0.02);
      mismatches += a != b;
      hits += a >= 0;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(hits, 1000);
}

}  // namespace
