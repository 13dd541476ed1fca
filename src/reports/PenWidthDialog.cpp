/*
 * Lets the user edit three pen widths that are held in millimetres and shown in millimetres or
 * inches. Each width is an edit field paired with a label; the label converts through the shared
 * unit object FLength, so values are read and written through the labels. FormShow picks the
 * stored unit and loads the widths, SetUnit switches the display without changing them, and
 * FormClose stores them after OK. The unit is written separately in FormDestroy.
 */
#include "reports/PenWidthDialog.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"

namespace {

constexpr int32_t kPenWidthDlgCaption = 3821, kPenWidthDlgHeading = 5165;
// Label and hint texts of the three widths.
constexpr int32_t kPenWidthDlgLabels[3] = {5166, 5168, 5170};
constexpr int32_t kPenWidthDlgHints[3] = {5167, 5169, 5171};
// Where the settings in force keep the three widths.
constexpr int32_t kPenWidthDlgFirstReal = 12;

}  // namespace

TfrmToll::TfrmToll(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmToll");
  DrawBox1->SetVisible(false);
  laToll = new TLabel(this);
  laToll->SetName("laToll");
  laToll->SetParent(this);
  laToll->SetBounds(12, 10, 250, 16);
  TTmrEdit** edits[3] = {&te1, &te2, &te3};
  TLabelMertek** labels[3] = {&LM1, &LM2, &LM3};
  TShape** shapes[3] = {&Shape1, &Shape2, &Shape3};
  for (int32_t i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const int32_t top = 36 + i * 30;
    auto* edit = new TTmrEdit(this);
    edit->SetName("te" + n);
    edit->SetParent(this);
    edit->SetBounds(150, top, 80, 22);
    edit->WidthNormal = 80;
    auto* label = new TLabelMertek(this);
    label->SetName("LM" + n);
    label->SetParent(this);
    // The three values line up: the labels share their right edge.
    label->SetAlignment(TAlignment::taRightJustify);
    label->SetBounds(12, top + 3, 134, 16);
    label->SetSister(edit);
    auto* shape = new TShape(this);
    shape->SetName("Shape" + n);
    shape->SetParent(this);
    shape->SetBounds(244, top + 10 - i / 2, 60, i + 1);
    shape->Pen().Color = clBlack;
    shape->Brush().Color = clBlack;
    *edits[i] = edit;
    *labels[i] = label;
    *shapes[i] = shape;
  }
  rbmm = new TRadioButton(this);
  rbmm->SetName("rbmm");
  rbmm->SetParent(this);
  rbmm->SetBounds(12, 132, 80, 20);
  rbin = new TRadioButton(this);
  rbin->SetName("rbin");
  rbin->SetParent(this);
  rbin->SetBounds(100, 132, 80, 20);
  rbmm->OnClick = [this](TObject* s) { RadioChange(s); };
  rbin->OnClick = [this](TObject* s) { RadioChange(s); };
  SetClientWidth(322);
  SetClientHeight(200);
  btnOK->SetBounds(144, 164, 82, 25);
  btnCancel->SetBounds(232, 164, 82, 25);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

TfrmToll::~TfrmToll() {
  // The labels outlive the unit object they show: they let go of it first.
  for (int32_t n = 1; n <= 3; ++n)
    if (Label(n)) Label(n)->SetMertek(nullptr);
}

void TfrmToll::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  // The dialog keeps no placement of its own.
  SetFormNumber(0);
  Position = TPosition::poMainFormCenter;
  SetCaption(ProgramText(kPenWidthDlgCaption));
  laToll->SetCaption(ProgramText(kPenWidthDlgHeading));
  // The style is changed in place on the label's font, so Changed has to be called to make the new
  // style known.
  laToll->Font().Style = TFontStyles(laToll->Font().Style | fsBold);
  laToll->Font().Changed();
  TTmrEdit* edits[3] = {te1, te2, te3};
  for (int32_t i = 0; i < 3; ++i) {
    Label(i + 1)->SetCaption(ProgramText(kPenWidthDlgLabels[i]));
    Label(i + 1)->SetHint(ProgramText(kPenWidthDlgHints[i]));
    Label(i + 1)->SetShowHint(true);
    edits[i]->SetHint(ProgramText(kPenWidthDlgHints[i]));
    edits[i]->SetShowHint(true);
  }
  // Millimetres inside, shown in the unit chosen.
  FLength.BaseUnit = kPenUnitMillimetre;
  FLength.DisplayUnit = kPenUnitMillimetre;
  FLength.Decimals = 2;
}

// Any n other than 1 or 2 yields LM3, so a caller with an unchecked number has to test the range
// first, as GetPenWidth and SetPenWidth do.
TLabelMertek* TfrmToll::Label(int32_t n) const { return n == 1 ? LM1 : n == 2 ? LM2 : LM3; }

void TfrmToll::ShowUnitNames() {
  rbmm->SetCaption(FLength.GetUnitNameOf(kPenUnitMillimetre));
  rbin->SetCaption(FLength.GetUnitNameOf(kPenUnitInch));
}

// Out of range gives 0, which is no usable width; in range the value comes from the label, in
// millimetres whatever unit the field shows.
double TfrmToll::GetPenWidth(int32_t n) const {
  if (n < 1 || n > 3) return 0;
  return Label(n)->ValueExt();
}

void TfrmToll::SetPenWidth(int32_t n, double mm) {
  if (n >= 1 && n <= 3) Label(n)->SetValueExt(mm);
}

void TfrmToll::SetUnit(int32_t u) {
  if ((u != kPenUnitMillimetre && u != kPenUnitInch) || u == FUnit) return;
  // The widths are read while the old unit still applies and written back after the labels are
  // bound to the changed FLength. A width of 25.4 mm thus shows as 1 inch and remains 25.4 inside.
  double widths[3];
  for (int32_t n = 1; n <= 3; ++n) widths[n - 1] = GetPenWidth(n);
  FLength.DisplayUnit = u;
  // An inch is the coarser unit, so it gets a third decimal: 0.25 mm is 0.010 in, where two
  // decimals would show 0.01.
  FLength.Decimals = u == kPenUnitMillimetre ? 2 : 3;
  (u == kPenUnitMillimetre ? rbmm : rbin)->SetChecked(true);
  FUnit = u;
  for (int32_t n = 1; n <= 3; ++n) {
    Label(n)->SetMertek(&FLength);
    SetPenWidth(n, widths[n - 1]);
  }
}

void TfrmToll::RadioChange(TObject* Sender) {
  if (Sender == rbmm && rbmm->Checked()) SetUnit(kPenUnitMillimetre);
  if (Sender == rbin && rbin->Checked()) SetUnit(kPenUnitInch);
}

void TfrmToll::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  ShowUnitNames();
  // The unit comes first, since SetUnit writes back whatever the fields held; the loop below then
  // puts the stored widths in their place. Without program settings the unit is millimetres.
  SetUnit(ValidPenUnit(ProgramSettings ? ProgramSettings->GetPenUnit() : kPenUnitMillimetre));
  for (int32_t n = 1; n <= 3; ++n) {
    // Repeated here because SetUnit returns early when the unit is already the one shown, as on a
    // second showing.
    Label(n)->SetMertek(&FLength);
    // Widths 1 to 3 sit in ProgramReals[12] to [14]; the matching default goes along as the
    // substitute for a stored value that does not pass.
    SetPenWidth(n, ValidPenWidth(ProgramReals[kPenWidthDlgFirstReal + n - 1], kDefaultPenWidths[n - 1]));
  }
}

void TfrmToll::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // Anything but OK leaves both stores of the widths untouched. After OK they go to ProgramReals,
  // which FormShow reads, and to the program settings when these exist.
  if (ModalResult() != mrOk) return;
  for (int32_t n = 1; n <= 3; ++n) {
    const double mm = GetPenWidth(n);
    ProgramReals[kPenWidthDlgFirstReal + n - 1] = mm;
    if (ProgramSettings) {
      if (n == 1) ProgramSettings->SetPenWidth1(mm);
      if (n == 2) ProgramSettings->SetPenWidth2(mm);
      if (n == 3) ProgramSettings->SetPenWidth3(mm);
    }
  }
}

void TfrmToll::FormDestroy(TObject*) {
  // The unit chosen is kept whatever the dialog's result.
  if (ProgramSettings && FUnit != 0) ProgramSettings->SetPenUnit(FUnit);
}
