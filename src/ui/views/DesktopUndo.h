// The model's undo history as the model view desktop offers it to tools,
// dialogs and the main window: recording closes the step of the tool that
// owned the last one, undo and redo tell the current task before and after
// the move (also when the move fails), and a walk over several steps shows
// its progress on the database's own bar, lent for the walk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/stores/DataBaseUndoFwd.h"
#include "foundation/stores/UndoManagerFwd.h"

class TKorvDataBase;
class TObject;
class TTaskManager;

// Notices the current task receives around an undo or redo: before (a tool
// that cannot survive the move ends) and after; the fourth argument is 0 for
// undo, 1 for redo.
constexpr int32_t kNotifyBeforeUndo = 1;
constexpr int32_t kNotifyAfterUndo = 13;

class TDesktopUndo {
 public:
  // sender is the desktop, passed with the notices.
  TDesktopUndo(TKorvDataBase& model, TTaskManager& tasks, TObject* sender = nullptr);

  TDataBaseUndo& History() const;

  void SaveUndoStep(const std::string& name, uint16_t mask);
  void BeginUndoStep(const std::string& name, uint16_t mask);
  void EndUndoStep(const std::string& newName);
  void RollBackUndoStep();
  void DiscardUndoStep();
  void AppendUndoStepName(const std::string& text);
  bool IsUndoModified() const;
  void MarkUndoSaved();
  void MarkModelChanged();
  std::string GetUndoStepName(int32_t i) const;
  void GetUndoStepInfo(int32_t i, std::string& name, TUndoTime& time) const;
  void GetUndoRedoRange(bool& canUndo, int32_t& undoFrom, int32_t& undoTo, bool& canRedo, int32_t& redoFrom,
                        int32_t& redoTo) const;

  // Tools switch undo off while they run.
  void SetUndoEnabled(bool enabled) { enabled_ = enabled; }
  bool UndoEnabled() const { return enabled_; }
  bool CanUndo() const;
  bool CanRedo() const;

  void Undo();
  void Redo();
  void UndoSteps(int32_t k);
  void RedoSteps(int32_t k);

  void SetUndoChangeEvent(TUndoChangeEvent event);

 private:
  void Framed(bool redo, const std::function<void()>& move);

  TKorvDataBase& model_;
  TTaskManager& tasks_;
  TObject* sender_;
  bool enabled_ = true;
};
