// The surface distributed load tool: distributed loads on the selected
// surface elements and domains of the current load case, with the values at
// every corner, global along the surface, global on the projection or
// local. All its work runs in Start through its modal dialog; each OK is one
// undo step named with the values, and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/FMTeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"
#include "loads/edit/frmFelMegTeh.h"

class TFMTeherTaszk : public TLoadDialogTaszk<TfrmFelMegTeh, TSurfaceLoadDialogValues> {
 public:
  explicit TFMTeherTaszk(int32_t level);
  ~TFMTeherTaszk() override;

  void Start() override;

  // --- the steps of the dialog loop ---
  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A surface element or domain is selected, through the modal selection
  // when none was, and a domain goes with its elements; false when nothing
  // is, or the tool ended meanwhile.
  bool EnsureSurfaceSelection();

  TFMTeherLoads* Loads() const { return loads_.get(); }
  bool NothingSelected = false;

 private:
  std::unique_ptr<TFMTeherLoads> loads_;
};
