// The domain table: holes live in runs of a store shared through the domain
// records, their flags follow them, contours are read by number, and a file
// whose runs are damaged or whose side tables are short is repaired.
#include <gtest/gtest.h>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"

namespace {

class DomainTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    // Two squares side by side and a small square in each.
    for (double x : {0.0, 1.0, 2.0})
      for (double y : {0.0, 1.0}) db.Nodes().AddNode({x, y, 0}, 0, false, 0);
    // nodes: (0,0)1 (0,1)2 (1,0)3 (1,1)4 (2,0)5 (2,1)6
    for (auto [a, b] : {std::pair{1, 3}, {3, 4}, {4, 2}, {2, 1}, {3, 5}, {5, 6}, {6, 4}})
      fixture::AddLine(db, a, b);
    fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    fixture::AddDomain(db, {{5, 1}, {6, 1}, {7, 1}, {2, 2}});
  }
  TRegioPoliDataA Hole(int32_t first) { return {{first, 1}, {first + 1, 1}, {first + 2, 1}}; }
  TKorvDataBase db;
  TDBRegioObj& domains() { return db.Domains(); }
};

}  // namespace

TEST_F(DomainTableTest, HolesOfTheFirstDomainMoveThoseOfTheSecond) {
  EXPECT_FALSE(domains().HoleHasFlag(1, 0, kFlagsSelected));
  EXPECT_FALSE(domains().HoleHasFlag(1, 1, kFlagsSelected));
  fixture::AddHole(db, 2, Hole(10));
  domains().SetHoleFlag(2, 1, true, kFlagsSelected);
  // Domain 2 already has its flagged hole, so this insertion must shift both its run and its flag.
  fixture::AddHole(db, 1, Hole(20));
  EXPECT_EQ(domains().HoleCount(1), 1);
  EXPECT_EQ(domains().HoleCount(2), 1);
  EXPECT_TRUE(domains().HoleHasFlag(2, 1, kFlagsSelected));
  EXPECT_FALSE(domains().HoleHasFlag(1, 1, kFlagsSelected));
  TRegioPoliDataA e;
  domains().GetOutline(2, 1, e);
  EXPECT_EQ(e, Hole(10));
  // The array still holds Hole(10) from the call before, so an empty result shows that a missing
  // contour clears it.
  domains().GetOutline(2, 2, e);
  EXPECT_TRUE(e.empty());
  domains().GetOutline(1, 0, e);
  EXPECT_EQ(e.size(), 4u);
}

TEST_F(DomainTableTest, DeletingAHoleRenumbersTheNextOne) {
  fixture::AddHole(db, 1, Hole(10));
  fixture::AddHole(db, 1, Hole(20));
  // Only the second hole is marked, so finding the mark on hole 1 after the deletion proves that
  // flags move with their holes.
  domains().SetHoleFlag(1, 2, true, kFlagsMarked);
  domains().DeleteHoles(1, 1);
  ASSERT_EQ(domains().HoleCount(1), 1);
  TRegioPoliDataA e;
  domains().GetOutline(1, 1, e);
  EXPECT_EQ(e, Hole(20));
  EXPECT_TRUE(domains().HoleHasFlag(1, 1, kFlagsMarked));
}

TEST_F(DomainTableTest, NeutralAnswersOutsideTheTable) {
  // Starts non-zero, so the zero vector expected below must have been written by the call.
  TVector3 n{1, 1, 1};
  domains().GetNormal(0, n);
  EXPECT_EQ(n, (TVector3{}));
  TDomainRec r;
  domains().GetDomain(9, r);
  EXPECT_EQ(r.EdgeCount, 0);
  EXPECT_EQ(domains().HoleCount(3), 0);
  EXPECT_EQ(domains().GetHoleFlags(2, 1), 0);
}

TEST_F(DomainTableTest, ShortFlagRecordCutsTheDomains) {
  TPackedFile f;
  f.Create();
  domains().SaveToFile(f, true);
  f.WriteBlock(kDomainFlagBlock, "\0\0", 2);
  domains().LoadFromFile(f);
  EXPECT_EQ(domains().Count(), 1);
  EXPECT_EQ(domains().Params().Count(), 1);
  // The two outlines held eight edges; four left means the cut domain's run went from the store
  // too.
  EXPECT_EQ(domains().DataStore().Count(), 4);
}

TEST_F(DomainTableTest, DamagedRunsDropTheirDomains) {
  fixture::AddHole(db, 2, Hole(1));
  TPackedFile f;
  f.Create();
  domains().SaveToFile(f, true);
  std::vector<TDomainRec> recs(2);
  f.ReadBlock(kDomainBlock, recs.data(), int32_t(2 * sizeof(TDomainRec)));
  recs[0].EdgeCount = 0x7FFFFFF0;  // a count far larger than its block
  f.WriteBlock(kDomainBlock, recs.data(), int32_t(2 * sizeof(TDomainRec)));
  domains().LoadFromFile(f);
  domains().Distribution().Fit(domains().Count());  // as reading a model does after the domains
  ASSERT_EQ(domains().Count(), 1);
  // The survivor is the former domain 2, now number 1, known by its hole.
  EXPECT_EQ(domains().HoleCount(1), 1);
  TErrorRec e;
  db.Errors().GetError(1, e);
  EXPECT_EQ(e.Id, 104);
  EXPECT_EQ(fixture::Inconsistency(db), "");

  // Restores the first count, leaving the overlap as the only damage in this load.
  recs[0].EdgeCount = 4;
  recs[1].FirstEdge = 2;  // overlaps the first domain's run
  f.WriteBlock(kDomainBlock, recs.data(), int32_t(2 * sizeof(TDomainRec)));
  domains().LoadFromFile(f);
  EXPECT_EQ(domains().Count(), 1);
}

TEST_F(DomainTableTest, EdgeChainsAreNormalised) {
  // The first edge keeps its direction and the rest follow it: 4 to 3, 3 to 1, 1 to 2, 2 to 4,
  // each against its line.
  TRegioPoliDataA e{{2, 2}, {1, 1}, {4, 1}, {3, 1}};  // first given against the chain
  ASSERT_TRUE(domains().NormalizeEdgeChain(e));
  EXPECT_EQ(e, (TRegioPoliDataA{{2, 2}, {1, 2}, {4, 2}, {3, 2}}));
  TRegioPoliDataA two{{1, 1}, {2, 1}};
  EXPECT_FALSE(domains().NormalizeEdgeChain(two));
  TRegioPoliDataA withZero{{1, 1}, {0, 1}, {2, 1}, {3, 1}, {4, 1}};
  EXPECT_TRUE(domains().NormalizeEdgeChain(withZero));
  EXPECT_EQ(withZero.size(), 4u);
}
