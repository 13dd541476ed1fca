// The smoothing groups and the smoothed surface forces come out the same on
// one thread as on many, and the groups saved to the result file read back
// as the groups made: when every result groups alike (one result's entries
// standing for all) and when an edge load parts an edge in its own case.
// Groups saved with room for the combinations hold the same bytes, and the
// combinations' runs appended to them move no block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SimitObj.h"
#include "results/store/tests/SurfaceResultsFixture.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kResults = 4, kEdgeLoadCase = 2, kLoadedSurface = 8;

struct TMade {
  std::vector<std::string> blocks;  // the six group blocks
  std::vector<float> smoothed;      // every result, smoothed in mode 1
};

std::string SmoothedBlockBytes(const TPackedFile& f, uint16_t id) {
  std::string s(size_t(std::max<int64_t>(f.GetBlockSize(id), 0)), '\0');
  if (!s.empty()) f.ReadBlock(id, s.data(), int64_t(s.size()));
  return s;
}

class SmoothingThreadsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    db.Create();
    surffix::AddPlates(db, 7, 6);  // 6 x 5 plates with their edge lines
    file.Create();
    surffix::WriteSurfaceForces(file, db, kResults);
    loads.Create(int32_t(sizeof(TTeherRec)));
    if (GetParam()) {
      // A load along the second edge of one plate, in one case only.
      TTeherRec edge = fixture::MakeLoad(kEdgeLoadCase, kLoadedSurface, 17);
      SetLoadByte(edge, 108 + 2, 1);
      loads.Append(&edge);
    }
  }
  void TearDown() override {
    solver::ForcedThreadCount = 0;
    solver::ForcedSharing = false;
  }

  TMade Make(int32_t threads, TSimitObj& groups) {
    solver::ForcedThreadCount = threads;
    solver::ForcedSharing = threads > 1;
    groups.Build(kResults, &loads, false, 10, 10, false);
    TPackedFile out;
    out.Create();
    groups.SaveGroups(out);
    TMade m;
    for (uint16_t id = rblk::kSmoothing; id < rblk::kSmoothing + 6; ++id) m.blocks.push_back(SmoothedBlockBytes(out, id));
    for (int32_t r = 1; r <= kResults; ++r) {
      std::vector<float> records;
      EXPECT_TRUE(groups.SmoothedSurfaceForces(1, file, rblk::kSurfaceForces, r, records));
      m.smoothed.insert(m.smoothed.end(), records.begin(), records.end());
    }
    return m;
  }

  TKorvDataBase db;
  TPackedFile file;
  TSwapFile loads;
};

TEST_P(SmoothingThreadsTest, OneThreadAndManyMakeTheSameGroupsAndValuesAndTheSavedGroupsReadBack) {
  TSimitObj one(db, rblk::kSmoothing), many(db, rblk::kSmoothing);
  const TMade a = Make(1, one), b = Make(4, many);
  EXPECT_EQ(a.blocks, b.blocks);
  EXPECT_EQ(a.smoothed, b.smoothed);

  // Every result's entries are in the file, as the groups made list them.
  TPackedFile saved;
  saved.Create();
  many.SaveGroups(saved);
  TSimitObj read(db, rblk::kSmoothing);
  ASSERT_TRUE(read.CreateOnBlocks(saved));
  const int64_t places = many.PlaceCount();
  ASSERT_EQ(read.EntryCount(), kResults * places);
  ASSERT_EQ(many.EntryCount(), kResults * places);
  for (int32_t family = 1; family <= kSimitFamilies; ++family)
    for (int64_t e = 1; e <= read.EntryCount(); ++e) {
      const std::vector<TSimitItem> x = read.Entry(family, e), y = many.Entry(family, e);
      ASSERT_EQ(x.size(), y.size()) << family << " " << e;
      for (size_t k = 0; k < x.size(); ++k) {
        ASSERT_EQ(+x[k].Surface, +y[k].Surface);
        ASSERT_EQ(+x[k].Point, +y[k].Point);
        ASSERT_EQ(+x[k].Flag, +y[k].Flag);
      }
    }

  // The loaded edge parts its two plates in the membrane family in its own
  // case alone: two groups there (the first flagged as followed), one in
  // the other cases.
  const int32_t line = db.Surfaces().Surface(kLoadedSurface).Edges[1];
  const int64_t place = db.Nodes().Count() + line;
  for (int32_t r = 1; r <= kResults; ++r) {
    const std::vector<TSimitItem> items = read.Entry(1, int64_t(r - 1) * places + place);
    ASSERT_EQ(items.size(), 2u) << r;
    const bool parted = GetParam() && r == kEdgeLoadCase;
    EXPECT_EQ(+items[0].Flag, parted ? 2 : 1) << r;
  }
}

TEST_P(SmoothingThreadsTest, GroupsSavedWithRoomForCombinationsHoldTheSameBytesAndTakeTheirRunsWhereTheyLie) {
  TSimitObj groups(db, rblk::kSmoothing);
  groups.Build(kResults, &loads, false, 10, 10, false);
  TPackedFile plain;
  plain.Create();
  groups.SaveGroups(plain);
  ScratchFolder folder;
  const std::string name = folder.File("groups.kve");
  constexpr int32_t kCombinations = 2;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Round 1 saves over groups the last commit lists, as a rebuild does.
    TPackedFile file;
    file.CreateOpenDirect(name, 4096, 4);
    groups.SaveGroups(file, kResults + kCombinations);
    std::vector<int64_t> at;
    for (uint16_t id = rblk::kSmoothing; id < rblk::kSmoothing + 6; ++id) {
      EXPECT_EQ(SmoothedBlockBytes(file, id), SmoothedBlockBytes(plain, id)) << id;
      int64_t length = 0;
      at.push_back(file.FindBlock(id, length));
    }
    // A combination's run is one result's length: the index of one result,
    // and about as many items.
    for (uint16_t id = rblk::kSmoothing; id < rblk::kSmoothing + 6; ++id) {
      const std::string bytes = SmoothedBlockBytes(plain, id);
      const std::string run = bytes.substr(0, bytes.size() / kResults);
      for (int32_t c = 0; c < kCombinations; ++c) file.AppendBytes(id, run.data(), int32_t(run.size()));
      int64_t length = 0;
      EXPECT_EQ(file.FindBlock(id, length), at[size_t(id - rblk::kSmoothing)]) << id;
      EXPECT_EQ(length, int64_t(bytes.size() + kCombinations * run.size())) << id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeLoad, SmoothingThreadsTest, ::testing::Bool());

}  // namespace
