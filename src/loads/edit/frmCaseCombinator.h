// The combinator's dialog: each load case's group, the groups with their
// kind, whether their cases act one at a time and their factors, and the set
// of combinations to make. OK reads the cells into the combinator and makes
// the combinations; a cell that holds no valid value, settings the
// combinator refuses or too many combinations keep the dialog open with the
// reason shown, and nothing is changed.
#pragma once

#include <cstdint>
#include <vector>

#include "loads/data/CaseCombinator.h"
#include "platform/vcl/Form.h"

class TButton;
class TComboBox;
class TLabel;
class TStringGrid;

class TfrmCaseCombinator : public TForm {
 public:
  // Columns of the group grid after its number.
  enum TGroupColumn : int { gcKind = 1, gcOneAtATime, gcGammaSup, gcGammaInf, gcPsi0, gcPsi1, gcPsi2, gcCount };

  TfrmCaseCombinator(TComponent* AOwner, TCaseCombinator& combinator);

  TLabel* laSet;
  TComboBox* cbSet;  // the combination sets in the order of TCombinationSet
  TStringGrid* sgCases;   // rows 1..N: case, group
  TStringGrid* sgGroups;  // rows 1..G: group, TGroupColumn
  TButton* btnNewGroup;
  TButton* btnOK;
  TButton* btnCancel;

  // The combinations made by the last OK.
  const std::vector<TCaseFactors>& Generated() const { return generated_; }
  bool Accepted() const { return accepted_; }

  // Appends a variable group with the code's factors.
  void AddGroup();
  // OK: true when the cells were taken and the combinations made; else
  // the reason is shown and the combinator keeps its settings.
  bool Accept();

 private:
  void Build();
  void Fill();
  void ShowGroup(int row, const TCombinatorGroup& g);
  void Refuse(const std::string& message);

  TCaseCombinator& combinator_;
  std::vector<TCaseFactors> generated_;
  bool accepted_ = false;
};
