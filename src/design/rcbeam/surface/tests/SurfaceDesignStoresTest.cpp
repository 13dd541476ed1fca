/*
 * Drives the required reinforcement of a model through its result sets, from the creation of the
 * stores to the messages they show. The fixture puts the store factory in place and creates the
 * model; the tests then lay out plates, make new result sets and read single records. A read
 * computes when its case has no valid result, and what it computes is also seen by the model-wide
 * reader. Changes passed to the model make the next read compute again and decide whether its
 * messages are shown.
 */
#include "design/rcbeam/surface/SurfaceDesignStores.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/core/ChangeSet.h"
#include "model/core/DesignResultReader.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBVasParObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "design/rcbeam/surface/tests/SurfaceStoresTestModel.h"

namespace {

struct TSurfaceDesignStoresTest : ::testing::Test {
  // Taken while the fixture is constructed, before SetUp replaces the global factory, so TearDown
  // can put back what other tests expect.
  owners::TDesignStoreFactory saved = owners::DesignStoreFactory;
  TKorvDataBase db;
  std::vector<std::pair<int32_t, TErrorRecA>> shown;  // (title, records) of every list shown

  void SetUp() override {
    // Must precede Create, which already makes the first stores with whatever factory is set.
    InstallSurfaceDesignStores();
    db.Create();
    db.OnShowErrors = [this](TKorvDataBase* sender, int32_t title) {
      // The records are copied during the call because the model's list is empty again once the
      // read returns.
      TErrorRecA records;
      sender->Errors().GetAll(records);
      shown.emplace_back(title, records);
    };
  }
  void TearDown() override { owners::DesignStoreFactory = saved; }

  void PlatesWithUnknownConcrete() { SurfStoresTestPlatesWithUnknownConcrete(db); }

  bool Read(int32_t surface, int32_t caseNo, TVasalasPontRec& p) {
    const TDesignResultAsk ask{drkReinforcement, 1, 0, caseNo, 81, surface, 1};
    int32_t value = -1;
    std::string name = "x";
    // Goes straight to the stores, so the model must have result sets made with a factory;
    // otherwise the pointer is null.
    return db.DesignStores()->Read(ask, &p, int32_t(sizeof p), value, name);
  }
};

TEST_F(TSurfaceDesignStoresTest, StoresComeAndGoWithTheResultSets) {
  EXPECT_NE(SurfaceDesignStoresOf(db), nullptr);
  db.FreeResultSets();
  EXPECT_EQ(db.DesignStores(), nullptr);
  db.CreateResultSets();
  EXPECT_NE(SurfaceDesignStoresOf(db), nullptr);
  // Without a factory the model has no stores and every read finds nothing.
  owners::DesignStoreFactory = nullptr;
  db.CreateResultSets();
  EXPECT_EQ(db.DesignStores(), nullptr);
  int32_t value = 0;
  std::string name;
  TVasalasPontRec p{};
  EXPECT_FALSE(owners::ReadDesignResult(db, {drkReinforcement, 1, 0, 1, 81, 1, 1}, &p, 112, value, name));
}

TEST_F(TSurfaceDesignStoresTest, ReadComputesOnceAndAgainAfterAParameterChange) {
  PlatesWithUnknownConcrete();
  db.CreateResultSets();
  // Bound only after CreateResultSets, which replaces the stores; a reference taken earlier would
  // dangle.
  TSurfaceDesignStores& stores = *SurfaceDesignStoresOf(db);
  TVasalasPontRec p{};
  ASSERT_TRUE(Read(1, 1, p));
  EXPECT_EQ(p.Value[0], 0.0f);  // not designed: its concrete is unknown
  EXPECT_EQ(stores.Required().Computations(), 1);
  // The first read computed case 1 for the whole grid, so element 6 is answered without raising
  // the count.
  ASSERT_TRUE(Read(6, 1, p));
  EXPECT_EQ(stores.Required().Computations(), 1);
  EXPECT_FALSE(Read(7, 1, p));  // beyond the surfaces
  // Changed parameters: the same case is computed again.
  db.Changed(TDBChangeSet{ckRequiredReinforcement});
  ASSERT_TRUE(Read(1, 1, p));
  EXPECT_EQ(stores.Required().Computations(), 2);
  // A record of another size is not handed out.
  int32_t value = 0;
  std::string name;
  uint8_t small[68];
  EXPECT_FALSE(stores.Read({drkReinforcement, 1, 0, 1, 81, 1, 1}, small, 68, value, name));
}

TEST_F(TSurfaceDesignStoresTest, TheLastMadeStoresAnswerTheModelsReader) {
  PlatesWithUnknownConcrete();
  db.CreateResultSets();
  EXPECT_EQ(&DesignResults(), static_cast<const TDesignResultReader*>(SurfaceDesignStoresOf(db)));
  TVasalasPontRec p{};
  ASSERT_TRUE(Read(1, 1, p));
  // Nonzero starting values prove that the zeros checked below were written by the reader.
  float v[4] = {1, 1, 1, 1};
  uint8_t status = 9;
  EXPECT_TRUE(DesignResults().RequiredReinforcement(6, 9, 1, v, status));
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(DesignResults().RequiredReinforcement(7, 1, 1, v, status));
  // Freed stores leave the reader that finds nothing.
  db.FreeResultSets();
  EXPECT_FALSE(DesignResults().RequiredReinforcement(1, 1, 1, v, status));
}

TEST_F(TSurfaceDesignStoresTest, MessagesAreShownOnceUnderTheirTitleAfterAChange) {
  PlatesWithUnknownConcrete();
  db.CreateResultSets();
  // The first kind makes the result stale, the second makes its messages due.
  db.Changed(TDBChangeSet{ckRequiredReinforcement, ckRequiredMessages});
  TVasalasPontRec p{};
  ASSERT_TRUE(Read(1, 1, p));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 20004);
  // Six elements with the same unknown concrete (or a kind the code does not
  // design): one message.
  EXPECT_EQ(shown[0].second.size(), 1u);
  // Showing the list uses up the pending change, which is why case 2 below stays silent.
  EXPECT_FALSE(db.PendingChanges.Has(ckRequiredMessages));
  EXPECT_EQ(db.Errors().Count(), 0);
  // Another case computes again, silently.
  ASSERT_TRUE(Read(1, 2, p));
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
