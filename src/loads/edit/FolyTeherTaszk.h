// The fluid load tool: the selected plates and shells of the current load
// case take the pressure of a liquid, given as two levels on a global axis
// and the pressure at each, as local loads normal to their surfaces. The
// dialog shows once; its OK is one undo step, which also removes every
// surface distributed load left without any intensity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/FolyTeherLoads.h"
#include "loads/edit/LoadDialogTaszk.h"

class TfrmFolyTeher;

class TFolyTeherTaszk : public TLoadDialogTaszk<TfrmFolyTeher, TFolyTeherValues> {
 public:
  explicit TFolyTeherTaszk(int32_t level);
  ~TFolyTeherTaszk() override;

  void Start() override;

  std::string UndoStepName() override;
  void ApplyLoads() override;

  // A plate or shell is selected, through the modal selection when none
  // was; false when none is, or the tool ended meanwhile.
  bool EnsureSurfaceSelection();

  TFolyTeherLoads* Loads() const { return loads_.get(); }

 private:
  std::unique_ptr<TFolyTeherLoads> loads_;
};
