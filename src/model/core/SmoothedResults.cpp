// The smoothed copies of the linear surface forces and surface bed
// reactions, made anew when the smoothing settings change: the same steps as
// the analysis takes after solving, on the stored load-case results, and the
// user combinations superposed again from them.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <vector>
#include <utility>

#include "foundation/stores/PackedFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SimitObj.h"
#include "results/store/SmoothedCorners.h"

namespace {

constexpr int32_t kTextSmoothingRun = 2885;
constexpr int32_t kForceRecordBytes = kSurfacePoints * kSurfaceForceValues * 4;  // 288
constexpr int32_t kBedRecordBytes = kSurfacePoints * 3 * 4;                     // 108

// The surface blocks of the linear results that hold a run per case and
// per combination and are made anew, in the order they are cut (the
// smoothed copies and the groups are written anew afterwards). The raw
// forces and bed reactions, the combinations' too, do not depend on the
// smoothing: they stay as the analysis stored them.
constexpr uint16_t kCutBlocks[] = {rblk::kSmoothedSurfaceForces, rblk::kSmoothedSurfaceCorners,
                                   rblk::kSmoothedSurfaceBeds, 174, 175, 176, 177, 178, 179};

// One smoothed copy: the smoothing fills a scratch store from the raw block,
// which replaces the copy's block; no raw block, no copy.
// Blocks of whole runs of every case and combination; a damaged one, or
// results of other combinations than the model's, stop the rebuild before
// anything is changed. (The groups' data blocks hold a
// run of entries of its own length per result and are written anew anyway.)
void CheckWholeRuns(const TPackedFile& file, int64_t results) {
  // A table of combinations changed since the run: the stored runs are not
  // those of the cases and combinations now listed.
  const int64_t stored = std::max<int64_t>(file.GetBlockSize(rblk::kResultIndex), 0) / rblk::kIndexBytes;
  if (stored > 0 && stored != results)
    throw EResultFileDamaged("Result file: " + std::to_string(stored) + " stored results for " +
                             std::to_string(results) + " cases and combinations");
  const std::pair<uint16_t, int32_t> blocks[] = {
      {rblk::kSurfaceForces, kForceRecordBytes},        {rblk::kSmoothedSurfaceForces, kForceRecordBytes},
      {rblk::kSmoothedSurfaceCorners, kCornerRecordBytes}, {rblk::kSurfaceBeds, kBedRecordBytes},
      {rblk::kSmoothedSurfaceBeds, kBedRecordBytes},     {174, 6}, {176, 6}, {178, 6}};
  // Groups shared by every result hold one run, of any length.
  const bool sharedGroups = SmoothingGroupsShared(file);
  for (const auto& [id, bytes] : blocks) {
    if (sharedGroups && id >= rblk::kSmoothing && id < rblk::kSmoothing + 6) continue;
    const int64_t length = std::max<int64_t>(file.GetBlockSize(id), 0);
    if (length % (int64_t(bytes) * results) != 0)
      throw EResultFileDamaged("Result file: block " + std::to_string(id) + " does not hold " +
                               std::to_string(results) + " equal runs of " + std::to_string(bytes) + "-byte records");
  }
}

// Result after result into the copy's block, which takes its whole room
// before the first is written (the combinations' runs follow the cases'),
// so that no byte of it is written twice; one result's records are in
// memory at a time. smooth gives a result's records of targetBytes each;
// false: no copy (nothing whole to smooth).
// results: how many of the source's results are smoothed (the rest, the
// combinations', follow from them).
template <typename Smooth>
void WriteSmoothedCopy(TPackedFile& file, int32_t surfaces, int32_t sourceBytes, int32_t targetBytes, uint16_t source,
                       uint16_t target, int64_t results, Smooth&& smooth) {
  const int64_t sourcePer = int64_t(std::max(surfaces, 0)) * sourceBytes;
  const int64_t per = int64_t(std::max(surfaces, 0)) * targetBytes;
  const int64_t sourceBytesHeld = std::max<int64_t>(file.GetBlockSize(source), 0);
  if (sourcePer > 0) results = std::min<int64_t>(results, sourceBytesHeld / sourcePer);
  if (per == 0 || results <= 0) {
    file.DeleteBlock(target);
    return;
  }
  std::vector<float> records;
  for (int32_t r = 1; r <= results; ++r) {
    if (!smooth(r, records)) {
      file.DeleteBlock(target);
      return;
    }
    if (r == 1) {
      file.WriteBlock(target, records.data(), 0);
      file.ReserveBlock(target, std::max<int64_t>(sourceBytesHeld / sourcePer * per, per));
    }
    file.WriteBlockPart(target, int64_t(r - 1) * per + 1, per, records.data());
    ProcessMessages();
  }
}

// A smoothed result that its corners do not give whole: the copy keeps
// whole records instead.
struct TCornersDoNotHold {};

}  // namespace

void TKorvDataBase::DropCombinationPart(uint16_t blockId) {
  if (!resultFile_) return;
  const int64_t N = LoadCaseCount(), M = CombinationCount();
  const int64_t length = resultFile_->GetBlockSize(blockId);
  if (M <= 0 || N < 0 || length <= 0) return;
  // A block that is not whole runs of every case and combination is
  // damaged: no part of a record is ever cut from it.
  if (length % (N + M) != 0) return;
  const int64_t perCase = length / (N + M);
  if (perCase == 0) return;
  resultFile_->DeleteBlockBytes(blockId, perCase * N + 1, perCase * M);
}

void TKorvDataBase::RebuildSmoothedSurfaceResults() {
  // Nothing stored to smooth: nothing to open for writing either.
  if (!resultFile_ || (resultFile_->GetBlockSize(rblk::kSurfaceForces) <= 0 &&
                       resultFile_->GetBlockSize(rblk::kSurfaceBeds) <= 0))
    return;
  const int64_t results = LoadCaseCount() + CombinationCount();
  if (results > 0) CheckWholeRuns(*resultFile_, results);
  // Not writable: the user was told, and every result stays as it was.
  if (!ReopenForWrite()) return;
  // A rebuild that stops half way (a write or a flush fails) commits none
  // of it: the file keeps its last commit, every result as it was.
  struct TGiveBack {
    TKorvDataBase& db;
    int exceptions = std::uncaught_exceptions();
    ~TGiveBack() {
      if (std::uncaught_exceptions() > exceptions && db.resultFile_) db.resultFile_->Abandon();
      db.ReopenCurrent();
      db.ProgressBarFinish();
    }
  } giveBack{*this};
  ProgressBarStart(kTextSmoothingRun, 0);

  TPackedFile& file = *resultFile_;
  // One commit for the whole rebuild, before the file is given back.
  TSwapFileUpdate update(file);
  const int32_t caseCount = int32_t(LoadCaseCount());
  const bool combinations = CombinationCount() > 0;
  // Cut before the groups are saved: the fresh groups hold the load cases
  // alone, and a cut after them would take away groups of the cases.
  // Groups shared by every result have no combinations' part.
  const bool sharedGroups = SmoothingGroupsShared(file);
  // The smoothed copies are written anew, perhaps with the same length: what
  // was kept of them goes now and is folded from the new copy at the end.
  for (const uint16_t id : {rblk::kKeptSmoothedSurfaceExtremes, rblk::kKeptCornerSurfaceExtremes})
    if (file.GetBlockSize(id) > 0) file.DeleteBlock(id);
  if (combinations)
    for (const uint16_t id : kCutBlocks)
      if (!sharedGroups || id < rblk::kSmoothing || id >= rblk::kSmoothing + 6) DropCombinationPart(id);

  TSimitObj smoothing(*this, rblk::kSmoothing);
  smoothing.Build(caseCount, loads_.get(), false, double(ModelSettings.AngleLimit2),
                  double(ModelSettings.AngleLimit1), true);
  // Room for the combinations' groups, which the recombination appends.
  smoothing.SaveGroups(file, caseCount + int32_t(CombinationCount()));
  const int32_t surfaces = int32_t(SurfaceCount());
  // The raw blocks hold the combinations too: only the cases' results are
  // smoothed; the combinations' follow from them.
  const int64_t smoothed = combinations ? caseCount : std::numeric_limits<int64_t>::max();
  // The forces' copy by the corners alone where every element works out
  // its edge middles and centre from them (the reader does it again), whole
  // records otherwise; the file keeps one of the two blocks.
  const std::vector<int8_t> corners = SmoothedCornerCounts(Surfaces());
  bool byCorners = CornersGiveEveryRecord(corners) && int64_t(corners.size()) == int64_t(surfaces) + 1;
  if (byCorners) {
    try {
      std::vector<float> whole;
      WriteSmoothedCopy(file, surfaces, kForceRecordBytes, kCornerRecordBytes, rblk::kSurfaceForces,
                        rblk::kSmoothedSurfaceCorners, smoothed, [&](int32_t r, std::vector<float>& records) {
                          if (!smoothing.SmoothedSurfaceForces(1, file, rblk::kSurfaceForces, r, whole)) return false;
                          records.resize(size_t(surfaces) * kCornerRecordFloats);
                          if (!PackSmoothedCorners(whole.data(), int64_t(r - 1) * surfaces, surfaces, surfaces,
                                                   corners, records.data()))
                            throw TCornersDoNotHold{};
                          return true;
                        });
      file.DeleteBlock(rblk::kSmoothedSurfaceForces);
    } catch (const TCornersDoNotHold&) {
      byCorners = false;
    }
  }
  if (!byCorners) {
    file.DeleteBlock(rblk::kSmoothedSurfaceCorners);
    WriteSmoothedCopy(file, surfaces, kForceRecordBytes, kForceRecordBytes, rblk::kSurfaceForces,
                      rblk::kSmoothedSurfaceForces, smoothed, [&](int32_t r, std::vector<float>& records) {
                        return smoothing.SmoothedSurfaceForces(1, file, rblk::kSurfaceForces, r, records);
                      });
  }
  WriteSmoothedCopy(file, surfaces, kBedRecordBytes, kBedRecordBytes, rblk::kSurfaceBeds, rblk::kSmoothedSurfaceBeds,
                    smoothed, [&](int32_t r, std::vector<float>& records) {
                      return smoothing.SmoothedBedReactions(1, file, rblk::kSurfaceBeds, r, records);
                    });
  if (combinations) combinations_->RecombineSurfaceResults(file, caseCount);
  KeepSurfaceForceExtremes();
}

void TKorvDataBase::KeepSurfaceForceExtremes() {
  if (!resultFile_ || resultFile_->ReadOnly()) return;
  // The forces smoothed now live in memory only: nothing to keep.
  if (ModelSettings.SmoothingMode > 1) return;
  const int32_t surfaces = int32_t(SurfaceCount());
  if (surfaces <= 0) return;
  struct TSetBlocks {
    uint16_t forces, smoothed, groups;
  };
  try {
    for (const TSetBlocks b :
         {TSetBlocks{rblk::kSurfaceForces, rblk::kSmoothedSurfaceForces, rblk::kSmoothing},
          TSetBlocks{rblk::kSurfaceForcesII, rblk::kSmoothedSurfaceForcesII, rblk::kSmoothingII}}) {
      TFeluletIgeObj forces(*this, surfaces, b.forces, b.smoothed, b.groups);
      forces.Open(*resultFile_);
      if (forces.ResultCount() > 0 && !forces.ExtremesFromKept()) forces.KeepExtremes(*resultFile_);
    }
  } catch (const std::exception&) {
    // Extremes that could not be kept are folded from the forces when asked:
    // the results themselves are as they were stored.
  }
}
