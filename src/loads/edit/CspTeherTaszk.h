// The node load tool: forces and moments on the selected nodes in the
// current load case, in the global system or along a reference. All its
// work runs in Start through its modal dialog; each OK is one undo step
// named with the values, and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/CspTeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"

class TfrmCspTeher;

class TCspTeherTaszk : public TLoadDialogTaszk<TfrmCspTeher, TCspTeherValues> {
 public:
  explicit TCspTeherTaszk(int32_t level);
  ~TCspTeherTaszk() override;

  void Start() override;

  // --- the steps of the dialog loop ---
  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  // Code 2 picks a node load; code 3 picks the reference until a usable one
  // is picked or the pick is cancelled.
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A node is selected, through the modal selection when none was; false
  // when none is, or the tool ended meanwhile.
  bool EnsureNodeSelection();

  TCspTeherLoads* Loads() const { return loads_.get(); }
  bool NoSelection = false;

 private:
  bool PickReference();

  std::unique_ptr<TCspTeherLoads> loads_;
};
