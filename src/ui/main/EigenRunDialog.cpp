#include "ui/main/EigenRunDialog.h"

#include <algorithm>
#include <utility>

#include "foundation/settings/ShellHooks.h"
#include "ui/controls/DialogLook.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/SettingsDialogFrame.h"

namespace {

enum TEigenRunText : int32_t {
  kTextControl = 1245,
  kTextCase = 1246,
  kTextIterations = 1252,
  kTextConvergence = 1255,
  kTextOK = 220,
  kTextCancel = 221,
};

constexpr int kField = 300, kFieldWidth = 120;

}  // namespace

TfrmEigenRun::TfrmEigenRun(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase, const char* name,
                           int clientHeight)
    : TfrmDefault(AOwner), db_(db), viewCase_(viewCase) {
  SetName(name);
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(430);
  SetClientHeight(clientHeight);
}

void TfrmEigenRun::MakeCaseControls() {
  laVezerles = MakeControl<TLabel>(this, this, "laVezerles", 8, 8, 300, 16);
  lbEset = MakeControl<TLabel>(this, this, "lbEset", 16, 34, 100, 16);
  cbEset = MakeControl<TComboBox>(this, this, "cbEset", 120, 30, 300, 22);
  cbEset->SetStyle(TComboBoxStyle::csDropDownList);
  laFrekvDb = MakeControl<TLabel>(this, this, "laFrekvDb", 16, 64, 260, 16);
  edFrekvDb = MakeControl<TTmrSpinEdit>(this, this, "edFrekvDb", kField, 60, kFieldWidth, 22);
}

void TfrmEigenRun::MakeLimitControls(int top, int buttonsTop) {
  laKonverg = MakeControl<TLabel>(this, this, "laKonverg", 8, top, 300, 16);
  lbIteraciok = MakeControl<TLabel>(this, this, "lbIteraciok", 16, top + 24, 270, 16);
  edIter = MakeControl<TTmrEdit>(this, this, "edIter", kField, top + 20, kFieldWidth, 22);
  lbSajatertekKonv = MakeControl<TLabel>(this, this, "lbSajatertekKonv", 16, top + 50, 270, 16);
  edSajatertekKonv = MakeControl<TTmrEdit>(this, this, "edSajatertekKonv", kField, top + 46, kFieldWidth, 22);
  lbSajatvektorKonv = MakeControl<TLabel>(this, this, "lbSajatvektorKonv", 16, top + 76, 270, 16);
  edSajatvektorKonv = MakeControl<TTmrEdit>(this, this, "edSajatvektorKonv", kField, top + 72, kFieldWidth, 22);
  btnOK = MakeControl<TButton>(this, this, "btnOK", 262, buttonsTop, 75, 25);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = MakeControl<TButton>(this, this, "btnCancel", 345, buttonsTop, 75, 25);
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
}

void TfrmEigenRun::ShowSharedTexts(int32_t helpContext, int32_t formNumber, int32_t caption, int32_t modes,
                                   int32_t eigenvalueLimit, int32_t eigenvectorLimit) {
  HelpContext = helpContext;
  SetFormNumber(formNumber);
  AssignDialogFont(Font());
  Font().Changed();
  SetCaption(ProgramText(caption));
  const std::pair<TControl*, int32_t> captions[] = {
      {laVezerles, kTextControl},          {lbEset, kTextCase},
      {laFrekvDb, modes},                  {laKonverg, kTextConvergence},
      {lbIteraciok, kTextIterations},      {lbSajatertekKonv, eigenvalueLimit},
      {lbSajatvektorKonv, eigenvectorLimit}, {btnOK, kTextOK},
      {btnCancel, kTextCancel}};
  for (const auto& [control, text] : captions) control->SetCaption(ProgramText(text));
  for (TLabel* heading : {laVezerles, laKonverg}) {
    heading->Font().Style = fsBold;
    heading->Font().Changed();
  }
}

void TfrmEigenRun::ListCases(std::vector<int32_t> cases, std::string (*name)(int32_t caseId)) {
  cases_ = std::move(cases);
  for (const int32_t id : cases_) cbEset->Items()->AddObject(name(id), CaseObject(id));
}

void TfrmEigenRun::SelectInitialCase() {
  const int32_t first = InitialEigenCase(cases_, viewCase_);
  for (int i = 0; i < cbEset->Items()->Count(); ++i)
    if (ObjectCase(cbEset->Items()->Objects(i)) == first) cbEset->SetItemIndex(i);
}

int32_t TfrmEigenRun::SelectedCase() const {
  const int i = cbEset->ItemIndex();
  return i < 0 ? 0 : ObjectCase(cbEset->Items()->Objects(i));
}

TBucklingValues TfrmEigenRun::EigenValues() const {
  TBucklingValues v;
  v.Modes = std::clamp(edFrekvDb->ValueInt(), kMinModes, kMaxModes);
  v.Iterations = std::clamp(edIter->ValueInt(), kMinEigenIterations, kMaxEigenIterations);
  v.EigenvalueLimit = std::clamp(edSajatertekKonv->ValueExt(), kMinEigenLimit, kMaxEigenvalueLimit);
  v.EigenvectorLimit = std::clamp(edSajatvektorKonv->ValueExt(), kMinEigenLimit, kMaxEigenvectorLimit);
  return v;
}

void TfrmEigenRun::ShowEigenValues(const TBucklingValues& v) {
  edFrekvDb->SetValueInt(v.Modes);
  edIter->SetValueInt(v.Iterations);
  edSajatertekKonv->SetValueExt(v.EigenvalueLimit);
  edSajatvektorKonv->SetValueExt(v.EigenvectorLimit);
}
