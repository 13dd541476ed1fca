// The parameters of a vibration run: the case whose loads may become masses
// (or masses only), first or second order, how the masses are formed, the
// number of modes and the limits of the eigenvalue solution. OK stores them
// in the model's parameter sets, which fill the dialog again per order and
// case.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/RunParamRecords.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/main/EigenRunDialog.h"

class TKorvDataBase;

constexpr int32_t kRezgesFormNumber = 28, kRezgesHelpContext = 229;

class TfrmRezges : public TfrmEigenRun {
 public:
  TfrmRezges(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase);

  // The order and the mass options are two groups of radio buttons.
  TPanel *pnlRend, *pnlTomeg;
  TRadioButton *rbElsorendu, *rbMasodrendu, *rbTeherTomeg, *rbCsakTomeg;
  TCheckBox *cbKoncTom1, *cbTomegTeherKonv1, *cbElemTomegek, *cbTomegTeherKonv2;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void cbEsetChange(TObject* Sender);
  void rbElsorenduClick(TObject* Sender);
  void rbCsakTomegClick(TObject* Sender);
  // Also the handler of the order's second button and of every mass box.
  void rbTeherTomegClick(TObject* Sender);

  // What the controls hold, and the controls set to a choice (without
  // running the rules).
  TVibrationChoice Choice() const;
  void ShowChoice(const TVibrationChoice& c);

 private:
  void RunRules();
  bool suppress_ = false;
  bool massesPresent_ = false;
};

// Runs the dialog over the main window; on OK fills params (byte 0 becomes
// 3 for second order) and stores it with the model's parameter sets.
bool RunVibrationDialog(TKorvDataBase& db, TSzamParamRec& params);
