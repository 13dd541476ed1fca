#include "ui/main/ExportDlg.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DialogLook.h"

namespace {

enum : int32_t {
  kTextExportDialogTitle = 879,
  kTextSelectedOnly = 4625,
  kTextJoinMembers = 4626,
  kTextLengthUnit = 4627,
};

struct TExportTypeEntry {
  int32_t text;
  const char* extension;
};
constexpr TExportTypeEntry kExportTypes[kExportTypeCount] = {
    {2613, "dxf"}, {2612, "dxf"}, {2631, "aof"}, {2625, "asc"}, {2626, "stp"},
    {2627, "sc1"}, {2628, "dxf"}, {2630, "dxf"}, {2629, "pia"},
};

}  // namespace

const char* ExportExtension(int32_t filterIndex) {
  return filterIndex >= 1 && filterIndex <= kExportTypeCount ? kExportTypes[filterIndex - 1].extension : "";
}

std::string ExportFilter() {
  std::string f;
  for (const TExportTypeEntry& e : kExportTypes)
    f += ProgramText(e.text) + " (*." + e.extension + ")|*." + e.extension + "|";
  return f;
}

TExportDialog::TExportDialog(TComponent* AOwner) : TTransSaveDialog(AOwner) {
  Options |= ofCreatePrompt;
  Title = ProgramText(kTextExportDialogTitle);
  Filter = ExportFilter();
  const int ppi = Screen->PixelsPerInch();
  const bool large = ppi >= 120;
  // The options stand at the right of the panel, nearer to it on a dense screen.
  const int d = large ? 67 : -37;

  PanelBox = new TPanel(this);
  PanelBox->SetName("Panel");
  PanelBox->SetCaption("");
  PanelBox->SetBevelInner(TBevelCut::bvLowered);
  PanelBox->SetBevelOuter(TBevelCut::bvNone);
  PanelBox->SetBounds(10, 0, 350, 62);
  TFont font;
  AssignDialogFont(font);
  PanelBox->Font().Name = font.Name;
  PanelBox->Font().SetHeight(font.Height());

  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font = PanelBox->Font();
  // Room for the box and the caption.
  const auto captionWidth = [&measure](const std::string& s) { return measure.Canvas().TextWidth(s) + 24; };
  const int panelWidth = PanelBox->Width();

  CheckboxExp = new TCheckBox(this);
  CheckboxExp->SetName("CheckboxExp");
  CheckboxExp->SetParent(PanelBox);
  CheckboxExp->SetCaption(ProgramText(kTextSelectedOnly));
  int w = captionWidth(CheckboxExp->Caption());
  CheckboxExp->SetBounds(panelWidth + d - w, 10, w, 17);

  CheckboxAut = new TCheckBox(this);
  CheckboxAut->SetName("CheckboxAut");
  CheckboxAut->SetParent(PanelBox);
  CheckboxAut->SetCaption(ProgramText(kTextJoinMembers));
  w = captionWidth(CheckboxAut->Caption());
  CheckboxAut->SetBounds(panelWidth + d - w, 36, w, 17);

  ComboKoord = new TComboBox(this);
  ComboKoord->SetName("ComboKoord");
  ComboKoord->SetParent(PanelBox);
  ComboKoord->SetStyle(TComboBoxStyle::csDropDownList);
  ComboKoord->SetBounds(panelWidth + d - 60 + 1, 34, 60, ComboKoord->Height());

  LabelKoord = new TLabel(this);
  LabelKoord->SetName("LabelKoord");
  LabelKoord->SetParent(PanelBox);
  LabelKoord->SetCaption(ProgramText(kTextLengthUnit));
  w = measure.Canvas().TextWidth(LabelKoord->Caption()) + 8;
  LabelKoord->SetBounds(ComboKoord->Left() - w, 37, w, 17);

  OnTypeChange = [this](TObject*) { TypeChange(FilterIndex); };
}

void TExportDialog::TypeChange(int32_t filterIndex) {
  const bool members = filterIndex == etAOF || filterIndex == etXSteelASCII || filterIndex == etBoCAD;
  const bool drawing = filterIndex == etViewDXF2000 || filterIndex == etViewDXF12 ||
                       filterIndex == etReinforcementDXF || filterIndex == etReinforcementLayersDXF;
  CheckboxAut->SetVisible(members);
  // The view drawing is the whole view: the selection does not limit it.
  const bool viewDrawing = filterIndex == etViewDXF2000 || filterIndex == etViewDXF12;
  CheckboxExp->SetEnabled(HasSelection && !viewDrawing);
  ComboKoord->SetVisible(drawing);
  LabelKoord->SetVisible(drawing);
  const char* ext = ExportExtension(filterIndex);
  if (*ext) DefaultExt = ext;
}

bool TExportDialog::Execute() {
  CheckboxExp->SetChecked(HasSelection);
  CheckboxExp->SetEnabled(HasSelection);
  CheckboxAut->SetChecked(true);
  THosszMertek units;
  ComboKoord->Items()->Clear();
  for (int32_t u = 1; u <= units.UnitCount; ++u) ComboKoord->Items()->Add(units.GetUnitNameOf(u));
  const TMertekObj* length = GetQuantityObject(1);
  ComboKoord->SetItemIndex(length ? length->DisplayUnit - 1 : 0);
  CheckboxAut->Hide();
  TypeChange(FilterIndex);
  Panel = PanelBox;
  const bool ok = TTransSaveDialog::Execute();
  ExportSelected = CheckboxExp->Checked() && CheckboxExp->Enabled();
  JoinMembers = CheckboxAut->Checked();
  LengthUnit = ComboKoord->ItemIndex() + 1;
  Application->CancelHint();
  return ok;
}
