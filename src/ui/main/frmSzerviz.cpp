/*
 * Builds and runs the drawing settings dialog, with its pages for grid and cursor, editing, and
 * drawing. The constructor creates the controls and connects their handlers, FormCreate adds
 * units, captions and the last used page, and FormShow loads the values from edit_. From then on
 * the handlers pass each change to edit_, which works on the settings record and is told through
 * RefreshAtOnce whether the immediate-update box is ticked. On OK, FormCloseQuery holds the dialog
 * open while a typed value is missing or out of bounds. FormClose finally hands edit_ the values
 * shown, together with whether OK was chosen.
 */
#include "ui/main/frmSzerviz.h"

#include <string>
#include <utility>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Pages.h"
#include "ui/controls/DialogLook.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/SettingsDialogFrame.h"

namespace {

constexpr int32_t kClientWidth = 540;
constexpr int32_t kClientHeight = 300;
constexpr int32_t kBottomHeight = 40;
// The right edges of the quantity labels in the two columns of a page, and
// the width of their value fields.
constexpr int32_t kLeftLabels = 170;
// A right-hand field starts 4 pixels after its label, at 444, and ends at 524, within the client
// width of 540. A left-hand one covers 174 to 254 and so stays clear of the right column, which
// begins at 278.
constexpr int32_t kRightLabels = 440;
constexpr int32_t kFieldWidth = 80;
// The quantity kinds of coordinates and angles.
constexpr int32_t kCoordQuantity = 2;
constexpr int32_t kAngleQuantity = 3;
// The value fields report 2 seconds after the last keystroke.
constexpr int32_t kFieldWaitingTime = 2000;

enum TSzervizText : int32_t {
  kTextCaption = 342,
  kTextGridPage = 2288,
  kTextEditingPage = 2289,
  kTextDrawingPage = 2290,
  kTextGrid = 2292,
  kTextGridKind = 2293,
  kTextShowGrid = 2294,
  kTextFirstAxis = 2295,
  kTextSecondAxis = 2296,
  kTextThirdAxis = 2297,
  kTextCursorStep = 2298,
  kTextMouseGrid = 2300,
  kTextCtrlFactor = 2301,
  kTextRefresh = 2302,
  kTextConstraints = 2303,
  kTextAngleStep = 2304,
  kTextCustomAngle = 2305,
  kTextPrecisionGroup = 2306,
  kTextPrecision = 2307,
  kTextAutomatic = 2308,
  kTextAutoIntersect = 2309,
  kTextAutoParts = 2310,
  kTextAutoRedraw = 2311,
  kTextAura = 2312,
  kTextPixels = 2313,
  kTextPolar = 2314,
  kTextCylindrical = 2315,
  kTextSpherical = 2316,
  kTextZoom = 2317,
  kTextContour = 2318,
  kTextContourAngle = 2319,
  kTextLoadScales = 2264,
  kTextForceScale = 2330,
  kTextMomentScale = 2331,
  kTextLineScale = 2332,
  kTextSurfaceScale = 2333,
  kTextDots = 2286,
  kTextLines = 2287,
  kTextOK = 220,
  kTextCancel = 221,
};

}  // namespace

TfrmSzerviz::TfrmSzerviz(TComponent* AOwner, TKorvDataBase* db, TDrawingSettingsViews views)
    : TfrmDefault(AOwner), edit_(*db, std::move(views)) {
  // The initialiser list has already dereferenced db, so it must not be null.
  SetName("frmSzerviz");
  // The frame creates the tab sheets and stores them through the pointers given here, so this must
  // come before any control that has a sheet as its parent.
  const TSettingsDialogFrame frame =
      MakeSettingsDialogFrame(this, kClientWidth, kClientHeight, kBottomHeight, "pcSzerviz",
                              {{&tsGrid, "tsGrid"}, {&tsSzerk, "tsSzerk"}, {&tsRajz, "tsRajz"}});
  pnlBottom = frame.Bottom;
  btnOK = frame.OK;
  btnCancel = frame.Cancel;
  pcSzerviz = frame.Pages;
  // On the bottom panel rather than on a sheet, so that it stays in view whichever page is open.
  // It has no click handler: the methods that need its state read it themselves.
  cbFrissites = MakeControl<TCheckBox>(this, pnlBottom, "cbFrissites", 10, 11, 300, 18);
  cbFrissites->SetTabOrder(0);
  pcSzerviz->OnChange = [this](TObject* s) { pcSzervizChange(s); };

  // A value field with its Tag, its bounds and its handlers.
  const auto field = [this](TWinControl* parent, const char* name, int32_t tag, int x, int y) {
    auto* e = MakeControl<TTmrEdit>(this, parent, name, x, y, kFieldWidth, 22);
    // The tag ties everything together: it selects the bounds, the slot in fields_ and the entry
    // of TDrawingSettingsValues::Field, and it tells the shared handlers which value they are
    // dealing with.
    e->Tag = tag;
    e->WidthNormal = kFieldWidth;
    e->SetEditType(edtFloat);
    e->SetColor(clWindow);
    const TFieldBounds b = SettingsFieldBounds(tag);
    e->MinValue = b.Min;
    e->MaxValue = b.Max;
    // The default handler; the grid step fields get one of their own further down.
    e->OnChange = [this](TObject* s) { SetbtnOK(s); };
    e->OnOverflow = [this](TObject* s) { Overflow(s); };
    e->OnUnderflow = [this](TObject* s) { Underflow(s); };
    fields_[size_t(tag)] = e;
    return e;
  };
  // A quantity label whose right edge is at right, with its field beside it.
  const auto quantity = [this](TWinControl* parent, const char* name, int right, int y, TTmrEdit* sister) {
    auto* l = new TLabelMertek(this);
    l->SetName(name);
    l->SetParent(parent);
    l->SetAlignment(TAlignment::taRightJustify);
    // With right = 170 the label covers 70 to 170 and its field starts at 174. The 3 pixels down
    // bring the caption level with the text in the field. The field must exist already, because
    // its Tag supplies the bounds.
    l->SetBounds(right - 100, y + 3, 100, 16);
    // The label passes its own bounds on to the field.
    const TFieldBounds b = SettingsFieldBounds(int32_t(sister->Tag));
    l->SetSister(sister);
    l->SetMinValue(b.Min);
    l->SetMaxValue(b.Max);
    return l;
  };
  const auto heading = [this](TWinControl* parent, const char* name, int x, int y) {
    auto* l = MakeControl<TLabel>(this, parent, name, x, y, 240, 16);
    l->Font().Style = fsBold;
    return l;
  };

  // Grid and cursor: the grid on the left, the cursor on the right.
  laGrid = heading(tsGrid, "laGrid", 8, 8);
  cbGrid = MakeControl<TCheckBox>(this, tsGrid, "cbGrid", 16, 28, 230, 18);
  cbGrid->OnClick = [this](TObject* s) { cbGridClick(s); };
  lblGridTipus = MakeControl<TLabel>(this, tsGrid, "lblGridTipus", 16, 56, 90, 16);
  cbGridTipus = MakeControl<TComboBox>(this, tsGrid, "cbGridTipus", 110, 52, 140, 22);
  cbGridTipus->SetStyle(TComboBoxStyle::csDropDownList);
  teGdX = field(tsGrid, "teGdX", sfGridX, kLeftLabels + 4, 84);
  teGdY = field(tsGrid, "teGdY", sfGridY, kLeftLabels + 4, 110);
  teGdZ = field(tsGrid, "teGdZ", sfGridZ, kLeftLabels + 4, 136);
  lmGdX = quantity(tsGrid, "lmGdX", kLeftLabels, 84, teGdX);
  lmGdY = quantity(tsGrid, "lmGdY", kLeftLabels, 110, teGdY);
  lmGdZ = quantity(tsGrid, "lmGdZ", kLeftLabels, 136, teGdZ);
  for (TTmrEdit* e : {teGdX, teGdY, teGdZ}) {
    // Replaces the handler that field() set. OnChange marks the edit and turns the grid on, while
    // OnUpdate passes the steps on to edit_.
    e->OnChange = [this](TObject* s) { GridFreqChange(s); };
    e->OnUpdate = [this](TObject* s) { GridFreqUpdate(s); };
  }
  laKurzor = heading(tsGrid, "laKurzor", 278, 8);
  teKdX = field(tsGrid, "teKdX", sfCursorX, kRightLabels + 4, 30);
  teKdY = field(tsGrid, "teKdY", sfCursorY, kRightLabels + 4, 56);
  teKdZ = field(tsGrid, "teKdZ", sfCursorZ, kRightLabels + 4, 82);
  lmKdX = quantity(tsGrid, "lmKdX", kRightLabels, 30, teKdX);
  lmKdY = quantity(tsGrid, "lmKdY", kRightLabels, 56, teKdY);
  lmKdZ = quantity(tsGrid, "lmKdZ", kRightLabels, 82, teKdZ);
  cbEgerAktiv = MakeControl<TCheckBox>(this, tsGrid, "cbEgerAktiv", 286, 112, 240, 18);
  cbEgerAktiv->OnClick = [this](TObject* s) { cbEgerAktivClick(s); };
  laCtrlX = MakeControl<TLabel>(this, tsGrid, "laCtrlX", 286, 140, 240, 16);
  teCtrl = field(tsGrid, "teCtrl", sfCtrlFactor, kRightLabels + 4, 160);
  teCtrl->SetValueFmt("0.###");

  // Editing: constraints, precision and identification on the left, the
  // automatic actions and the polar kind on the right.
  laKenyszer = heading(tsSzerk, "laKenyszer", 8, 8);
  teKdA = field(tsSzerk, "teKdA", sfAngleStep, kLeftLabels + 4, 30);
  teKeA = field(tsSzerk, "teKeA", sfCustomAngle, kLeftLabels + 4, 56);
  lmKdA = quantity(tsSzerk, "lmKdA", kLeftLabels, 30, teKdA);
  lmKeA = quantity(tsSzerk, "lmKeA", kLeftLabels, 56, teKeA);
  laSzerkP = heading(tsSzerk, "laSzerkP", 8, 92);
  teSzp = field(tsSzerk, "teSzp", sfPrecision, kLeftLabels + 4, 114);
  lmSzp = quantity(tsSzerk, "lmSzp", kLeftLabels, 114, teSzp);
  laAura = heading(tsSzerk, "laAura", 8, 150);
  seAura = MakeControl<TSpinEdit>(this, tsSzerk, "seAura", 16, 172, 56, 22);
  // A spin edit is no TTmrEdit and does not go into fields_, so Field(sfAura) gives null and the
  // loops over the tags skip it. FormShow and ShownValues therefore treat this value separately.
  seAura->Tag = sfAura;
  seAura->SetMinValue(int(SettingsFieldBounds(sfAura).Min));
  seAura->SetMaxValue(int(SettingsFieldBounds(sfAura).Max));
  seAura->OnChange = [this](TObject* s) { SetbtnOK(s); };
  lblPixels = MakeControl<TLabel>(this, tsSzerk, "lblPixels", 78, 176, 100, 16);
  laAuto = heading(tsSzerk, "laAuto", 278, 8);
  cbAutoMetsz = MakeControl<TCheckBox>(this, tsSzerk, "cbAutoMetsz", 286, 30, 240, 18);
  cbAutoResz = MakeControl<TCheckBox>(this, tsSzerk, "cbAutoResz", 286, 52, 240, 18);
  cbAutoRajz = MakeControl<TCheckBox>(this, tsSzerk, "cbAutoRajz", 286, 74, 240, 18);
  cbAutoMetsz->OnClick = [this](TObject* s) { cbAutoMetszClick(s); };
  cbAutoResz->OnClick = [this](TObject* s) { cbAutoReszClick(s); };
  cbAutoRajz->OnClick = [this](TObject* s) { cbAutoRajzClick(s); };
  laPolaris = heading(tsSzerk, "laPolaris", 278, 108);
  rgPol = MakeControl<TRadioGroup>(this, tsSzerk, "rgPol", 286, 126, 200, 64);
  rgPol->OnClick = [this](TObject* s) { rgPolClick(s); };

  // Drawing: zoom and contour lines on the left, the load scales on the right.
  laZoom = MakeControl<TLabel>(this, tsRajz, "laZoom", 8, 15, kLeftLabels - 8, 16);
  teZoom = field(tsRajz, "teZoom", sfZoom, kLeftLabels + 4, 12);
  teZoom->SetValueFmt("0.###");
  laKontur = heading(tsRajz, "laKontur", 8, 48);
  teKontur = field(tsRajz, "teKontur", sfContour, kLeftLabels + 4, 70);
  lmKontur = quantity(tsRajz, "lmKontur", kLeftLabels, 70, teKontur);
  laTeherSz = heading(tsRajz, "laTeherSz", 278, 8);
  // Capturing by reference is fine here because the lambda runs only inside the constructor. The
  // OnUpdate handler outlives it and so captures nothing but this.
  const auto scale = [&](TLabel*& label, const char* labelName, TTmrEdit*& edit, const char* name, int32_t tag, int y) {
    label = MakeControl<TLabel>(this, tsRajz, labelName, 286, y + 3, kRightLabels - 290, 16);
    edit = field(tsRajz, name, tag, kRightLabels + 4, y);
    edit->SetValueFmt("0.####");
    edit->OnUpdate = [this](TObject* s) { teThFelUpdate(s); };
  };
  scale(laThKonc, "laThKonc", teThKonc, "teThKonc", sfForceScale, 30);
  scale(laThKoncNyom, "laThKoncNyom", teThKoncNyom, "teThKoncNyom", sfMomentScale, 56);
  scale(laThVonal, "laThVonal", teThVonal, "teThVonal", sfLineScale, 82);
  scale(laThFel, "laThFel", teThFel, "teThFel", sfSurfaceScale, 108);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  // FormShow and FormClose call the TfrmDefault versions themselves, so the base behaviour depends
  // on those calls staying in place.
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// precisionUnit_ is a member and is destroyed before the base class part of the form, while lmSzp
// still points to it. Detaching the label first keeps it from using a deleted unit.
TfrmSzerviz::~TfrmSzerviz() {
  // The labels format with the precision's unit until they go.
  if (lmSzp) lmSzp->SetMertek(nullptr);
}

// Gives null for a tag outside 1 to kSettingsFieldCount and for one without a value field, so
// callers test the result.
TTmrEdit* TfrmSzerviz::Field(int32_t tag) const {
  return tag >= 1 && tag <= kSettingsFieldCount ? fields_[size_t(tag)] : nullptr;
}

void TfrmSzerviz::FormCreate(TObject*) {
  SetFormNumber(kSzervizFormNumber);
  AssignDialogFont(Font());
  Font().Changed();
  // Without program settings the dialog opens on the grid page, with immediate updating ticked.
  const int32_t page = ProgramSettings ? ProgramSettings->GetPreferencesPage() : dsGridCursor;
  GoToPage(page);
  cbFrissites->SetChecked(ProgramSettings ? ProgramSettings->GetRefreshView() : true);
  // The base form checks values only on Enter and on leaving a field; these
  // also after a pause in typing, but the load scales at once.
  for (TTmrEdit* e : fields_)
    if (e) e->SetWaitingTime(kFieldWaitingTime);
  // Must follow the loop above, which gives these four the 2 second wait as well.
  for (TTmrEdit* e : {teThKonc, teThKoncNyom, teThVonal, teThFel}) e->SetWaitingTime(0);

  TMertekObj* coord = GetQuantityObject(kCoordQuantity);
  TMertekObj* angle = GetQuantityObject(kAngleQuantity);
  if (coord) {
    // A copy, because the exponent form is wanted for the precision alone and setting it on the
    // shared coordinate unit would change the other labels too. If there is no coordinate unit,
    // precisionUnit_ stays empty and lmSzp gets null.
    auto precision = std::make_unique<TKvHosszMertek>();
    precision->BaseUnit = coord->BaseUnit;
    precision->DisplayUnit = coord->DisplayUnit;
    precision->Decimals = coord->Decimals;
    precision->ExponentDigits = coord->ExponentDigits;
    precision->ExponentForm = true;
    precisionUnit_ = std::move(precision);
  }
  for (TLabelMertek* l : {lmGdX, lmGdY, lmGdZ, lmKdX, lmKdY, lmKdZ}) l->SetMertek(coord);
  for (TLabelMertek* l : {lmKdA, lmKeA, lmKontur}) l->SetMertek(angle);
  lmSzp->SetMertek(precisionUnit_.get());
  SetCaptions();
  // The fields without a quantity label line up with those beside one.
  teZoom->SetLeft(teKontur->Left());
  for (TTmrEdit* e : {teCtrl, teThKonc, teThKoncNyom, teThVonal, teThFel}) e->SetLeft(teKdX->Left());
  // The headings stay bold in the dialog's font.
  for (TLabel* l : {laGrid, laKurzor, laKenyszer, laSzerkP, laAura, laAuto, laPolaris, laKontur, laTeherSz}) {
    l->Font().Style = fsBold;
    l->Font().Changed();
  }
  SetActiveControl(btnOK);
}

void TfrmSzerviz::SetCaptions() {
  const auto text = [](int32_t id) { return ProgramText(id); };
  SetCaption(text(kTextCaption));
  tsGrid->SetCaption(text(kTextGridPage));
  tsSzerk->SetCaption(text(kTextEditingPage));
  tsRajz->SetCaption(text(kTextDrawingPage));
  laGrid->SetCaption(text(kTextGrid));
  lblGridTipus->SetCaption(text(kTextGridKind));
  cbGrid->SetCaption(text(kTextShowGrid));
  for (TLabelMertek* l : {lmGdX, lmKdX}) l->SetCaption(text(kTextFirstAxis));
  for (TLabelMertek* l : {lmGdY, lmKdY}) l->SetCaption(text(kTextSecondAxis));
  for (TLabelMertek* l : {lmGdZ, lmKdZ}) l->SetCaption(text(kTextThirdAxis));
  laKurzor->SetCaption(text(kTextCursorStep));
  cbEgerAktiv->SetCaption(text(kTextMouseGrid));
  laCtrlX->SetCaption(text(kTextCtrlFactor));
  cbFrissites->SetCaption(text(kTextRefresh));
  laKenyszer->SetCaption(text(kTextConstraints));
  lmKdA->SetCaption(text(kTextAngleStep));
  lmKeA->SetCaption(text(kTextCustomAngle));
  laSzerkP->SetCaption(text(kTextPrecisionGroup));
  lmSzp->SetCaption(text(kTextPrecision));
  laAuto->SetCaption(text(kTextAutomatic));
  cbAutoMetsz->SetCaption(text(kTextAutoIntersect));
  cbAutoResz->SetCaption(text(kTextAutoParts));
  cbAutoRajz->SetCaption(text(kTextAutoRedraw));
  laAura->SetCaption(text(kTextAura));
  lblPixels->SetCaption(text(kTextPixels));
  laPolaris->SetCaption(text(kTextPolar));
  // Clearing first keeps a repeated call from doubling the entries. Their order matters: index 0
  // is the cylindrical and index 1 the spherical kind, as CoordKind counts them.
  rgPol->Items()->Clear();
  rgPol->Items()->Add(text(kTextCylindrical));
  rgPol->Items()->Add(text(kTextSpherical));
  laZoom->SetCaption(text(kTextZoom));
  laKontur->SetCaption(text(kTextContour));
  lmKontur->SetCaption(text(kTextContourAngle));
  laTeherSz->SetCaption(text(kTextLoadScales));
  laThKonc->SetCaption(text(kTextForceScale));
  laThKoncNyom->SetCaption(text(kTextMomentScale));
  laThVonal->SetCaption(text(kTextLineScale));
  laThFel->SetCaption(text(kTextSurfaceScale));
  btnOK->SetCaption(text(kTextOK));
  btnCancel->SetCaption(text(kTextCancel));
}

void TfrmSzerviz::GoToPage(int32_t page) {
  // Sets the help context as well, so that it fits the opening page before pcSzervizChange has run
  // for the first time.
  pcSzerviz->SetActivePageIndex(DrawingSettingsOpeningPage(page));
  HelpContext = DrawingSettingsHelpContext(page);
}

void TfrmSzerviz::pcSzervizChange(TObject*) { HelpContext = DrawingSettingsHelpContext(pcSzerviz->ActivePageIndex()); }

void TfrmSzerviz::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  // The list is filled without telling anyone: nothing was chosen.
  cbGridTipus->OnChange = nullptr;
  cbGridTipus->Items()->Clear();
  // The order gives GridKind its meaning: dots are index 0 and lines index 1.
  cbGridTipus->Items()->Add(ProgramText(kTextDots));
  cbGridTipus->Items()->Add(ProgramText(kTextLines));
  const TDrawingSettingsValues v = edit_.Begin();
  cbGridTipus->SetItemIndex(v.GridKind);
  // Connected again only after the index is set, so that loading the record's kind does not count
  // as a choice.
  cbGridTipus->OnChange = [this](TObject* s) { cbGridTipusChange(s); };
  for (int32_t tag = 1; tag <= kSettingsFieldCount; ++tag)
    if (TTmrEdit* e = Field(tag)) e->SetValueExt(v.Field[size_t(tag)]);
  seAura->SetValue(int(v.Field[sfAura]));
  cbEgerAktiv->SetChecked(v.MouseGrid);
  cbAutoMetsz->SetChecked(v.AutoIntersect);
  cbAutoResz->SetChecked(v.AutoParts);
  cbAutoRajz->SetChecked(v.AutoRedraw);
  cbGrid->SetChecked(v.GridShown);
  // Any value other than 1 is shown as the cylindrical kind.
  rgPol->SetItemIndex(v.CoordKind == 1 ? 1 : 0);
  btnOK->SetEnabled(true);
  // Has to stay last. Until edit_ is ready, SetbtnOK, GridFreqChange and RangeEvent return at
  // once; otherwise filling the fields would mark the settings as changed, tick the grid box or
  // bring up range messages.
  edit_.MarkReady();
}

// Reads the controls back into the same form that FormShow loaded them from. A list without a
// selection has index -1 and counts as kind 0.
TDrawingSettingsValues TfrmSzerviz::ShownValues() const {
  TDrawingSettingsValues v;
  for (int32_t tag = 1; tag <= kSettingsFieldCount; ++tag)
    if (TTmrEdit* e = Field(tag)) v.Field[size_t(tag)] = e->ValueExt();
  v.Field[sfAura] = seAura->Value();
  v.GridKind = cbGridTipus->ItemIndex() == 1 ? 1 : 0;
  v.GridShown = cbGrid->Checked();
  v.MouseGrid = cbEgerAktiv->Checked();
  v.AutoIntersect = cbAutoMetsz->Checked();
  v.AutoParts = cbAutoResz->Checked();
  v.AutoRedraw = cbAutoRajz->Checked();
  v.CoordKind = rgPol->ItemIndex() == 1 ? 1 : 0;
  return v;
}

void TfrmSzerviz::cbGridClick(TObject*) {
  // Copied just before the call, as in the other handlers that can refresh the view, so that edit_
  // works with the present state of the box.
  edit_.RefreshAtOnce = cbFrissites->Checked();
  edit_.GridShownChanged(cbGrid->Checked());
}

void TfrmSzerviz::cbGridTipusChange(TObject*) {
  if (!edit_.Ready()) return;
  edit_.MarkChanged();
  // Choosing a kind shows the grid.
  if (!cbGrid->Checked()) cbGrid->SetChecked(true);
  edit_.RefreshAtOnce = cbFrissites->Checked();
  // Index 1 gives the lines; anything else, including no selection, gives the dots.
  edit_.GridKindChosen(cbGridTipus->ItemIndex() == 1 ? 1 : 0);
}

void TfrmSzerviz::GridFreqChange(TObject* Sender) {
  // While the dialog is being filled, a step must not tick the grid box, since the record may say
  // that the grid is hidden.
  if (!edit_.Ready()) return;
  SetbtnOK(Sender);
  if (!cbGrid->Checked()) cbGrid->SetChecked(true);
}

void TfrmSzerviz::GridFreqUpdate(TObject*) {
  edit_.RefreshAtOnce = cbFrissites->Checked();
  // Passes all three steps whichever field has reported, so edit_ gets them as one set.
  edit_.GridStepsUpdated({teGdX->ValueExt(), teGdY->ValueExt(), teGdZ->ValueExt()});
}

void TfrmSzerviz::teThFelUpdate(TObject* Sender) {
  auto* e = dynamic_cast<TTmrEdit*>(Sender);
  if (!e) return;
  edit_.RefreshAtOnce = cbFrissites->Checked();
  // The four scale fields share this handler, and the Tag tells edit_ which scale the value
  // belongs to.
  edit_.LoadScaleUpdated(int32_t(e->Tag), e->ValueExt());
}

void TfrmSzerviz::SetbtnOK(TObject* Sender) {
  if (!edit_.Ready()) return;
  // Only the sender is looked at: emptying a field disables OK and typing into it enables OK
  // again. An empty value field elsewhere is caught by FormCloseQuery. A sender that is no TEdit
  // leaves the button as it is.
  if (const auto* e = dynamic_cast<TEdit*>(Sender)) btnOK->SetEnabled(!e->Text().empty());
  edit_.MarkChanged();
}

void TfrmSzerviz::cbEgerAktivClick(TObject*) {
  // Passes on whether the box now differs from the record, not its state: with MouseGrid 1 in the
  // record, unticking gives true and ticking again gives false. The boxes for the automatic
  // actions work the same way.
  edit_.BoxClicked(cbEgerAktiv->Checked() != (edit_.Record().MouseGrid != 0));
}

void TfrmSzerviz::cbAutoMetszClick(TObject*) {
  edit_.BoxClicked(cbAutoMetsz->Checked() != (edit_.Record().AutoIntersect != 0));
}

void TfrmSzerviz::cbAutoReszClick(TObject*) {
  edit_.BoxClicked(cbAutoResz->Checked() != (edit_.Record().AutoParts != 0));
}

void TfrmSzerviz::cbAutoRajzClick(TObject*) {
  edit_.BoxClicked(cbAutoRajz->Checked() != (edit_.Record().AutoRedraw != 0));
}

void TfrmSzerviz::rgPolClick(TObject*) { edit_.CoordKindChosen(rgPol->ItemIndex() == 1 ? 1 : 0); }

void TfrmSzerviz::Overflow(TObject* Sender) { RangeEvent(Sender, true); }

void TfrmSzerviz::Underflow(TObject* Sender) { RangeEvent(Sender, false); }

// The focus is tested as well as the result, because clicking Cancel moves the focus out of the
// field before the button sets mrCancel. A range message at that moment would get in the way of
// cancelling.
bool TfrmSzerviz::Cancelling() const { return ModalResult() == mrCancel || ActiveControl() == btnCancel; }

void TfrmSzerviz::RangeEvent(TObject* Sender, bool overflow) {
  auto* e = dynamic_cast<TTmrEdit*>(Sender);
  if (!e || !edit_.Ready() || Cancelling()) return;
  // The field gets the focus back with its text selected, so that the next keystroke replaces the
  // refused value.
  if (e->CanFocus()) e->SetFocus();
  e->SelectAll();
  const int32_t tag = int32_t(e->Tag);
  // RangeReply decides from the side that was passed, the field and the record. A Text of 0 means
  // no message, and Resets says whether Value is to replace what was typed.
  const TRangeReply reply = RangeReply(overflow, tag, edit_.Record());
  if (reply.Text != 0) shell::ShowError(RangeMessage(reply, tag, GetQuantityObject(kAngleQuantity)), 0);
  // Done after the message, so the refused value is still in the field while the message is up.
  if (reply.Resets) e->SetValueExt(reply.Value);
}

void TfrmSzerviz::FormCloseQuery(TObject*, bool& CanClose) {
  // The checks apply to OK alone; however else the dialog is closed, a wrong value does not hold
  // it open.
  if (ModalResult() != mrOk) return;
  // A value typed but not yet reported is reported now: it may still be
  // refused and set back.
  for (TTmrEdit* e : fields_)
    if (e && (e->CheckPending() || (e->Focused() && e->Modified))) e->ReflectValue();
  // The dialog closes only with every value typed within its bounds; a
  // value the model brought beyond them stays as it is unless it is changed.
  for (int32_t tag = 1; tag <= kSettingsFieldCount; ++tag) {
    TTmrEdit* e = Field(tag);
    // An empty field is always refused. Otherwise being within the bounds or equal to the record
    // is enough: if the bounds were 1 to 10 and the record held 12, an untouched 12 would pass and
    // a typed 13 would not.
    if (!e || (!e->Text().empty() && (e->ValueInLimits() || e->ValueExt() == RecordFieldValue(edit_.Record(), tag))))
      continue;
    CanClose = false;
    // The page comes first, because a field on a hidden sheet cannot take the focus.
    if (auto* sheet = dynamic_cast<TTabSheet*>(e->Parent())) pcSzerviz->SelectPage(sheet);
    if (e->CanFocus()) e->SetFocus();
    e->SelectAll();
    // Stops at the first wrong field in tag order; the next OK finds any further one.
    return;
  }
}

void TfrmSzerviz::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  // The page and the immediate-update box are kept however the dialog closes.
  if (ProgramSettings) {
    // FormCreate reads both settings back when the dialog is next created.
    ProgramSettings->SetPreferencesPage(pcSzerviz->ActivePageIndex());
    ProgramSettings->SetRefreshView(cbFrissites->Checked());
  }
  edit_.RefreshAtOnce = cbFrissites->Checked();
  // The values are gathered on Cancel too, and the first argument tells edit_ whether OK was
  // chosen. RefreshAtOnce is set beforehand so that it holds for this last step as well.
  edit_.Close(ModalResult() == mrOk, ShownValues());
}
