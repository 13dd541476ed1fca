/*
 * Lets the user choose the settings of a vibration run and hands them back as a parameter record.
 * The handlers share one path: Choice() reads the controls into a TVibrationChoice, a rule
 * function changes that copy, and ShowChoice() writes it back. While the copy is written back
 * suppress_ is set, so that clicks caused by the dialog itself do not start the rules again.
 * FormCreate lists the cases before it selects one and recalls the stored set for it.
 * RunVibrationDialog shows the form and stores the result only after OK.
 */
#include "ui/main/frRezges.h"

#include <utility>
#include <string>

#include "analysis/VibrationModes.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/SettingsDialogFrame.h"
#include "ui/views/ScopeExit.h"

namespace {

enum TRezgesText : int32_t {
  kTextCaption = 4305,
  kTextModes = 4306,
  kTextEigenvalueLimit = 4307,
  kTextEigenvectorLimit = 4308,
  kTextFirstOrder = 4309,
  kTextSecondOrder = 4310,
  kTextLoadsToMasses = 4311,
  kTextConcentratedMasses = 4312,
  kTextMassesToLoads1 = 4313,
  kTextMassesOnly = 4314,
  kTextElementMasses = 4315,
  kTextMassesToLoads2 = 4316,
  kTextNoCase = 3910,
};

// The list's name of a case; the first entry, without a case, is the masses only.
std::string VibrationCaseName(int32_t caseId) {
  return caseId == 0 ? ProgramText(kTextNoCase) : RunCaseName(caseId);
}

}  // namespace

// The inherited MakeCaseControls and MakeLimitControls add the case and limit controls around the
// two panels built here. Handlers are attached last, when the controls they read exist.
TfrmRezges::TfrmRezges(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase)
    : TfrmEigenRun(AOwner, db, viewCase, "frmRezges", 424) {
  MakeCaseControls();
  // Radio buttons exclude each other within one parent. With a panel for each pair, choosing an
  // order leaves the choice between loads to masses and masses only as it is.
  pnlRend = MakeControl<TPanel>(this, this, "pnlRend", 8, 90, 414, 50);
  pnlRend->SetBevelOuter(TBevelCut::bvNone);
  rbElsorendu = MakeControl<TRadioButton>(this, pnlRend, "rbElsorendu", 8, 4, 300, 18);
  rbMasodrendu = MakeControl<TRadioButton>(this, pnlRend, "rbMasodrendu", 8, 26, 300, 18);
  pnlTomeg = MakeControl<TPanel>(this, this, "pnlTomeg", 8, 142, 414, 138);
  pnlTomeg->SetBevelOuter(TBevelCut::bvNone);
  rbTeherTomeg = MakeControl<TRadioButton>(this, pnlTomeg, "rbTeherTomeg", 8, 2, 390, 18);
  cbKoncTom1 = MakeControl<TCheckBox>(this, pnlTomeg, "cbKoncTom1", 28, 24, 380, 18);
  cbTomegTeherKonv1 = MakeControl<TCheckBox>(this, pnlTomeg, "cbTomegTeherKonv1", 28, 46, 380, 18);
  rbCsakTomeg = MakeControl<TRadioButton>(this, pnlTomeg, "rbCsakTomeg", 8, 70, 390, 18);
  cbElemTomegek = MakeControl<TCheckBox>(this, pnlTomeg, "cbElemTomegek", 28, 92, 380, 18);
  cbTomegTeherKonv2 = MakeControl<TCheckBox>(this, pnlTomeg, "cbTomegTeherKonv2", 28, 114, 380, 18);
  MakeLimitControls(286, 392);

  cbEset->OnChange = [this](TObject* s) { cbEsetChange(s); };
  rbElsorendu->OnClick = [this](TObject* s) { rbElsorenduClick(s); };
  rbCsakTomeg->OnClick = [this](TObject* s) { rbCsakTomegClick(s); };
  // These controls need no step of their own, so they share the handler that just runs the rules.
  // The first-order and masses-only buttons have extra effects and keep separate handlers.
  for (TControl* c : std::initializer_list<TControl*>{rbMasodrendu, rbTeherTomeg, cbKoncTom1, cbTomegTeherKonv1,
                                                      cbElemTomegek, cbTomegTeherKonv2})
    c->OnClick = [this](TObject* s) { rbTeherTomegClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmRezges::FormCreate(TObject*) {
  ShowSharedTexts(kRezgesHelpContext, kRezgesFormNumber, kTextCaption, kTextModes, kTextEigenvalueLimit,
                  kTextEigenvectorLimit);
  const std::pair<TControl*, int32_t> captions[] = {
      {rbElsorendu, kTextFirstOrder},       {rbMasodrendu, kTextSecondOrder},
      {rbTeherTomeg, kTextLoadsToMasses},   {cbKoncTom1, kTextConcentratedMasses},
      {cbTomegTeherKonv1, kTextMassesToLoads1}, {rbCsakTomeg, kTextMassesOnly},
      {cbElemTomegek, kTextElementMasses},  {cbTomegTeherKonv2, kTextMassesToLoads2}};
  for (const auto& [control, text] : captions) control->SetCaption(ProgramText(text));

  // Read once here and passed on by each Choice(), so the rules work with the state the model had
  // when the form was created.
  massesPresent_ = db_.Masses().Count() > 0;
  ListCases(VibrationRunCases(db_), VibrationCaseName);

  TVibrationChoice c;
  c.Modes = DefaultVibrationModes(db_);
  // The defaults are written without running the rules, because at this point no case has been
  // selected yet.
  suppress_ = true;
  ShowChoice(c);
  suppress_ = false;
  SelectInitialCase();
  // Called directly so that a set stored for the initial case replaces the defaults. RunRules
  // comes after it, since the handler does not call ApplyVibrationRules itself.
  cbEsetChange(cbEset);
  RunRules();
}

void TfrmRezges::FormShow(TObject* Sender) { TfrmDefault::FormShow(Sender); }

// Takes the enabled states along with the checks, because the rules read and change both in the
// same structure.
TVibrationChoice TfrmRezges::Choice() const {
  TVibrationChoice c;
  // An index of -1, with nothing selected, counts as the first entry too.
  c.FirstEntry = cbEset->ItemIndex() <= 0;
  c.MoreThanOneItem = cbEset->Items()->Count() > 1;
  c.MassesPresent = massesPresent_;
  c.SecondOrder = rbMasodrendu->Checked();
  c.LoadsToMasses = rbTeherTomeg->Checked();
  c.LoadsToMassesEnabled = rbTeherTomeg->Enabled();
  c.ConcentratedMasses = cbKoncTom1->Checked();
  c.ConcentratedMassesEnabled = cbKoncTom1->Enabled();
  c.MassesToLoads1 = cbTomegTeherKonv1->Checked();
  c.MassesToLoads1Enabled = cbTomegTeherKonv1->Enabled();
  c.ElementMasses = cbElemTomegek->Checked();
  c.ElementMassesEnabled = cbElemTomegek->Enabled();
  c.MassesToLoads2 = cbTomegTeherKonv2->Checked();
  c.MassesToLoads2Enabled = cbTomegTeherKonv2->Enabled();
  const TBucklingValues v = EigenValues();
  c.Modes = v.Modes;
  c.Iterations = v.Iterations;
  c.EigenvalueLimit = v.EigenvalueLimit;
  c.EigenvectorLimit = v.EigenvectorLimit;
  return c;
}

// Writes back the buttons, boxes and eigenvalue fields, but not the selected case. A caller that
// wants another case must set cbEset itself. ShowChoice does not touch suppress_, so the callers
// set it around the call.
void TfrmRezges::ShowChoice(const TVibrationChoice& c) {
  (c.SecondOrder ? rbMasodrendu : rbElsorendu)->SetChecked(true);
  (c.LoadsToMasses ? rbTeherTomeg : rbCsakTomeg)->SetChecked(true);
  rbTeherTomeg->SetEnabled(c.LoadsToMassesEnabled);
  const std::pair<TCheckBox*, std::pair<bool, bool>> boxes[] = {
      {cbKoncTom1, {c.ConcentratedMasses, c.ConcentratedMassesEnabled}},
      {cbTomegTeherKonv1, {c.MassesToLoads1, c.MassesToLoads1Enabled}},
      {cbElemTomegek, {c.ElementMasses, c.ElementMassesEnabled}},
      {cbTomegTeherKonv2, {c.MassesToLoads2, c.MassesToLoads2Enabled}}};
  for (const auto& [box, state] : boxes) {
    box->SetChecked(state.first);
    box->SetEnabled(state.second);
  }
  ShowEigenValues(TBucklingValues{c.Modes, c.Iterations, c.EigenvalueLimit, c.EigenvectorLimit});
}

void TfrmRezges::RunRules() {
  // A click raised by ShowChoice ends here. Without this test the rules would run on controls that
  // are only partly updated.
  if (suppress_) return;
  suppress_ = true;
  TVibrationChoice c = Choice();
  ApplyVibrationRules(c);
  ShowChoice(c);
  suppress_ = false;
}

// Recalls the parameters stored for the selected case and the order shown now. With first order
// checked it searches for atVibration1, otherwise for atVibration2, so one case can have a set for
// each order.
void TfrmRezges::cbEsetChange(TObject*) {
  const TDBSzamParamList& sets = db_.AnalysisParams();
  const uint8_t order = rbElsorendu->Checked() ? atVibration1 : atVibration2;
  TSzamParamRec stored{};
  // An index of 0 or less means no stored set. VibrationCaseChanged then gets a null pointer and
  // still runs, so a case without a set is handled too.
  const int64_t i = sets.FindParams(order, SelectedCase());
  const bool found = i > 0 && sets.GetParams(i, stored);
  suppress_ = true;
  TVibrationChoice c = Choice();
  VibrationCaseChanged(found ? &stored : nullptr, c);
  ShowChoice(c);
  suppress_ = false;
}

// Applies what choosing first order brings with it. Second order goes through RunRules instead.
void TfrmRezges::rbElsorenduClick(TObject*) {
  if (suppress_) return;
  suppress_ = true;
  TVibrationChoice c = Choice();
  VibrationFirstOrderChosen(c);
  ShowChoice(c);
  suppress_ = false;
}

void TfrmRezges::rbCsakTomegClick(TObject*) {
  if (suppress_) return;
  suppress_ = true;
  TVibrationChoice c = Choice();
  // A true result asks for the first entry, the one without a case. It is set here because
  // ShowChoice does not write the case.
  if (VibrationMassesOnlyChosen(c)) cbEset->SetItemIndex(0);
  ShowChoice(c);
  suppress_ = false;
}

void TfrmRezges::rbTeherTomegClick(TObject*) { RunRules(); }

// ---- the runner ----------------------------------------------------------------------------

bool RunVibrationDialog(TKorvDataBase& db, TSzamParamRec& params) {
  uint8_t viewCaseKind = 0;
  int32_t viewCase = 0;
  ActiveViewCase(viewCaseKind, viewCase);
  TfrmRezges* dialog = NewForm<TfrmRezges>(frmKorv, db, viewCase);
  // Frees the form on every way out. The choice and the case are read from the controls before
  // that, while the form still exists.
  TScopeExit freed{[dialog] { dialog->Free(); }};
  // Any result but mrOk leaves params and the stored sets unchanged.
  if (dialog->ShowModal() != mrOk) return false;
  FillVibrationRecord(dialog->Choice(), dialog->SelectedCase(), params);
  db.AnalysisParams().StoreParams(params);
  return true;
}
