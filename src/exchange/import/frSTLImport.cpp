/*
 * Builds the options form of an STL import in code and turns its controls back into the values an
 * import needs. The constructor creates the controls, fills the unit list and presets metres, a
 * joining tolerance of 5 mm and overwriting. The accessors then read the controls directly and
 * keep no copy, so the form must still exist when the caller asks for the choice after OK.
 */
#include "exchange/import/frSTLImport.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextSTLCaption = 4340, kTextSTLTolerance = 4342, kTextSTLLoadingMode = 4345,
                  kTextSTLParameters = 4347, kTextSTLLengthUnit = 4627, kTextSTLOverwrite = 2113,
                  kTextSTLAdd = 2114;
constexpr int32_t kSTLHelpContext = 141;
constexpr int32_t kSTLLengthQuantity = 1;
constexpr int32_t kSTLMetre = 4;
constexpr double kSTLDefaultTolerance = 0.005;

}  // namespace

TfrmSTLImport::TfrmSTLImport(TComponent* AOwner, const std::string& fileName) : TfrmPara(AOwner) {
  SetName("frmSTLImport");
  DrawBox1->SetVisible(false);
  HelpContext = kSTLHelpContext;
  SetCaption(FormatTextArgs(ProgramText(kTextSTLCaption), {fileName}));

  lbDXFParam = new TLabel(this);
  lbDXFParam->SetName("lbDXFParam");
  lbDXFParam->SetParent(this);
  lbDXFParam->SetCaption(ProgramText(kTextSTLParameters));
  lbDXFParam->Font().Style |= fsBold;
  lbDXFParam->SetBounds(12, 10, 250, 16);

  lbDXF = new TLabel(this);
  lbDXF->SetName("lbDXF");
  lbDXF->SetParent(this);
  lbDXF->SetCaption(ProgramText(kTextSTLLengthUnit));
  lbDXF->SetBounds(20, 37, 150, 16);
  cbKoord = new TComboBox(this);
  cbKoord->SetName("cbKoord");
  cbKoord->SetParent(this);
  cbKoord->SetStyle(TComboBoxStyle::csDropDownList);
  cbKoord->SetBounds(180, 34, 90, cbKoord->Height());
  THosszMertek units;
  // Units go in by ascending number, so item i stands for unit i + 1; LengthUnit and SetLengthUnit
  // rest on this order. The preset below must follow the loop, since item 3 for metres exists only
  // then.
  for (int32_t u = 1; u <= units.UnitCount; ++u) cbKoord->Items()->Add(units.GetUnitNameOf(u));
  SetLengthUnit(kSTLMetre);

  teEllInt = new TTmrEdit(this);
  teEllInt->SetName("teEllInt");
  teEllInt->SetParent(this);
  teEllInt->SetBounds(180, 62, 90, 22);
  lbEllInt = new TLabelMertek(this);
  lbEllInt->SetName("lbEllInt");
  lbEllInt->SetParent(this);
  lbEllInt->SetBounds(20, 65, 150, 16);
  lbEllInt->SetCaption(ProgramText(kTextSTLTolerance));
  // The label is tied to the edit and carries the quantity; the value goes in and out through the
  // label, which is what Tolerance() reads, so the two must stay connected.
  lbEllInt->SetSister(teEllInt);
  lbEllInt->SetMertek(GetQuantityObject(kSTLLengthQuantity));
  lbEllInt->SetValueExt(kSTLDefaultTolerance);

  lbBetMod = new TLabel(this);
  lbBetMod->SetName("lbBetMod");
  lbBetMod->SetParent(this);
  lbBetMod->SetCaption(ProgramText(kTextSTLLoadingMode));
  lbBetMod->Font().Style |= fsBold;
  lbBetMod->SetBounds(12, 98, 250, 16);
  rbFelulir = new TRadioButton(this);
  rbFelulir->SetName("rbFelulir");
  rbFelulir->SetParent(this);
  rbFelulir->SetCaption(ProgramText(kTextSTLOverwrite));
  rbFelulir->SetBounds(20, 120, 250, 18);
  rbBovit = new TRadioButton(this);
  rbBovit->SetName("rbBovit");
  rbBovit->SetParent(this);
  rbBovit->SetCaption(ProgramText(kTextSTLAdd));
  rbBovit->SetBounds(20, 142, 250, 18);
  // Overwrite() asks this button alone; adding is simply the case in which it is not checked.
  rbFelulir->SetChecked(true);

  SetClientWidth(290);
  SetClientHeight(205);
  btnOK->SetBounds(100, 172, 82, 25);
  btnCancel->SetBounds(190, 172, 82, 25);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& action) { FormClose(s, action); };
}

// Item 0 is unit 1, so metres, unit 4, are item 3. Without a selection the index is -1 and the
// result 0, which is no unit.
int32_t TfrmSTLImport::LengthUnit() const { return cbKoord->ItemIndex() + 1; }

void TfrmSTLImport::SetLengthUnit(int32_t unit) { cbKoord->SetItemIndex(unit - 1); }

double TfrmSTLImport::Tolerance() const { return lbEllInt->ValueExt(); }

bool TfrmSTLImport::Overwrite() const { return rbFelulir->Checked(); }
