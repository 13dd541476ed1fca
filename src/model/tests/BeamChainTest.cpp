// Selected beams are ordered into one chain from end to end (a ring comes
// back to its start), selections that are not one chain are refused, and a
// rib finds the plates it belongs to.
#include <gtest/gtest.h>

#include <cmath>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class BeamChainTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  void Nodes(std::initializer_list<TCoordRec> points) {
    for (const TCoordRec& p : points) db.Nodes().AddNode(p, 0, false, 0);
  }
  void SelectAll() { db.Lines().Flags().SelectAll(true); }
  std::vector<int32_t> Chain(bool strict, double minX = std::cos(15 * M_PI / 180)) {
    TSwapLong list;
    list.Create();
    found = db.Lines().FindBeamChain(list, kind, strict, std::cos(15 * M_PI / 180), minX, section, material);
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= list.Count(); ++i) v.push_back(list.GetValue(i));
    return v;
  }
  TKorvDataBase db;
  bool found = false;
  uint8_t kind = 0;
  int32_t section = 0, material = 0;
};

TEST_F(BeamChainTest, OpenChainWithAReversedMiddleBeamOnlyInRelaxedMode) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  fixture::AddLine(db, 3, 4, lkBeam, 2);
  fixture::AddLine(db, 3, 2, lkBeam, 2);
  fixture::AddLine(db, 1, 2, lkBeam, 2);
  SelectAll();
  EXPECT_EQ(Chain(false), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_TRUE(found);
  EXPECT_EQ(kind, lkBeam);
  EXPECT_EQ(material, 2);
  TSwapLong list;
  list.Create();
  for (int32_t l : {3, 2, 1}) list.Add(l);
  EXPECT_EQ(db.Lines().ChainStartNode(list), 1);
  Chain(true);
  EXPECT_FALSE(found);
}

TEST_F(BeamChainTest, ABendBeyondTheLimitStopsAfterTheFirstBeam) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkBeam);
  SelectAll();
  EXPECT_EQ(Chain(false), (std::vector<int32_t>{1}));
  EXPECT_FALSE(found);
}

TEST_F(BeamChainTest, RingStartsAndEndsAtItsLowestElementNumber) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const int32_t numbers[] = {4, 3, 1, 2};
  for (int32_t i = 1; i <= 4; ++i) {
    fixture::AddLine(db, i, i % 4 + 1, lkBeam);
    TLineAttrRec a = db.Lines().Attr(i);
    a.ElementNumber = numbers[i - 1];
    db.Lines().PutAttr(i, a);
  }
  SelectAll();
  EXPECT_EQ(Chain(true, -1), (std::vector<int32_t>{3, 4, 1, 2, 3}));
  EXPECT_TRUE(found);
}

TEST_F(BeamChainTest, SelectionsThatAreNotOneChain) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {1, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  struct Case {
    const char* what;
    std::vector<std::array<int32_t, 3>> lines;  // first node, second node, material
  };
  const Case cases[] = {
      {"one beam", {{1, 2, 0}}},
      {"materials differ", {{1, 2, 0}, {2, 3, 1}}},
      {"three beams at a node", {{1, 2, 0}, {2, 3, 0}, {2, 6, 0}}},
      {"two separate pieces", {{1, 2, 0}, {2, 3, 0}, {4, 5, 0}}},
      {"a chain beside a ring", {{1, 2, 0}, {2, 3, 0}, {7, 8, 0}, {8, 9, 0}, {9, 7, 0}}},
  };
  for (const Case& c : cases) {
    db.Lines().Clear();
    for (const auto& l : c.lines) fixture::AddLine(db, l[0], l[1], lkBeam, l[2]);
    SelectAll();
    Chain(false, -1);
    EXPECT_FALSE(found) << c.what;
  }
}

}  // namespace

namespace {

// Two plate elements side by side on a common edge (line 1, from node 2 to
// node 3) that carries a rib.
class RibPlatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (TCoordRec p : {TCoordRec{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}})
      db.Nodes().AddNode(p, 0, true, 0);
    rib = fixture::AddLine(db, 2, 3, lkRib);
    const int32_t l12 = int32_t(fixture::AddLine(db, 1, 2, lkElementEdge)), l34 = int32_t(fixture::AddLine(db, 3, 4, lkElementEdge)),
                  l41 = int32_t(fixture::AddLine(db, 4, 1, lkElementEdge)), l25 = int32_t(fixture::AddLine(db, 2, 5, lkElementEdge)),
                  l56 = int32_t(fixture::AddLine(db, 5, 6, lkElementEdge)), l63 = int32_t(fixture::AddLine(db, 6, 3, lkElementEdge));
    fixture::AddSurface(db, {1, 2, 3, 4}, {l12, int32_t(rib), l34, l41}, ekPlaneStress);
    fixture::AddSurface(db, {2, 5, 6, 3}, {l25, l56, l63, int32_t(rib)}, ekPlaneStress);
  }
  int32_t Plates(int32_t (&plates)[2], int32_t& mode) { return db.Lines().RibPlateSurfaces(rib, plates, nullptr, mode); }
  TKorvDataBase db;
  int64_t rib = 0;
};

TEST_F(RibPlatesTest, TheSelectionElseTheRibsOwnReferencesElseBoth) {
  int32_t plates[2], mode;
  EXPECT_EQ(Plates(plates, mode), 2);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(plates[0], 1);
  EXPECT_EQ(plates[1], 2);
  TLineAttrRec a = db.Lines().Attr(rib);
  a.Rib.Surface[0] = 2;
  a.Rib.Surface[1] = 1;
  db.Lines().PutAttr(rib, a);
  EXPECT_EQ(Plates(plates, mode), 2);  // nothing selected: the rib's own references
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(plates[0], 2);
  EXPECT_EQ(plates[1], 1);
  db.Surfaces().Flags().SetFlags(1, kFlagsSelected);
  EXPECT_EQ(Plates(plates, mode), 1);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(plates[0], 1);
  int32_t none[2];
  EXPECT_EQ(db.Lines().RibPlateSurfaces(2, none, nullptr, mode), 1);  // an element edge
  EXPECT_EQ(db.Lines().RibPlateSurfaces(0, none, nullptr, mode), 0);
}

TEST_F(RibPlatesTest, MeshedDomainReferencesBecomeSurfaceReferences) {
  db.Surfaces().SurfaceRef(1).Domain = 7;
  db.Surfaces().SurfaceRef(2).Domain = 9;
  TLineAttrRec a = db.Lines().Attr(rib);
  a.Rib.Domain[0] = 9;
  a.Rib.Domain[1] = 7;
  a.Rib.Surface[0] = 44;  // of an earlier mesh
  db.Lines().PutAttr(rib, a);
  db.Lines().RibDomainRefsToSurfaces();
  EXPECT_EQ(db.Lines().Attr(rib).Rib.Surface[0], 2);
  EXPECT_EQ(db.Lines().Attr(rib).Rib.Surface[1], 1);
  a.Rib.Domain[0] = 0;  // only the second domain: its surface moves to the first slot
  db.Lines().PutAttr(rib, a);
  db.Lines().RibDomainRefsToSurfaces();
  EXPECT_EQ(db.Lines().Attr(rib).Rib.Surface[0], 1);
  EXPECT_EQ(db.Lines().Attr(rib).Rib.Surface[1], 0);
}

TEST_F(RibPlatesTest, DomainsOnTheRibOrHoldingItAndBothKindsTogether) {
  // Elements outside every domain stay elements.
  int32_t surfaces[2], domains[2];
  EXPECT_EQ(db.Lines().RibPlates(rib, surfaces, nullptr, nullptr, domains), 2);
  EXPECT_EQ(surfaces[0], 1);
  EXPECT_EQ(surfaces[1], 2);
  EXPECT_EQ(domains[0], 0);
  // The left and right squares as domains, each meshed into its element.
  fixture::AddDomain(db, {{2, 1}, {int32_t(rib), 1}, {3, 1}, {4, 1}}, ekPlaneStress);
  fixture::AddDomain(db, {{5, 1}, {6, 1}, {7, 1}, {int32_t(rib), 2}}, ekPlaneStress);
  db.Surfaces().SurfaceRef(1).Domain = 1;
  db.Surfaces().SurfaceRef(2).Domain = 2;
  db.Changed({ckLineDomains, ckDomainSurfaces});
  int32_t plates[2], mode;
  EXPECT_EQ(db.Lines().RibPlateDomains(rib, plates, nullptr, mode), 2);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(plates[0], 1);
  EXPECT_EQ(plates[1], 2);
  // Elements of a found domain count as that domain.
  EXPECT_EQ(db.Lines().RibPlates(rib, surfaces, nullptr, nullptr, domains), 2);
  EXPECT_EQ(surfaces[0], 0);
  EXPECT_EQ(domains[0], 1);
  EXPECT_EQ(domains[1], 2);
  db.Domains().Flags().SetFlags(2, kFlagsSelected);
  EXPECT_EQ(db.Lines().RibPlateDomains(rib, plates, nullptr, mode), 1);
  EXPECT_EQ(plates[0], 2);
  db.Domains().Flags().ClearFlags(2, kFlagsSelected);
}

TEST_F(RibPlatesTest, ADomainHoldingTheRibInsideIsItsPlate) {
  std::vector<int32_t> corners;
  for (TCoordRec p : {TCoordRec{-1, -1, 0}, {3, -1, 0}, {3, 2, 0}, {-1, 2, 0}})
    corners.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
  TRegioPoliDataA big;
  for (size_t k = 0; k < 4; ++k) big.push_back({int32_t(fixture::AddLine(db, corners[k], corners[(k + 1) % 4])), 1});
  fixture::AddDomain(db, big, ekPlaneStress);
  db.Changed({ckLineDomains});
  int32_t plates[2], mode;
  EXPECT_EQ(db.Lines().RibPlateDomains(rib, plates, nullptr, mode), 1);
  EXPECT_EQ(plates[0], 1);
  EXPECT_EQ(mode, 0);
}

}  // namespace
