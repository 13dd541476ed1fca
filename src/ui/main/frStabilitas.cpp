/*
 * Asks for the case, the number of shapes and the limits of a buckling run, on top of the case and
 * limit controls inherited from TfrmEigenRun. Defaults are shown first, then a set stored for the
 * selected case is laid over them. The runner stores the values only after OK.
 */
#include "ui/main/frStabilitas.h"

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RunDialogParts.h"
#include "ui/views/ScopeExit.h"

namespace {

enum TStabilitasText : int32_t {
  kTextCaption = 4630,
  kTextShapes = 4631,
  kTextEigenvalueLimit = 4632,
  kTextEigenvectorLimit = 4633,
};

}  // namespace

TfrmStabilitas::TfrmStabilitas(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase)
    : TfrmEigenRun(AOwner, db, viewCase, "frmStabilitas", 232) {
  MakeCaseControls();
  MakeLimitControls(96, 200);
  cbEset->OnChange = [this](TObject* s) { cbEsetChange(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TfrmStabilitas::FormCreate(TObject*) {
  ShowSharedTexts(kStabilitasHelpContext, kStabilitasFormNumber, kTextCaption, kTextShapes, kTextEigenvalueLimit,
                  kTextEigenvectorLimit);
  ListCases(BucklingRunCases(db_), RunCaseName);
  // The defaults must come before the recall. A case without a stored set changes nothing, and
  // would otherwise leave the fields unfilled.
  ShowValues(TBucklingValues{});
  SelectInitialCase();
  cbEsetChange(cbEset);
}

void TfrmStabilitas::cbEsetChange(TObject*) {
  if (cbEset->ItemIndex() < 0) return;
  const TDBSzamParamList& sets = db_.AnalysisParams();
  TSzamParamRec stored{};
  // Starts from the values on screen and lets the stored record change them. When nothing is
  // found, the fields keep what the previous case showed.
  if (const int64_t i = sets.FindParams(atBuckling, SelectedCase()); i > 0 && sets.GetParams(i, stored)) {
    TBucklingValues v = Values();
    RecallBucklingValues(stored, v);
    ShowValues(v);
  }
}

// ---- the runner ----------------------------------------------------------------------------

bool RunBucklingDialog(TKorvDataBase& db, TSzamParamRec& params) {
  uint8_t viewCaseKind = 0;
  int32_t viewCase = 0;
  ActiveViewCase(viewCaseKind, viewCase);
  TfrmStabilitas* dialog = NewForm<TfrmStabilitas>(frmKorv, db, viewCase);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  // The form lists the cases while it is being created, so an empty list is known before anything
  // is shown.
  if (dialog->Cases().empty()) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextNoBucklingCase));
    return false;
  }
  if (dialog->ShowModal() != mrOk) return false;
  FillBucklingRecord(dialog->Values(), dialog->SelectedCase(), params);
  db.AnalysisParams().StoreParams(params);
  return true;
}
