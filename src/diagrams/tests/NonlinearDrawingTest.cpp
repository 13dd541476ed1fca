// The nonlinear function diagram drawn on a recording device of 640 x 480
// pixels: the world 1000 units wide and 750 high, the frame, tick steps and
// labels of a load-displacement curve, an axis of zero range, the curve
// itself, and a drawing between rebuilds that only puts the picture back
// and draws the slider over it; the widest value label found without
// formatting every value is the widest of them all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "diagrams/NonlinearDrawing.h"
#include "diagrams/tests/FunctionDrawingFixture.h"

namespace {

using fndraw_test::TFnFigure;
using fndraw_test::TFnFigureDevice;

constexpr int32_t kNlTestFrame = 68, kNlTestCurve1 = 12;

std::vector<TFnFigure> NlTestTextsAt(const TFnFigureDevice& d, double x) {
  std::vector<TFnFigure> r;
  for (const TFnFigure& f : d.Of("Text"))
    if (f.Pts[0].x == x) r.push_back(f);
  return r;
}

// Function 1: a displacement (component 1) on x from 0 to 1 against the
// load factor from 0 to 0.37.
void NlTestLoadDisplacement(TNonlinearCurves& c) {
  c.Points1 = {{0, 0}, {0.5f, 0.2f}, {1, 0.37f}};
  c.X1Min = 0, c.X1Max = 1, c.Y1Min = 0, c.Y1Max = 0.37f;
  c.Components = {1, kCurveLoadFactor, 0, 0};
  c.Shown1 = c.Slider1On = c.NewData = true;
}

TEST(NonlinearDrawing, WorldTickStepsAndLabels) {
  EXPECT_EQ(NlWorldHeight(640, 480), 750);
  EXPECT_EQ(NlWorldHeight(1000, 1000), 1000);
  struct TStepCase {
    double range, step;
  };
  for (const TStepCase& k : {TStepCase{0.37, 0.025}, {1, 0.1}, {0.5, 0.05}, {16, 1}, {17, 2}, {40, 2.5}, {2e6, 2e5}}) {
    SCOPED_TRACE(k.range);
    EXPECT_NEAR(NlTickStep(k.range), k.step, k.step * 1e-12);
  }
  EXPECT_EQ(NlAxisLabel(kCurveLoadFactor, nullptr, 1.23456), "1.23");
  EXPECT_EQ(NlAxisLabel(kCurveLoadFactor, nullptr, 0.025), "0.025");
  EXPECT_EQ(NlAxisLabel(kCurveIncrementNumber, nullptr, 2.5), "2");
  EXPECT_EQ(NlAxisLabel(kCurveIncrementNumber, nullptr, 3.5), "4");
}

// Nothing shown: the frame of 100 .. 900 by 75 .. 675 with its arrow
// heads, and nothing else.
TEST(NonlinearDrawing, AnEmptyDiagramIsTheFrame) {
  fndraw_test::NumberDrawColors();
  TFnFigureDevice dev(639, 479);
  TNonlinearCurves curves;
  TIgeRajz draw(&dev, nullptr, curves);
  draw.Draw();
  EXPECT_EQ(draw.WorldHeight, 750);
  EXPECT_EQ(draw.FrameLeft, 100);
  EXPECT_EQ(draw.FrameRight, 900);
  EXPECT_EQ(draw.FrameBottom, 75);
  EXPECT_EQ(draw.FrameTop, 675);
  const std::vector<TFnFigure> lines = dev.Lines(kNlTestFrame);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].Pts[0].x, 100);
  EXPECT_EQ(lines[0].Pts[1].x, 925);
  EXPECT_EQ(lines[3].Pts[1].y, 700);
  EXPECT_TRUE(dev.Of("Text").empty());
  EXPECT_TRUE(dev.Of("Polyline").empty());
}

// Y ticks every 0.025 from 0.025 to 0.35 (never the axis's ends), x ticks
// every 0.1 from 0 (an x axis labels its minimum) to 0.9 (1 lies at the
// axis end); the curve through the frame's corners, its first point twice.
TEST(NonlinearDrawing, ALoadDisplacementCurveWithItsTicks) {
  fndraw_test::NumberDrawColors();
  TFnFigureDevice dev(639, 479);
  TNonlinearCurves curves;
  NlTestLoadDisplacement(curves);
  TIgeRajz draw(&dev, nullptr, curves);
  draw.TakeCurves();
  draw.Draw();
  ASSERT_EQ(draw.FrameLeft, 100);
  ASSERT_EQ(draw.FrameBottom, 75);
  const std::vector<TFnFigure> yLabels = NlTestTextsAt(dev, 96);
  ASSERT_EQ(yLabels.size(), 14u);
  EXPECT_EQ(yLabels.front().Text, "0.025");
  EXPECT_EQ(yLabels.front().Pts[0].y, 75 + 41);  // 0.025 x 600 / 0.37 = 40.5
  EXPECT_EQ(yLabels.back().Text, "0.35");
  EXPECT_EQ(yLabels.front().Font, TColor(1000 + kNlTestCurve1));
  std::vector<std::string> xTexts;
  for (const TFnFigure& f : dev.Of("Text"))
    if (f.Pts[0].y == 71) xTexts.push_back(f.Text);
  EXPECT_EQ(xTexts, (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"}));
  const std::vector<TFnFigure> curve = dev.Of("Polyline");
  ASSERT_EQ(curve.size(), 1u);
  ASSERT_EQ(curve[0].Pts.size(), 4u);
  EXPECT_EQ(curve[0].Pts[0].x, 100);
  EXPECT_EQ(curve[0].Pts[1].y, 75);
  EXPECT_EQ(curve[0].Pts[2].x, 500);
  EXPECT_NEAR(curve[0].Pts[3].y, 675, 1e-3);
  EXPECT_EQ(curve[0].Pen, TColor(1000 + kNlTestCurve1));
}

// Every x the same: one label at the axis middle, a line across the plot
// in the function's colour, and no curve.
TEST(NonlinearDrawing, AnAxisOfZeroRange) {
  fndraw_test::NumberDrawColors();
  TFnFigureDevice dev(639, 479);
  TNonlinearCurves curves;
  NlTestLoadDisplacement(curves);
  curves.Points1 = {{0, 0}, {0, 0.2f}, {0, 0.37f}};
  curves.X1Max = 0;
  TIgeRajz draw(&dev, nullptr, curves);
  draw.TakeCurves();
  draw.Draw();
  EXPECT_EQ(draw.RangeX1, 0.0);
  EXPECT_TRUE(dev.Of("Polyline").empty());
  const std::vector<TFnFigure> across = dev.Lines(kNlTestCurve1);
  ASSERT_GE(across.size(), 2u);
  EXPECT_EQ(across[1].Pts[0].x, 500);
  EXPECT_EQ(across[1].Pts[0].y, 75);
  EXPECT_EQ(across[1].Pts[1].y, 675);
  const std::vector<TFnFigure> label = NlTestTextsAt(dev, 500);
  ASSERT_FALSE(label.empty());
  EXPECT_EQ(label[0].Text, "0");
  EXPECT_EQ(label[0].Pts[0].y, 75 - 18);
}

// Between rebuilds the picture is put back and only the slider drawn: at
// the middle of the data it stands on the point (0.5, 0.2) and reads it
// once, boxed; a drag beyond the curve holds it at the curve's end.
TEST(NonlinearDrawing, DrawingsBetweenRebuildsRestoreThePicture) {
  fndraw_test::NumberDrawColors();
  TFnFigureDevice dev(639, 479);
  TNonlinearCurves curves;
  NlTestLoadDisplacement(curves);
  TIgeRajz draw(&dev, nullptr, curves);
  int kept = 0, restored = 0;
  draw.KeepPicture = [&kept] { ++kept; };
  draw.RestorePicture = [&restored] { ++restored; };
  draw.TakeCurves();
  draw.Draw();
  EXPECT_EQ(kept, 1);
  EXPECT_FALSE(draw.Rebuild);
  dev.figures.clear();
  draw.Draw();
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(dev.Of("Polyline").empty());
  EXPECT_EQ(draw.Slider1X, 0.5f);
  ASSERT_EQ(draw.Readouts1.size(), 2u);  // the point ends one pair and starts the next
  const int32_t level = 75 + 324;         // 0.2 x 600 / 0.37 = 324.3
  int readoutLines = 0, boxes = 0;
  for (const TFnFigure& f : dev.figures) {
    if (f.Kind == "Line" && f.Pts[0].y == level && f.Pts[1].y == level && f.Style == TPenStyle::psDot) ++readoutLines;
    if (f.Kind == "Line" && f.Pen == TColor(1000 + kNlTestCurve1) && f.Style == TPenStyle::psSolid) ++boxes;
  }
  EXPECT_EQ(readoutLines, 1);
  EXPECT_GT(boxes, 0);
  ASSERT_FALSE(NlTestTextsAt(dev, 500).empty());
  EXPECT_EQ(NlTestTextsAt(dev, 500).back().Text, "0.5");
  // The grip spans the slider from the bottom axis to the readout (in the
  // pixels of the diagram's world).
  dev.AddViewport(0, 0, 639, 479, 0, 0, 1000, 750);
  const TPoint bottomPx = dev.WorldToDevice(500, 75), topPx = dev.WorldToDevice(500, level);
  EXPECT_NEAR(draw.Hot1X, bottomPx.x, 1);
  EXPECT_NEAR(draw.Hot1Y, (bottomPx.y + topPx.y) / 2, 1);
  EXPECT_NEAR(draw.Hot1HalfHeight, std::abs(bottomPx.y - topPx.y) / 2, 1);
  EXPECT_EQ(draw.SliderCursor(draw.Hot1X + 2, draw.Hot1Y), crSizeWE);
  EXPECT_EQ(draw.SliderCursor(draw.Hot1X + 3, draw.Hot1Y), crDefault);
  EXPECT_EQ(draw.SliderCursor(draw.Hot1X, draw.Hot1Y + draw.Hot1HalfHeight + 1), crDefault);
  draw.DragSlider(0, 100000);
  EXPECT_EQ(draw.Slider1X, 1.0f);
  EXPECT_FALSE(curves.NewData);
  draw.DragSlider(0, -100000);
  EXPECT_EQ(draw.Slider1X, 0.0f);
}

// The widest label of a curve's values, found run by run, is the widest of
// every value's label, whatever the values do: rise, fall, turn back, repeat,
// change the sign of a zero or hold a NaN. Widths differ by character, so
// that a wider label is not always a larger value.
TEST(NonlinearDrawing, TheWidestLabelIsThatOfEveryValue) {
  const auto fixed2 = [](float v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", double(v));
    return std::string(b);
  };
  const auto oneDigit = [](float v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.1g", double(v));
    return std::string(b);
  };
  const auto width = [](const std::string& s) {
    double w = 0;
    for (char c : s) w += 0.25 + 0.01 * (c % 13);
    return w;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::vector<float>> cases = {
      {},
      {0.5f},
      {0, 0.004f, 0.006f, 0.1f, 0.1f, 0.104f, 9.999f, 10.001f, 123.4f},
      {5, 4.996f, 4.994f, 1, -0.004f, -0.006f, -1, -11.111f},
      {-0.001f, -0.0f, 0.0f, 0.001f, 0.0f, -0.0f, -0.001f},
      {0.2f, nan, 0.3f, 7.77f, nan, nan, -8.88f},
      {1, 2, 3, 2, 1, 2, 3, 4, 3, 2},
  };
  // A snap-back path and a rough one of many points.
  std::vector<float> snap, rough;
  for (int32_t i = 0; i <= 5000; ++i) {
    const float t = float(i) / 5000;
    snap.push_back((3 * t - 4 * t * t * t) * 37.3f);
    rough.push_back(float(std::sin(i * 0.37) * 99.9 + std::cos(i * 1.3) * 0.05));
  }
  cases.push_back(snap);
  cases.push_back(rough);
  for (const auto& label : {std::function<std::string(float)>(fixed2), std::function<std::string(float)>(oneDigit)})
    for (size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE(k);
      const std::vector<float>& v = cases[k];
      double every = 0;
      for (float x : v) every = std::max(every, width(label(x)));
      EXPECT_EQ(NlWidestLabel(v.size(), [&](size_t i) { return v[i]; }, label, width), every);
    }
  // Coarse labels of a long rising run take a few steps per label.
  std::vector<float> rising(100000);
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = float(i) / 100000.0f;
  int32_t labelled = 0;
  const auto counted = [&](float x) {
    ++labelled;
    return oneDigit(x);
  };
  NlWidestLabel(rising.size(), [&](size_t i) { return rising[i]; }, counted, width);
  EXPECT_LT(labelled, 1000);
}

}  // namespace
