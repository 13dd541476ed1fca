#include "results/store/SMinMaxObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
uint64_t SMinMaxKey(int32_t a, int32_t caseNo) { return uint64_t(uint32_t(a)) << 32 | uint32_t(caseNo); }
// Rows come mostly in entity order: consecutive entities of one case take
// consecutive slots, so the index is walked in memory order; cases are
// spread apart.
size_t SMinMaxHash(uint64_t key) { return size_t(uint32_t(key >> 32) + uint32_t(key) * 0x9E3779B1u); }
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
  // The pool's blocks stay for the next pass.
  poolRefs_.clear();
  poolFree_.clear();
  for (int32_t space = 0; space < 2; ++space) {
    keys_[space].Empty();
    nextKey_[space] = 0;
    offeredKey_[space] = -1;
  }
}

// ---- Key numbers ---------------------------------------------------------------------------

uint32_t TSMinMaxObj::TKeyIndex::Number(uint64_t key, uint32_t next) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = SMinMaxHash(key) & mask;; i = (i + 1) & mask) {
    TSlot& slot = slots_[i];
    if (slot.Generation != generation_) {
      slot = TSlot{key, next, generation_};
      ++used_;
      return next;
    }
    if (slot.Key == key) return slot.Number;
  }
}

void TSMinMaxObj::TKeyIndex::Empty() {
  used_ = 0;
  if (++generation_ != 0) return;
  // After 2^32 emptyings the marks start again from a table of free slots.
  for (TSlot& slot : slots_) slot.Generation = 0;
  generation_ = 1;
}

void TSMinMaxObj::TKeyIndex::Grow() {
  std::vector<TSlot> old;
  old.swap(slots_);
  const uint32_t generation = generation_;
  slots_.assign(std::max<size_t>(16, 2 * old.size()), TSlot{0, 0, 0});
  generation_ = 1;
  used_ = 0;
  for (const TSlot& slot : old)
    if (slot.Generation == generation) Number(slot.Key, slot.Number);
}

// ---- Ranks of a run ------------------------------------------------------------------------

int64_t TSMinMaxObj::TRankIndex::Find(uint32_t key) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = key & mask;; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.Rank == kFree) return -1;
    if (slot.Key == key) return int64_t(slot.Rank);
  }
}

void TSMinMaxObj::TRankIndex::Insert(uint32_t key, uint32_t rank) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = key & mask;; i = (i + 1) & mask) {
    TSlot& slot = slots_[i];
    if (slot.Rank == kFree) {
      slot = TSlot{key, rank};
      ++used_;
      return;
    }
    if (slot.Key == key) return;
  }
}

void TSMinMaxObj::TRankIndex::Empty() {
  if (used_ == 0) return;
  used_ = 0;
  if (slots_.size() > 64) std::vector<TSlot>().swap(slots_);
  else std::fill(slots_.begin(), slots_.end(), TSlot{0, kFree});
}

void TSMinMaxObj::TRankIndex::Grow() {
  std::vector<TSlot> old;
  old.swap(slots_);
  slots_.assign(std::max<size_t>(16, 2 * old.size()), TSlot{0, kFree});
  used_ = 0;
  for (const TSlot& slot : old)
    if (slot.Rank != kFree) Insert(slot.Key, slot.Rank);
}

uint32_t TSMinMaxObj::KeyNumber(int32_t space, int32_t entity, int32_t caseNo) {
  const uint32_t number = keys_[space].Number(SMinMaxKey(entity, caseNo), nextKey_[space]);
  if (number == nextKey_[space]) ++nextKey_[space];
  return number;
}

uint32_t TSMinMaxObj::OfferedKey(int32_t space, int32_t entity, int32_t caseNo) {
  int64_t& known = offeredKey_[space];
  if (known < 0) known = int64_t(KeyNumber(space, entity, caseNo));
  return uint32_t(known);
}

void TSMinMaxObj::IndexRun(TRun& run) {
  for (size_t rank = 0; rank < run.Heads.size(); ++rank) {
    const TSMinMaxHead& h = run.Heads[rank];
    if (matchEntity_) run.ByEntity.Insert(KeyNumber(0, h.EntityB, h.Case), uint32_t(rank));
    if (matchPosition_) run.ByPosition.Insert(KeyNumber(1, h.PositionB, h.Case), uint32_t(rank));
  }
  run.Indexed = true;
}

// ---- Row pool ------------------------------------------------------------------------------

uint8_t* TSMinMaxObj::PoolAt(uint32_t slot) const {
  return pool_[slot / kPoolBlock].get() + size_t(slot % kPoolBlock) * size_t(rowSize_);
}

uint32_t TSMinMaxObj::PooledRow() {
  if (offeredSlot_ >= 0) return uint32_t(offeredSlot_);
  uint32_t slot = 0;
  if (!poolFree_.empty()) {
    slot = poolFree_.back();
    poolFree_.pop_back();
  } else {
    slot = uint32_t(poolRefs_.size());
    poolRefs_.push_back(0);
    if (slot / kPoolBlock >= pool_.size())
      pool_.push_back(std::make_unique_for_overwrite<uint8_t[]>(size_t(kPoolBlock) * size_t(rowSize_)));
  }
  uint8_t* at = PoolAt(slot);
  if (offered_) std::memcpy(at, offered_, size_t(rowSize_));
  else std::memset(at, 0, size_t(rowSize_));
  offeredSlot_ = int64_t(slot);
  return slot;
}

// ---- Runs ----------------------------------------------------------------------------------

void TSMinMaxObj::Empty(TRun& run) {
  run.Heads.clear();
  if (rowSize_ > 0)
    for (const uint32_t slot : run.Rows)
      if (--poolRefs_[slot] == 0) poolFree_.push_back(slot);
  run.Rows.clear();
  if (!run.Indexed) return;
  run.ByEntity.Empty();
  run.ByPosition.Empty();
  run.Indexed = false;
}

void TSMinMaxObj::Append(TRun& run, const TSMinMaxHead& head) {
  const uint32_t rank = uint32_t(run.Heads.size());
  if (run.Indexed) {
    if (matchEntity_) run.ByEntity.Insert(OfferedKey(0, head.EntityB, head.Case), rank);
    if (matchPosition_) run.ByPosition.Insert(OfferedKey(1, head.PositionB, head.Case), rank);
  }
  run.Heads.push_back(head);
  if (!run.Indexed && run.Heads.size() > kScanLimit && (matchEntity_ || matchPosition_)) IndexRun(run);
  if (rowSize_ <= 0) return;
  const uint32_t slot = PooledRow();
  ++poolRefs_[slot];
  run.Rows.push_back(slot);
}

void TSMinMaxObj::Offer(TRun& run, int32_t side, float v, int32_t entityA, int32_t entityB, int32_t caseNo,
                        int32_t positionB, int32_t positionC) {
  const TSMinMaxHead head{entityA, entityB, positionC, positionB, caseNo, v, 1};
  if (!std::isfinite(v)) return;
  if (run.Heads.empty()) {
    Append(run, head);
    return;
  }
  const float h = run.Heads.front().Value;
  const float d = std::fabs(v - h);
  if (d > std::fabs(tolerance_ * h) && (std::fabs(h) > threshold_ || std::fabs(v) > threshold_)) {
    if (side == 0 ? v < h : v > h) {
      Empty(run);
      Append(run, head);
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
  if (std::fabs(v) > threshold_) {
    Append(run, head);
    return;
  }
  for (TSMinMaxHead& kept : run.Heads) kept.Unambiguous = 0;
}

int64_t TSMinMaxObj::FindSame(const TRun& run, int32_t entityB, int32_t positionB, int32_t caseNo) {
  if (!run.Indexed) {
    for (size_t rank = 0; rank < run.Heads.size(); ++rank) {
      const TSMinMaxHead& h = run.Heads[rank];
      if (h.Case != caseNo) continue;
      if ((matchEntity_ && h.EntityB == entityB) || (matchPosition_ && h.PositionB == positionB))
        return int64_t(rank);
    }
    return -1;
  }
  int64_t found = -1;
  if (matchEntity_) found = run.ByEntity.Find(OfferedKey(0, entityB, caseNo));
  if (matchPosition_)
    if (const int64_t at = run.ByPosition.Find(OfferedKey(1, positionB, caseNo)); at >= 0)
      found = found < 0 ? at : std::min(found, at);
  return found;
}

void TSMinMaxObj::AddMasked(int32_t entityA, int32_t entityB, const void* row, const bool* mask, const float* values,
                            int32_t caseNo, int32_t positionB, int32_t positionC) {
  if (!values) return;
  offered_ = row;
  offeredSlot_ = -1;
  offeredKey_[0] = offeredKey_[1] = -1;
  for (int32_t k = 1; k <= n_; ++k) {
    if (mask && !mask[k - 1]) continue;
    const float v = values[k - 1];
    for (int32_t side = 0; side <= 1; ++side)
      Offer(runs_[size_t(2 * (k - 1) + side)], side, v, entityA, entityB, caseNo, positionB, positionC);
  }
  offered_ = nullptr;
}

void TSMinMaxObj::Add(int32_t entityA, int32_t entityB, const void* row, const float* values, int32_t caseNo,
                      int32_t positionB, int32_t positionC) {
  if (!values) return;
  offered_ = row;
  offeredSlot_ = -1;
  offeredKey_[0] = offeredKey_[1] = -1;
  for (int32_t k = 1; k <= n_; ++k) {
    if (size_t(k - 1) >= Enabled.size() || !Enabled[size_t(k - 1)]) continue;
    const float v = values[k - 1];
    for (int32_t side = 0; side <= 1; ++side)
      Offer(runs_[size_t(2 * (k - 1) + side)], side, v, entityA, entityB, caseNo, positionB, positionC);
  }
  offered_ = nullptr;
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
  if (row && rowSize_ > 0) std::memcpy(row, PoolAt(r.Rows[size_t(rank - 1)]), size_t(rowSize_));
  return true;
}
