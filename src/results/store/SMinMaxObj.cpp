#include "results/store/SMinMaxObj.h"

#include <cmath>
#include <cstring>
#include <memory>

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

void TSMinMaxObj::Clear() { runs_.assign(size_t(2 * n_), {}); }

void TSMinMaxObj::Offer(std::vector<TRow>& run, int32_t side, float v, int32_t entityA, int32_t entityB,
                        const void* row, int32_t caseNo, int32_t positionB, int32_t positionC) {
  auto replace = [&] {
    TRow r;
    r.Head = TSMinMaxHead{entityA, entityB, positionC, positionB, caseNo, v, 1};
    r.Data.resize(size_t(rowSize_));
    if (row && rowSize_ > 0) std::memcpy(r.Data.data(), row, size_t(rowSize_));
    run.clear();
    run.push_back(std::move(r));
  };
  if (run.empty()) {
    replace();
    return;
  }
  const float h = run.front().Head.Value;
  const float d = std::fabs(v - h);
  if (d > std::fabs(tolerance_ * h) && (std::fabs(h) > threshold_ || std::fabs(v) > threshold_)) {
    if (side == 0 ? v < h : v > h) replace();
    return;
  }
  if (!keepEqual_) {
    run.front().Head.Unambiguous = 0;
    return;
  }
  // Without matching no kept row can be the same one: a field of equal
  // values appends without walking the run.
  for (TRow& kept : run) {
    if (!matchEntity_ && !matchPosition_) break;
    const bool same = (matchEntity_ && kept.Head.EntityB == entityB) || (matchPosition_ && kept.Head.PositionB == positionB);
    if (same && kept.Head.Case == caseNo) {
      kept.Head.Unambiguous = 0;
      return;
    }
  }
  if (std::fabs(v) > threshold_) {
    TRow r;
    r.Head = TSMinMaxHead{entityA, entityB, positionC, positionB, caseNo, v, 1};
    r.Data.resize(size_t(rowSize_));
    if (row && rowSize_ > 0) std::memcpy(r.Data.data(), row, size_t(rowSize_));
    run.push_back(std::move(r));
    return;
  }
  for (TRow& kept : run) kept.Head.Unambiguous = 0;
}

void TSMinMaxObj::AddMasked(int32_t entityA, int32_t entityB, const void* row, const bool* mask, const float* values,
                            int32_t caseNo, int32_t positionB, int32_t positionC) {
  if (!values) return;
  for (int32_t k = 1; k <= n_; ++k) {
    if (mask && !mask[k - 1]) continue;
    const float v = values[k - 1];
    for (int32_t side = 0; side <= 1; ++side)
      Offer(runs_[size_t(2 * (k - 1) + side)], side, v, entityA, entityB, row, caseNo, positionB, positionC);
  }
}

void TSMinMaxObj::Add(int32_t entityA, int32_t entityB, const void* row, const float* values, int32_t caseNo,
                      int32_t positionB, int32_t positionC) {
  std::unique_ptr<bool[]> mask(new bool[size_t(n_ > 0 ? n_ : 1)]);
  for (int32_t k = 0; k < n_; ++k) mask[size_t(k)] = size_t(k) < Enabled.size() && Enabled[size_t(k)];
  AddMasked(entityA, entityB, row, mask.get(), values, caseNo, positionB, positionC);
}

int32_t TSMinMaxObj::Count(int32_t component, int32_t side) const {
  if (component < 1 || component > n_ || side < 0 || side > 1) return 0;
  return int32_t(runs_[size_t(2 * (component - 1) + side)].size());
}

bool TSMinMaxObj::GetEntry(int32_t component, int32_t side, void* row, TSMinMaxHead& head, int32_t rank) const {
  head = TSMinMaxHead{};
  if (row && rowSize_ > 0) std::memset(row, 0, size_t(rowSize_));
  if (rank < 1 || rank > Count(component, side)) return false;
  const TRow& r = runs_[size_t(2 * (component - 1) + side)][size_t(rank - 1)];
  head = r.Head;
  if (row && rowSize_ > 0) std::memcpy(row, r.Data.data(), size_t(rowSize_));
  return true;
}
