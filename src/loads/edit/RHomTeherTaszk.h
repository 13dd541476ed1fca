// The bar thermal load tool: a uniform temperature on trusses, or a
// reference and two face temperatures on beams and ribs, for the selected
// bars of the current load case, one load per bar. All its work runs in
// Start through its modal dialog; each OK is one undo step named with the
// values, and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/RHomTeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"

class TfrmRudHomTeh;

class TRHomTeherTaszk : public TLoadDialogTaszk<TfrmRudHomTeh, TRHomTeherValues> {
 public:
  explicit TRHomTeherTaszk(int32_t level);
  ~TRHomTeherTaszk() override;

  void Start() override;

  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A truss, beam or rib is selected, through the modal selection when none
  // was; false when none is, or the tool ended meanwhile.
  bool EnsureBarSelection();

  TRHomTeherLoads* Loads() const { return loads_.get(); }

 private:
  std::unique_ptr<TRHomTeherLoads> loads_;
};
