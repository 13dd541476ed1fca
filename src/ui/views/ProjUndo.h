// The view undo of a panel: the projector's states as undo steps, 50 deep,
// with one place kept free for the present view that an undo from the top
// stores first, so that redo can come back to it.
#pragma once

#include "foundation/stores/UndoManager.h"
#include "graphics/devices/ProjObj.h"

constexpr int32_t kProjUndoDepth = 50;

class TProjUndo : public TUndoManager {
 public:
  explicit TProjUndo(TProjector* projector);

  TProjector* Projector;
  bool Pending = false;
  TProjectorState PendingState{};

  void PushCurrent();
  void BeginPending();
  // Stores the snapshot of BeginPending; nothing when none waits.
  void CommitPending();
  void Undo();
  void Redo();
};
