// Protects the surface results drawn along section planes: the diagram raised off the cut by the
// values, ordinates at the points the cut labels, the plane's trace, and the labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "display/DrawFelIge.h"
#include "foundation/settings/ColorSchemes.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "graphics/drawing/tests/ShellRowSection.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Every straight piece drawn, with its pen colour and width.
class TSectionDiagramDevice : public TRecordingDevice {
 public:
  struct TPiece {
    TPoint2D a, b;
    TColor colour;
    int32_t width;
  };
  std::vector<TPiece> pieces;
  std::vector<std::string> texts;
  void Line(double x1, double y1, double x2, double y2) override {
    TRecordingDevice::Line(x1, y1, x2, y2);
    pieces.push_back({{x1, y1}, {x2, y2}, Pen.Color, Pen.Width});
  }
  void Polyline(int32_t n, const TPoint2D* p) override {
    TRecordingDevice::Polyline(n, p);
    for (int32_t i = 0; i + 1 < n; ++i) pieces.push_back({p[i], p[i + 1], Pen.Color, Pen.Width});
  }
  void TextOut(const std::string& t, double x, double y, double angle) override {
    TRecordingDevice::TextOut(t, x, y, angle);
    texts.push_back(t);
  }
};

// The scene seen from the front: screen x is world x, screen y world z.
class TSectionFrontView : public TResultFakeView {
 public:
  using TResultFakeView::TResultFakeView;
  void ScreenAxes(int32_t& x, int32_t& y) const override { x = 1, y = 3; }
  void ProjectDrawPoint(const TVector3& w, TVector3& v) const override { v = w; }
};

// The row of three shells cut by plane A, drawn from the front.
struct TSectionDiagramScene {
  TKorvDataBase db;
  TSectionFrontView view{&db};
  TSectionDiagramDevice dev;
  TDrawFelIge d{&dev, nullptr};
  double up = 1;

  explicit TSectionDiagramScene(int32_t component) {
    ApplyColorScheme(0, 0);
    db.Create();
    BuildShellRowWithSection(db, view);
    view.displayKind = 4;
    view.results.component = component;
    TVector3 normal{};
    db.Surfaces().GetNormal(1, normal);
    up = normal.z < 0 ? -1 : 1;
    d.View = &view;
    d.Parts = kPartFaces | kPartGeometry | kPartLabels;
  }
  void Draw() {
    d.SetupResult();
    for (int32_t s = 1; s <= 3; ++s) d.DrawSurfaceSectionResult(s);
  }
  // The ordinates drawn: (x, signed height) of every vertical piece that stands on the plate.
  std::vector<std::pair<double, double>> Ordinates() const {
    std::vector<std::pair<double, double>> out;
    for (const auto& p : dev.pieces)
      if (std::abs(p.a.x - p.b.x) < 1e-9 && std::abs(p.a.y - p.b.y) > 1e-9 && (std::abs(p.a.y) < 1e-9 || std::abs(p.b.y) < 1e-9))
        out.push_back({std::round(p.a.x), std::round(up * (p.a.y + p.b.y))});
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST(SurfaceSectionDiagram, TheDiagramStandsOnTheCutWithOrdinatesWhereItIsLabelled) {
  TSectionDiagramScene s(18);
  s.view.switches[32] = true;
  s.Draw();
  // The raised diagram: two-pixel pieces at each element's value above the cut.
  std::map<int, int> raised;
  for (const auto& p : s.dev.pieces) {
    if (p.width != 2) continue;
    ASSERT_NEAR(p.a.y, p.b.y, 1e-9);
    const int element = int(std::floor(std::min(p.a.x, p.b.x) / 10 + 1e-9)) + 1;
    const double expected = element == 1 ? 1 : element == 2 ? 5 : 2;
    EXPECT_NEAR(s.up * p.a.y, expected, 1e-9);
    ++raised[element];
  }
  EXPECT_EQ(raised.size(), 3u);
  // The middle element's values exceed both neighbours': both its ends carry an ordinate; the outer
  // elements at their outer ends only. A constant run is labelled once.
  const std::vector<std::pair<double, double>> expected = {{0, 1}, {10, 5}, {20, 5}, {30, 2}};
  EXPECT_EQ(s.Ordinates(), expected);
  std::vector<double> labels;
  for (const std::string& t : s.dev.texts) labels.push_back(std::stod(t));
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<double>{1, 2, 5}));
  // The plane's trace through the cut in its own colour, the whole way along the three elements.
  double trace = 0;
  for (const auto& p : s.dev.pieces)
    if (p.colour == DrawColor(111) && std::abs(p.a.y) < 1e-9 && std::abs(p.b.y) < 1e-9) trace += std::abs(p.b.x - p.a.x);
  EXPECT_NEAR(trace, 30, 1e-9);
}

TEST(SurfaceSectionDiagram, WhatTheSwitchesAndGroupsLeaveOut) {
  // The contours switch draws the trace already; labels need the line values switch.
  {
    TSectionDiagramScene s(18);
    s.view.switches[26] = true;
    s.Draw();
    for (const auto& p : s.dev.pieces) EXPECT_NE(p.colour, DrawColor(111));
    EXPECT_TRUE(s.dev.texts.empty());
    EXPECT_EQ(s.Ordinates().size(), 4u);
  }
  // Percentages: ordinates at both ends of every cut, a label at its first point only.
  {
    TSectionDiagramScene s(124);
    s.view.switches[32] = true;
    s.Draw();
    EXPECT_EQ(s.Ordinates().size(), 6u);
    std::vector<double> labels;
    for (const std::string& t : s.dev.texts) labels.push_back(std::stod(t));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<double>{1, 2, 5}));
    // Extremes only: no cut labels its last point, so the last element's outer end goes unlabelled.
    TSectionDiagramScene e(124);
    e.view.switches[32] = e.view.switches[72] = true;
    e.Draw();
    labels.clear();
    for (const std::string& t : e.dev.texts) labels.push_back(std::stod(t));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<double>{1, 5}));
  }
  // Extremes only: every flagged end of a cut is labelled.
  {
    TSectionDiagramScene s(18);
    s.view.switches[32] = s.view.switches[72] = true;
    s.Draw();
    std::vector<double> labels;
    for (const std::string& t : s.dev.texts) labels.push_back(std::stod(t));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<double>{1, 2, 5, 5}));
  }
  // A plane the view does not show draws nothing.
  {
    TSectionDiagramScene s(18);
    s.view.planesShown.clear();
    s.view.switches[32] = true;
    s.Draw();
    EXPECT_TRUE(s.dev.pieces.empty());
    EXPECT_TRUE(s.dev.texts.empty());
  }
}

namespace {
// Counts the section result calls of each element.
class TCountingSectionDrawing : public TDrawFelIge {
 public:
  using TDrawFelIge::TDrawFelIge;
  std::map<int32_t, int32_t> calls;
  void DrawSurfaceSectionResult(int32_t surface) override {
    ++calls[surface];
    TDrawFelIge::DrawSurfaceSectionResult(surface);
  }
};
}  // namespace

TEST(SurfaceSectionDiagram, AWholePassDrawsEachElementsSectionResultOnce) {
  TSectionDiagramScene s(18);
  s.view.switches[32] = true;
  auto& page = DrawingHooks().IsResultPage;
  const auto keep = page;
  page = [] { return true; };
  TSectionDiagramDevice dev;
  TCountingSectionDrawing d(&dev, nullptr);
  d.View = &s.view;
  d.Paint(kPartFaces | kPartGeometry | kPartLabels);
  page = keep;
  // Labelled once: twice would double every label.
  EXPECT_EQ(d.calls, (std::map<int32_t, int32_t>{{1, 1}, {2, 1}, {3, 1}}));
  // The pass also names the plane and marks the axes: the numbers are the values.
  std::vector<double> labels;
  for (const std::string& t : dev.texts)
    if (!t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-')) labels.push_back(std::stod(t));
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<double>{1, 2, 5}));
}
