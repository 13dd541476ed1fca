// Protects the surface result maps: the bands of a triangle tile it, iso-lines end on their
// level, the fan of triangles of an element, hatched and dotted end colours, the hidden-line
// cover, values a mechanism leaves undefined, three-state results, reliefs with refused
// points, and the value labels of an element.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "graphics/drawing/tests/RecordingDevice.h"

namespace {

// Keeps the filled polygons and the lines with their exact points.
class TMapCaptureDevice : public TRecordingDevice {
 public:
  struct TFill {
    std::vector<TVector3> pts;
    TColor colour;
    TBrushStyle style;
  };
  struct TStroke {
    TVector3 a, b;
    TColor colour;
    TPenStyle style;
    int32_t width;
  };
  std::vector<TFill> fills;
  std::vector<TStroke> strokes;
  // The base call comes first so that the text log is filled as well. The points are copied,
  // because p belongs to the caller, and the brush is read now, as it may change before the test
  // looks.
  void PolygonPlane(int32_t n, const TVector3* p, int32_t xc, int32_t yc) override {
    TRecordingDevice::PolygonPlane(n, p, xc, yc);
    fills.push_back({std::vector<TVector3>(p, p + n), Brush.Color, Brush.Style});
  }
  void Polygon3D(int32_t n, const TVector3* p) override {
    TRecordingDevice::Polygon3D(n, p);
    fills.push_back({std::vector<TVector3>(p, p + n), Brush.Color, Brush.Style});
  }
  void Line(double x1, double y1, double x2, double y2) override {
    TRecordingDevice::Line(x1, y1, x2, y2);
    strokes.push_back({{x1, y1, 0}, {x2, y2, 0}, Pen.Color, Pen.Style, Pen.Width});
  }
  void Line3D(const TVector3& a, const TVector3& b) override {
    TRecordingDevice::Line3D(a, b);
    strokes.push_back({a, b, Pen.Color, Pen.Style, Pen.Width});
  }
};

// Shoelace formula in x and y, so z is ignored; the absolute value makes the winding irrelevant.
// For the 10 x 10 square the sum is 200 and the area 100.
double MapPolygonArea(const std::vector<TVector3>& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TVector3& a = p[i];
    const TVector3& b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return std::abs(s) / 2;
}

// The linear value over a triangle at a point of its plane.
double MapValueAt(const TVector3 (&t)[3], const double (&w)[3], const TVector3& p) {
  // Finds the barycentric weights of p and blends the vertex values with them. d is twice the
  // signed area of the triangle, 33 for the one used below, and must not be zero, so a degenerate
  // triangle cannot be passed.
  const double d = (t[1].y - t[2].y) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].y - t[2].y);
  const double l0 = ((t[1].y - t[2].y) * (p.x - t[2].x) + (t[2].x - t[1].x) * (p.y - t[2].y)) / d;
  const double l1 = ((t[2].y - t[0].y) * (p.x - t[2].x) + (t[0].x - t[2].x) * (p.y - t[2].y)) / d;
  return l0 * w[0] + l1 * w[1] + (1 - l0 - l1) * w[2];
}

// A drawing wired to its own view and device. d keeps the addresses of dev and view, so a scene
// must stay where it was built and not be copied, and dev has to be declared before d.
struct TMapScene {
  TResultFakeView view;
  TMapCaptureDevice dev;
  TStdDrawing d{&dev, nullptr, 0};
  TMapScene() {
    ApplyColorScheme(0, 0);
    d.View = &view;
    d.Parts = kPartFaces | kPartLabels;
    view.results = TFakeResults(0, 1, 11);  // levels 0, 1, ..., 10
    dev.penInLog = true;
    dev.styleInLog = true;
  }
  // The current element: a 10 x 10 square (k = 4) or a right triangle (k = 3) in the x-y plane.
  void Element(int32_t k) {
    const std::vector<TVector3> corners =
        k == 4 ? std::vector<TVector3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}
               : std::vector<TVector3>{{0, 0, 0}, {12, 0, 0}, {0, 12, 0}};
    TVector3 c{};
    // Points are numbered from 1 around the outline: corners at odd places, mid-sides at even
    // ones, the centre last. For k = 4, corners are 1, 3, 5, 7 and the centre is 9. A values
    // vector starts at 0, so values[2] belongs to point 3, the second corner.
    for (int32_t i = 0; i < k; ++i) {
      const TVector3 a = corners[size_t(i)], b = corners[size_t((i + 1) % k)];
      d.WorldPts[size_t(2 * i + 1)] = a;
      d.WorldPts[size_t(2 * i + 2)] = {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
      c = {c.x + a.x / k, c.y + a.y / k, 0};
    }
    d.WorldPts[size_t(2 * k + 1)] = c;
    // Equal screen and world points keep drawn coordinates comparable with the model's.
    // CornerCount is the number of outline points, mid-sides included: 8 for the square, 6 for the
    // triangle.
    d.ScreenPts = d.WorldPts;
    d.CornerCount = 2 * k;
    d.CurSurface[0] = uint8_t(k);
  }
};

struct TTriangleCase {
  const char* name;
  double w[3];
};

// Band b lies between Level(b) and Level(b + 1), and Level(1) is 0. So 9.5, 1.5 and 0.2 fall in
// bands 10, 2 and 1, which asks for ten pieces, while -3 and 14 reach the open bands 0 and 11 and
// ask for twelve.
const std::vector<TTriangleCase> kTriangleCases = {
    {"one band", {2.2, 2.5, 2.7}},
    {"apex high over many bands", {9.5, 1.5, 0.2}},
    {"middle vertex between", {1.1, 7.3, 4.4}},
    {"vertices on levels", {5, 3, 1}},
    {"below and above the scale", {-3, 14, 4}},
    {"two equal", {6.5, 0.5, 6.5}},
    {"tiny spread across a level", {3 - 1e-12, 3 + 1e-12, 3}},
};

}  // namespace

TEST(SurfaceMaps, BandsOfATriangleTileIt) {
  const TVector3 tri[3] = {{0, 0, 0}, {7, 1, 0}, {2, 5, 0}};
  const double whole = MapPolygonArea({tri[0], tri[1], tri[2]});
  for (const auto& c : kTriangleCases) {
    SCOPED_TRACE(c.name);
    TMapScene s;
    const TFakeResults& r = s.view.results;
    // Mode 3 fills the bands, mode 2 in the next test draws the lines between them.
    s.d.BandTriangle(3, tri[0], c.w[0], tri[1], c.w[1], tri[2], c.w[2]);
    const int32_t hi = std::max({r.LevelIndex(c.w[0]), r.LevelIndex(c.w[1]), r.LevelIndex(c.w[2])});
    const int32_t lo = std::min({r.LevelIndex(c.w[0]), r.LevelIndex(c.w[1]), r.LevelIndex(c.w[2])});
    ASSERT_EQ(int32_t(s.dev.fills.size()), hi - lo + 1);
    double sum = 0;
    for (size_t k = 0; k < s.dev.fills.size(); ++k) {
      const auto& f = s.dev.fills[k];
      const int32_t band = hi - int32_t(k);  // from the top band down
      EXPECT_EQ(f.colour, ScaleColor(band));
      sum += MapPolygonArea(f.pts);
      // Every corner of the piece lies within its band's levels.
      for (const TVector3& p : f.pts) {
        const double v = MapValueAt(tri, c.w, p);
        // Band 0 has no level below it and the top band, Count(), none above, so each is checked
        // on one side only.
        if (band >= 1) {
          EXPECT_GE(v, r.Level(band) - 1e-9);
        }
        if (band < r.Count()) {
          EXPECT_LE(v, r.Level(band + 1) + 1e-9);
        }
      }
    }
    // Together with the limits on each piece, an equal total area shows that the bands leave no
    // gap and do not overlap.
    EXPECT_NEAR(sum, whole, 1e-9 * whole);
  }
}

TEST(SurfaceMaps, IsoLinesEndOnTheirLevel) {
  const TVector3 tri[3] = {{0, 0, 0}, {7, 1, 0}, {2, 5, 0}};
  for (const auto& c : kTriangleCases) {
    SCOPED_TRACE(c.name);
    TMapScene s;
    const TFakeResults& r = s.view.results;
    s.d.BandTriangle(2, tri[0], c.w[0], tri[1], c.w[1], tri[2], c.w[2]);
    const int32_t hi = std::max({r.LevelIndex(c.w[0]), r.LevelIndex(c.w[1]), r.LevelIndex(c.w[2])});
    const int32_t lo = std::min({r.LevelIndex(c.w[0]), r.LevelIndex(c.w[1]), r.LevelIndex(c.w[2])});
    // A line separates two neighbouring bands, so there is one fewer than there are bands: values
    // in bands 10 to 1 give nine lines. Each takes the colour of the band above it.
    ASSERT_EQ(int32_t(s.dev.strokes.size()), hi - lo);
    EXPECT_TRUE(s.dev.fills.empty());
    for (size_t k = 0; k < s.dev.strokes.size(); ++k) {
      const auto& l = s.dev.strokes[k];
      const int32_t level = hi - int32_t(k);
      EXPECT_NEAR(MapValueAt(tri, c.w, l.a), r.Level(level), 1e-9);
      EXPECT_NEAR(MapValueAt(tri, c.w, l.b), r.Level(level), 1e-9);
      EXPECT_EQ(l.colour, ScaleColor(level));
      EXPECT_EQ(l.width, 2);
    }
  }
}

TEST(SurfaceMaps, AnElementIsAFanOfTwiceItsCornerCountTriangles) {
  for (int32_t k : {3, 4}) {
    TMapScene s;
    s.view.displayKind = 3;
    s.Element(k);
    // One constant value puts every triangle in a single band, so each gives exactly one fill and
    // the fills count the triangles: 8 for the square, 6 for the triangle, with areas 100 and 12 x
    // 12 / 2 = 72.
    const std::vector<float> values(size_t(2 * k + 1), 4.5f);
    s.d.DrawSurfaceMap(values, 0, 1);
    EXPECT_EQ(int32_t(s.dev.fills.size()), 2 * k) << k;
    double sum = 0;
    for (const auto& f : s.dev.fills) sum += MapPolygonArea(f.pts);
    EXPECT_NEAR(sum, k == 4 ? 100.0 : 72.0, 1e-9);
    EXPECT_EQ(s.dev.Pen.Style, TPenStyle::psSolid);
  }
}

TEST(SurfaceMaps, EndColoursAreHatchedAndTheLowestIsoLineDotted) {
  TMapScene s;
  s.view.displayKind = 3;
  s.Element(4);
  s.view.results.colours[1] = 30;  // band 1 takes the other end colour
  // Below the scale (band 0, palette 0) at the corners, band 1 (palette 30) elsewhere.
  const std::vector<float> values = {-1, 0.5f, -1, 0.5f, -1, 0.5f, -1, 0.5f, 0.5f};
  s.d.DrawSurfaceMap(values, 0, 1);
  ASSERT_FALSE(s.dev.fills.empty());
  for (const auto& f : s.dev.fills) {
    EXPECT_EQ(f.style, TBrushStyle::bsBDiagonal);
    EXPECT_TRUE(f.colour == ScaleColor(0) || f.colour == ScaleColor(30));
  }
  EXPECT_EQ(ScaleBrushStyle(15), TBrushStyle::bsSolid);
  EXPECT_EQ(s.dev.BkMode, 0) << "the background mode is put back";

  // A second scene starts with empty lists and an unused pen, so nothing from the filled map
  // reaches the iso-line checks.
  TMapScene iso;
  iso.view.displayKind = 2;
  iso.Element(4);
  iso.view.results.colours[1] = 0;  // the level between band 0 and band 1 takes palette 0
  iso.d.DrawSurfaceMap(values, 0, 1);
  ASSERT_FALSE(iso.dev.strokes.empty());
  for (const auto& l : iso.dev.strokes) EXPECT_EQ(l.style, TPenStyle::psDot);
  EXPECT_EQ(iso.dev.Pen.Style, TPenStyle::psSolid);
}

TEST(SurfaceMaps, HiddenLineIsoLinesFirstCoverTheElement) {
  TMapScene s;
  s.view.displayKind = 2;
  s.view.renderMode = 1;
  s.Element(4);
  const std::vector<float> values = {0, 2, 4, 6, 8, 6, 4, 2, 4};
  s.d.DrawSurfaceMap(values, 0, 1);
  ASSERT_FALSE(s.dev.fills.empty());
  // The cover is one polygon through all 8 outline points, mid-sides included, in colour 60. It
  // stays the only fill, as the iso-lines themselves are strokes.
  EXPECT_EQ(s.dev.fills[0].pts.size(), 8u);
  EXPECT_EQ(s.dev.fills[0].colour, DrawColor(60));
  EXPECT_EQ(s.dev.fills.size(), 1u);
  EXPECT_FALSE(s.dev.strokes.empty());
}

TEST(SurfaceMaps, UndefinedValuesLeaveOnlyTheirTrianglesEmpty) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, -inf}) {
    TMapScene s;
    s.view.displayKind = 3;
    s.Element(4);
    std::vector<float> values(9, 4.5f);
    values[2] = bad;  // corner 2 belongs to two triangles of the fan
    s.d.DrawSurfaceMap(values, 0, 1);
    // The square's fan has 8 triangles. The two that share the bad corner are dropped and 6
    // remain, so one undefined value does not blank the whole element.
    EXPECT_EQ(s.dev.fills.size(), 6u);
    TMapScene iso;
    iso.view.displayKind = 2;
    iso.Element(4);
    values[8] = bad;  // the centre: no triangle has a value
    iso.d.DrawSurfaceMap(values, 0, 1);
    EXPECT_TRUE(iso.dev.strokes.empty());
  }
}

TEST(SurfaceMaps, AThreeStateTriangleWithOneCornerAtTwoIsWhollyInItsBand) {
  TMapScene s;
  s.view.displayKind = 3;
  s.view.results.component = 162;
  s.Element(3);
  // Interpolation from 2 down to 0 would split the triangles at corner 1 into several bands. A
  // three-state result gives each triangle one state instead, hence six fills for six triangles.
  // The value 1 at corner 3 changes nothing, since the other points of its triangles are 0.
  const std::vector<float> values = {2, 0, 0, 0, 1, 0, 0};  // corner 1 at 2
  s.d.DrawSurfaceMap(values, 0, 1);
  // The two triangles at corner 1 are band 2; the others, with no corner near 2 and not all
  // near 1, band 0... which the fake scale puts in band 1 (level 0).
  int32_t twos = 0;
  for (const auto& f : s.dev.fills) twos += f.colour == ScaleColor(s.view.results.LevelIndex(2));
  EXPECT_EQ(twos, 2);
  EXPECT_EQ(s.dev.fills.size(), 6u);
}

namespace {
class TRefusingDrawing : public TStdDrawing {
 public:
  using TStdDrawing::TStdDrawing;
  // Zero is refused too, not just negative values. v comes by reference, but this override leaves
  // it unchanged.
  bool AcceptMapValue(double& v) override { return v > 0; }
};
}  // namespace

TEST(SurfaceMaps, AReliefKeepsRefusedPointsOnTheElement) {
  TResultFakeView view;
  TMapCaptureDevice dev;
  // The device is set to three dimensions so that the fills carry the z of the relief. The element
  // is laid out by hand because TMapScene holds a plain TStdDrawing, which cannot refuse values.
  dev.Dimension = 1;
  TRefusingDrawing d{&dev, nullptr, 0};
  ApplyColorScheme(0, 0);
  d.View = &view;
  d.Parts = kPartFaces;
  view.displayKind = 5;
  view.results.component = 18;
  const std::array<TVector3, 3> corners = {TVector3{0, 0, 0}, {12, 0, 0}, {0, 12, 0}};
  for (int i = 0; i < 3; ++i) {
    const TVector3 a = corners[size_t(i)], b = corners[size_t((i + 1) % 3)];
    d.WorldPts[size_t(2 * i + 1)] = a;
    d.WorldPts[size_t(2 * i + 2)] = {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
  }
  d.WorldPts[7] = {4, 4, 0};
  d.ScreenPts = d.WorldPts;
  d.CornerCount = 6;
  d.CurSurface[0] = 3;
  // Corner 2 is refused (not positive); the others rise by 2 x their value.
  const std::vector<float> values = {3, 3, -2, 3, 3, 3, 3};
  d.DrawSurfaceMap(values, 0, 2);
  ASSERT_FALSE(dev.fills.empty());
  bool sawCorner2 = false;
  for (const auto& f : dev.fills)
    for (const TVector3& p : f.pts) {
      // Exact comparison works because the relief moves points only along z, leaving x and y of a
      // corner untouched.
      if (p.x == 12 && p.y == 0) {
        sawCorner2 = true;
        EXPECT_EQ(p.z, 0) << "the refused corner stays on the element";
      }
      if (p.x == 0 && p.y == 0) {
        EXPECT_EQ(p.z, 6) << "an accepted corner rises by 2 x 3";
      }
    }
  // Without this check the loop could pass by never meeting the refused corner.
  EXPECT_TRUE(sawCorner2);
  // The raised outline: one segment per boundary piece, in colour 70.
  int32_t outline = 0;
  for (const auto& l : dev.strokes) outline += l.colour == DrawColor(70);
  EXPECT_EQ(outline, 6);
}

TEST(SurfaceMaps, FailedReinforcementDesignBlanksTheTriangleAndMarksThePoint) {
  TMapScene s;
  s.view.displayKind = 3;
  s.view.results.component = 81;
  s.view.results.drawingKind = 8;
  s.d.CurIndex = 5;
  // The key starts with the element number, so it is found only because CurIndex is 5 as well.
  s.view.results.status[{5, 1, 1}] = 3;  // corner 1, slot 1
  s.Element(4);
  s.d.Parts |= kPartDetails;
  const std::vector<float> values(9, 4.5f);
  s.d.DrawSurfaceMap(values, 0, 1);
  int32_t blank = 0, banded = 0;
  // The conditional yields the counter itself, so the increment lands on blank or banded. Of the 8
  // triangles, 2 touch the failed corner and 6 keep their band.
  for (const auto& f : s.dev.fills) (f.colour == DrawColor(1) ? blank : banded)++;
  EXPECT_EQ(blank, 2);  // the two triangles at corner 1
  EXPECT_EQ(banded, 6);
  EXPECT_GE(s.dev.Count("Rect "), 2);  // a cross-box marker per blank triangle's failed point
}

TEST(SurfaceMaps, MarkedValueLabelsSkipOnlyAValueThatReadsAsZero) {
  TMapScene s;
  s.view.switches[72] = true;
  s.Element(4);
  std::vector<uint8_t> marks(9, 1);
  // Point 2 is below what a label can show; points 1 and 3 must still be labelled.
  const std::vector<float> values = {1, 1e-7f, 3, 0, 0, 0, 0, 0, 0};
  s.d.DrawSurfaceValues(2, 0, 0, nullptr, marks, values, 0);
  int texts = 0;
  for (const auto& e : s.dev.log) texts += e.rfind("Text", 0) == 0;
  EXPECT_EQ(texts, 2);
  EXPECT_EQ(s.dev.Count("Text '1.000000' 0,0"), 1);
  EXPECT_EQ(s.dev.Count("Text '3.000000' 10,0"), 1);
  EXPECT_EQ(s.dev.Count("Rect "), 2);
}

TEST(SurfaceMaps, ValueLabelPlacements) {
  struct Case {
    int32_t placement;
    std::vector<float> values;
    std::vector<std::string> texts;
  };
  // Every label stands at the centre, 5,5. Placement 1 shows the first value and 2 stacks the
  // first two, told apart by v8 and v0. Of 1, -9, 9 and 2, placement 0 picks the largest
  // magnitude, -1 picks 9 and -2 picks -9; -4 shows 9 again, but with v0.
  const std::vector<Case> cases = {
      {1, {7, 0, 0, 0, 0, 0, 0, 0, 0}, {"Text '7.000000' 5,5 a0 h6 v6"}},
      {2, {7, 8, 0, 0, 0, 0, 0, 0, 0}, {"Text '7.000000' 5,5 a0 h6 v8", "Text '8.000000' 5,5 a0 h6 v0"}},
      {0, {1, -9, 9, 2, 0, 0, 0, 0, 0}, {"Text '-9.000000' 5,5 a0 h6 v6"}},  // the first of equal magnitudes
      {-1, {1, -9, 9, 2, 0, 0, 0, 0, 0}, {"Text '9.000000' 5,5 a0 h6 v8"}},
      {-2, {1, -9, 9, 2, 0, 0, 0, 0, 0}, {"Text '-9.000000' 5,5 a0 h6 v0"}},
      {-4, {1, -9, 9, 2, 0, 0, 0, 0, 0}, {"Text '9.000000' 5,5 a0 h6 v0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement);
    TMapScene s;
    s.Element(4);
    s.d.DrawSurfaceValues(2, 0, -1, nullptr, {}, c.values, c.placement);
    std::vector<std::string> texts;
    for (const auto& e : s.dev.log)
      if (e.rfind("Text", 0) == 0) texts.push_back(e);
    EXPECT_EQ(texts, c.texts);
  }
}
