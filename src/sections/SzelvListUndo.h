// The undo history of a cross-section list: every step holds a snapshot of
// the list in a packed file of its own, written and read back by the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/PackedFile.h"
#include "foundation/UndoManager.h"

class TSzelvListUndo : public TUndoManager {
 public:
  using TSnapshotEvent = std::function<void(TSzelvListUndo* sender, TPackedFile& snapshot)>;

  TSzelvListUndo() = default;
  ~TSzelvListUndo() override;

  void Create(int32_t depth);
  void Clear() override;

  // Records the present state as a new step (the save callback fills it).
  void RecordStep();
  // Restores the previous or next state through the restore callback; false
  // when there is none.
  bool UndoStep();
  bool RedoStep();

  TSnapshotEvent OnSave;
  TSnapshotEvent OnRestore;

 private:
#pragma pack(push, 1)
  struct Step {
    int32_t Number;
    TPackedFile* Snapshot;
  };
#pragma pack(pop)
  Step MakeStep();
  void Restore(const Step& s);

  int32_t nextNumber_ = 1;
};
