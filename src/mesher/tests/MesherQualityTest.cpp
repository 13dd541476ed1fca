// Meshes of a table of domains are valid (no overlap, no gap, every boundary
// segment an edge of one triangle, every interior edge of two) and keep the
// boundary divisions; a stop request ends the run without output or files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mesher/AFMesh.h"
#include "mesher/DomainMeshing.h"
#include "mesher/tests/MeshTestDomains.h"
#include "platform/system/SysFiles.h"

using namespace meshtest;

namespace {

struct TDomainCase {
  const char* name;
  TMeshDomainInput (*make)();
  double size;
  double minAngle;  // degrees; lower where the boundary forces small angles
};

// A domain of the table and the element size it is meshed at.
struct TSizedDomain {
  TMeshDomainInput (*make)();
  double size;
};

TMeshDomainInput Square() { return {{Box(0, 0, 1, 1, 0.1, false)}, {}}; }
TMeshDomainInput ThinRectangle() { return {{Box(0, 0, 50, 1, 0.25, false)}, {}}; }
TMeshDomainInput LShape() { return {{Divided({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.1)}, {}}; }
TMeshDomainInput OneHole() { return {{Box(0, 0, 4, 4, 0.2, false), Box(1.5, 1.5, 2.5, 2.5, 0.2, true)}, {}}; }
TMeshDomainInput FiveHoles() {
  return {{Box(0, 0, 6, 6, 0.2, false), Box(1, 1, 2, 2, 0.2, true), Box(4, 1, 5, 2, 0.2, true),
           Circle({3, 3}, 0.6, 20, true), Box(1, 4, 2, 5, 0.2, true), Circle({4.5, 4.5}, 0.5, 16, true)},
          {}};
}
TMeshDomainInput CircleWithHoleNearEdge() { return {{Circle({0, 0}, 3, 96, false), Circle({2.2, 0}, 0.5, 16, true)}, {}}; }
TMeshDomainInput ShortEdgeBesideLong() {
  return {{Divided({{0, 0}, {4, 0}, {4, 0.05}, {4.2, 2}, {0, 2}}, 0.2)}, {}};
}
// Boundary divisions growing tenfold from the left end to the right one.
TMeshDomainInput GradedSize() {
  auto graded = [](double x0, double x1, double y, bool reverse) {
    std::vector<double> xs{0};
    const double h0 = 0.05, ratio = std::pow(10.0, 1.0 / 60);
    double x = 0, h = h0;
    while (x + h < 10) {
      x += h;
      xs.push_back(x);
      h *= ratio;
    }
    xs.back() = 10;
    TMeshPolygon p;
    for (double v : xs) p.push_back({x0 + (x1 - x0) * v / 10, y});
    if (reverse) std::reverse(p.begin(), p.end());
    return p;
  };
  TMeshPolygon p = graded(0, 10, 0, false);  // bottom, left to right
  p.pop_back();
  for (int k = 0; k < 4; ++k) p.push_back({10, 0.5 * k});  // right side, coarse
  TMeshPolygon top = graded(0, 10, 2, true);
  top.pop_back();
  p.insert(p.end(), top.begin(), top.end());
  for (int k = 0; k < 40; ++k) p.push_back({0, 2 - 0.05 * k});  // left side, fine
  p.push_back(p.front());
  return {{p}, {}};
}
// A step of 0.02 in the lower edge, meshed at 0.5: the short edge and the
// long ones beside it at right angles.
TMeshDomainInput Jog() {
  return {{Divided({{0, 0}, {5, 0}, {5, 0.02}, {10, 0.02}, {10, 5}, {0, 5}}, 0.5)}, {}};
}
// A plate with small square and round openings well below the element size.
TMeshDomainInput SmallOpenings() {
  std::vector<TMeshPolygon> polygons{Box(0, 0, 8, 5, 0.5, false)};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 5; ++j) {
      const double x = 0.6 + i * 0.97, y = 0.6 + j * 0.95;
      if ((i + j) % 2 == 0)
        polygons.push_back(Box(x - 0.06, y - 0.06, x + 0.06, y + 0.06, 0.5, true));
      else
        polygons.push_back(Circle({x, y}, 0.08, 8, true));
    }
  return {polygons, {}};
}
// Openings sixteen times smaller than the elements: the points graded down
// to them must not be smoothed into them.
TMeshDomainInput TinyOpenings() {
  std::vector<TMeshPolygon> polygons{Box(0, 0, 4, 4, 0.33, false)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double x = 0.8 + i * 1.2, y = 0.8 + j * 1.2;
      if ((i + j) % 2 == 0)
        polygons.push_back(Box(x - 0.01, y - 0.01, x + 0.01, y + 0.01, 0.33, true));
      else
        polygons.push_back(Circle({x, y}, 0.012, 8, true));
    }
  return {polygons, {}};
}
// Small openings and single points beside them: the one domain of a sweep
// of sizes whose graded front ran into an error (1006 at size 0.08); it is
// meshed at the element size alone instead.
TMeshDomainInput OpeningsAndPoints() {
  return {{Box(0, 0, 3, 3, 0.08, false), Circle({1.5, 1.5}, 0.05, 12, true), Box(0.3, 0.3, 0.34, 0.31, 0.08, true)},
          {{2.5, 2.5}, {1.5, 1.58}}};
}
// The benchmark's disc at 10^4 triangles, whose mesh closed with a
// triangle of 29.1 degrees before the thin triangles were mended.
double DiscSize() { return std::sqrt(4 * kPi * 25 / (std::sqrt(3.0) * 1e4)); }
TMeshDomainInput Disc() {
  return {{Circle({0, 0}, 5, static_cast<int>(std::lround(2 * kPi * 5 / DiscSize())), false)}, {}};
}
TMeshDomainInput SinglePoints() { return {{Box(0, 0, 2, 2, 0.1, false)}, {{0.5, 0.5}, {1.3, 1.1}}}; }

class MesherQuality : public ::testing::TestWithParam<TDomainCase> {};

TEST_P(MesherQuality, MeshIsValidAndKeepsTheBoundaryDivisions) {
  const TDomainCase& c = GetParam();
  const TMeshDomainInput in = c.make();
  TMeshExchangeFolder folder;
  const TMeshDomainResult r = MeshDomain(folder, in, c.size, 1e-5, 1, nullptr);
  ASSERT_EQ(r.code, 0) << c.name;
  ASSERT_TRUE(r.meshed) << c.name;
  const TMeshCheck check = CheckMesh(in, r.mesh);
  EXPECT_TRUE(check.valid) << c.name << ": " << check.fault;
  EXPECT_GT(check.minAngle, c.minAngle) << c.name;
  EXPECT_FALSE(sys::FileExists(folder.InputFile()));
  EXPECT_FALSE(sys::FileExists(folder.OutputFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Domains, MesherQuality,
    ::testing::Values(TDomainCase{"square", Square, 0.1, 30}, TDomainCase{"thin 1:50", ThinRectangle, 0.25, 30},
                      TDomainCase{"L-shape", LShape, 0.1, 30}, TDomainCase{"one hole", OneHole, 0.2, 30},
                      TDomainCase{"five holes", FiveHoles, 0.2, 30},
                      TDomainCase{"circle, hole near edge", CircleWithHoleNearEdge, 0.2, 30},
                      TDomainCase{"short edge beside long", ShortEdgeBesideLong, 0.2, 27},
                      TDomainCase{"size varying tenfold", GradedSize, 0.16, 29},
                      TDomainCase{"single points", SinglePoints, 0.1, 25},
                      TDomainCase{"disc of 10^4 triangles", Disc, DiscSize(), 30},
                      // Divisions of 0.5 meet the 0.02 step at a right
                      // angle: no mesh keeping them reaches 30 degrees there
                      // (the fan of triangles between the two sides allows
                      // less than 20); before grading the worst was 1.46.
                      TDomainCase{"jog of 0.02 at size 0.5", Jog, 0.5, 8},
                      TDomainCase{"40 small openings", SmallOpenings, 0.5, 29},
                      TDomainCase{"9 tiny openings", TinyOpenings, 0.33, 20},
                      TDomainCase{"9 tiny openings, coarser", TinyOpenings, 0.45, 20},
                      TDomainCase{"9 tiny openings, coarsest", TinyOpenings, 0.6, 20},
                      TDomainCase{"openings and single points", OpeningsAndPoints, 0.08, 25}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

class StopAfter : public TMeshProgressSink {
 public:
  explicit StopAfter(int reports) : fLeft(reports) {}
  void ShowProgress(int32_t, int32_t, double) override { ++shown; }
  bool StopRequested() override {
    ++asked;
    return --fLeft < 0;
  }
  int shown = 0, asked = 0;

 private:
  int fLeft;
};

TEST(MesherStop, StopsPromptlyWithoutOutputOrFiles) {
  const TMeshDomainInput in = OneHole();
  TMeshExchangeFolder folder;
  StopAfter sink(5);
  const TMeshDomainResult r = MeshDomain(folder, in, 0.2, 1e-5, 1, &sink);
  EXPECT_EQ(r.code, -1);
  EXPECT_FALSE(r.meshed);
  EXPECT_EQ(sink.shown, 5);
  // The stop is seen at the next report, and no more are asked for than a
  // few after it.
  EXPECT_LE(sink.asked, 8);
  EXPECT_FALSE(sys::FileExists(folder.InputFile()));
  EXPECT_FALSE(sys::FileExists(folder.OutputFile()));
}

TEST(MesherStop, ProgressRisesToTheWholeArea) {
  struct Sink : TMeshProgressSink {
    void ShowProgress(int32_t, int32_t phase, double f) override {
      if (phase == 1) last = f;
    }
    bool StopRequested() override { return false; }
    double last = 0;
  } sink;
  TMeshExchangeFolder folder;
  const TMeshDomainResult r = MeshDomain(folder, Square(), 0.1, 1e-5, 1, &sink);
  ASSERT_EQ(r.code, 0);
  EXPECT_NEAR(sink.last, 1.0, 0.02);
}

// Boundaries with no area to mesh between them end with the mesher's error,
// with or without a window to report to.
TEST(MesherBadBoundary, HoleOutsideOrAroundTheOutlineEndsWithAnError) {
  const TMeshDomainInput cases[] = {
      {{Box(0, 0, 1, 1, 0.2, false), Box(-1, -1, 2, 2, 0.2, true)}, {}},  // hole around the outline
      {{Box(0, 0, 4, 4, 0.2, false), Box(5, 0, 6, 1, 0.2, true)}, {}},    // hole beside it
  };
  struct Sink : TMeshProgressSink {
    void ShowProgress(int32_t, int32_t, double) override {}
    bool StopRequested() override { return false; }
  } sink;
  for (const TMeshDomainInput& in : cases)
    for (TMeshProgressSink* s : {static_cast<TMeshProgressSink*>(nullptr), static_cast<TMeshProgressSink*>(&sink)}) {
      TMeshExchangeFolder folder;
      const TMeshDomainResult r = MeshDomain(folder, in, 0.2, 1e-5, 1, s);
      EXPECT_EQ(r.code, 1008);
      EXPECT_FALSE(r.meshed);
      EXPECT_FALSE(sys::FileExists(folder.OutputFile()));
    }
}

}  // namespace

namespace {

// A 10 x 6 slab with a 2 x 2 opening whose elements are small against the
// model's tolerance, as at 10^6 triangles with a tolerance of 1 mm
// (elements of 11 mm): the mesher's own tolerance ended such runs with
// errors 1002, 1005 and 1006 when it was the model's.
TEST(MesherFineSize, SlabWithOpeningMeshesWhateverTheModelTolerance) {
  struct TCase {
    double triangles, modelTolerance;
  };
  for (const TCase c : {TCase{3e4, 0.01}, TCase{1e4, 0.02}, TCase{3e4, 0.02}}) {
    const double size = std::sqrt(4 * 56 / (std::sqrt(3.0) * c.triangles));
    const TMeshDomainInput in{{Box(0, 0, 10, 6, size, false), Box(4, 2, 6, 4, size, true)}, {}};
    TMeshExchangeFolder folder;
    const TMeshDomainResult r = MeshDomain(folder, in, size, c.modelTolerance, 1, nullptr);
    ASSERT_EQ(r.code, 0) << c.triangles << " at " << c.modelTolerance;
    const TMeshCheck check = CheckMesh(in, r.mesh);
    EXPECT_TRUE(check.valid) << c.triangles << ": " << check.fault;
    EXPECT_GE(check.minAngle, 30) << c.triangles;
    EXPECT_GT(check.triangles, 0.9 * c.triangles);
  }
}

}  // namespace

namespace {

// An equilateral triangle of side 1 cut into three at a point 0.2 above its
// base: the triangle on the base has angles of atan(0.2 / 0.5) = 21.8
// degrees there, and no place of the point lifts all three above 30 (their
// apex angles make a full turn). A new point goes and the mesh is the one
// triangle, of 60 degrees; an input point stays with its three.
TEST(MesherThinMending, ThreeTrianglesAroundANewPointBecomeOne) {
  for (const bool inputPoint : {false, true}) {
    TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 1, nullptr, nullptr, true);
    TTopoClass& t = *m.rTopoData;
    const int32_t a = t.AddPoint(0, 0), b = t.AddPoint(1, 0), c = t.AddPoint(0.5, std::sqrt(3.0) / 2);
    const int32_t p = t.AddPoint(0.5, 0.2);
    m.rFirstNewPointIdx = inputPoint ? 4 : 3;
    for (const auto& tri : {std::vector<int32_t>{a, b, p}, {b, c, p}, {c, a, p}}) t.AddPolygonFromPoints(tri, false);
    EXPECT_EQ(m.MergeThinThreeStars(t), !inputPoint);
    TMeshExchangeFolder folder;
    m.WriteOutput(folder.OutputFile());
    const TMeshDomainInput in{{{{0, 0}, {1, 0}, {0.5, std::sqrt(3.0) / 2}, {0, 0}}}, {}};
    const TMeshCheck check = CheckMesh(in, ReadMeshOutput(folder.OutputFile()));
    EXPECT_TRUE(check.valid) << check.fault;
    if (inputPoint) {
      EXPECT_EQ(check.triangles, 3u);
      EXPECT_NEAR(check.minAngle, std::atan(0.2 / 0.5) * 180 / kPi, 1e-9);
    } else {
      EXPECT_EQ(check.triangles, 1u);
      EXPECT_NEAR(check.minAngle, 60, 1e-9);
    }
  }
}

// The mending runs on a store that rounds smoothed only around their merges
// left uncompacted: a point's polygon list may still hold a polygon the
// merges emptied, and holds the rest in any order. The triangles around a
// new point of a thin triangle are mended as in a clean list, both where
// three become one (an equilateral triangle cut at a point 0.2 above its
// base) and where the point moves (a unit square cut into four at a point
// 0.1 above its base, whose best place is the middle).
TEST(MesherThinMending, AStaleOrShuffledPolygonListMendsAsACleanOne) {
  enum TList { kClean, kStale, kShuffled };
  struct TStar {
    std::vector<TTopoPoint> ring;
    TTopoPoint at;
    bool merge;
  };
  const double h = std::sqrt(3.0) / 2;
  for (const TStar& star : {TStar{{{0, 0}, {1, 0}, {0.5, h}}, {0.5, 0.2}, true},
                           TStar{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0.5, 0.1}, false}}) {
    std::string clean;
    for (const TList list : {kClean, kStale, kShuffled}) {
      TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 1, nullptr, nullptr, true);
      TTopoClass& t = *m.rTopoData;
      std::vector<int32_t> ring;
      for (const TTopoPoint q : star.ring) ring.push_back(t.AddPoint(q.X, q.Y));
      const int32_t far = t.AddPoint(0.5, -1);
      const int32_t p = t.AddPoint(star.at.X, star.at.Y);
      m.rFirstNewPointIdx = p;
      // A triangle below the base that shares no corner with p, emptied.
      const int32_t gone = t.AddPolygonFromPoints({ring[1], ring[0], far}, false);
      const int32_t n = static_cast<int32_t>(ring.size());
      for (int32_t i = 0; i < n; ++i) t.AddPolygonFromPoints({ring[i], ring[(i + 1) % n], p}, false);
      t.DeletePolygon(gone);
      auto& own = t.rPoints.W(p).rPolygonIdList;
      if (list == kStale) own.Insert(1, gone);
      if (list == kShuffled) {
        const std::vector<int32_t> items = own.Items();
        own.Clear();
        for (auto k = items.rbegin(); k != items.rend(); ++k) own.Add(*k, false);
      }
      // Boxes known before the mending are known afresh after it.
      TTopoPoint mn, mx;
      for (int32_t k = 0; k < t.rPolygons.Count(); ++k) t.PolygonBox(k, mn, mx);
      const bool mended = star.merge ? m.MergeThinThreeStars(t) : m.MoveThinCorners(t);
      EXPECT_TRUE(mended) << star.ring.size() << " corners, list " << list;
      for (int32_t k = 0; k < t.rPolygons.Count(); ++k) {
        const auto& pts = t.rPolygons[k].rPointIdList;
        if (pts.Count() == 0) continue;
        t.PolygonBox(k, mn, mx);
        for (int32_t i = 0; i < pts.Count(); ++i) {
          const TTopoPoint q = t.Pt(pts[i]);
          EXPECT_TRUE(q.X >= mn.X && q.X <= mx.X && q.Y >= mn.Y && q.Y <= mx.Y) << "polygon " << k << ", list " << list;
        }
      }
      TMeshExchangeFolder folder;
      m.WriteOutput(folder.OutputFile());
      std::ifstream file(folder.OutputFile(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (list == kClean)
        clean = text;
      else
        EXPECT_EQ(text, clean) << star.ring.size() << " corners, list " << list;
    }
  }
}

}  // namespace

namespace {

// Merging a point away changes the triangles of its neighbours only, so one
// scan of the removal of points with three or four neighbours, taking its
// neighbours again at once, leaves none that a second scan straight after
// it could merge: the mesh of the first front of each domain of the table.
TEST(MesherLowValence, OneScanLeavesNoPointASecondCouldMerge) {
  int merging = 0;
  for (const TSizedDomain c : {TSizedDomain{Square, 0.1}, TSizedDomain{LShape, 0.1}, TSizedDomain{FiveHoles, 0.2}, TSizedDomain{GradedSize, 0.16},
                        TSizedDomain{Disc, DiscSize()}, TSizedDomain{SmallOpenings, 0.5}, TSizedDomain{TinyOpenings, 0.33}}) {
    const TMeshDomainInput in = c.make();
    TMeshExchangeFolder folder;
    WriteMeshInput(folder.InputFile(), in.polygons, in.singlePoints);
    const double tolerance = MesherTolerance(in, c.size, 1e-5);
    TopoMath::SetTolerance(tolerance);
    int32_t code = 0;
    TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, c.size,
              [&](int32_t e, const std::string&, const std::vector<TTopoPoint>&) { code = e; }, nullptr, true);
    m.LoadInput(folder.InputFile());
    m.InitFront(true, false);
    m.MeshFront();
    m.Compact();
    m.Smooth(0, *m.rNewTopoData, false, 100);
    ASSERT_EQ(code, 0) << c.size;
    ASSERT_FALSE(m.Stopped()) << c.size;
    merging += m.RemoveLowValencePoints(*m.rNewTopoData, c.size);
    EXPECT_EQ(code, 0) << c.size;
    EXPECT_FALSE(m.RemoveLowValencePoints(*m.rNewTopoData, c.size)) << c.size;
    EXPECT_EQ(code, 0) << c.size;
  }
  EXPECT_GT(merging, 0);
}

}  // namespace

namespace {

// A strip with an opening that leaves about one element across on either
// side: the mesh joins points of the outline to points of the opening by
// lines of its own. Splitting the boundary bridges puts a point in the
// middle of each such line, so that no line of a triangle runs from one
// boundary to the other, and the triangles still cover the strip (4 x 1
// less the 2 x 0.4 opening); the next front starts from the store the split
// leaves for reference.
TEST(MesherBoundaryBridges, EachLineFromTheOutlineToTheOpeningIsSplit) {
  TMeshExchangeFolder folder;
  WriteMeshInput(folder.InputFile(), {Box(0, 0, 4, 1, 0.5, false), Box(1, 0.3, 3, 0.7, 0.5, true)}, {});
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 0.5, nullptr, nullptr, true);
  ASSERT_TRUE(m.Run(folder.InputFile(), folder.OutputFile(), 0, 100, 1e-6, false, "", ""));
  // 1 on the outline, 2 on the opening's boundary, 0 inside.
  auto boundary = [](TTopoPoint p) {
    if (p.X == 0 || p.X == 4 || p.Y == 0 || p.Y == 1) return 1;
    const bool alongX = p.X >= 1 && p.X <= 3, alongY = p.Y >= 0.3 && p.Y <= 0.7;
    return ((p.X == 1 || p.X == 3) && alongY) || ((p.Y == 0.3 || p.Y == 0.7) && alongX) ? 2 : 0;
  };
  auto bridges = [&](const TTopoClass& t) {
    int count = 0;
    for (int32_t k = 0; k < t.rPolygons.Count(); ++k)
      for (int32_t i = 0; i < t.rPolygons[k].rLineIdList.Count(); ++i) {
        const TTopoLineRec& l = t.rLines[t.rPolygons[k].rLineIdList[i]];
        const int a = boundary(t.Pt(l.rP1id)), b = boundary(t.Pt(l.rP2id));
        count += a != 0 && b != 0 && a != b;
      }
    return count;
  };
  ASSERT_GT(bridges(*m.rNewTopoData), 0);
  const int32_t points = m.rNewTopoData->rPoints.Count();
  ASSERT_TRUE(m.SplitBoundaryBridges());
  ASSERT_FALSE(m.Stopped());
  const TTopoClass& t = *m.rNewTopoData;
  EXPECT_EQ(bridges(t), 0);
  EXPECT_GT(t.rPoints.Count(), points);
  double area = 0;
  for (int32_t k = 0; k < t.rPolygons.Count(); ++k) {
    const auto& p = t.rPolygons[k].rPointIdList;
    if (p.Count() == 0) continue;
    EXPECT_EQ(p.Count(), 3) << k;
    for (int32_t i = 0; i < p.Count(); ++i) {
      const TTopoPoint a = t.Pt(p[i]), b = t.Pt(p[(i + 1) % p.Count()]);
      area += (a.X * b.Y - b.X * a.Y) / 2;
    }
  }
  EXPECT_NEAR(area, 4 - 2 * 0.4, 1e-9);
}

// The mesher's quality rule on a table of shapes at two sizes, each shape's
// boundary divided at the element size: no angle below 30 degrees (where
// the boundary allows it), none inverted, no two nodes at one place, every
// boundary segment kept and the mesh conforming. On several of these
// meshes the rounds after the first smoothing change few points and smooth
// only around them, leaving the store uncompacted until the end.
struct TRuleShape {
  const char* name;
  double area;
  TMeshDomainInput (*make)(double h);
  double minAngle;  // degrees
};

// Element size for about n equilateral triangles on an area.
double SizeFor(double area, double n) { return std::sqrt(4 * area / (std::sqrt(3.0) * n)); }

TMeshDomainInput RuleSquare(double h) { return {{Box(0, 0, 10, 10, h, false)}, {}}; }
TMeshDomainInput RuleDisc(double h) {
  return {{Circle({0, 0}, 5, static_cast<int>(std::lround(2 * kPi * 5 / h)), false)}, {}};
}
// Openings of 0.1, smaller than the elements at the coarser size.
TMeshDomainInput RulePlate(double h) {
  std::vector<TMeshPolygon> polygons{Box(0, 0, 10, 10, h, false)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double x = 2 + 3 * i, y = 2 + 3 * j;
      if ((i + j) % 2 == 0)
        polygons.push_back(Box(x - 0.05, y - 0.05, x + 0.05, y + 0.05, h, true));
      else
        polygons.push_back(Circle({x, y}, 0.05, 8, true));
    }
  return {polygons, {}};
}
TMeshDomainInput RuleSlab(double h) { return {{Box(0, 0, 10, 6, h, false), Box(4, 2, 6, 4, h, true)}, {}}; }
TMeshDomainInput RuleStrip(double h) { return {{Box(0, 0, 60, 1, h, false)}, {}}; }
// A step of 0.02 in the lower edge: the triangles at its corners cannot
// all reach 30 degrees (see the jog above).
TMeshDomainInput RuleJog(double h) {
  return {{Divided({{0, 0}, {5, 0}, {5, 0.02}, {10, 0.02}, {10, 5}, {0, 5}}, h)}, {}};
}

TEST(MesherQualityRule, ShapesAtTwoSizesKeepTheRule) {
  const TRuleShape shapes[] = {
      {"square", 100, RuleSquare, 30},          {"disc", 25 * kPi, RuleDisc, 30},
      {"plate with openings", 100, RulePlate, 30}, {"slab with an opening", 56, RuleSlab, 30},
      {"thin strip 1:60", 60, RuleStrip, 30},    {"jog of 0.02", 49.9, RuleJog, 8},
  };
  for (const TRuleShape& s : shapes)
    for (const double n : {1e4, 2e4}) {
      const double h = SizeFor(s.area, n);
      const TMeshDomainInput in = s.make(h);
      TMeshExchangeFolder folder;
      const TMeshDomainResult r = MeshDomain(folder, in, h, 1e-5, 1, nullptr);
      ASSERT_EQ(r.code, 0) << s.name << " at " << n;
      const TMeshCheck check = CheckMesh(in, r.mesh);
      EXPECT_TRUE(check.valid) << s.name << " at " << n << ": " << check.fault;
      EXPECT_GE(check.minAngle, s.minAngle) << s.name << " at " << n << ", largest angle " << check.maxAngle;
    }
}

// A round of merges that changes a few points of a large mesh moves only
// points near them: every point that moves lies within the rings smoothed
// around the merges (each ring at most two element sizes further out), the
// store is left to be compacted later, and once compacted it is a valid
// mesh.
TEST(MesherQualityRule, ARoundOfFewMergesMovesOnlyPointsNearThem) {
  for (const TSizedDomain c : {TSizedDomain{FiveHoles, 0.05}, TSizedDomain{LShape, 0.02}}) {
    const TMeshDomainInput in = c.make();
    TMeshExchangeFolder folder;
    WriteMeshInput(folder.InputFile(), in.polygons, in.singlePoints);
    TopoMath::SetTolerance(MesherTolerance(in, c.size, 1e-5));
    int32_t code = 0;
    TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, c.size,
              [&](int32_t e, const std::string&, const std::vector<TTopoPoint>&) { code = e; }, nullptr, true);
    m.SetSmoothing(0, 100);
    m.LoadInput(folder.InputFile());
    m.InitFront(true, false);
    m.MeshFront();
    m.Compact();
    m.Smooth(0, *m.rNewTopoData, false, 100);
    ASSERT_EQ(code, 0);
    TTopoClass& t = *m.rNewTopoData;
    std::vector<TTopoPoint> before;
    for (int32_t p = 0; p < t.rPoints.Count(); ++p) before.push_back(t.Pt(p));
    // The points with lines before the merges: those left without any went.
    std::vector<char> hadLines(before.size(), 0);
    for (int32_t l = 0; l < t.rLines.Count(); ++l)
      if (t.rLines[l].rPolygonIdList.Count() > 0) hadLines[static_cast<size_t>(t.rLines[l].rP1id)] = 1;
    bool smoothed = false;
    ASSERT_TRUE(m.RemoveLowValencePoints(t, c.size, &smoothed));
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(smoothed);
    EXPECT_TRUE(m.CompactionPending());
    std::vector<char> hasLines(before.size(), 0);
    for (int32_t l = 0; l < t.rLines.Count(); ++l)
      if (t.rLines[l].rPolygonIdList.Count() > 0 && t.rLines[l].rP1id != t.rLines[l].rP2id)
        hasLines[static_cast<size_t>(t.rLines[l].rP1id)] = 1;
    std::vector<TTopoPoint> gone;
    for (size_t p = 0; p < before.size(); ++p)
      if (hadLines[p] && !hasLines[p]) gone.push_back(before[p]);
    ASSERT_FALSE(gone.empty());
    const double reach = (TAFMesh::kPatchRings + 1) * 2 * c.size;
    int32_t moved = 0;
    for (int32_t p = 0; p < t.rPoints.Count(); ++p) {
      const TTopoPoint now = t.Pt(p), was = before[static_cast<size_t>(p)];
      if (now.X == was.X && now.Y == was.Y) continue;
      ++moved;
      double nearest = 1e300;
      for (const TTopoPoint g : gone) nearest = std::min(nearest, std::hypot(was.X - g.X, was.Y - g.Y));
      EXPECT_LE(nearest, reach) << "point " << p;
    }
    EXPECT_GT(moved, 0);
    m.SettleStore();
    EXPECT_FALSE(m.CompactionPending());
    m.rTopoData->Assign(m.rNewTopoData.get(), false);
    m.WriteOutput(folder.OutputFile());
    const TMeshCheck check = CheckMesh(in, ReadMeshOutput(folder.OutputFile()));
    EXPECT_TRUE(check.valid) << check.fault;
    EXPECT_EQ(code, 0);
  }
}

// A domain's input meshed at size h, compacted and smoothed whole, as the
// improvement rounds find it; code takes the mesher's last error.
std::unique_ptr<TAFMesh> MeshedAndSmoothedWhole(const TMeshExchangeFolder& folder, double h, int32_t& code) {
  auto m = std::make_unique<TAFMesh>(
      "Korvan_Mesh", 30 * kPi / 180, 0.5, h,
      [&code](int32_t e, const std::string&, const std::vector<TTopoPoint>&) { code = e; }, nullptr, true);
  m->SetSmoothing(0, 100);
  m->LoadInput(folder.InputFile());
  m->InitFront(true, false);
  m->MeshFront();
  m->Compact();
  m->Smooth(0, *m->rNewTopoData, false, 100);
  return m;
}

// Rounds of merges each smoothed only around them, one after another: the
// scans that look only at the points the round before changed merge the
// same points in the same order as whole scans do, so the two stores stay
// the same, point for point and polygon for polygon, round after round.
TEST(MesherQualityRule, AScanAfterALocalRoundMergesAsAWholeScan) {
  // Three rounds merge on the plate with openings, the third after a scan
  // of changed points only; on the others that scan finds nothing.
  int32_t carried = 0;
  for (const TSizedDomain c : {TSizedDomain{SmallOpenings, 0.07}, TSizedDomain{FiveHoles, 0.05}, TSizedDomain{LShape, 0.02}}) {
    const TMeshDomainInput in = c.make();
    TMeshExchangeFolder folder;
    WriteMeshInput(folder.InputFile(), in.polygons, in.singlePoints);
    TopoMath::SetTolerance(MesherTolerance(in, c.size, 1e-5));
    int32_t code = 0;
    auto meshed = [&] { return MeshedAndSmoothedWhole(folder, c.size, code); };
    const std::unique_ptr<TAFMesh> whole = meshed(), part = meshed();
    ASSERT_EQ(code, 0);
    TTopoClass &a = *whole->rNewTopoData, &b = *part->rNewTopoData;
    std::unique_ptr<TLowValenceScan> carry;
    int32_t rounds = 0, handed = 0;
    for (bool more = true; more; ++rounds) {
      ASSERT_LT(rounds, 100);
      bool smoothedA = false, smoothedB = false;
      const bool partial = carry != nullptr;
      more = whole->RemoveLowValencePoints(a, c.size, &smoothedA);
      const bool mergedB = part->RemoveLowValencePoints(b, c.size, &smoothedB, &carry);
      ASSERT_EQ(code, 0);
      ASSERT_EQ(more, mergedB) << "round " << rounds;
      ASSERT_EQ(smoothedA, smoothedB) << "round " << rounds;
      if (more && !smoothedA) {
        whole->CompactAndSmooth();
        part->CompactAndSmooth();
      }
      handed += partial;
      carried += partial && more;
      ASSERT_EQ(a.rPoints.Count(), b.rPoints.Count());
      for (int32_t p = 0; p < a.rPoints.Count(); ++p) {
        ASSERT_EQ(a.Pt(p).X, b.Pt(p).X) << "point " << p << ", round " << rounds;
        ASSERT_EQ(a.Pt(p).Y, b.Pt(p).Y) << "point " << p << ", round " << rounds;
      }
      ASSERT_EQ(a.rPolygons.Count(), b.rPolygons.Count());
      for (int32_t k = 0; k < a.rPolygons.Count(); ++k) {
        const auto &pa = a.rPolygons[k].rPointIdList, &pb = b.rPolygons[k].rPointIdList;
        ASSERT_EQ(pa.Count(), pb.Count()) << "polygon " << k << ", round " << rounds;
        for (int32_t i = 0; i < pa.Count(); ++i) ASSERT_EQ(pa[i], pb[i]) << "polygon " << k << ", round " << rounds;
      }
    }
    EXPECT_GT(handed, 0) << c.size;
  }
  // A scan that looked only at the changed points merged something.
  EXPECT_GT(carried, 0);
}

// The merges keep each point's own lists current, so that the re-insertion
// of crowded points runs on the store they leave uncompacted: two equal
// meshes go through the same rounds of merges smoothed around them and of
// re-insertions, one compacted before each re-insertion and scanned whole
// after it, the other neither. Before each re-insertion every point's own
// lines and polygons in the uncompacted store are those of its counterpart
// in the compacted one (a point merged away has none), and after each
// re-insertion, and each scan, the two stores are the same record for
// record (or, once a re-insertion left the second uncompacted, the same as
// their compactions leave them).
TEST(MesherQualityRule, AReinsertionOnTheUncompactedStoreMeshesAsOnTheCompacted) {
  int32_t uncompacted = 0, carried = 0, left = 0;
  // Each re-inserts on a store the rounds left uncompacted; on all but the
  // L-shape a scan after it that looks only at what it changed merges.
  for (const TSizedDomain c : {TSizedDomain{SmallOpenings, 0.07}, TSizedDomain{FiveHoles, 0.03}, TSizedDomain{LShape, 0.02}, TSizedDomain{GradedSize, 0.08},
                        TSizedDomain{CircleWithHoleNearEdge, 0.03}, TSizedDomain{Jog, 0.1}}) {
    const TMeshDomainInput in = c.make();
    TMeshExchangeFolder folder;
    WriteMeshInput(folder.InputFile(), in.polygons, in.singlePoints);
    TopoMath::SetTolerance(MesherTolerance(in, c.size, 1e-5));
    int32_t code = 0;
    auto meshed = [&] { return MeshedAndSmoothedWhole(folder, c.size, code); };
    const std::unique_ptr<TAFMesh> settled = meshed(), kept = meshed();
    ASSERT_EQ(code, 0);
    // A store as its compaction leaves it; map, when given: by point its
    // number there.
    auto compacted = [](const TTopoClass& t, std::vector<int32_t>* map) {
      auto c = std::make_unique<TTopoClass>("Compacted", nullptr, nullptr);
      c->Assign(&t, false);
      c->Compact(map);
      return c;
    };
    // Whether a re-insertion left the second store uncompacted (where its
    // compaction would only have dropped what no triangle uses): the two
    // are then the same as their compactions leave them.
    bool apart = false;
    auto sameRecords = [&](const TTopoClass& a, const TTopoClass& b, const std::string& when) {
      ASSERT_EQ(a.rPoints.Count(), b.rPoints.Count()) << when;
      for (int32_t p = 0; p < a.rPoints.Count(); ++p) {
        const TTopoPointRec &x = a.rPoints[p], &y = b.rPoints[p];
        ASSERT_EQ(x.X, y.X) << "point " << p << when;
        ASSERT_EQ(x.Y, y.Y) << "point " << p << when;
        ASSERT_EQ(x.rLineIdList.Items(), y.rLineIdList.Items()) << "point " << p << when;
        ASSERT_EQ(x.rPolygonIdList.Items(), y.rPolygonIdList.Items()) << "point " << p << when;
      }
      ASSERT_EQ(a.rLines.Count(), b.rLines.Count()) << when;
      for (int32_t l = 0; l < a.rLines.Count(); ++l) {
        ASSERT_EQ(a.rLines[l].rP1id, b.rLines[l].rP1id) << "line " << l << when;
        ASSERT_EQ(a.rLines[l].rP2id, b.rLines[l].rP2id) << "line " << l << when;
      }
      ASSERT_EQ(a.rPolygons.Count(), b.rPolygons.Count()) << when;
      for (int32_t k = 0; k < a.rPolygons.Count(); ++k) {
        ASSERT_EQ(a.rPolygons[k].rPointIdList.Items(), b.rPolygons[k].rPointIdList.Items()) << "polygon " << k << when;
        ASSERT_EQ(a.rPolygons[k].rLineIdList.Items(), b.rPolygons[k].rLineIdList.Items()) << "polygon " << k << when;
      }
    };
    auto same = [&](const std::string& when) {
      const TTopoClass &a = *settled->rNewTopoData, &b = *kept->rNewTopoData;
      // The smoothing of the next round judges its patch against the same
      // number of moving points.
      EXPECT_EQ(settled->MovingPointCount(a), kept->MovingPointCount(b)) << when;
      if (!apart) {
        sameRecords(a, b, when);
        return;
      }
      sameRecords(*compacted(a, nullptr), *compacted(b, nullptr), when + ", compacted");
    };
    // A point's own lines and polygons in use, as the points at their ends
    // and corners, numbered by map; sorted.
    using TEnds = std::vector<std::vector<int32_t>>;
    auto ownOf = [](const TTopoClass& t, int32_t p, const std::vector<int32_t>* map, TEnds& lines, TEnds& polygons) {
      auto to = [&](int32_t q) { return map ? (*map)[static_cast<size_t>(q)] : q; };
      lines.clear();
      polygons.clear();
      const auto& ll = t.rPoints[p].rLineIdList;
      for (int32_t i = 0; i < ll.Count(); ++i) {
        const TTopoLineRec& r = t.rLines[ll[i]];
        bool used = false;
        for (int32_t e = 0; e < r.rPolygonIdList.Count(); ++e)
          used = used || t.rPolygons[r.rPolygonIdList[e]].rPointIdList.Count() == 3;
        if (used && (r.rP1id == p || r.rP2id == p)) lines.push_back({to(r.rP1id), to(r.rP2id)});
      }
      const auto& pl = t.rPoints[p].rPolygonIdList;
      for (int32_t i = 0; i < pl.Count(); ++i) {
        const auto& pts = t.rPolygons[pl[i]].rPointIdList;
        if (pts.Count() != 3 || pts.IndexOf(p) < 0) continue;
        polygons.push_back({});
        for (int32_t j = 0; j < 3; ++j) polygons.back().push_back(to(pts[j]));
      }
      for (TEnds* e : {&lines, &polygons}) {
        std::sort(e->begin(), e->end());
        e->erase(std::unique(e->begin(), e->end()), e->end());
      }
    };
    std::unique_ptr<TLowValenceScan> carry;
    for (int32_t round = 0;; ++round) {
      ASSERT_LT(round, 50);
      const std::string at = ", round " + std::to_string(round);
      // Merges until a scan finds none, smoothed around them where they are
      // few, the first scan after a re-insertion looking only at what that
      // changed in the second store.
      for (int32_t scan = 0;; ++scan) {
        ASSERT_LT(scan, 100);
        bool smoothedA = false, smoothedB = false;
        const bool mergedA = settled->RemoveLowValencePoints(*settled->rNewTopoData, c.size, &smoothedA);
        const bool mergedB = kept->RemoveLowValencePoints(*kept->rNewTopoData, c.size, &smoothedB, &carry);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(mergedA, mergedB) << "scan " << scan << at;
        ASSERT_EQ(smoothedA, smoothedB) << "scan " << scan << at;
        if (mergedA && !smoothedA) {
          settled->CompactAndSmooth();
          kept->CompactAndSmooth();
        }
        ASSERT_NO_FATAL_FAILURE(same(", scan " + std::to_string(scan) + at));
        if (!mergedA) break;
      }
      // Compacted, the first store against the second as the rounds left it.
      if (kept->CompactionPending()) {
        ++uncompacted;
        std::vector<int32_t> map;
        settled->rTopoData->Assign(settled->rNewTopoData.get(), false);
        settled->Compact(&map);
        const TTopoClass& b = *kept->rNewTopoData;
        // Apart, against the second store's own compaction, the same as the
        // first store's.
        std::unique_ptr<TTopoClass> own;
        if (apart) {
          own = compacted(b, &map);
          ASSERT_NO_FATAL_FAILURE(sameRecords(*settled->rNewTopoData, *own, ", compacted" + at));
        }
        const TTopoClass& a = own ? *own : *settled->rNewTopoData;
        ASSERT_EQ(map.size(), static_cast<size_t>(b.rPoints.Count()));
        TEnds linesA, polysA, linesB, polysB;
        for (int32_t p = 0; p < b.rPoints.Count(); ++p) {
          ownOf(b, p, &map, linesB, polysB);
          const int32_t q = map[static_cast<size_t>(p)];
          if (q < 0) {
            EXPECT_TRUE(linesB.empty() && polysB.empty()) << "point " << p << " merged away" << at;
            continue;
          }
          ownOf(a, q, nullptr, linesA, polysA);
          ASSERT_EQ(linesA, linesB) << "lines of point " << p << at;
          ASSERT_EQ(polysA, polysB) << "polygons of point " << p << at;
          ASSERT_EQ(a.rPoints[q].rLineIdList.Count(), static_cast<int32_t>(linesA.size())) << "point " << p << at;
          ASSERT_EQ(a.rPoints[q].rPolygonIdList.Count(), static_cast<int32_t>(polysA.size())) << "point " << p << at;
        }
        // Every triangle that lists a point is in the point's own list.
        for (int32_t k = 0; k < b.rPolygons.Count(); ++k) {
          const auto& pts = b.rPolygons[k].rPointIdList;
          for (int32_t i = 0; i < pts.Count(); ++i)
            ASSERT_GE(b.rPoints[pts[i]].rPolygonIdList.IndexOf(k), 0) << "polygon " << k << at;
        }
        // What the lists hold beside is of no use: a polygon a point lists
        // is emptied or has it as a corner, a line it lists has no polygon or
        // ends at it, and a polygon a line lists is emptied or holds it.
        for (int32_t p = 0; p < b.rPoints.Count(); ++p) {
          for (const int32_t k : b.rPoints[p].rPolygonIdList) {
            const auto& pts = b.rPolygons[k].rPointIdList;
            ASSERT_TRUE(pts.Count() == 0 || pts.IndexOf(p) >= 0) << "point " << p << ", polygon " << k << at;
          }
          for (const int32_t l : b.rPoints[p].rLineIdList) {
            const TTopoLineRec& r = b.rLines[l];
            bool inUse = false;
            for (const int32_t k : r.rPolygonIdList) inUse = inUse || b.rPolygons[k].rLineIdList.Count() != 0;
            ASSERT_TRUE(!inUse || r.rP1id == p || r.rP2id == p) << "point " << p << ", line " << l << at;
          }
        }
        for (int32_t l = 0; l < b.rLines.Count(); ++l)
          for (const int32_t k : b.rLines[l].rPolygonIdList) {
            const auto& lines = b.rPolygons[k].rLineIdList;
            ASSERT_TRUE(lines.Count() == 0 || lines.IndexOf(l) >= 0) << "line " << l << ", polygon " << k << at;
          }
      }
      TReinsertion ra, rb;
      const bool any = settled->ReinsertCrowdedPoints(*settled->rNewTopoData, &ra);
      ASSERT_EQ(any, kept->ReinsertCrowdedPoints(*kept->rNewTopoData, &rb)) << at;
      ASSERT_EQ(code, 0);
      if (!any) break;
      ASSERT_EQ(ra.points.size(), rb.points.size()) << at;
      const bool localA = settled->RemeshAfterReinsertion(ra);
      ASSERT_EQ(code, 0) << "compacted first" << at;
      ASSERT_EQ(localA, kept->RemeshAfterReinsertion(rb, &carry)) << at;
      ASSERT_EQ(code, 0);
      ASSERT_EQ(localA, carry != nullptr) << at;
      carried += carry != nullptr;
      left += kept->CompactionPending();
      apart = apart || kept->CompactionPending();
      ASSERT_NO_FATAL_FAILURE(same(", after the re-insertion" + at));
    }
  }
  // Rounds re-inserted on an uncompacted store, and scans after them looked
  // only at what they changed.
  EXPECT_GT(uncompacted, 0);
  EXPECT_GT(carried, 0);
  // Re-insertions left the store uncompacted.
  EXPECT_GT(left, 0);
}

// The re-insertion of crowded points takes out exactly the new points from
// which the mesher's lines lead to more than eight points (where the mesh
// is not graded down to a short input edge), each with its whole star: the
// triangles around it, whose points it reports, and every line from it,
// which it collapses onto it. Counted here by brute force on the store
// before each re-insertion, round after round.
TEST(MesherQualityRule, TheReinsertionTakesOutTheCrowdedPointsWithTheirStars) {
  int32_t reinserted = 0;
  for (const TSizedDomain c : {TSizedDomain{SmallOpenings, 0.07}, TSizedDomain{FiveHoles, 0.03}, TSizedDomain{LShape, 0.02}, TSizedDomain{GradedSize, 0.08},
                        TSizedDomain{CircleWithHoleNearEdge, 0.03}, TSizedDomain{Jog, 0.1}}) {
    const TMeshDomainInput in = c.make();
    TMeshExchangeFolder folder;
    WriteMeshInput(folder.InputFile(), in.polygons, in.singlePoints);
    TopoMath::SetTolerance(MesherTolerance(in, c.size, 1e-5));
    int32_t code = 0;
    const std::unique_ptr<TAFMesh> m = MeshedAndSmoothedWhole(folder, c.size, code);
    ASSERT_EQ(code, 0);
    for (int32_t round = 0;; ++round) {
      ASSERT_LT(round, 50);
      const std::string at = ", size " + std::to_string(c.size) + ", round " + std::to_string(round);
      for (int32_t scan = 0; m->RemoveLowValencePoints(*m->rNewTopoData, c.size); ++scan) {
        ASSERT_LT(scan, 100);
        m->CompactAndSmooth();
      }
      ASSERT_EQ(code, 0);
      const TTopoClass& t = *m->rNewTopoData;
      // By new point the points its made lines lead to: lines of triangles,
      // from it, made after the input's or with a new end.
      const int32_t firstNew = m->rFirstNewPointIdx, firstLine = t.rFirstNewLineIdx;
      std::vector<std::vector<int32_t>> far(static_cast<size_t>(t.rPoints.Count()));
      for (int32_t l = 0; l < t.rLines.Count(); ++l) {
        const TTopoLineRec& r = t.rLines[l];
        bool used = false;
        for (int32_t e = 0; e < r.rPolygonIdList.Count(); ++e)
          used = used || t.rPolygons[r.rPolygonIdList[e]].rPointIdList.Count() == 3;
        if (!used || r.rP1id == r.rP2id || r.rP1id < firstNew) continue;
        if (l < firstLine && r.rP2id < firstNew && r.rP1id < firstNew) continue;
        auto& v = far[static_cast<size_t>(r.rP1id)];
        if (std::find(v.begin(), v.end(), r.rP2id) == v.end()) v.push_back(r.rP2id);
      }
      std::vector<int32_t> many;
      for (int32_t p = std::max(0, firstNew); p < t.rPoints.Count(); ++p)
        if (far[static_cast<size_t>(p)].size() > 8) many.push_back(p);
      // The stars as they stand before the first point is taken out; a
      // triangle or line shared with a point taken out before goes with that
      // one (the points go in ascending order).
      const int32_t linesBefore = t.rLines.Count();
      std::vector<std::vector<int32_t>> starPoints(static_cast<size_t>(t.rPoints.Count())), starLines(starPoints.size());
      std::vector<char> gone(static_cast<size_t>(t.rPolygons.Count()), 0), taken(static_cast<size_t>(linesBefore), 0);
      for (const int32_t p : many) {
        for (int32_t k = 0; k < t.rPolygons.Count(); ++k) {
          const auto& pts = t.rPolygons[k].rPointIdList;
          if (gone[static_cast<size_t>(k)] || pts.IndexOf(p) < 0) continue;
          gone[static_cast<size_t>(k)] = 1;
          for (int32_t i = 0; i < pts.Count(); ++i) starPoints[static_cast<size_t>(p)].push_back(pts[i]);
        }
        for (int32_t l = 0; l < linesBefore; ++l)
          if (!taken[static_cast<size_t>(l)] && (t.rLines[l].rP1id == p || t.rLines[l].rP2id == p)) {
            taken[static_cast<size_t>(l)] = 1;
            starLines[static_cast<size_t>(p)].push_back(l);
          }
      }
      TReinsertion r;
      const bool any = m->ReinsertCrowdedPoints(*m->rNewTopoData, &r);
      ASSERT_EQ(code, 0);
      ASSERT_EQ(any, !r.points.empty()) << at;
      // Every point taken out is crowded; a crowded point is left only where
      // the size is graded down (the graded strip alone has such places).
      for (const int32_t p : r.points) EXPECT_TRUE(std::binary_search(many.begin(), many.end(), p)) << p << at;
      if (c.make != GradedSize) {
        EXPECT_EQ(r.points, many) << at;
      }
      std::vector<int32_t> around;
      for (const int32_t p : r.points) {
        const auto& s = starPoints[static_cast<size_t>(p)];
        around.insert(around.end(), s.begin(), s.end());
        for (const int32_t l : starLines[static_cast<size_t>(p)]) {
          EXPECT_EQ(t.rLines[l].rP1id, p) << "line " << l << at;
          EXPECT_EQ(t.rLines[l].rP2id, p) << "line " << l << at;
        }
      }
      EXPECT_EQ(r.around, around) << at;
      if (!any) break;
      reinserted += static_cast<int32_t>(r.points.size());
      m->RemeshAfterReinsertion(r);
      ASSERT_EQ(code, 0);
    }
  }
  EXPECT_GT(reinserted, 0);
}

}  // namespace
