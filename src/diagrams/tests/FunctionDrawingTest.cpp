// The function drawing: the value grid for ranges that start at, cross or
// miss zero, value labels on the zero line and at the right end, drop lines,
// the title's room, the colours outside the table, the position marker, and
// long curves drawn per pixel column with the same extent in every column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "diagrams/FunctionDrawing.h"
#include "diagrams/Functions.h"
#include "diagrams/PlotColumns.h"
#include "diagrams/tests/FunctionDrawingFixture.h"
#include "foundation/settings/ProgramStartup.h"

namespace {

using fndraw_test::TFnFigure;
using fndraw_test::TFnFigureDevice;

int32_t FnTestFunction(TFunctions& f, const std::vector<std::pair<float, float>>& pts, uint8_t markAll = 0) {
  const int32_t i = f.AddFunction("f", nullptr, 5, true, 6, false);
  for (auto [x, y] : pts) f.AddPoint(i, markAll, x, y);
  f.Finish(i);
  return i;
}

struct TGridCase {
  float lo, hi;
  std::vector<double> lines;
  bool zeroLine;
};

TEST(FunctionDrawing, GridStepsForRangesAtAcrossAndAwayFromZero) {
  const std::vector<TGridCase> cases = {
      {0, 10, {0, 2.5, 5, 7.5, 10}, true},
      {-1, 10, {0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20}, true},
      {-5, 10, {-5, -2.5, 0, 2.5, 5, 7.5, 10, 12.5, 15}, true},
      {-10, 4, {-10, -7.5, -5, -2.5, 0, 2.5, 5, 7.5, 10}, true},
      {2, 10, {2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
      {0, 0, {-1, -0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1}, true},  // all zero: -1 ... 1
  };
  for (const TGridCase& c : cases) {
    TFunctions f;
    FnTestFunction(f, {{0, c.lo}, {10, c.hi}});
    TFnFigureDevice dev;
    TFunctionDrawing d(&dev, nullptr);
    d.Viewport = dev.view;
    d.SetFunctions(&f);
    d.MinPosition = 0;
    d.MaxPosition = 10;
    d.MinValue = c.lo;
    d.MaxValue = c.hi;
    d.Paint(kAllParts);
    std::vector<double> values;
    for (const TFnFigure& g : dev.Lines(kFnColorGrid))
      if (g.Pts[0].y == g.Pts[1].y) values.push_back((g.Pts[0].y - d.PlotBottom) / d.ScaleY + d.MinValue);
    ASSERT_EQ(values.size(), c.lines.size()) << c.lo << " " << c.hi;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.lines[i], 1e-4) << c.lo << " " << c.hi;
    const std::vector<TFnFigure> zero = dev.Lines(kFnColorZeroLine);
    bool zeroDrawn = false;
    for (const TFnFigure& z : zero)
      if (z.Pts[0].y == z.Pts[1].y && std::fabs(z.Pts[0].y - d.ZeroY) < 1e-9) zeroDrawn = true;
    EXPECT_EQ(zeroDrawn, c.zeroLine) << c.lo << " " << c.hi;
  }
}

// A plot lies on the views' background colour, not on the marked objects'.
TEST(FunctionDrawing, PlotIsClearedInTheViewBackground) {
  TFunctions f;
  FnTestFunction(f, {{0, 1}, {10, 2}});
  TFnFigureDevice dev;
  TFunctionDrawing d(&dev, nullptr);
  d.Viewport = dev.view;
  d.SetFunctions(&f);
  d.TakeRangeFromData(true, true);
  d.Paint(kAllParts);
  EXPECT_EQ(dev.clears, 1);
  EXPECT_EQ(dev.ClearColor, TColor(1001));
}

TEST(FunctionDrawing, LayoutLeavesRoomForTitleLines) {
  TFunctions f;
  FnTestFunction(f, {{0, 1}, {10, 2}});
  TFnFigureDevice dev;
  TFunctionDrawing d(&dev, nullptr);
  d.Viewport = dev.view;
  d.SetFunctions(&f);
  d.TakeRangeFromData(true, true);
  d.Paint(kAllParts);
  // 400 - 12 x (1 + 1.5); below: 12 x (0 + 1.2); left and right: the width of "n".
  EXPECT_DOUBLE_EQ(d.PlotTop, 370);
  EXPECT_DOUBLE_EQ(d.PlotBottom, 14.4);
  EXPECT_DOUBLE_EQ(d.PlotLeft, 6);
  EXPECT_DOUBLE_EQ(d.PlotRight, 594);
  // The default title is the current function's name, centred over the plot.
  const std::vector<TFnFigure> titles = dev.Of("Markup");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].Text, "f");
  EXPECT_DOUBLE_EQ(titles[0].Pts[0].x, (6 + 594 - 6) / 2.0);
  EXPECT_EQ(titles[0].Font, TColor(1000 + kFnColorTitle));
  f.Title = "a|b";
  f.Footer = "c";
  d.Paint(kAllParts);
  EXPECT_DOUBLE_EQ(d.PlotTop, 358);
  EXPECT_DOUBLE_EQ(d.PlotBottom, 26.4);
}

TEST(FunctionDrawing, ColoursOutsideTheTableAreTheZeroLineColour) {
  fndraw_test::NumberDrawColors();
  EXPECT_EQ(TFunctionDrawing::ColorOf(0), TColor(1068));
  EXPECT_EQ(TFunctionDrawing::ColorOf(113), TColor(1068));
  EXPECT_EQ(TFunctionDrawing::ColorOf(-3), TColor(1068));
  EXPECT_EQ(TFunctionDrawing::ColorOf(1), TColor(1001));
  EXPECT_EQ(TFunctionDrawing::ColorOf(112), TColor(1112));
}

std::vector<TLabelRec> FnTestLabels(const TFunctionDrawing& d) {
  std::vector<TLabelRec> r;
  for (int32_t i = 1; i <= d.Labels.Count(); ++i) {
    TLabelRec l;
    d.Labels.Get(i, l);
    r.push_back(l);
  }
  return r;
}

TEST(FunctionDrawing, ZeroTextOnTheZeroLineMakesNoLabel) {
  TFnFigureDevice dev;
  TFunctionDrawing d(&dev, nullptr);
  d.Viewport = dev.view;
  {
    TFunctions f;
    FnTestFunction(f, {{0, 0}, {5, 5}, {10, 0}});  // valley 0, peak 5, valley 0
    d.SetFunctions(&f);
    d.TakeRangeFromData(true, true);
    d.Paint(kAllParts);
    const std::vector<TLabelRec> l = FnTestLabels(d);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].Text.Get(), "5");
    // Centred on x 5: MapX(5) = 6 + 5 x 58.8 = 300, less half of "5".
    EXPECT_FLOAT_EQ(+l[0].Left, 297);
    EXPECT_EQ(+l[0].Color, 6);
  }
  {
    TFunctions f;
    FnTestFunction(f, {{0, 1e-6f}, {5, 5}, {10, 1e-6f}});
    d.SetFunctions(&f);
    d.MinValue = 0;
    dev.figures.clear();
    d.Paint(kAllParts);
    const std::vector<TLabelRec> l = FnTestLabels(d);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].Text.Get(), FunctionValueText(nullptr, double(1e-6f)));
    // A valley label a hair above the zero line hangs from it.
    EXPECT_FLOAT_EQ(+l[0].Top, float(d.ZeroY));
    EXPECT_FLOAT_EQ(+l[0].Bottom, float(d.ZeroY - 12));
    // The last one stops a hundredth of the plot width short of its right end.
    const double w = 6.0 * l[2].Text.Get().size();
    EXPECT_FLOAT_EQ(+l[2].Left, float(d.PlotRight - d.PlotWidth / 100 - w));
    EXPECT_FLOAT_EQ(+l[2].Right, float(d.WorldWidth));
    // Drawn, left aligned at the top, in the function's label colour.
    int texts = 0;
    for (const TFnFigure& t : dev.Of("Text"))
      if (t.Font == TColor(1006)) ++texts;
    EXPECT_EQ(texts, 3);
  }
}

TEST(FunctionDrawing, PlateauGetsOneLabelInItsMiddle) {
  TFunctions f;
  FnTestFunction(f, {{0, 0}, {1, 2}, {2, 2}, {3, 2}, {4, 0}});  // codes 5 2 4 2 5
  TFnFigureDevice dev;
  TFunctionDrawing d(&dev, nullptr);
  d.Viewport = dev.view;
  d.SetFunctions(&f);
  d.TakeRangeFromData(true, true);
  d.Paint(kAllParts);
  const std::vector<TLabelRec> l = FnTestLabels(d);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].Text.Get(), "2");
  EXPECT_FLOAT_EQ(+l[0].Left, float(d.MapX(2) - 3));
  // Above the plateau at the top of the plot.
  EXPECT_FLOAT_EQ(+l[0].Bottom, float(d.MapY(2)));
}

TEST(FunctionDrawing, MarkedPointsGetDropLinesExceptTheFirst) {
  TFunctions f;
  FnTestFunction(f, {{0, 4}, {5, 6}, {10, 2}}, 1);
  TFnFigureDevice dev;
  TFunctionDrawing d(&dev, nullptr);
  d.Viewport = dev.view;
  d.SetFunctions(&f);
  d.TakeRangeFromData(true, true);
  d.MinValue = 0;
  d.Paint(kAllParts);
  std::vector<double> dropXs;
  for (const TFnFigure& g : dev.Lines(kFnColorFrame))
    if (g.Pts[0].x == g.Pts[1].x && std::fabs(g.Pts[1].y - d.ZeroY) < 1e-9 && g.Pts[0].y != d.ZeroY)
      dropXs.push_back(g.Pts[0].x);
  EXPECT_EQ(dropXs, (std::vector<double>{d.MapX(5), d.MapX(10)}));
  EXPECT_EQ(dev.Lines(5).size(), 2u);  // the curve's two segments in its line colour
}

TEST(FunctionDrawing, MarkerInvertsAndMovesWithoutRepaint) {
  TFunctions f;
  FnTestFunction(f, {{0, -1}, {10, 1}});
  TFnFigureDevice dev;
  TFunctionDrawing d(&dev, nullptr);
  d.Viewport = dev.view;
  d.SetFunctions(&f);
  d.TakeRangeFromData(true, true);
  d.Paint(kAllParts);
  dev.figures.clear();
  RubberBandPenMode = TPenMode::pmNotXor;
  d.Position = 5;
  d.DrawPositionMarker(&dev, false);
  d.Position = 7.5;
  d.DrawPositionMarker(&dev, true);
  const std::vector<TFnFigure> lines = dev.Lines(15);
  ASSERT_EQ(lines.size(), 3u);  // the first, then the first again and the new one
  EXPECT_EQ(lines[1].Pts[0].x, lines[0].Pts[0].x);
  EXPECT_DOUBLE_EQ(lines[2].Pts[0].x, d.MapX(7.5));
  for (const TFnFigure& l : lines) EXPECT_EQ(l.Mode, TPenMode::pmNotXor);
  EXPECT_EQ(dev.Pen.Mode, TPenMode::pmCopy);
  EXPECT_EQ(d.PrevPosition, 7.5);
  EXPECT_EQ(dev.clears, 1);  // no repaint of the plot
  EXPECT_EQ(d.MarkerX, dev.MapX(d.MapX(7.5)));
  // Pixels back to positions, kept inside the range.
  EXPECT_NEAR(d.PixelToPosition(dev.MapX(d.MapX(2.5))), 2.5, 0.02);
  EXPECT_EQ(d.PixelToPosition(-50), 0);
  EXPECT_EQ(d.PixelToPosition(5000), 10);
}

TEST(PlotColumns, KeepsFirstSmallestLargestAndLastOfEachColumn) {
  const std::vector<TPoint2D> pts = {{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 3},  // column 0
                                     {1.1, 4},                                // column 1
                                     {2.2, 7}, {2.5, 7},                      // column 2, equal values
                                     {3.0, 1}, {3.5, 9}, {3.7, 5}};           // column 3, first is smallest
  std::vector<TPoint2D> out;
  ReduceToPixelColumns(pts.data(), pts.size(), [&](size_t i) { return int32_t(std::floor(pts[i].x)); }, out);
  const std::vector<TPoint2D> want = {{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 3}, {1.1, 4},
                                      {2.2, 7}, {2.5, 7}, {3.0, 1}, {3.5, 9}, {3.7, 5}};
  EXPECT_EQ(out, want);
  // Inner points that are no extreme go.
  const std::vector<TPoint2D> many = {{0.1, 2}, {0.2, 3}, {0.3, 8}, {0.4, 4}, {0.5, 0}, {0.6, 5}, {0.7, 6}};
  ReduceToPixelColumns(many.data(), many.size(), [](size_t) { return 0; }, out);
  EXPECT_EQ(out, (std::vector<TPoint2D>{{0.1, 2}, {0.3, 8}, {0.5, 0}, {0.7, 6}}));
}

TEST(FunctionDrawing, LongCurveHasTheSameExtentInEveryPixelColumn) {
  TFunctions f;
  const int32_t i = f.AddFunction("long", nullptr, 5, false, 6, false);
  const int n = 100000;
  for (int j = 0; j < n; ++j) {
    const double x = 10.0 * j / (n - 1);
    f.AddPoint(i, j % 40 == 0 ? 1 : 0, float(x), float(std::sin(3 * x) + 0.3 * std::sin(997 * x)));
  }
  f.Finish(i);
  TFnFigureDevice dev;
  TFunctionDrawing d(&dev, nullptr);
  d.Viewport = dev.view;
  d.SetFunctions(&f);
  d.TakeRangeFromData(true, true);
  d.Paint(kAllParts);
  const std::vector<TFnFigure> poly = dev.Of("Polyline");
  ASSERT_EQ(poly.size(), 1u);
  const std::vector<TPoint2D>& kept = poly[0].Pts;
  EXPECT_LT(kept.size(), size_t(4 * 601));
  // Every point's pixel column spans the same pixel rows in the kept line.
  std::map<int32_t, std::pair<int32_t, int32_t>> all, drawn;
  const auto span = [&](std::map<int32_t, std::pair<int32_t, int32_t>>& m, double x, double y) {
    const int32_t c = dev.MapX(x), r = dev.MapY(y);
    auto [it, fresh] = m.try_emplace(c, r, r);
    if (!fresh) it->second = {std::min(it->second.first, r), std::max(it->second.second, r)};
  };
  for (int j = 1; j <= n; ++j) span(all, d.MapX(f.GetX(i, j)), d.MapY(f.GetY(i, j)));
  for (const TPoint2D& p : kept) span(drawn, p.x, p.y);
  EXPECT_EQ(all, drawn);
  EXPECT_EQ(kept.front().x, d.MapX(0));
  EXPECT_DOUBLE_EQ(kept.back().y, d.MapY(f.GetY(i, n)));
  // Drop lines: per pixel column at most one each side of the zero line,
  // reaching every marked point of that column (the first point has none).
  std::map<std::pair<int32_t, bool>, double> reach;
  size_t drops = 0;
  for (const TFnFigure& g : dev.Lines(kFnColorFrame))
    if (g.Pts[0].x == g.Pts[1].x && g.Pts[1].y == d.ZeroY && g.Pts[0].y != d.ZeroY) {
      ++drops;
      auto [it, fresh] = reach.try_emplace({dev.MapX(g.Pts[0].x), g.Pts[0].y > d.ZeroY}, g.Pts[0].y);
      EXPECT_TRUE(fresh);
    }
  EXPECT_LT(drops, size_t(2 * 601));
  for (int j = 41; j <= n; j += 40) {
    const double y = d.MapY(f.GetY(i, j));
    const auto it = reach.find({dev.MapX(d.MapX(f.GetX(i, j))), y >= d.ZeroY});
    ASSERT_NE(it, reach.end()) << j;
    EXPECT_GE(std::fabs(it->second - d.ZeroY), std::fabs(y - d.ZeroY) - 1e-9) << j;
  }
}

}  // namespace
