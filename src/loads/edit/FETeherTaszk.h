// The surface edge load tool: line loads along the selected ribs and element
// edge lines in the current load case, each stored in the edge load record
// of the surface element that carries the line. All its work runs in Start
// through its modal dialog; each OK is one undo step named with the values,
// and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/FETeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"
#include "loads/edit/frmFelMegTeh.h"

class TFETeherTaszk : public TLoadDialogTaszk<TfrmFelElTeh, TSurfaceLoadDialogValues> {
 public:
  explicit TFETeherTaszk(int32_t level);
  ~TFETeherTaszk() override;

  void Start() override;

  // --- the steps of the dialog loop ---
  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A rib or element edge line is selected, through the modal selection
  // when none was; false when none is, or the tool ended meanwhile.
  bool EnsureEdgeSelection();

  TFETeherLoads* Loads() const { return loads_.get(); }
  bool NothingSelected = false;

 private:
  std::unique_ptr<TFETeherLoads> loads_;
};
