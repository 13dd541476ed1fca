// The steel design parameter tool: a one-shot tool that makes sure bars are
// selected, cuts them into member chains, shows the parameter dialog filled
// from the members the selection already belongs to (or the defaults), lets
// the user take the parameters of a picked bar, and on OK replaces those
// members by one new member per chain, all with the dialog's record, in one
// undo step.
#pragma once

#include <cstdint>
#include <string>

#include "design/steel/AcelParAssign.h"
#include "edit/elements/ElemTaszk.h"

class TKorvDataBase;
class TfrmAcPar;

class TAcelParTaszk : public TElemTaszk {
 public:
  explicit TAcelParTaszk(int32_t level);
  ~TAcelParTaszk() override;

  int32_t ParamCount = 9;  // the design code's parameter controls
  int32_t PickedLine = 0;
  bool Cancelled = false;  // nothing to work on
  TAcParMerged Merged;
  std::string Description;  // of the record applied last
  int32_t Created = 0;      // members made by the last apply

  void Start() override;
  void Cancel() override;

  TKorvDataBase* Model() const;
  // Value lists, merged values, material and section into the dialog.
  void FillDialog(TfrmAcPar& dialog);
  // Lets the user pick bars until one with a member is picked (its record
  // goes into the dialog) or nothing is; false when the tool ended.
  bool TakeFromElement(TfrmAcPar& dialog);
  // The undo step and the members of the dialog's record.
  void Accept(TfrmAcPar& dialog);

 private:
  // A bar of the selection exists, after asking for one when none is
  // selected; false when the tool is to end.
  bool EnsureSelection();
};
