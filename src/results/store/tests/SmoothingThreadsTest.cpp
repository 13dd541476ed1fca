// The smoothing groups and the smoothed surface forces come out the same on
// one thread as on many, and the groups saved to the result file read back
// as the groups made: when every result groups alike (one result's entries
// standing for all) and when an edge load parts an edge in its own case.
// Groups saved with room for the combinations hold the same bytes, and the
// combinations' runs appended to them move no block. The groups made and
// the same groups read back smooth alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherKombObj.h"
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

  // Every result's entries are in the file, as the groups made list them,
  // saved once for every result where they may be and once per result.
  const int64_t places = many.PlaceCount();
  ASSERT_EQ(many.EntryCount(), kResults * places);
  EXPECT_EQ(many.SharedByEveryResult(), !GetParam());
  TSimitObj read(db, rblk::kSmoothing);
  for (const bool perResult : {false, true}) {
    SCOPED_TRACE(perResult);
    TPackedFile saved;
    saved.Create();
    surffix::WriteSurfaceForces(saved, db, kResults);  // with the result index
    many.SaveGroups(saved, 0, perResult);
    const bool once = !GetParam() && !perResult;
    uint8_t marker = 0;
    ASSERT_TRUE(saved.ReadBlock(rblk::kSmoothingMarker, &marker, 1));
    EXPECT_EQ(marker, once ? rblk::kGroupsShared : rblk::kGroupsPerResult);
    EXPECT_EQ(saved.GetBlockSize(rblk::kSmoothing), (once ? 1 : kResults) * places * 6);
    ASSERT_TRUE(read.CreateOnBlocks(saved));
    EXPECT_EQ(read.SharedByEveryResult(), once);
    ASSERT_EQ(read.EntryCount(), kResults * places);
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
  // The per-result layout: the one that takes the combinations' runs.
  TPackedFile plain;
  plain.Create();
  groups.SaveGroups(plain, 0, true);
  ScratchFolder folder;
  const std::string name = folder.File("groups.kve");
  constexpr int32_t kCombinations = 2;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Round 1 saves over groups the last commit lists, as a rebuild does.
    TPackedFile file;
    file.CreateOpenDirect(name, 4096, 4);
    groups.SaveGroups(file, kResults + kCombinations, true);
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

// Groups saved once for every result and groups saved once per result, as
// older files hold them, read the same for every case and combination once
// the combinations are superposed, smooth alike, and read the same for the
// cases once the combinations are cut; written out per result, the groups
// saved once are the older file byte for byte. A combination without a
// contributing case has no groups of its own: before it is superposed the
// groups saved once are written out per result.
TEST_P(SmoothingThreadsTest, GroupsSavedOnceReadCombineAndCutAsTheOlderLayoutsRunsPerResult) {
  fixture::AddLoadCases(db, kResults);
  auto addCombination = [&](std::vector<double> factors) {
    TTeherKombRec r{};
    for (size_t i = 0; i < factors.size(); ++i) r.Factors[i] = factors[i];
    db.Combinations().AddCombination(r, ctUser);
  };
  addCombination({1.35, 1.5});
  addCombination({0, 0, 1, 0.5});
  TSimitObj groups(db, rblk::kSmoothing);
  groups.Build(kResults, &loads, false, 10, 10, false);
  const int64_t places = groups.PlaceCount();
  auto sameEntries = [&](const TSimitObj& a, const TSimitObj& b, int64_t results) {
    for (int32_t family = 1; family <= kSimitFamilies; ++family)
      for (int64_t e = 1; e <= results * places; ++e) {
        const std::vector<TSimitItem> x = a.Entry(family, e), y = b.Entry(family, e);
        ASSERT_EQ(x.size(), y.size()) << family << " " << e;
        ASSERT_EQ((x.empty() ? 0 : std::memcmp(x.data(), y.data(), x.size() * sizeof(TSimitItem))), 0) << family << " " << e;
      }
  };
  for (const bool withoutCase : {false, true}) {
    SCOPED_TRACE(withoutCase);
    if (withoutCase) addCombination({});
    const int32_t combinations = int32_t(db.Combinations().Count()), total = kResults + combinations;
    TPackedFile older, newer;
    for (TPackedFile* f : {&older, &newer}) {
      f->Create();
      surffix::WriteSurfaceForces(*f, db, kResults);
      groups.SaveGroups(*f, 0, f == &older);
      db.Combinations().SuperposeResults(*f, kResults);
    }
    EXPECT_FALSE(SmoothingGroupsShared(older));
    EXPECT_EQ(SmoothingGroupsShared(newer), !GetParam() && !withoutCase);
    ASSERT_EQ(newer.GetBlockSize(rblk::kResultIndex), total * rblk::kIndexBytes);
    TSimitObj a(db, rblk::kSmoothing), b(db, rblk::kSmoothing);
    ASSERT_TRUE(a.CreateOnBlocks(older));
    ASSERT_TRUE(b.CreateOnBlocks(newer));
    EXPECT_EQ(a.EntryCount(), b.EntryCount());
    sameEntries(a, b, total);
    if (HasFatalFailure()) return;
    for (int32_t r = 1; r <= kResults; ++r) {
      std::vector<float> x, y;
      ASSERT_TRUE(a.SmoothedSurfaceForces(1, file, rblk::kSurfaceForces, r, x));
      ASSERT_TRUE(b.SmoothedSurfaceForces(1, file, rblk::kSurfaceForces, r, y));
      EXPECT_EQ(x, y) << r;
    }
    for (TPackedFile* f : {&older, &newer}) ASSERT_TRUE(RemoveCombinationResults(*f, kResults, combinations, false));
    ASSERT_TRUE(a.CreateOnBlocks(older));
    ASSERT_TRUE(b.CreateOnBlocks(newer));
    sameEntries(a, b, kResults);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ExpandSharedSmoothingGroups(newer, kResults));
    EXPECT_FALSE(SmoothingGroupsShared(newer));
    for (uint16_t id = rblk::kSmoothing; id <= rblk::kSmoothingMarker; ++id)
      EXPECT_EQ(SmoothedBlockBytes(newer, id), SmoothedBlockBytes(older, id)) << id;
  }
}

// The groups made for a rebuild average the nodes' places of the forces
// alone (the edge middles follow from the corners); the same groups read
// back from the file average every place, the lines' too, one after the
// other: both give the same records bit for bit, forces in either mode
// and bed reactions, on one thread and on many.
TEST_P(SmoothingThreadsTest, GroupsMadeSmoothAsTheSameGroupsReadBackFromTheFile) {
  const int32_t S = int32_t(db.Surfaces().Count());
  constexpr int32_t kBedFloats = kSurfacePoints * 3;
  std::vector<float> beds(size_t(kResults) * size_t(S) * kBedFloats);
  for (size_t k = 0; k < beds.size(); ++k)
    beds[k] = surffix::Force(int32_t(k % 7) + 1, int32_t(k % 11) + 1, int32_t(k % 9) + 1, int32_t(k % 3) + 1);
  file.WriteBlock(rblk::kSurfaceBeds, beds.data(), int64_t(beds.size()) * 4);
  for (const int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    solver::ForcedSharing = threads > 1;
    TSimitObj made(db, rblk::kSmoothing), read(db, rblk::kSmoothing);
    made.Build(kResults, &loads, false, 10, 10, false);
    TPackedFile saved;
    saved.Create();
    surffix::WriteSurfaceForces(saved, db, kResults);
    made.SaveGroups(saved);
    ASSERT_TRUE(read.CreateOnBlocks(saved));
    for (int32_t r = 1; r <= kResults; ++r)
      for (const int32_t mode : {1, 2}) {
        std::vector<float> a, b, raw;
        ASSERT_TRUE(made.SmoothedSurfaceForces(mode, file, rblk::kSurfaceForces, r, a));
        ASSERT_TRUE(read.SmoothedSurfaceForces(mode, file, rblk::kSurfaceForces, r, b));
        ASSERT_TRUE(made.SmoothedSurfaceForces(0, file, rblk::kSurfaceForces, r, raw));
        EXPECT_EQ(a, b) << r << " " << mode;
        EXPECT_NE(a, raw) << r << " " << mode;  // the fixture's forces do get averaged
        ASSERT_TRUE(made.SmoothedBedReactions(mode, file, rblk::kSurfaceBeds, r, a));
        ASSERT_TRUE(read.SmoothedBedReactions(mode, file, rblk::kSurfaceBeds, r, b));
        EXPECT_EQ(a, b) << r << " " << mode;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeLoad, SmoothingThreadsTest, ::testing::Bool());

}  // namespace
