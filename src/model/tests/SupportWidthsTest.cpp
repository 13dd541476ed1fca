// How far columns, walls, springs and nodal supports reach into a chain of beams at its nodes, the lines at a
// steep angle to the beam that do not count, and the span reduction of design code 0.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/stores/OwnedPtr.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

// A beam of length 6 along x at height 3 from node 1 to node 2, selected;
// section 1 is a 0.6 x 0.6 square about its centroid.
class SupportWidthsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.Nodes().AddNode({0, 0, 3}, 0, false, 0);
    db.Nodes().AddNode({6, 0, 3}, 0, false, 0);
    TSzelvenyRec s{};
    s.Name.Set("C60");
    s.Width = s.Height = 0.6;
    s.CentroidLeft = s.CentroidBottom = 0.3;
    db.Sections().AddSection(s);
    beam = fixture::AddLine(db, 1, 2, lkBeam);
    db.Lines().SetFlag(beam, kFlagsSelected, true);
    db.ModelSettings.DesignCode = 1;
  }
  int32_t Node(TVector3 p) { return int32_t(db.Nodes().AddNode(p, 0, false, 0)); }
  void Support(int32_t node) {
    TSupportRec r{};
    r.Kind = skGlobal;
    r.Node = node;
    db.Supports().AddSupport(r);
  }
  int64_t Column(int32_t node, TVector3 foot, uint8_t kind = lkBeam) {
    const int64_t l = fixture::AddLine(db, Node(foot), node, kind);
    TLineAttrRec a = db.Lines().Attr(l);
    a.Section = 1;
    db.Lines().PutAttr(l, a);
    return l;
  }
  std::vector<TSupportWidthRec> Widths() {
    TSwapLong list;
    list.Create();
    uint8_t kind = 0;
    int32_t first = 0, last = 0;
    std::vector<TSupportWidthRec> widths;
    EXPECT_TRUE(db.ComputeSupportWidths(list, kind, widths, first, last));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(kind, lkBeam);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    return widths;
  }
  TKorvDataBase db;
  int64_t beam = 0;
};

}  // namespace

TEST_F(SupportWidthsTest, NodalSupportsGiveZeroAndFreeNodesNone) {
  std::vector<TSupportWidthRec> w = Widths();
  ASSERT_EQ(w.size(), 2u);
  for (const TSupportWidthRec& r : w) {
    EXPECT_EQ(r.Before, kNoSupportWidth);
    EXPECT_EQ(r.After, kNoSupportWidth);
  }
  Support(1);
  Support(2);
  db.ModelSettings.DesignCode = 0;
  w = Widths();
  for (const TSupportWidthRec& r : w) {
    EXPECT_EQ(r.Before, 0);
    EXPECT_EQ(r.After, 0);
  }
}

TEST_F(SupportWidthsTest, ColumnsReachHalfTheirSectionIntoTheBeam) {
  Column(1, {0, 0, 0});
  Column(2, {6, 0, 0});
  std::vector<TSupportWidthRec> w = Widths();
  EXPECT_NEAR(w[0].After, 0.3, 1e-9);
  EXPECT_EQ(w[0].Before, kNoSupportWidth);
  EXPECT_NEAR(w[1].Before, 0.3, 1e-9);
  // Design code 0 takes 2.5 % of the clear span 5.4 from both.
  db.ModelSettings.DesignCode = 0;
  w = Widths();
  EXPECT_NEAR(w[0].After, 0.165, 1e-9);
  EXPECT_NEAR(w[1].Before, 0.165, 1e-9);
}

TEST_F(SupportWidthsTest, SpringsCountAsZeroAndLinesAlongTheBeamNotAtAll) {
  fixture::AddLine(db, 1, Node({0, 0, 2}), lkSpring);
  // 10 degrees off the beam's line beyond node 2: within the angle limit.
  const double a = 10 * M_PI / 180;
  Column(2, {6 + std::cos(a), 0, 3 + std::sin(a)});
  std::vector<TSupportWidthRec> w = Widths();
  EXPECT_EQ(w[0].After, 0);
  EXPECT_EQ(w[1].Before, kNoSupportWidth);
}

TEST_F(SupportWidthsTest, AWallUnderTheEndReachesHalfItsThickness) {
  const int32_t top = Node({6, 2, 3}), foot = Node({6, 2, 0}), under = Node({6, 0, 0});
  const int32_t edges[] = {int32_t(fixture::AddLine(db, 2, top, lkElementEdge)),
                           int32_t(fixture::AddLine(db, top, foot, lkElementEdge)),
                           int32_t(fixture::AddLine(db, foot, under, lkElementEdge)),
                           int32_t(fixture::AddLine(db, under, 2, lkElementEdge))};
  const int64_t wall = fixture::AddSurface(db, {2, top, foot, under}, {edges[0], edges[1], edges[2], edges[3]},
                                           ekShell);
  db.Surfaces().SurfaceRef(wall).Thickness = 0.4f;
  EXPECT_NEAR(db.WallWidthAlongBar(beam, edges[0]), 0.2, 1e-6);
  EXPECT_NEAR(Widths()[1].Before, 0.2, 1e-6);
  // A beam lying in the wall's plane is not supported by it.
  const int64_t inPlane = fixture::AddLine(db, 2, Node({6, 1, 3.5}), lkBeam);
  EXPECT_EQ(db.WallWidthAlongBar(inPlane, edges[0]), -1);
}
