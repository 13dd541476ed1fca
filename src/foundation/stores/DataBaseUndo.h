// The undo history of the model and of the private lists of the section and
// column editors: every step holds a name, the time it was recorded and a
// snapshot, in a packed file of its own, of the owner's data as it was
// before the step's operation. The owner writes and reads the snapshots
// through OnSave and OnRestore; the masks say which groups of the model's
// tables a snapshot holds (1: all of them).
//
// Layout of the history: with the user's operations 1..N, step k holds the
// state before operation k. The first undo also stores the present state as
// step N+1, named like step N. With Position p, steps 1..p can be undone,
// step p+1 is the one last undone and steps p+2.. are the redo targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/ShortString.h"
#include "foundation/stores/DataBaseUndoFwd.h"
#include "foundation/stores/UndoManager.h"
#include "foundation/stores/UndoProgress.h"

class TPackedFile;

#pragma pack(push, 1)
struct TUndoStepRec {
  uint32_t Number;        // from the step counter; 0 in a pending step
  ShortString<127> Name;  // what the step did
  uint16_t PrevMask;      // the current mask when the step was recorded
  uint16_t Mask;          // PrevMask | the step's own mask: the groups in the snapshot
  TPackedFile* Snapshot;  // owned by the record
  TUndoTime Time;         // when the step was recorded or begun
};
#pragma pack(pop)
// The snapshot slot is pointer-sized.
constexpr int32_t kUndoStepRecSize = 144 + int32_t(sizeof(void*));
static_assert(sizeof(TUndoStepRec) == size_t(kUndoStepRecSize));
static_assert(offsetof(TUndoStepRec, Name) == 4);
static_assert(offsetof(TUndoStepRec, PrevMask) == 132);
static_assert(offsetof(TUndoStepRec, Snapshot) == 136);

class TDataBaseUndo : public TUndoManager {
 public:
  using TStepEvent = std::function<void(TDataBaseUndo* sender, TUndoStepRec& step)>;

  // Mask of a step that may change any group of tables.
  static constexpr uint16_t kAllGroups = 1;
  // Longest name a step keeps, and the longest new name given at commit.
  static constexpr size_t kNameLength = 127;
  static constexpr size_t kCommitNameLength = 35;

  TDataBaseUndo() = default;
  ~TDataBaseUndo() override;

  // Depth: undoLevels + 1 (one step for the present state stored at the
  // first undo), 0 when the levels are 0 or fewer. The owner passes the
  // levels of the program's settings.
  void Create(int32_t undoLevels);
  // Frees every snapshot, restarts the numbering, drops the pending step and
  // the group mark, then empties the history.
  void Clear() override;

  // Records the present state as a step; call it before changing the data.
  void AddStep(const std::string& name, uint16_t mask);
  void AddStepDefault(const std::string& name) { AddStep(name, kAllGroups); }
  // Takes the snapshot now and decides later: CommitStep stores it (without
  // levels it forgets it), CancelPending restores it, DropPending forgets it.
  // The snapshot is taken also without levels, so that a failed apply can
  // always be rolled back.
  void BeginStep(const std::string& name, uint16_t mask);
  void BeginStepDefault(const std::string& name) { BeginStep(name, kAllGroups); }
  void CommitStep(const std::string& newName);
  void CancelPending();
  void DropPending();
  bool HasPending() const { return Pending.Snapshot != nullptr; }

  // One step back or forward; false when there was none. A restore that
  // fails leaves Position where it was and passes the failure on.
  bool UndoStep();
  bool RedoStep();
  // One restore that ends at step k.
  void UndoTo(int32_t k);
  void RedoTo(int32_t k);
  // Walks to step k one step at a time, with progress on a lent bar.
  void UndoSteps(int32_t k);
  void RedoSteps(int32_t k);
  // The ranges the undo and redo lists offer; the outputs of a false flag
  // are left as they were.
  void GetUndoRedoRange(bool& canUndo, int32_t& undoFrom, int32_t& undoTo, bool& canRedo,
                        int32_t& redoFrom, int32_t& redoTo) const;

  // Empty outside 1..StepCount.
  std::string GetStepName(int32_t i) const;
  // Outside 1..StepCount the outputs are left as they were.
  void GetStepInfo(int32_t i, std::string& name, TUndoTime& time) const;
  std::string GetCurrentStepName() const { return GetStepName(Position()); }
  void RenameCurrentStep(const std::string& name);
  void AppendToStepName(const std::string& text);

  // Folding a run of repeated operations into one step: record only while
  // IsModified, then MarkSaved; ClearSavedMark ends the run.
  bool IsModified() const;
  void MarkSaved();
  void ClearSavedMark() { GroupMark = 0; }

  uint32_t NextStepNumber() { return ++StepCounter; }
  // The delete handler of every dropped step.
  void DeleteStepSnapshot(TUndoManager* sender, void* record);

  uint32_t GroupMark = 0;
  uint16_t PendingMask = 0;
  uint16_t CurrentMask = 0;
  TUndoStepRec Pending{};
  TStepEvent OnRestore;
  TStepEvent OnSave;
  uint32_t StepCounter = 0;
  bool Recording = true;
  TUndoProgress* ProgressBar = nullptr;  // lent, not owned
  // Where step times come from.
  std::function<TUndoTime()> Clock = UndoTimeNow;

 private:
  TUndoStepRec NewStep(const std::string& name, uint16_t mask);
  // AddStep with the depth shifted for the one call; false when nothing
  // was recorded.
  bool AddStepShifted(const std::string& name, uint16_t mask, int32_t depthShift);
  // Stores the present state as the extra step above the top, and steps
  // back over it; false when it could not be stored.
  bool StoreTopState();
  bool ReadStep(int32_t i, TUndoStepRec& step) const;
  // OnRestore of r; when it fails, Position and CurrentMask go back to the
  // given ones and the failure passes on.
  void RestoreOrStay(TUndoStepRec& r, int32_t position, uint16_t mask);
  static void FreeSnapshot(TUndoStepRec& step);
};
