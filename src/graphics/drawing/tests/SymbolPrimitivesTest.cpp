// Protects the symbol primitives of the model drawing: label angles, arrows and heads, doubled lines, springs, gaps and value label placement, read off a recording device (one world unit = one pixel).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"

namespace {

double Angle(double deg) { return TStdDrawing::LabelAngle(0, 0, std::cos(deg * M_PI / 180), std::sin(deg * M_PI / 180)); }

struct Figure {
  const char* name;
  std::function<void(TStdDrawing&)> draw;
  std::vector<std::string> log;
};

}  // namespace

TEST(SymbolPrimitives, LabelAngleReadsFromLeftOrUpward) {
  struct Case { double in, out; };
  for (const Case& c : std::vector<Case>{{0, 0}, {45, 45}, {105, 105}, {180, 360}, {200, 380},
                                         {268.5, 90}, {270, 90}, {271.5, 90}, {300, 300}}) {
    EXPECT_NEAR(Angle(c.in), c.out, 1e-9) << c.in;
  }
  EXPECT_EQ(TStdDrawing::LabelAngle(5, 5, 5, 5), 0);
}

TEST(SymbolPrimitives, FiguresOnAPlaneDevice) {
  const std::vector<Figure> figures = {
      {"arrow head", [](TStdDrawing& d) { d.DrawArrowHead(false, false, {0, 0}, {80, 0}); },
       {"Polyline 80,0 60,-5 60,5 80,0"}},
      {"double head lies inside the arrow", [](TStdDrawing& d) { d.DrawArrowHead(true, false, {0, 0}, {80, 0}); },
       {"Polyline 80,0 60,-5 60,5 80,0", "Polyline 60,0 40,-5 40,5 60,0"}},
      {"filled head", [](TStdDrawing& d) { d.DrawArrowHead(false, true, {0, 0}, {0, 80}); },
       {"Polyline 0,80 5,60 -5,60 0,80", "Polygon 0,80 5,60 -5,60"}},
      {"too short for a head", [](TStdDrawing& d) { d.DrawArrowHead(false, true, {0, 0}, {2, -2}); }, {}},
      {"triangle arrow", [](TStdDrawing& d) { d.DrawTriangleArrow(false, false, {0, 0}, {40, 0}, 4); },
       {"Polyline 40,0 0,-10 0,10 40,0"}},
      {"twin triangle arrow", [](TStdDrawing& d) { d.DrawTriangleArrow(true, false, {0, 0}, {40, 0}, 4); },
       {"Polyline 40,0 20,-5 20,5 40,0", "Polyline 20,0 0,-5 0,5 20,0"}},
      {"double line of a flat segment", [](TStdDrawing& d) { d.DrawDoubleLine({0, 0}, {40, 10}, 3); },
       {"Line 0,3 40,13", "Line 0,-3 40,7"}},
      {"double line of a steep segment", [](TStdDrawing& d) { d.DrawDoubleLine({0, 0}, {10, 40}, 3); },
       {"Line 3,0 13,40", "Line -3,0 7,40"}},
      {"spring", [](TStdDrawing& d) { d.DrawSpringSymbol({0, 0}, {40, 0}); },
       {"Polyline 0,0 16,0 18,5 22,-5 24,0 40,0"}},
      {"short spring is a line", [](TStdDrawing& d) { d.DrawSpringSymbol({0, 0}, {16, 0}); }, {"Line 0,0 16,0"}},
      {"gap of kind 1", [](TStdDrawing& d) { d.DrawGapSymbol({0, 0}, {50, 0}, 1); },
       {"Line 0,0 28,0", "Line 28,-5 28,5", "Line 32,-5 32,5", "Line 50,0 32,0"}},
      {"hooked gap", [](TStdDrawing& d) { d.DrawGapSymbol({0, 0}, {50, 0}, 0); },
       {"Polyline 0,0 24,0 28,5 32,0", "Polyline 50,0 36,0 32,-5 28,0"}},
      {"gap of 3 pixels draws nothing", [](TStdDrawing& d) { d.DrawGapSymbol({0, 0}, {3, 0}, 1); }, {}},
  };
  for (const Figure& f : figures) {
    TRecordingDevice dev;
    TStdDrawing d(&dev, nullptr, 0);
    f.draw(d);
    EXPECT_EQ(dev.log, f.log) << f.name;
  }
}

TEST(SymbolPrimitives, ValueLabelPlacements) {
  const TVector3 p1{0, 0, 0}, p2{10, 0, 0};
  struct Case { int32_t placement; std::string t1, t2; uint32_t parts; std::vector<std::string> log; };
  const std::vector<Case> cases = {
      {0, "a", "", kAllParts, {}},
      {11, "a", "", kAllParts, {}},
      {1, "a", "", kPartGeometry, {}},
      {1, " \t12", "", kAllParts, {"Text '12' 23,31 a0 h0 v8"}},
      {4, "a", "", kAllParts, {"Text 'a' 20,30 a0 h6 v6"}},
      {7, "a", "", kAllParts, {"Text 'a' 20,30 a0 h2 v8"}},
      // Equal texts: one centred text, except with placement 10.
      {3, "5", "5", kAllParts, {"Text '5' 40,30 a0 h6 v8"}},
      {10, "5", "5", kAllParts, {"Text '5' 20,30 a0 h0 v8", "Text '5' 60,30 a0 h2 v8"}},
      {5, "1", "2", kAllParts, {"Text '1' 20,30 a0 h0 v6", "Text '2' 60,30 a0 h2 v6"}},
  };
  for (const Case& c : cases) {
    TRecordingDevice dev;
    TStdDrawing d(&dev, nullptr, 0);
    d.Parts = c.parts;
    d.DrawValueLabel(c.placement, c.t1, 20, 30, 60, 30, c.t2, p1, p2);
    EXPECT_EQ(dev.log, c.log) << c.placement << " " << c.t1;
    if (c.placement == 3 || c.placement == 5 || c.placement == 10) {
      EXPECT_EQ(dev.TextAlignH, 0);
      EXPECT_EQ(dev.TextAlignV, 0);
    }
  }
  // Written from right to left, the ends swap their alignment.
  TRecordingDevice dev;
  TStdDrawing d(&dev, nullptr, 0);
  d.DrawValueLabel(3, "1", 60, 30, 20, 30, "2", p1, p2);
  EXPECT_EQ(dev.log, (std::vector<std::string>{"Text '1' 60,30 a360 h2 v8", "Text '2' 20,30 a360 h0 v8"}));
}

TEST(SymbolPrimitives, OpenGLTwinsInTheirLocalFrames) {
  const TVector3 o{0, 0, 0}, x80{80, 0, 0}, up{0, 1, 0};
  const std::vector<Figure> figures = {
      {"head", [&](TStdDrawing& d) { d.DrawArrowHead3D(o, x80, -1, -1, 16, false, false, up); },
       {"Line3D 60,5,0 60,-5,0", "Line3D 60,-5,0 80,0,0", "Line3D 80,0,0 60,5,0"}},
      {"twin filled head, wider", [&](TStdDrawing& d) { d.DrawArrowHead3D(o, x80, -1, -1, 8, true, true, up); },
       {"Polygon3D 60,10,0 60,-10,0 80,0,0", "Polygon3D 40,10,0 40,-10,0 60,0,0"}},
      {"triangle", [&](TStdDrawing& d) { d.DrawTriangleArrow3D(o, x80, 4, true, false, up); },
       {"Polygon3D 0,20,0 0,-20,0 80,0,0"}},
      {"twin triangle", [&](TStdDrawing& d) { d.DrawTriangleArrow3D(o, x80, 4, true, true, up); },
       {"Polygon3D 0,10,0 0,-10,0 40,0,0", "Polygon3D 40,10,0 40,-10,0 80,0,0"}},
      {"head along the plane direction draws nothing",
       [&](TStdDrawing& d) { d.DrawArrowHead3D(o, x80, -1, -1, 16, false, false, {1, 0, 0}); }, {}},
  };
  for (const Figure& f : figures) {
    TRecordingDevice dev;
    dev.Dimension = 1;
    TStdDrawing d(&dev, nullptr, 0);
    f.draw(d);
    EXPECT_EQ(dev.log, f.log) << f.name;
  }
}

TEST(SymbolPrimitives, OpenGLDoubleLineAndGapSquares) {
  TRecordingDevice dev;
  dev.Dimension = 1;
  TStdDrawing d(&dev, nullptr, 0);
  std::vector<TVector3> ends;
  d.DrawDoubleLine3D({0, 0, 0}, {100, 0, 0}, 3);
  ASSERT_EQ(dev.Count("Line3D"), 4);
  for (const auto& e : dev.log) {
    double ax, ay, az, bx, by, bz;
    ASSERT_EQ(std::sscanf(e.c_str(), "Line3D %lf,%lf,%lf %lf,%lf,%lf", &ax, &ay, &az, &bx, &by, &bz), 6);
    EXPECT_EQ(bx - ax, 100);
    EXPECT_NEAR(std::hypot(ay, az), 3, 0.6) << e;  // rounded to whole units in the log
  }
  // In the hidden-line mode the squares of a gap are filled first.
  for (uint8_t mode : {0, 1}) {
    TFakeView view;
    view.renderMode = mode;
    TRecordingDevice g;
    g.Dimension = 1;
    TStdDrawing gd(&g, nullptr, 0);
    gd.View = &view;
    gd.DrawGapSymbol3D({0, 0, 0}, {100, 0, 0}, 1);
    EXPECT_EQ(g.Count("Polygon3D"), mode == 1 ? 2 : 0);
    EXPECT_EQ(g.Count("Line3D"), 2 + 8);
  }
}
