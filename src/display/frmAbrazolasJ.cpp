/*
 * Edits how results are displayed: load case, component, scale, display kind, shape, labels,
 * section lines and smoothing. FormCreate reads the first view's settings into Choice, and
 * FormShow puts them into the controls. Most handlers write straight back to Choice, while the
 * check boxes and section marks are gathered when the dialog closes with OK. FormCloseQuery then
 * compares and checks the result, and FormClose applies it to the views. The envelope flags are
 * edited in the form's own copies, LinearFlags and NonlinearFlags, until then.
 */
#include "display/frmAbrazolasJ.h"

#include <initializer_list>

#include "display/ResultCaseChoice.h"
#include "display/frmBurk.h"
#include "display/frmSimPar.h"
#include "display/frmViszony.h"
#include "foundation/settings/QuantityObjects.h"
#include "display/BoldCaption.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/ResultLabels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/ResultComponentCombo.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/StructCombo.h"

namespace {

// Sets both the client width and the button row: OK runs from 382 to 464 and Cancel from 470 to
// 552, which leaves a margin of 8.
constexpr int kWidth = 560;

// The form owns each control whatever its parent is; x and y count from the parent, so those
// inside a group box are relative to that box.
template <class T>
T* Make(TfrmAbrazolasJ* form, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// Combo items store a plain number in the object pointer. It is only converted back by ObjectValue
// and must not be dereferenced.
TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }
int32_t ObjectValue(const TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

}  // namespace

TfrmAbrazolasJ::TfrmAbrazolasJ(TComponent* AOwner, TKorvDataBase& db, std::vector<TViewData*> views,
                               int32_t pageKind)
    : TfrmPara(AOwner), db_(db), views_(std::move(views)), pageKind_(pageKind) {
  LinearFlags.Create();
  NonlinearFlags.Create();
  DrawBox1->SetVisible(false);
  SetClientWidth(kWidth);
  gbEset = Make<TGroupBox>(this, this, "gbEset", 8, 4, 270, 52);
  laEset = Make<TLabel>(this, gbEset, "laEset", 8, 22, 180, 18);
  btEset = Make<TButton>(this, gbEset, "btEset", 190, 18, 72, 24);
  laKomp = Make<TLabel>(this, this, "laKomp", 8, 62, 200, 18);
  scKomp = Make<TStructCombo>(this, this, "scKomp", 8, 80, 270, 22);
  scKomp->TreeHeight = 300;
  laLeptek = Make<TLabel>(this, this, "laLeptek", 8, 108, 200, 18);
  seLeptek = Make<TTmrSpinEdit>(this, this, "seLeptek", 8, 126, 110, 22);
  seLeptek->SetEditType(edtFloat);
  seLeptek->SetIncFloat(1);
  seLeptek->MinValueF = -100000;
  seLeptek->MaxValueF = 100000;
  gbAbrMod = Make<TGroupBox>(this, this, "gbAbrMod", 8, 154, 270, 52);
  tcAbrazolas = Make<TComboBox>(this, gbAbrMod, "tcAbrazolas", 8, 20, 254, 22);
  tcAbrazolas->SetStyle(TComboBoxStyle::csDropDownList);
  gbAbrAlak = Make<TGroupBox>(this, this, "gbAbrAlak", 8, 210, 270, 50);
  rbEredeti = Make<TRadioButton>(this, gbAbrAlak, "rbEredeti", 8, 20, 126, 20);
  rbElmozdult = Make<TRadioButton>(this, gbAbrAlak, "rbElmozdult", 136, 20, 126, 20);
  gbErtFel = Make<TGroupBox>(this, this, "gbErtFel", 8, 264, 270, 96);
  chkCspFelir = Make<TCheckBox>(this, gbErtFel, "chkCspFelir", 8, 18, 250, 18);
  chkVonalFelir = Make<TCheckBox>(this, gbErtFel, "chkVonalFelir", 8, 36, 250, 18);
  chkFelFelir = Make<TCheckBox>(this, gbErtFel, "chkFelFelir", 8, 54, 250, 18);
  chkSzelsoErt = Make<TCheckBox>(this, gbErtFel, "chkSzelsoErt", 8, 72, 250, 18);
  gbMetszetek = Make<TGroupBox>(this, this, "gbMetszetek", 286, 4, 266, 182);
  lbMetszet = Make<TLabel>(this, gbMetszetek, "lbMetszet", 8, 14, 200, 18);
  clMetszetek = Make<TCheckListBox>(this, gbMetszetek, "clMetszetek", 8, 32, 250, 122);
  // Has to exist before FormCreate runs, because that calls tcAbrazolasCloseUp, which uses it.
  sectionList_ = std::make_unique<TSectionCheckList>(clMetszetek);
  cbSikKontur = Make<TCheckBox>(this, gbMetszetek, "cbSikKontur", 8, 158, 250, 18);
  gbIgSim = Make<TGroupBox>(this, this, "gbIgSim", 286, 190, 266, 54);
  cbIgSim = Make<TComboBox>(this, gbIgSim, "cbIgSim", 8, 22, 166, 22);
  cbIgSim->SetStyle(TComboBoxStyle::csDropDownList);
  btIgParam = Make<TButton>(this, gbIgSim, "btIgParam", 178, 21, 80, 24);
  gbIntValt = Make<TGroupBox>(this, this, "gbIntValt", 286, 248, 266, 52);
  btIntParam = Make<TButton>(this, gbIntValt, "btIntParam", 8, 20, 120, 24);
  chkAllWindow = Make<TCheckBox>(this, this, "chkAllWindow", 286, 310, 260, 20);
  SetClientHeight(404);
  btnOK->SetBounds(kWidth - 178, 371, 82, 25);
  btnCancel->SetBounds(kWidth - 90, 371, 82, 25);

  scKomp->OnCloseUp = [this](TObject* s) { scKompCloseUp(s); };
  tcAbrazolas->OnCloseUp = [this](TObject* s) { tcAbrazolasCloseUp(s); };
  // Both events lead to the same handler, so a change of row counts even when the list was not
  // dropped down. The handler can run twice for one choice, which does no harm as it derives
  // everything from the current row.
  tcAbrazolas->OnChange = [this](TObject* s) { tcAbrazolasCloseUp(s); };
  seLeptek->OnChange = [this](TObject* s) { seLeptekChange(s); };
  btEset->OnClick = [this](TObject* s) { btEsetClick(s); };
  btIgParam->OnClick = [this](TObject* s) { btIgParamClick(s); };
  btIntParam->OnClick = [this](TObject* s) { btIntParamClick(s); };
  cbIgSim->OnChange = [this](TObject* s) { cbIgSimChange(s); };
  rbEredeti->OnClick = [this](TObject* s) { rbEredetiClick(s); };
  // The two shape buttons share one handler, which looks only at rbEredeti to decide.
  rbElmozdult->OnClick = [this](TObject* s) { rbEredetiClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// The order of the boxes is the order of Choice.Switches, for loading and reading alike; swapping
// two would exchange their settings. The index k must be below 5, as it is not checked.
TCheckBox* TfrmAbrazolasJ::SwitchBox(size_t k) const {
  const std::array<TCheckBox*, 5> boxes{chkCspFelir, chkVonalFelir, chkFelFelir, chkSzelsoErt, cbSikKontur};
  return boxes[k];
}

void TfrmAbrazolasJ::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  for (size_t r = 0; r < 6; ++r)
    tcAbrazolas->Items()->AddObject(ProgramText(kDisplayTexts[r]), AsObject(kDisplayKinds[r]));
  // Only the first view supplies the starting values; without views Choice keeps its initial ones.
  if (!views_.empty()) ReadDisplayChoice(*views_.front(), db_, Choice);
  rbEredeti->SetChecked(Choice.ShowOnDisplaced == 0);
  rbElmozdult->SetChecked(Choice.ShowOnDisplaced != 0);
  for (size_t k = 0; k < kDialogSwitches.size(); ++k) SwitchBox(k)->SetChecked(Choice.Switches[k] != 0);
  tcAbrazolasCloseUp(tcAbrazolas);
  // The case dialog changes these copies, so cancelling this form leaves the flags of the model as
  // they were.
  LinearFlags.Assign(db_.EnvelopeFlags(false));
  NonlinearFlags.Assign(db_.EnvelopeFlags(true));
  Choice.CaseChanged = false;
  for (int32_t t : kSmoothingTexts) cbIgSim->Items()->Add(ProgramText(t));
}

void TfrmAbrazolasJ::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  SetCaption(ProgramText(kTextCaption));
  // Pairs each control with its text number and says whether the caption is bold, so one loop can
  // set them all.
  struct TCaption {
    TControl* Control;
    int32_t Text;
    bool Bold;
  };
  for (const TCaption& c : std::initializer_list<TCaption>{
           {gbAbrAlak, kTextShape, true},        {gbEset, kTextCase, true},
           {gbAbrMod, kTextDisplay, true},       {lbMetszet, kTextSectionLines, true},
           {gbIgSim, kTextSmoothing, true},      {gbIntValt, kTextPercentages, true},
           {gbErtFel, kTextLabels, true},        {rbEredeti, kTextUndeformed, false},
           {rbElmozdult, kTextDeformed, false},  {chkAllWindow, kTextAllWindows, false},
           {btIntParam, kTextReference, false},  {btIgParam, kTextParameters, false},
           {btEset, kTextCaseButton, false},     {laKomp, kTextComponent, false},
           {laLeptek, kTextScale, false},        {chkCspFelir, kTextNodeValues, false},
           {chkVonalFelir, kTextLineValues, false}, {chkFelFelir, kTextSurfaceValues, false},
           {chkSzelsoErt, kTextExtremesOnly, false}, {cbSikKontur, kTextPlaneContours, false}}) {
    // Only the smoothing text goes through StripMenuCaption before it is shown.
    c.Control->SetCaption(c.Text == kTextSmoothing ? StripMenuCaption(ProgramText(c.Text)) : ProgramText(c.Text));
    if (c.Bold) BoldCaption(c.Control);
  }
  // The percentage settings appear on the static page alone, and smoothing on every page but the
  // steel one.
  gbIntValt->SetVisible(pageKind_ == kStaticPage);
  gbIgSim->SetVisible(pageKind_ != kSteelPage);
  rbEredeti->SetChecked(Choice.ShowOnDisplaced == 0);
  CaseText = CaseCaption(db_, Choice.AnalysisKind, Choice.CaseKind, Choice.FirstResult);
  laEset->SetCaption(CaseText);
  cbIgSim->SetItemIndex(Choice.SmoothingKind <= 2 ? Choice.SmoothingKind : 1);
  btIgParam->SetEnabled(Choice.SmoothingKind == 1);
  // A display kind that none of the six rows has falls back to row 0, and the tcAbrazolasCloseUp
  // call at the end then writes the row's kind into Choice.
  int row = 0;
  for (int r = 0; r < 6; ++r)
    if (kDisplayKinds[r] == Choice.DisplayKind) row = r;
  tcAbrazolas->SetItemIndex(row);
  // The tree has to be filled before the component can be selected in it. The direct scKompCloseUp
  // call then loads the component's scale and adjusts the case kind.
  FillComponents();
  scKomp->SetObjectIndex(Choice.Component);
  scKompCloseUp(scKomp);
  // The section marks are filled in before the display kind is evaluated, since that step decides
  // whether the section list is shown.
  sectionList_->Fill(Choice.Sections);
  tcAbrazolasCloseUp(tcAbrazolas);
}

// The list depends on the analysis kind, the case kind and the result number in Choice, so it must
// be filled again whenever the case dialog changes them.
void TfrmAbrazolasJ::FillComponents() {
  FillResultComponents(db_, pageKind_, *scKomp, Choice.AnalysisKind,
                       StaticCaseIdOf(db_, Choice.AnalysisKind, Choice.FirstResult), Choice.CaseKind);
}

// Finds the chosen component's line by its id and drops the leading underscores, so "__Nx" becomes
// "Nx". A component that is not in the list gives an empty text.
std::string TfrmAbrazolasJ::ComponentCaption() const {
  const TStrings& items = *scKomp->Items();
  for (int i = 0; i < items.Count(); ++i)
    if (StructItemIdOf(items.Objects(i)) == Choice.Component) {
      std::string text = items.Strings(i);
      text.erase(0, text.find_first_not_of('_'));
      return text;
    }
  return std::string();
}

void TfrmAbrazolasJ::tcAbrazolasCloseUp(TObject*) {
  const int row = tcAbrazolas->ItemIndex();
  const bool sections = row >= 0 && ObjectValue(tcAbrazolas->Items()->Objects(row)) == kDisplaySections;
  // ShowFor can turn the section display down, in which case the combo goes back to row 0. The row
  // is therefore read again before its kind is stored.
  if (!sectionList_->ShowFor(sections, Visible())) tcAbrazolas->SetItemIndex(0);
  const int now = tcAbrazolas->ItemIndex();
  if (now >= 0) Choice.DisplayKind = uint8_t(ObjectValue(tcAbrazolas->Items()->Objects(now)));
}

void TfrmAbrazolasJ::scKompCloseUp(TObject*) {
  // The tree state is saved before the id is tested, so it is kept even when the selected line is
  // no component.
  SaveComponentTreeState(db_, *scKomp);
  const int32_t c = scKomp->ObjectIndex();
  // Ids from 1 to 200 are accepted; for anything else Choice keeps its previous component and the
  // scale field its value.
  if (c < 1 || c > 200) return;
  Choice.Component = c;
  // Setting the field from code can raise its OnChange. The flag makes seLeptekChange ignore that,
  // so loading a multiplier does not store it again. Component 1 uses entry 0.
  settingScale_ = true;
  seLeptek->SetValueExt(double(Choice.ScaleMultipliers[size_t(c - 1)]));
  settingScale_ = false;
  // Some components bring their own case kind with them; when that differs from the current one,
  // the case caption has to follow.
  const uint8_t pulled = CaseKindPulledByComponent(c, Choice.CaseKind);
  if (pulled != Choice.CaseKind) {
    Choice.CaseKind = pulled;
    CaseText = CaseCaption(db_, Choice.AnalysisKind, Choice.CaseKind, Choice.FirstResult);
    laEset->SetCaption(CaseText);
  }
}

void TfrmAbrazolasJ::seLeptekChange(TObject*) {
  if (settingScale_) return;
  const int32_t c = scKomp->ObjectIndex();
  if (c < 1) return;
  StoreScaleMultiplier(Choice.ScaleMultipliers, c, float(seLeptek->ValueExt()));
}

// Opens the case dialog on copies of the current choice and takes its results over on OK only.
// After that the component list is rebuilt for the new case, because the components on offer can
// differ.
void TfrmAbrazolasJ::btEsetClick(TObject*) {
  auto* d = NewForm<TfrmBurk>(this, db_);
  d->PageKind = pageKind_;
  d->AnalysisKind = Choice.AnalysisKind;
  d->LinearFlags.Assign(LinearFlags);
  d->NonlinearFlags.Assign(NonlinearFlags);
  d->CaseKind = Choice.CaseKind;
  d->ResultNumber = Choice.FirstResult;
  // The anchor is the lower right corner of the button, summed over the group box and the button:
  // 8 + 190 + 72 = 270 across and 4 + 18 + 24 = 46 down.
  d->AnchorX = gbEset->Left() + btEset->Left() + btEset->Width();
  d->AnchorY = gbEset->Top() + btEset->Top() + btEset->Height();
  if (d->ShowModal() == mrOk) {
    Choice.AnalysisKind = d->AnalysisKind;
    LinearFlags.Assign(d->LinearFlags);
    NonlinearFlags.Assign(d->NonlinearFlags);
    Choice.CaseKind = d->CaseKind;
    Choice.FirstResult = d->ResultNumber;
    // Without a view to compare with, an accepted case counts as changed.
    if (views_.empty() || CaseDiffersFromView(Choice, *views_.front(), db_, LinearFlags, NonlinearFlags))
      Choice.CaseChanged = true;
    CaseText = CaseCaption(db_, Choice.AnalysisKind, Choice.CaseKind, Choice.FirstResult);
    laEset->SetCaption(CaseText);
    // The selection is read before FillComponents rebuilds the tree, and the returned id is the
    // one to look for in the new list.
    const int32_t previous = AdjustComponentToCase(scKomp->ObjectIndex(), Choice.CaseKind);
    {
      const bool nonlinear = Choice.AnalysisKind == kNonlinearStatic;
      // FillResultComponents is given the model but no flags, so the dialog's flags are put into
      // the model while the list is filled. The inner braces limit the swap to that one step.
      TSwappedInclusionFlags swapped(db_, nonlinear, nonlinear ? NonlinearFlags : LinearFlags);
      FillComponents();
    }
    scKomp->SetObjectIndex(previous);
    // If the wanted component is not in the new list, the selection does not take its id, and the
    // first leaf is chosen instead.
    if (scKomp->ObjectIndex() != previous || previous < 1) scKomp->SetObjectIndex(scKomp->FirstLeafObject());
    scKompCloseUp(scKomp);
    // With a Eurocode group the combination kind counts too: a different kind marks the case as
    // changed even if the case itself stayed the same.
    if (Choice.EurocodeGroup && d->GetCombinationKind() != Choice.CombinationKind) {
      Choice.CombinationKind = d->GetCombinationKind();
      Choice.CaseChanged = true;
    }
  }
  d->Free();
}

void TfrmAbrazolasJ::btIgParamClick(TObject*) {
  // The two lower corners of the button, in screen coordinates, are handed to the dialog as its
  // reference points.
  const TPoint left = btIgParam->ClientToScreen(TPoint{0, btIgParam->Height()});
  const TPoint right = btIgParam->ClientToScreen(TPoint{btIgParam->Width(), btIgParam->Height()});
  auto* d = NewForm<TfrmSimPar>(this, right, left);
  // Both angle fields get their unit before their values are set, so the values are entered with
  // the unit already in place.
  for (TLabelMertek* l : {d->laLokz, d->laLokx}) l->SetMertek(GetQuantityObject(AngleQty));
  d->laLokz->SetValueExt(Choice.AngleZ);
  d->laLokx->SetValueExt(Choice.AngleX);
  if (d->ShowModal() == mrOk) {
    Choice.AngleZ = float(d->laLokz->ValueExt());
    Choice.AngleX = float(d->laLokx->ValueExt());
  }
  d->Free();
}

void TfrmAbrazolasJ::btIntParamClick(TObject*) {
  const TPoint left = btIntParam->ClientToScreen(TPoint{0, btIntParam->Height()});
  const TPoint right = btIntParam->ClientToScreen(TPoint{btIntParam->Width(), btIntParam->Height()});
  auto* d = NewForm<TfrmViszony>(this, right, left);
  d->RangeKind = Choice.RangeKind;
  d->CustomRange = Choice.CustomRange;
  if (d->ShowModal() == mrOk) {
    Choice.RangeKind = d->RangeKind;
    // The custom range is taken over only when kind 2 was chosen; with any other kind the earlier
    // custom range survives in Choice.
    if (d->RangeKind == 2) Choice.CustomRange = d->CustomRange;
  }
  d->Free();
}

void TfrmAbrazolasJ::cbIgSimChange(TObject*) {
  const int i = cbIgSim->ItemIndex();
  if (i >= 0 && i <= 2) Choice.SmoothingKind = uint8_t(i);
  // The parameters belong to smoothing kind 1, so the button follows Choice, which also holds when
  // no row is selected.
  btIgParam->SetEnabled(Choice.SmoothingKind == 1);
}

void TfrmAbrazolasJ::rbEredetiClick(TObject*) { Choice.ShowOnDisplaced = rbEredeti->Checked() ? 0 : 1; }

// The switch boxes get no click handler in the constructor, so this is where their state reaches
// Choice. It has to run before the choice is compared or checked.
void TfrmAbrazolasJ::ReadSectionChecks() {
  sectionList_->Read(Choice.Sections);
  for (size_t k = 0; k < kDialogSwitches.size(); ++k) Choice.Switches[k] = SwitchBox(k)->Checked() ? 1 : 0;
}

bool TfrmAbrazolasJ::SectionMarksChanged() const { return sectionList_->Changed(); }

// The order matters: the controls are read first, then the differences from the first view are
// recorded in Changes for FormClose, and last the choice is checked. A message from the check is
// shown and keeps the dialog open.
void TfrmAbrazolasJ::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  if (!CanClose || ModalResult() != mrOk) return;
  ReadSectionChecks();
  // With a line selected that has no component id, the last valid component stays in Choice.
  if (scKomp->ObjectIndex() > 0) Choice.Component = scKomp->ObjectIndex();
  if (!views_.empty()) Changes = CompareDisplayChoice(Choice, *views_.front(), db_, SectionMarksChanged());
  const int row = tcAbrazolas->ItemIndex();
  const std::string message =
      CheckDisplayChoice(Choice, ComponentCaption(), row >= 0 ? tcAbrazolas->Items()->Strings(row) : "");
  if (!message.empty()) {
    ShowError(message);
    CanClose = false;
  }
}

// The views and the model are updated only here and only after OK, using the Changes that
// FormCloseQuery worked out just before.
void TfrmAbrazolasJ::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  if (ModalResult() != mrOk) return;
  ApplyDisplayChoice(db_, views_, Choice, Changes, LinearFlags, NonlinearFlags, chkAllWindow->Checked(), pageKind_);
}

// Selects from code by the same route as a user's choice; the direct handler call brings the scale
// field and the case kind into line.
void TfrmAbrazolasJ::ChooseComponent(int32_t id) {
  scKomp->SetObjectIndex(id);
  scKompCloseUp(scKomp);
}

// Reads the tree's own selection, which can differ from Choice.Component when the selected line
// has no id from 1 to 200.
int32_t TfrmAbrazolasJ::ChosenComponent() const { return scKomp->ObjectIndex(); }
