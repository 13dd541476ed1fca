// Perspectives, rulers, joints and the error list: names match without
// regard to case, a ruler is kept once per straight line, an unchanged joint
// is no change, and reads outside the tables give empty records.
#include <gtest/gtest.h>

#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/DBJointObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/stores/PerspObj.h"

namespace {

class SmallTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    // Creating the database may leave changes pending, and the tests below check ckModified both
    // ways, so they start from a cleared state.
    db.ClearChanges(kModelChanged);
  }
  TKorvDataBase db;
};

TPerspRec Perspective(const char* name) {
  TPerspRec r{};
  r.Name.Set(name);
  return r;
}

}  // namespace

TEST_F(SmallTablesTest, PerspectivesByNameIgnoringCase) {
  TPerspObj& p = db.Perspectives();
  for (const char* n : {"oldal", "Elöl", "ABCDEFGHIJKL"}) {
    TPerspRec r = Perspective(n);
    p.Append(&r);
  }
  EXPECT_EQ(p.IndexOfName("OLDAL"), 1);
  // This match needs ö and Ö to be folded together, which a comparison of ASCII letters alone
  // would miss.
  EXPECT_EQ(p.IndexOfName("ELÖL"), 2);
  std::string unique;
  p.MakeUniqueName("abcdefghijkl", 0, unique);
  // The name is taken when case is ignored, so it gets a suffix. It is cut to ten characters
  // first, so the result has twelve again, like the original.
  EXPECT_EQ(unique, "abcdefghij_1");
  p.MakeUniqueName("new", 0, unique);
  EXPECT_EQ(unique, "new");
  p.SortByName();
  EXPECT_EQ(p.GetName(1), "ABCDEFGHIJKL");
  EXPECT_EQ(p.GetName(3), "oldal");
}

TEST_F(SmallTablesTest, OneRulerPerStraightLine) {
  TDBVonalzokObj& r = db.Rulers();
  EXPECT_EQ(r.AddRuler({{0, 0, 0}, {1, 0, 0}}), 1);
  db.ClearChanges(kModelChanged);
  // The end point differs, but both points lie on the line of ruler 1, so its number comes back
  // and nothing is marked as modified.
  EXPECT_EQ(r.AddRuler({{0, 0, 0}, {2, 0, 0}}), 1);
  EXPECT_FALSE(db.PendingChanges.Has(ckModified));
  EXPECT_EQ(r.AddRuler({{0, 1, 0}, {2, 1, 0}}), 2);
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  // The last argument leaves ruler 1 out of the search. It is the only one along y = 0, so nothing
  // is found.
  EXPECT_EQ(r.FindOtherRuler({5, 0, 0}, {6, 0, 0}, 1), 0);
}

TEST_F(SmallTablesTest, JointsFollowDeletedMaterials) {
  TDBJointObj& j = db.Joints();
  for (int32_t m : {2, 3, 5}) {
    TJointRec r{};
    r.Name.Set("j" + std::to_string(m));
    r.Material = m;
    j.AddJoint(r);
  }
  TJointRec r;
  j.GetJoint(1, r);
  db.ClearChanges(kModelChanged);
  EXPECT_FALSE(j.PutJoint(1, r));
  EXPECT_FALSE(db.PendingChanges.Has(ckModified));
  EXPECT_EQ(j.IndexOfName("J5"), 3);
  // Joint 2 used material 3 and goes with it. Joint 3 becomes joint 2, and its material 5 becomes
  // 4 because the materials above the deleted one move down.
  j.MaterialDeleted(3);
  ASSERT_EQ(j.Count(), 2);
  j.GetJoint(2, r);
  EXPECT_EQ(+(r.Material), 4);
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
}

TEST_F(SmallTablesTest, ErrorListKeepsRecordsInOrder) {
  TDBErrorList& e = db.Errors();
  e.Add(1007, 3, {4, 5}, {1.5}, "part", 9);
  e.AddReal(1, 2, 3.5);
  e.AddText(2, "text");
  EXPECT_EQ(e.Count(), 3);
  TErrorRec r;
  e.GetError(1, r);
  EXPECT_EQ(r.Integers, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(r.SecondValue, 9);
  // Records count from 1, so 0 lies outside the list. The variable still holds the first error,
  // which shows that the read empties it rather than leaving old values.
  e.GetError(0, r);
  EXPECT_EQ(r.Id, 0);
  EXPECT_TRUE(r.Text.empty());
  EXPECT_TRUE(e.ContainsText("part"));
  EXPECT_FALSE(e.ContainsText("Part"));
}
