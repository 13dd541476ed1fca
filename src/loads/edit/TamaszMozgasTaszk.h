// The support displacement tool: prescribed translations and rotations of
// the selected nodal supports in the current load case, one record per
// support. All its work runs in Start through its modal dialog; each OK is
// one undo step named with the values, and the tool ends with nothing
// selected. A selection without a nodal support ends it at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/LoadDialogTaszk.h"
#include "loads/edit/TamaszMozgasLoads.h"

class TfrmTamaszMozgas;

class TTamaszMozgasTaszk : public TLoadDialogTaszk<TfrmTamaszMozgas, TTamaszMozgasValues> {
 public:
  explicit TTamaszMozgasTaszk(int32_t level);
  ~TTamaszMozgasTaszk() override;

  void Start() override;

  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  // Picks supports until one is picked or the pick is cancelled.
  bool RunLoadPick(int32_t code) override;
  // Fails (pick again) for a support without a displacement in the case.
  bool CopyFromPicked() override;

  // A nodal support is selected, through the modal selection when none
  // was; false when none is, or the tool ended meanwhile.
  bool EnsureSupportSelection();

  TTamaszMozgasLoads* Loads() const { return loads_.get(); }

 private:
  std::unique_ptr<TTamaszMozgasLoads> loads_;
};
