// The bar distributed load tool: distributed loads on the selected beams and
// ribs of the current load case, or on the one load it was opened for. All
// its work runs in Start through its modal dialog; each OK is one undo step
// named with the values, and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/RMTeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"

class TfrmRudMegTeh;

class TRMTeherTaszk : public TLoadDialogTaszk<TfrmRudMegTeh, TRMTeherValues> {
 public:
  // load: the one load to edit (a double-click on it), 0 for the selection.
  TRMTeherTaszk(int32_t level, int32_t load = 0);
  ~TRMTeherTaszk() override;

  void Start() override;

  // --- the steps of the dialog loop ---
  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A beam or rib is selected, through the modal selection when none was;
  // false when none is, or the tool ended meanwhile.
  bool EnsureBarSelection();

  TRMTeherLoads* Loads() const { return loads_.get(); }
  int32_t GivenLoad;
  bool NoSelection = false;

 private:
  std::unique_ptr<TRMTeherLoads> loads_;
};
