// Protects the reduction of a long curve to a few points per pixel column:
// each column keeps its lowest and highest point in their order along the
// curve, so the drawn line covers every column's vertical run; a vertical
// jump at a node (two points at one x) survives; a scale that is not
// positive keeps every point. Columns split once for many lines keep what
// the reducer keeps of each line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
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

// The same points reduced line by line and through columns split once: equal
// point for point, at ties, on column bounds, with values that are not
// numbers (first in a column or inside it), infinities and signed zeros.
TEST(PixelColumnReduction, ColumnsSplitOnceKeepWhatTheReducerKeeps) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> level(-3, 3);  // few levels: many ties
  struct TCase {
    const char* name;
    double left, width;
    std::vector<double> x, y;
  };
  std::vector<TCase> cases = {
      {"ties", 0, 1, {0, 0.2, 0.4, 0.6, 1.0, 1.5, 2.0, 2.0, 2.5}, {1, 1, 0, 0, 5, 5, 5, 2, 2}},
      {"first is not a number", 0, 1, {0, 0.1, 0.2, 1.1, 1.2}, {nan, -4, 9, 3, nan}},
      {"inner not a number, infinities", 0, 1, {0, 0.1, 0.2, 0.3, 1.0, 1.1}, {2, nan, -inf, inf, 0, nan}},
      {"signed zeros", 0, 1, {0, 0.3, 0.6, 1.0, 1.2}, {0.0, -0.0, 0.0, -0.0, 0.0}},
      {"bounds", 0.1, 0.1, {0.1, 0.2, 0.30000000000000004, 0.3, 0.4, 0.5}, {1, 2, 3, 4, 5, 6}},
      {"no width", 0, 0, {0, 0.1, 0.2}, {3, 1, 2}},
      {"not a width", 0, nan, {0, 0.1, 0.2}, {3, 1, 2}},
  };
  TCase dense{"dense", -0.37, 0.013, {}, {}};
  for (int i = 0; i < 5000; ++i) {
    dense.x.push_back(i * 0.0021);
    dense.y.push_back(level(gen) * 0.5);
  }
  cases.push_back(dense);
  for (const TCase& k : cases) {
    std::vector<TPlotPoint> line;
    for (size_t i = 0; i < k.x.size(); ++i) line.push_back({k.x[i], k.y[i]});
    const std::vector<TPlotPoint> once = ReduceToPixelColumns(line, k.left, k.width);
    // Reduced from the second point on: the columns' values start at the first point kept.
    const size_t from = 1;
    TPixelColumnRuns runs;
    SplitPixelColumns(from, k.x.size(), k.left, k.width, [&](size_t i) { return k.x[i]; }, runs);
    std::vector<TPlotPoint> split, low, high;
    std::vector<double> buffer, buffer2;
    // In two parts, as on two threads.
    const size_t half = runs.Columns() / 2;
    std::vector<TPlotPoint> second;
    ReducePixelColumns(
        runs, half, runs.Columns(), [&](size_t i) { return k.y[i]; },
        [&](size_t i, double y) { second.push_back({k.x[i], y}); }, buffer);
    ReducePixelColumns(
        runs, 0, half, [&](size_t i) { return k.y[i]; }, [&](size_t i, double y) { split.push_back({k.x[i], y}); },
        buffer);
    split.insert(split.end(), second.begin(), second.end());
    // The pair of lines: the values and their negatives.
    ReducePixelColumnPair(
        runs, 0, runs.Columns(), [&](size_t i) { return k.y[i]; }, [&](size_t i) { return -k.y[i]; },
        [&](size_t i, double y) { low.push_back({k.x[i], y}); }, [&](size_t i, double y) { high.push_back({k.x[i], -y}); },
        buffer, buffer2);
    const std::vector<TPlotPoint> tail =
        ReduceToPixelColumns(std::vector<TPlotPoint>(line.begin() + from, line.end()), k.left, k.width);
    const auto same = [&](const std::vector<TPlotPoint>& r, const std::vector<TPlotPoint>& want, const char* what) {
      ASSERT_EQ(r.size(), want.size()) << k.name << " " << what;
      for (size_t i = 0; i < r.size(); ++i) {
        const std::string at = std::string(k.name) + " " + what + " " + std::to_string(i);
        EXPECT_EQ(r[i].X, want[i].X) << at;
        EXPECT_TRUE(r[i].Y == want[i].Y || (std::isnan(r[i].Y) && std::isnan(want[i].Y))) << at;
        EXPECT_EQ(std::signbit(r[i].Y), std::signbit(want[i].Y)) << at;
      }
    };
    same(split, tail, "line");
    same(low, tail, "first of a pair");
    // The negated line keeps the same points, the order of its extremes aside.
    std::vector<TPlotPoint> negated(line.begin() + from, line.end());
    for (TPlotPoint& p : negated) p.Y = -p.Y;
    std::vector<TPlotPoint> want = ReduceToPixelColumns(negated, k.left, k.width);
    for (TPlotPoint& p : want) p.Y = -p.Y;
    same(high, want, "second of a pair");
    // Three lines in one pass: the values, their negatives and the values again.
    std::vector<TPlotPoint> lines[3];
    ReducePixelColumnLines(
        runs, 0, runs.Columns(), 3, [&](size_t j, size_t i) { return j == 1 ? -k.y[i] : k.y[i]; },
        [&](size_t j, size_t i, double y) { lines[j].push_back({k.x[i], j == 1 ? -y : y}); }, buffer);
    same(lines[0], tail, "first of three");
    same(lines[1], want, "second of three");
    same(lines[2], tail, "third of three");
    EXPECT_FALSE(once.empty()) << k.name;
  }
}

}  // namespace
