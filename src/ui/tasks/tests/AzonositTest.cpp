// Identification finds the object under the cursor by the rules tools rely on: points before
// segments, ties kept only when they coincide, segment ends and tiny segments never hit, derived
// intersections, feet and surface points, and an outdated pass that keeps the last answer near it.
// It never trusts a view cache: an index beyond its table or a point that is not a number is no hit.
#include "ui/tasks/Azonosit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ui/tasks/tests/FakeAzonView.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct THitSummary {
  int kind;
  int index;
  bool operator==(const THitSummary&) const = default;
};
std::ostream& operator<<(std::ostream& o, const THitSummary& h) { return o << "{" << h.kind << "," << h.index << "}"; }

std::vector<THitSummary> Hits(const TModellAzonositoObj& obj) {
  std::vector<THitSummary> out;
  TAzonositasRec h;
  for (int64_t i = 1; i <= obj.Count(); ++i) {
    obj.GetHit(i, h);
    out.push_back({h.Kind, h.Index});
  }
  return out;
}

TAzonositasRec Hit(const TModellAzonositoObj& obj, int64_t i) {
  TAzonositasRec h;
  obj.GetHit(i, h);
  return h;
}

// One pass at the view's cursor with the kinds given.
std::vector<THitSummary> Pass(TFakeAzonView& view, const TAzonKindSet& kinds) {
  TModellAzonositoObj obj(&view);
  obj.Kinds = kinds;
  obj.Identify();
  return Hits(obj);
}

using V = std::vector<THitSummary>;

}  // namespace

TEST(Identification, PointsWinAndCoincidingPointsAreKeptUpToTwenty) {
  {  // A node on a line under the cursor: only the node.
    TFakeAzonView view;
    const int64_t node = view.AddNode({0, 0, 0});
    view.AddLine({-5, 0, 0}, {5, 0, 0});
    view.cursor = {0.1, 0.05, 0};
    EXPECT_EQ(Pass(view, kDefaultAzonKinds), (V{{0, int(node)}}));
  }
  {  // Two nodes at one screen place: both.
    TFakeAzonView view;
    view.AddNode({0, 0, 0});
    view.AddNode({0, 0, 5});
    view.cursor = {0.2, 0, 0};
    EXPECT_EQ(Pass(view, kDefaultAzonKinds), (V{{0, 1}, {0, 2}}));
  }
  {  // The 21st coincident node is not kept.
    TFakeAzonView view;
    for (int i = 0; i < 21; ++i) view.AddNode({0, 0, double(i)});
    view.cursor = {0.2, 0, 0};
    EXPECT_EQ(Pass(view, kDefaultAzonKinds).size(), 20u);
  }
}

TEST(Identification, SegmentEndsTinySegmentsAndParallelTies) {
  struct TCase {
    std::string what;
    std::vector<std::pair<TVector3, TVector3>> lines;
    TVector3 cursor;
    V expected;
  };
  const TCase cases[] = {
      {"beyond the end along the longer axis", {{{0, 0, 0}, {10, 0, 0}}}, {10.5, 0, 0}, {}},
      {"across the segment within the tolerance", {{{0, 0, 0}, {10, 0, 0}}}, {7, 0.9, 0}, {{3, 1}}},
      {"across the segment beyond the tolerance", {{{0, 0, 0}, {10, 0, 0}}}, {7, 1.1, 0}, {}},
      {"beyond the end of an upright segment", {{{0, 0, 0}, {0, 10, 0}}}, {0, -0.5, 0}, {}},
      {"beside an upright segment", {{{0, 0, 0}, {0, 10, 0}}}, {0.8, 3, 0}, {{3, 1}}},
      {"under a tenth of the tolerance long", {{{0, 0, 0}, {0.09, 0, 0}}}, {0.05, 0, 0}, {}},
      {"a little longer", {{{0, 0, 0}, {0.11, 0, 0}}}, {0.05, 0, 0}, {{3, 1}}},
      {"parallel 0.2 apart, on the first", {{{0, 0, 0}, {10, 0, 0}}, {{0, 0.2, 0}, {10, 0.2, 0}}}, {3, 0, 0},
       {{3, 1}, {3, 2}}},
      {"parallel 0.2 apart, on the second", {{{0, 0, 0}, {10, 0, 0}}, {{0, 0.2, 0}, {10, 0.2, 0}}}, {3, 0.2, 0},
       {{3, 1}, {3, 2}}},
      {"parallel 0.4 apart, on the first", {{{0, 0, 0}, {10, 0, 0}}, {{0, 0.4, 0}, {10, 0.4, 0}}}, {3, 0, 0},
       {{3, 1}}},
      {"parallel 0.4 apart, on the second", {{{0, 0, 0}, {10, 0, 0}}, {{0, 0.4, 0}, {10, 0.4, 0}}}, {3, 0.4, 0},
       {{3, 2}}},
  };
  for (const TCase& c : cases) {
    TFakeAzonView view;
    for (const auto& [a, b] : c.lines) view.AddLine(a, b);
    view.cursor = c.cursor;
    EXPECT_EQ(Pass(view, TAzonKindSet::Of({3})), c.expected) << c.what;
  }
}

TEST(Identification, NothingWithoutKindsOrOutsideTheView) {
  TFakeAzonView view;
  view.AddNode({0, 0, 0});
  int calls = 0;
  for (int variant = 0; variant < 3; ++variant) {
    TModellAzonositoObj obj(&view);
    obj.OnChanged = [&calls](TModellAzonositoObj*) { ++calls; };
    view.cursorInView = variant != 2;
    if (variant == 0) obj.Kinds = TAzonKindSet::None();
    if (variant == 1) obj.KindsSet = 0;
    obj.Identify();
    EXPECT_FALSE(obj.HasHits()) << variant;
  }
  EXPECT_EQ(calls, 0);
}

TEST(Identification, AnOutdatedPassKeepsTheLastAnswerNearIt) {
  TFakeAzonView view;
  view.AddNode({0, 0, 0});
  TModellAzonositoObj obj(&view);
  int calls = 0;
  obj.OnChanged = [&calls](TModellAzonositoObj*) { ++calls; };
  view.cursor = {0.3, 0, 0};
  obj.Identify();
  ASSERT_EQ(Hits(obj), (V{{0, 1}}));

  view.cursor = {0.6, 0.2, 0};  // near the last snap: the node comes back
  view.mouseMovesWaiting = 1;
  obj.Identify();
  EXPECT_EQ(Hits(obj), (V{{0, 1}}));
  TVector3 snapped;
  obj.GetSnappedViewPoint(snapped);
  EXPECT_EQ(snapped, (TVector3{0, 0, 0}));

  view.cursor = {3, 3, 0};  // far from it: nothing, the cursor stays
  view.mouseMovesWaiting = 1;
  obj.Identify();
  EXPECT_FALSE(obj.HasHits());
  obj.GetSnappedViewPoint(snapped);
  EXPECT_EQ(snapped, (TVector3{3, 3, 0}));
  EXPECT_EQ(calls, 3);
}

TEST(Identification, DerivedIntersectionsFeetAndSurfacePoints) {
  {  // Two crossing lines: both, as their crossing.
    TFakeAzonView view;
    view.AddLine({-5, 0, 0}, {5, 0, 0});
    view.AddLine({0, -5, 0}, {0, 5, 0});
    view.cursor = {0.3, 0.2, 0};
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({3, 19});
    obj.Identify();
    EXPECT_EQ(Hits(obj), (V{{19, 1}, {19, 2}}));
    EXPECT_EQ(TVector3(Hit(obj, 2).Point), (TVector3{0, 0, 0}));
    EXPECT_EQ(Hit(obj, 1).Form, kHitPoint);
    EXPECT_EQ(Hit(obj, 1).FoundKind, 3);
  }
  {  // A line crossing a ruler: kinds of two sorts meet.
    TFakeAzonView view;
    view.switches = {39};
    view.AddLine({-5, 0, 0}, {5, 0, 0});
    view.rulers.push_back({{0.5, 7, 0}, {0.5, 8, 0}});
    view.cursor = {0.7, 0.2, 0};
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({3, 28, 19});
    obj.Identify();
    EXPECT_EQ(Hits(obj), (V{{21, 1}, {21, 1}}));
    EXPECT_NEAR(TVector3(Hit(obj, 1).Point).x, 0.5, 1e-12);
  }
  {  // A line and a snap point: the foot of the perpendicular when it is near the cursor.
    TFakeAzonView view;
    view.AddLine({-5, 0, 0}, {5, 0, 0});
    for (double snapX : {0.5, 3.0}) {
      view.cursor = {0.3, 0.4, 0};
      TModellAzonositoObj obj(&view);
      obj.Kinds = TAzonKindSet::Of({3, 22});
      obj.SetSnapPoint({snapX, 4, 0});
      obj.Identify();
      if (snapX == 0.5) {
        EXPECT_EQ(Hits(obj), (V{{22, 1}}));
        EXPECT_EQ(TVector3(Hit(obj, 1).Point), (TVector3{0.5, 0, 0}));
      } else {
        EXPECT_EQ(Hits(obj), (V{{3, 1}}));
      }
    }
  }
  {  // Over a surface element with nothing else near: a point on it, though kind 41 is not asked for.
    TFakeAzonView view;
    view.surfaces.push_back({{{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}}});
    view.cursor = {2, 3, 0};
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({0, 3});
    obj.Identify();
    EXPECT_EQ(Hits(obj), (V{{41, 1}}));
    EXPECT_EQ(TVector3(Hit(obj, 1).Point), (TVector3{2, 3, 2}));
    EXPECT_TRUE(obj.IsSinglePlaneHit());
    EXPECT_TRUE(obj.IsOrthoPlaneHit());
  }
  {  // A text dimension under the cursor: picked as a whole whatever the kinds.
    TFakeAzonView view;
    view.switches = {73, 74};
    view.dimensionPoints = {{9, 9, 0}, {1, 1, 0}};
    view.outlines.push_back({2, 7, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}});
    view.AddNode({1, 1, 0});
    view.cursor = {1.2, 1.1, 0};
    EXPECT_EQ(Pass(view, TAzonKindSet::Of({0})), (V{{40, 2}}));
    view.switches = {73};
    EXPECT_EQ(Pass(view, TAzonKindSet::Of({0})), (V{{0, 1}}));
  }
}

TEST(Identification, SupportsInterfacesDomainEdgesAndDimensionParts) {
  {  // A segment of a support's symbol: the supported node.
    TFakeAzonView view;
    view.switches = {13};
    view.AddNode({5, 5, 0});
    view.supportNodes = {1};
    view.supportSegments.push_back({1, {0, 0, 0}, {0, 2, 0}});
    view.cursor = {0.3, 1, 0};
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({7});
    obj.Identify();
    EXPECT_EQ(Hits(obj), (V{{7, 1}}));
    EXPECT_EQ(TVector3(Hit(obj, 1).Point), (TVector3{5, 5, 0}));
    view.switches = {};  // support symbols not shown: nothing
    EXPECT_TRUE(Pass(view, TAzonKindSet::Of({7})).empty());
  }
  {  // An interface element between two nodes.
    TFakeAzonView view;
    view.AddNode({0, 0, 0});
    view.AddNode({4, 0, 0});
    view.interfaces = {{1, 2}};
    view.cursor = {2, 0.5, 0};
    EXPECT_EQ(Pass(view, TAzonKindSet::Of({24})), (V{{24, 1}}));
  }
  // A domain with a hole; line 1 runs along the outer contour's first edge.
  TFakeAzonView view;
  view.switches = {67};
  view.domainCount = 1;
  view.AddLine({0, 0, 0}, {10, 0, 0});
  view.AddLine({4, 4, 0}, {6, 4, 0});
  view.contours.push_back({1, 0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, {1, 1, 1, 1}});
  view.contours.push_back({1, 2, {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 4, 0}}, {2, 2, 2}});
  view.cursor = {3, 0.2, 0};
  {
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({5, 6});
    obj.Identify();
    ASSERT_EQ(Hits(obj), (V{{5, 1}}));
    EXPECT_EQ(Hit(obj, 1).Form, kHitPlanar);
    EXPECT_EQ(+Hit(obj, 1).SubIndex, 1);
    EXPECT_EQ(+Hit(obj, 1).Hole, 0);
    EXPECT_EQ(TVector3(Hit(obj, 1).Point), (TVector3{3, 0, 0}));
  }
  // The line stands for the domain edge along it.
  EXPECT_EQ(Pass(view, TAzonKindSet::Of({3, 5, 6})), (V{{3, 1}}));
  view.cursor = {5, 3.9, 0};
  {
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({5, 6});
    obj.Identify();
    ASSERT_EQ(Hits(obj), (V{{6, 1}}));
    EXPECT_EQ(+Hit(obj, 1).Hole, 2);
  }
  EXPECT_TRUE(Pass(view, TAzonKindSet::Of({5})).empty());  // holes not asked for
  {  // A part of an aligned dimension line: the dimension, with the outline's segment.
    TFakeAzonView dims;
    dims.switches = {73, 74};
    dims.outlines.push_back({3, 7, {{20, 20, 0}, {24, 20, 0}, {24, 22, 0}, {20, 22, 0}}});
    dims.outlines.push_back({5, 1, {{0, 0, 0}, {0, 2, 0}, {8, 2, 0}, {8, 0, 0}}});
    dims.cursor = {4, 2.3, 0};
    TModellAzonositoObj obj(&dims);
    obj.Kinds = TAzonKindSet::Of({39});
    obj.Identify();
    ASSERT_EQ(Hits(obj), (V{{39, 5}}));
    EXPECT_EQ(+Hit(obj, 1).SubIndex, 2);
    EXPECT_EQ(TVector3(Hit(obj, 1).Point), (TVector3{4, 2, 0}));
  }
}

TEST(Identification, ReferencesAndLoadsByTheirDrawnSymbols) {
  TFakeAzonView view;
  view.switches = {24};
  view.references.push_back({0, {{5, 5, 0}, {}, {}}});
  view.references.push_back({1, {{0, 0, 0}, {0, 2, 0}, {}}});  // its arrow: 60 pixels of 0.1
  view.references.push_back({3, {{20, 0, 0}, {30, 0, 0}, {20, 10, 0}}});
  struct TCase {
    TVector3 cursor;
    V expected;
    int32_t subIndex;
    TVector3 point;
  };
  const TCase cases[] = {
      {{5.2, 5.1, 0}, {{25, 1}}, 0, {5, 5, 0}},
      {{0.3, 3, 0}, {{25, 2}}, 0, {0, 3, 0}},
      {{0.3, 6.5, 0}, {}, 0, {}},  // beyond the arrow's tip
      {{25.2, 4.6, 0}, {{25, 3}}, 2, {25.3, 4.7, 0}},  // the side from the second corner to the third
  };
  for (const TCase& c : cases) {
    view.cursor = c.cursor;
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({25});
    obj.Identify();
    ASSERT_EQ(Hits(obj), c.expected) << c.cursor.x << "," << c.cursor.y;
    if (c.expected.empty()) continue;
    EXPECT_EQ(+Hit(obj, 1).SubIndex, c.subIndex);
    EXPECT_NEAR(PointDistance(Hit(obj, 1).Point, c.point), 0, 1e-12);
  }
  view.switches = {};
  view.cursor = {5, 5, 0};
  EXPECT_TRUE(Pass(view, TAzonKindSet::Of({25})).empty());

  TFakeAzonView loads;
  loads.loadPoints = {{7, 7, 7}, {}};
  loads.loadSymbols.push_back({1, 33, {{0, 0, 0}, {0, 3, 0}}});  // a nodal load's arrow
  // An arrow row over a base line, eight vertices per group.
  loads.loadSymbols.push_back(
      {2, 32, {{10, 0, 0}, {20, 0, 0}, {13, 1, 0}, {13, 3, 0}, {15, 1, 0}, {15, 3, 0}, {17, 1, 0}, {17, 3, 0}}});
  loads.cursor = {0.2, 1.5, 0};
  {
    TModellAzonositoObj obj(&loads);
    obj.Kinds = TAzonKindSet::Of({26});
    obj.Identify();
    ASSERT_EQ(Hits(obj), (V{{26, 1}}));
    EXPECT_EQ(TVector3(Hit(obj, 1).Point), (TVector3{7, 7, 7}));  // where the load acts
  }
  loads.cursor = {15.2, 2, 0};
  {
    TModellAzonositoObj obj(&loads);
    obj.Kinds = TAzonKindSet::Of({26});
    obj.Identify();
    ASSERT_EQ(Hits(obj), (V{{26, 2}}));
    EXPECT_EQ(+Hit(obj, 1).SubIndex, 4);
    EXPECT_EQ(TVector3(Hit(obj, 1).Point), (TVector3{15, 0, 0}));  // on the base line below the arrow
  }
}

// A background polyline of lines.
TFakeBackground Poly(std::vector<TVector3> points, bool identified = true) {
  TFakeBackground b;
  b.type = 2;
  b.points = std::move(points);
  b.identified = identified;
  return b;
}

// A quarter circle of radius 5 about the origin, cut into chords as the view draws it.
TFakeBackground QuarterArc() {
  TFakeBackground arc;
  arc.type = 3;
  for (int k = 0; k <= 8; ++k) {
    const double a = k * (std::acos(-1.0) / 2) / 8;
    arc.points.push_back({5 * std::cos(a), 5 * std::sin(a), 0});
  }
  arc.centre = {0, 0, 0};
  arc.start = {5, 0, 0};
  arc.sweep = std::acos(-1.0) / 2;
  return arc;
}

TEST(Identification, BackgroundDrawingPointsSegmentsArcsAndTangents) {
  TFakeAzonView view;
  view.switches = {6, 38};
  view.background.push_back(Poly({{10, 0, 0}, {20, 0, 0}}));
  view.background.push_back(Poly({{20, 0, 0}, {20, 10, 0}}));  // shares an end with the first
  view.background.push_back(Poly({{30, 0, 0}, {40, 0, 0}, {40, 10, 0}}));  // a polyline of two segments
  view.background.push_back(QuarterArc());
  view.background.push_back(Poly({{50, 0, 0}, {60, 0, 0}}, false));  // its layer is not identified
  struct TCase {
    std::string what;
    TAzonKindSet kinds;
    TVector3 cursor;
    V expected;
    int32_t subIndex;
    TVector3 point;
  };
  const TCase cases[] = {
      {"a shared end: one hit", TAzonKindSet::Of({9}), {20.2, 0.1, 0}, {{9, 1}}, 2, {20, 0, 0}},
      {"a line's midpoint", TAzonKindSet::Of({9, 10}), {15, 0.2, 0}, {{10, 1}}, 1, {15, 0, 0}},
      {"the second segment of a polyline", TAzonKindSet::Of({11}), {40.3, 5, 0}, {{11, 3}}, 2, {40, 5, 0}},
      {"not identified", TAzonKindSet::Of({9, 10, 11}), {55, 0.1, 0}, {}, 0, {}},
      {"a line", TAzonKindSet::Of({11}), {15, 0.1, 0}, {{11, 1}}, 1, {15, 0, 0}},
  };
  for (const TCase& c : cases) {
    view.cursor = c.cursor;
    TModellAzonositoObj obj(&view);
    obj.Kinds = c.kinds;
    obj.Identify();
    ASSERT_EQ(Hits(obj), c.expected) << c.what;
    if (c.expected.empty()) continue;
    EXPECT_EQ(+Hit(obj, 1).SubIndex, c.subIndex) << c.what;
    EXPECT_NEAR(PointDistance(Hit(obj, 1).Point, c.point), 0, 1e-9) << c.what;
  }
  view.switches = {6};
  view.cursor = {15, 0.1, 0};
  EXPECT_TRUE(Pass(view, TAzonKindSet::Of({9, 10, 11})).empty()) << "background identification off";
  view.switches = {6, 38};

  {  // On the arc: a point of the circle, with the arc's centre, start and sweep.
    const double a = 0.3;
    view.cursor = {5.2 * std::cos(a), 5.2 * std::sin(a), 0};
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({12});
    obj.Identify();
    ASSERT_EQ(Hits(obj), (V{{12, 4}}));
    const TAzonositasRec h = Hit(obj, 1);
    EXPECT_EQ(h.Form, kHitArc);
    EXPECT_NEAR(PointDistance(h.Point, {0, 0, 0}), 5, 1e-9);
    EXPECT_EQ(TVector3(h.EndB), (TVector3{5, 0, 0}));
    EXPECT_NEAR(+h.ArcAngle, std::acos(-1.0) / 2, 1e-12);
  }
  {  // A tangent from a snap point outside the circle.
    const TVector3 snap{10, 0, 0};  // tangent points at 60 degrees: (2.5, +-4.33)
    const TVector3 t{2.5, 5 * std::sin(std::acos(0.5)), 0};
    view.cursor = {t.x + 0.1, t.y + 0.1, 0};
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({12, 15});
    obj.SetSnapPoint(snap);
    obj.Identify();
    ASSERT_EQ(Hits(obj), (V{{15, 4}}));
    EXPECT_NEAR(PointDistance(Hit(obj, 1).Point, t), 0, 1e-9);
    obj.SetSnapPoint({3, 0, 0});  // inside the circle: no tangent, the arc stays
    obj.Identify();
    EXPECT_EQ(Hits(obj), (V{{12, 4}}));
  }
  {  // A line crossing the arc: on the circle, not on its chord.
    TFakeAzonView cross;
    cross.switches = {6, 38};
    cross.background.push_back(QuarterArc());
    cross.background.push_back(Poly({{3, -1, 0}, {3, 6, 0}}));
    cross.cursor = {3.1, 4.05, 0};
    TModellAzonositoObj obj(&cross);
    obj.Kinds = TAzonKindSet::Of({11, 12, 13});
    obj.Identify();
    ASSERT_EQ(obj.Count(), 2);
    EXPECT_EQ(Hit(obj, 1).Kind, 13);
    EXPECT_NEAR(PointDistance(Hit(obj, 1).Point, {3, 4, 0}), 0, 1e-9);
  }
  {  // Two background lines crossing.
    TFakeAzonView cross;
    cross.switches = {6, 38};
    cross.background.push_back(Poly({{-5, 0, 0}, {5, 0, 0}}));
    cross.background.push_back(Poly({{0, -5, 0}, {0, 5, 0}}));
    cross.cursor = {0.2, 0.3, 0};
    EXPECT_EQ(Pass(cross, TAzonKindSet::Of({11, 13})), (V{{13, 1}, {13, 2}}));
  }
}

// Two wall objects of the architectural model: the second repeats the first's corner (0, 0) as its
// own node and its wall, drawn the other way round.
TFakeAzonView Walls() {
  TFakeAzonView view;
  view.switches = {8, 61};
  view.archNodes = {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {10, 0, 0}};
  view.archLines = {{1, 2}, {3, 4}, {5, 3}};
  view.archObjects = {{7, 1, 2, 1, 1}, {8, 3, 3, 2, 2}};
  return view;
}

TEST(Identification, ArchitecturalNodesAndLinesOnceEach) {
  TFakeAzonView view = Walls();
  view.cursor = {0.2, 0.1, 0};
  EXPECT_EQ(Pass(view, TAzonKindSet::Of({16})), (V{{16, 1}}));
  {
    TModellAzonositoObj obj(&view);
    obj.Kinds = TAzonKindSet::Of({16});
    obj.ArchByIndex = 1;  // by index the two corners are two nodes
    obj.Identify();
    EXPECT_EQ(Hits(obj), (V{{16, 1}, {16, 3}}));
    EXPECT_EQ(+Hit(obj, 2).SubIndex, 8);  // the object's tag
  }
  view.cursor = {5, 0.2, 0};
  EXPECT_EQ(Pass(view, TAzonKindSet::Of({17, 18})), (V{{17, 1}}));
  view.cursor = {3, 0.2, 0};
  EXPECT_EQ(Pass(view, TAzonKindSet::Of({17, 18})), (V{{18, 1}}));  // the wall drawn twice is one hit
  view.switches = {8};
  EXPECT_TRUE(Pass(view, TAzonKindSet::Of({16, 17, 18})).empty());

  TFakeAzonView crossing = Walls();  // a model line across the first wall
  crossing.AddLine({3, -5, 0}, {3, 5, 0});
  crossing.cursor = {3.1, 0.2, 0};
  EXPECT_EQ(Pass(crossing, TAzonKindSet::Of({3, 18, 19})), (V{{21, 1}, {21, 1}}));
}

// A ruler is stretched to a very long segment before it is met; met as a line it keeps its digits.
TEST(Identification, RulersMeetLinesAsInfiniteLines) {
  TFakeAzonView view;
  view.switches = {39};
  view.modelTol = 1e-6;
  view.AddLine({100000.25, -5, 0}, {100000.25, 5, 0});
  view.rulers.push_back({{99990.1, 0.1, 0}, {99991.1, 0.4, 0}});  // slanted: crosses at y = 3.145
  view.cursor = {100000.3, 3.1, 0};
  TModellAzonositoObj obj(&view);
  obj.Kinds = TAzonKindSet::Of({3, 28, 19, 30});
  obj.Identify();
  ASSERT_EQ(obj.Count(), 2);
  EXPECT_EQ(Hit(obj, 1).Kind, 21);
  EXPECT_NEAR(TVector3(Hit(obj, 1).Point).x, 100000.25, 1e-9);
  EXPECT_NEAR(TVector3(Hit(obj, 1).Point).y, 3.145, 1e-9);
}

TEST(Identification, LaggingCachesAndPointsThatAreNoNumbersGiveNoHits) {
  TFakeAzonView view;
  view.AddNode({0, 0, 0});
  view.visibleNodes = {99, 0, -1};  // indexes the model no longer has
  view.cursor = {0, 0, 0};
  EXPECT_TRUE(Pass(view, TAzonKindSet::Of({0})).empty());

  TFakeAzonView nan;
  nan.AddNode({kNaN, 0, 0});
  nan.AddNode({0, kNaN, 0});
  nan.AddLine({kNaN, 0, 0}, {5, 0, 0});
  nan.cursor = {0, 0, 0};
  EXPECT_TRUE(Pass(nan, TAzonKindSet::Of({0, 2, 3})).empty());

  TFakeAzonView lost;  // the cursor itself is lost
  lost.AddNode({0, 0, 0});
  lost.cursor = {kNaN, 0, 0};
  EXPECT_TRUE(Pass(lost, TAzonKindSet::Of({0})).empty());
}

TEST(Identification, FrontHitAndHitNearestALevel) {
  TFakeAzonView view;  // three nodes above each other in the X-Y view
  view.AddNode({0, 0, 5});
  view.AddNode({0, 0, 2});
  view.AddNode({0, 0, 3});
  view.cursor = {0, 0, 0};
  TModellAzonositoObj obj(&view);
  obj.Kinds = TAzonKindSet::Of({0});
  obj.Identify();
  ASSERT_EQ(obj.Count(), 3);
  TAzonositasRec hit;
  obj.GetHitNearestLevel(3, hit, 0);
  EXPECT_EQ(+hit.Index, 2);
  obj.GetFrontHit(3, hit);
  EXPECT_EQ(+hit.Index, 1);
  obj.GetFrontHit(0, hit);  // the nearest eye depth: highest in this view
  EXPECT_EQ(+hit.Index, 1);

  TFakeAzonView side;  // X-Z: two nodes one behind the other
  side.kind = 0;
  side.AddNode({0, 1, 0});
  side.AddNode({0, -1, 0});
  side.cursor = {0, 0, 0};
  TModellAzonositoObj obj2(&side);
  obj2.Kinds = TAzonKindSet::Of({0});
  obj2.Identify();
  ASSERT_EQ(obj2.Count(), 2);
  obj2.GetFrontHit(2, hit);
  EXPECT_EQ(TVector3(hit.Point).y, -1);

  TModellAzonositoObj empty(&side);
  hit.Index = 7;
  empty.GetFrontHit(2, hit);
  EXPECT_EQ(+hit.Index, 0);
}
