// Protects the surface result drawing: the results each drawing asks the view to load, colour
// bands that tile every element in the scale's colours, iso-lines on their levels, both layers
// of an envelope, the filters that leave elements out, value labels, and values a mechanism
// leaves undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/DrawFelIge.h"
#include "foundation/settings/ColorSchemes.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/tests/ModelFixture.h"

namespace {

// Keeps every filled piece and stroke with its exact points.
class TSurfaceResultCapture : public TRecordingDevice {
 public:
  struct TPiece {
    std::vector<TVector3> pts;
    TColor colour;
  };
  std::vector<TPiece> fills, strokes;
  std::vector<std::string> texts;
  void PolygonPlane(int32_t n, const TVector3* p, int32_t xc, int32_t yc) override {
    TRecordingDevice::PolygonPlane(n, p, xc, yc);
    fills.push_back({std::vector<TVector3>(p, p + n), Brush.Color});
  }
  void Line(double x1, double y1, double x2, double y2) override {
    TRecordingDevice::Line(x1, y1, x2, y2);
    strokes.push_back({{{x1, y1, 0}, {x2, y2, 0}}, Pen.Color});
  }
  void TextOut(const std::string& t, double x, double y, double angle) override {
    TRecordingDevice::TextOut(t, x, y, angle);
    texts.push_back(t);
  }
};

// Results per element and layer, with extreme flags.
class TSurfaceLayerResults : public TFakeResults {
 public:
  int32_t layers = 1;
  std::map<std::pair<int64_t, int32_t>, std::array<float, 9>> values;
  std::map<std::pair<int64_t, int32_t>, std::array<uint8_t, 9>> extremes;
  bool SurfaceValues(int64_t s, int32_t layer, std::array<float, 9>& v) const override {
    const auto it = values.find({s, layer});
    if (it == values.end()) return false;
    v = it->second;
    return true;
  }
  int32_t LayerCount() const override { return layers; }
  bool SurfaceExtremes(int64_t s, int32_t layer, std::array<uint8_t, 9>& f) const override {
    const auto it = extremes.find({s, layer});
    f = it == extremes.end() ? std::array<uint8_t, 9>{} : it->second;
    return it != extremes.end();
  }
};

class TSurfaceResultView : public TFakeView {
 public:
  using TFakeView::TFakeView;
  TSurfaceLayerResults results;
  const TDrawingResults* DrawResults() const override { return &results; }
};

double PieceArea(const std::vector<TVector3>& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) s += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return std::abs(s) / 2;
}

// Two 100 x 100 plate elements side by side; the shown value grows linearly along x, 0 to 10.
struct TSurfaceResultScene {
  TKorvDataBase db;
  std::unique_ptr<TSurfaceResultView> view;
  TSurfaceResultCapture dev;
  std::unique_ptr<TDrawFelIge> d;

  static double Field(const TVector3& p) { return p.x / 20; }

  explicit TSurfaceResultScene(int32_t displayKind, std::unique_ptr<TDrawFelIge> drawing = nullptr) {
    ApplyColorScheme(0, 0);
    db.Create();
    for (TCoordRec p : {TCoordRec{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {0, 100, 0}, {100, 100, 0}, {200, 100, 0}})
      db.Nodes().AddNode(p, 0, true, 0);
    fixture::AddSurface(db, {1, 2, 5, 4}, {}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {2, 3, 6, 5}, {}, ekPlate, 1, 0.2f);
    view = std::make_unique<TSurfaceResultView>(&db);
    view->displayKind = displayKind;
    view->results.component = 18;
    for (int64_t s = 1; s <= 2; ++s) view->results.values[{s, 0}] = FieldValues(s, 0);
    d = drawing ? std::move(drawing) : std::make_unique<TDrawFelIge>(&dev, nullptr);
    d->View = view.get();
    d->Parts = kPartFaces | kPartLabels | kPartGeometry;
  }
  std::array<float, 9> FieldValues(int64_t s, double shift) const {
    std::array<TVector3, 9> pts{};
    int32_t count = 0;
    view->SurfacePoints(s, false, pts, count);
    std::array<float, 9> v{};
    for (int32_t i = 0; i < count; ++i) v[size_t(i)] = float(Field(pts[size_t(i)]) + shift);
    return v;
  }
  void Draw(int64_t s) { d->DrawSurface(int32_t(s), false, false); }
};

}  // namespace

TEST(SurfaceResultDrawing, EachDrawingAsksTheViewForItsResults) {
  struct Case {
    const char* name;
    int32_t drawing;  // 0 forces, 1 stresses, 2 support forces, 3 reinforcement, 4 cracks
    int32_t component;
    uint8_t deformed;
    int32_t kind;
    uint64_t bits;
  };
  const std::vector<Case> cases = {
      {"surface forces", 0, 18, 0, 3, ViewBits({16})},
      {"on the displaced shape", 0, 18, 1, 3, ViewBits({16, 13})},
      {"percent of a reference", 0, 124, 0, 3, ViewBits({25})},
      {"bed moduli", 0, 169, 0, 2, ViewBits({30})},
      {"stresses", 1, 90, 0, 3, ViewBits({24})},
      {"support forces", 2, 58, 0, 3, ViewBits({21})},
      {"required reinforcement", 3, 81, 0, 3, ViewBits({31})},
      {"design lengths", 3, 157, 0, 3, ViewBits({33})},
      {"reinforcement status", 3, 162, 0, 3, ViewBits({35})},
      {"applied reinforcement", 3, 164, 0, 3, ViewBits({34})},
      {"reinforcement checks", 3, 180, 0, 3, ViewBits({35})},
      {"crack widths", 4, 115, 0, 3, ViewBits({32})},
      {"nothing shown: nothing asked", 0, 18, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSurfaceResultCapture dev;
    std::unique_ptr<TDrawFelIge> drawing;
    switch (c.drawing) {
      case 0: drawing = std::make_unique<TDrawFelIge>(&dev, nullptr); break;
      case 1: drawing = std::make_unique<TDrawFelFesz>(&dev, nullptr); break;
      case 2: drawing = std::make_unique<TDrawFTamIge>(&dev, nullptr); break;
      case 3: drawing = std::make_unique<TDrawVasalas>(&dev, nullptr); break;
      default: drawing = std::make_unique<TDrawRepedes>(&dev, nullptr); break;
    }
    TSurfaceResultView view(nullptr);
    view.displayKind = c.kind;
    view.deformedMode = c.deformed;
    view.results.component = c.component;
    drawing->View = &view;
    drawing->SetupResult();
    uint64_t asked = 0;
    for (uint64_t b : view.dispatched) asked |= b;
    EXPECT_EQ(asked, c.bits);
  }
}

TEST(SurfaceResultDrawing, BandsTileEachElementInTheScaleColours) {
  TSurfaceResultScene s(3);
  for (int64_t e = 1; e <= 2; ++e) {
    SCOPED_TRACE(e);
    s.dev.fills.clear();
    s.Draw(e);
    ASSERT_FALSE(s.dev.fills.empty());
    double area = 0;
    for (const auto& f : s.dev.fills) {
      area += PieceArea(f.pts);
      // A corner on a level leaves a piece without area in the upper band.
      if (PieceArea(f.pts) < 1e-9) continue;
      // Every piece lies in the band its colour stands for (the field is v = x / 20, levels 0..10).
      double xmin = 1e300, xmax = -1e300;
      for (const TVector3& p : f.pts) xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
      const int32_t band = s.view->results.LevelIndex(TSurfaceResultScene::Field({(xmin + xmax) / 2, 0, 0}));
      EXPECT_EQ(f.colour, ScaleColor(s.view->results.BandColour(band)));
      EXPECT_LE(s.view->results.LevelIndex(TSurfaceResultScene::Field({xmin + 1e-9, 0, 0})), band);
      EXPECT_GE(s.view->results.LevelIndex(TSurfaceResultScene::Field({xmax - 1e-9, 0, 0})), band);
    }
    EXPECT_NEAR(area, 100.0 * 100.0, 1e-9 * 100.0 * 100.0);
  }
  // The first element spans values 0 to 5, the second 5 to 10: the second shows the upper colours.
  s.dev.fills.clear();
  s.Draw(2);
  for (const auto& f : s.dev.fills) EXPECT_NE(f.colour, ScaleColor(2));
}

TEST(SurfaceResultDrawing, IsoLinesLieOnTheirLevels) {
  TSurfaceResultScene s(2);
  s.Draw(1);
  s.Draw(2);
  std::map<int32_t, int32_t> perLevel;
  for (const auto& l : s.dev.strokes) {
    // On v = x / 20 a level k runs along x = 20 k.
    ASSERT_NEAR(l.pts[0].x, l.pts[1].x, 1e-9);
    const double level = l.pts[0].x / 20;
    EXPECT_NEAR(level, std::round(level), 1e-9);
    const int32_t k = int32_t(std::lround(level));
    // The scene's level i holds the value i - 1; a level's line takes the colour of the band above it.
    EXPECT_EQ(l.colour, ScaleColor(s.view->results.BandColour(k + 1)));
    ++perLevel[k];
  }
  // Every inner level 1..9 crosses the plate (level 5 runs along the shared edge).
  for (int32_t k = 1; k <= 9; ++k) EXPECT_GT(perLevel[k], 0) << k;
  EXPECT_EQ(perLevel.count(0), 0u);
}

TEST(SurfaceResultDrawing, AnEnvelopeDrawsBothLayersAndLabelsItsMinimumAndMaximum) {
  TSurfaceResultScene s(3);
  s.view->results.layers = 2;
  s.view->results.values[{1, 0}] = s.FieldValues(1, 1);  // minimum 1 .. 6
  s.view->results.values[{1, 1}] = s.FieldValues(1, 3);  // maximum 3 .. 8
  s.view->switches[28] = true;
  s.Draw(1);
  double area = 0;
  for (const auto& f : s.dev.fills) area += PieceArea(f.pts);
  EXPECT_NEAR(area, 2 * 100.0 * 100.0, 1e-6);
  // Without a unit a label is the plain number: the smallest of the first layer, the largest of the second.
  ASSERT_EQ(s.dev.texts.size(), 2u);
  EXPECT_DOUBLE_EQ(std::stod(s.dev.texts[0]), 1.0);
  EXPECT_DOUBLE_EQ(std::stod(s.dev.texts[1]), 8.0);
}

TEST(SurfaceResultDrawing, ValueLabelsFollowTheSwitchesAndTheComponent) {
  struct Case {
    const char* name;
    int32_t kind, component;
    bool valuesSwitch;
    std::vector<double> labels;
  };
  // Element 1 spans 0 to 5 (centre 2.5) along x.
  const std::vector<Case> cases = {
      {"largest magnitude of the element", 3, 18, true, {5}},
      {"iso-lines label too", 2, 18, true, {5}},
      {"switch off: none", 3, 18, false, {}},
      {"percent forces: the centre value", 3, 124, true, {2.5}},
      {"reliefs carry no labels", 5, 18, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSurfaceResultScene s(c.kind);
    s.view->results.component = c.component;
    s.view->switches[28] = c.valuesSwitch;
    s.Draw(1);
    std::vector<double> got;
    for (const std::string& t : s.dev.texts) got.push_back(std::stod(t));
    EXPECT_EQ(got, c.labels);
  }
}

TEST(SurfaceResultDrawing, UndefinedValuesDrawNothing) {
  TSurfaceResultScene s(3);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  s.view->results.values[{1, 0}].fill(nan);
  s.view->switches[28] = true;
  s.Draw(1);
  EXPECT_TRUE(s.dev.fills.empty() || s.dev.fills.size() == 1u);  // at most the element's plain face
  for (const auto& f : s.dev.fills) EXPECT_EQ(f.colour, DrawColor(60));
  EXPECT_TRUE(s.dev.texts.empty());
  // One undefined corner leaves only the triangles that touch it empty: two of the eight.
  TSurfaceResultScene t(3);
  t.view->results.values[{1, 0}][0] = nan;
  t.Draw(1);
  double area = 0;
  for (const auto& f : t.dev.fills) area += PieceArea(f.pts);
  EXPECT_NEAR(area, 100.0 * 100.0 * 6 / 8, 1e-6);
}

TEST(SurfaceResultDrawing, FiltersLeaveElementsOut) {
  // Support forces: an element without a surface support is not drawn at all.
  {
    TSurfaceResultScene s(3, nullptr);
    TSurfaceResultCapture dev;
    auto drawing = std::make_unique<TDrawFTamIge>(&dev, nullptr);
    drawing->View = s.view.get();
    drawing->Parts = kPartFaces | kPartLabels | kPartGeometry;
    drawing->SetupResult();
    TSurfaceRec r = s.db.Surfaces().Surface(2);
    const float bed[3] = {1000, 0, 0};
    std::memcpy(r.Foundation, bed, sizeof bed);
    s.db.Surfaces().PutSurface(2, r);
    drawing->DrawSurface(1, false, false);
    EXPECT_TRUE(dev.log.empty());
    drawing->DrawSurface(2, false, false);
    EXPECT_FALSE(dev.fills.empty());
  }
  // Reinforcement without design results (none are read yet): the plain element, no map.
  {
    TSurfaceResultScene s(3, nullptr);
    s.view->results.component = 81;
    s.view->results.reinforcementParams = false;
    TSurfaceResultCapture dev;
    auto drawing = std::make_unique<TDrawVasalas>(&dev, nullptr);
    drawing->View = s.view.get();
    drawing->Parts = kPartFaces | kPartLabels | kPartGeometry;
    drawing->SetupResult();
    drawing->DrawSurface(1, false, false);
    ASSERT_EQ(dev.fills.size(), 1u);
    EXPECT_EQ(dev.fills[0].colour, DrawColor(60));
  }
}

TEST(SurfaceResultDrawing, BandAndValueFiltersOfTheDesignGroups) {
  struct Case {
    int32_t component, kind, colour;
    double value;
    bool band, value_;
  };
  const std::vector<Case> cases = {
      {81, 5, 0, -1, false, false},  {81, 5, 15, 2, true, true},   {81, 3, 0, 0, true, false},
      {157, 5, 30, 1e30, false, false}, {157, 2, 30, 5, true, true}, {18, 5, 0, -1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    TSurfaceResultScene s(c.kind);
    s.view->results.component = c.component;
    double v = c.value;
    EXPECT_EQ(s.d->AcceptMapBand(c.kind, c.colour), c.band);
    EXPECT_EQ(s.d->AcceptMapValue(v), c.value_);
  }
  // Reinforcement and crack reliefs grow downwards; the layered ones only in their first layer.
  for (int32_t c : {81, 82, 114, 116, 156, 157, 163, 164}) EXPECT_TRUE(TDrawFelIge::IsReversedComponent(c, 1)) << c;
  for (int32_t c : {85, 86, 160, 161, 167, 168}) {
    EXPECT_TRUE(TDrawFelIge::IsReversedComponent(c, 0)) << c;
    EXPECT_FALSE(TDrawFelIge::IsReversedComponent(c, 1)) << c;
  }
  for (int32_t c : {18, 83, 84, 115}) EXPECT_FALSE(TDrawFelIge::IsReversedComponent(c, 0)) << c;
}

namespace {
// The scene seen from the front: screen x is world x and screen y world z, so raised values show.
class TFrontResultView : public TSurfaceResultView {
 public:
  using TSurfaceResultView::TSurfaceResultView;
  void ScreenAxes(int32_t& x, int32_t& y) const override { x = 1, y = 3; }
};
}  // namespace

TEST(SurfaceResultDrawing, EdgeDiagramsRaiseTheValuesOffQualifyingEdges) {
  struct Case {
    const char* name;
    bool mesh, breakLines;
    bool expectDiagram;
  };
  const std::vector<Case> cases = {{"mesh shown: every edge", true, false, true},
                                   {"mesh hidden: the break lines", false, true, true},
                                   {"mesh hidden, no break lines: none", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase db;
    db.Create();
    for (TCoordRec p : {TCoordRec{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}) db.Nodes().AddNode(p, 0, true, 0);
    for (int32_t i = 1; i <= 4; ++i) {
      fixture::AddLine(db, i, i % 4 + 1, lkPlainEdge);
      db.Lines().SetFlag(i, kLineBreak, c.breakLines);
    }
    fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, 1, 0.2f);
    TFrontResultView view(&db);
    view.displayKind = 1;
    view.switches[21] = c.mesh;
    view.results.component = 18;
    std::array<TVector3, 9> pts{};
    int32_t count = 0;
    view.SurfacePoints(1, false, pts, count);
    std::array<float, 9> v{};
    for (int32_t i = 0; i < count; ++i) v[size_t(i)] = float(pts[size_t(i)].x / 20);
    view.results.values[{1, 0}] = v;
    TSurfaceResultCapture dev;
    TDrawFelIge d(&dev, nullptr);
    d.View = &view;
    d.Parts = kPartFaces | kPartGeometry | kPartLabels;
    d.DrawSurface(1, false, false);
    TVector3 normal{};
    db.Surfaces().GetNormal(1, normal);
    const double up = normal.z < 0 ? -1 : 1;
    int32_t raised = 0;
    for (const std::string& e : dev.log) {
      if (e.rfind("Line", 0) != 0 && e.rfind("Polyline", 0) != 0) continue;
      // Every stroke point is on the element (z = 0) or on its raised values (z = x / 20).
      std::istringstream in(e.substr(e.find(' ') + 1));
      std::string pt;
      while (in >> pt && pt.find(',') != std::string::npos) {
        const double x = std::stod(pt.substr(0, pt.find(','))), z = std::stod(pt.substr(pt.find(',') + 1));
        const bool onValue = std::abs(z - up * x / 20) <= 0.5, onElement = std::abs(z) <= 0.5;
        EXPECT_TRUE(onValue || onElement) << e;
        raised += onValue && !onElement;
      }
    }
    EXPECT_EQ(raised > 0, c.expectDiagram);
  }
}
