// The selection tool: a locked task over the current one that shows the
// selection palette with OK and Cancel and lets the user pick objects and
// draw selection shapes as in the idle task. Tools that need a selection
// call SelectObjectsModal, which waits for OK or Cancel; the icon column's
// selection tool starts the same task without a caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/tasks/DefaultTaszk.h"

class TJelolTaszk : public TDefaultTaszk {
 public:
  // The main window's own selection tool: its prompt.
  static constexpr int32_t kTextToolPrompt = 1433;

  TJelolTaszk(int32_t level, const TObjKindSet& kinds, uint8_t flags, const std::string& prompt, bool clearAtStart,
              bool clearAfterOK, bool clearAfterCancel);
  ~TJelolTaszk() override;

  std::string Prompt;
  // Empty: the palette's kinds stay.
  TObjKindSet AllowedKinds;
  bool ClearAtStart, ClearAfterOK, ClearAfterCancel;
  bool SavedUndoEnabled = false;
  // The palette's kinds saved by the caller come back at the end.
  bool RestorePaletteAtEnd = false;

  void Start() override;
  void Activate() override;
  void Suspend(TTaskObj* newTask) override;
  void Execute() override;
  void KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;

  virtual void RestorePreviousSelection();
  virtual void ApplyKindFilter();
  virtual void PreviousClicked();
  virtual void SetToolButtonDown(bool down);
  virtual void DisableUndo();
  virtual void SaveUndoState();
  virtual void RestoreFocusAndUndo();

  // Ends the task with a result on the palette. The task leaves the stack
  // first, then the palette and the selection are put back, also when the
  // task waits for the event that ends it to return.
  void EndWith(uint8_t result);

 protected:
  // Idempotent; a derived task calls it from its own destructor, so that its
  // overrides still answer.
  void Finish();

 private:
  bool started_ = false, finished_ = false;
};

// The selection of architectural objects: only their kinds are offered and
// picked, and Delete deletes nothing.
class TArchObjJelolTaszk : public TJelolTaszk {
 public:
  explicit TArchObjJelolTaszk(const std::string& prompt);
  ~TArchObjJelolTaszk() override { Finish(); }
  void Activate() override;
  bool FilterHasArchObjects() const override { return true; }
};

// The main window's selection tool button pressed or released; unset
// without a main window.
extern std::function<void(bool down)> SelectionToolButtonProc;

// One step of the nested loop: handles one message; false once the
// application is ending.
using TModalPump = std::function<bool()>;

// Runs the selection task that make gives as a modal selection: the palette
// saved, the task started locked, messages handled until it leaves the
// stack (as cancelled when the application ends). True when the user ended
// with OK. A call while one runs answers false at once, and so does a task
// that cannot start (the palette put back). pump: the application's by default.
bool RunModalSelection(const std::function<std::unique_ptr<TJelolTaszk>()>& make, const TModalPump& pump = {});

// The modal selection: true when the user ended with OK. A call while one
// runs answers false at once. pump: the application's by default.
bool SelectObjectsModal(const TObjKindSet& kinds, uint8_t flags, const std::string& prompt, bool clearAtStart,
                        bool clearAfterOK, bool clearAfterCancel, const TModalPump& pump = {});
// The modal selection of architectural objects; true for OK.
bool SelectArchObjectsModal(const std::string& prompt, const TModalPump& pump = {});
// The icon column's selection tool on a work page: the palette's kinds
// reset (loads offered on the geometry and loads pages only), then the tool
// at level 2 with the palette's filter, prompt 1433, cleared after Cancel
// only; nothing waits for it. False while a selection tool runs.
bool StartSelectionTool(int32_t page);
// Fills the task hook the Delete command (and later tools) call.
void InstallModalSelection();
