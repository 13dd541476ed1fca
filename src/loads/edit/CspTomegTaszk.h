// The node mass tool: lumped masses in global X, Y and Z on the selected
// nodes. All its work runs in Start through its modal dialog; each OK is one
// undo step named with the values, after which the active view shows the
// mass symbols, and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/CspTomegMasses.h"
#include "loads/edit/TeherTaszk.h"

class TfrmTomeg;

class TCspTomegTaszk : public TTeherTaszk {
 public:
  explicit TCspTomegTaszk(int32_t level);
  ~TCspTomegTaszk() override;

  void Start() override;

  // --- the steps of the dialog loop ---
  int32_t ShowLoadDialog(bool again) override;
  void ReadDialog() override;
  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  // Picks nodes until one with a mass is picked or the pick is cancelled.
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  bool EnsureNodeSelection();

  TfrmTomeg* Dialog() const { return dialog_; }
  TCspTomegMasses* Masses() const { return masses_.get(); }
  TCspTomegValues Values;
  bool NoSelection = false;

 private:
  std::unique_ptr<TCspTomegMasses> masses_;
  TfrmTomeg* dialog_ = nullptr;
};
