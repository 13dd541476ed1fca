// The surface thermal load tool: a reference temperature and the
// temperatures of the two faces of the selected surface elements and
// domains of the current load case, one load per element or domain. All its
// work runs in Start through its modal dialog; each OK is one undo step
// named with the values, and the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/FHomTeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"

class TfrmFelHomTeh;

class TFHomTeherTaszk : public TLoadDialogTaszk<TfrmFelHomTeh, TFHomTeherValues> {
 public:
  explicit TFHomTeherTaszk(int32_t level);
  ~TFHomTeherTaszk() override;

  void Start() override;

  std::string CheckModify() override;
  std::string UndoStepName() override;
  void ApplyLoads() override;
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A surface element or domain is selected, through the modal selection
  // when none was, and the selections of domains and their elements agree;
  // false when none is, or the tool ended meanwhile.
  bool EnsureSurfaceSelection();

  TFHomTeherLoads* Loads() const { return loads_.get(); }

 private:
  std::unique_ptr<TFHomTeherLoads> loads_;
};
