/*
 * Ties one undo step to an object's lifetime: the constructor begins it, and the first call of
 * Commit, RollBack or Drop closes it. Later calls and the destructor then do nothing.
 */
#include "edit/elements/ElementStep.h"

#include <utility>

#include "foundation/stores/DataBaseUndo.h"

TElementStep::TElementStep(TDataBaseUndo& undo, const std::string& name, uint16_t mask,
                           std::function<void()> beforeCommit)
    : undo_(undo), beforeCommit_(std::move(beforeCommit)) {
  undo_.BeginStep(name, mask);
}

TElementStep::~TElementStep() {
  if (!open_) return;
  try {
    RollBack();
  } catch (...) {
    // A destructor reached while a fault unwinds must not raise another.
  }
}

void TElementStep::Commit(const std::string& name, const std::string& summary) {
  if (!open_) return;
  open_ = false;
  if (beforeCommit_) beforeCommit_();
  undo_.CommitStep(name);
  if (!summary.empty()) undo_.AppendToStepName(summary);
  undo_.DropPending();
}

void TElementStep::RollBack() {
  if (!open_) return;
  open_ = false;
  undo_.CancelPending();
}

void TElementStep::Drop() {
  if (!open_) return;
  open_ = false;
  undo_.DropPending();
}

void RunAllOrNothing(TElementStep& step, const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    // Rolling back closes the step, so the step's destructor, reached as the fault passes on, has
    // nothing left to undo.
    step.RollBack();
    throw;
  }
}
