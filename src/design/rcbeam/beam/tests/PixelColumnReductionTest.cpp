// Protects the reduction of a long curve to a few points per pixel column:
// each column keeps its lowest and highest point in their order along the
// curve, so the drawn line covers every column's vertical run; a vertical
// jump at a node (two points at one x) survives; a scale that is not
// positive keeps every point.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "design/rcbeam/beam/PixelColumnReduction.h"

namespace {

TEST(PixelColumnReduction, OneColumnKeepsItsLowestAndHighestInOrder) {
  // Column width 1: x 0.0 .. 0.9 all in column 0.
  const std::vector<TPlotPoint> line{{0.0, 2}, {0.1, 5}, {0.2, -1}, {0.3, 9}, {0.4, 3}, {0.5, 4}};
  const std::vector<TPlotPoint> r = ReduceToPixelColumns(line, 0, 1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_DOUBLE_EQ(r[0].Y, -1);  // the lowest comes first along the line
  EXPECT_DOUBLE_EQ(r[0].X, 0.2);
  EXPECT_DOUBLE_EQ(r[1].Y, 9);
  // The highest before the lowest keeps that order.
  const std::vector<TPlotPoint> down{{0.0, 2}, {0.1, 9}, {0.2, -1}, {0.3, 3}};
  const std::vector<TPlotPoint> d = ReduceToPixelColumns(down, 0, 1);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_DOUBLE_EQ(d[0].Y, 9);
  EXPECT_DOUBLE_EQ(d[1].Y, -1);
  // A flat column: one point.
  EXPECT_EQ(ReduceToPixelColumns({{0.0, 3}, {0.5, 3}}, 0, 1).size(), 1u);
}

TEST(PixelColumnReduction, PointsOfTheirOwnColumnsAndJumpsStay) {
  // A shear diagram jumping at x = 2 (two points at one x): every point is
  // the lowest or the highest of its column.
  const std::vector<TPlotPoint> line{{0, 10}, {1, 5}, {2, 0}, {2, -8}, {3, -12}};
  const std::vector<TPlotPoint> r = ReduceToPixelColumns(line, 0, 1);
  ASSERT_EQ(r.size(), line.size());
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_DOUBLE_EQ(r[i].X, line[i].X);
    EXPECT_DOUBLE_EQ(r[i].Y, line[i].Y);
  }
}

TEST(PixelColumnReduction, NoPositiveColumnWidthKeepsEveryPoint) {
  const std::vector<TPlotPoint> line{{0.0, 1}, {0.1, 2}, {0.2, 3}};
  for (double w : {0.0, -1.0, std::nan("")}) EXPECT_EQ(ReduceToPixelColumns(line, 0, w).size(), 3u) << w;
  EXPECT_TRUE(ReduceToPixelColumns({}, 0, 1).empty());
}

TEST(PixelColumnReduction, EveryColumnKeepsItsExtremes) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> y(-100, 100);
  std::vector<TPlotPoint> line;
  for (int i = 0; i < 20000; ++i) line.push_back({i * 0.013, y(gen)});
  const double w = 0.25;
  const std::vector<TPlotPoint> r = ReduceToPixelColumns(line, 0, w);
  EXPECT_LE(r.size(), 2 * size_t(std::ceil(line.back().X / w) + 1));
  struct TCol {
    double lo = 1e300, hi = -1e300;
  };
  auto columns = [w](const std::vector<TPlotPoint>& pts) {
    std::map<long, TCol> m;
    for (const TPlotPoint& p : pts) {
      TCol& c = m[long(std::floor(p.X / w))];
      c.lo = std::min(c.lo, p.Y);
      c.hi = std::max(c.hi, p.Y);
    }
    return m;
  };
  const auto a = columns(line), b = columns(r);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [k, c] : a) {
    const TCol& d = b.at(k);
    EXPECT_EQ(c.lo, d.lo);
    EXPECT_EQ(c.hi, d.hi);
  }
  // Along x in the line's order.
  for (size_t i = 1; i < r.size(); ++i) EXPECT_LE(r[i - 1].X, r[i].X);
}

}  // namespace
