/*
 * Builds the dialog that chooses how a buckling or vibration mode is drawn, and hands the choice
 * to the views on OK. The constructor lays out the controls and wires the handlers, FormCreate
 * fills Choice from the first view, and FormShow loads the combos and the section list from it.
 * While the dialog is up, the component, scale and display handlers write straight into Choice;
 * the check boxes, radio buttons and sections are read only in FormCloseQuery. That step also sets
 * SettingsChanged, which FormClose needs to decide whether anything is applied.
 */
#include "display/frmRezgAb.h"

#include <initializer_list>

#include "display/ResultCaseChoice.h"
#include "display/BoldCaption.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/ResultComponentCombo.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/StructCombo.h"

namespace {

constexpr int kWidth = 560;

// The form is the owner of the control, while the parent only places it, so x and y count from the
// parent's corner, for example from inside a group box.
template <class T>
T* Make(TfrmRezgAb* form, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// Packs a number into the object slot of a list row; the result is not a real object and must not
// be dereferenced.
TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }

}  // namespace

TfrmRezgAb::TfrmRezgAb(TComponent* AOwner, bool buckling, TKorvDataBase& db, std::vector<TViewData*> views)
    : TfrmPara(AOwner), Buckling(buckling), db_(db), views_(std::move(views)) {
  DrawBox1->SetVisible(false);
  SetClientWidth(kWidth);
  gbEset = Make<TGroupBox>(this, this, "gbEset", 8, 4, 270, 52);
  scEset = Make<TStructCombo>(this, gbEset, "scEset", 8, 20, 254, 22);
  scEset->TreeHeight = 300;
  lbKomp = Make<TLabel>(this, this, "lbKomp", 8, 62, 200, 18);
  scKomp = Make<TStructCombo>(this, this, "scKomp", 8, 80, 270, 22);
  lbLeptek = Make<TLabel>(this, this, "lbLeptek", 8, 108, 200, 18);
  seLeptek = Make<TTmrSpinEdit>(this, this, "seLeptek", 8, 126, 110, 22);
  seLeptek->SetEditType(edtFloat);
  seLeptek->SetIncFloat(1);
  gbAbrMod = Make<TGroupBox>(this, this, "gbAbrMod", 8, 154, 270, 52);
  tcAbrMod = Make<TComboBox>(this, gbAbrMod, "tcAbrMod", 8, 20, 254, 22);
  tcAbrMod->SetStyle(TComboBoxStyle::csDropDownList);
  gbAbrAlak = Make<TGroupBox>(this, this, "gbAbrAlak", 8, 210, 270, 50);
  rbEredeti = Make<TRadioButton>(this, gbAbrAlak, "rbEredeti", 8, 20, 126, 20);
  rbElmozdult = Make<TRadioButton>(this, gbAbrAlak, "rbElmozdult", 136, 20, 126, 20);
  gbErtFel = Make<TGroupBox>(this, this, "gbErtFel", 286, 190, 266, 96);
  chkCspFelir = Make<TCheckBox>(this, gbErtFel, "chkCspFelir", 8, 18, 250, 18);
  chkVonalFelir = Make<TCheckBox>(this, gbErtFel, "chkVonalFelir", 8, 36, 250, 18);
  chkFelFelir = Make<TCheckBox>(this, gbErtFel, "chkFelFelir", 8, 54, 250, 18);
  chkSzelsoErt = Make<TCheckBox>(this, gbErtFel, "chkSzelsoErt", 8, 72, 250, 18);
  gbMetszetek = Make<TGroupBox>(this, this, "gbMetszetek", 286, 4, 266, 182);
  clMetszetek = Make<TCheckListBox>(this, gbMetszetek, "clMetszetek", 8, 20, 250, 152);
  sectionList_ = std::make_unique<TSectionCheckList>(clMetszetek);
  chkAllWindow = Make<TCheckBox>(this, this, "chkAllWindow", 8, 270, 260, 20);
  SetClientHeight(332);
  // With a width of 560, OK spans 382 to 464 and Cancel 470 to 552, which leaves 8 pixels at the
  // right edge.
  btnOK->SetBounds(kWidth - 178, 299, 82, 25);
  btnCancel->SetBounds(kWidth - 90, 299, 82, 25);
  scKomp->OnCloseUp = [this](TObject* s) { scKompCloseUp(s); };
  tcAbrMod->OnCloseUp = [this](TObject* s) { tcAbrModCloseUp(s); };
  tcAbrMod->OnChange = [this](TObject* s) { tcAbrModCloseUp(s); };
  seLeptek->OnChange = [this](TObject* s) { seLeptekChange(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmRezgAb::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = Buckling ? kHelpBuckling : kHelpVibration;
  SetFormNumber(kDialogNumber);
  SetCaption(ProgramText(kTextCaption));
  struct TCaption {
    TControl* Control;
    int32_t Text;
    bool Bold;
  };
  for (const TCaption& c : std::initializer_list<TCaption>{
           {lbLeptek, kTextScale, false},        {lbKomp, kTextComponent, false},
           {gbMetszetek, kTextSections, true},   {gbEset, Buckling ? kTextBucklingCase : kTextVibrationCase, true},
           {gbAbrAlak, kTextShape, true},        {rbEredeti, kTextUndeformed, false},
           {rbElmozdult, kTextDeformed, false},  {gbErtFel, kTextLabels, true},
           {chkCspFelir, kTextNodeValues, false}, {chkVonalFelir, kTextLineValues, false},
           {chkFelFelir, kTextSurfaceValues, false}, {chkAllWindow, kTextAllWindows, false},
           {gbAbrMod, kTextDisplay, true},       {chkSzelsoErt, kTextExtremesOnly, false}}) {
    c.Control->SetCaption(ProgramText(c.Text));
    if (c.Bold) BoldCaption(c.Control);
  }
  // Without views Choice keeps the values it already has.
  if (!views_.empty()) ReadDisplayChoice(*views_.front(), db_, Choice);
  // Rows are added in the order of kModeDisplayKinds, because tcAbrModCloseUp uses the row number
  // as an index into that array.
  for (size_t r = 0; r < kModeDisplayKinds.size(); ++r)
    tcAbrMod->Items()->AddObject(ProgramText(kDisplayTexts[r]), AsObject(kModeDisplayKinds[r]));
  rbElmozdult->SetChecked(Choice.ShowOnDisplaced != 0);
  rbEredeti->SetChecked(Choice.ShowOnDisplaced == 0);
  // The position in this array is the index into Choice.Switches; FormCloseQuery repeats the same
  // order and both must change together.
  const std::array<TCheckBox*, 4> boxes{chkCspFelir, chkVonalFelir, chkFelFelir, chkSzelsoErt};
  for (size_t k = 0; k < boxes.size(); ++k) boxes[k]->SetChecked(Choice.Switches[k] != 0);
}

void TfrmRezgAb::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  if (ResultPageHooks.FillCaseCombo) ResultPageHooks.FillCaseCombo(PageKind(), *scEset);
  // Needs the filled case combo, since it works from the item count.
  IndexAllitas();
  FillResultComponents(db_, PageKind(), *scKomp, Choice.ViewAnalysisKind, Choice.ViewCaseId, Choice.CaseKind);
  scKomp->SetObjectIndex(Choice.Component);
  // Called directly to load the scale that belongs to the component just selected.
  scKompCloseUp(scKomp);
  sectionList_->Fill(Choice.Sections);
  tcAbrMod->SetItemIndex(ModeDisplayRow(Choice.DisplayKind));
  tcAbrModCloseUp(tcAbrMod);
}

// Selects the case shown in the first view and keeps its index as the baseline for FormCloseQuery.
// If none is found, the first leaf is selected but the baseline stays: with -1 stored and leaf 3
// selected, OK counts as a changed case.
void TfrmRezgAb::IndexAllitas() {
  const int32_t count = scEset->Items()->Count();
  CaseIndexAtShow = views_.empty() ? -1 : FindShownModeItem(*views_.front(), PageKind(), count);
  if (CaseIndexAtShow > 0) {
    scEset->SetObjectIndex(CaseIndexAtShow);
  } else if (count > 0) {
    scEset->SetObjectIndex(scEset->FirstLeafObject());
    if (scEset->OnChange) scEset->OnChange(scEset);
  }
}

// Row 1 is the one that needs the section list. When ShowFor refuses, the combo falls back to row
// 0, so the row is read again before the kind is stored.
void TfrmRezgAb::tcAbrModCloseUp(TObject*) {
  const int row = tcAbrMod->ItemIndex();
  if (!sectionList_->ShowFor(row == 1, Visible())) tcAbrMod->SetItemIndex(0);
  // A kind the combo does not offer stays until a row is chosen.
  const int now = tcAbrMod->ItemIndex();
  if (now >= 0 && now < int(kModeDisplayKinds.size())) Choice.DisplayKind = kModeDisplayKinds[size_t(now)];
}

void TfrmRezgAb::scKompCloseUp(TObject*) {
  SaveComponentTreeState(db_, *scKomp);
  const int32_t c = scKomp->ObjectIndex();
  // Components count from 1 and multipliers from 0, so component 3 uses slot 2. Anything outside 1
  // to 200 leaves Choice and the scale box as they were.
  if (c < 1 || c > 200) return;
  Choice.Component = c;
  // Keeps seLeptekChange from storing the value the program itself puts into the box.
  settingScale_ = true;
  seLeptek->SetValueExt(double(Choice.ScaleMultipliers[size_t(c - 1)]));
  settingScale_ = false;
}

void TfrmRezgAb::seLeptekChange(TObject*) {
  if (!settingScale_) StoreModeScale(Choice.ScaleMultipliers, Buckling, float(seLeptek->ValueExt()));
}

void TfrmRezgAb::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // A veto from the base form or any result other than OK leaves before the controls are read.
  if (!CanClose || ModalResult() != mrOk) return;
  sectionList_->Read(Choice.Sections);
  const bool sectionsChanged = sectionList_->Changed();
  const std::array<TCheckBox*, 4> boxes{chkCspFelir, chkVonalFelir, chkFelFelir, chkSzelsoErt};
  for (size_t k = 0; k < boxes.size(); ++k) Choice.Switches[k] = boxes[k]->Checked() ? 1 : 0;
  Choice.ShowOnDisplaced = rbElmozdult->Checked() ? 1 : 0;
  if (scKomp->ObjectIndex() > 0) Choice.Component = scKomp->ObjectIndex();
  // Comes last because it compares the completed Choice, and only with the first view.
  SettingsChanged = !views_.empty() && ModeSettingsChanged(Choice, *views_.front(),
                                                           scEset->ObjectIndex() != CaseIndexAtShow, sectionsChanged);
}

void TfrmRezgAb::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // With all windows checked the choice is applied even if unchanged, since the other views were
  // not compared.
  if (ModalResult() != mrOk || (!SettingsChanged && !chkAllWindow->Checked())) return;
  // A mode is taken only when one is chosen and the tree is closed.
  TModeCase chosen;
  const bool picked = scEset->ObjectIndex() > 0 && !scEset->DroppedDown() &&
                      GetModeCase(PageKind(), scEset->ObjectIndex(), chosen);
  // A null mode means none was picked; otherwise the pointer is to a local that lives only until
  // this method returns.
  ApplyModeShapeChoice(db_, views_, Choice, picked ? &chosen : nullptr, chkAllWindow->Checked());
}
