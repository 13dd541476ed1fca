#include "ui/views/ProjUndo.h"

TProjUndo::TProjUndo(TProjector* projector) : Projector(projector) {
  Create(int32_t(sizeof(TProjectorState)), kProjUndoDepth);
}

void TProjUndo::PushCurrent() {
  if (Depth() <= 0 || !Projector) return;
  TProjectorState s{};
  Projector->SaveState(s);
  AddStepAtDepth(&s, Depth() - 1);
}

void TProjUndo::BeginPending() {
  if (Depth() <= 0 || !Projector) return;
  Projector->SaveState(PendingState);
  Pending = true;
}

void TProjUndo::CommitPending() {
  // Without a snapshot there is no view to return to: an empty state would
  // bring back a window of nothing.
  if (Depth() <= 0 || !Pending) return;
  AddStepAtDepth(&PendingState, Depth() - 1);
  Pending = false;
}

void TProjUndo::Undo() {
  if (!CanUndo() || !Projector) return;
  TProjectorState s{};
  if (IsAtTop()) {
    Projector->SaveState(s);
    AddStepAboveDepth(&s);
    TUndoManager::Undo(&s);
  }
  TUndoManager::Undo(&s);
  Projector->RestoreState(s);
}

void TProjUndo::Redo() {
  if (!CanRedo() || !Projector) return;
  TProjectorState s{};
  TUndoManager::Redo(&s);
  Projector->RestoreState(s);
}
