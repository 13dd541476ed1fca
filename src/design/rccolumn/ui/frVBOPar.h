// The column parameter dialog of the column window: stirrup spacing,
// concrete and rebar steel of the design code, buckling factors, member
// length and n_col, and for the Romanian code its hardening switch and the
// concrete's working-condition factor. It edits copies of the working column
// section's record, the member's RC column record and the length, and hands
// them back on OK only. Every value must be above 0 to close with OK (also
// the hidden buckling values of the Romanian code). A grade of the code that
// the model does not hold yet is added to the model's tables only on OK.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TComboBox;
class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TNullMertek;
class TPageControl;
class TTabSheet;
class TTmrEdit;

class TfrmVBOPar : public TfrmPara {
 public:
  static constexpr int32_t kFormNumber = 62;
  static constexpr int32_t kHelpContext = 247;

  TfrmVBOPar(TComponent* AOwner, TDBSzabvanyObj* code);
  ~TfrmVBOPar() override;

  TFrameBox* fbOszlop = nullptr;
  TGroupBox* gbKengyelTav = nullptr;
  TLabelMertek* lblmKengyelTav = nullptr;
  TTmrEdit* teKengyelTav = nullptr;
  TCheckBox* cbFelkem = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet *pgMSz = nullptr, *pgSTAS = nullptr;
  TLabel *laAnyagokMSz = nullptr, *laAnyagokSTAS = nullptr;
  TComboBox *coBetonMSz = nullptr, *coBetonacelMSz = nullptr, *coBetoNSTAS = nullptr, *coBetonacelSTAS = nullptr;
  TLabelMertek *lmmbc = nullptr, *lmmbt = nullptr;
  TTmrEdit *tembc = nullptr, *tembt = nullptr;
  TGroupBox* gbKihajl = nullptr;
  TLabel* lblKihajlParam = nullptr;
  TLabelMertek *lmNuKy = nullptr, *lmNuKz = nullptr, *lmL = nullptr, *lmncol = nullptr;
  TTmrEdit *teNuKy = nullptr, *teNuKz = nullptr, *teL = nullptr, *tencol = nullptr;

  // Copies the three into the dialog and shows it modally; on OK copies the
  // edited values back and returns true; otherwise they are left as given.
  bool Execute(TColumnSectionRec& section, TLineRCParamRec& line, double& length);

  bool Romanian() const;
  // The six values checked before OK, in order: stirrup spacing, the two
  // buckling factors, length, and the Romanian factors.
  std::vector<TLabelMertek*> CheckedValues() const;

 private:
  void Shown();
  void CheckBeforeClose(bool& canClose);
  void Closed();
  TComboBox* ConcreteCombo() const;
  TComboBox* SteelCombo() const;
  int32_t ChosenConcrete(int32_t current);
  int32_t ChosenSteel(int32_t current);

  TDBSzabvanyObj* code_;
  TNullMertek* ratio_ = nullptr;
  std::vector<TDBSzabvanyObj::TComboEntry> concretes_, steels_;
  TColumnSectionRec section_{};
  TLineRCParamRec line_{};
  double length_ = 0;
};

// The parameter dialog over a column section's parameter block, as the
// column window calls it: true on OK with the edited block, line record and
// length; on Cancel all three are left as given.
bool RunColumnParameterDialog(TDBSzabvanyObj* code, TColumnParamBlock& block, TLineRCParamRec& line, double& length,
                              TComponent* owner = nullptr);
