// The smoothed surface results made anew after a change of the smoothing
// settings: the result file then holds what a fresh analysis with the new
// settings writes, the user combinations superposed again; a result file
// that cannot be written keeps every result as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SharedFile.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"

namespace {

using TBlockImage = std::map<uint16_t, std::vector<uint8_t>>;

TBlockImage ResultBlocks(const TPackedFile& file) {
  TBlockImage image;
  for (uint32_t id = 1; id < 1000; ++id) {
    const int32_t size = file.GetBlockSize(uint16_t(id));
    if (size <= 0) continue;
    std::vector<uint8_t>& b = image[uint16_t(id)];
    b.resize(size_t(size));
    file.ReadBlock(uint16_t(id), b.data(), size);
  }
  return image;
}

std::string DifferingBlocks(const TBlockImage& a, const TBlockImage& b) {
  std::string ids;
  for (const auto& [id, bytes] : a) {
    const auto other = b.find(id);
    if (other == b.end() || other->second != bytes) ids += " " + std::to_string(id);
  }
  for (const auto& [id, bytes] : b)
    if (!a.count(id)) ids += " " + std::to_string(id) + "(new)";
  return ids;
}

class SmoothedRebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    ShowErrorProc = [](const std::string& text) { Shown().push_back(text); };
    Shown().clear();
  }
  void TearDown() override {
    AskYesNoProc = nullptr;
    ShowErrorProc = nullptr;
  }
  static std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
  }
  // The roof analysed with both angle limits at degrees, saved as name.
  void Analyse(TKorvDataBase& db, float degrees, const std::string& name, bool withCombination = true) {
    db.Create();
    BuildFoldedRoof(db, withCombination);
    db.ModelSettings.AngleLimit1 = degrees;
    db.ModelSettings.AngleLimit2 = degrees;
    ASSERT_TRUE(db.Save(folder.File(name), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  }
  ScratchFolder folder;
};

// The fold of 20 degrees lies within limits of 30 and outside limits of 10:
// the two settings smooth across it or not.
TEST_F(SmoothedRebuildTest, TheRebuildWritesWhatAFreshAnalysisWithTheNewSettingsWrites) {
  TKorvDataBase fresh;
  Analyse(fresh, 10, "fresh.kvs");
  if (HasFatalFailure()) return;
  const TBlockImage expected = ResultBlocks(*fresh.ResultFile());
  // The roof's elements all work out their records from their corners: the
  // forces' copy is kept by the corners.
  ASSERT_GT(expected.count(rblk::kSmoothedSurfaceCorners), 0u);
  ASSERT_EQ(expected.count(rblk::kSmoothedSurfaceForces), 0u);
  ASSERT_GT(expected.count(rblk::kSmoothedSurfaceBeds), 0u);

  TKorvDataBase db;
  Analyse(db, 30, "rebuilt.kvs");
  if (HasFatalFailure()) return;
  const TBlockImage before = ResultBlocks(*db.ResultFile());
  const std::string differing = DifferingBlocks(before, expected);
  for (const uint16_t id : {rblk::kSmoothedSurfaceCorners, rblk::kSmoothedSurfaceBeds, uint16_t(175)})
    ASSERT_NE(differing.find(" " + std::to_string(id)), std::string::npos) << id << " alike before:" << differing;

  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  ASSERT_TRUE(db.ChangedAndProcess({ckSurfaceResults47}));
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*db.ResultFile()), expected), "");
  EXPECT_TRUE(Shown().empty());
  // The raw case records are the analysis's own throughout.
  EXPECT_EQ(ResultBlocks(*db.ResultFile())[rblk::kSurfaceForces], before.at(rblk::kSurfaceForces));
}

// The analysis and the rebuild keep the extremes of the smoothed forces
// beside them. The new angles change the smoothing along the roof's fold
// only, so the copy's length and most of its records stay as they were:
// the rebuild folds the new copy instead of taking the old extremes, and a
// later session's forces take the kept extremes, which equal the fold.
TEST_F(SmoothedRebuildTest, TheExtremesKeptBesideTheSmoothedForcesAreThoseOfTheNewCopy) {
  TKorvDataBase db;
  Analyse(db, 30, "kept.kvs");
  if (HasFatalFailure()) return;
  ASSERT_GT(db.ResultFile()->GetBlockSize(rblk::kKeptCornerSurfaceExtremes), 0);
  const TBlockImage before = ResultBlocks(*db.ResultFile());
  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  ASSERT_TRUE(db.ChangedAndProcess({ckSurfaceResults47}));
  const TBlockImage after = ResultBlocks(*db.ResultFile());
  ASSERT_EQ(after.at(rblk::kSmoothedSurfaceCorners).size(), before.at(rblk::kSmoothedSurfaceCorners).size());
  ASSERT_NE(after.at(rblk::kSmoothedSurfaceCorners), before.at(rblk::kSmoothedSurfaceCorners));
  // The forces folded from a copy of the file without the kept blocks.
  TPackedFile bare;
  bare.Create();
  for (const auto& [id, bytes] : after)
    if (id < rblk::kKeptSurfaceExtremes || id > rblk::kKeptSmoothedSurfaceExtremesII)
      bare.WriteBlock(id, bytes.data(), int64_t(bytes.size()));
  const int32_t surfaces = int32_t(db.SurfaceCount());
  TFeluletIgeObj folded(db, surfaces, rblk::kSurfaceForces, rblk::kSmoothedSurfaceForces, rblk::kSmoothing);
  folded.Open(bare);
  ASSERT_FALSE(folded.ExtremesFromKept());
  ASSERT_GT(folded.ResultCount(), 0);
  TKorvDataBase reread;
  reread.Create();
  ASSERT_TRUE(reread.Open(folder.File("kept.kvs"), true));
  ASSERT_TRUE(reread.ResultSets());
  ASSERT_TRUE(reread.ResultSets()->StatikaI->Prepare({42}));
  const TFeluletIgeObj& kept = *reread.ResultSets()->StatikaI->SurfaceForces;
  EXPECT_TRUE(kept.ExtremesFromKept());
  ASSERT_EQ(kept.ResultCount(), folded.ResultCount());
  for (int32_t r = 1; r <= folded.ResultCount(); ++r) {
    const float *lo = nullptr, *hi = nullptr, *keptLo = nullptr, *keptHi = nullptr;
    ASSERT_TRUE(folded.GetResultExtremes(r, lo, hi));
    ASSERT_TRUE(kept.GetResultExtremes(r, keptLo, keptHi));
    EXPECT_EQ(std::memcmp(lo, keptLo, sizeof(float) * TFeluletIgeObj::kResultExtremeValues), 0) << r;
    EXPECT_EQ(std::memcmp(hi, keptHi, sizeof(float) * TFeluletIgeObj::kResultExtremeValues), 0) << r;
  }
}

// A result file of the plain layout (blocks one after the other, as files
// written before the directory layout are) opens and reads as it was
// stored, is rebuilt like any other and reads back after reopening.
TEST_F(SmoothedRebuildTest, AResultFileOfThePlainLayoutReadsAndIsRebuilt) {
  TKorvDataBase fresh;
  Analyse(fresh, 10, "fresh.kvs");
  if (HasFatalFailure()) return;
  const TBlockImage expected = ResultBlocks(*fresh.ResultFile());
  TBlockImage before;
  {
    TKorvDataBase db;
    Analyse(db, 30, "old.kvs");
    if (HasFatalFailure()) return;
    before = ResultBlocks(*db.ResultFile());
  }
  {
    // The same blocks written in the plain layout.
    TPackedFile current, plain;
    current.CreateOpenRead(folder.File("old.kve"), 0, 0);
    ASSERT_TRUE(current.DirectoryLayout());
    plain.Create();
    plain.Assign(current);
    ASSERT_FALSE(plain.DirectoryLayout());
    plain.SaveToFile(folder.File("plain.kve"));
  }
  std::filesystem::rename(folder.File("plain.kve"), folder.File("old.kve"));
  TKorvDataBase db;
  db.Create();
  ASSERT_TRUE(db.Open(folder.File("old.kvs"), false));
  ASSERT_FALSE(db.ResultFile()->DirectoryLayout());
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*db.ResultFile()), before), "");
  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  ASSERT_TRUE(db.ChangedAndProcess({ckSurfaceResults47}));
  EXPECT_TRUE(db.ResultFile()->DirectoryLayout());
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*db.ResultFile()), expected), "");
  TKorvDataBase reread;
  reread.Create();
  ASSERT_TRUE(reread.Open(folder.File("old.kvs"), true));
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*reread.ResultFile()), expected), "");
}

// A result file whose groups are written once per result, as older files
// hold them: its groups read as those saved once for every result, and the
// rebuild writes what a fresh analysis writes.
TEST_F(SmoothedRebuildTest, AResultFileWithGroupsPerResultReadsAndIsRebuiltAsOneWithGroupsSavedOnce) {
  TKorvDataBase fresh;
  Analyse(fresh, 10, "fresh.kvs");
  if (HasFatalFailure()) return;
  const TBlockImage expected = ResultBlocks(*fresh.ResultFile());
  ASSERT_TRUE(SmoothingGroupsShared(*fresh.ResultFile()));
  TKorvDataBase db;
  Analyse(db, 30, "older.kvs");
  if (HasFatalFailure()) return;
  TPackedFile& file = *db.ResultFile();
  const int64_t results = file.GetBlockSize(rblk::kResultIndex) / rblk::kIndexBytes;
  ASSERT_EQ(results, db.LoadCaseCount() + db.CombinationCount());
  TSimitObj once(db, rblk::kSmoothing);
  ASSERT_TRUE(once.CreateOnBlocks(file));
  ASSERT_TRUE(db.ReopenForWrite());
  ASSERT_TRUE(ExpandSharedSmoothingGroups(*db.ResultFile(), results));
  db.ReopenCurrent();
  ASSERT_FALSE(SmoothingGroupsShared(*db.ResultFile()));
  TSimitObj perResult(db, rblk::kSmoothing);
  ASSERT_TRUE(perResult.CreateOnBlocks(*db.ResultFile()));
  ASSERT_EQ(perResult.EntryCount(), once.EntryCount());
  ASSERT_EQ(db.ResultFile()->GetBlockSize(rblk::kSmoothing), once.EntryCount() * 6);
  for (int32_t family = 1; family <= kSimitFamilies; ++family)
    for (int64_t e = 1; e <= once.EntryCount(); ++e) {
      const std::vector<TSimitItem> x = once.Entry(family, e), y = perResult.Entry(family, e);
      ASSERT_EQ(x.size(), y.size()) << family << " " << e;
      ASSERT_EQ((x.empty() ? 0 : std::memcmp(x.data(), y.data(), x.size() * sizeof(TSimitItem))), 0) << family << " " << e;
    }
  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  ASSERT_TRUE(db.ChangedAndProcess({ckSurfaceResults47}));
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*db.ResultFile()), expected), "");
  EXPECT_TRUE(Shown().empty());
}

// Without combinations nothing is cut and nothing recombined.
TEST_F(SmoothedRebuildTest, WithLoadCasesOnlyTheBlocksKeepTheirLength) {
  TKorvDataBase fresh;
  Analyse(fresh, 10, "fresh.kvs", false);
  if (HasFatalFailure()) return;
  const TBlockImage expected = ResultBlocks(*fresh.ResultFile());
  TKorvDataBase db;
  Analyse(db, 30, "rebuilt.kvs", false);
  if (HasFatalFailure()) return;
  const TBlockImage before = ResultBlocks(*db.ResultFile());
  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  ASSERT_TRUE(db.ChangedAndProcess({ckSurfaceResults47}));
  const TBlockImage after = ResultBlocks(*db.ResultFile());
  for (const uint16_t id : {rblk::kSurfaceForces, rblk::kSmoothedSurfaceCorners, rblk::kSurfaceBeds,
                            rblk::kSmoothedSurfaceBeds, uint16_t(174), uint16_t(176), uint16_t(178)})
    EXPECT_EQ(after.at(id).size(), before.at(id).size()) << id;
  EXPECT_EQ(DifferingBlocks(after, expected), "");
}

TEST_F(SmoothedRebuildTest, AResultFileThatCannotBeWrittenKeepsEveryResult) {
  TKorvDataBase db;
  Analyse(db, 30, "held.kvs");
  if (HasFatalFailure()) return;
  const TBlockImage before = ResultBlocks(*db.ResultFile());
  sys::SharedFile holder;
  ASSERT_TRUE(holder.Open(folder.File("held.kve"), sys::FileAccess::Read, sys::FileShare::DenyWrite));
  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  Shown().clear();
  db.ChangedAndProcess({ckSurfaceResults47});
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].rfind(ProgramText(kTextPairNotWritable), 0), 0u) << Shown()[0];
  ASSERT_NE(db.ResultFile(), nullptr);
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*db.ResultFile()), before), "");
  holder.Close();
  TKorvDataBase reread;
  reread.Create();
  ASSERT_TRUE(reread.Open(folder.File("held.kvs"), true));
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*reread.ResultFile()), before), "");
}

// A surface force block cut inside a record stops the rebuild before it
// changes anything: the failure is reported and no block is cut.
TEST_F(SmoothedRebuildTest, ADamagedSurfaceBlockIsLeftAsItWas) {
  TKorvDataBase db;
  Analyse(db, 30, "damaged.kvs");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(db.ReopenForWrite());
  const uint8_t tail[5] = {1, 2, 3, 4, 5};
  db.ResultFile()->AppendBytes(rblk::kSurfaceForces, tail, 5);
  db.ReopenCurrent();
  const TBlockImage before = ResultBlocks(*db.ResultFile());
  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  EXPECT_FALSE(db.ChangedAndProcess({ckSurfaceResults47}));
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*db.ResultFile()), before), "");
}

// A combination added since the run: the stored combination results are
// not the table's, and nothing is cut or superposed over them.
TEST_F(SmoothedRebuildTest, ResultsOfOtherCombinationsAreLeftAsTheyWere) {
  TKorvDataBase db;
  Analyse(db, 30, "stale.kvs");
  if (HasFatalFailure()) return;
  const TBlockImage before = ResultBlocks(*db.ResultFile());
  TTeherKombRec k{};
  k.Factors[1] = 2;
  db.Combinations().AddCombination(k, ctUser);
  db.ModelSettings.AngleLimit1 = 10;
  db.ModelSettings.AngleLimit2 = 10;
  EXPECT_FALSE(db.ChangedAndProcess({ckSurfaceResults47}));
  EXPECT_EQ(DifferingBlocks(ResultBlocks(*db.ResultFile()), before), "");
}

// A write or a flush to the disk that fails anywhere in the rebuild (a full
// disk) leaves the result file whole: as the last commit holds it, before
// the rebuild, or (a flush that fails once the new state is written) as the
// rebuild makes it; nothing half made is committed when the file is given
// back. Each write and each flush of the rebuild fails in turn, until one
// that fails none goes through.
TEST_F(SmoothedRebuildTest, AWriteThatFailsDuringTheRebuildLeavesTheResultFileWhole) {
  std::map<float, TBlockImage> whole;
  for (const float degrees : {10.0f, 30.0f}) {
    TKorvDataBase fresh;
    Analyse(fresh, degrees, "fresh" + std::to_string(int(degrees)) + ".kvs");
    if (HasFatalFailure()) return;
    whole[degrees] = ResultBlocks(*fresh.ResultFile());
  }
  TKorvDataBase db;
  Analyse(db, 30, "full.kvs");
  if (HasFatalFailure()) return;
  for (const sys::FileFault fault : {sys::FileFault::WriteFails, sys::FileFault::SyncFails}) {
    bool fired = true;
    for (int64_t n = 1; fired && n < 1000; ++n) {
      SCOPED_TRACE(testing::Message() << int(fault) << " " << n);
      const TBlockImage before = ResultBlocks(*db.ResultFile());
      const float degrees = n % 2 ? 10.0f : 30.0f;
      db.ModelSettings.AngleLimit1 = degrees;
      db.ModelSettings.AngleLimit2 = degrees;
      sys::ClearFileFaults();
      sys::InjectFileFault(fault, n);
      fired = !db.ChangedAndProcess({ckSurfaceResults47});
      sys::ClearFileFaults();
      ASSERT_NE(db.ResultFile(), nullptr);
      const TBlockImage after = ResultBlocks(*db.ResultFile());
      if (fired) {
        const std::string old = DifferingBlocks(after, before), made = DifferingBlocks(after, whole[degrees]);
        ASSERT_TRUE(old.empty() || made.empty()) << "against the file before:" << old << "; against the rebuild:" << made;
      } else {
        EXPECT_EQ(DifferingBlocks(after, whole[degrees]), "");
      }
      TKorvDataBase reread;
      reread.Create();
      ASSERT_TRUE(reread.Open(folder.File("full.kvs"), true));
      ASSERT_EQ(DifferingBlocks(ResultBlocks(*reread.ResultFile()), after), "");
    }
    EXPECT_FALSE(fired);
  }
}

}  // namespace
