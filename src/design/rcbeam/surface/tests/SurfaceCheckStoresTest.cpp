// The check of placed reinforcement as a model owns it: made and freed with
// the result sets, computed once per request and again after a change of the
// parameters or of the placed bars, its messages shown once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/HollandSzabvany.h"
#include "model/core/ChangeSet.h"
#include "model/core/DesignResultReader.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "design/rcbeam/surface/tests/SurfaceStoresTestModel.h"
#include "results/texts/DesignHintSource.h"

namespace {

struct TSurfaceCheckStoresTest : ::testing::Test {
  owners::TDesignStoreFactory saved = owners::DesignStoreFactory;
  TKorvDataBase db;
  std::vector<std::pair<int32_t, TErrorRecA>> shown;  // (title, records) of every list shown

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
  }
  void TearDown() override {
    owners::DesignStoreFactory = saved;
    InstallDesignFormulas(nullptr);
  }

  // A 2 x 3 grid of plates under the given code whose parameters name a
  // concrete beyond the material table.
  void Plates(uint8_t code) {
    db.SetDesignCode(code);
    SurfStoresTestPlatesWithUnknownConcrete(db);
    db.CreateResultSets();
  }

  bool Read(int32_t surface, uint8_t caseKind, int32_t caseNo, int32_t point, TVasalasEllPoint& p) {
    const TDesignResultAsk ask{drkReinforcementCheck, 1, caseKind, caseNo, 179, surface, point};
    int32_t value = -1;
    std::string name = "x";
    return owners::ReadDesignResult(db, ask, &p, int32_t(sizeof p), value, name);
  }
  int32_t Computations() { return SurfaceDesignStoresOf(db)->CheckSource().Computations(); }
};

TEST_F(TSurfaceCheckStoresTest, CheckComesAndGoesWithTheResultSetsAndAnswersTheReaders) {
  Plates(dcHungarian);
  TVasalasEllRec record;
  float pairs[16];
  uint8_t status = 9;
  // Nothing computed yet: neither reader has a record.
  EXPECT_FALSE(DesignHintSource().CheckRecord(1, record));
  EXPECT_FALSE(DesignResults().ReinforcementCheck(1, 1, pairs, status));
  TVasalasEllPoint p{};
  ASSERT_TRUE(Read(6, 0, 1, 9, p));
  EXPECT_FALSE(Read(7, 0, 1, 1, p));   // beyond the surfaces
  EXPECT_FALSE(Read(1, 0, 1, 10, p));  // beyond the points
  uint8_t small[112];
  int32_t value = 0;
  std::string name;
  EXPECT_FALSE(owners::ReadDesignResult(db, {drkReinforcementCheck, 1, 0, 1, 179, 1, 1}, small, 112, value, name));
  // Not designed (unknown concrete): a record of zeros without a verdict.
  EXPECT_EQ(p.State, vesNone);
  EXPECT_TRUE(DesignHintSource().CheckRecord(6, record));
  EXPECT_TRUE(DesignResults().ReinforcementCheck(6, 9, pairs, status));
  EXPECT_EQ(status, vesNone);
  EXPECT_FALSE(DesignResults().ReinforcementCheck(7, 1, pairs, status));

  // New result sets: a new, empty check whose hints answer; freed ones
  // leave the sources that find nothing.
  db.CreateResultSets();
  EXPECT_FALSE(DesignHintSource().CheckRecord(6, record));
  ASSERT_TRUE(Read(6, 0, 1, 9, p));
  EXPECT_TRUE(DesignHintSource().CheckRecord(6, record));
  db.FreeResultSets();
  EXPECT_EQ(db.DesignStores(), nullptr);
  EXPECT_FALSE(DesignHintSource().CheckRecord(6, record));
  EXPECT_FALSE(DesignResults().ReinforcementCheck(6, 9, pairs, status));
}

TEST_F(TSurfaceCheckStoresTest, ComputedOncePerRequestAndAgainAfterAParameterOrPlacedBarChange) {
  Plates(dcHungarian);
  TVasalasEllPoint p{};
  ASSERT_TRUE(Read(1, 0, 1, 1, p));
  EXPECT_EQ(Computations(), 1);
  ASSERT_TRUE(Read(6, 0, 1, 5, p));
  EXPECT_EQ(Computations(), 1);
  ASSERT_TRUE(Read(6, 0, 2, 5, p));  // another single case
  EXPECT_EQ(Computations(), 2);
  // Parameters changed: the same case is checked again.
  db.Changed(TDBChangeSet{ckRequiredReinforcement});
  ASSERT_TRUE(Read(1, 0, 2, 1, p));
  EXPECT_EQ(Computations(), 3);
  // Bars placed in element 2: again.
  const TVasItemRec bars{0, 0.012f, 0.15f, 0, 0.03f};
  ASSERT_TRUE(db.Surfaces().Distribution().SetItems(2, 1, &bars, 1));
  ASSERT_TRUE(Read(1, 0, 2, 1, p));
  EXPECT_EQ(Computations(), 4);
  ASSERT_TRUE(Read(2, 0, 2, 1, p));
  EXPECT_EQ(Computations(), 4);
}

TEST_F(TSurfaceCheckStoresTest, MessagesAreShownOnceUnderTheirTitleWhenDue) {
  Plates(dcHungarian);
  db.Changed(TDBChangeSet{ckReinforcementCheck, ckCheckMessages});
  TVasalasEllPoint p{};
  ASSERT_TRUE(Read(1, 0, 1, 1, p));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 20004);
  // Six elements with the same unknown concrete: one message naming it.
  ASSERT_EQ(shown[0].second.size(), 1u);
  EXPECT_EQ(shown[0].second[0].Id, vasalas::kConcreteOfOtherCode);
  EXPECT_EQ(shown[0].second[0].Value, 99);
  EXPECT_FALSE(db.PendingChanges.Has(ckCheckMessages));
  EXPECT_EQ(db.Errors().Count(), 0);
  // Read again, or another case computed: silent.
  ASSERT_TRUE(Read(2, 0, 1, 1, p));
  ASSERT_TRUE(Read(2, 0, 2, 1, p));
  EXPECT_EQ(shown.size(), 1u);
  // Messages due while the check stays valid wait for its next computation.
  db.ClearChanges(TDBChangeSet{ckReinforcementCheck});
  db.PendingChanges.Include(ckCheckMessages);
  ASSERT_TRUE(Read(2, 0, 2, 1, p));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(db.PendingChanges.Has(ckCheckMessages));
  ASSERT_TRUE(Read(2, 0, 3, 1, p));
  EXPECT_EQ(shown.size(), 2u);
}

// Under the Dutch code the check goes through its plate design library; when
// the library is missing the failure is reported once and every record is a
// zero record without a verdict.
TEST_F(TSurfaceCheckStoresTest, DutchCodeWithoutItsPlateLibraryReportsOnceAndKeepsZeroRecords) {
  Plates(dcDutch);
  static_cast<THollandSzabvany&>(db.DesignCode()).SetLibraryFolder(testing::TempDir() + "check_no_library/");
  db.Changed(TDBChangeSet{ckReinforcementCheck, ckCheckMessages});
  TVasalasEllPoint p{};
  // The code checks the governing combinations (case kind 6).
  ASSERT_TRUE(Read(1, 6, 0, 1, p));
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].second.size(), 1u);
  EXPECT_EQ(shown[0].second[0].Id, 10003);
  for (int32_t e = 1; e <= 6; ++e)
    for (int32_t k = 1; k <= 9; ++k) {
      ASSERT_TRUE(Read(e, 6, 0, k, p));
      EXPECT_EQ(p.State, vesNone);
      for (float v : p.Pairs) EXPECT_EQ(v, 0.0f) << e << " " << k;
    }
  EXPECT_EQ(Computations(), 1);
  EXPECT_EQ(shown.size(), 1u);
}

// The check's hints of the model made last are the ones in use; they never
// pass questions on to another model's hints, which may be freed first.
TEST_F(TSurfaceCheckStoresTest, HintsOfTheModelMadeLastOutliveAModelFreedBeforeThem) {
  auto first = std::make_unique<TKorvDataBase>();
  first->Create();
  auto second = std::make_unique<TKorvDataBase>();
  second->Create();
  first.reset();
  // Questions the check does not answer go to the source of no results.
  EXPECT_FALSE(DesignHintSource().SteelHasResult(1));
  TVasalasEllRec record;
  EXPECT_FALSE(DesignHintSource().CheckRecord(1, record));
  second.reset();
  EXPECT_FALSE(DesignHintSource().SteelHasResult(1));
  EXPECT_FALSE(DesignHintSource().CheckRecord(1, record));
}

}  // namespace
