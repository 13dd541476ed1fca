// The bar concentrated load tool: concentrated forces and moments at a point
// of the selected beams in the current load case, or on the one load it was
// opened for. All its work runs in Start through its modal dialog; each OK
// is one undo step named with the values, and the tool ends with nothing
// selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/RKTeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"

class TfrmRudKoncTeh;

class TRKTeherTaszk : public TLoadDialogTaszk<TfrmRudKoncTeh, TRKTeherValues> {
 public:
  // load: the one load to edit (a double-click on it), 0 for the selection.
  TRKTeherTaszk(int32_t level, int32_t load = 0);
  ~TRKTeherTaszk() override;

  void Start() override;

  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A beam is selected, through the modal selection when none was; false
  // when none is, or the tool ended meanwhile.
  bool EnsureBarSelection();

  TRKTeherLoads* Loads() const { return loads_.get(); }
  int32_t GivenLoad;
  bool NoSelection = false;

 private:
  std::unique_ptr<TRKTeherLoads> loads_;
};
