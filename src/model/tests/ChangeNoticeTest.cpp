// The change notice: kinds merge into the pending set, caches and stale
// results are dropped at once, OnChanged fires only when the pending set
// grew, and rebuilds run only for kinds both requested and pending.
#include <gtest/gtest.h>

#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"

namespace {

class ChangeNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.OnChanged = [this](TKorvDataBase*) { ++fired; };
  }
  TKorvDataBase db;
  int fired = 0;
};

}  // namespace

TEST(ChangeSetTest, KindsAreBitsOfTenBytes) {
  TDBChangeSet s{0, 9, 79};
  EXPECT_EQ(s.Bits[0], 0x01);
  EXPECT_EQ(s.Bits[1], 0x02);
  EXPECT_EQ(s.Bits[9], 0x80);
  EXPECT_TRUE(s.Has(79));
  EXPECT_FALSE(s.Has(80));
  EXPECT_TRUE((TDBChangeSet::Range(19, 26) - TDBChangeSet{19}) == kResultsStale);
}

TEST_F(ChangeNoticeTest, NewModelHasTheAfterLoadSet) {
  EXPECT_TRUE(db.PendingChanges == kAfterLoadChanges);
}

TEST_F(ChangeNoticeTest, EmptyNoticeChangesNothing) {
  const TDBChangeSet before = db.PendingChanges;
  db.Changed({});
  EXPECT_TRUE(db.PendingChanges == before);
  EXPECT_EQ(fired, 0);
}

TEST_F(ChangeNoticeTest, AKindAlreadyPendingFiresNothing) {
  db.Changed({ckNodeTopology, ckModified});
  fired = 0;
  for (int i = 0; i < 1000; ++i) db.Changed({ckNodeTopology, ckModified});
  EXPECT_EQ(fired, 0);
}

TEST_F(ChangeNoticeTest, ResultKindMarksTheModelModified) {
  db.Changed({ckLinearResults});
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_TRUE(db.PendingChanges.Has(ckLinearResults));
  EXPECT_EQ(fired, 1);
}

TEST_F(ChangeNoticeTest, CriticalListKindReportsGoverningInANestedNotice) {
  db.ClearChanges({ckGoverning});
  db.Changed({ckCriticalList});
  EXPECT_EQ(fired, 2);
  EXPECT_TRUE(db.PendingChanges.Has(ckCriticalList));
  EXPECT_FALSE(db.PendingChanges.Has(ckGoverning));
}

TEST_F(ChangeNoticeTest, CacheKindFiresThoughItIsDroppedAtOnce) {
  db.ClearChanges({ckLinesAtNodes});
  db.Changed({ckLinesAtNodes});
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(db.PendingChanges.Has(ckLinesAtNodes));
}

TEST_F(ChangeNoticeTest, ClearingModifiedClearsTheStaleResultKinds) {
  db.Changed(kModelChanged);
  db.ClearChanges({ckAllResults});
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  db.ClearChanges({ckModified});
  EXPECT_FALSE(db.PendingChanges.Meets(kModelChanged));
}

TEST_F(ChangeNoticeTest, SectionKindLeftPendingIsHandledByTheNextNotice) {
  db.ModelSettings.ResultScales[36] = 5;  // result id 37
  db.PendingChanges.Include(ckSectionProperties);  // as a restored snapshot may leave it
  db.Changed({ckModified});
  EXPECT_FALSE(db.PendingChanges.Has(ckSectionProperties));
  EXPECT_EQ(+(db.ModelSettings.ResultScales[36]), 0);
}

TEST_F(ChangeNoticeTest, SurfaceResultKindsNeverStayPending) {
  EXPECT_TRUE(db.ChangedAndProcess({ckSurfaceResults47}));
  EXPECT_TRUE(db.ChangedAndProcess({ckSurfaceResults46}));
  EXPECT_FALSE(db.PendingChanges.Has(ckSurfaceResults46));
  EXPECT_FALSE(db.PendingChanges.Has(ckSurfaceResults47));
}

TEST_F(ChangeNoticeTest, HookSeesAndMayChangeTheIncomingSet) {
  db.ClearChanges(kModelChanged);
  db.OnChangeNotify = [](TDBChangeSet& s) { s.Exclude(ckModified); };
  db.Changed({ckModified});
  EXPECT_FALSE(db.PendingChanges.Has(ckModified));
}

TEST_F(ChangeNoticeTest, ProcessingWithNothingPendingReturnsAtOnce) {
  db.PendingChanges = TDBChangeSet{};
  EXPECT_TRUE(db.ProcessChanges(TDBChangeSet::Range(0, 74)));
  EXPECT_TRUE(db.PendingChanges.Empty());
  EXPECT_EQ(fired, 0);
}

TEST_F(ChangeNoticeTest, SupportKindIsClearedByItsProcessing) {
  db.Changed({ckSupports});
  EXPECT_TRUE(db.ProcessChanges({ckSupports}));
  EXPECT_FALSE(db.PendingChanges.Has(ckSupports));
}
