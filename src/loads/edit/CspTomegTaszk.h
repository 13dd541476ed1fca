// The node mass tool: lumped masses in global X, Y and Z on the selected
// nodes. All its work runs in Start through its modal dialog; each OK is one
// undo step named with the values, after which the active view shows the
// mass symbols, and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/CspTomegMasses.h"
#include "loads/edit/LoadDialogTaszk.h"

class TfrmTomeg;

class TCspTomegTaszk : public TLoadDialogTaszk<TfrmTomeg, TCspTomegValues> {
 public:
  explicit TCspTomegTaszk(int32_t level);
  ~TCspTomegTaszk() override;

  void Start() override;

  // --- the steps of the dialog loop ---
  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  // Picks nodes until one with a mass is picked or the pick is cancelled.
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  bool EnsureNodeSelection();

  TCspTomegMasses* Masses() const { return masses_.get(); }
  bool NoSelection = false;

 private:
  std::unique_ptr<TCspTomegMasses> masses_;
};
