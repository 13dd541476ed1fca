// The reinforcement parameter tool of every design code but the Dutch one:
// a one-shot tool that makes sure surface elements of the kinds the code
// designs are selected, shows the parameter dialog with what they share,
// lets the user take the parameters of a picked element or domain, writes
// the record in one undo step and turns the active view to the required
// reinforcement.
#pragma once

#include <cstdint>
#include <string>

#include "design/rcbeam/surface/VasParAssign.h"
#include "edit/elements/ElemTaszk.h"

class TfrmVasPar;
class TKorvDataBase;

class TVasParTaszk : public TElemTaszk {
 public:
  explicit TVasParTaszk(int32_t level);
  ~TVasParTaszk() override;

  // The tool ended before its dialog: the selection is left alone.
  bool Aborted = true;
  uint8_t DesignedKinds = 0;  // bit k: the code designs surface kind k
  TVasParMerged Merged;
  std::string Description;

  void Start() override;
  void Cancel() override;

  bool PrepareSelection();
  void FillPresetLists(TfrmVasPar& dialog);
  void MergeSelection();
  void TransferToDialog(TfrmVasPar& dialog);
  // The parameters of the picked surface element or domain into the dialog;
  // false when it has none (or is of no surface kind).
  bool PickParams(TfrmVasPar& dialog);
  void ApplyParams(const TReinforcementParamRec& r);

  TKorvDataBase* Model() const;

 private:
  // OK: the undo step, the record written, the view turned to the results.
  void Accept(TfrmVasPar& dialog);
};
