/*
 * Dialogs that pick the starting set of a table, which is the whole model, the current part or the
 * selected elements, and hand out the rows for that choice. Most row getters take the same path:
 * find out which choices are possible now, settle the choice, clear the output, then let a row
 * function fill it if the desktop has a model. TfrmTul2A keeps its radio buttons in step with a
 * choice object, and its subclasses supply the selection test. TfrmTul2U serves many tables, so
 * SetTable has to name the table first; the reference dialog stands apart and offers no current
 * part.
 */
#include "tables/model/frTul2.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/SwapEl.h"
#include "ui/views/ModelViewDesktop.h"

// Null until the dialog is created, and set back to null by its destructor, so test them before
// use.
TfrmTul2* frmTul2 = nullptr;
TfrmTulSzRef* frmTulSzRef = nullptr;
TfrmTul2U* frmTul2U = nullptr;
TfrmTulSzCsTam* frmTulSzCsTam = nullptr;
TfrmTulSzVTam* frmTulSzVTam = nullptr;
TfrmTulSzFE* frmTulSzFE = nullptr;
TfrmTulSzFTam* frmTulSzFTam = nullptr;

namespace {

constexpr int32_t kCaption = 1298;
constexpr int32_t kClientWidth = 260, kClientHeight = 140;

// The load kinds whose loads on selected entities offer the selected
// elements in a load table, by its layout number. Number 61 serves the
// surface and domain uniform loads (kinds 18 and 28), 77 the domain moments
// (kind 26): each tests the kinds its tables list.
TLoadKinds SelectedLoadKindsOfLayout(int32_t layout) {
  switch (layout) {
    case 33: return kEveryListedLoadKind;
    case 54: return LoadKinds({1});
    case 55: return LoadKinds({3, 23});
    case 56: return LoadKinds({4, 24});
    case 57: return LoadKinds({5, 10, 22});
    case 58: return LoadKinds({7, 12});
    case 59: return LoadKinds({6, 11});
    case 60: return LoadKinds({16});
    case 61: return LoadKinds({18, 28});
    case 62: return LoadKinds({17});
    case 77: return LoadKinds({26});
    case 87: return LoadKinds({30});
    case 113: return LoadKinds({33});
    case 114: return LoadKinds({31});
    case 115: return LoadKinds({32, 34, 35});
    // No kinds: HasSelection then answers false without asking the model.
    default: return 0;
  }
}

}  // namespace

TfrmTul2A::TfrmTul2A(TComponent* AOwner, int32_t groupText) : TfrmPara(AOwner) {
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  DrawBox1->SetVisible(false);
  gbHalmaz = new TGroupBox(this);
  gbHalmaz->SetName("gbHalmaz");
  gbHalmaz->SetParent(this);
  gbHalmaz->SetBounds(8, 8, kClientWidth - 16, 88);
  laHalmaz = new TLabel(this);
  laHalmaz->SetName("laHalmaz");
  laHalmaz->SetParent(gbHalmaz);
  laHalmaz->SetBounds(10, 4, kClientWidth - 40, 16);
  laHalmaz->Font().Style |= 1;  // bold
  TRadioButton** buttons[3] = {&rbTeljes, &rbReszlet, &rbJelolt};
  const char* names[3] = {"rbTeljes", "rbReszlet", "rbJelolt"};
  // k is both the button's place and the choice passed to RadioClick, so the buttons must stand in
  // the order of the starting set values. Button 2 gets text 3110 and top 24 + 40 = 64.
  for (uint8_t k = 0; k < 3; ++k) {
    TRadioButton* rb = new TRadioButton(this);
    rb->SetName(names[k]);
    rb->SetParent(gbHalmaz);
    rb->SetBounds(10, 24 + 20 * k, kClientWidth - 40, 18);
    rb->SetCaption(ProgramText(3108 + k));
    // Clicks count only while the form is visible, so checking a button from code on a hidden form
    // leaves the choice alone.
    rb->OnClick = [this, k](TObject*) {
      if (Visible()) RadioClick(k);
    };
    *buttons[k] = rb;
  }
  SetCaption(ProgramText(kCaption));
  laHalmaz->SetCaption(ProgramText(groupText));
  rbTeljes->SetChecked(true);
  btnOK->SetTop(kClientHeight - 33);
  btnCancel->SetTop(kClientHeight - 33);
  btnOK->SetLeft(kClientWidth - 2 * 90);
  btnCancel->SetLeft(kClientWidth - 90);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// Gives classes outside this family, such as TfrmTulSzRef, access to the model.
TKorvDataBase* TfrmTul2A::ModelOfDesktop() { return Model(); }

// Null when there is no desktop or the desktop has no database, so callers must test it. The
// desktop keeps ownership.
TKorvDataBase* TfrmTul2A::Model() {
  TModellViewDesktop* d = TModellViewDesktop::Current();
  return d ? d->Database.get() : nullptr;
}

// Carries the choice object's state to the buttons, not the other way; clicks travel back through
// RadioClick. A checked value other than the selected set or the current part shows as the whole
// model.
void TfrmTul2A::ShowButtons() {
  rbReszlet->SetEnabled(choice_.PartEnabled);
  rbJelolt->SetEnabled(choice_.SelectedEnabled);
  TRadioButton* checked = choice_.Checked == ssSelected      ? rbJelolt
                          : choice_.Checked == ssCurrentPart ? rbReszlet
                                                             : rbTeljes;
  checked->SetChecked(true);
}

// Asks for the parts display and the selection afresh on each call, as both may have changed since
// the last table.
void TfrmTul2A::EnableChoices() {
  choice_.EnableChoices(ActiveFilterView().PartsDisplay(), HasSelection());
  ShowButtons();
}

// The buttons are set after the choice object has answered, so they show what it settled on.
uint8_t TfrmTul2A::GetChoice() {
  const uint8_t c = choice_.GetChoice();
  ShowButtons();
  return c;
}

void TfrmTul2A::SetChoice(uint8_t choice) {
  choice_.SetChoice(choice);
  ShowButtons();
}

void TfrmTul2A::RadioClick(uint8_t choice) { choice_.Click(choice); }

void TfrmTul2A::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  choice_.Show(ActiveFilterView().PartsDisplay(), HasSelection());
  ShowButtons();
}

void TfrmTul2A::FormClose(TObject* Sender, TCloseAction& Action) {
  // The choice object is told whether OK closed the form; the buttons are then set from it again,
  // so they do not keep clicks it did not take over.
  choice_.Close(ModalResult() == mrOk);
  ShowButtons();
  TfrmPara::FormClose(Sender, Action);
}

// --- the members ---

TfrmTul2::TfrmTul2(TComponent* AOwner) : TfrmTul2A(AOwner, 3135) { SetName("frmTul2"); }
TfrmTul2::~TfrmTul2() {
  // Clears the global only if it points to this instance; another instance leaves it alone.
  if (frmTul2 == this) frmTul2 = nullptr;
}
bool TfrmTul2::HasSelection() {
  TKorvDataBase* db = Model();
  return db && db->Nodes().SelectedCount() > 0;
}

// EnableChoices must precede GetChoice, or the choice could rest on an outdated selection. rows is
// cleared even without a model, so the caller gets an empty list and not its old contents.
void TfrmTul2::GetNodeRows(TSwapLong& rows, uint8_t& startingSet) {
  EnableChoices();
  startingSet = GetChoice();
  rows.Clear();
  // The leading :: calls the free function; the bare name would find this member.
  if (TKorvDataBase* db = Model()) ::GetNodeRows(*db, ActiveFilterView(), startingSet, rows);
}

// All three outputs are reset before the model is tested, so none keeps an old value when there is
// no model.
void TfrmTul2::GetNodeResultRows(TSwapLong& pointRows, TSwapLong& lineRows, int32_t& nodeRowCount,
                                 uint8_t& startingSet) {
  EnableChoices();
  startingSet = GetChoice();
  pointRows.Clear();
  lineRows.Clear();
  nodeRowCount = 0;
  if (TKorvDataBase* db = Model())
    ::GetNodeResultRows(*db, ActiveFilterView(), startingSet, pointRows, lineRows, nodeRowCount);
}

TfrmTul2U::TfrmTul2U(TComponent* AOwner) : TfrmTul2A(AOwner, 3135), groupText_(3135) {
  SetName("frmTul2U");
  choices_.ClearChoices();
  // Until SetTable names another table, HasSelection tests springs.
  choices_.LayoutNumber = 35;
}
TfrmTul2U::~TfrmTul2U() {
  if (frmTul2U == this) frmTul2U = nullptr;
}

// Must be called before the rows of a table are asked for, as the layout number decides what
// counts as a selection.
void TfrmTul2U::SetTable(int32_t layout) {
  groupText_ = LayoutGroupText(layout, groupText_);
  laHalmaz->SetCaption(ProgramText(groupText_));
  // The selection test reads the table's own number.
  choices_.LayoutNumber = layout;
  // HasSelection is evaluated as an argument, before SetTable runs, so the layout number has to be
  // set by the line above.
  choices_.SetTable(layout, ActiveFilterView().PartsDisplay(), HasSelection());
  // The base's buttons show the table's choice.
  Choice() = choices_;
  ShowButtons();
}

// The tables' choices live in choices_, while ShowButtons reads the base's object. Each change is
// therefore copied over first; without the copy the buttons would show an earlier state.
uint8_t TfrmTul2U::GetChoice() {
  const uint8_t c = choices_.GetTableChoice();
  Choice() = choices_;
  ShowButtons();
  return c;
}

void TfrmTul2U::RadioClick(uint8_t choice) {
  choices_.ClickTable(choice);
  Choice() = choices_;
}

void TfrmTul2U::FormShow(TObject* Sender) {
  // Calls TfrmPara directly and passes over TfrmTul2A::FormShow, which would run the base's choice
  // object instead of choices_. FormClose does the same.
  TfrmPara::FormShow(Sender);
  choices_.ShowTable(ActiveFilterView().PartsDisplay(), HasSelection());
  Choice() = choices_;
  ShowButtons();
}

void TfrmTul2U::FormClose(TObject* Sender, TCloseAction& Action) {
  choices_.CloseTable(ModalResult() == mrOk);
  Choice() = choices_;
  ShowButtons();
  TfrmPara::FormClose(Sender, Action);
}

bool TfrmTul2U::HasSelection() {
  TKorvDataBase* db = Model();
  if (!db) return false;
  // Springs and gaps by their line kinds; the load and mass tables ask the
  // model for loads on selected entities.
  switch (choices_.LayoutNumber) {
    case 35:
    // One bit per line kind; the shift makes a mask that holds springs alone.
    case 43: return db->Lines().CountSelectedOfKinds(1u << lkSpring) > 0;
    case 36:
    case 44: return db->Lines().CountSelectedOfKinds(1u << lkGap) > 0;
    case 45: return db->Masses().SelectedMassCount() > 0;
    default: {
      const TLoadKinds kinds = SelectedLoadKindsOfLayout(choices_.LayoutNumber);
      // Loads are looked for in the load case held in choices_, so a selected entity loaded only
      // in another case does not count.
      return kinds != 0 && HasSelectedLoadsOfCase(*db, choices_.CaseNumber, kinds);
    }
  }
}

// First step of the row getters below. It updates choices_ rather than the base's object, and
// GetChoice then brings the base and the buttons into line.
uint8_t TfrmTul2U::RowChoice() {
  choices_.EnableChoices(ActiveFilterView().PartsDisplay(), HasSelection());
  return GetChoice();
}

// note comes back empty from this getter and the ones below. startingSet is set even when there is
// no model.
void TfrmTul2U::GetLoadRows(TSwapLong& rows, uint8_t& startingSet, TLoadKinds kinds, std::string& note) {
  startingSet = RowChoice();
  rows.Clear();
  note.clear();
  if (TKorvDataBase* db = Model()) ListLoads(*db, ActiveFilterView(), startingSet, kinds, choices_.CaseNumber, rows);
}

void TfrmTul2U::GetEdgeLoadRows(TSwapEl& rows, uint8_t& startingSet, std::string& note) {
  startingSet = RowChoice();
  rows.Clear();
  note.clear();
  if (TKorvDataBase* db = Model()) ListEdgeLoads(*db, ActiveFilterView(), startingSet, choices_.CaseNumber, rows);
}

void TfrmTul2U::GetMassRows(TSwapLong& rows, uint8_t& startingSet) {
  startingSet = RowChoice();
  rows.Clear();
  if (TKorvDataBase* db = Model()) ::GetMassRows(*db, ActiveFilterView(), startingSet, rows);
}

void TfrmTul2U::GetSpringRows(TSwapLong& rows, uint8_t& startingSet, std::string& note) {
  startingSet = RowChoice();
  rows.Clear();
  note.clear();
  // Uses the same kind mask as the selection test for layouts 35 and 43, so the choice offered and
  // the rows listed concern the same lines.
  if (TKorvDataBase* db = Model()) GetLineKindRows(*db, ActiveFilterView(), startingSet, 1u << lkSpring, rows);
}

void TfrmTul2U::GetGapRows(TSwapLong& rows, uint8_t& startingSet, std::string& note) {
  startingSet = RowChoice();
  rows.Clear();
  note.clear();
  if (TKorvDataBase* db = Model()) GetLineKindRows(*db, ActiveFilterView(), startingSet, 1u << lkGap, rows);
}

void TfrmTul2U::GetInterfaceRows(TSwapLong& rows, uint8_t& startingSet, std::string& note, uint8_t kinds) {
  startingSet = RowChoice();
  rows.Clear();
  note.clear();
  if (TKorvDataBase* db = Model()) ::GetInterfaceRows(*db, ActiveFilterView(), startingSet, kinds, rows);
}

TfrmTulSzCsTam::TfrmTulSzCsTam(TComponent* AOwner) : TfrmTul2A(AOwner, 3136) { SetName("frmTulSzCsTam"); }
TfrmTulSzCsTam::~TfrmTulSzCsTam() {
  if (frmTulSzCsTam == this) frmTulSzCsTam = nullptr;
}
bool TfrmTulSzCsTam::HasSelection() {
  TKorvDataBase* db = Model();
  return db && db->Supports().CountSelectedOfKinds(kNodalSupportKinds) > 0;
}

void TfrmTulSzCsTam::GetNodalSupportRows(TSwapLong& rows, uint8_t& startingSet) {
  EnableChoices();
  startingSet = GetChoice();
  rows.Clear();
  if (TKorvDataBase* db = Model()) ListSupports(*db, ActiveFilterView(), startingSet, kNodalSupportKinds, rows);
}

// total is set to 0 first and stays so without a model.
void TfrmTulSzCsTam::GetNodalSupportResultRows(TSwapLong& rows, uint8_t& startingSet, int32_t& total) {
  EnableChoices();
  startingSet = GetChoice();
  rows.Clear();
  total = 0;
  if (TKorvDataBase* db = Model()) ::GetNodalSupportResultRows(*db, ActiveFilterView(), startingSet, rows, total);
}

TfrmTulSzVTam::TfrmTulSzVTam(TComponent* AOwner) : TfrmTul2A(AOwner, 3136) { SetName("frmTulSzVTam"); }
TfrmTulSzVTam::~TfrmTulSzVTam() {
  if (frmTulSzVTam == this) frmTulSzVTam = nullptr;
}
bool TfrmTulSzVTam::HasSelection() {
  TKorvDataBase* db = Model();
  if (!db) return false;
  // Bedded lines count as line supports here: with no support selected but two selected lines
  // having a bed number, 0 + 2 > 0 enables the choice. The loop goes through all lines each time
  // the choices are enabled.
  int64_t bedded = 0;
  TDBVonalObj& lines = db->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && lines.GetBedNumber(i) > 0) ++bedded;
  return db->Supports().CountSelectedOfKinds(kLineSupportKinds) + bedded > 0;
}

void TfrmTulSzVTam::GetLineSupportRows(TSwapLong& rows, uint16_t lineKinds, std::string& note,
                                       uint8_t& startingSet) {
  EnableChoices();
  startingSet = GetChoice();
  rows.Clear();
  note.clear();
  if (TKorvDataBase* db = Model()) GetLineKindRows(*db, ActiveFilterView(), startingSet, lineKinds, rows);
}

void TfrmTulSzVTam::GetLineSupportResultRows(TSwapLong& rows, uint8_t& startingSet, int32_t& total) {
  EnableChoices();
  startingSet = GetChoice();
  rows.Clear();
  total = 0;
  if (TKorvDataBase* db = Model()) ::GetLineSupportResultRows(*db, ActiveFilterView(), startingSet, rows, total);
}

TfrmTulSzFE::TfrmTulSzFE(TComponent* AOwner)
    : TfrmTul2A(AOwner, 3137), nodeSurfaces_(std::make_unique<TChainFile>()), edgeSurfaces_(std::make_unique<TChainFile>()) {
  SetName("frmTulSzFE");
  // Both maps are set up here because HasSelection and GetSurfacePointRows use them without any
  // test.
  nodeSurfaces_->CreateDefault();
  edgeSurfaces_->CreateDefault();
}
TfrmTulSzFE::~TfrmTulSzFE() {
  if (frmTulSzFE == this) frmTulSzFE = nullptr;
}
// More than a test: it also prepares the two surface maps that GetSurfacePointRows reads. Without
// a model the maps are emptied, so nothing of an earlier model stays in them.
bool TfrmTulSzFE::HasSelection() {
  TKorvDataBase* db = Model();
  if (!db) {
    nodeSurfaces_->Clear();
    edgeSurfaces_->Clear();
    return false;
  }
  return PrepareSurfacePointMaps(*db, ActiveFilterView(), *nodeSurfaces_, *edgeSurfaces_);
}
// EnableChoices calls HasSelection, which prepares the maps passed on below, so it may not be left
// out or moved down. The maps come from the desktop's model, and db has to be that same model.
void TfrmTulSzFE::GetSurfacePointRows(TKorvDataBase& db, TSurfacePointRows& rows, uint8_t& startingSet) {
  EnableChoices();
  startingSet = GetChoice();
  ::GetSurfacePointRows(db, ActiveFilterView(), startingSet, *nodeSurfaces_, *edgeSurfaces_, rows);
}

TfrmTulSzFTam::TfrmTulSzFTam(TComponent* AOwner) : TfrmTul2A(AOwner, 3137) { SetName("frmTulSzFTam"); }
TfrmTulSzFTam::~TfrmTulSzFTam() {
  if (frmTulSzFTam == this) frmTulSzFTam = nullptr;
}
bool TfrmTulSzFTam::HasSelection() {
  TKorvDataBase* db = Model();
  return db && db->Surfaces().SelectedSupportedCount() > 0;
}

// --- the references ---

TfrmTulSzRef::TfrmTulSzRef(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmTulSzRef");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight - 20);
  DrawBox1->SetVisible(false);
  gbHalmaz = new TGroupBox(this);
  gbHalmaz->SetName("gbHalmaz");
  gbHalmaz->SetParent(this);
  gbHalmaz->SetBounds(8, 8, kClientWidth - 16, 68);
  laHalmaz = new TLabel(this);
  laHalmaz->SetName("laHalmaz");
  laHalmaz->SetParent(gbHalmaz);
  laHalmaz->SetBounds(10, 4, kClientWidth - 40, 16);
  laHalmaz->Font().Style |= 1;  // bold
  laHalmaz->SetCaption(ProgramText(3142));
  // Only two choices, so a button's place does not give its choice value; each entry therefore
  // names its own.
  const struct {
    TRadioButton** button;
    const char* name;
    int32_t text;
    uint8_t choice;
  } buttons[2] = {{&rbTeljes, "rbTeljes", 3143, ssWhole}, {&rbJelolt, "rbJelolt", 3144, ssSelected}};
  for (int k = 0; k < 2; ++k) {
    TRadioButton* rb = new TRadioButton(this);
    rb->SetName(buttons[k].name);
    rb->SetParent(gbHalmaz);
    rb->SetBounds(10, 24 + 20 * k, kClientWidth - 40, 18);
    rb->SetCaption(ProgramText(buttons[k].text));
    // Copied for the handler, because the buttons array is gone once the constructor returns.
    const uint8_t choice = buttons[k].choice;
    rb->OnClick = [this, choice](TObject*) {
      if (Visible()) RadioClick(choice);
    };
    *buttons[k].button = rb;
  }
  SetCaption(ProgramText(kCaption));
  const int32_t bottom = kClientHeight - 20;
  btnOK->SetTop(bottom - 33);
  btnCancel->SetTop(bottom - 33);
  btnOK->SetLeft(kClientWidth - 2 * 90);
  btnCancel->SetLeft(kClientWidth - 90);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  // Comes last, since it sets the state of buttons that must already exist.
  ChooseDefault();
}

TfrmTulSzRef::~TfrmTulSzRef() {
  if (frmTulSzRef == this) frmTulSzRef = nullptr;
}

void TfrmTulSzRef::ShowButtons() {
  rbJelolt->SetEnabled(choice_.SelectedEnabled);
  (choice_.Checked == ssSelected ? rbJelolt : rbTeljes)->SetChecked(true);
}

// Selected references enable the selected choice; without a model it stays disabled.
void TfrmTulSzRef::ChooseDefault() {
  TKorvDataBase* db = TfrmTul2A::ModelOfDesktop();
  // No current-part choice for references.
  choice_.EnableChoices(false, db && db->References().SelectedCount() > 0);
  choice_.SetDefaultChoice();
  ShowButtons();
}

// Until the user has chosen, the default is worked out again on each call and so follows the
// current selection. Anything but the selected set is returned as the whole model.
uint8_t TfrmTulSzRef::GetChoice() {
  if (!choice_.UserChose) ChooseDefault();
  return choice_.Checked == ssSelected ? ssSelected : ssWhole;
}

void TfrmTulSzRef::SetChoice(uint8_t choice) {
  choice_.SetChoice(choice);
  ShowButtons();
}

void TfrmTulSzRef::RadioClick(uint8_t choice) { choice_.Click(choice); }

void TfrmTulSzRef::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // GetChoice also refreshes the default and the buttons before the form appears; the result is
  // kept as the choice in force at opening.
  choice_.ShownChoice = GetChoice();
}

void TfrmTulSzRef::FormClose(TObject* Sender, TCloseAction& Action) {
  choice_.Close(ModalResult() == mrOk);
  ShowButtons();
  TfrmPara::FormClose(Sender, Action);
}

// Needs no EnableChoices of its own, as GetChoice updates the default itself. The filter view
// plays no part in this list.
void TfrmTulSzRef::GetReferenceRows(TSwapLong& rows, uint8_t& startingSet) {
  startingSet = GetChoice();
  rows.Clear();
  if (TKorvDataBase* db = TfrmTul2A::ModelOfDesktop()) ::GetReferenceRows(*db, startingSet, rows);
}

// Created on first use; owner matters only for that call and is ignored once the dialog exists.
TfrmTulSzRef& EnsureReferenceStartingSetDialog(TComponent* owner) {
  if (!frmTulSzRef) frmTulSzRef = NewForm<TfrmTulSzRef>(owner);
  return *frmTulSzRef;
}

void FreeReferenceStartingSetDialog() {
  if (!frmTulSzRef) return;
  TfrmTulSzRef* d = frmTulSzRef;
  // Cleared before Free, so no code reaches a dialog that is being destroyed through the global. A
  // second call finds null and returns.
  frmTulSzRef = nullptr;
  d->Free();
}

// Can be called again: dialogs that exist are kept. The reference dialog is not among them, as
// EnsureReferenceStartingSetDialog makes it on demand.
void CreateStartingSetDialogs(TComponent* owner) {
  if (!frmTul2) frmTul2 = NewForm<TfrmTul2>(owner);
  if (!frmTul2U) frmTul2U = NewForm<TfrmTul2U>(owner);
  if (!frmTulSzCsTam) frmTulSzCsTam = NewForm<TfrmTulSzCsTam>(owner);
  if (!frmTulSzVTam) frmTulSzVTam = NewForm<TfrmTulSzVTam>(owner);
  if (!frmTulSzFE) frmTulSzFE = NewForm<TfrmTulSzFE>(owner);
  if (!frmTulSzFTam) frmTulSzFTam = NewForm<TfrmTulSzFTam>(owner);
}
