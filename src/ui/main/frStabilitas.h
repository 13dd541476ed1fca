// The parameters of a buckling run: the case whose loads are the reference
// loads, the number of buckling shapes and the limits of the eigenvalue
// solution. OK stores them in the model's parameter sets, which fill the
// dialog again for the same case.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/RunParamRecords.h"
#include "ui/main/EigenRunDialog.h"

class TKorvDataBase;

constexpr int32_t kStabilitasFormNumber = 29, kStabilitasHelpContext = 230;

class TfrmStabilitas : public TfrmEigenRun {
 public:
  TfrmStabilitas(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase);

  void FormCreate(TObject* Sender);
  void cbEsetChange(TObject* Sender);

  TBucklingValues Values() const { return EigenValues(); }
  void ShowValues(const TBucklingValues& v) { ShowEigenValues(v); }
};

// Runs the dialog over the main window: a model without a case to take
// gets an error box and no dialog; on OK fills params and stores it with
// the model's parameter sets.
bool RunBucklingDialog(TKorvDataBase& db, TSzamParamRec& params);
