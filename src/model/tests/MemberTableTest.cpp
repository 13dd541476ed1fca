// The structural member table: members counted and listed from the lines'
// member numbers, added, deleted with renumbering, their extreme end nodes;
// and the division count of the line division tool.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/InterfMergeList.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

class MemberTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (int k = 0; k < 6; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, true, 0);
    for (int32_t k = 1; k <= 5; ++k) fixture::AddLine(db, k, k + 1, lkBeam);
  }
  TDBSzerkVonalElemObj& members() { return db.Members(); }
  std::vector<int32_t> Lines(int32_t m) {
    std::vector<int32_t> l;
    members().GetLines(m, l);
    return l;
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(MemberTableTest, CountIsTheHighestMemberNumberAndGapsAreEmptyMembers) {
  db.Lines().PutMember(4, 5);
  db.Lines().PutMember(1, 2);
  db.Lines().PutMember(3, 2);
  EXPECT_EQ(members().Count(), 5);
  EXPECT_EQ(members().Flags().Count(), 5);
  EXPECT_EQ(Lines(2), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Lines(5), (std::vector<int32_t>{4}));
  for (int32_t m : {1, 3, 4}) {
    EXPECT_TRUE(Lines(m).empty());
    EXPECT_FALSE(members().HasFlag(m, 0xFFFF));
  }
  // A change of a member number is seen at once, in line order.
  db.Lines().PutMember(2, 2);
  db.Lines().PutMember(4, 0);
  EXPECT_EQ(Lines(2), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(members().Count(), 2);
}

// A table of lines in several pieces: each member lists its lines in line
// order and the count is the highest member number, the highest standing in
// the last piece, whatever the threads.
TEST_F(MemberTableTest, MembersOfALargeTableOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  constexpr int32_t kLines = 50000;
  auto memberOf = [](int32_t i) { return i == kLines - 7 ? 9 : i % 97 == 0 ? 1 + (i / 97) % 5 : 0; };
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    db.Clear();
    db.Create();
    db.Nodes().AddNode({0, 0, 0}, 0, true, 0);
    db.Nodes().AddNode({1, 0, 0}, 0, true, 0);
    for (int32_t i = 1; i <= kLines; ++i) {
      fixture::AddLine(db, 1, 2, lkBeam);
      TLineAttrRec a = db.Lines().Attr(i);
      a.Member = memberOf(i);
      db.Lines().Attrs().Put(i, &a);
    }
    members().Invalidate();
    EXPECT_EQ(members().Count(), 9);
    for (int32_t m = 1; m <= 9; ++m) {
      std::vector<int32_t> expected;
      for (int32_t i = 1; i <= kLines; ++i)
        if (memberOf(i) == m) expected.push_back(i);
      EXPECT_EQ(Lines(m), expected) << "member " << m;
    }
  }
}

TEST_F(MemberTableTest, AddTakesLinesFromTheirOldMemberAndAnEmptyListChangesNothing) {
  const int32_t first[] = {5, 1};
  EXPECT_EQ(members().Add(first, 1), 1);
  const int32_t second[] = {1, 2};
  EXPECT_EQ(members().Add(second, 1), 2);
  EXPECT_EQ(Lines(1), (std::vector<int32_t>{5}));
  EXPECT_EQ(Lines(2), (std::vector<int32_t>{1, 2}));
  db.ClearChanges(TDBChangeSet::Range(0, TDBChangeSet::kKinds - 1));
  EXPECT_EQ(members().Add(first, -1), 0);
  EXPECT_TRUE(db.PendingChanges.Empty());
  EXPECT_EQ(members().Count(), 2);
}

TEST_F(MemberTableTest, DeletingRenumbersTheRestAndFreesTheLines) {
  for (int32_t m = 1; m <= 3; ++m) {
    const int32_t l = m;
    members().Add(&l, 0);
  }
  members().SetFlag(3, kFlagsSavedSelection, true);
  members().Delete(2);
  EXPECT_EQ(members().Count(), 2);
  EXPECT_EQ(db.Lines().GetMember(2), 0);
  EXPECT_EQ(db.Lines().GetMember(3), 2);
  EXPECT_TRUE(members().HasFlag(2, kFlagsSavedSelection));
  // Every selected member.
  members().SelectAll(true);
  members().Delete(0);
  EXPECT_EQ(members().Count(), 0);
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) EXPECT_EQ(db.Lines().GetMember(l), 0);
}

TEST_F(MemberTableTest, EndNodesAreTheExtremesAndEqualPointsTakeTheLastVisited) {
  // Lines 3, 1, 2 as one member: its ends are nodes 1 and 4.
  const int32_t run[] = {3, 1, 2};
  const int32_t m = members().Add(run, 2);
  int32_t p = -1, q = -1;
  members().GetEndNodes(m, p, q);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(q, 4);
  // Every node at one point: the lines are visited in line order and the
  // later nodes replace the earlier ones.
  for (int64_t n = 1; n <= 6; ++n) db.Nodes().SetCoord(n, {1, 1, 1});
  members().GetEndNodes(m, p, q);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(q, 4);
  members().GetEndNodes(m + 1, p, q);  // empty member
  EXPECT_EQ(p, 0);
  EXPECT_EQ(q, 0);
}

TEST(DivisionCountTest, CeilingWithinTolerance) {
  struct Case {
    double value, tolerance;
    int32_t count;
  };
  const Case cases[] = {{3.5, 0.01, 4}, {4.005, 0.01, 4}, {3.995, 0.01, 4}, {4.0, 0.01, 4},
                        {4.02, 0.01, 5}, {0.3, 0.01, 1}};
  for (const Case& c : cases) EXPECT_EQ(DivisionCount(c.value, c.tolerance), c.count) << c.value;
}

TEST(InterfMergeListTest, ItemsInOrderAndABadIndexThrows) {
  TInterfMergeList list;
  list.Add().Lines().Add(7);
  list.Add().Interfaces().Add(3);
  EXPECT_EQ(list.GetItem(0).Lines().GetValue(1), 7);
  EXPECT_FALSE(list.GetItem(1).MergeInterfaces);
  EXPECT_THROW(list.GetItem(2), std::out_of_range);
}

TEST_F(MemberTableTest, AMemberNumberBeyondLinesAndFlagsInAFileFreesItsLine) {
  db.Lines().PutMember(2, 3);
  db.Lines().Attrs().Records()[0].Member = 1 << 30;  // damaged
  db.Lines().Attrs().Records()[4].Member = -7;
  TPackedFile file;
  file.Create();
  db.WriteSections(file, nullptr, kWholeModelMask, false);
  TKorvDataBase read;
  read.Create();
  bool fixed = false;
  read.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_EQ(read.Members().Count(), 3);
  EXPECT_EQ(read.Lines().GetMember(1), 0);
  EXPECT_EQ(read.Lines().GetMember(2), 3);
  EXPECT_EQ(read.Lines().GetMember(5), 0);
}
