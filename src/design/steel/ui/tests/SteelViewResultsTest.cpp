// What the views read of the steel results: the reader brings the model's
// steel results up to date for the shown case and answers the stores'
// records; the reads of the surface design go to the reader bound before.
#include <gtest/gtest.h>

#include <cstring>

#include "design/steel/tests/SteelTestModel.h"
#include "design/steel/ui/SteelViewResults.h"
#include "ui/views/ResultReadRecords.h"

namespace {

// The reader bound before: it answers one placed amount and counts its
// prepares.
struct TEarlierReader : TViewDesignResults {
  mutable int32_t prepared = 0;
  void Prepare(int32_t, int32_t) const override { ++prepared; }
  float PlacedAmount(int64_t, int32_t) const override { return 7.5f; }
};
TEarlierReader earlier;
const TViewDesignResults* BindEarlier(TKorvDataBase*, uint8_t, uint8_t) { return &earlier; }

class SteelViewResultsTest : public steeltest::SteelModelTest {
 protected:
  void SetUp() override {
    SteelModelTest::SetUp();
    saved_ = BindDesignResultsProc;
    BindDesignResultsProc = &BindEarlier;
    InstallSteelViewResults();
    InstallSteelViewResults();  // once is wrapped once
  }
  void TearDown() override {
    BindDesignResultsProc = saved_;
    SteelModelTest::TearDown();
  }
  TBindDesignResultsProc saved_ = nullptr;
};

TEST_F(SteelViewResultsTest, TheViewReadsTheStoresAfterPreparingTheShownCase) {
  const TViewDesignResults* reader = BindDesignResultsProc(&db(), 1, 0);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader, BindDesignResultsProc(&db(), 1, 0));  // one per model and kinds
  TSteelLineEntry e{};
  EXPECT_FALSE(reader->SteelLineEntry(1, e));  // nothing built yet
  reader->Prepare(155, 1);
  EXPECT_EQ(steel().CaseIndex(), 1);
  ASSERT_TRUE(reader->SteelLineEntry(3, e));
  TAcelLineResult line{};
  steel().GetLineResult(3, line);
  EXPECT_EQ(e.Count, 2);
  EXPECT_EQ(e.LineValue, line.Ratio);
  TSteelDesignRec r{};
  ASSERT_TRUE(reader->SteelRecord(e.First + 1, r));
  TAcelPointResult p{};
  steel().GetPointResult(line.First + 1, p);
  EXPECT_EQ(std::memcmp(&r, &p, sizeof r), 0);
  // The surface design's reads and prepares go to the earlier reader.
  EXPECT_EQ(reader->PlacedAmount(1, 1), 7.5f);
  const int32_t before = earlier.prepared;
  reader->Prepare(81, 1);
  EXPECT_EQ(earlier.prepared, before + 1);
  // The Eurocode's three groups of checks.
  std::array<int32_t, 3> counts{};
  EXPECT_TRUE(reader->SteelCheckGroups(counts));
  EXPECT_EQ(counts, (std::array<int32_t, 3>{6, 9, 0}));
}

TEST_F(SteelViewResultsTest, KindsWithoutSteelDesignKeepTheEarlierReader) {
  EXPECT_EQ(BindDesignResultsProc(&db(), 3, 0), &earlier);
  EXPECT_EQ(BindDesignResultsProc(nullptr, 1, 0), &earlier);
}

}  // namespace
