/*
 * Builds the settings dialog in code and passes what the user does in it to Edit, which holds the
 * working record. The constructor creates the controls and wires their events, FormCreate gives
 * them units and captions, FormShow loads the values and FormClose hands the shown values back.
 * Edit.Ready is false from FormCreate on, and several handlers return at once while it is, so
 * loading does not count as typing. RunSectionEditorSettings is the modal wrapper: it fills the
 * working record before the dialog shows and stores it in the editor after OK.
 */
#include "edit/sections/frmSzelvSzrv.h"

#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

// Text numbers for ProgramText. FormCreate reads them once, except the dots and lines entries,
// which FormShow reads whenever it refills the list.
enum : int32_t {
  kSettingsTextCaption = 342,
  kSettingsTextDots = 2286,
  kSettingsTextLines = 2287,
  kSettingsTextGridPage = 2288,
  kSettingsTextEditingPage = 2289,
  kSettingsTextGrid = 2292,
  kSettingsTextGridKind = 2293,
  kSettingsTextShowGrid = 2294,
  kSettingsTextAlongY = 2296,
  kSettingsTextAlongZ = 2297,
  kSettingsTextCursorStep = 2298,
  kSettingsTextMouseGrid = 2300,
  kSettingsTextCtrlFactor = 2301,
  kSettingsTextRefresh = 2302,
  kSettingsTextConstraints = 2303,
  kSettingsTextAngleStep = 2304,
  kSettingsTextCustomAngle = 2305,
  kSettingsTextPrecisionGroup = 2306,
  kSettingsTextPrecision = 2307,
  kSettingsTextAutomatic = 2308,
  kSettingsTextAura = 2312,
  kSettingsTextPixels = 2313,
  kSettingsTextAutoOverlap = 4756,
  kSettingsTextOK = 220,
  kSettingsTextCancel = 221,
};
// Numbers for GetQuantityObject, which supplies the unit and number format of the labels.
constexpr int32_t kSettingsCoordQuantity = 2, kSettingsAngleQuantity = 3, kSettingsSizeQuantity = 10;
constexpr int32_t kSettingsWidth = 430, kSettingsHeight = 270, kSettingsBottom = 42, kSettingsFieldWidth = 80;

// The owner frees the control and the parent shows it. The form owns controls that sit on the
// pages or the bottom panel too, so the raw pointers of the class need no delete.
template <class T>
T* MakeSettingsControl(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

TfrmSzelvSzrv::TfrmSzelvSzrv(TComponent* AOwner, TSzelvSzerkEditor* editor) : TfrmDefault(AOwner) {
  SetName("frmSzelvSzrv");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(kSettingsWidth);
  SetClientHeight(kSettingsHeight);
  KeyPreview = true;

  // The panel takes the lowest 42 pixels, from 228 to 270. OK stands at 246 to 330 and Cancel at
  // 338 to 422, which leaves 8 pixels between them and at the right edge.
  auto* bottom = MakeSettingsControl<TPanel>(this, this, "pnlBottom", 0, kSettingsHeight - kSettingsBottom, kSettingsWidth, kSettingsBottom);
  bottom->SetAlign(TAlign::alBottom);
  bottom->SetBevelOuter(TBevelCut::bvNone);
  bottom->SetCaption("");
  btnOK = MakeSettingsControl<TButton>(this, bottom, "btnOK", kSettingsWidth - 184, 8, 84, 25);
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnCancel = MakeSettingsControl<TButton>(this, bottom, "btnCancel", kSettingsWidth - 92, 8, 84, 25);
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  cbFrissites = MakeSettingsControl<TCheckBox>(this, bottom, "cbFrissites", 10, 11, 230, 18);

  PageControl = MakeSettingsControl<TKorvPageCtrl>(this, this, "PageControl", 4, 4, kSettingsWidth - 8, kSettingsHeight - kSettingsBottom - 4);
  // Walks the addresses of the two members, so each pointer is set as its sheet is made; the grid
  // page is attached first.
  for (TTabSheet** sheet : {&tsGrid, &tsSzerk}) {
    *sheet = new TTabSheet(this);
    (*sheet)->SetName(sheet == &tsGrid ? "tsGrid" : "tsSzerk");
    (*sheet)->SetPageControl(PageControl);
  }

  // The tag is the key of the field: it selects the limits here and tells RangeEvent later which
  // value went out of range. Only the lower limit is wired for every field; the upper one is added
  // below where it is wanted.
  const auto field = [this](TWinControl* parent, const char* name, int32_t tag, int x, int y) {
    auto* e = MakeSettingsControl<TTmrEdit>(this, parent, name, x, y, kSettingsFieldWidth, 22);
    e->Tag = tag;
    e->SetEditType(edtFloatP);
    e->MinValue = SzrvLimits(tag).Min;
    e->MaxValue = SzrvLimits(tag).Max;
    e->OnChange = [this](TObject* s) { SetbtnOK(s); };
    e->OnUnderflow = [this](TObject* s) { Underflow(s); };
    return e;
  };
  // The label takes its limits from the tag of its sister, so the field must be made first. It
  // ends at right: with right 120 it spans 10 to 120, and the field at 124 follows after a gap of
  // 4. FormShow and ShownValues move the value of such a pair through the label, not the field.
  const auto quantity = [this](TWinControl* parent, const char* name, int right, int y, TTmrEdit* sister) {
    auto* l = new TLabelMertek(this);
    l->SetName(name);
    l->SetParent(parent);
    l->SetAlignment(TAlignment::taRightJustify);
    l->SetBounds(right - 110, y + 3, 110, 16);
    l->MoveSisterRunTime = false;
    l->SetSister(sister);
    l->SetMinValue(SzrvLimits(int32_t(sister->Tag)).Min);
    l->SetMaxValue(SzrvLimits(int32_t(sister->Tag)).Max);
    return l;
  };
  const auto heading = [this](TWinControl* parent, const char* name, int x, int y) {
    auto* l = MakeSettingsControl<TLabel>(this, parent, name, x, y, 200, 16);
    l->Font().Style = fsBold;
    return l;
  };

  // Grid and cursor.
  laGrid = heading(tsGrid, "laGrid", 8, 8);
  cbGrid = MakeSettingsControl<TCheckBox>(this, tsGrid, "cbGrid", 16, 28, 190, 18);
  cbGrid->OnClick = [this](TObject*) { cbGridClick(); };
  lblGridTipus = MakeSettingsControl<TLabel>(this, tsGrid, "lblGridTipus", 16, 56, 80, 16);
  cbGridTipus = MakeSettingsControl<TComboBox>(this, tsGrid, "cbGridTipus", 96, 52, 110, 22);
  cbGridTipus->SetStyle(TComboBoxStyle::csDropDownList);
  teGdY = field(tsGrid, "teGdY", kSzrvGridY, 124, 84);
  teGdZ = field(tsGrid, "teGdZ", kSzrvGridZ, 124, 110);
  lmGdY = quantity(tsGrid, "lmGdY", 120, 84, teGdY);
  lmGdZ = quantity(tsGrid, "lmGdZ", 120, 110, teGdZ);
  // This replaces the OnChange set by field; GridFreqChange calls SetbtnOK itself, so the check
  // for an empty field is kept.
  for (TTmrEdit* e : {teGdY, teGdZ}) {
    e->OnChange = [this](TObject* s) { GridFreqChange(s); };
    e->OnUpdate = [this](TObject*) { GridFreqUpdate(); };
  }
  laKurzor = heading(tsGrid, "laKurzor", 218, 8);
  teKdY = field(tsGrid, "teKdY", kSzrvCursorY, 330, 30);
  teKdZ = field(tsGrid, "teKdZ", kSzrvCursorZ, 330, 56);
  lmKdY = quantity(tsGrid, "lmKdY", 326, 30, teKdY);
  lmKdZ = quantity(tsGrid, "lmKdZ", 326, 56, teKdZ);
  cbEgerAktiv = MakeSettingsControl<TCheckBox>(this, tsGrid, "cbEgerAktiv", 226, 86, 190, 18);
  cbEgerAktiv->OnClick = [this](TObject*) { Edit.MouseGridClicked(cbEgerAktiv->Checked()); };
  laCtrlX = MakeSettingsControl<TLabel>(this, tsGrid, "laCtrlX", 226, 112, 190, 16);
  teCtrl = field(tsGrid, "teCtrl", kSzrvCtrl, 330, 132);
  teCtrl->SetValueFmt("0.###");
  teCtrl->OnOverflow = [this](TObject* s) { Overflow(s); };

  // Editing.
  laKenyszer = heading(tsSzerk, "laKenyszer", 8, 8);
  teKdA = field(tsSzerk, "teKdA", kSzrvAngleStep, 124, 30);
  teKeA = field(tsSzerk, "teKeA", kSzrvCustomAngle, 124, 56);
  lmKdA = quantity(tsSzerk, "lmKdA", 120, 30, teKdA);
  lmKeA = quantity(tsSzerk, "lmKeA", 120, 56, teKeA);
  laSzerkP = heading(tsSzerk, "laSzerkP", 8, 92);
  teSzP = field(tsSzerk, "teSzP", kSzrvPrecision, 124, 114);
  lmSzp = quantity(tsSzerk, "lmSzp", 120, 114, teSzP);
  // These three and the multiplier report a value that is too large; the grid steps, the cursor
  // steps and the radius have only the underflow handler.
  for (TTmrEdit* e : {teKdA, teKeA, teSzP}) e->OnOverflow = [this](TObject* s) { Overflow(s); };
  laAura = heading(tsSzerk, "laAura", 8, 150);
  seAura = MakeSettingsControl<TTmrSpinEdit>(this, tsSzerk, "seAura", 16, 172, 56, 22);
  // The spin field is not made by field, so its tag, limits and events are set by hand. Its limits
  // are whole numbers, cut from the doubles of the table.
  seAura->Tag = kSzrvAura;
  seAura->SetEditType(edtInteger);
  seAura->SetMinValue(int(SzrvLimits(kSzrvAura).Min));
  seAura->SetMaxValue(int(SzrvLimits(kSzrvAura).Max));
  seAura->OnChange = [this](TObject* s) { SetbtnOK(s); };
  seAura->OnUnderflow = [this](TObject* s) { Underflow(s); };
  lblPixels = MakeSettingsControl<TLabel>(this, tsSzerk, "lblPixels", 78, 176, 100, 16);
  laAuto = heading(tsSzerk, "laAuto", 218, 8);
  cbAutoUtkoz = MakeSettingsControl<TCheckBox>(this, tsSzerk, "cbAutoUtkoz", 226, 30, 190, 18);
  cbAutoUtkoz->OnClick = [this](TObject*) { Edit.AutoOverlapClicked(cbAutoUtkoz->Checked()); };

  // A given editor goes before the open one. The hooks capture the raw state pointer, so the state
  // must outlive the dialog; with neither editor nor state they stay unset.
  TSzelvSzerkEditor* e = editor ? editor : SzelvSzerkEditor();
  if (e && e->State) {
    TSzelvSzerkState* state = e->State;
    Edit.SetEditorSettings = [state](const TViewSettingsRec& s) { state->SetSettings(s); };
    Edit.NotifyEditor = [state] { state->NotifyChange(SzerkChanges({kSzerkChangeView})); };
  }
  if (e && e->ModelSettingsChanged) Edit.ModelChanged = e->ModelSettingsChanged;

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// Members are destroyed after this body but before the base class, while the labels are owned by
// the form and go with the base. Without this line lmSzp would outlive PrecisionUnit and keep a
// dangling pointer to it.
TfrmSzelvSzrv::~TfrmSzelvSzrv() {
  // The label formats with the precision's unit until it goes.
  if (lmSzp) lmSzp->SetMertek(nullptr);
}

void TfrmSzelvSzrv::FormCreate(TObject*) {
  Edit.Ready = false;
  SetFormNumber(kFormNumber);
  AssignDialogFont(Font());
  Font().Changed();
  // Without program settings the immediate refresh starts switched on.
  cbFrissites->SetChecked(ProgramSettings ? ProgramSettings->GetRefreshView() : true);
  TMertekObj* size = GetQuantityObject(kSettingsSizeQuantity);
  TMertekObj* angle = GetQuantityObject(kSettingsAngleQuantity);
  // The precision gets its own copy of the coordinate quantity, because it needs the exponent form
  // and setting that on the shared object would change it for its other users. Without a
  // coordinate quantity PrecisionUnit stays null and the label gets no unit.
  if (TMertekObj* coord = GetQuantityObject(kSettingsCoordQuantity)) {
    auto precision = std::make_unique<TKvHosszMertek>();
    precision->BaseUnit = coord->BaseUnit;
    precision->DisplayUnit = coord->DisplayUnit;
    precision->Decimals = coord->Decimals;
    precision->ExponentDigits = coord->ExponentDigits;
    precision->ExponentForm = true;
    PrecisionUnit = std::move(precision);
  }
  for (TLabelMertek* l : {lmGdY, lmGdZ, lmKdY, lmKdZ}) l->SetMertek(size);
  for (TLabelMertek* l : {lmKdA, lmKeA}) l->SetMertek(angle);
  lmSzp->SetMertek(PrecisionUnit.get());

  const auto text = [](int32_t id) { return ProgramText(id); };
  SetCaption(text(kSettingsTextCaption));
  tsGrid->SetCaption(text(kSettingsTextGridPage));
  tsSzerk->SetCaption(text(kSettingsTextEditingPage));
  laGrid->SetCaption(text(kSettingsTextGrid));
  cbGrid->SetCaption(text(kSettingsTextShowGrid));
  lblGridTipus->SetCaption(text(kSettingsTextGridKind));
  for (TLabelMertek* l : {lmGdY, lmKdY}) l->SetCaption(text(kSettingsTextAlongY));
  for (TLabelMertek* l : {lmGdZ, lmKdZ}) l->SetCaption(text(kSettingsTextAlongZ));
  laKurzor->SetCaption(text(kSettingsTextCursorStep));
  cbEgerAktiv->SetCaption(text(kSettingsTextMouseGrid));
  laCtrlX->SetCaption(text(kSettingsTextCtrlFactor));
  laKenyszer->SetCaption(text(kSettingsTextConstraints));
  lmKdA->SetCaption(text(kSettingsTextAngleStep));
  lmKeA->SetCaption(text(kSettingsTextCustomAngle));
  laAuto->SetCaption(text(kSettingsTextAutomatic));
  cbAutoUtkoz->SetCaption(text(kSettingsTextAutoOverlap));
  laSzerkP->SetCaption(text(kSettingsTextPrecisionGroup));
  lmSzp->SetCaption(text(kSettingsTextPrecision));
  laAura->SetCaption(text(kSettingsTextAura));
  lblPixels->SetCaption(text(kSettingsTextPixels));
  cbFrissites->SetCaption(text(kSettingsTextRefresh));
  btnOK->SetCaption(text(kSettingsTextOK));
  btnCancel->SetCaption(text(kSettingsTextCancel));
  for (TLabel* l : {laGrid, laKurzor, laKenyszer, laAuto, laAura, laSzerkP}) {
    l->Font().Style = fsBold;
    l->Font().Changed();
  }
  SetActiveControl(btnOK);
}

void TfrmSzelvSzrv::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  // The caller must have filled Working by now; RunSectionEditorSettings does so before ShowModal.
  const TSzrvValues v = Edit.Begin();
  // The list is filled without telling anyone: nothing was chosen.
  cbGridTipus->OnChange = nullptr;
  cbGridTipus->Items()->Clear();
  cbGridTipus->Items()->Add(ProgramText(kSettingsTextDots));
  cbGridTipus->Items()->Add(ProgramText(kSettingsTextLines));
  cbGridTipus->SetItemIndex(v.GridKind);
  cbGridTipus->OnChange = [this](TObject*) { cbGridTipusChange(); };
  lmGdY->SetValueExt(v.GridY);
  lmGdZ->SetValueExt(v.GridZ);
  teCtrl->SetValueExt(v.Ctrl);
  lmKdY->SetValueExt(v.CursorY);
  lmKdZ->SetValueExt(v.CursorZ);
  lmKdA->SetValueExt(v.AngleStep);
  lmKeA->SetValueExt(v.CustomAngle);
  cbAutoUtkoz->SetChecked(v.AutoOverlap);
  seAura->SetValueInt(v.Aura);
  lmSzp->SetValueExt(v.Precision);
  cbEgerAktiv->SetChecked(v.MouseGrid);
  cbGrid->SetChecked(v.GridShown);
  btnOK->SetEnabled(true);
  // Must come after all values are loaded. Were Ready true earlier, loading a grid step would run
  // GridFreqChange, which ticks the grid box and reports a typed value.
  Edit.MarkReady();
  // The precision field stands under the angle step, the multiplier under
  // the cursor's z step.
  teSzP->SetBounds(teKdA->Left() + 2, teSzP->Top(), teKdA->Width(), teSzP->Height());
  // The right edge of the label ends 4 pixels before the field: with the field at 126 and a label
  // 110 wide, it starts at 12.
  lmSzp->SetLeft(teSzP->Left() - lmSzp->Width() - 4);
  teCtrl->SetLeft(teKdZ->Left());
}

// Quantities are read through their labels, as FormShow wrote them; the multiplier has no unit
// label and is read from its field.
TSzrvValues TfrmSzelvSzrv::ShownValues() const {
  TSzrvValues v;
  v.GridY = lmGdY->ValueExt();
  v.GridZ = lmGdZ->ValueExt();
  v.CursorY = lmKdY->ValueExt();
  v.CursorZ = lmKdZ->ValueExt();
  v.Ctrl = teCtrl->ValueExt();
  v.AngleStep = lmKdA->ValueExt();
  v.CustomAngle = lmKeA->ValueExt();
  v.Precision = lmSzp->ValueExt();
  v.Aura = seAura->ValueInt();
  // Item 0 is dots and item 1 is lines; no selection, index -1, counts as dots.
  v.GridKind = cbGridTipus->ItemIndex() == 1 ? 1 : 0;
  v.GridShown = cbGrid->Checked();
  v.MouseGrid = cbEgerAktiv->Checked();
  v.AutoOverlap = cbAutoUtkoz->Checked();
  return v;
}

// The refresh box has no handler of its own, so its state is copied to Edit just before each grid
// call that may depend on it.
void TfrmSzelvSzrv::cbGridClick() {
  Edit.RefreshAtOnce = cbFrissites->Checked();
  Edit.GridShownClicked(cbGrid->Checked());
}

void TfrmSzelvSzrv::cbGridTipusChange() {
  if (!Edit.Ready) return;
  Edit.Changed = true;
  // Choosing a kind shows the grid.
  if (!cbGrid->Checked()) cbGrid->SetChecked(true);
  Edit.RefreshAtOnce = cbFrissites->Checked();
  Edit.GridKindChosen(cbGridTipus->ItemIndex() == 1 ? 1 : 0);
}

// Changing a step also switches the grid on, as choosing a kind does. Nothing goes to the editor
// yet; that waits for GridFreqUpdate.
void TfrmSzelvSzrv::GridFreqChange(TObject* Sender) {
  if (!Edit.Ready) return;
  SetbtnOK(Sender);
  if (!cbGrid->Checked()) cbGrid->SetChecked(true);
}

// Both steps are passed together, whichever of the two fields was updated.
void TfrmSzelvSzrv::GridFreqUpdate() {
  Edit.RefreshAtOnce = cbFrissites->Checked();
  Edit.GridStepsUpdated(lmGdY->ValueExt(), lmGdZ->ValueExt());
}

// Only emptiness is tested here: clearing a field disables OK and typing a digit enables it again.
// Limits are left to the range events.
void TfrmSzelvSzrv::SetbtnOK(TObject* Sender) {
  if (!Edit.Ready) return;
  if (const auto* e = dynamic_cast<TEdit*>(Sender)) btnOK->SetEnabled(!e->Text().empty());
  Edit.ValueTyped();
}

void TfrmSzelvSzrv::Overflow(TObject* Sender) { RangeEvent(Sender, true); }

void TfrmSzelvSzrv::Underflow(TObject* Sender) { RangeEvent(Sender, false); }

// Shared end of both range events. It does nothing once Cancel is pressed or has the focus, so a
// bad value cannot hold the user in the dialog.
void TfrmSzelvSzrv::RangeEvent(TObject* Sender, bool overflow) {
  auto* e = dynamic_cast<TEdit*>(Sender);
  if (!e || !Edit.Ready || ModalResult() == mrCancel || ActiveControl() == btnCancel) return;
  // The page is brought forward first, since a field on a hidden page cannot take the focus.
  if (auto* sheet = dynamic_cast<TTabSheet*>(e->Parent())) PageControl->SetActivePage(sheet);
  if (e->CanFocus()) e->SetFocus();
  e->SelectAll();
  const int32_t tag = int32_t(e->Tag);
  // The smallest angle step as text for the message, with its unit if the angle quantity exists
  // and as a bare whole number otherwise.
  const TMertekObj* angle = GetQuantityObject(kSettingsAngleQuantity);
  const double least = SzrvLimits(kSzrvAngleStep).Min;
  const std::string angleText = angle ? angle->FormatValue(least, true) : std::to_string(int(least));
  const TSzrvRangeReply reply = SzrvRangeReply(overflow, tag, Edit.Working, angleText);
  // Text number 0 means there is nothing to show. The message comes before the reset, so the
  // refused value is still in the field while the user reads it.
  if (reply.Text != 0) ShowError(reply.Message);
  if (!reply.Resets) return;
  if (auto* spin = dynamic_cast<TTmrSpinEdit*>(e)) spin->SetValueInt(int32_t(reply.Value));
  else if (auto* edit = dynamic_cast<TTmrEdit*>(e)) edit->SetValueExt(reply.Value);
}

// Clearing the focus can raise a range event, and RangeEvent then puts the focus back on the
// field. A control that is active again therefore means the value was refused, and the dialog
// stays open. After Cancel RangeEvent returns early and does not take the focus back.
void TfrmSzelvSzrv::FormCloseQuery(TObject*, bool& CanClose) {
  // Leaving the active field takes its value; a refused value keeps it.
  SetActiveControl(nullptr);
  CanClose = ActiveControl() == nullptr;
}

void TfrmSzelvSzrv::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  // The refresh choice is a program setting, not part of the record, so it is kept after Cancel
  // too.
  if (ProgramSettings) ProgramSettings->SetRefreshView(cbFrissites->Checked());
  Edit.RefreshAtOnce = cbFrissites->Checked();
  Edit.Close(ModalResult() == mrOk, ShownValues());
}

// Returns false without showing anything when the editor has no state. FormClose has run by the
// time ShowModal returns, so Working then holds what Edit.Close left in it. The dialog must not be
// freed before that record is stored.
bool RunSectionEditorSettings(TSzelvSzerkEditor& editor, TComponent* owner) {
  if (!editor.State) return false;
  auto* d = NewForm<TfrmSzelvSzrv>(owner, &editor);
  editor.State->GetSettings(d->Working());
  const bool ok = d->ShowModal() == mrOk;
  if (ok) editor.State->SetSettings(d->Working());
  d->Free();
  return ok;
}
