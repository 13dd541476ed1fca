// Domain geometry and derived data: area, volume, weight and containment
// agree with closed forms on a rectangle, an L-shape, a region with two
// holes and a circle of chords; near-degenerate cases sit on the right side
// of the model tolerance (0.001), the classification tolerance (the larger
// of it and 0.001 of the diagonal) and the in-plane tolerance (1 % of the
// longest side of the test triangle); relations, plane list, surface chains
// and triangles follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/KvTyp01.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class DomainGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    TMaterialRec m{};
    m.Name.Set("C25");
    m.Density = 25;
    db.Materials().AddMaterial(m);
  }
  // The closed chain through the points as lines; reversed runs it the
  // other way round (a hole, clockwise).
  TRegioPoliDataA Chain(const std::vector<TVector3>& points, bool reversed = false) {
    std::vector<int32_t> nodes;
    for (const TVector3& p : points) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < nodes.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
    if (reversed) {
      std::reverse(edges.begin(), edges.end());
      for (TRegioPoliData& e : edges) e.Direction = 2;
    }
    return edges;
  }
  int64_t Domain(const std::vector<TVector3>& outline, double z = 0) {
    std::vector<TVector3> points = outline;
    for (TVector3& p : points) p.z += z;
    const int64_t d = fixture::AddDomain(db, Chain(points), ekPlate);
    TDomainRec r;
    db.Domains().GetDomain(d, r);
    r.Props.Thickness = 0.2f;
    r.Props.Material = 1;
    db.Domains().PutDomain(d, r);
    return d;
  }
  static std::vector<TVector3> Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(DomainGeometryTest, AreaVolumeAndWeightAgreeWithClosedForms) {
  struct Case {
    const char* what;
    double area;
  };
  const int64_t rect = Domain(Rect(0, 0, 10, 5));
  const int64_t l = Domain({{20, 0, 0}, {26, 0, 0}, {26, 2, 0}, {22, 2, 0}, {22, 5, 0}, {20, 5, 0}});
  const int64_t holed = Domain(Rect(40, 0, 50, 10));
  fixture::AddHole(db, holed, Chain(Rect(41, 1, 43, 4), true));
  fixture::AddHole(db, holed, Chain(Rect(45, 5, 49, 6), true));
  const int n = 96;
  const double radius = 3;
  std::vector<TVector3> circle;
  for (int k = 0; k < n; ++k)
    circle.push_back({70 + radius * std::cos(2 * kPi * k / n), radius * std::sin(2 * kPi * k / n), 0});
  const int64_t round = Domain(circle);
  const double chords = n / 2.0 * radius * radius * std::sin(2 * kPi / n);
  const std::pair<int64_t, Case> cases[] = {
      {rect, {"rectangle", 50}},
      {l, {"L-shape", 6 * 2 + 2 * 3}},
      {holed, {"two holes", 100 - 6 - 4}},
      {round, {"circle of chords", chords}},
  };
  for (const auto& [d, c] : cases) {
    EXPECT_NEAR(db.Domains().GetArea(d), c.area, 1e-9) << c.what;
    EXPECT_NEAR(db.Domains().GetVolume(d), c.area * 0.2, 1e-6) << c.what;
    EXPECT_NEAR(db.Domains().GetWeight(d), c.area * 0.2 * 25, 1e-5) << c.what;
  }
  EXPECT_NEAR(db.Domains().GetArea(round), kPi * radius * radius, 2e-3 * kPi * radius * radius);
  // A hole runs clockwise seen from the normal.
  EXPECT_NEAR(db.Domains().GetSignedArea(holed, 1), 6, 1e-9);
  EXPECT_NEAR(db.Domains().GetSignedArea(holed, 0), -100, 1e-9);
}

// A domain meshed into many elements sums their areas, volumes and weights
// from parts found on worker threads: the sums are those of the outline
// (the inner nodes moved within the plane leave the whole as it was) and
// the same to the bit for any number of threads.
TEST_F(DomainGeometryTest, ElementSumsOfALargeMeshOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  constexpr int32_t kNodes = 100;
  constexpr double kWhole = (kNodes - 1) * (kNodes - 1);
  std::vector<double> first;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    TKorvDataBase m;
    m.Create();
    TMaterialRec concrete{};
    concrete.Name.Set("C25");
    concrete.Density = 25;
    m.Materials().AddMaterial(concrete);
    const fixture::TGrid g = fixture::BuildGrid(m, kNodes, kNodes, true);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int32_t j = 1; j + 1 < kNodes; ++j)
      for (int32_t i = 1; i + 1 < kNodes; ++i)
        m.Nodes().SetCoord(g.Node(i, j), {i + jitter(rng), j + jitter(rng), 0});
    for (int64_t s = 1; s <= m.Surfaces().Count(); ++s) {
      TSurfaceRec& r = m.Surfaces().SurfaceRef(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
      r.Material = 1;
      r.Domain = 1;
    }
    m.Changed({ckDomainSurfaces});
    const std::vector<double> sums = {m.Domains().GetArea(1), m.Domains().GetVolume(1), m.Domains().GetWeight(1)};
    EXPECT_NEAR(sums[0], kWhole, 1e-6);
    EXPECT_NEAR(sums[1], kWhole * 0.2f, 1e-6);
    EXPECT_NEAR(sums[2], kWhole * 0.2f * 25, 1e-5);
    if (threads == 1) first = sums;
    else EXPECT_EQ(sums, first);
  }
}

// A domain's elements read where its chain lies, in one run of records,
// are those a walk of the chain meets: a link that leaves the run (here one
// that skips an element of unit area) leaves the sum to the walk.
TEST_F(DomainGeometryTest, AChainLinkOutOfItsRunIsFollowed) {
  constexpr int32_t kNodes = 100;
  constexpr int32_t kSkipped = 5000;
  fixture::BuildGrid(db, kNodes, kNodes, true);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
    r.Kind = ekPlate;
    r.Thickness = 0.2f;
    r.Domain = 1;
  }
  db.Changed({ckDomainSurfaces});
  constexpr double kWhole = (kNodes - 1) * (kNodes - 1);
  ASSERT_EQ(db.Domains().GetArea(1), kWhole);
  TChainFile& chain = db.Domains().GetSurfaceChain();
  int32_t record[2];
  ASSERT_TRUE(chain.GetDataRecord(kSkipped - 1, record));
  ASSERT_EQ(record[0], kSkipped);
  record[0] = kSkipped + 1;
  chain.PutDataRecord(kSkipped - 1, record);
  EXPECT_EQ(db.Domains().GetArea(1), kWhole - 1);
}

// Each domain's chain of elements lists the elements that name it, in table
// order, whether they come in long runs or between elements of no domain
// (which the pass asks the domains about).
TEST_F(DomainGeometryTest, ADomainsChainListsItsElementsInTableOrder) {
  fixture::BuildGrid(db, 30, 30, true);
  const int64_t other = Domain(Rect(100, 0, 101, 1));
  const int64_t n = db.Surfaces().Count();
  std::vector<int32_t> expected[3];
  for (int64_t s = 1; s <= n; ++s) {
    // The first half in one long run of the two domains, the second with
    // an element of no domain every eleventh.
    const int32_t d = s > n / 2 && s % 11 == 0 ? 0 : s % 7 == 0 ? int32_t(other) : 1;
    TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
    r.Kind = ekPlate;
    r.Thickness = 0.2f;
    r.Domain = d;
    if (d > 0) expected[d].push_back(int32_t(s));
  }
  db.Changed({ckDomainSurfaces});
  EXPECT_EQ(db.Domains().SurfacesOf(1), expected[1]);
  EXPECT_EQ(db.Domains().SurfacesOf(other), expected[other]);
}

// A mesh large enough to be read in several pieces on worker threads: each
// domain's chain lists its elements in table order, an element of no domain
// is found in the domain around it, and each domain's area is the count of
// its unit squares, the same on any number of threads.
TEST_F(DomainGeometryTest, ChainsOfALargeMeshOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  constexpr int32_t kNodes = 200;
  constexpr int32_t kLoose = 20000;  // an element of the first domain's plane
  TKorvDataBase& m = db;
  fixture::BuildGrid(m, kNodes, kNodes, true);
  const int64_t other = Domain(Rect(1000, 0, 1001, 1));
  const int64_t n = m.Surfaces().Count();
  ASSERT_EQ(n, int64_t(kNodes - 1) * (kNodes - 1));
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    for (const bool loose : {false, true}) {
      SCOPED_TRACE(loose);
      std::vector<int32_t> expected[3];
      for (int64_t s = 1; s <= n; ++s) {
        // Every third element names the second domain, interleaving the chains.
        const int32_t d = loose && s == kLoose ? 0 : s % 3 == 0 ? int32_t(other) : 1;
        TSurfaceRec& r = m.Surfaces().SurfaceRef(s);
        r.Kind = ekPlate;
        r.Thickness = 0.2f;
        r.Domain = d;
        if (d > 0) expected[d].push_back(int32_t(s));
      }
      m.Changed({ckDomainSurfaces});
      EXPECT_EQ(m.Domains().SurfacesOf(1), expected[1]);
      EXPECT_EQ(m.Domains().SurfacesOf(other), expected[other]);
      EXPECT_EQ(m.Domains().GetArea(1), double(expected[1].size()));
      EXPECT_EQ(m.Domains().GetArea(other), double(expected[other].size()));
      EXPECT_EQ(m.Domains().FindCoveringDomain(kLoose), loose ? 1 : 0);
    }
  }
}

TEST_F(DomainGeometryTest, ContainmentAroundTheTolerances) {
  const int64_t d = Domain(Rect(0, 0, 10, 5));
  fixture::AddHole(db, d, Chain(Rect(2, 1, 4, 3), true));
  struct Case {
    TVector3 p;
    bool inside;
  };
  const Case cases[] = {
      {{5, 4, 0}, true},         {{5, 4, 0.0005}, true},   {{5, 4, 0.002}, false},   // above the plane
      {{0, 2, 0}, true},         {{0, 0, 0}, true},        {{10, 5.0000001, 0}, true}, // the outline
      // Off an edge along the axis it runs on, the library's on-edge test
      // allows no tolerance: the side of the edge decides.
      {{-0.0005, 2, 0}, false},  {{0.0005, 2, 0}, true},   {{10.0009, 5.0009, 0}, false},
      {{3, 1, 0}, true},         {{3, 1.0005, 0}, false},  {{3, 0.9995, 0}, true},    // a hole's edge
      {{3, 2, 0}, false},
  };
  // The test made once for many points answers the same.
  TDBRegioObj::TPointTest prepared, outlineOnly;
  db.Domains().PreparePointTest(d, true, prepared);
  db.Domains().PreparePointTest(d, false, outlineOnly);
  for (const Case& c : cases) {
    EXPECT_EQ(db.Domains().ContainsPoint(c.p, d, true, nullptr), c.inside)
        << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_EQ(db.Domains().ContainsPoint(c.p, prepared), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
  }
  EXPECT_TRUE(db.Domains().ContainsPoint({3, 2, 0}, d, false, nullptr));  // without the holes
  EXPECT_TRUE(db.Domains().ContainsPoint({3, 2, 0}, outlineOnly));
  // Segments: inside, across the hole, along the outline.
  EXPECT_TRUE(db.Domains().ContainsSegment({5, 1, 0}, {9, 4, 0}, {}, d));
  EXPECT_FALSE(db.Domains().ContainsSegment({1, 2, 0}, {5, 2, 0}, {}, d));
  EXPECT_TRUE(db.Domains().SegmentCrossesContours({1, 2, 0}, {5, 2, 0}, d));
  EXPECT_FALSE(db.Domains().SegmentCrossesContours({5, 1, 0}, {9, 4, 0}, d));
  std::vector<int32_t> near;
  EXPECT_TRUE(db.Domains().GetContourLinesNear({5, 0.0004, 0}, d, near));
  EXPECT_EQ(near.size(), 1u);
}

// A domain's local system turns about the centre of its outline's box, the
// same whichever way it is asked for: alone, with the outline in it, or
// through the outline's local points. The square 2..4 by 0..2 has its centre
// at (3, 1): a reference point beyond it sets the local y across the
// direction towards the point, and a centre taken anywhere else (its first
// corner, say) would turn the axes.
TEST_F(DomainGeometryTest, LocalSystemsTurnAboutTheOutlinesCentre) {
  const double r10 = std::sqrt(10.0);
  struct TCase {
    const char* name;
    bool point;  // a reference point at at, else none
    TVector3 at;
    TVector3 x, y;  // the local axes
  } cases[] = {
      {"no reference", false, {}, {1, 0, 0}, {0, 1, 0}},
      {"point beyond the centre in y", true, {3, 5, 0}, {0, 1, 0}, {-1, 0, 0}},
      {"point beyond the centre in x", true, {7, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {"point at the origin", true, {0, 0, 0}, {-3 / r10, -1 / r10, 0}, {1 / r10, -3 / r10, 0}},
  };
  const std::vector<TVector3> corners = Rect(2, 0, 4, 2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    const int64_t d = Domain(corners);
    if (c.point) {
      TReferenceRec ref{};
      ref.Kind = rkPoint;
      ref.P1 = c.at;
      TDomainRec r;
      db.Domains().GetDomain(d, r);
      r.Props.XReference = int32_t(db.References().AddReference(ref));
      db.Domains().PutDomain(d, r);
    }
    const double want[9] = {c.x.x, c.x.y, c.x.z, c.y.x, c.y.y, c.y.z, 0, 0, 1};
    TMatrix3 alone, withOutline;
    TVector3A outline, local;
    db.Domains().GetLocalSystem(d, alone);
    db.Domains().GetLocalOutline(d, outline, withOutline);
    db.Domains().GetLocalContourPoints(d, 0, local, false);
    for (int k = 0; k < 9; ++k) {
      EXPECT_NEAR(alone[size_t(k)], want[k], 1e-12) << k;
      EXPECT_EQ(withOutline[size_t(k)], alone[size_t(k)]) << k;
    }
    // The closed outline: its corners and the first again.
    ASSERT_EQ(outline.size(), corners.size() + 1);
    EXPECT_EQ(local, outline);
    for (size_t k = 0; k < outline.size(); ++k) {
      const TVector3& p = corners[k % corners.size()];
      EXPECT_NEAR(outline[k].x, want[0] * p.x + want[1] * p.y + want[2] * p.z, 1e-12) << k;
      EXPECT_NEAR(outline[k].y, want[3] * p.x + want[4] * p.y + want[5] * p.z, 1e-12) << k;
      EXPECT_NEAR(outline[k].z, p.z, 1e-12) << k;
    }
  }
}

TEST_F(DomainGeometryTest, RelationsPlanesAndOrientation) {
  const int64_t a = Domain(Rect(0, 0, 10, 10));
  fixture::AddHole(db, a, Chain(Rect(6, 6, 9, 9), true));
  const int64_t inner = Domain(Rect(1, 1, 5, 5));
  const int64_t nested = Domain(Rect(2, 2, 3, 3));
  const int64_t inHole = Domain(Rect(7, 7, 8, 8));
  const int64_t touching = Domain({{0, 5, 0}, {0.5, 5, 0}, {0.5, 5.5, 0}, {0, 5.5, 0}});
  const int64_t across = Domain({{-0.5, 8, 0}, {0.5, 8, 0}, {0.5, 8.5, 0}, {-0.5, 8.5, 0}});
  // Out of A's plane within the classification tolerance, the larger of the
  // model tolerance and 0.001 of A's diagonal (0.0141): related; beyond it not.
  const int64_t lifted = Domain(Rect(1, 6, 2, 7), 0.012);
  const int64_t raised = Domain(Rect(3, 6, 4, 7), 0.016);
  const int64_t above = Domain(Rect(20, 0, 21, 1), 0.01);
  const int64_t off = Domain(Rect(30, 0, 31, 1), 0.02);
  std::vector<int32_t> r0, r1, r2;
  db.Domains().GetRelatedDomains(a, 1, r0);
  db.Domains().GetRelatedDomains(a, 2, r1);
  db.Domains().GetRelatedDomains(a, 4, r2);
  EXPECT_EQ(r0, (std::vector<int32_t>{int32_t(inner), int32_t(touching), int32_t(lifted)}));
  (void)raised;
  EXPECT_EQ(r1, (std::vector<int32_t>{int32_t(inHole)}));
  EXPECT_EQ(r2, (std::vector<int32_t>{int32_t(nested)}));
  (void)across;
  // Identical outlines relate both ways.
  const int64_t b1 = Domain(Rect(50, 0, 60, 10)), b2 = Domain(Rect(50, 0, 60, 10));
  db.Domains().GetRelatedDomains(b1, 1, r0);
  EXPECT_EQ(r0, (std::vector<int32_t>{int32_t(b2)}));
  db.Domains().GetRelatedDomains(b2, 1, r0);
  EXPECT_EQ(r0, (std::vector<int32_t>{int32_t(b1)}));
  // A point of the inner domain is not in the outer one.
  EXPECT_FALSE(db.Domains().ContainsPoint({4, 4, 0}, a, true, nullptr));
  TDBRegioObj::TPointTest outer;
  db.Domains().PreparePointTest(a, true, outer);
  EXPECT_FALSE(db.Domains().ContainsPoint({4, 4, 0}, outer));
  EXPECT_TRUE(db.Domains().ContainsPoint({5.5, 4, 0}, outer));

  // Domains within the in-plane tolerance of z = 0 share its plane entry.
  std::vector<int32_t> inPlane;
  db.Domains().GetDomainsInPlane({0, 0, 0}, {0, 0, -1}, inPlane);
  EXPECT_NE(std::find(inPlane.begin(), inPlane.end(), int32_t(above)), inPlane.end());
  EXPECT_EQ(std::find(inPlane.begin(), inPlane.end(), int32_t(off)), inPlane.end());

  // Normals point up for plates; walls towards the origin across their axis.
  TVector3 n;
  db.Domains().OrientNormal(a, {0, 0, -1}, n);
  EXPECT_NEAR(n.z, 1, 1e-12);
  const int64_t wall = fixture::AddDomain(db, Chain({{5, 0, 0}, {5, 3, 0}, {5, 3, 2}, {5, 0, 2}}));
  db.Domains().OrientNormal(wall, {1, 0, 0}, n);
  EXPECT_NEAR(n.x, -1, 1e-12);
  TDomainRec w;
  db.Domains().GetDomain(wall, w);
  w.Normal[0] = 1, w.Normal[1] = 0, w.Normal[2] = 0;
  db.Domains().PutDomain(wall, w);
  db.Domains().GetDefaultXDir(wall, n);
  EXPECT_NEAR(n.y, 1, 1e-12);
  db.Domains().GetDefaultXDir(a, n);
  EXPECT_NEAR(n.x, 1, 1e-12);
}

TEST_F(DomainGeometryTest, KeptOutlinesChangeNoRelation) {
  // Outlines kept while a drawing relates every domain to every other one give the relations read
  // without them; a domain whose contour changes meanwhile is read afresh.
  const int64_t a = Domain(Rect(0, 0, 10, 10));
  fixture::AddHole(db, a, Chain(Rect(6, 6, 9, 9), true));
  const int64_t inner = Domain(Rect(1, 1, 5, 5));
  Domain(Rect(2, 2, 3, 3));
  Domain(Rect(7, 7, 8, 8));
  Domain(Rect(1, 6, 2, 7), 0.012);
  Domain(Rect(50, 0, 60, 10));
  Domain(Rect(50, 0, 60, 10));
  fixture::AddDomain(db, Chain({{5, 0, 0}, {5, 3, 0}, {5, 3, 2}, {5, 0, 2}}));
  auto relations = [&] {
    std::vector<std::vector<int32_t>> r;
    for (int64_t d = 1; d <= db.Domains().Count(); ++d)
      for (uint8_t kind : {1, 2, 4}) db.Domains().GetRelatedDomains(d, kind, r.emplace_back());
    return r;
  };
  const std::vector<std::vector<int32_t>> plain = relations();
  ASSERT_EQ(plain[0], (std::vector<int32_t>{int32_t(inner), 5}));
  db.Domains().InvalidateCaches(0);
  TDBRegioObj::TOutlineScope keep(db.Domains());
  EXPECT_EQ(relations(), plain);
  db.Domains().SetContour(inner, 0, Chain(Rect(20, 20, 21, 21)));
  db.Domains().InvalidateCaches(a);
  std::vector<int32_t> r;
  db.Domains().GetRelatedDomains(a, 1, r);
  EXPECT_EQ(r, (std::vector<int32_t>{3, 5})) << "the domain inside the moved one lies in A by itself now";
}

TEST_F(DomainGeometryTest, DomainsAddedLaterReachTheCachesTheyMeet) {
  // Each domain is added after every domain's relations and area were read:
  // they are then those read afresh, and A (10 x 10 with a 3 x 3 hole) loses
  // the area of each domain that lies in it.
  const int64_t a = Domain(Rect(0, 0, 10, 10));
  fixture::AddHole(db, a, Chain(Rect(6, 6, 9, 9), true));
  Domain(Rect(50, 0, 60, 10));
  auto read = [&] {
    std::vector<std::vector<int32_t>> r;
    std::vector<double> areas;
    for (int64_t d = 1; d <= db.Domains().Count(); ++d) {
      for (uint8_t kind : {1, 2, 4}) db.Domains().GetRelatedDomains(d, kind, r.emplace_back());
      areas.push_back(db.Domains().GetArea(d));
    }
    return std::make_pair(r, areas);
  };
  struct Case {
    const char* what;
    std::vector<TVector3> outline;
    double z, areaOfA;
  };
  const Case cases[] = {
      {"inside A", Rect(1, 1, 5, 5), 0, 100 - 9 - 16},
      {"inside the inner one", Rect(2, 2, 3, 3), 0, 75},
      {"in A's hole", Rect(7, 7, 8, 8), 0, 75},
      {"off A's plane within the tolerance", Rect(1, 6, 2, 7), 0.012, 74},
      {"off A's plane beyond it", Rect(3, 6, 4, 7), 0.016, 74},
      {"beside A along its edge", Rect(10, 0, 12, 10), 0, 74},
      {"around A", Rect(-5, -5, 15, 15), 0, 74},
      {"in the far one", Rect(52, 2, 54, 4), 0, 74},
  };
  TDomainProps props{};
  props.Thickness = 0.2f;
  props.Kind = ekPlate;
  props.Material = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    read();
    std::vector<TVector3> points = c.outline;
    for (TVector3& p : points) p.z += c.z;
    db.Domains().AddDomain(Chain(points), props, {0, 0, 1});
    const auto kept = read();
    EXPECT_NEAR(db.Domains().GetArea(a), c.areaOfA, 1e-9);
    db.Domains().InvalidateCaches(0);
    const auto afresh = read();
    EXPECT_EQ(kept.first, afresh.first);
    ASSERT_EQ(kept.second.size(), afresh.second.size());
    for (size_t d = 0; d < kept.second.size(); ++d) EXPECT_NEAR(kept.second[d], afresh.second[d], 1e-9) << d + 1;
  }
  // Emptied with every cache read and filled again: nothing of the domains
  // that went is looked at.
  read();
  db.Domains().Clear();
  const int64_t again = db.Domains().AddDomain(Chain(Rect(0, 0, 2, 2)), props, {0, 0, 1});
  EXPECT_NEAR(db.Domains().GetArea(again), 4, 1e-9);
}

TEST_F(DomainGeometryTest, SurfaceChainsTrianglesAndCaches) {
  fixture::BuildGrid(db, 3, 3, false);  // surfaces 1-4 over [0,2] x [0,2]
  const int64_t d = Domain(Rect(0, 0, 2, 2));
  db.Surfaces().SurfaceRef(1).Domain = int32_t(d);
  const int64_t hole = Domain(Rect(1, 1, 2, 2));  // an inner domain takes the surface on it
  TChainFile& covered = db.Domains().GetCoveredSurfaceChain();
  EXPECT_EQ(covered.GetChainCount(d), 2);
  EXPECT_EQ(covered.GetChainCount(hole), 1);
  EXPECT_EQ(db.Domains().FindCoveringDomain(4), hole);
  EXPECT_TRUE(db.Domains().HasSurfaces(d));
  db.Domains().SelectSurfaces(d, true);
  EXPECT_TRUE(db.Domains().AllSurfacesSelected(d));

  // A domain fully covered by a free surface element has it carved out.
  TTriangList t;
  db.Domains().GetTriangles(hole, t);
  EXPECT_TRUE(t.empty());
  const int64_t free = Domain(Rect(5, 0, 6, 1));
  db.Domains().GetTriangles(free, t);
  double area = 0;
  for (const TTriangle& tr : t) {
    TVector3 c;
    VecCross({tr.p[1].x - tr.p[0].x, tr.p[1].y - tr.p[0].y, 0}, {tr.p[2].x - tr.p[0].x, tr.p[2].y - tr.p[0].y, 0}, c);
    area += std::fabs(c.z) / 2;
  }
  EXPECT_NEAR(area, 1, 1e-9);
  db.Domains().InvalidateCaches(free);
  db.Domains().GetTriangles(free, t);
  EXPECT_FALSE(t.empty());
}

// On a table of many elements, each element of no domain joins the chain
// of the first domain that covers its centre and every corner, in element
// order, whichever number of threads finds them; an inner domain keeps what
// lies in it, and an element a domain covers only in part joins none.
TEST_F(DomainGeometryTest, ManyFreeElementsJoinTheDomainsThatCoverThem) {
  const fixture::TForcedThreadsReset restore;
  fixture::BuildGrid(db, 101, 101, false);  // 10 000 unit squares over [0,100] x [0,100]
  const int64_t left = Domain(Rect(0, 0, 50, 100));
  const int64_t inner = Domain(Rect(20, 20, 30, 30));
  const int64_t right = Domain(Rect(60.5, 60, 100, 100));
  TDBFeluletObj& surfaces = db.Surfaces();
  ASSERT_EQ(surfaces.Count(), 10000);
  // The centre of each element, and the domain it is meshed in or covered by.
  std::vector<TVector3> centre(size_t(surfaces.Count()) + 1);
  std::vector<int64_t> expected(size_t(surfaces.Count()) + 1, 0);
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TVector3 c{};
    for (int k = 0; k < 4; ++k) {
      TVector3 p;
      db.Nodes().GetCoord(surfaces.Surface(s).Corners[k], p);
      c = {c.x + p.x / 4, c.y + p.y / 4, 0};
    }
    centre[size_t(s)] = c;
    if (c.x > 20 && c.x < 30 && c.y > 20 && c.y < 30) expected[size_t(s)] = inner;
    else if (c.x < 50) expected[size_t(s)] = left;
    else if (c.x > 61 && c.y > 60) expected[size_t(s)] = right;
  }
  // The lower rows of the left domain are its own mesh: they join its own chain only.
  for (int64_t s = 1; s <= surfaces.Count(); ++s)
    if (expected[size_t(s)] == left && centre[size_t(s)].y < 10) surfaces.SurfaceRef(s).Domain = int32_t(left);
  auto chain = [](TChainFile& c, int64_t d) {
    std::vector<int32_t> v;
    c.First(d);
    for (int32_t s = 0; c.NextPayload(&s) != 0;) v.push_back(s);
    return v;
  };
  for (const int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    db.Domains().ClearSurfaceChains();
    TChainFile& covered = db.Domains().GetCoveredSurfaceChain();
    for (const int64_t d : {left, inner, right}) {
      SCOPED_TRACE(d);
      std::vector<int32_t> want, own;
      for (int64_t s = 1; s <= surfaces.Count(); ++s) {
        if (expected[size_t(s)] != d) continue;
        (surfaces.Surface(s).Domain == d ? own : want).push_back(int32_t(s));
      }
      EXPECT_EQ(chain(covered, d), want);
      EXPECT_EQ(db.Domains().SurfacesOf(d), own);
    }
    EXPECT_EQ(covered.GetChainCount(left), 4900 - 500);
    EXPECT_EQ(covered.GetChainCount(inner), 100);
    EXPECT_EQ(covered.GetChainCount(right), 39 * 40);
  }
}

// A free element added to the model reaches the kept area of the domain
// under it whether or not the area was asked for since the last one came:
// the area kept is the one measured afresh, and smaller after each.
TEST_F(DomainGeometryTest, EveryAddedFreeElementReachesTheKeptArea) {
  const int64_t d = Domain(Rect(0, 0, 7, 3));
  auto square = [this](double x) {
    const TRegioPoliDataA edges = Chain(Rect(x, 1, x + 1, 2));
    TSurfaceRec r;
    TDBFeluletObj::InitSurface(r);
    r.CornerCount = 4;
    const int32_t last = int32_t(db.Nodes().Count());
    for (int k = 0; k < 4; ++k) {
      r.Corners[k] = last - 3 + k;
      r.Edges[k] = edges[size_t(k)].Line;
    }
    db.Surfaces().AddSurface(r);
  };
  double before = db.Domains().GetArea(d);
  EXPECT_NEAR(before, 21, 1e-9);
  for (const std::vector<double>& added : std::vector<std::vector<double>>{{1}, {3, 5}}) {
    for (const double x : added) square(x);
    const double kept = db.Domains().GetArea(d);
    db.Domains().InvalidateCaches(d);
    EXPECT_EQ(kept, db.Domains().GetArea(d)) << added.size();
    EXPECT_LT(kept, before) << added.size();
    before = kept;
  }
  EXPECT_NEAR(before, 21 - 3, 1e-9);
}

// The area kept of a domain is its outline less every free element on it,
// whichever way the elements' edge lines run: 7 x 3 less unit squares whose
// lines run round the square (the closing one from its higher-numbered
// node), each from its lower-numbered node, or each from its higher. An
// element across the outline lies on no domain and takes nothing; the
// triangles drawn cover what is kept.
TEST_F(DomainGeometryTest, FreeElementsTakeTheirOwnAreaWhicheverWayTheirEdgesRun) {
  const int64_t d = Domain(Rect(0, 0, 7, 3));
  enum TRun { kRound, kFromLower, kFromHigher };
  auto square = [this](double x0, double y0, TRun run) {
    TSurfaceRec r;
    TDBFeluletObj::InitSurface(r);
    r.CornerCount = 4;
    int k = 0;
    for (const TVector3& p : Rect(x0, y0, x0 + 1, y0 + 1)) r.Corners[k++] = int32_t(db.Nodes().AddNode(p, 0, true, 0));
    for (k = 0; k < 4; ++k) {
      const int32_t a = r.Corners[k], b = r.Corners[(k + 1) % 4];
      const int32_t from = run == kRound ? a : run == kFromLower ? std::min(a, b) : std::max(a, b);
      r.Edges[k] = int32_t(fixture::AddLine(db, from, from == a ? b : a));
    }
    db.Surfaces().AddSurface(r);
  };
  auto triangleArea = [this](int64_t domain) {
    TTriangList t;
    db.Domains().GetTriangles(domain, t);
    double area = 0;
    for (const TTriangle& tr : t) {
      TVector3 c;
      VecCross({tr.p[1].x - tr.p[0].x, tr.p[1].y - tr.p[0].y, 0}, {tr.p[2].x - tr.p[0].x, tr.p[2].y - tr.p[0].y, 0},
               c);
      area += std::fabs(c.z) / 2;
    }
    return area;
  };
  square(1, 1, kRound);
  EXPECT_NEAR(db.Domains().GetArea(d), 21 - 1, 1e-9);
  EXPECT_NEAR(triangleArea(d), 21 - 1, 1e-9);
  square(3, 1, kFromLower);
  square(5, 0.5, kFromHigher);
  db.Domains().InvalidateCaches(d);
  EXPECT_NEAR(db.Domains().GetArea(d), 21 - 3, 1e-9);
  EXPECT_NEAR(triangleArea(d), 21 - 3, 1e-9);
  square(6.5, 2.5, kRound);  // half of it beyond the outline's corner
  db.Domains().InvalidateCaches(d);
  EXPECT_NEAR(db.Domains().GetArea(d), 21 - 3, 1e-9);
  // Volume and weight follow the kept area: 18 x 0.2 x 25.
  EXPECT_NEAR(db.Domains().GetVolume(d), 18 * 0.2, 1e-6);
  EXPECT_NEAR(db.Domains().GetWeight(d), 18 * 0.2 * 25, 1e-5);
}

// A free element lies on the first domain that takes its corners and
// centre: floors side by side in one plane, rectangles in tilted planes
// (whose boxes in model coordinates are loose) and one floor under them all;
// elements inside, across an edge, just off the plane and beside.
TEST_F(DomainGeometryTest, FreeElementsFindTheDomainUnderThemInEveryPlane) {
  std::mt19937 rng(5604);
  std::uniform_real_distribution<double> unit(-1, 1);
  struct TFrame {
    TVector3 o, u, v, n;
    double a, b;
    TVector3 At(double s, double t, double off = 0) const {
      return {o.x + s * u.x + t * v.x + off * n.x, o.y + s * u.y + t * v.y + off * n.y,
              o.z + s * u.z + t * v.z + off * n.z};
    }
  };
  std::vector<TFrame> frames;
  for (int i = 0; i < 20; ++i) frames.push_back({{10.0 * i, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 4, 3});
  for (int i = 0; i < 20; ++i) {
    TVector3 u{unit(rng), unit(rng), unit(rng)}, w{unit(rng), unit(rng), unit(rng)}, n, v;
    VecNormalize(u);
    VecCross(u, w, n);
    VecNormalize(n);
    VecCross(n, u, v);
    frames.push_back({{10.0 * i, 40, 10}, u, v, n, 3, 2});
  }
  frames.push_back({{-100, -100, -3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 400, 300});
  std::vector<int64_t> domains;
  for (const TFrame& f : frames) {
    domains.push_back(Domain({f.At(0, 0), f.At(f.a, 0), f.At(f.a, f.b), f.At(0, f.b)}));
    TDomainRec r;
    db.Domains().GetDomain(domains.back(), r);
    const double normal[3] = {f.n.x, f.n.y, f.n.z};
    std::memcpy(r.Normal, normal, sizeof normal);
    db.Domains().PutDomain(domains.back(), r);
  }
  std::vector<int64_t> expected;
  auto element = [&](const TFrame& f, double s, double t, double size, double off, int64_t on) {
    std::vector<int32_t> corners;
    for (const auto& [ds, dt] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}})
      corners.push_back(int32_t(db.Nodes().AddNode(f.At(s + ds, t + dt, off), 0, true, 0)));
    fixture::AddSurface(db, corners, {}, ekPlate, 1, 0.2f);
    expected.push_back(on);
  };
  for (size_t k = 0; k < frames.size(); ++k) {
    const TFrame& f = frames[k];
    element(f, 0.5, 0.5, 1, 0, domains[k]);
    element(f, f.a - 1.2, f.b - 1.2, 1, 0, domains[k]);
    element(f, f.a - 0.5, 0.5, 1, 0, 0);   // across an edge
    element(f, 0.5, 0.5, 1, 0.01, 0);      // off the plane by ten tolerances
    element(f, -2, -2, 1, 0, 0);           // outside
    element(f, f.a / 2, -f.b, 1, -3 - f.o.z, f.n.z == 1 && k + 1 < frames.size() ? domains.back() : 0);
  }
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(db.Domains().FindCoveringDomain(s), expected[size_t(s - 1)]);
  }
}

TEST_F(DomainGeometryTest, PlaneListFindsTheFirstMatchingPlaneOrMinusOne) {
  TSikList list;
  list.Create();
  EXPECT_EQ(list.FindPlane(ZUnitVector, {}), -1);
  for (double z : {0.0, 5.0, 0.0}) {
    TSikRec r{0, 0, ZUnitVector, {1, 2, z}};
    list.Add(&r);
  }
  EXPECT_EQ(list.FindPlane({0, 0, -1}, {7, 7, 0}), 1);  // of two matches the lower number
  EXPECT_EQ(list.FindPlane(ZUnitVector, {0, 0, 5}), 2);
  EXPECT_EQ(list.FindPlane(ZUnitVector, {0, 0, 2}), -1);
  EXPECT_EQ(list.FindPlane(XUnitVector, {0, 0, 0}), -1);
  TPoliListObj loads;
  loads.Create();
  EXPECT_TRUE(loads.DistributeLoads(db));
}

TEST(PolygonLoadsTest, APolygonIsLaidAgainOverTheFreeSurfaceElementsOfItsPlane) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 3, 3, false);  // four quadrilaterals in z = 0, no domain
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) db.Surfaces().SurfaceRef(i).Kind = ekPlate;
  TPoliListObj polygons;
  polygons.Create();
  const TVector3 corners[3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  for (const TVector3& normal : {ZUnitVector, XUnitVector}) {  // the second plane holds nothing
    TPoliListRec entry{};
    TTeherRec load = fixture::MakeLoad(1, 0, 32);
    SetLoadSingle(load, 25, -3);
    SetLoadSingle(load, 29, -3);
    std::memcpy(entry.Load, &load, sizeof(load));
    entry.Normal = normal;
    polygons.AddSubItems(polygons.Add(&entry), 3, corners);
  }
  EXPECT_TRUE(polygons.DistributeLoads(db));
  // The first polygon comes back along the edges of the elements it runs on;
  // the second, which nothing carries, goes.
  EXPECT_EQ(db.Loads().Polygons().Count(), 1);
  std::vector<int32_t> entities;
  for (const TTeherRec& r : fixture::AllLoads(db)) {
    EXPECT_EQ(Val(r.Kind), 34);
    EXPECT_EQ(LoadInt(r, 42), 1);
    entities.push_back(Val(r.Entity));
  }
  EXPECT_EQ(entities, (std::vector<int32_t>{1, 2, 2, 4}));
}
