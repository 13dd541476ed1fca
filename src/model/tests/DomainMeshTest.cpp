// Mesh bookkeeping of domains: removing a mesh takes only what meshing added to the affected domains, the mesh
// inside a domain is found, and domain loads reach its surface elements once each.
#include <gtest/gtest.h>

#include <cmath>

#include "model/tests/ModelFixture.h"

namespace {

class DomainMeshTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }

  // Every node and line of the grid marked as the mesher marks them, and
  // every element given to domain 1.
  void MarkAsMesh() {
    for (int64_t p = 1; p <= db.Nodes().Count(); ++p) db.Nodes().Flags().SetFlags(p, 0x0001);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) db.Lines().Flags2().SetFlags(l, 0x0001);
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) db.Surfaces().SurfaceRef(s).Domain = 1;
    db.Changed({ckDomainSurfaces});
  }
  int64_t NodeAt(double x, double y) {
    for (int64_t p = 1; p <= db.Nodes().Count(); ++p) {
      const TVector3 c = db.Nodes().Coord(p);
      if (c.x == x && c.y == y) return p;
    }
    return 0;
  }
  int64_t LineBetween(double x1, double y1, double x2, double y2) {
    const int64_t a = NodeAt(x1, y1), b = NodeAt(x2, y2);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      const TLineNodeRec& r = db.Lines().Line(l);
      if ((r.N1 == a && r.N2 == b) || (r.N1 == b && r.N2 == a)) return l;
    }
    return 0;
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(DomainMeshTest, RemovingTheMeshKeepsContoursSupportsLoadsAndOtherDomains) {
  fixture::BuildGrid(db, 5, 4);
  MarkAsMesh();
  // The last column of elements belongs to a second domain.
  TRegioPoliDataA column;
  const double corners[][2] = {{3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}};
  for (size_t k = 0; k + 1 < std::size(corners); ++k) {
    const int64_t l = LineBetween(corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1]);
    ASSERT_NE(l, 0);
    const bool along = db.Lines().Line(l).N1 == NodeAt(corners[k][0], corners[k][1]);
    column.push_back({int32_t(l), uint8_t(along ? 1 : 2)});
  }
  fixture::AddDomain(db, column);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    TVector3 c;
    db.Surfaces().GetCentre(s, c);
    if (c.x > 3) db.Surfaces().SurfaceRef(s).Domain = 2;
  }
  db.Changed({ckDomainSurfaces});
  TSupportRec support{};
  support.Kind = skGlobal;
  support.Node = int32_t(NodeAt(1, 1));
  db.Supports().AddSupport(support);
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(NodeAt(2, 1)), 1));
  db.Surfaces().SelectAll(true);

  db.Domains().RemoveMesh(1);
  EXPECT_EQ(db.Surfaces().Count(), 3);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) EXPECT_EQ(db.Surfaces().Surface(s).Domain, 2);
  EXPECT_NE(NodeAt(1, 1), 0);  // supported
  EXPECT_NE(NodeAt(2, 1), 0);  // loaded
  EXPECT_EQ(NodeAt(1, 2), 0);
  EXPECT_EQ(NodeAt(2, 2), 0);
  EXPECT_EQ(LineBetween(1, 1, 2, 1), 0);
  EXPECT_NE(LineBetween(0, 0, 1, 0), 0);  // on the outline
  EXPECT_NE(LineBetween(3, 1, 3, 2), 0);  // shared with the other domain's mesh
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // A domain without elements has no mesh to remove.
  const int64_t nodes = db.Nodes().Count();
  db.Domains().RemoveMesh(1);
  EXPECT_EQ(db.Nodes().Count(), nodes);
}

TEST_F(DomainMeshTest, TheMeshInsideADomainIsFound) {
  fixture::BuildGrid(db, 4, 4);
  const int32_t inner = int32_t(db.Nodes().AddNode({1.5, 1.5, 0}, 0, false, 0));
  const int32_t spoke = int32_t(fixture::AddLine(db, int32_t(NodeAt(1, 1)), inner));
  db.Nodes().AddNode({1.5, 1.5, 1}, 0, false, 0);  // above the plane
  db.Nodes().AddNode({10, 1, 0}, 0, false, 0);     // beside the domain
  std::vector<int32_t> nodes, surfaces, lines;
  EXPECT_TRUE(db.Domains().CollectMeshObjects(1, nodes, surfaces, lines));
  std::vector<int32_t> expected;
  for (double y : {1, 2})
    for (double x : {1, 2}) expected.push_back(int32_t(NodeAt(x, y)));
  expected.push_back(inner);
  std::sort(nodes.begin(), nodes.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(nodes, expected);
  EXPECT_EQ(surfaces.size(), 9u);
  EXPECT_EQ(lines, std::vector<int32_t>{spoke});
  EXPECT_FALSE(db.Domains().CollectMeshObjects(2, nodes, surfaces, lines));
}

TEST_F(DomainMeshTest, DomainLoadsReachEveryElementOnceEach) {
  fixture::BuildGrid(db, 3, 3);
  MarkAsMesh();
  TTeherRec temperature = fixture::MakeLoad(1, 1, 28);
  TTeherRec pressure = fixture::MakeLoad(1, 1, 25);
  db.Loads().AddLoad(temperature);
  db.Loads().AddLoad(pressure);
  TTeherRec before = fixture::MakeLoad(1, 1, 18);  // already on element 1
  SetLoadSingle(before, 9, 5);
  db.Loads().AddLoad(before);
  EXPECT_TRUE(db.Domains().TransferLoadsToSurfaces(1, nullptr, -1));
  const std::vector<TTeherRec> all = fixture::AllLoads(db);
  ASSERT_EQ(all.size(), 2u + 2 * 4);
  for (int32_t s = 1; s <= 4; ++s) {
    int kind15 = 0, kind18 = 0;
    for (const TTeherRec& r : all) {
      if (r.Entity != s) continue;
      const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
      kind15 += r.Kind == 15 && b[13] == 1;
      kind18 += r.Kind == 18 && b[22] == 1;
    }
    EXPECT_EQ(kind15, 1) << s;
    EXPECT_EQ(kind18, 1) << s;
  }
  // A second pass finds every load in place.
  EXPECT_FALSE(db.Domains().TransferLoadsToSurfaces(1, nullptr, -1));
  EXPECT_EQ(db.Loads().Count(), 10);
  // Loads given by the caller; a domain without elements takes none.
  TTeherRec given = fixture::MakeLoad(1, 1, 26);
  EXPECT_TRUE(db.Domains().TransferLoadsToSurfaces(1, &given, 0));
  EXPECT_EQ(db.Loads().Count(), 14);
  fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}});
  EXPECT_FALSE(db.Domains().TransferLoadsToSurfaces(2, &given, 0));
  for (auto [surface, domain] : {std::pair{15, 25}, {16, 26}, {18, 28}, {17, 17}}) {
    TTeherRec back;
    TDBRegioObj::SurfaceLoadToDomainLoad(fixture::MakeLoad(1, 1, uint8_t(surface)), back);
    EXPECT_EQ(back.Kind, domain);
  }
}
