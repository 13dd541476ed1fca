// Collinear runs and their merge into one line: where a run stops (kinds,
// start-end codes, branching nodes, loads that cannot follow), and what the
// merged line receives (loads continued, supports, domain contour entries).
#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class LineMergingTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  int32_t Node(double x, double y = 0) { return int32_t(db.Nodes().AddNode(TVector3{x, y, 0}, 0, false, 0)); }
  TDBVonalObj& lines() { return db.Lines(); }
  TKorvDataBase db;
};

}  // namespace

TEST_F(LineMergingTest, RibsMergeOnlyWhenTheirStartEndCodesChain) {
  for (const uint8_t second : {1, 2}) {
    db.Create();
    const int32_t a = Node(0), b = Node(2), c = Node(5);
    const int64_t r = fixture::AddLine(db, a, b, lkRib), s = fixture::AddLine(db, b, c, lkRib);
    TLineAttrRec attr = lines().Attr(r);
    attr.Direction = 1;
    attr.Rib.EccentricityZ = 0.1f;
    lines().PutAttr(r, attr);
    attr.Direction = second;
    lines().PutAttr(s, attr);
    TRegioPoliDataA run;
    const int64_t merged = lines().MergeLines({int32_t(r), int32_t(s)}, 1, run, false);
    if (second == 1) {
      ASSERT_EQ(merged, 3);
      EXPECT_EQ(run.size(), 2u);
      EXPECT_EQ(lines().Line(merged).N1, a);
      EXPECT_EQ(lines().Line(merged).N2, c);
      EXPECT_EQ(lines().GetKind(merged), lkRib);
      EXPECT_EQ(lines().Attr(merged).Rib.EccentricityZ, 0.1f);
      EXPECT_EQ(lines().Count(), 3);  // the old lines stay, the new one is the last
    } else {
      EXPECT_EQ(merged, 0);
      EXPECT_EQ(run.size(), 1u);
      EXPECT_EQ(lines().Count(), 2);
    }
  }
}

TEST_F(LineMergingTest, RunsStopAtBranchesAndBends) {
  const int32_t n1 = Node(0), n2 = Node(1), n3 = Node(2), n4 = Node(3), n5 = Node(1, 1), n6 = Node(4, 1);
  fixture::AddLine(db, n1, n2);
  fixture::AddLine(db, n3, n2);  // stored against the run
  fixture::AddLine(db, n3, n4);
  fixture::AddLine(db, n2, n5);  // a branch at node 2 (not listed)
  fixture::AddLine(db, n4, n6);  // a bend at node 4
  TRegioPoliDataA run;
  // The seed's node 2 has three lines in the model: nothing beyond the seed.
  lines().BuildCollinearRun({1, 2, 3}, 2, run);
  EXPECT_EQ(run, (TRegioPoliDataA{{1, 1}}));
  // From line 2 (stored from node 3) the run takes line 3 before it and
  // stops at the bend; it is read from node 4 on.
  lines().BuildCollinearRun({2, 1, 3, 5}, 3, run);
  EXPECT_EQ(run, (TRegioPoliDataA{{3, 2}, {2, 2}}));
  // From line 3 backwards through line 2: node 2 is a joint of the branch.
  lines().BuildCollinearRun({3, 1, 2}, 2, run);
  EXPECT_EQ(run, (TRegioPoliDataA{{2, 1}, {3, 1}}));
  lines().BuildCollinearRun({}, -1, run);
  EXPECT_TRUE(run.empty());
}

TEST_F(LineMergingTest, LoadsAndSupportsFollowTheMergeOrStopIt) {
  const int32_t a = Node(0), b = Node(5), c = Node(8);
  const int64_t r = fixture::AddLine(db, a, b), s = fixture::AddLine(db, b, c);
  // A linearly growing load over both lines, 0.2 per unit length.
  TTeherRec first = fixture::MakeLoad(1, int32_t(r), 24), second = fixture::MakeLoad(1, int32_t(s), 24);
  SetLoadSingle(first, 62, 5);
  SetLoadSingle(first, 9, 1.0f);
  SetLoadSingle(first, 33, 2.0f);
  SetLoadSingle(second, 62, 3);
  SetLoadSingle(second, 9, 2.0f);
  SetLoadSingle(second, 33, 2.6f);
  db.Loads().AddLoad(first);
  db.Loads().AddLoad(second);
  // A line support on both, and a nodal support at the far end.
  TSupportRec line{};
  line.Kind = skLineGlobal;
  line.Stiffness[2] = 100;
  line.Ref = int32_t(r);
  db.Supports().AddSupport(line);
  line.Ref = int32_t(s);
  db.Supports().AddSupport(line);
  TSupportRec end{};
  end.Kind = skByLine;
  end.Node = c;
  end.Ref = int32_t(s);
  db.Supports().AddSupport(end);

  TRegioPoliDataA run;
  const int64_t merged = lines().MergeLines({int32_t(r), int32_t(s)}, 1, run, true);
  ASSERT_EQ(merged, 1);
  EXPECT_EQ(lines().Count(), 1);
  const std::vector<TTeherRec> all = fixture::AllLoads(db);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Entity, 1);
  EXPECT_FLOAT_EQ(LoadSingle(all[0], 58), 0.0f);
  EXPECT_FLOAT_EQ(LoadSingle(all[0], 62), 8.0f);
  EXPECT_FLOAT_EQ(LoadSingle(all[0], 9), 1.0f);
  EXPECT_FLOAT_EQ(LoadSingle(all[0], 33), 2.6f);
  int lineSupports = 0, nodal = 0;
  for (int64_t i = 1; i <= db.Supports().Count(); ++i) {
    const TSupportRec& t = db.Supports().Support(i);
    EXPECT_EQ(Val(t.Ref), 1);
    lineSupports += t.Kind == skLineGlobal;
    nodal += t.Kind == skByLine && t.Node == c;
  }
  EXPECT_EQ(lineSupports, 1);
  EXPECT_EQ(nodal, 1);

  // A concentrated load on the second line ends the run after the first.
  db.Create();
  const int32_t p = Node(0), q = Node(1), t = Node(2);
  fixture::AddLine(db, p, q);
  fixture::AddLine(db, q, t);
  db.Loads().AddLoad(fixture::MakeLoad(1, 2, 23));
  EXPECT_EQ(lines().MergeLines({1, 2}, 1, run, true), 0);
  EXPECT_EQ(run.size(), 1u);
  EXPECT_EQ(lines().Count(), 2);
}

TEST_F(LineMergingTest, AContourRunningAgainstTheRunGetsTheMergedLineBackwards) {
  const int32_t n1 = Node(0), n2 = Node(3), n3 = Node(6), n4 = Node(6, 3), n5 = Node(0, 3);
  fixture::AddLine(db, n1, n2);
  fixture::AddLine(db, n2, n3);
  fixture::AddLine(db, n3, n4);
  fixture::AddLine(db, n4, n5);
  fixture::AddLine(db, n5, n1);
  fixture::AddDomain(db, {{5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 2}});
  TRegioPoliDataA run;
  const int64_t merged = lines().MergeLines({1, 2}, 1, run, true);
  ASSERT_EQ(merged, 4);
  TRegioPoliDataA edges;
  db.Domains().GetOutline(1, 0, edges);
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[3], (TRegioPoliData{4, 2}));
  for (size_t k = 0; k < edges.size(); ++k) {
    const TRegioPoliData& e = edges[k];
    const TRegioPoliData& f = edges[(k + 1) % edges.size()];
    const int32_t to = e.Direction == 1 ? lines().Line(e.Line).N2 : lines().Line(e.Line).N1;
    const int32_t from = f.Direction == 1 ? lines().Line(f.Line).N1 : lines().Line(f.Line).N2;
    EXPECT_EQ(to, from) << k;
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(LineMergingTest, AMemberBecomesOneLinePerStraightRun) {
  // An L-shaped member: three segments along x, then one up y; a fifth
  // line of no member.
  const int32_t n1 = Node(0), n2 = Node(1), n3 = Node(2), n4 = Node(3), n5 = Node(3, 2);
  fixture::AddLine(db, n1, n2);
  fixture::AddLine(db, n2, n3);
  fixture::AddLine(db, n3, n4);
  fixture::AddLine(db, n4, n5);
  const int64_t other = fixture::AddLine(db, n1, n5);
  const int32_t memberLines[] = {1, 2, 3, 4};
  const int32_t member = db.Members().Add(memberLines, 3);
  const int64_t part = db.Parts().AddNamedPart("P", {{pmLine, 1}, {pmLine, 2}, {pmLine, 3}, {pmLine, 5}});
  std::vector<std::vector<bool>> table(1, std::vector<bool>(size_t(lines().Count() + 1), false));
  for (const int32_t l : {1, 2, 3, 5}) table[0][size_t(l)] = true;
  std::vector<int32_t> out;
  db.Members().MergeMemberLines(member, table, out, true);
  // Lines 1..3 went; the bent segment and the other line moved down.
  ASSERT_EQ(lines().Count(), 3);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(lines().Line(out[0]).N1, n1);
  EXPECT_EQ(lines().Line(out[0]).N2, n4);
  EXPECT_EQ(lines().Line(out[1]).N1, n4);
  EXPECT_EQ(lines().Line(out[1]).N2, n5);
  EXPECT_EQ(lines().Line(other - 3).N2, n5);
  TReszletAdatA members;
  db.Parts().GetMembers(part, members);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(Val(members[0].Index), other - 3);
  EXPECT_EQ(Val(members[1].Index), out[0]);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}
