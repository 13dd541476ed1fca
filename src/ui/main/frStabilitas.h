// The parameters of a buckling run: the case whose loads are the reference
// loads, the number of buckling shapes and the limits of the eigenvalue
// solution. OK stores them in the model's parameter sets, which fill the
// dialog again for the same case.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/RunParamRecords.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"

class TKorvDataBase;

constexpr int32_t kStabilitasFormNumber = 29, kStabilitasHelpContext = 230;

class TfrmStabilitas : public TfrmDefault {
 public:
  TfrmStabilitas(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase);

  TLabel *laVezerles, *lbEset, *laFrekvDb, *laKonverg, *lbIteraciok, *lbSajatertekKonv, *lbSajatvektorKonv;
  TComboBox* cbEset;
  TTmrSpinEdit* edFrekvDb;
  TTmrEdit *edIter, *edSajatertekKonv, *edSajatvektorKonv;
  TButton *btnOK, *btnCancel;

  void FormCreate(TObject* Sender);
  void cbEsetChange(TObject* Sender);

  const std::vector<int32_t>& Cases() const { return cases_; }
  int32_t SelectedCase() const;
  TBucklingValues Values() const;
  void ShowValues(const TBucklingValues& v);

 private:
  TKorvDataBase& db_;
  int32_t viewCase_;
  std::vector<int32_t> cases_;
};

// Runs the dialog over the main window: a model without a case to take
// gets an error box and no dialog; on OK fills params and stores it with
// the model's parameter sets.
bool RunBucklingDialog(TKorvDataBase& db, TSzamParamRec& params);
