// A batch of change notices leaves the model as the same notices one by one
// would (the same pending kinds, the same design stores and result scales
// emptied), clearing once when the outermost batch ends, also when the work
// inside it throws.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/core/ChangeBatch.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ClearLogStores.h"

namespace {

struct TBatchModel {
  fixture::TClearLog log;  // outlives the model, whose stores write to it
  TKorvDataBase db;
  explicit TBatchModel(const TDBChangeSet& pending) {
    db.Create();
    db.SetDesignStores(std::make_unique<fixture::TClearLogStores>(log));
    for (int32_t i = 0; i < kResultIdCount; ++i) db.ModelSettings.ResultScales[i] = 1;
    db.PendingChanges |= pending;
  }
  std::vector<float> Scales() const {
    std::vector<float> s(static_cast<size_t>(kResultIdCount));
    for (int32_t i = 0; i < kResultIdCount; ++i) s[size_t(i)] = db.ModelSettings.ResultScales[i];
    return s;
  }
};

struct TBatchCase {
  const char* Name;
  TDBChangeSet PendingBefore;
  std::vector<TDBChangeSet> Notices;
};

const TBatchCase kBatchCases[] = {
    // What a mesh refinement reports for each line and surface it adds.
    {"refinement",
     {},
     {kModelChanged, {ckModified}, {ckLineElements, ckLineFlags}, kModelChanged | TDBChangeSet{ckSupports, 11, 17},
      {ckGoverning}, kModelChanged}},
    {"design kinds", {}, {{ckRequiredReinforcement}, {ckModified}, {ckCrackWidths}, {ckSteelDesign}}},
    {"check only", {}, {{ckReinforcementCheck}, {ckLinesAtNodes}}},
    {"surface results", {}, {{ckSurfaceResults47}, {ckModified}, {ckSurfaceResults46}}},
    {"envelopes", {}, {{ckEnvelopes}, {ckLinearResults}}},
    {"critical list", {}, {{ckCriticalList}, {ckCriticalList, ckModified}}},
    {"sections", {}, {{ckSectionProperties}, {ckPlacedReinforcement, ckLinesAtNodes}}},
    // Left pending by a file read: the next notice of any kind empties them.
    {"sections pending", {ckSectionProperties}, {{ckModified}}},
};

}  // namespace

TEST(ChangeBatchTest, LeavesTheModelAsTheNoticesOneByOne) {
  for (const TBatchCase& c : kBatchCases) {
    SCOPED_TRACE(c.Name);
    TBatchModel single(c.PendingBefore), batched(c.PendingBefore);
    for (const TDBChangeSet& n : c.Notices) single.db.Changed(n);
    {
      TDBChangeBatch batch(batched.db);
      for (const TDBChangeSet& n : c.Notices) batched.db.Changed(n);
      EXPECT_EQ(batched.log.Calls, 0);
      EXPECT_TRUE(batched.db.InChangeBatch());
    }
    EXPECT_FALSE(batched.db.InChangeBatch());
    EXPECT_TRUE(batched.db.PendingChanges == single.db.PendingChanges);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(batched.log.Emptied[k], single.log.Emptied[k]) << "store " << k;
    EXPECT_LE(batched.log.Calls, 1);
    EXPECT_EQ(batched.Scales(), single.Scales());
  }
}

TEST(ChangeBatchTest, NestedBatchesClearWhenTheOutermostEnds) {
  TBatchModel m({});
  {
    TDBChangeBatch outer(m.db);
    {
      TDBChangeBatch inner(m.db);
      m.db.Changed({ckGoverning});
    }
    EXPECT_EQ(m.log.Calls, 0);
    m.db.Changed({ckSteelDesign});
  }
  EXPECT_EQ(m.log.Calls, 1);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(m.log.Emptied[k]) << "store " << k;
  // A later batch starts empty: nothing is cleared without a notice.
  { TDBChangeBatch again(m.db); }
  EXPECT_EQ(m.log.Calls, 1);
}

TEST(ChangeBatchTest, WorkThatThrowsStillEndsTheBatchAndClears) {
  TBatchModel m({});
  const uint64_t serial = m.db.ChangeSerial();
  EXPECT_THROW(
      {
        TDBChangeBatch outer(m.db);
        TDBChangeBatch inner(m.db);
        m.db.Changed({ckSectionProperties, ckEnvelopes});
        throw std::runtime_error("edit failed");
      },
      std::runtime_error);
  EXPECT_FALSE(m.db.InChangeBatch());
  EXPECT_EQ(m.log.Calls, 1);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(m.log.Emptied[k]) << "store " << k;
  EXPECT_EQ(+m.db.ModelSettings.ResultScales[36], 0.0f);
  // What was read of the results inside the batch is known to be stale.
  EXPECT_GT(m.db.ChangeSerial(), serial + 1);
  // The next notice clears at once again.
  m.db.Changed({ckSteelDesign});
  EXPECT_EQ(m.log.Calls, 2);
}
