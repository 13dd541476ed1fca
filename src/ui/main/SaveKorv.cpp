/*
 * Builds two save dialogs that carry an extra panel, one with a file version list and one with a
 * choice between the active view and all views. Each constructor makes its panel and controls
 * once; Execute resets the choice, hands the panel to the base dialog through Panel and runs it.
 * The model dialog copies the choices into its fields afterwards, while the view dialog leaves its
 * choice in the radio buttons. Positions follow the screen density, with separate values at 120
 * dots per inch.
 */
#include "ui/main/SaveKorv.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DialogLook.h"

namespace {

enum : int32_t {
  kTextSaveTitle = 879,
  kTextWithResults = 880,
  kTextModelOnly = 881,
  kTextVersionLabel = 882,
  kTextViewTitle = 892,
  kTextViewFilter = 3845,
  kTextActiveView = 3765,
  kTextAllViews = 3766,
};

struct VersionChoice {
  int32_t text, code;
};
// The row number is the combo's item index and also VersionIndex, so the order matters and the
// first row is the default. A new row needs kVersionCount raised with it.
constexpr VersionChoice kVersions[TSaveKorvDialog::kVersionCount] = {
    {883, 7001}, {885, 6004}, {886, 6003}, {887, 5000}, {888, 4000}, {889, 3600}, {890, 3500}, {891, 3000},
};

// Integer division drops the fraction: 105 pixels at 144 dots per inch give 157, not 157.5.
int Scaled(int px, int ppi) { return px * ppi / 96; }

TPanel* MakePanel(TComponent* owner) {
  TPanel* p = new TPanel(owner);
  p->SetName("Panel");
  p->SetCaption("");
  p->SetBevelInner(TBevelCut::bvNone);
  p->SetBevelOuter(TBevelCut::bvNone);
  const int ppi = Screen->PixelsPerInch();
  p->SetBounds(10, 0, Scaled(350, ppi), Scaled(40, ppi));
  TFont f;
  AssignDialogFont(f);
  p->Font().Name = f.Name;
  p->Font().SetHeight(f.Height());
  return p;
}

}  // namespace

// At 96 dots per inch a panel 350 wide with a combo of 100 gives left 350 - 105 - 100 = 145 and
// top 10. The values for 120 are fixed because scaling would give 131 and 12 instead of 140 and 0.
TPoint SaveVersionComboPlace(int ppi, int panelWidth, int comboWidth) {
  const int fromRight = ppi == 120 ? 140 : Scaled(105, ppi);
  const int top = ppi == 120 ? 0 : Scaled(10, ppi);
  return {panelWidth - fromRight - comboWidth, top};
}

TSaveKorvDialog::TSaveKorvDialog(TComponent* AOwner) : TTransSaveDialog(AOwner) {
  Options |= ofNoChangeDir | ofCreatePrompt;
  Title = ProgramText(kTextSaveTitle);
  // Both file types end in the same pattern, so the file name cannot tell them apart; Execute goes
  // by FilterIndex.
  Filter = ProgramText(kTextWithResults) + "  (*.kvs, *.kve)|*.kvs|" + ProgramText(kTextModelOnly) + "  (*.kvs)|*.kvs";
  for (int i = 0; i < kVersionCount; ++i) Versions[size_t(i)] = kVersions[i].code;
  VersionPanel = MakePanel(this);
  Label = new TLabel(this);
  Label->SetName("Label");
  Label->SetParent(VersionPanel);
  Label->SetAutoSize(false);
  Label->SetAlignment(TAlignment::taRightJustify);
  Label->SetCaption(ProgramText(kTextVersionLabel));
  Label->SetBounds(10, 3, 150, 28);
  ComboBox = new TComboBox(this);
  ComboBox->SetName("ComboBox");
  ComboBox->SetParent(VersionPanel);
  ComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox->SetWidth(100);
  ComboBox->SetParentFont(true);
  // The list is placed from the panel's right edge, so it must be placed again whenever the
  // panel's width changes.
  VersionPanel->OnResize = [this](TObject*) { Prepare(); };
}

// Clearing the items loses the selection, so it is saved first and put back; with none selected
// the first version is taken. This lets a resize in the open dialog keep the user's choice.
void TSaveKorvDialog::Prepare() {
  const int keep = ComboBox->ItemIndex();
  ComboBox->Items()->Clear();
  for (const VersionChoice& v : kVersions) ComboBox->Items()->Add(ProgramText(v.text));
  ComboBox->SetItemIndex(keep >= 0 ? keep : 0);
  const TPoint at = SaveVersionComboPlace(Screen->PixelsPerInch(), VersionPanel->ClientWidth(), ComboBox->Width());
  ComboBox->SetBounds(at.x, at.y, ComboBox->Width(), ComboBox->Height());
  Label->SetBounds(at.x - 10 - Label->Width(), at.y + 3, Label->Width(), Label->Height());
}

bool TSaveKorvDialog::Execute() {
  ComboBox->SetItemIndex(-1);
  Prepare();
  ComboBox->SetItemIndex(0);
  VersionIndex = 0;
  Panel = VersionPanel;
  const bool ok = TTransSaveDialog::Execute();
  // FilterIndex counts from 1, so 1 is the type with results. The fields are set after a cancel
  // too; the return value tells whether they count.
  WithResults = FilterIndex == 1;
  const int i = ComboBox->ItemIndex();
  // An index of -1 falls back to 0, which keeps VersionCode within the filled part of Versions.
  VersionIndex = i >= 0 && i < kVersionCount ? i : 0;
  Application->CancelHint();
  return ok;
}

TSaveKorvViewDialog::TSaveKorvViewDialog(TComponent* AOwner) : TTransSaveDialog(AOwner) {
  Options |= ofOverwritePrompt | ofNoChangeDir;
  Title = ProgramText(kTextViewTitle);
  Filter = ProgramText(kTextViewFilter);
  ViewPanel = MakePanel(this);
  const int ppi = Screen->PixelsPerInch();
  const int left = ppi == 120 ? 110 : Scaled(45, ppi);
  const int top = ppi == 120 ? 5 : Scaled(10, ppi);
  RadioActive = new TRadioButton(this);
  RadioActive->SetName("RadioActive");
  RadioActive->SetParent(ViewPanel);
  RadioActive->SetCaption(ProgramText(kTextActiveView));
  RadioActive->SetBounds(left, top, 100, 16);
  RadioAll = new TRadioButton(this);
  RadioAll->SetName("RadioAll");
  RadioAll->SetParent(ViewPanel);
  RadioAll->SetCaption(ProgramText(kTextAllViews));
  RadioAll->SetBounds(left, top + 18, 100, 16);
  // The second button starts 18 below the first and is 16 high, with 4 to spare: at 96 dots per
  // inch, 10 + 18 + 16 + 4 = 48.
  ViewPanel->SetHeight(top + 18 + 16 + 4);
}

bool TSaveKorvViewDialog::Execute() {
  // Checking one button clears the other on the same panel, so each run starts with the active
  // view, whatever was chosen last time.
  RadioActive->SetChecked(true);
  Panel = ViewPanel;
  const bool ok = TTransSaveDialog::Execute();
  Application->CancelHint();
  return ok;
}

bool TSaveKorvViewDialog::AllViews() const { return RadioAll->Checked(); }
