// The node table: adding a node appends to every store and keeps the valid
// chains valid, attributes report a change only when they differ, and the
// chains and queries read the lines and surfaces at each node.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Gives each test its own model, created empty in SetUp, so node numbers start at 1 and the
// numbers expected below can be written as constants.
class NodeTableTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  TKorvDataBase db;
  TDBCspObj& nodes() { return db.Nodes(); }
};

// Gathers the chain of row i. First must set the row before NextPayload is called, which hands out
// one payload per call and returns false at the end; a row with no entries gives an empty vector.
std::vector<int32_t> Chain(TChainFile& c, int64_t i) {
  std::vector<int32_t> v;
  int32_t x;
  c.First(i);
  while (c.NextPayload(&x)) v.push_back(x);
  return v;
}

}  // namespace

TEST_F(NodeTableTest, AddNodeAppendsToEveryStore) {
  // Forgets what is noted so far, so the two flags checked below can only come from the AddNode
  // calls.
  db.ClearChanges(kModelChanged);
  EXPECT_EQ(nodes().AddNode({1, 2, 3}, 0x07, true, 0), 1);
  EXPECT_EQ(nodes().AddNode({4, 5, 6}, 0, false, 0), 2);
  EXPECT_EQ(nodes().Flags().Count(), 2);
  EXPECT_EQ(nodes().GetDofMask(1), 0x07);
  EXPECT_TRUE(nodes().HasFlag(1, kNodeSurfaceCorner));
  EXPECT_FALSE(nodes().HasFlag(2, kNodeSurfaceCorner));
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_TRUE(db.PendingChanges.Has(ckNodeTopology));
  EXPECT_EQ(nodes().FindCoord({4, 5, 6}, 1, -1, db.ModelTolerance()), 2);
}

TEST_F(NodeTableTest, AddNodeKeepsValidChainsValid) {
  nodes().AddNode({0, 0, 0}, 0, false, 0);
  nodes().AddNode({1, 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  // Reading the chain here has it built before the third node is added; the two bare calls below
  // do the same for the surface and support chains.
  EXPECT_EQ(Chain(nodes().GetLineChain(), 2), (std::vector<int32_t>{1}));
  nodes().GetSurfaceChain();
  nodes().GetSupportChain();
  nodes().AddNode({2, 0, 0}, 0, false, 0);
  // The new node got a row of its own, still empty, while the row of node 1 keeps its line.
  EXPECT_EQ(nodes().GetLineChain().Count(), 3);
  EXPECT_EQ(Chain(nodes().GetLineChain(), 3), (std::vector<int32_t>{}));
  EXPECT_EQ(Chain(nodes().GetLineChain(), 1), (std::vector<int32_t>{1}));
}

// Nodes added together leave every store, index and rigid body count as
// the same nodes added one by one leave them (a prescribed value written
// after its node), with the change noted.
TEST_F(NodeTableTest, AddNodesLeavesWhatAddNodeByAddNodeLeaves) {
  struct TNew {
    TCoordRec p;
    uint8_t dofs;
    bool corner;
    int32_t body;
    float prescribed;  // of the third freedom
  };
  // The two nodes of base come first, so these become 3, 4 and 5. Bodies 1 and 2 get one node
  // each, and body 0 stands for none.
  const std::vector<TNew> added = {
      {{5, 0, 0}, 0x07, true, 1, 0}, {{6, 0, 0}, 0x3F, false, 2, 0.25f}, {{7, 1, 0}, 0, false, 0, 0}};
  // Both models start from the same contents with their line and surface chains already read, so
  // that each way of adding has to keep them valid.
  auto base = [](TKorvDataBase& m) {
    m.Create();
    m.RigidBodies().Add(0);
    m.RigidBodies().Add(0);
    m.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    m.Nodes().AddNode({1, 0, 0}, 0, false, 0);
    fixture::AddLine(m, 1, 2);
    m.Nodes().GetLineChain();
    m.Nodes().GetSurfaceChain();
  };
  TKorvDataBase& one = db;
  base(one);
  for (const TNew& n : added) {
    const int64_t i = one.Nodes().AddNode(n.p, n.dofs, n.corner, n.body);
    // The record is read back first, so that PutAttr changes the prescribed value alone and keeps
    // the freedoms and body that AddNode stored.
    TNodeAttrRec a;
    one.Nodes().GetAttr(i, a);
    a.Prescribed[2] = n.prescribed;
    one.Nodes().PutAttr(i, a);
  }
  TKorvDataBase together;
  base(together);
  together.ClearChanges(kModelChanged);
  std::vector<TCoordRec> points;
  std::vector<TNodeAttrRec> attrs;
  std::vector<uint8_t> corners;
  for (const TNew& n : added) {
    points.push_back(n.p);
    // Starts from zeros, so no field left unset here can hold stray values that would show up when
    // the table images are compared.
    TNodeAttrRec a{};
    a.DofMask = n.dofs;
    a.RigidBody = n.body;
    a.Prescribed[2] = n.prescribed;
    attrs.push_back(a);
    corners.push_back(n.corner);
  }
  together.Nodes().AddNodes(points, attrs, corners);
  EXPECT_TRUE(together.PendingChanges.Has(ckNodeTopology));
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(together), fixture::TablesImage(one)), "");
  for (TKorvDataBase* m : {&one, &together}) {
    EXPECT_TRUE(m->Nodes().IsLineChainValid());
    EXPECT_TRUE(m->Nodes().IsSurfaceChainValid());
    EXPECT_EQ(m->RigidBodies().GetValue(1), 1);
    EXPECT_EQ(m->RigidBodies().GetValue(2), 1);
    EXPECT_EQ(m->Nodes().FindCoord({6, 0, 0}, 1, -1, m->ModelTolerance()), 4);
    EXPECT_EQ(fixture::Inconsistency(*m), "");
  }
}

TEST_F(NodeTableTest, AttributesChangeOnlyWhenTheyDiffer) {
  nodes().AddNode({0, 0, 0}, 0, false, 0);
  // The node was added with mask 0, so setting 0 again must return false and leave ckModified
  // unset, while 3 is a real change.
  db.ClearChanges(kModelChanged);
  EXPECT_FALSE(nodes().SetDofMask(1, 0));
  EXPECT_FALSE(db.PendingChanges.Has(ckModified));
  EXPECT_TRUE(nodes().SetDofMask(1, 3));
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  TNodeAttrRec a;
  nodes().GetAttr(1, a);
  EXPECT_FALSE(nodes().SetAttr(1, a));
  a.Prescribed[2] = 0.5f;
  EXPECT_TRUE(nodes().SetAttr(1, a));
  TNodeAttrRec init;
  TDBCspObj::InitAttr(init);
  EXPECT_EQ(init.DofMask, 0);
}

TEST_F(NodeTableTest, ChainsAndQueriesOfAGrid) {
  // The grid has 3 by 3 nodes, so node 5 is the centre one.
  fixture::BuildGrid(db, 3, 3);
  // The centre node is a corner of all four surfaces and an end of four lines.
  EXPECT_EQ(Chain(nodes().GetSurfaceChain(), 5).size(), 4u);
  EXPECT_EQ(Chain(nodes().GetLineChain(), 5).size(), 4u);
  // Only surface 3 gets a domain, and node 5 reports it as one of its corners. Once its corner
  // flag is cleared the answer is 0, although the surface is unchanged.
  db.Surfaces().SurfaceRef(3).Domain = 1;
  EXPECT_EQ(nodes().GetDomainOfNode(5), 1);
  nodes().SetFlag(5, kNodeSurfaceCorner, false);
  EXPECT_EQ(nodes().GetDomainOfNode(5), 0);
  db.Lines().SetFlag(1, kLineBreak, true);
  for (int64_t l = 2; l <= db.Lines().Count(); ++l) db.Lines().SetFlag(l, kLineBreak, false);
  nodes().UpdateBreakNodeFlags();
  EXPECT_TRUE(nodes().HasFlag(1, kNodeBreakEnd));
  EXPECT_TRUE(nodes().HasFlag(2, kNodeBreakEnd));
  EXPECT_FALSE(nodes().HasFlag(5, kNodeBreakEnd));
}

TEST_F(NodeTableTest, NodesOnASegmentStrictlyBetweenItsEnds) {
  // Numbers follow the order of adding, not the position: x = 1, 1.5 and 2 are nodes 3, 5 and 4.
  // The list below expects them in order along the segment, without the ends 1 and 2.
  for (double x : {0.0, 3.0, 1.0, 2.0, 1.5}) nodes().AddNode({x, 0, 0}, 0, false, 0);
  nodes().AddNode({1.2, 0.001, 0}, 0, false, 0);  // exactly the tolerance across
  nodes().AddNode({2.5, 0, 0}, 0, true, 0);      // a surface corner
  auto list = nodes().FindNodesOnSegment({0, 0, 0}, {3, 0, 0});
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->GetValue(1), 3);
  EXPECT_EQ(list->GetValue(2), 5);
  EXPECT_EQ(list->GetValue(3), 4);
  // A segment of no length gives an empty list.
  EXPECT_EQ(nodes().FindNodesOnSegment({1, 1, 1}, {1, 1, 1})->Count(), 0);
}

TEST_F(NodeTableTest, ReadingCutsStoresToTheShortest) {
  for (int i = 0; i < 4; ++i) nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  TPackedFile f;
  f.Create();
  nodes().SaveToPacked(f);
  // The attributes in the file still hold four nodes but the flags only three, at two bytes each,
  // so loading must cut every store to three.
  f.WriteBlock(kNodeFlagBlock, "\0\0\0\0\0\0", 6);  // three flag words
  nodes().LoadFromPacked(f);
  EXPECT_EQ(nodes().Count(), 3);
  EXPECT_EQ(nodes().Attrs().Count(), 3);
}

TEST_F(NodeTableTest, DeletedNodesLeaveTheSearchAndTheirStoresAlike) {
  // Nodes 1..6 along x; 2 and 5 go. The search by coordinates, which has
  // built its cells before, finds the nodes left under their new numbers,
  // and the attributes move down with their nodes.
  for (int i = 1; i <= 6; ++i) nodes().AddNode({double(i), 0, 0}, uint8_t(i), i % 2 == 0, 0);
  const double t = db.ModelTolerance();
  ASSERT_EQ(nodes().FindCoord({5, 0, 0}, 1, -1, t), 5);
  for (int i : {2, 5}) nodes().SetFlag(i, kFlagsSelected, true);
  // With 0 the selected nodes are deleted, here 2 and 5.
  nodes().DeleteNodes(0);
  ASSERT_EQ(nodes().Count(), 4);
  EXPECT_EQ(nodes().Flags().Count(), 4);
  EXPECT_EQ(nodes().Attrs().Count(), 4);
  struct TLeft {
    double x;
    int64_t number;
  };
  // Nodes 1, 3, 4 and 6 close up to 1, 2, 3 and 4, pairing each old x with its new number.
  for (const TLeft& left : {TLeft{1, 1}, {3, 2}, {4, 3}, {6, 4}}) {
    EXPECT_EQ(nodes().FindCoord({left.x, 0, 0}, 1, -1, t), left.number) << left.x;
    // Each node's mask was set to its x, so it shows whose attributes a number now holds: node 2
    // must carry mask 3.
    EXPECT_EQ(nodes().GetDofMask(left.number), uint8_t(left.x)) << left.x;
  }
  // The search returns 0 where no node is found.
  for (const double gone : {2.0, 5.0}) EXPECT_EQ(nodes().FindCoord({gone, 0, 0}, 1, -1, t), 0) << gone;
}
