// The crack widths as a model owns them: made and freed with the result
// sets, answering the model's reads, the scales' reader and the hints,
// computed once per request and again after the placed bars change, their
// messages shown once under their title when due, the views told after
// every computation.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/surface/tests/SurfaceStoresTestModel.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/ChangeSet.h"
#include "model/core/DesignResultReader.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"

namespace {

struct TSurfaceCrackStoresTest : ::testing::Test {
  owners::TDesignStoreFactory saved = owners::DesignStoreFactory;
  TKorvDataBase db;
  std::vector<std::pair<int32_t, TErrorRecA>> shown;  // (title, records) of every list shown
  int32_t notices = 0;

  void SetUp() override {
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
    InstallSurfaceDesignStores();
    db.Create();
    db.OnShowErrors = [this](TKorvDataBase* sender, int32_t title) {
      TErrorRecA records;
      sender->Errors().GetAll(records);
      shown.emplace_back(title, records);
    };
    db.OnCrackWidthsChanged = [this](TKorvDataBase*) { ++notices; };
  }
  void TearDown() override {
    owners::DesignStoreFactory = saved;
    InstallDesignFormulas(nullptr);
  }

  // A 2 x 3 grid of plates under the given code, Φ12/150 in the four layers
  // of every element, whose parameters name a concrete beyond the material
  // table.
  void Plates(uint8_t code) {
    db.SetDesignCode(code);
    SurfStoresTestPlatesWithUnknownConcrete(db);
    TVasItemRec bar{};
    bar.Diameter = 0.012f, bar.Spacing = 0.15f, bar.Distance = 0.03f;
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i)
      for (int layer = 1; layer <= 4; ++layer) db.Surfaces().Distribution().SetItems(i, layer, &bar, 1);
    db.CreateResultSets();
  }

  bool Read(int32_t surface, uint8_t caseKind, int32_t caseNo, int32_t point, TRepedesPontRec& p) {
    const TDesignResultAsk ask{drkCrackWidth, 1, caseKind, caseNo, 114, surface, point};
    int32_t value = -1;
    std::string name = "x";
    return owners::ReadDesignResult(db, ask, &p, int32_t(sizeof p), value, name);
  }
  int64_t Computations() { return SurfaceDesignStoresOf(db)->Cracks().Computations(); }
};

TEST_F(TSurfaceCrackStoresTest, CracksComeAndGoWithTheResultSetsAndAnswerTheReaders) {
  Plates(dcHungarian);
  TRepedesPontRec p{};
  float v[4] = {1, 1, 1, 1};
  EXPECT_FALSE(DesignResults().CrackWidths(6, 9, 1, v));
  ASSERT_TRUE(Read(6, 0, 1, 9, p));
  EXPECT_FALSE(Read(7, 0, 1, 1, p));   // beyond the surfaces
  EXPECT_FALSE(Read(1, 0, 1, 10, p));  // beyond the points
  uint8_t small[103];
  int32_t value = 0;
  std::string name;
  EXPECT_FALSE(owners::ReadDesignResult(db, {drkCrackWidth, 1, 0, 1, 114, 1, 1}, small, 103, value, name));
  // Not computed (unknown concrete): zero widths, no crack widths to show.
  EXPECT_EQ(p.Face[1].W1, 0);
  EXPECT_TRUE(DesignResults().CrackWidths(6, 9, 2, v));
  EXPECT_EQ(v[0], 0);
  EXPECT_FALSE(DesignResults().CrackWidths(6, 9, 3, v));
  EXPECT_FALSE(DesignHintSource().HasCrackWidth(6, 114));
  // The check's hints still answer through the crack widths' source.
  TVasalasEllRec check;
  EXPECT_FALSE(DesignHintSource().CheckRecord(6, check));
  db.FreeResultSets();
  EXPECT_EQ(db.DesignStores(), nullptr);
  EXPECT_FALSE(DesignResults().CrackWidths(6, 9, 2, v));
}

TEST_F(TSurfaceCrackStoresTest, ComputedOncePerRequestAndAgainAfterThePlacedBarsChange) {
  Plates(dcHungarian);
  notices = 0;  // every bar placed told the views
  TRepedesPontRec p{};
  ASSERT_TRUE(Read(1, 0, 1, 1, p));
  EXPECT_EQ(Computations(), 1);
  EXPECT_EQ(notices, 1);
  ASSERT_TRUE(Read(6, 0, 1, 5, p));
  EXPECT_EQ(Computations(), 1);
  ASSERT_TRUE(Read(6, 0, 2, 5, p));  // another single case
  EXPECT_EQ(Computations(), 2);
  EXPECT_EQ(notices, 2);
  // Other bars: the widths are forgotten, the views told at once, and the
  // next read computes again.
  const TVasItemRec bars{0, 0.016f, 0.1f, 0, 0.03f};
  ASSERT_TRUE(db.Surfaces().Distribution().SetItems(2, 1, &bars, 1));
  EXPECT_EQ(notices, 3);
  ASSERT_TRUE(Read(1, 0, 2, 1, p));
  EXPECT_EQ(Computations(), 3);
  EXPECT_EQ(notices, 4);
}

TEST_F(TSurfaceCrackStoresTest, MessagesAreShownOnceUnderTheCrackTitleWhenDue) {
  Plates(dcHungarian);
  db.Changed(TDBChangeSet{ckCrackWidths, ckCrackMessages});
  TRepedesPontRec p{};
  ASSERT_TRUE(Read(1, 0, 1, 1, p));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 20003);
  // Six elements with the same unknown concrete: one message naming it.
  ASSERT_EQ(shown[0].second.size(), 1u);
  EXPECT_EQ(shown[0].second[0].Id, 1200);
  EXPECT_EQ(shown[0].second[0].Value, 99);
  EXPECT_FALSE(db.PendingChanges.Has(ckCrackMessages));
  EXPECT_EQ(db.Errors().Count(), 0);
  // Another case computed without a change: silent.
  ASSERT_TRUE(Read(1, 0, 2, 1, p));
  EXPECT_EQ(Computations(), 2);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TSurfaceCrackStoresTest, TheDutchCodeComputesNoCrackWidths) {
  Plates(dcDutch);
  db.Changed(TDBChangeSet{ckCrackWidths, ckCrackMessages});
  TRepedesPontRec p{};
  ASSERT_TRUE(Read(3, 0, 1, 1, p));
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].second.size(), 1u);
  EXPECT_EQ(shown[0].second[0].Id, 1100);  // once for the plates
  EXPECT_EQ(shown[0].second[0].Value, 1);
  EXPECT_FALSE(DesignHintSource().HasCrackWidth(3, 115));
}

}  // namespace
