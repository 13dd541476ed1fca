#include "sections/SzelvListUndo.h"

#include <cstring>

TSzelvListUndo::~TSzelvListUndo() { TSzelvListUndo::Clear(); }

void TSzelvListUndo::Create(int32_t depth) {
  OnDeleteStep = [](TUndoManager*, void* record) {
    Step s;
    std::memcpy(&s, record, sizeof s);
    delete s.Snapshot;
  };
  TUndoManager::Create(int32_t(sizeof(Step)), depth);
}

void TSzelvListUndo::Clear() { TUndoManager::Clear(); }

TSzelvListUndo::Step TSzelvListUndo::MakeStep() {
  auto pf = std::make_unique<TPackedFile>();
  pf->Create();
  if (OnSave) OnSave(this, *pf);
  return Step{nextNumber_++, pf.release()};
}

void TSzelvListUndo::Restore(const Step& s) {
  if (s.Snapshot && OnRestore) OnRestore(this, *s.Snapshot);
}

void TSzelvListUndo::RecordStep() {
  if (!Enabled || Depth() <= 0) return;
  Step s = MakeStep();
  AddStep(&s);
}

bool TSzelvListUndo::UndoStep() {
  if (!CanUndo()) return false;
  Step s{0, nullptr};
  if (IsAtTop()) {
    // The present state becomes the step that a redo returns to.
    Step top = MakeStep();
    AddStepAboveDepth(&top);
    Undo(&s);
  }
  Undo(&s);
  Restore(s);
  return true;
}

bool TSzelvListUndo::RedoStep() {
  if (!CanRedo()) return false;
  Step s{0, nullptr};
  Redo(&s);
  Restore(s);
  return true;
}
