#include "ui/main/frStabilitas.h"

#include <algorithm>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "ui/controls/DialogLook.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/SettingsDialogFrame.h"
#include "ui/views/ScopeExit.h"

namespace {

enum TStabilitasText : int32_t {
  kTextControl = 1245,
  kTextCase = 1246,
  kTextIterations = 1252,
  kTextConvergence = 1255,
  kTextCaption = 4630,
  kTextShapes = 4631,
  kTextEigenvalueLimit = 4632,
  kTextEigenvectorLimit = 4633,
  kTextOK = 220,
  kTextCancel = 221,
};

}  // namespace

TfrmStabilitas::TfrmStabilitas(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase)
    : TfrmDefault(AOwner), db_(db), viewCase_(viewCase) {
  SetName("frmStabilitas");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(430);
  SetClientHeight(232);
  const int field = 300, fieldWidth = 120;
  laVezerles = MakeControl<TLabel>(this, this, "laVezerles", 8, 8, 300, 16);
  lbEset = MakeControl<TLabel>(this, this, "lbEset", 16, 34, 100, 16);
  cbEset = MakeControl<TComboBox>(this, this, "cbEset", 120, 30, 300, 22);
  cbEset->SetStyle(TComboBoxStyle::csDropDownList);
  laFrekvDb = MakeControl<TLabel>(this, this, "laFrekvDb", 16, 64, 260, 16);
  edFrekvDb = MakeControl<TTmrSpinEdit>(this, this, "edFrekvDb", field, 60, fieldWidth, 22);
  laKonverg = MakeControl<TLabel>(this, this, "laKonverg", 8, 96, 300, 16);
  lbIteraciok = MakeControl<TLabel>(this, this, "lbIteraciok", 16, 120, 270, 16);
  edIter = MakeControl<TTmrEdit>(this, this, "edIter", field, 116, fieldWidth, 22);
  lbSajatertekKonv = MakeControl<TLabel>(this, this, "lbSajatertekKonv", 16, 146, 270, 16);
  edSajatertekKonv = MakeControl<TTmrEdit>(this, this, "edSajatertekKonv", field, 142, fieldWidth, 22);
  lbSajatvektorKonv = MakeControl<TLabel>(this, this, "lbSajatvektorKonv", 16, 172, 270, 16);
  edSajatvektorKonv = MakeControl<TTmrEdit>(this, this, "edSajatvektorKonv", field, 168, fieldWidth, 22);
  btnOK = MakeControl<TButton>(this, this, "btnOK", 262, 200, 75, 25);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = MakeControl<TButton>(this, this, "btnCancel", 345, 200, 75, 25);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  edFrekvDb->SetEditType(edtInteger);
  edFrekvDb->SetMinValue(kMinModes);
  edFrekvDb->SetMaxValue(kMaxModes);
  edIter->SetEditType(edtInteger);
  edIter->MinValue = kMinEigenIterations, edIter->MaxValue = kMaxEigenIterations;
  for (TTmrEdit* e : {edSajatertekKonv, edSajatvektorKonv}) {
    e->SetEditType(edtFloat);
    e->MinValue = kMinEigenLimit;
  }
  edSajatertekKonv->MaxValue = kMaxEigenvalueLimit;
  edSajatvektorKonv->MaxValue = kMaxEigenvectorLimit;
  ClampOnLimits(edFrekvDb);
  for (TTmrEdit* e : {edIter, edSajatertekKonv, edSajatvektorKonv}) ClampOnLimits(e);
  cbEset->OnChange = [this](TObject* s) { cbEsetChange(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TfrmStabilitas::FormCreate(TObject*) {
  HelpContext = kStabilitasHelpContext;
  SetFormNumber(kStabilitasFormNumber);
  AssignDialogFont(Font());
  Font().Changed();
  SetCaption(ProgramText(kTextCaption));
  const std::pair<TControl*, int32_t> captions[] = {
      {laVezerles, kTextControl},           {lbEset, kTextCase},
      {laFrekvDb, kTextShapes},             {laKonverg, kTextConvergence},
      {lbIteraciok, kTextIterations},       {lbSajatertekKonv, kTextEigenvalueLimit},
      {lbSajatvektorKonv, kTextEigenvectorLimit}, {btnOK, kTextOK},
      {btnCancel, kTextCancel}};
  for (const auto& [control, text] : captions) control->SetCaption(ProgramText(text));
  for (TLabel* heading : {laVezerles, laKonverg}) {
    heading->Font().Style = fsBold;
    heading->Font().Changed();
  }
  cases_ = BucklingRunCases(db_);
  for (const int32_t id : cases_) cbEset->Items()->AddObject(RunCaseName(id), CaseObject(id));
  ShowValues(TBucklingValues{});
  const int32_t first = InitialEigenCase(cases_, viewCase_);
  for (int i = 0; i < cbEset->Items()->Count(); ++i)
    if (ObjectCase(cbEset->Items()->Objects(i)) == first) cbEset->SetItemIndex(i);
  cbEsetChange(cbEset);
}

int32_t TfrmStabilitas::SelectedCase() const {
  const int i = cbEset->ItemIndex();
  return i < 0 ? 0 : ObjectCase(cbEset->Items()->Objects(i));
}

TBucklingValues TfrmStabilitas::Values() const {
  TBucklingValues v;
  v.Modes = std::clamp(edFrekvDb->ValueInt(), kMinModes, kMaxModes);
  v.Iterations = std::clamp(edIter->ValueInt(), kMinEigenIterations, kMaxEigenIterations);
  v.EigenvalueLimit = std::clamp(edSajatertekKonv->ValueExt(), kMinEigenLimit, kMaxEigenvalueLimit);
  v.EigenvectorLimit = std::clamp(edSajatvektorKonv->ValueExt(), kMinEigenLimit, kMaxEigenvectorLimit);
  return v;
}

void TfrmStabilitas::ShowValues(const TBucklingValues& v) {
  edFrekvDb->SetValueInt(v.Modes);
  edIter->SetValueInt(v.Iterations);
  edSajatertekKonv->SetValueExt(v.EigenvalueLimit);
  edSajatvektorKonv->SetValueExt(v.EigenvectorLimit);
}

void TfrmStabilitas::cbEsetChange(TObject*) {
  if (cbEset->ItemIndex() < 0) return;
  const TDBSzamParamList& sets = db_.AnalysisParams();
  TSzamParamRec stored{};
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
  if (dialog->Cases().empty()) {
    ShowError("Hiba|" + ProgramText(kTextNoBucklingCase));
    return false;
  }
  if (dialog->ShowModal() != mrOk) return false;
  FillBucklingRecord(dialog->Values(), dialog->SelectedCase(), params);
  db.AnalysisParams().StoreParams(params);
  return true;
}
