// The reinforcement parameter tool of every design code but the Dutch one:
// a one-shot tool that makes sure surface elements of the kinds the code
// designs are selected, shows the parameter dialog with what they share,
// lets the user take the parameters of a picked element or domain, writes
// the record in one undo step and turns the active view to the required
// reinforcement.
#pragma once

#include <cstdint>

#include "design/rcbeam/surface/VasParAssign.h"
#include "design/rcbeam/ui/VasParToolBase.h"

class TfrmVasPar;

class TVasParTaszk : public TVasParToolBase {
 public:
  explicit TVasParTaszk(int32_t level) : TVasParToolBase(level) {}

  TVasParMerged Merged;

  void Start() override;
  bool EditsCode(int32_t designCodeId) const override;

  void FillPresetLists(TfrmVasPar& dialog);
  void MergeSelection();
  void TransferToDialog(TfrmVasPar& dialog);
  // The parameters of the picked surface element or domain into the dialog;
  // false when it has none (or is of no surface kind).
  bool PickParams(TfrmVasPar& dialog);
};
