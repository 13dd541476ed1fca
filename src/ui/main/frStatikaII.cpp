/*
 * Edits the settings of a nonlinear static run: the case, load or displacement control,
 * increments, iterations, convergence criteria and reinforcement. Values() and ShowValues()
 * translate between the controls and a TNonlinearValues, while UpdateForm keeps the enabled and
 * visible controls in step with the choices. Case and reinforcement depend on each other through
 * the design code, so a change of one may change the other. The runner shows the same form again
 * after a node has been picked in a view, and stores the parameters after OK.
 */
#include "ui/main/frStatikaII.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "ui/controls/DialogLook.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/SettingsDialogFrame.h"
#include "ui/tasks/CspFelveszTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

enum TStatikaIIText : int32_t {
  kTextError = 470,
  kTextNodes = 511,
  kTextCaption = 1244,
  kTextControl = 1245,
  kTextCase = 1246,
  kTextForce = 1247,
  kTextDisplacement = 1248,
  kTextDirection = 1250,
  kTextIncrements = 1251,
  kTextIterations = 1252,
  kTextUpdate = 1253,
  kTextIntervalRefused = 1254,
  kTextConvergence = 1255,
  kTextDisplacementCriterion = 1256,
  kTextWork = 1257,
  kTextLoadFactor = 1259,
  kTextFinalDisplacement = 1260,
  kTextGeometric = 1261,
  kTextNodeRefused = 1263,
  kTextReinforcement = 1266,
  kTextLastOnly = 1267,
  kTextGoverning = 1268,
  kTextEnvelope = 3939,
  kTextOK = 220,
  kTextCancel = 221,
};
// The quantities of a target displacement and of a target rotation.
constexpr int32_t kDisplacementQuantity = 28, kRotationQuantity = 29;
constexpr int32_t kMaxCount = 1000000;
// The position in this table plus one is the direction number used by TargetQuantity, Values and
// ShowValues. XX, at index 3, is direction 4, so the order must not change.
constexpr const char* kDirections[] = {"X", "Y", "Z", "XX", "YY", "ZZ"};

// Directions up to 3 are displacements, the higher ones rotations. Y (2) gives quantity 28 and YY
// (5) gives 29. Callers allow for a null result and then leave the number or the caption without a
// unit.
const TMertekObj* TargetQuantity(int32_t direction) {
  return GetQuantityObject(direction <= 3 ? kDisplacementQuantity : kRotationQuantity);
}

// A special entry's caption: without its hot key and trailing ellipsis.
std::string EntryCaption(int32_t text) {
  // A text such as "&Envelope..." becomes "Envelope": the hot key goes first, then dots and spaces
  // at the end.
  std::string s = StripHotkey(ProgramText(text));
  while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
  // The ellipsis may also be a single character, which takes three bytes in UTF-8. The loop above,
  // which looks at one byte at a time, does not match it.
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, "\xE2\x80\xA6") == 0) s.resize(s.size() - 3);
  return s;
}

}  // namespace

// Builds the controls and their limits. The texts, the cases and the values come later in
// FormCreate, which needs these controls to exist.
TfrmStatikaII::TfrmStatikaII(TComponent* AOwner, TKorvDataBase& db, uint8_t viewCaseKind, int32_t viewCase)
    : TfrmDefault(AOwner), db_(db), viewCaseKind_(viewCaseKind), viewCase_(viewCase) {
  SetName("frmStatikaII");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(430);
  SetClientHeight(470);
  const int left = 16, field = 250, fieldWidth = 100;
  laVezerles = MakeControl<TLabel>(this, this, "laVezerles", 8, 8, 300, 16);
  lbEset = MakeControl<TLabel>(this, this, "lbEset", left, 34, 110, 16);
  cbEset = MakeControl<TComboBox>(this, this, "cbEset", 130, 30, 290, 22);
  cbEset->SetStyle(TComboBoxStyle::csDropDownList);
  rbVezEro = MakeControl<TRadioButton>(this, this, "rbVezEro", left, 62, 220, 18);
  rbVezElmozd = MakeControl<TRadioButton>(this, this, "rbVezElmozd", left, 86, 220, 18);
  btnCsomopont = MakeControl<TButton>(this, this, "btnCsomopont", field - 86, 110, 80, 24);
  edCsp = MakeControl<TTmrEdit>(this, this, "edCsp", field, 111, fieldWidth, 22);
  lbIrany = MakeControl<TLabel>(this, this, "lbIrany", left + 16, 144, 140, 16);
  cbIrany = MakeControl<TComboBox>(this, this, "cbIrany", field, 140, fieldWidth, 22);
  cbIrany->SetStyle(TComboBoxStyle::csDropDownList);
  // This label and the next one share a place beside edErtek. UpdateForm shows the load factor
  // label under load control and the displacement label otherwise.
  lbTeherSzorzo = MakeControl<TLabel>(this, this, "lbTeherSzorzo", left, 176, 220, 16);
  lbMaxElmozdulas = MakeControl<TLabel>(this, this, "lbMaxElmozdulas", left, 176, 220, 16);
  edErtek = MakeControl<TTmrEdit>(this, this, "edErtek", field, 172, fieldWidth, 22);
  lbNov = MakeControl<TLabel>(this, this, "lbNov", left, 206, 220, 16);
  edNovekmeny = MakeControl<TTmrEdit>(this, this, "edNovekmeny", field, 202, fieldWidth, 22);
  lbIteraciok = MakeControl<TLabel>(this, this, "lbIteraciok", left, 236, 220, 16);
  edIterPerNov = MakeControl<TTmrEdit>(this, this, "edIterPerNov", field, 232, fieldWidth, 22);
  lbAktnIter = MakeControl<TLabel>(this, this, "lbAktnIter", left, 266, 230, 16);
  edAktIter = MakeControl<TTmrEdit>(this, this, "edAktIter", field, 262, fieldWidth, 22);
  laKonverg = MakeControl<TLabel>(this, this, "laKonverg", 8, 296, 300, 16);
  chkElm = MakeControl<TCheckBox>(this, this, "chkElm", left, 320, 220, 18);
  edElmKonv = MakeControl<TTmrEdit>(this, this, "edElmKonv", field, 318, fieldWidth, 22);
  chkEro = MakeControl<TCheckBox>(this, this, "chkEro", left, 346, 220, 18);
  edEroKonv = MakeControl<TTmrEdit>(this, this, "edEroKonv", field, 344, fieldWidth, 22);
  chkMunka = MakeControl<TCheckBox>(this, this, "chkMunka", left, 372, 220, 18);
  edMunkaKonv = MakeControl<TTmrEdit>(this, this, "edMunkaKonv", field, 370, fieldWidth, 22);
  cbGeomNemlin = MakeControl<TCheckBox>(this, this, "cbGeomNemlin", 8, 402, 200, 18);
  cbUtolso = MakeControl<TCheckBox>(this, this, "cbUtolso", 212, 402, 210, 18);
  cbVasalas = MakeControl<TCheckBox>(this, this, "cbVasalas", 8, 426, 260, 18);
  btnOK = MakeControl<TButton>(this, this, "btnOK", 262, 438, 75, 25);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = MakeControl<TButton>(this, this, "btnCancel", 345, 438, 75, 25);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  for (TTmrEdit* e : {edCsp, edNovekmeny, edIterPerNov, edAktIter}) e->SetEditType(edtInteger);
  for (TTmrEdit* e : {edErtek, edElmKonv, edEroKonv, edMunkaKonv}) e->SetEditType(edtFloat);
  edNovekmeny->MinValue = 1, edNovekmeny->MaxValue = kMaxCount;
  edIterPerNov->MinValue = 1, edIterPerNov->MaxValue = kMaxCount;
  // Zero can be typed here although an update interval below 1 is refused. FormCloseQuery makes
  // that check and explains it in its own message.
  edAktIter->MinValue = 0, edAktIter->MaxValue = kMaxCount;
  edErtek->MinValue = -1e30, edErtek->MaxValue = 1e30;
  for (TTmrEdit* e : {edElmKonv, edEroKonv, edMunkaKonv}) e->MinValue = 0, e->MaxValue = 1e30;

  // The control mode and the three criteria decide which fields can be used, so a click on any of
  // them refreshes the form.
  for (TControl* c : std::initializer_list<TControl*>{rbVezEro, rbVezElmozd, chkElm, chkEro, chkMunka})
    c->OnClick = [this](TObject* s) { UpdateForm(s); };
  cbEset->OnChange = [this](TObject* s) { cbEsetChange(s); };
  cbIrany->OnChange = [this](TObject* s) { cbIranyChange(s); };
  // Only a click by the user gets through. SetReinforcement raises the flag while it changes the
  // box, so the criteria and the case stay as they are.
  cbVasalas->OnClick = [this](TObject* s) {
    if (!settingReinforcement_) cbVasalasClick(s);
  };
  btnCsomopont->OnClick = [this](TObject* s) { btnCsomopontClick(s); };
  // A node number too high and one too low are refused with the same message.
  edCsp->OnOverflow = [this](TObject* s) { edCspOverflow(s); };
  edCsp->OnUnderflow = [this](TObject* s) { edCspOverflow(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
}

void TfrmStatikaII::FormCreate(TObject*) {
  HelpContext = kStatikaIIHelpContext;
  SetFormNumber(kStatikaIIFormNumber);
  AssignDialogFont(Font());
  Font().Changed();
  SetCaption(ProgramText(kTextCaption));
  const std::pair<TControl*, int32_t> captions[] = {
      {laVezerles, kTextControl}, {lbEset, kTextCase}, {rbVezEro, kTextForce},
      {rbVezElmozd, kTextDisplacement}, {lbIrany, kTextDirection}, {lbTeherSzorzo, kTextLoadFactor},
      {lbNov, kTextIncrements}, {lbIteraciok, kTextIterations}, {lbAktnIter, kTextUpdate},
      {laKonverg, kTextConvergence}, {chkElm, kTextDisplacementCriterion}, {chkEro, kTextForce},
      {chkMunka, kTextWork}, {btnCsomopont, kTextNodes}, {cbGeomNemlin, kTextGeometric}, {btnOK, kTextOK},
      {btnCancel, kTextCancel}, {cbVasalas, kTextReinforcement}, {cbUtolso, kTextLastOnly}};
  for (const auto& [control, text] : captions) control->SetCaption(ProgramText(text));
  for (const char* d : kDirections) cbIrany->Items()->Add(d);

  // 1. Placed reinforcement, when the model has some and the code uses it.
  reinforcementOffered_ = NonlinearReinforcementOffered(db_);
  // Must come before ShowValues, which changes the box only while it is enabled.
  cbVasalas->SetEnabled(reinforcementOffered_);
  // 2. The cases.
  cases_ = NonlinearRunCases(db_, reinforcementOffered_);
  // Each entry carries its case id as the item's object. Selecting and searching go by that id, so
  // the names are only for display.
  for (const int32_t id : cases_) {
    std::string name;
    if (id == kNonlinearEnvelopeEntry) name = EntryCaption(kTextEnvelope);
    else if (id == kNonlinearGoverningEntry) name = EntryCaption(kTextGoverning);
    else name = RunCaseName(id);
    cbEset->Items()->AddObject(name, CaseObject(id));
  }
  cbEset->SetItemIndex(cases_.empty() ? -1 : 0);
  // 3., 4. The defaults, by what behaves nonlinearly in the model.
  edCsp->MinValue = 1;
  // In a model without nodes the upper limit is still 1, so that the range does not turn around.
  // FormCloseQuery compares with the real count.
  edCsp->MaxValue = std::max<int64_t>(1, db_.Nodes().Count());
  bool restricted = false;
  nonlinearElements_ = db_.NonlinearityInfo(restricted);
  barElements_ = ModelHasBarElements(db_);
  TNonlinearValues v = DefaultNonlinearValues(db_);
  // 5. The case first selected follows what the active view shows.
  v.CaseId = InitialNonlinearCase(cases_, viewCaseKind_, viewCase_);
  v.Reinforcement = reinforcementOffered_;
  // ShowValues does not touch the case, so SelectCase follows it. If the id is not in the list,
  // the first entry set above stays selected.
  ShowValues(v);
  SelectCase(v.CaseId);
  // 6.
  cbEsetChange(cbEset);
  // Needed although cbEsetChange ends with the same call, because that handler returns early when
  // the list is empty.
  UpdateForm(nullptr);
}

void TfrmStatikaII::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  for (TLabel* heading : {laVezerles, laKonverg}) {
    heading->Font().Style = fsBold;
    heading->Font().Changed();
  }
}

int32_t TfrmStatikaII::SelectedCase() const {
  const int i = cbEset->ItemIndex();
  // With nothing selected the result is 0.
  return i < 0 ? 0 : ObjectCase(cbEset->Items()->Objects(i));
}

void TfrmStatikaII::SelectCase(int32_t caseId) {
  for (int i = 0; i < cbEset->Items()->Count(); ++i)
    if (ObjectCase(cbEset->Items()->Objects(i)) == caseId) {
      cbEset->SetItemIndex(i);
      return;
    }
}

// Reads the controls into values in base units, the reverse of ShowValues.
TNonlinearValues TfrmStatikaII::Values() const {
  TNonlinearValues v;
  v.CaseId = SelectedCase();
  v.DisplacementControl = rbVezElmozd->Checked();
  v.Node = edCsp->ValueInt();
  // With no direction selected the index is -1, and the sum 0 is raised to kDirectionX.
  v.Direction = std::clamp(cbIrany->ItemIndex() + 1, kDirectionX, kDirectionZZ);
  v.Value = edErtek->ValueExt();
  // The same field holds a load factor or a target displacement. Only the target has a unit to
  // convert; the factor is taken as typed.
  if (v.DisplacementControl)
    if (const TMertekObj* q = TargetQuantity(v.Direction)) v.Value = q->DisplayToBase(v.Value);
  v.Increments = edNovekmeny->ValueInt();
  v.Iterations = edIterPerNov->ValueInt();
  v.UpdateInterval = edAktIter->ValueInt();
  // Box k and limit k must belong to the same criterion, in the order displacement, force, work.
  // ShowValues uses the same order.
  const TCheckBox* boxes[] = {chkElm, chkEro, chkMunka};
  const TTmrEdit* limits[] = {edElmKonv, edEroKonv, edMunkaKonv};
  for (int k = 0; k < 3; ++k) {
    v.Criteria[k] = boxes[k]->Checked();
    v.Limits[k] = limits[k]->ValueExt();
  }
  v.Geometric = cbGeomNemlin->Checked();
  // A disabled box counts as off, whatever its check shows.
  v.Reinforcement = cbVasalas->Enabled() && cbVasalas->Checked();
  v.LastIncrementOnly = cbUtolso->Checked();
  return v;
}

// Writes everything except the case, so a stored set can be shown without moving the selection
// that recalled it.
void TfrmStatikaII::ShowValues(const TNonlinearValues& v) {
  (v.DisplacementControl ? rbVezElmozd : rbVezEro)->SetChecked(true);
  edCsp->SetValueInt(v.Node);
  cbIrany->SetItemIndex(std::clamp(v.Direction, kDirectionX, kDirectionZZ) - 1);
  double value = v.Value;
  // Converts with the direction from v, the same one just selected in cbIrany, so that Values()
  // reads the same target back.
  if (v.DisplacementControl)
    if (const TMertekObj* q = TargetQuantity(v.Direction)) value = q->BaseToDisplay(value);
  edErtek->SetValueExt(value);
  edNovekmeny->SetValueInt(v.Increments);
  edIterPerNov->SetValueInt(v.Iterations);
  edAktIter->SetValueInt(v.UpdateInterval);
  TCheckBox* boxes[] = {chkElm, chkEro, chkMunka};
  TTmrEdit* limits[] = {edElmKonv, edEroKonv, edMunkaKonv};
  for (int k = 0; k < 3; ++k) {
    boxes[k]->SetChecked(v.Criteria[k]);
    limits[k]->SetValueExt(v.Limits[k]);
  }
  cbGeomNemlin->SetChecked(v.Geometric);
  if (cbVasalas->Enabled()) SetReinforcement(v.Reinforcement);
  cbUtolso->SetChecked(v.LastIncrementOnly);
  // Brings the unit in the target's caption into line with the direction just set.
  cbIranyChange(cbIrany);
}

// Works out the state of the dependent controls from the current checks alone, so it can be called
// at any time and repeated without harm.
void TfrmStatikaII::UpdateForm(TObject*) {
  const bool displacement = rbVezElmozd->Checked();
  for (TControl* c : std::initializer_list<TControl*>{edCsp, cbIrany, btnCsomopont, lbIrany})
    c->SetEnabled(displacement);
  lbTeherSzorzo->SetVisible(!displacement);
  lbMaxElmozdulas->SetVisible(displacement);
  // At least one convergence criterion must stay on. When the user clears the last one, the work
  // criterion is turned on.
  if (!chkElm->Checked() && !chkEro->Checked() && !chkMunka->Checked()) chkMunka->SetChecked(true);
  edElmKonv->SetEnabled(chkElm->Checked());
  edEroKonv->SetEnabled(chkEro->Checked());
  edMunkaKonv->SetEnabled(chkMunka->Checked());
  if (nonlinearElements_) {
    cbGeomNemlin->SetEnabled(true);
  } else {
    // Without nonlinear elements only geometry can make the run nonlinear.
    if (barElements_) cbGeomNemlin->SetChecked(true);
    cbGeomNemlin->SetEnabled(false);
  }
}

// Recalls the set stored for the chosen case, then fits the last-increment box and the
// reinforcement to the kind of entry. This order matters: the recalled values may contradict what
// the entry permits, and the later steps have the last word.
void TfrmStatikaII::cbEsetChange(TObject*) {
  const int index = cbEset->ItemIndex();
  if (index < 0) return;
  const int32_t caseId = SelectedCase();
  const TDBSzamParamList& sets = db_.AnalysisParams();
  if (const int64_t i = sets.FindParams(atNonlinearStatic, caseId); i > 0) {
    TSzamParamRec stored{};
    sets.GetParams(i, stored);
    TNonlinearValues v = Values();
    // Values() reports a disabled box as off; here the recall starts from the check itself.
    v.Reinforcement = cbVasalas->Checked();
    RecallNonlinearValues(stored, int32_t(db_.Nodes().Count()), reinforcementOffered_, v);
    ShowValues(v);
  }
  const uint8_t kind = SpecialKindOfEntry(caseId);
  // An entry of a special kind forces the box on and locks it. Going back to an ordinary case,
  // kind 0, unlocks it but leaves it checked, unless a stored set says otherwise.
  if (kind != 0) cbUtolso->SetChecked(true);
  cbUtolso->SetEnabled(kind == 0);
  const TDBSzabvanyObj& code = db_.DesignCode();
  // Reinforcement is cleared when the design code does not allow the kind with it, and turned on
  // for a special kind the code allows. For an ordinary case with the box off nothing happens.
  if (cbVasalas->Checked() && !code.AllowsNonlinearCase(kind)) SetReinforcement(false);
  else if (!cbVasalas->Checked() && kind != 0 && code.AllowsNonlinearCase(kind)) SetReinforcement(true);
  UpdateForm(nullptr);
}

void TfrmStatikaII::cbIranyChange(TObject*) {
  // Only the caption follows the direction. The number in edErtek stays as typed and is read in
  // the new unit from then on.
  const TMertekObj* q = TargetQuantity(cbIrany->ItemIndex() + 1);
  std::string caption = ProgramText(kTextFinalDisplacement);
  if (q) caption += " [" + q->GetUnitName() + "]";
  lbMaxElmozdulas->SetCaption(caption);
}

void TfrmStatikaII::SetReinforcement(bool on) {
  // Set by the dialog itself, the box keeps the criteria its click sets.
  settingReinforcement_ = true;
  cbVasalas->SetChecked(on);
  settingReinforcement_ = false;
}

// Selects the first entry of the given kind; kind 0 finds the first ordinary case. When there is
// none, the selection stays and the result is false.
bool TfrmStatikaII::SelectKind(uint8_t kind) {
  for (int i = 0; i < cbEset->Items()->Count(); ++i)
    if (SpecialKindOfEntry(ObjectCase(cbEset->Items()->Objects(i))) == kind) {
      cbEset->SetItemIndex(i);
      return true;
    }
  return false;
}

// Runs when the user clicks the box. Turning reinforcement on may move the selection to an entry
// the design code allows and sets the criteria anew; turning it off leaves a special entry.
void TfrmStatikaII::cbVasalasClick(TObject*) {
  if (cbEset->ItemIndex() < 0) return;
  const TDBSzabvanyObj& code = db_.DesignCode();
  const uint8_t kind = SpecialKindOfEntry(SelectedCase());
  if (cbVasalas->Checked()) {
    if (!code.AllowsNonlinearCase(kind)) {
      bool chosen = false;
      // Kinds are tried in the order 0, 3, 6. If the code allows only 3 and 6, the first entry of
      // kind 3 is taken, and kind 6 only when the list has no kind 3.
      for (const uint8_t k : {uint8_t(0), uint8_t(3), uint8_t(6)})
        if (code.AllowsNonlinearCase(k) && SelectKind(k)) {
          chosen = true;
          break;
        }
      if (!chosen) cbEset->SetItemIndex(cbEset->Items()->Count() > 0 ? 0 : -1);
      if (cbEset->ItemIndex() < 0) {
        SetReinforcement(false);
        return;
      }
    }
    // The work criterion is cleared only after the other two are on. If it were the only one
    // checked and were cleared first, UpdateForm would find no criterion and check it again.
    chkElm->SetChecked(true);
    edElmKonv->SetValueExt(0.001);
    chkEro->SetChecked(true);
    edEroKonv->SetValueExt(0.001);
    chkMunka->SetChecked(false);
    edMunkaKonv->SetValueExt(0.000001);
    UpdateForm(nullptr);
  } else if (kind != 0) {
    // The special entry is given up for the first one in the list. With an ordinary case selected,
    // clearing the box changes nothing else.
    cbEset->SetItemIndex(0);
  }
}

void TfrmStatikaII::btnCsomopontClick(TObject*) {
  // The form has to close before a view can be used for picking. The flag tells the runner that
  // this mrCancel is a pause and not a real cancel.
  PickRequested = true;
  SetModalResult(mrCancel);
}

void TfrmStatikaII::edCspOverflow(TObject*) {
  // With the focus on Cancel the user is leaving the dialog, so a wrong node number must not hold
  // him back.
  if (ActiveControl() == btnCancel) return;
  ShowError(ProgramText(kTextError) + "|" + ProgramText(kTextNodeRefused));
  if (edCsp->CanFocus()) edCsp->SetFocus();
}

// Checks the input only when the dialog closes with OK; a cancel or a node pick may leave
// unfinished values behind.
void TfrmStatikaII::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = true;
  if (ModalResult() != mrOk || PickRequested) return;
  if (rbVezElmozd->Checked()) {
    const int32_t node = edCsp->ValueInt();
    // The node matters only under displacement control. In a model without nodes the count is 0,
    // so even the 1 that the field accepts is refused.
    if (node < 1 || node > db_.Nodes().Count()) {
      CanClose = false;
      edCspOverflow(edCsp);
      return;
    }
  }
  const int32_t n = edAktIter->ValueInt(), m = edIterPerNov->ValueInt();
  if (UpdateIntervalFits(n, m)) return;
  CanClose = false;
  // The message shows the condition that failed. An interval of 0 gives "0 < 1"; a refused
  // interval of 6 with 10 iterations gives "6 > 10 / 2".
  const std::string numbers = n < 1 ? Format("%d < 1", n) : Format("%d > %d / 2", n, m);
  ShowError(ProgramText(kTextError) + "|" + Format(ProgramText(kTextIntervalRefused), numbers));
  if (edAktIter->CanFocus()) edAktIter->SetFocus();
}

// ---- the runner ----------------------------------------------------------------------------

bool EditNonlinearStaticParams(TKorvDataBase& db, TSzamParamRec& params) {
  uint8_t viewCaseKind = 0;
  int32_t viewCase = 0;
  ActiveViewCase(viewCaseKind, viewCase);
  TfrmStatikaII* dialog = NewForm<TfrmStatikaII>(frmKorv, db, viewCaseKind, viewCase);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  // The form is created first because its case list is part of the test. A nonzero result is the
  // number of the text to show, and the dialog then never opens.
  const int32_t refusal = NonlinearDialogRefusal(db, dialog->Cases().empty());
  if (refusal != 0) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(refusal));
    return false;
  }
  bool ok = false;
  do {
    // Cleared before each showing, otherwise one pick would keep the loop running for good. The
    // form lives through the loop, so the other entries are still there after a pick.
    dialog->PickRequested = false;
    ok = dialog->ShowModal() == mrOk;
    if (dialog->PickRequested) PickNodeInView([dialog](int32_t node) { dialog->edCsp->SetValueInt(node); });
  } while (dialog->PickRequested);
  // The last showing decides. A pass that ended in a pick also sets ok to false, but the loop then
  // shows the dialog again.
  if (!ok) return false;
  // The controls are read here, before the scope exit frees the form.
  FillNonlinearRecord(dialog->Values(), dialog->ReinforcementOffered(), params);
  db.AnalysisParams().StoreParams(params);
  return true;
}
