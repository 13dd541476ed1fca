// A bounded history of undo steps: fixed-size step records in an in-memory
// record store and a position that undo and redo move through it. What a
// step means is the owner's business; the owner is told of every record that
// is dropped so it can release what the record refers to.
//
// The protocol of the owners (model undo, view undo): a step holds a state
// recorded before a change. To undo from the top (IsAtTop), the owner first
// records the present state as one extra step (AddStepAboveDepth) and then
// calls Undo twice: the first returns that extra step, the second the state
// to restore. Away from the top it calls Undo once. Redo then returns the
// step after the new position, which is why CanRedo asks for more than one
// step beyond the position.
#pragma once

#include "foundation/stores/SwapFile.h"
#include "foundation/stores/UndoManagerFwd.h"

#include <cstdint>
#include <functional>

class TUndoManager {
 public:
  using TChangeEvent = TUndoChangeEvent;
  using TDeleteStepEvent = std::function<void(TUndoManager* sender, void* stepRecord)>;

  TUndoManager() = default;
  // Drops what is left through the delete callback. An owner that overrides
  // Clear calls its own Clear in its destructor.
  virtual ~TUndoManager();
  TUndoManager(const TUndoManager&) = delete;
  TUndoManager& operator=(const TUndoManager&) = delete;

  // Makes the step store for records of recordSize bytes, then Clear.
  void Create(int32_t recordSize, int32_t depth);

  // Drops every stored step (delete callback for each), empties the history.
  virtual void Clear();

  void AddStep(const void* record);
  // Copies the step to return to into record; nothing when not possible.
  void Undo(void* record);
  void Redo(void* record);
  bool CanUndo() const { return Enabled && position_ > 0; }
  bool CanRedo() const { return Enabled && stepCount_ - position_ > 1; }
  bool IsAtTop() const { return position_ == stepCount_; }
  // Lowering the depth below the position drops the oldest steps at once.
  void SetDepth(int32_t n);

  int32_t Depth() const { return depth_; }
  int32_t StepCount() const { return stepCount_; }
  int32_t Position() const { return position_; }
  int32_t RecordSize() const { return steps_.RecordSize(); }

  bool Enabled = true;
  TChangeEvent OnChange;
  TDeleteStepEvent OnDeleteStep;

 protected:
  // The extra step of an undo from the top: stored with the depth raised by
  // one for this one step, so the oldest step is not lost for it.
  void AddStepAboveDepth(const void* record);
  // AddStep as if the depth were the given one, for this one step.
  void AddStepAtDepth(const void* record, int32_t depth);
  // Moves the position (clamped to 0..StepCount) without returning a step.
  void SetPosition(int32_t position);
  TSwapFile& Steps() { return steps_; }
  void Changed() {
    if (OnChange) OnChange(this);
  }

 private:
  void DropSteps(int32_t first, int32_t n);
  void DropAll();

  TSwapFile steps_;
  bool created_ = false;
  int32_t depth_ = 0;
  int32_t stepCount_ = 0;
  int32_t position_ = 0;
};
