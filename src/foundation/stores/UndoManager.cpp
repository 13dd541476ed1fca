#include "foundation/stores/UndoManager.h"

#include <algorithm>
#include <vector>

TUndoManager::~TUndoManager() {
  if (created_) DropAll();
}

void TUndoManager::Create(int32_t recordSize, int32_t depth) {
  steps_.Create(recordSize);
  created_ = true;
  depth_ = depth;
  Clear();
}

void TUndoManager::DropSteps(int32_t first, int32_t n) {
  const int64_t last = std::min<int64_t>(int64_t(first) + n - 1, steps_.Count());
  if (first < 1 || last < first) return;
  if (OnDeleteStep) {
    std::vector<uint8_t> record(size_t(steps_.RecordSize()));
    for (int64_t i = first; i <= last; ++i) {
      steps_.Get(i, record.data());
      OnDeleteStep(this, record.data());
    }
  }
  steps_.DeleteRange(first, last - first + 1);
}

void TUndoManager::DropAll() {
  DropSteps(1, int32_t(std::min<int64_t>(steps_.Count(), INT32_MAX)));
  steps_.Clear();
  stepCount_ = 0;
  position_ = 0;
}

void TUndoManager::Clear() {
  DropAll();
  Changed();
}

void TUndoManager::AddStep(const void* record) {
  if (depth_ <= 0) return;
  if (steps_.Count() > position_) DropSteps(position_ + 1, int32_t(steps_.Count() - position_));
  ++position_;
  if (position_ > depth_) {
    // Normally one step; more only if the depth was lowered around an extra
    // step, and then every surplus step is released, not overwritten.
    DropSteps(1, position_ - depth_);
    position_ = depth_;
  }
  steps_.Put(position_, record);
  stepCount_ = position_;
  Changed();
}

void TUndoManager::AddStepAboveDepth(const void* record) {
  ++depth_;
  AddStep(record);
  --depth_;
}

void TUndoManager::AddStepAtDepth(const void* record, int32_t depth) {
  const int32_t saved = depth_;
  depth_ = depth;
  try {
    AddStep(record);
  } catch (...) {
    depth_ = saved;
    throw;
  }
  depth_ = saved;
}

void TUndoManager::SetPosition(int32_t position) {
  const int32_t p = std::clamp(position, 0, stepCount_);
  if (p == position_) return;
  position_ = p;
  Changed();
}

void TUndoManager::Undo(void* record) {
  if (!CanUndo()) return;
  steps_.Get(position_, record);
  --position_;
  Changed();
}

void TUndoManager::Redo(void* record) {
  if (!CanRedo()) return;
  ++position_;
  steps_.Get(position_ + 1, record);
  Changed();
}

void TUndoManager::SetDepth(int32_t n) {
  // A negative depth keeps no steps, like 0; it never makes the position
  // negative.
  const int32_t keep = std::max(n, 0);
  if (keep < position_) {
    DropSteps(1, position_ - keep);
    position_ = keep;
    stepCount_ = keep;
    Changed();
  }
  depth_ = n;
}
