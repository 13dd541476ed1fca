/*
 * Offers each row's component values to two runs per component, minimum and maximum, and keeps
 * whole copies of the rows that hold the extremes. Add and AddMasked both feed Offer, which
 * starts, replaces, extends or only flags a run, and Count and GetEntry read the runs back by
 * rank. The first header of a run is the reference for later comparisons, while the headers, row
 * blocks and match indexes share one rank numbering and must change together.
 */
#include "results/store/SMinMaxObj.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
// Both halves pass through uint32_t, so a negative case number cannot sign-extend into the upper
// half and disturb the other part of the key.
uint64_t SMinMaxKey(int32_t a, int32_t caseNo) { return uint64_t(uint32_t(a)) << 32 | uint32_t(caseNo); }
}  // namespace

TSMinMaxObj::TSMinMaxObj(int32_t componentCount, int32_t rowSize, float relativeTolerance, float absoluteThreshold,
                         bool keepEqual, bool matchEntity, bool matchPosition)
    : Enabled(size_t(componentCount > 0 ? componentCount : 0), true),
      n_(componentCount > 0 ? componentCount : 0),
      rowSize_(rowSize > 0 ? rowSize : 0),
      tolerance_(relativeTolerance),
      threshold_(absoluteThreshold),
      keepEqual_(keepEqual),
      matchEntity_(matchEntity),
      matchPosition_(matchPosition) {
  Clear();
}

void TSMinMaxObj::Clear() {
  runs_.clear();
  runs_.resize(size_t(2 * n_));
}

// Indexes 0 to 15 give block 0, 16 to 47 block 1 and 48 onwards block 2: for 48, (48 >> 4) + 1 is
// 4, whose bit width 3 less 1 is 2.
size_t TSMinMaxObj::BlockOf(size_t index) { return size_t(std::bit_width((index >> 4) + 1)) - 1; }

uint8_t* TSMinMaxObj::RowAt(const TRun& run, size_t index) const {
  const size_t block = BlockOf(index);
  return run.Data[block].get() + (index - BlockStart(block)) * size_t(rowSize_);
}

void TSMinMaxObj::Empty(TRun& run) {
  run.Heads.clear();
  // The first block stays for the next rows.
  if (run.Data.size() > 1) run.Data.resize(1);
  run.ByEntity.clear();
  run.ByPosition.clear();
}

void TSMinMaxObj::Append(TRun& run, const TSMinMaxHead& head, const void* row) {
  const uint32_t rank = uint32_t(run.Heads.size());
  // emplace leaves an existing key alone, so the index keeps pointing at the first row of that
  // key.
  if (matchEntity_) run.ByEntity.emplace(SMinMaxKey(head.EntityB, head.Case), rank);
  if (matchPosition_) run.ByPosition.emplace(SMinMaxKey(head.PositionB, head.Case), rank);
  run.Heads.push_back(head);
  const size_t index = run.Heads.size() - 1;
  if (rowSize_ <= 0) return;
  const size_t block = BlockOf(index);
  // Rows are added one at a time, so at most one block is lacking; after Empty the retained first
  // block is reused.
  if (block >= run.Data.size())
    run.Data.push_back(std::make_unique_for_overwrite<uint8_t[]>((size_t(16) << block) * size_t(rowSize_)));
  uint8_t* at = RowAt(run, index);
  if (row) std::memcpy(at, row, size_t(rowSize_));
  else std::memset(at, 0, size_t(rowSize_));
}

void TSMinMaxObj::Offer(TRun& run, int32_t side, float v, int32_t entityA, int32_t entityB, const void* row,
                        int32_t caseNo, int32_t positionB, int32_t positionC) {
  const TSMinMaxHead head{entityA, entityB, positionC, positionB, caseNo, v, 1};
  // An infinite or NaN value kept first would make the difference test below fail for every later
  // value, and the run could never be replaced.
  if (!std::isfinite(v)) return;
  if (run.Heads.empty()) {
    Append(run, head, row);
    return;
  }
  const float h = run.Heads.front().Value;
  const float d = std::fabs(v - h);
  // Values count as different only beyond the tolerance and when at least one exceeds the
  // threshold. With tolerance 0.01 and a kept maximum of 100, 100.5 is equal, while 102 replaces
  // the whole run.
  if (d > std::fabs(tolerance_ * h) && (std::fabs(h) > threshold_ || std::fabs(v) > threshold_)) {
    if (side == 0 ? v < h : v > h) {
      Empty(run);
      Append(run, head, row);
    }
    return;
  }
  if (!keepEqual_) {
    run.Heads.front().Unambiguous = 0;
    return;
  }
  if (const int64_t same = FindSame(run, entityB, positionB, caseNo); same >= 0) {
    run.Heads[size_t(same)].Unambiguous = 0;
    return;
  }
  // Equal values within the threshold add no row; they only mark the kept ones as ambiguous, so a
  // field of near-zero values does not grow the run.
  if (std::fabs(v) > threshold_) {
    Append(run, head, row);
    return;
  }
  for (TSMinMaxHead& kept : run.Heads) kept.Unambiguous = 0;
}

int64_t TSMinMaxObj::FindSame(const TRun& run, int32_t entityB, int32_t positionB, int32_t caseNo) const {
  int64_t found = -1;
  if (matchEntity_)
    if (const auto it = run.ByEntity.find(SMinMaxKey(entityB, caseNo)); it != run.ByEntity.end())
      found = int64_t(it->second);
  if (matchPosition_)
    if (const auto it = run.ByPosition.find(SMinMaxKey(positionB, caseNo)); it != run.ByPosition.end())
      found = found < 0 ? int64_t(it->second) : std::min(found, int64_t(it->second));
  return found;
}

void TSMinMaxObj::AddMasked(int32_t entityA, int32_t entityB, const void* row, const bool* mask, const float* values,
                            int32_t caseNo, int32_t positionB, int32_t positionC) {
  if (!values) return;
  for (int32_t k = 1; k <= n_; ++k) {
    // A null mask offers every component; Enabled plays no part here.
    if (mask && !mask[k - 1]) continue;
    // The values may lie unaligned inside a packed result record.
    float v;
    std::memcpy(&v, values + (k - 1), sizeof v);
    for (int32_t side = 0; side <= 1; ++side)
      Offer(runs_[size_t(2 * (k - 1) + side)], side, v, entityA, entityB, row, caseNo, positionB, positionC);
  }
}

void TSMinMaxObj::Add(int32_t entityA, int32_t entityB, const void* row, const float* values, int32_t caseNo,
                      int32_t positionB, int32_t positionC) {
  if (!values) return;
  for (int32_t k = 1; k <= n_; ++k) {
    if (size_t(k - 1) >= Enabled.size() || !Enabled[size_t(k - 1)]) continue;
    // The values may lie unaligned inside a packed result record.
    float v;
    std::memcpy(&v, values + (k - 1), sizeof v);
    for (int32_t side = 0; side <= 1; ++side)
      Offer(runs_[size_t(2 * (k - 1) + side)], side, v, entityA, entityB, row, caseNo, positionB, positionC);
  }
}

int32_t TSMinMaxObj::Count(int32_t component, int32_t side) const {
  if (component < 1 || component > n_ || side < 0 || side > 1) return 0;
  return int32_t(runs_[size_t(2 * (component - 1) + side)].Heads.size());
}

bool TSMinMaxObj::GetEntry(int32_t component, int32_t side, void* row, TSMinMaxHead& head, int32_t rank) const {
  head = TSMinMaxHead{};
  if (row && rowSize_ > 0) std::memset(row, 0, size_t(rowSize_));
  if (rank < 1 || rank > Count(component, side)) return false;
  const TRun& r = runs_[size_t(2 * (component - 1) + side)];
  head = r.Heads[size_t(rank - 1)];
  if (row && rowSize_ > 0) std::memcpy(row, RowAt(r, size_t(rank - 1)), size_t(rowSize_));
  return true;
}
