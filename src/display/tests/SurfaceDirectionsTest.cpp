// Protects what the surface result drawings point with: principal directions of forces and stresses
// (segments scaled by the model's largest value, coloured by band, compressive ones marked), their
// three-label form, crack directions, and the design force pairs labelled at an element's centre.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/DrawFelIge.h"
#include "foundation/settings/ColorSchemes.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/tests/ModelFixture.h"

namespace {

// Every stroke with its pen, and every text with its place.
class TDirectionDevice : public TRecordingDevice {
 public:
  struct TStroke {
    TVector3 a, b;
    TColor colour;
    int32_t width;
    TPenStyle style;
  };
  struct TText {
    std::string text;
    double x, y;
  };
  std::vector<TStroke> strokes;
  std::vector<TText> texts;
  void Line(double x1, double y1, double x2, double y2) override {
    TRecordingDevice::Line(x1, y1, x2, y2);
    strokes.push_back({{x1, y1, 0}, {x2, y2, 0}, Pen.Color, Pen.Width, Pen.Style});
  }
  void TextOut(const std::string& t, double x, double y, double angle) override {
    TRecordingDevice::TextOut(t, x, y, angle);
    texts.push_back({t, x, y});
  }
};

// The result records the direction drawings read, and what they asked for.
class TDirectionResults : public TFakeResults {
 public:
  double lo = -10, hi = 10;
  std::array<float, 11> derived{};
  int32_t derivedPoint = -1;  // the only point with a derived record; -1 every point
  std::array<float, 9> stress{};
  std::array<TCrackDirection, 2> cracks{};
  bool hasCracks = false;
  std::array<uint8_t, 9> extremeFlags{};
  int32_t layers = 1;
  mutable std::vector<int32_t> askedPoints, askedFaces;
  int32_t LayerCount() const override { return layers; }
  bool SurfaceExtremes(int64_t, int32_t, std::array<uint8_t, 9>& f) const override {
    f = extremeFlags;
    return true;
  }
  bool ComponentRange(int32_t, double& a, double& b) const override {
    a = lo, b = hi;
    return true;
  }
  bool SurfaceDerivedPoint(int64_t, int32_t, int32_t point, std::array<float, 11>& v) const override {
    askedPoints.push_back(point);
    v = derived;
    return derivedPoint < 0 || derivedPoint == point;
  }
  bool SurfaceStressPoint(int64_t, int32_t, int32_t point, int32_t face, std::array<float, 9>& v) const override {
    askedPoints.push_back(point);
    askedFaces.push_back(face);
    v = stress;
    return true;
  }
  bool CrackDirections(int64_t, int32_t point, int32_t face, std::array<TCrackDirection, 2>& d) const override {
    askedPoints.push_back(point);
    askedFaces.push_back(face);
    d = cracks;
    return hasCracks;
  }
};

class TDirectionView : public TFakeView {
 public:
  using TFakeView::TFakeView;
  TDirectionResults results;
  const TDrawingResults* DrawResults() const override { return &results; }
};

// One 100 x 100 plate element in the X-Y plane, seen from above; its centre is (50, 50).
struct TDirectionScene {
  TKorvDataBase db;
  std::unique_ptr<TDirectionView> view;
  TDirectionDevice dev;
  std::unique_ptr<TDrawFelIge> d;

  explicit TDirectionScene(int32_t component, std::unique_ptr<TDrawFelIge> drawing = nullptr) {
    ApplyColorScheme(0, 0);
    db.Create();
    for (TCoordRec p : {TCoordRec{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}) db.Nodes().AddNode(p, 0, true, 0);
    fixture::AddSurface(db, {1, 2, 3, 4}, {}, ekPlate, 1, 0.2f);
    view = std::make_unique<TDirectionView>(&db);
    view->displayKind = 3;
    view->results = TDirectionResults();
    view->results.component = component;
    d = drawing ? std::move(drawing) : std::make_unique<TDrawFelIge>(&dev, nullptr);
    d->View = view.get();
    d->Parts = kPartFaces | kPartGeometry | kPartDetails | kPartLabels;
  }
  void Draw() {
    d->SetupResult();
    d->DrawSurface(1, false, false);
  }
  // The strokes whose middle is `pixels` from the centre (0: the segments through it).
  std::vector<TDirectionDevice::TStroke> StrokesAt(double pixels) const {
    std::vector<TDirectionDevice::TStroke> out;
    const double unit = dev.PixelsToWorldX(1);
    for (const auto& s : dev.strokes) {
      const double mx = (s.a.x + s.b.x) / 2 - 50, my = (s.a.y + s.b.y) / 2 - 50;
      if (std::abs(std::hypot(mx, my) / unit - pixels) < 1e-6) out.push_back(s);
    }
    return out;
  }
  // A unit vector of the element's plane at an angle (degrees) from its local x axis.
  TVector3 InPlane(double degrees) const {
    TLocalSystem m{};
    db.Surfaces().GetLocalSystem(1, m);
    const double c = std::cos(degrees * 3.14159265358979323846 / 180), s = std::sin(degrees * 3.14159265358979323846 / 180);
    return {c * m[0].x + s * m[1].x, c * m[0].y + s * m[1].y, c * m[0].z + s * m[1].z};
  }
};

double DirectionStrokePixels(const TDirectionDevice& dev, const TDirectionDevice::TStroke& s) {
  return std::hypot(s.b.x - s.a.x, s.b.y - s.a.y) / dev.PixelsToWorldX(1);
}

// |cos| of the angle between a stroke and a direction: 1 when they are parallel.
double DirectionAlignment(const TDirectionDevice::TStroke& s, const TVector3& dir) {
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, l = std::hypot(dx, dy);
  return std::abs(dx * dir.x + dy * dir.y) / l;
}

}  // namespace

TEST(SurfaceDirections, PrincipalDirectionsAreScaledColouredAndMarkedWhenCompressive) {
  struct Case {
    const char* name;
    float p1, p2, angle;
    // Expected half-lengths in pixels: |p| / 10 * 9 + 6 (the model's range is -10 .. 10).
    double half1, half2;
    int32_t marks;  // lines of compression marks
  };
  const std::vector<Case> cases = {
      {"both values 0: 6 pixels each way", 0, 0, 0, 6, 6, 0},
      {"tension and compression at 30 degrees", 10, -5, 30, 15, 10.5, 2},
      {"both compressive", -2, -10, -45, 7.8, 15, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDirectionScene s(29);
    s.view->results.derived = {0, c.p1, c.p2, c.angle, 0, 0, 0, 0, 0, 0, 0};
    s.Draw();
    // The centre of a four-corner element is its ninth result point.
    ASSERT_FALSE(s.view->results.askedPoints.empty());
    EXPECT_EQ(s.view->results.askedPoints.back(), 8);
    const auto segments = s.StrokesAt(0);
    ASSERT_EQ(segments.size(), 2u);
    const std::array<double, 2> half = {c.half1, c.half2};
    const std::array<double, 2> value = {c.p1, c.p2};
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(DirectionStrokePixels(s.dev, segments[k]), 2 * half[k], 1e-6);
      EXPECT_NEAR(DirectionAlignment(segments[k], s.InPlane(c.angle + 90.0 * double(k))), 1, 1e-9);
      const int32_t band = s.view->results.ColourOf(value[k]);
      EXPECT_EQ(segments[k].colour, ScaleColor(band));
      EXPECT_EQ(segments[k].width, 2);
    }
    // A compressive value gets a line on each side of its segment, 3 pixels off and as long.
    const auto marks = s.StrokesAt(3);
    ASSERT_EQ(int32_t(marks.size()), c.marks);
    for (const auto& m : marks) {
      const size_t k = DirectionAlignment(m, s.InPlane(c.angle)) > 0.5 ? 0 : 1;
      EXPECT_LT(value[k], 0);
      EXPECT_NEAR(DirectionStrokePixels(s.dev, m), 2 * half[k], 1e-6);
      EXPECT_EQ(m.colour, ScaleColor(s.view->results.ColourOf(value[k])));
    }
  }
}

TEST(SurfaceDirections, WhichValuesEachDrawingPointsWith) {
  // Moments take the second triple of the derived forces; stresses the principal values of the
  // component's face.
  {
    TDirectionScene s(32);
    s.view->results.derived = {0, 99, 99, 0, 10, 0, 90, 0, 0, 0, 0};
    s.Draw();
    const auto segments = s.StrokesAt(0);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_NEAR(DirectionStrokePixels(s.dev, segments[0]), 30, 1e-6);
    EXPECT_NEAR(DirectionAlignment(segments[0], s.InPlane(90)), 1, 1e-9);
  }
  for (auto [component, face] : {std::pair{95, 1}, std::pair{104, 2}, std::pair{113, 3}}) {
    SCOPED_TRACE(component);
    TDirectionDevice dev;
    TDirectionScene s(component, std::make_unique<TDrawFelFesz>(&dev, nullptr));
    s.view->results.stress = {1, 2, 3, 4, 5, 6, -10, 0, 60};
    s.d->SetupResult();
    s.d->DrawSurface(1, false, false);
    ASSERT_FALSE(s.view->results.askedFaces.empty());
    EXPECT_EQ(s.view->results.askedFaces.back(), face);
    int32_t through = 0, marks = 0;
    for (const auto& st : dev.strokes) {
      const double mx = (st.a.x + st.b.x) / 2 - 50, my = (st.a.y + st.b.y) / 2 - 50;
      through += std::hypot(mx, my) < 1e-9;
      marks += std::abs(std::hypot(mx, my) / dev.PixelsToWorldX(1) - 3) < 1e-6;
    }
    EXPECT_EQ(through, 2);
    EXPECT_EQ(marks, 2);
  }
  // Other components of the group draw no directions; nor does a drawing without the symbols part
  // or a view without a result display.
  for (auto [component, parts, kind] : {std::tuple{28, kPartGeometry | kPartDetails, 3},
                                        std::tuple{29, uint32_t(kPartGeometry), 3},
                                        std::tuple{29, kPartGeometry | kPartDetails, 0}}) {
    TDirectionScene s(component);
    s.view->displayKind = kind;
    s.d->Parts = parts;
    s.view->results.derived = {0, 5, 5, 0, 5, 5, 0, 0, 0, 0, 0};
    s.Draw();
    EXPECT_TRUE(s.StrokesAt(0).empty()) << component << " " << parts << " " << kind;
  }
}

TEST(SurfaceDirections, ValuesOnSurfacesShowThePrincipalValuesAndTheirAngleAsThreeLabels) {
  TDirectionScene s(29);
  s.view->switches[28] = true;
  s.view->results.derived = {0, 12.5f, -3.25f, 30, 0, 0, 0, 0, 0, 0, 0};
  s.Draw();
  EXPECT_TRUE(s.StrokesAt(0).empty());
  ASSERT_EQ(s.dev.texts.size(), 3u);
  const std::array<double, 3> expected = {12.5, -3.25, 30};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(std::stod(s.dev.texts[i].text), expected[i]);
    EXPECT_NEAR(s.dev.texts[i].x, 50, 1e-9);
  }
  // First above the centre, the second at it, the angle below.
  EXPECT_GT(s.dev.texts[0].y, s.dev.texts[1].y);
  EXPECT_NEAR(s.dev.texts[1].y, 50, 1e-9);
  EXPECT_LT(s.dev.texts[2].y, s.dev.texts[1].y);
  // An envelope points with segments even so.
  TDirectionScene e(29);
  e.view->switches[28] = true;
  e.view->results.layers = 2;
  e.view->results.derived = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  e.Draw();
  EXPECT_EQ(e.StrokesAt(0).size(), 2u);
  EXPECT_TRUE(e.dev.texts.empty());
}

TEST(SurfaceDirections, CrackDirectionsAreDottedSegmentsOfTheWiderCracks) {
  struct Case {
    const char* name;
    int32_t component, face;
    std::array<TCrackDirection, 2> cracks;
    std::vector<double> halves;  // |w| / 0.4 * 11 + 3 for each positive width
  };
  const std::vector<Case> cases = {
      {"both widths", 118, 0, {{{0.2f, 0.25f, 30}, {0.4f, 0.5f, 120}}}, {8.5, 14}},
      {"a closed crack draws nothing", 119, 1, {{{0.2f, 0.25f, 30}, {0, 0, 120}}}, {8.5}},
      {"no cracks", 118, 0, {{{0, 0, 30}, {-0.1f, 0, 120}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDirectionDevice dev;
    TDirectionScene s(c.component, std::make_unique<TDrawRepedes>(&dev, nullptr));
    s.view->results.crackWidths = true;
    s.view->results.hasCracks = true;
    s.view->results.cracks = c.cracks;
    s.view->results.lo = 0;
    s.view->results.hi = 0.4;
    s.d->SetupResult();
    s.d->DrawSurface(1, false, false);
    ASSERT_FALSE(s.view->results.askedFaces.empty());
    EXPECT_EQ(s.view->results.askedFaces.back(), c.face);
    EXPECT_EQ(s.view->results.askedPoints.back(), 8);
    std::vector<TDirectionDevice::TStroke> through;
    for (const auto& st : dev.strokes)
      if (std::hypot((st.a.x + st.b.x) / 2 - 50, (st.a.y + st.b.y) / 2 - 50) < 1e-9) through.push_back(st);
    ASSERT_EQ(through.size(), c.halves.size());
    for (size_t k = 0; k < through.size(); ++k) {
      EXPECT_NEAR(DirectionStrokePixels(dev, through[k]), 2 * c.halves[k], 1e-6);
      EXPECT_NEAR(DirectionAlignment(through[k], s.InPlane(c.cracks[k].Angle)), 1, 1e-9);
      EXPECT_EQ(through[k].style, TPenStyle::psDot);
      EXPECT_EQ(through[k].colour, DrawColor(67));
    }
  }
  // With values on surfaces: the wider crack's two widths and its angle.
  TDirectionDevice dev;
  TDirectionScene s(118, std::make_unique<TDrawRepedes>(&dev, nullptr));
  s.view->results.crackWidths = true;
  s.view->results.hasCracks = true;
  s.view->results.cracks = {{{0.2f, 0.25f, 30}, {0.4f, 0.5f, 120}}};
  s.view->switches[28] = true;
  s.d->SetupResult();
  s.d->DrawSurface(1, false, false);
  ASSERT_EQ(dev.texts.size(), 3u);
  EXPECT_NEAR(std::stod(dev.texts[0].text), 0.4, 1e-6);
  EXPECT_NEAR(std::stod(dev.texts[1].text), 0.5, 1e-6);
  EXPECT_NEAR(std::stod(dev.texts[2].text), 120, 1e-6);
}

TEST(SurfaceDirections, DesignForcePairsShowTwoValuesAtTheCentre) {
  struct Case {
    const char* name;
    int32_t component;
    bool extremesOnly;
    std::vector<double> labels;
  };
  // The element's values peak in magnitude at its third point (-7); the derived record there holds
  // the pairs (11, 12) and (13, 14).
  const std::vector<Case> cases = {
      {"membrane pair", 34, false, {11, 12}},
      {"membrane pair of the other component", 33, false, {11, 12}},
      {"moment pair", 35, false, {13, 14}},
      {"extremes only: the flagged point's value", 36, true, {-7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDirectionScene s(c.component);
    s.view->switches[28] = true;
    s.view->switches[72] = c.extremesOnly;
    s.view->results.surfaceValues[1] = {1, 2, -7, 3, 4, 5, 6, 2, 1};
    s.view->results.derivedPoint = 2;
    s.view->results.derived = {0, 0, 0, 0, 0, 0, 0, 11, 12, 13, 14};
    s.view->results.extremeFlags = {0, 0, 1, 0, 0, 0, 0, 0, 0};
    s.Draw();
    std::vector<double> got;
    for (const auto& t : s.dev.texts) got.push_back(std::stod(t.text));
    EXPECT_EQ(got, c.labels);
    if (!c.extremesOnly) {
      for (const auto& t : s.dev.texts) EXPECT_NEAR(t.x, 50, 1e-9);
    }
  }
}
