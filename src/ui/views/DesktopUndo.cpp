/*
 * Passes the desktop's undo calls on to the history owned by the model, fetched anew for each
 * call. What it adds is order: the task manager closes the undo owner before a step is added or
 * committed, and Framed puts a notice on either side of each move through the history. Walks over
 * several steps also lend the progress bar inside that frame.
 */
#include "ui/views/DesktopUndo.h"

#include "foundation/stores/DataBaseUndo.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/TaskObj.h"

TDesktopUndo::TDesktopUndo(TKorvDataBase& model, TTaskManager& tasks, TObject* sender)
    : model_(model), tasks_(tasks), sender_(sender) {}

TDataBaseUndo& TDesktopUndo::History() const { return model_.UndoManager(); }

void TDesktopUndo::SaveUndoStep(const std::string& name, uint16_t mask) {
  // The owner is closed first, so that whatever this does to the history comes before the new
  // step.
  tasks_.CloseUndoOwner();
  History().AddStep(name, mask);
}

// Opens a pending step without closing the undo owner; that waits for EndUndoStep.
// RollBackUndoStep or DiscardUndoStep can end the pending step instead.
void TDesktopUndo::BeginUndoStep(const std::string& name, uint16_t mask) { History().BeginStep(name, mask); }

void TDesktopUndo::EndUndoStep(const std::string& newName) {
  tasks_.CloseUndoOwner();
  History().CommitStep(newName);
}

void TDesktopUndo::RollBackUndoStep() { History().CancelPending(); }
void TDesktopUndo::DiscardUndoStep() { History().DropPending(); }
void TDesktopUndo::AppendUndoStepName(const std::string& text) { History().AppendToStepName(text); }
bool TDesktopUndo::IsUndoModified() const { return History().IsModified(); }
void TDesktopUndo::MarkUndoSaved() { History().MarkSaved(); }
void TDesktopUndo::MarkModelChanged() { History().ClearSavedMark(); }
std::string TDesktopUndo::GetUndoStepName(int32_t i) const { return History().GetStepName(i); }

void TDesktopUndo::GetUndoStepInfo(int32_t i, std::string& name, TUndoTime& time) const {
  History().GetStepInfo(i, name, time);
}

void TDesktopUndo::GetUndoRedoRange(bool& canUndo, int32_t& undoFrom, int32_t& undoTo, bool& canRedo,
                                    int32_t& redoFrom, int32_t& redoTo) const {
  History().GetUndoRedoRange(canUndo, undoFrom, undoTo, canRedo, redoFrom, redoTo);
}

// The switch only affects what CanUndo and CanRedo answer. Undo and Redo don't test it, so callers
// must ask first.
bool TDesktopUndo::CanUndo() const { return enabled_ && History().CanUndo(); }
bool TDesktopUndo::CanRedo() const { return enabled_ && History().CanRedo(); }

// Runs one move between the two notices. A failing move still sends the second notice before its
// exception goes on, so a task that prepared itself on the first is not left waiting.
void TDesktopUndo::Framed(bool redo, const std::function<void()>& move) {
  tasks_.Notify(kNotifyBeforeUndo, sender_, 0, redo ? 1 : 0);
  try {
    move();
  } catch (...) {
    tasks_.Notify(kNotifyAfterUndo, sender_, 0, redo ? 1 : 0);
    throw;
  }
  tasks_.Notify(kNotifyAfterUndo, sender_, 0, redo ? 1 : 0);
}

namespace {

// The database's bar goes to the history for a walk and comes back after
// it, also when a restore fails, so that the section reader shows no
// progress of its own meanwhile.
class TLentBar {
 public:
  TLentBar(TKorvDataBase& model, TDataBaseUndo& history) : model_(model), history_(history) {
    history_.ProgressBar = model_.ProgressBar;
    model_.ProgressBar = nullptr;
  }
  ~TLentBar() {
    // Taken back from the history, so a bar replaced there during the walk would be the one the
    // model receives.
    model_.ProgressBar = history_.ProgressBar;
    history_.ProgressBar = nullptr;
  }
  TLentBar(const TLentBar&) = delete;
  TLentBar& operator=(const TLentBar&) = delete;

 private:
  TKorvDataBase& model_;
  TDataBaseUndo& history_;
};

}  // namespace

void TDesktopUndo::Undo() {
  // A single step moves without the bar being lent.
  Framed(false, [this] { History().UndoStep(); });
}

void TDesktopUndo::Redo() {
  Framed(true, [this] { History().RedoStep(); });
}

void TDesktopUndo::UndoSteps(int32_t k) {
  Framed(false, [this, k] {
    // Made inside the move, so the bar is back with the model before the closing notice is sent,
    // whether the walk succeeds or throws.
    TLentBar lent(model_, History());
    History().UndoSteps(k);
  });
}

void TDesktopUndo::RedoSteps(int32_t k) {
  Framed(true, [this, k] {
    TLentBar lent(model_, History());
    History().RedoSteps(k);
  });
}

void TDesktopUndo::SetUndoChangeEvent(TUndoChangeEvent event) { History().OnChange = std::move(event); }
