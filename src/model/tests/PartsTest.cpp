// Parts and section lines: a name that exists is replaced with its members
// and its column in every stored view, members follow the deletions of the
// tables they name, empty subsets go at compaction unless the architectural
// model made them, and damaged runs read from a file are removed with an
// error record.
#include <gtest/gtest.h>

#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class PartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    // Two stored views.
    std::vector<uint8_t> view(size_t(db.ViewStore(TKorvDataBase::vsViewStates).RecordSize()), 0);
    for (int k = 0; k < 2; ++k) db.ViewStore(TKorvDataBase::vsViewStates).Append(view.data());
  }
  int64_t Part(const char* name, std::initializer_list<TReszletAdat> members, int32_t origin = 0) {
    TPartRec r{};
    r.Name.Set(name);
    r.Origin = origin;
    const int64_t p = db.Parts().AddPart(r);
    for (const TReszletAdat& m : members) {
      const int32_t index = m.Index;  // the packed field itself is unaligned
      db.Parts().AddMembers(p, 1, &index, m.Kind);
    }
    return p;
  }
  std::string Row() {
    TSwapFile& v = db.ViewStore(TKorvDataBase::vsPartsShown);
    std::string s;
    for (int64_t i = 1; i <= v.Count(); ++i) {
      uint8_t b = 0;
      v.Get(i, &b);
      s += char('0' + b);
    }
    return s;
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(PartsTest, AddingAnExistingNameReplacesThePartAndItsColumn) {
  TDBReszletObj& parts = db.Parts();
  Part("Slab", {{pmNode, 1}, {pmLine, 2}});
  Part("Walls", {{pmNode, 3}});
  EXPECT_EQ(Row(), "0000");
  uint8_t on = 1;
  db.ViewStore(TKorvDataBase::vsPartsShown).Put(2, &on);  // Walls shown in the first view
  db.ViewStore(TKorvDataBase::vsPartsShown).Put(3, &on);  // Slab shown in the second
  // The caller has asked the user; the new part takes the old one's place
  // with its own members only, hidden in every view.
  const int64_t p = Part("SLAB", {{pmSurface, 4}});
  EXPECT_EQ(p, 2);
  EXPECT_EQ(parts.Count(), 2);
  EXPECT_EQ(parts.GetPartName(1), "Walls");
  EXPECT_EQ(Row(), "1000");
  TReszletAdatA members;
  parts.GetMembers(2, members);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].Kind, pmSurface);

  // Section lines the same way.
  TSectionLineRec s{};
  s.Name.Set("A-A");
  const int64_t a = db.SectionLines().AddSection(s);
  db.SectionLines().AddLineRange(a, 3, 1);
  s.Name.Set("a-a");
  EXPECT_EQ(db.SectionLines().AddSection(s), 1);
  EXPECT_EQ(db.SectionLines().Count(), 1);
  EXPECT_EQ(db.SectionLines().MemberCount(1), 0);

  // Indices below 1 are not members.
  const int32_t indices[] = {3, 0, -1, 7};
  parts.AddMembers(1, 4, indices, pmLine);
  parts.GetMembers(1, members);
  EXPECT_EQ(members.size(), 3u);
}

TEST_F(PartsTest, MembersFollowDeletionsAndEmptyPartsGo) {
  TDBReszletObj& parts = db.Parts();
  const int32_t last = int32_t(db.Nodes().Count());
  Part("Corner", {{pmNode, last}});
  Part("Kept", {{pmNode, last}, {pmNode, 1}});
  Part("Storey 1", {{pmNode, last}}, 1);
  TSectionLineRec s{};
  s.Name.Set("B-B");
  db.SectionLines().AddLineRange(db.SectionLines().AddSection(s), 1, 12);  // line 12 ends at the last node
  db.Nodes().DeleteNodes(last);
  ASSERT_EQ(parts.Count(), 2);
  EXPECT_EQ(parts.GetPartName(1), "Kept");
  EXPECT_EQ(parts.MemberCount(1), 1);
  EXPECT_EQ(parts.MemberCount(2), 0);  // made by the architectural model: stays
  EXPECT_EQ(db.SectionLines().Count(), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(PartsTest, SelectionAndShowing) {
  TDBReszletObj& parts = db.Parts();
  Part("Empty", {});
  Part("Nodes", {{pmNode, 1}, {pmNode, 2}});
  Part("Lines", {{pmLine, 5}});
  parts.SelectPartMembers(2, 2);
  EXPECT_TRUE(db.Nodes().HasFlag(1, kFlagsSelected));
  parts.SelectPartMembers(2, 2);
  EXPECT_EQ(db.Nodes().Flags().SelectedCount(), 0);
  db.Nodes().SetFlag(2, kFlagsSelected, true);
  EXPECT_EQ(parts.ShowSelectedParts(), 2);
  EXPECT_TRUE(parts.Shown(1));
  EXPECT_TRUE(parts.Shown(2));
  EXPECT_FALSE(parts.Shown(3));
  std::vector<std::vector<bool>> rows;
  parts.MembershipMatrix(pmNode, rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[2][2]);
  EXPECT_FALSE(rows[3][2]);
  const std::vector<int64_t> order = parts.SortByName();
  EXPECT_EQ(order, (std::vector<int64_t>{1, 3, 2}));
  EXPECT_EQ(parts.GetPartName(2), "Lines");
}

TEST_F(PartsTest, DamagedRunsReadFromAFileAreRemovedWithAnError) {
  TDBReszletObj& parts = db.Parts();
  Part("Good", {{pmNode, 1}, {pmLine, 99}});
  Part("Bad", {{pmNode, 2}});
  TPartRec r;
  parts.GetPart(2, r);
  r.Count = 50;  // past the end of the member store
  parts.PutPart(2, r);
  parts.Check();
  ASSERT_EQ(parts.Count(), 1);
  EXPECT_EQ(parts.MemberCount(1), 1);  // the dangling line went
  EXPECT_EQ(db.Errors().Count(), 2);   // one damaged part, one part with dangling members
}
