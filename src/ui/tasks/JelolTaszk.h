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

 private:
  // Ends the task with a result on the palette.
  void EndWith(uint8_t result);
};

// The main window's selection tool button pressed or released; unset
// without a main window.
extern std::function<void(bool down)> SelectionToolButtonProc;

// One step of the nested loop: handles one message; false once the
// application is ending.
using TModalPump = std::function<bool()>;

// The modal selection: true when the user ended with OK. A call while one
// runs answers false at once. pump: the application's by default.
bool SelectObjectsModal(const TObjKindSet& kinds, uint8_t flags, const std::string& prompt, bool clearAtStart,
                        bool clearAfterOK, bool clearAfterCancel, const TModalPump& pump = {});
// The icon column's selection tool: the palette's filter, prompt 1433,
// cleared after Cancel only; nothing waits for it.
bool StartSelectionTool();
// Fills the task hook the Delete command (and later tools) call.
void InstallModalSelection();
