// The nodal degrees-of-freedom tool: which degrees of freedom of the
// selected nodes (and of the ribs and edge lines, whose codes pass to the
// nodes meshed on them) are constrained, and their prescribed displacements,
// through the degrees-of-freedom dialog; one undo step, opened right before
// the apply.
#pragma once

#include <cstdint>

#include "edit/elements/FeluletTaszk.h"

class TfrmSzabFok;
struct TDofSurvey;

class TSzabFokTaszk : public TEDefTaszk {
 public:
  explicit TSzabFokTaszk(int32_t level = kLevelTool);
  void Start() override;

 private:
  void SetCaption(TfrmSzabFok& dialog, const TDofSurvey& s);
  void ShowPicked(TfrmSzabFok& dialog);
  void ApplyAndCommit(TfrmSzabFok& dialog);
};
