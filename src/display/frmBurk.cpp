/*
 * Lets the user choose which static results are shown and hands the choice back through public
 * fields. The constructor builds the controls and their handlers, FormCreate sets the texts and
 * the height, and FormShow turns the fields into button states. Checking an analysis button
 * refills both lists through FillLists, so this has to happen before a case is looked up or the
 * critical combinations are asked for. The handlers of the three choice buttons switch off the
 * controls that do not apply, and FormClose writes the fields after OK.
 */
#include "display/frmBurk.h"

#include <initializer_list>
#include <vector>

#include "analysis/ErrorTranslator.h"
#include "display/BoldCaption.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "results/store/ResultSets.h"
#include "ui/controls/FrameBox.h"
#include "ui/views/ViewData.h"

namespace {

constexpr int kWidth = 380;

// The form is the owner and so frees the control; the parent only decides where it sits, and x and
// y count from the parent's corner.
template <class T>
T* Make(TfrmBurk* form, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// Checking a button runs its click handler, also when it was checked already.
void CheckAndClick(TRadioButton* b) {
  // Read before SetChecked, because afterwards the button is checked in either case. The extra
  // Click is left to the case where the state does not change, so that the handler does not run
  // twice.
  const bool was = b->Checked();
  b->SetChecked(true);
  if (was) b->Click();
}

// Gives null both when there are no result sets and when this one is absent, so callers test the
// pointer. The set stays owned by the database.
TStatikaIEredmObj* LinearSet(const TKorvDataBase& db) {
  const TResultSets* s = db.ResultSets();
  return s ? s->StatikaI.get() : nullptr;
}
TStatikaIIEredmObj* NonlinearSet(const TKorvDataBase& db) {
  const TResultSets* s = db.ResultSets();
  return s ? s->StatikaII.get() : nullptr;
}

}  // namespace

TfrmBurk::TfrmBurk(TComponent* AOwner, TKorvDataBase& db) : TfrmPara(AOwner), db_(db) {
  LinearFlags.Create();
  NonlinearFlags.Create();
  // Without an installed hook the dialog behaves as on the static page.
  PageKind = ResultPageTypeProc ? ResultPageTypeProc() : kStaticPage;
  SetClientWidth(kWidth);
  DrawBox1->SetVisible(false);
  rgVizsMod = Make<TGroupBox>(this, this, "rgVizsMod", 8, 4, 364, 46);
  rbLinear = Make<TRadioButton>(this, rgVizsMod, "rbLinear", 12, 20, 160, 20);
  rbNemLinear = Make<TRadioButton>(this, rgVizsMod, "rbNemLinear", 190, 20, 160, 20);
  pnKind = Make<TPanel>(this, this, "pnKind", 8, 56, 364, 232);
  pnKind->SetBevelOuter(TBevelCut::bvNone);
  rbEset = Make<TRadioButton>(this, pnKind, "rbEset", 4, 4, 200, 20);
  cbEset = Make<TComboBox>(this, pnKind, "cbEset", 22, 26, 338, 22);
  cbEset->SetStyle(TComboBoxStyle::csDropDownList);
  cbEset->SetDropDownCount(16);
  rbBurkolo = Make<TRadioButton>(this, pnKind, "rbBurkolo", 4, 56, 200, 20);
  clBurkolo = Make<TCheckListBox>(this, pnKind, "clBurkolo", 22, 78, 338, 104);
  cbOsszes = Make<TCheckBox>(this, pnKind, "cbOsszes", 22, 184, 200, 20);
  // The third state stands for "some rows checked"; UpdateAllBox sets it.
  cbOsszes->SetAllowGrayed(true);
  rbMertek = Make<TRadioButton>(this, pnKind, "rbMertek", 4, 208, 250, 20);
  pnErtek = Make<TPanel>(this, this, "pnErtek", 8, 292, 364, 46);
  pnErtek->SetBevelOuter(TBevelCut::bvNone);
  laErtek = Make<TLabel>(this, pnErtek, "laErtek", 4, 2, 200, 18);
  rbMin = Make<TRadioButton>(this, pnErtek, "rbMin", 4, 22, 96, 20);
  rbMax = Make<TRadioButton>(this, pnErtek, "rbMax", 102, 22, 96, 20);
  rbMinMax = Make<TRadioButton>(this, pnErtek, "rbMinMax", 200, 22, 162, 20);
  gbEC = Make<TGroupBox>(this, this, "gbEC", 8, 342, 364, 90);
  laECKombi = Make<TLabel>(this, gbEC, "laECKombi", 10, 14, 150, 18);
  rbRitka = Make<TRadioButton>(this, gbEC, "rbRitka", 10, 32, 160, 18);
  rbGyakori = Make<TRadioButton>(this, gbEC, "rbGyakori", 10, 50, 160, 18);
  rbKvazi = Make<TRadioButton>(this, gbEC, "rbKvazi", 10, 68, 160, 18);
  // The tags are picture indexes into fbEquations, in the order FormCreate loads the bitmaps. They
  // differ from the combination kinds of GetCombinationKind, where rbKvazi is 0, rbRitka 1 and
  // rbGyakori 2.
  rbRitka->Tag = 0;
  rbGyakori->Tag = 1;
  rbKvazi->Tag = 2;
  // Checked before the click handlers are attached, so no picture is chosen here; FormShow does
  // it.
  rbKvazi->SetChecked(true);
  fbEquations = Make<TFrameBox>(this, gbEC, "fbEquations", 176, 12, 180, 72);

  rbLinear->OnClick = [this](TObject* s) { rbLinearClick(s); };
  rbNemLinear->OnClick = [this](TObject* s) { rbNemLinearClick(s); };
  rbEset->OnClick = [this](TObject* s) { rbEsetClick(s); };
  rbBurkolo->OnClick = [this](TObject* s) { rbBurkoloClick(s); };
  rbMertek->OnClick = [this](TObject* s) { rbMertekClick(s); };
  clBurkolo->OnClick = [this](TObject* s) { clBurkoloClick(s); };
  clBurkolo->OnClickCheck = [this](TObject* s) { clBurkoloClickCheck(s); };
  cbOsszes->OnClick = [this](TObject* s) { cbOsszesClick(s); };
  for (TRadioButton* b : {rbRitka, rbGyakori, rbKvazi}) b->OnClick = [this](TObject* s) { RadioModClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmBurk::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  EurocodeGroup = IsEurocodeGroup(db_);
  gbEC->SetVisible(EurocodeGroup);
  // The lowest visible group sets the height: with gbEC 342 + 90 + 40 = 472, without it 292 + 46 +
  // 40 = 378. The two buttons are then placed from the bottom edge, so the height has to be set
  // first.
  const TControl* last = EurocodeGroup ? static_cast<TControl*>(gbEC) : pnErtek;
  SetClientHeight(last->Top() + last->Height() + 40);
  btnOK->SetBounds(kWidth - 178, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(kWidth - 90, ClientHeight() - 33, 82, 25);
  SetCaption(ProgramText(kTextCaption));
  rgVizsMod->SetCaption(ProgramText(kTextAnalysis));
  BoldCaption(rgVizsMod);
  rbLinear->SetCaption(ProgramText(kTextLinear));
  rbNemLinear->SetCaption(ProgramText(kTextNonlinear));
  rbBurkolo->SetCaption(ProgramText(kTextEnvelope));
  rbMertek->SetCaption(ProgramText(kTextCritical));
  rbEset->SetCaption(ProgramText(kTextCase));
  laErtek->SetCaption(ProgramText(kTextValues));
  BoldCaption(laErtek);
  rbMin->SetCaption(ProgramText(kTextMin));
  rbMax->SetCaption(ProgramText(kTextMax));
  rbMinMax->SetCaption(ProgramText(kTextMinMax));
  laECKombi->SetCaption(ProgramText(kTextCombination));
  BoldCaption(laECKombi);
  rbRitka->SetCaption(ProgramText(kTextRare));
  rbGyakori->SetCaption(ProgramText(kTextFrequent));
  rbKvazi->SetCaption(ProgramText(kTextQuasi));
  cbOsszes->SetCaption(ProgramText(kTextAll));
  if (EurocodeGroup) {
    fbEquations->LoadBitmaps({"EQRITKA", "EQGYAKORI", "EQKVAZIALLANDO"});
    SetCombinationKind(ModelCombinationKind(db_));
  }
  CheckClickGuard = false;
}

void TfrmBurk::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // Brings the picture in line with the checked button, whose click handler need not have run.
  for (TRadioButton* b : {rbRitka, rbGyakori, rbKvazi})
    if (b->Checked()) fbEquations->SetImageIndex(int(b->Tag));
  cbEset->Items()->Clear();
  clBurkolo->Items()->Clear();
  rows_ = {};
  const TStatikaIEredmObj* linear = LinearSet(db_);
  const TStatikaIIEredmObj* nonlinear = NonlinearSet(db_);
  rbNemLinear->SetEnabled(nonlinear && nonlinear->EntryCount() > 0);
  rbLinear->SetEnabled(linear && linear->EntryCount() > 0);
  // The click fills the lists even when the button was checked before, as when the form is shown
  // again. The search for ResultNumber and the availability tests below work on the result.
  CheckAndClick(AnalysisKind == kLinearStatic ? rbLinear : rbNemLinear);
  MinMaxSeparate = MinMaxSeparateOnPage(PageKind);
  if (!MinMaxSeparate) {
    rbMin->SetEnabled(false);
    rbMax->SetEnabled(false);
  }
  // Adjusted to the page before the branches below read it, so a kind kept from another page does
  // not decide the buttons.
  CaseKind = CaseKindForPage(CaseKind, PageKind);
  if (CaseKind == kCaseSingle) {
    rbEset->SetChecked(true);
    // Falls back to the first case when ResultNumber is not listed, and to -1 when the list is
    // empty.
    int index = cbEset->Items()->Count() > 0 ? 0 : -1;
    for (int i = 0; i < cbEset->Items()->Count(); ++i)
      if (StructItemValue(i) == ResultNumber) {
        index = i;
        break;
      }
    cbEset->SetItemIndex(index);
    SetListEnabled(false);
    for (TControl* c : std::initializer_list<TControl*>{laErtek, rbMin, rbMax, rbMinMax}) c->SetEnabled(false);
    SetEurocodeEnabled(false);
  } else if (CaseKind <= kEnvelopeBoth) {
    rbBurkolo->SetChecked(true);
    cbEset->SetEnabled(false);
    SetExtremesEnabled();
    SetEurocodeEnabled(false);
  } else {
    if (CriticalAvailable()) rbMertek->SetChecked(true);
    SetListEnabled(false);
    cbEset->SetEnabled(false);
    SetExtremesEnabled();
    SetEurocodeEnabled(true);
  }
  // The kinds after the single case come in threes: minimum, maximum, both. Kind 5 gives (5 - 1) %
  // 3 + 1 = 2, so rbMax is checked; the single case gives 0 and leaves the three buttons alone.
  const int32_t extreme = CaseKind == kCaseSingle ? 0 : (CaseKind - 1) % 3 + 1;
  if (extreme == 1) rbMin->SetChecked(true);
  else if (extreme == 2) rbMax->SetChecked(true);
  else if (extreme == 3) rbMinMax->SetChecked(true);
  // One of the three has to be checked, since FormClose reads "neither minimum nor maximum" as
  // both. If the page does not separate them, SetExtremesEnabled moves the choice to rbMinMax once
  // an envelope is chosen.
  if (!rbMin->Checked() && !rbMax->Checked() && !rbMinMax->Checked()) rbMin->SetChecked(true);
  rbMertek->SetEnabled(CriticalAvailable());
  rbBurkolo->SetEnabled(clBurkolo->Items()->Count() > 0);
  UpdateAllBox();
}

// The object slot of an item holds the result number itself, stored there by FillLists, and must
// not be used as a pointer. The index has to be a valid one.
int32_t TfrmBurk::StructItemValue(int index) const {
  return int32_t(reinterpret_cast<intptr_t>(cbEset->Items()->Objects(index)));
}

// Rebuilds rows_ and both lists together, so that row k of clBurkolo stays entry k of
// rows_.Envelope; FormClose depends on this when it stores the ticks. An absent or empty result
// set leaves everything empty.
void TfrmBurk::FillLists(bool nonlinear) {
  cbEset->Items()->Clear();
  clBurkolo->Items()->Clear();
  rows_ = {};
  if (nonlinear) {
    if (const TStatikaIIEredmObj* set = NonlinearSet(db_); set && set->EntryCount() > 0) {
      NonlinearCaseRows(*set, NonlinearFlags, rows_);
      rbNemLinear->SetChecked(true);
    }
  } else if (const TStatikaIEredmObj* set = LinearSet(db_); set && set->EntryCount() > 0) {
    LinearCaseRows(db_, *set, LinearFlags, rows_);
  }
  for (const TCaseRow& r : rows_.Cases)
    cbEset->Items()->AddObject(r.Text, reinterpret_cast<TObject*>(intptr_t(r.Value)));
  for (size_t k = 0; k < rows_.Envelope.size(); ++k) {
    const TCaseRow& r = rows_.Envelope[k];
    clBurkolo->Items()->AddObject(r.Text, reinterpret_cast<TObject*>(intptr_t(r.Value)));
    clBurkolo->SetChecked(int(k), rows_.Checked[k]);
  }
  // Preselects the first case; FormShow moves to the wanted one afterwards. Switching the analysis
  // kind by hand therefore starts at the first case again.
  cbEset->SetItemIndex(cbEset->Items()->Count() > 0 ? 0 : -1);
  UpdateAllBox();
}

// The ticks are read from LinearFlags again, so changes made in the list before switching away and
// back are not kept.
void TfrmBurk::rbLinearClick(TObject*) {
  if (rbLinear->Checked()) FillLists(false);
}
void TfrmBurk::rbNemLinearClick(TObject*) {
  if (rbNemLinear->Checked()) FillLists(true);
}

// Besides disabling the list this greys its text and drops the selected row, which leaves
// clBurkoloClick with index -1 and nothing to toggle.
void TfrmBurk::SetListEnabled(bool on) {
  clBurkolo->SetEnabled(on);
  clBurkolo->Font().Color = on ? clWindowText : clSilver;
  clBurkolo->Font().Changed();
  if (!on) clBurkolo->SetItemIndex(-1);
}

void TfrmBurk::SetEurocodeEnabled(bool on) {
  for (TControl* c : std::initializer_list<TControl*>{laECKombi, rbRitka, rbGyakori, rbKvazi}) c->SetEnabled(on);
}

// Minimum and maximum are open only where the page separates them. With both closed the choice is
// forced to rbMinMax, so that a disabled button never carries the choice.
void TfrmBurk::SetExtremesEnabled() {
  laErtek->SetEnabled(true);
  rbMin->SetEnabled(MinMaxSeparate);
  rbMax->SetEnabled(MinMaxSeparate);
  rbMinMax->SetEnabled(true);
  if (!rbMin->Enabled() && !rbMax->Enabled()) rbMinMax->SetChecked(true);
}

void TfrmBurk::rbEsetClick(TObject*) {
  cbEset->SetEnabled(true);
  SetListEnabled(false);
  for (TControl* c : std::initializer_list<TControl*>{rbMin, rbMax, rbMinMax, laErtek}) c->SetEnabled(false);
  SetEurocodeEnabled(false);
  UpdateAllBox();
}

void TfrmBurk::rbBurkoloClick(TObject*) {
  SetListEnabled(true);
  cbEset->SetEnabled(false);
  SetExtremesEnabled();
  SetEurocodeEnabled(false);
  UpdateAllBox();
}

// Without critical combinations the other controls keep their state, and only the "all" box is
// brought up to date.
void TfrmBurk::rbMertekClick(TObject*) {
  if (CriticalAvailable()) {
    cbEset->SetEnabled(false);
    SetListEnabled(false);
    SetExtremesEnabled();
    SetEurocodeEnabled(true);
  }
  UpdateAllBox();
}

void TfrmBurk::clBurkoloClickCheck(TObject*) { CheckClickGuard = true; }

// A click on the text of a row toggles it here. A click on its box has toggled it already and has
// set CheckClickGuard through clBurkoloClickCheck; toggling again would undo it. The guard serves
// one click and is then cleared.
void TfrmBurk::clBurkoloClick(TObject*) {
  const int i = clBurkolo->ItemIndex();
  if (!CheckClickGuard && i >= 0) clBurkolo->SetChecked(i, !clBurkolo->Checked(i));
  CheckClickGuard = false;
  UpdateAllBox();
}

// The grayed state counts as on, so a click that leads to it checks all rows. UpdateAllBox then
// replaces it by the state that fits the rows.
void TfrmBurk::cbOsszesClick(TObject*) {
  const bool on = cbOsszes->State() != TCheckBoxState::cbUnchecked;
  for (int i = 0; i < clBurkolo->Items()->Count(); ++i) clBurkolo->SetChecked(i, on);
  UpdateAllBox();
}

void TfrmBurk::RadioModClick(TObject* Sender) {
  if (auto* b = dynamic_cast<TRadioButton*>(Sender); b && b->Checked()) fbEquations->SetImageIndex(int(b->Tag));
}

// Also answers 2 when none of the three is checked. SetCombinationKind is the inverse and ignores
// values above 2.
uint8_t TfrmBurk::GetCombinationKind() const {
  if (rbKvazi->Checked()) return 0;
  if (rbRitka->Checked()) return 1;
  return 2;
}

void TfrmBurk::SetCombinationKind(uint8_t kind) {
  if (kind == 0) rbKvazi->SetChecked(true);
  else if (kind == 1) rbRitka->SetChecked(true);
  else if (kind == 2) rbGyakori->SetChecked(true);
}

// Depends on the analysis button now checked, so the answer can change when the user switches
// between linear and nonlinear.
bool TfrmBurk::CriticalAvailable() const {
  if (rbLinear->Checked()) return CriticalCombinationsAvailable(db_, kLinearStatic);
  if (rbNemLinear->Checked()) return CriticalCombinationsAvailable(db_, kNonlinearStatic);
  return false;
}

void TfrmBurk::UpdateAllBox() {
  const int n = clBurkolo->Items()->Count();
  int checked = 0;
  for (int i = 0; i < n; ++i) checked += clBurkolo->Checked(i) ? 1 : 0;
  // Setting the box's state by code would check or uncheck every row.
  TNotifyEvent click = std::move(cbOsszes->OnClick);
  // A moved-from handler is not certain to be empty, so it is cleared explicitly.
  cbOsszes->OnClick = nullptr;
  // Zero is tested first, so an empty list (0 of 0) shows unchecked and not checked. With 5 rows,
  // 3 ticks give the grayed state and 5 the checked one.
  cbOsszes->SetState(checked == 0 ? TCheckBoxState::cbUnchecked
                     : checked == n ? TCheckBoxState::cbChecked
                                    : TCheckBoxState::cbGrayed);
  cbOsszes->OnClick = std::move(click);
  cbOsszes->SetEnabled(clBurkolo->Enabled());
}

// An envelope without a ticked row cannot be accepted: the dialog stays open with a message and
// the base class is not asked. Cancel and the other two choices skip this test.
void TfrmBurk::FormCloseQuery(TObject* Sender, bool& CanClose) {
  if (ModalResult() == mrOk && rbBurkolo->Checked()) {
    bool any = false;
    for (int i = 0; i < clBurkolo->Items()->Count(); ++i) any = any || clBurkolo->Checked(i);
    if (!any) {
      CanClose = false;
      ShowError(ProgramText(kTextErrorTitle) + "|" + GetErrorText(kErrorEmptyEnvelope, 0, 0, "", &db_));
      return;
    }
  }
  TfrmPara::FormCloseQuery(Sender, CanClose);
}

void TfrmBurk::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // Leaving by any other way than OK keeps the caller's values as they were.
  if (ModalResult() != mrOk) return;
  std::vector<bool> checks;
  for (int i = 0; i < clBurkolo->Items()->Count(); ++i) checks.push_back(clBurkolo->Checked(i));
  // The ticks are stored whichever choice is active, so an envelope set up earlier survives
  // picking a single case. They go to the flags of the analysis kind whose rows are listed.
  if (rbLinear->Checked()) {
    StoreEnvelopeChecks(rows_, checks, LinearFlags);
    AnalysisKind = kLinearStatic;
  } else {
    StoreEnvelopeChecks(rows_, checks, NonlinearFlags);
    AnalysisKind = kNonlinearStatic;
  }
  const int32_t extreme = rbMin->Checked() ? 1 : rbMax->Checked() ? 2 : 3;
  if (rbEset->Checked()) {
    // With an empty list ResultNumber keeps its former value.
    if (cbEset->ItemIndex() >= 0) ResultNumber = StructItemValue(cbEset->ItemIndex());
    CaseKind = kCaseSingle;
  } else if (rbBurkolo->Checked()) {
    CaseKind = CaseKindOf(false, extreme);
  } else if (rbMertek->Checked()) {
    CaseKind = CaseKindOf(true, extreme);
  }
}

// Without a windowed owner the anchor is used as screen coordinates unchanged. The dialog opens 5
// pixels below the anchor and keeps its size.
void TfrmBurk::PlaceDefault() {
  const TWinControl* owner = dynamic_cast<const TWinControl*>(Owner());
  TPoint p{AnchorX, AnchorY};
  if (owner) p = owner->ClientToScreen(p);
  SetBounds(p.x, p.y + 5, Width(), Height());
}
