/*
 * Builds the display dialog, fills it from the driver and hands the user's choice back. The
 * constructor creates the controls and OnCreate gives them their texts. RunColumnDisplayDialog
 * then sets ViewId, Driver and the properties, which must happen before ShowModal because FormShow
 * reads them to list the levels. A tick in the level list goes straight to the driver. After OK,
 * FormClose stores the current level and the opener collects the rest through Props. List and
 * combo items count from 0, while the current level counts from 1, so the code converts by one
 * wherever the two meet.
 */
#include "design/rccolumn/ui/frVBOabr.h"

#include <string>

#include "design/rccolumn/EUCinoutdrw.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// Some texts serve several controls: kTextAxialForces captions the list's label and two check
// boxes, kTextEccentricity a radio button and a label, and kTextFirstMode also the laKmt label.
// Changing such an id changes each of these places.
enum : int32_t {
  kTextCaption = 3895,
  kTextDisplay = 3902,
  kTextAxialForces = 4384,
  kTextN = 4383,
  kTextLabels = 2388,
  kTextEccentricity = 4385,
  kTextDesignForces = 4386,
  kTextReinforcement = 4387,
  kTextBarCoordinates = 4389,
  kTextCornerPoints = 4390,
  kTextSymbols = 4391,
  kTextInAllViews = 2375,
  kTextFirstMode = 4393,  // 4393 .. 4397: modes 0 .. 4
};
constexpr int32_t kForceQuantity = 30;
// Must equal the position of rbMyMz in the radio arrays, since SetMode compares the mode number
// while RadioClick compares the button itself.
constexpr int32_t kModeMyMz = 4;
constexpr int32_t kModeCount = 6;
constexpr int32_t kWidth = 440, kHeight = 330;

// The owner goes to the constructor and, as usual in VCL, frees the control with the form, so the
// returned pointer is not to be deleted. The parent is set before the bounds, which are relative
// to it.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// Style is written directly into the font object, so Changed() has to follow to announce the new
// value. Returning the label lets the caller set the caption in the same statement.
TLabel* Bold(TLabel* l) {
  l->Font().Style = fsBold;
  l->Font().Changed();
  return l;
}

}  // namespace

TfrmVBOabr::TfrmVBOabr(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmVBOabr");
  HelpContext = kHelpContext;
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  DrawBox1->SetVisible(false);
  // With a width of 440, OK spans 260 to 342 and Cancel 350 to 432, which leaves gaps of 8 between
  // them and at the right edge.
  btnOK->SetBounds(kWidth - 180, kHeight - 33, 82, 25);
  btnCancel->SetBounds(kWidth - 90, kHeight - 33, 82, 25);

  // The display mode.
  lblAbrMod = Make<TLabel>(this, this, "lblAbrMod", 8, 8, 200, 16);
  // Holds the addresses of the member pointers, so that the loop can store each new button in its
  // field. The order is the mode numbering and must match the arrays in OnCreate and RadioOf.
  TRadioButton** radios[kModeCount] = {&rbKmt, &rbNM, &rbNMy, &rbNMz, &rbMyMz, &rbHatarkulp};
  const char* names[kModeCount] = {"rbKmt", "rbNM", "rbNMy", "rbNMz", "rbMyMz", "rbHatarkulp"};
  // Rows are 20 apart: mode 5 starts at 28 + 100 = 128 and ends at 146, just above the axial-force
  // label at 152. A seventh mode would run into that label.
  for (int32_t m = 0; m < kModeCount; ++m) {
    *radios[m] = Make<TRadioButton>(this, this, names[m], 16, 28 + 20 * m, 200, 18);
    (*radios[m])->OnClick = [this](TObject* s) { RadioClick(s); };
  }

  // The axial-force levels: which are shown, and the one of the contour.
  lblmNormErok = Make<TLabelMertek>(this, this, "lblmNormErok", 8, 152, 200, 16);
  clbNormEroLista = Make<TCheckListBox>(this, this, "clbNormEroLista", 16, 172, 190, 110);
  clbNormEroLista->OnClickCheck = [this](TObject*) { clbNormEroListaClickCheck(); };
  lblmN = Make<TLabelMertek>(this, this, "lblmN", 16, 296, 60, 16);
  tmrcmbN = Make<TTmrCombo>(this, this, "tmrcmbN", 80, 292, 126, 22);
  tmrcmbN->SetStyle(TComboBoxStyle::csDropDownList);
  lblmN->MoveSisterRunTime = false;
  lblmN->SetSister(tmrcmbN);

  // Labels and symbols.
  lblFeliratozas = Make<TLabel>(this, this, "lblFeliratozas", 232, 8, 200, 16);
  laHatarkulp = Make<TLabel>(this, this, "laHatarkulp", 240, 28, 190, 16);
  cbNormErok = Make<TCheckBox>(this, this, "cbNormErok", 248, 46, 180, 18);
  laIgeny = Make<TLabel>(this, this, "laIgeny", 240, 72, 190, 16);
  cbIgenySzimb = Make<TCheckBox>(this, this, "cbIgenySzimb", 248, 90, 180, 18);
  cbIgenySzimb->OnClick = [this](TObject*) { cbIgenySzimbClick(); };
  cbIgeNormErok = Make<TCheckBox>(this, this, "cbIgeNormErok", 248, 110, 180, 18);
  cbVasalas = Make<TCheckBox>(this, this, "cbVasalas", 248, 136, 180, 18);
  laKmt = Make<TLabel>(this, this, "laKmt", 240, 162, 190, 16);
  cbAtmKoord = Make<TCheckBox>(this, this, "cbAtmKoord", 248, 180, 180, 18);
  cbSarokpont = Make<TCheckBox>(this, this, "cbSarokpont", 248, 200, 180, 18);
  cbOsszesAblakban = Make<TCheckBox>(this, this, "cbOsszesAblakban", 232, 262, 200, 18);

  OnCreate = [this](TObject* s) {
    FormCreate(s);
    SetFormNumber(kFormNumber);
    TMertekObj* force = GetQuantityObject(kForceQuantity);
    const auto text = [](int32_t id) { return ProgramText(id); };
    SetCaption(text(kTextCaption));
    Bold(lblAbrMod)->SetCaption(text(kTextDisplay));
    lblmNormErok->SetMertek(force);
    lblmNormErok->SetCaption(text(kTextAxialForces));
    // The same two steps as Bold, written out for this TLabelMertek.
    lblmNormErok->Font().Style = fsBold;
    lblmNormErok->Font().Changed();
    TRadioButton* radios[kModeCount] = {rbKmt, rbNM, rbNMy, rbNMz, rbMyMz, rbHatarkulp};
    // Modes 0 to 4 have consecutive text ids, so mode 4 gets 4393 + 4 = 4397. The last mode falls
    // outside that run, hence the shorter loop and the separate caption below.
    for (int32_t m = 0; m < kModeCount - 1; ++m) radios[m]->SetCaption(text(kTextFirstMode + m));
    rbHatarkulp->SetCaption(text(kTextEccentricity));
    lblmN->SetMertek(force);
    lblmN->SetCaption(text(kTextN));
    Bold(lblFeliratozas)->SetCaption(text(kTextLabels));
    laHatarkulp->SetCaption(text(kTextEccentricity));
    cbNormErok->SetCaption(text(kTextAxialForces));
    laIgeny->SetCaption(text(kTextDesignForces));
    cbIgenySzimb->SetCaption(text(kTextSymbols));
    cbIgeNormErok->SetCaption(text(kTextAxialForces));
    cbVasalas->SetCaption(text(kTextReinforcement));
    laKmt->SetCaption(text(kTextFirstMode));
    cbAtmKoord->SetCaption(text(kTextBarCoordinates));
    cbSarokpont->SetCaption(text(kTextCornerPoints));
    cbOsszesAblakban->SetCaption(text(kTextInAllViews));
  };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// The one place where a mode number is range-checked; anything outside 0 to 5 gives null, which
// SetMode tests for.
TRadioButton* TfrmVBOabr::RadioOf(int32_t mode) const {
  TRadioButton* radios[kModeCount] = {rbKmt, rbNM, rbNMy, rbNMz, rbMyMz, rbHatarkulp};
  return mode >= 0 && mode < kModeCount ? radios[mode] : nullptr;
}

int32_t TfrmVBOabr::Mode() const {
  for (int32_t m = 0; m < kModeCount; ++m)
    if (RadioOf(m)->Checked()) return m;
  return 0;
}

// An unknown mode leaves the radio buttons as they were but still disables the N combo, because
// the comparison uses the number passed in and not the button checked.
void TfrmVBOabr::SetMode(int32_t mode) {
  if (TRadioButton* r = RadioOf(mode)) r->SetChecked(true);
  tmrcmbN->SetEnabled(mode == kModeMyMz);
}

bool TfrmVBOabr::LevelLabels() const { return cbNormErok->Enabled() && cbNormErok->Checked(); }
void TfrmVBOabr::SetLevelLabels(bool on) { cbNormErok->SetChecked(on); }
bool TfrmVBOabr::ForceSymbols() const { return cbIgenySzimb->Enabled() && cbIgenySzimb->Checked(); }
void TfrmVBOabr::SetForceSymbols(bool on) { cbIgenySzimb->SetChecked(on); }
// cbIgenySzimbClick disables this box without clearing its tick. If the user ticks it and then
// switches the symbols off, the answer is false, and switching them on again brings the earlier
// tick back.
bool TfrmVBOabr::ForceNLabels() const { return cbIgeNormErok->Enabled() && cbIgeNormErok->Checked(); }
void TfrmVBOabr::SetForceNLabels(bool on) { cbIgeNormErok->SetChecked(on); }
// Reads the tick alone, without the Enabled test its neighbours make.
bool TfrmVBOabr::Bars() const { return cbVasalas->Checked(); }
void TfrmVBOabr::SetBars(bool on) { cbVasalas->SetChecked(on); }
bool TfrmVBOabr::BarLabels() const { return cbAtmKoord->Enabled() && cbAtmKoord->Checked(); }
void TfrmVBOabr::SetBarLabels(bool on) { cbAtmKoord->SetChecked(on); }
bool TfrmVBOabr::CornerPoints() const { return cbSarokpont->Enabled() && cbSarokpont->Checked(); }
void TfrmVBOabr::SetCornerPoints(bool on) { cbSarokpont->SetChecked(on); }
// Getter and setter use different stores: reading asks the live list, while setting parks the
// value in listTop_ until FormShow has filled the list and can scroll it.
int32_t TfrmVBOabr::ListTop() const { return clbNormEroLista->TopIndex(); }
void TfrmVBOabr::SetListTop(int32_t top) { listTop_ = top; }
bool TfrmVBOabr::ApplyToAll() const { return cbOsszesAblakban->Checked(); }
int32_t TfrmVBOabr::LevelItem() const { return tmrcmbN->ItemIndex(); }

TColumnDisplayProps TfrmVBOabr::Props() const {
  TColumnDisplayProps p;
  p.Mode = Mode();
  p.LevelLabels = LevelLabels();
  p.ForceSymbols = ForceSymbols();
  p.ForceNLabels = ForceNLabels();
  p.Bars = Bars();
  p.BarLabels = BarLabels();
  p.CornerPoints = CornerPoints();
  p.ListTop = ListTop();
  // Converts the combo's item to a level number: item 2 becomes level 3. With nothing selected,
  // the level last read or preset is kept instead of turning into 0.
  p.CurrentLevel = LevelItem() >= 0 ? LevelItem() + 1 : currentLevel_;
  p.ApplyToAll = ApplyToAll();
  return p;
}

// Works before the form is shown, so the list top and the current level are just remembered here.
// ApplyToAll is not taken over, which leaves its box unchanged. The enabled state of cbIgeNormErok
// is settled later in FormShow.
void TfrmVBOabr::SetProps(const TColumnDisplayProps& p) {
  SetMode(p.Mode);
  SetLevelLabels(p.LevelLabels);
  SetForceSymbols(p.ForceSymbols);
  SetForceNLabels(p.ForceNLabels);
  SetBars(p.Bars);
  SetBarLabels(p.BarLabels);
  SetCornerPoints(p.CornerPoints);
  SetListTop(p.ListTop);
  currentLevel_ = p.CurrentLevel;
}

// With a driver set, its current level replaces the one given to SetProps. Without one, both lists
// stay empty and the preset level is kept.
void TfrmVBOabr::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // One item per level, in the driver's order, checked as the panel shows it;
  // the N combo offers the same values.
  clbNormEroLista->Items()->Clear();
  lblmN->ClearValues();
  if (Driver) {
    const std::vector<std::string> texts = ColumnLevelTexts(*Driver);
    // Item i must stand for the driver's level i in both the list and the combo, since
    // clbNormEroListaClickCheck and FormClose turn an item straight back into a level. Skipping or
    // sorting entries in one of them would break that.
    for (int32_t i = 0; i < int32_t(texts.size()); ++i) {
      clbNormEroLista->Items()->Add(texts[size_t(i)]);
      clbNormEroLista->SetChecked(i, Driver->GetLevelShown(ViewId, i));
      lblmN->AddValue(Driver->LevelN(i));
    }
    currentLevel_ = Driver->GetCurrentLevel(ViewId);
  }
  // Has to come before the selection below, which checks its item against the combo's item count.
  lblmN->UpdateComboItems();
  // Level 3 gives item 2. If the combo holds two entries, 2 is out of range and the selection
  // becomes -1, which LevelItem reports as no choice.
  const int32_t item = currentLevel_ - 1;
  tmrcmbN->SetItemIndex(item >= 0 && item < tmrcmbN->Items()->Count() ? item : -1);
  // Brings the dependent box in line with the symbols box as preset by SetProps, without relying
  // on a click.
  cbIgeNormErok->SetEnabled(cbIgenySzimb->Checked());
  // Applied last because the position means nothing until the list is filled; a remembered top
  // beyond a list that is now shorter is ignored.
  if (listTop_ >= 0 && listTop_ < clbNormEroLista->Items()->Count()) clbNormEroLista->SetTopIndex(listTop_);
}

// Any result other than mrOk leaves the current level untouched. The driver is written before the
// callback, so a listener that reads the driver already finds the new level. The callback also
// runs without a selection and then receives -1.
void TfrmVBOabr::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  if (ModalResult() != mrOk) return;
  const int32_t item = LevelItem();
  if (Driver && item >= 0) Driver->SetCurrentLevel(ViewId, item + 1);
  if (OnLevelChosen) OnLevelChosen(item);
}

// The combo follows the button clicked, the same rule SetMode applies to a mode number. A sender
// that is not a radio button is ignored.
void TfrmVBOabr::RadioClick(TObject* Sender) {
  auto* r = dynamic_cast<TRadioButton*>(Sender);
  if (!r) return;
  r->SetChecked(true);
  tmrcmbN->SetEnabled(r == rbMyMz);
}

void TfrmVBOabr::cbIgenySzimbClick() { cbIgeNormErok->SetEnabled(cbIgenySzimb->Checked()); }

void TfrmVBOabr::clbNormEroListaClickCheck() {
  // The panel shows the level from this click on, whatever closes the dialog.
  const int32_t i = clbNormEroLista->ItemIndex();
  // Takes the clicked row to be the selected one; without a selection or a driver there is nothing
  // to write.
  if (i < 0 || !Driver) return;
  Driver->SetLevelShown(ViewId, i, clbNormEroLista->Checked(i));
}

// The dialog keeps a pointer to the driver for as long as it is open. On entry just props.Mode is
// used, the other properties being read from the driver for this panel. If the dialog is
// cancelled, props stays as it was.
bool RunColumnDisplayDialog(TEUCinoutdrw& driver, int32_t panel, TColumnDisplayProps& props, TComponent* owner,
                            std::function<void(int32_t item)> onLevelChosen) {
  auto* d = NewForm<TfrmVBOabr>(owner);
  d->ViewId = panel;
  d->Driver = &driver;
  d->OnLevelChosen = std::move(onLevelChosen);
  d->SetProps(ReadColumnDisplayProps(driver, panel, props.Mode));
  const bool ok = d->ShowModal() == mrOk;
  if (ok) {
    // Props reads the live controls, so it must run before Free.
    props = d->Props();
    WriteColumnDisplayProps(driver, panel, props);
  }
  d->Free();
  return ok;
}
