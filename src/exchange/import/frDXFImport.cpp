/*
 * Builds and runs the options dialog of the DXF import. The constructor creates the controls and
 * ties their events to the handlers, FormCreate fills in the defaults, and FormShow brings the
 * dependent controls into step each time the dialog opens. The import mode governs which loading
 * modes can be chosen, and the base plane box governs the three plane buttons and their picture.
 * The choices stay in the controls themselves, and the getters at the end read them from there;
 * only the request for placing has a field of its own.
 */
#include "exchange/import/frDXFImport.h"

#include <cstdint>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextDxfMaxDeviation = 4341, kTextDxfTolerance = 4342, kTextDxfImportMode = 4343,
                  kTextDxfIntoModel = 4344, kTextDxfLoadingMode = 4345, kTextDxfBackground = 4346,
                  kTextDxfParameters = 4347, kTextDxfBasePlane = 4348, kTextDxfPlaneXZ = 4349,
                  kTextDxfPlaneXY = 4350, kTextDxfPlaneYZ = 4351, kTextDxfLengthUnit = 4627,
                  kTextDxfPlacing = 4639, kTextDxfOverwrite = 2113, kTextDxfAdd = 2114;
constexpr int32_t kDxfHelpContext = 141;
constexpr int32_t kDxfLengthQuantity = 1;
// Must be a unit number of the list filled in the constructor, as SetLengthUnit looks it up there.
constexpr int32_t kDxfMetre = 4;
constexpr double kDxfDefaultDeviation = 0.05, kDxfDefaultTolerance = 0.005;
// A chord deviation below this would cut every arc into the most chords.
constexpr double kDxfSmallestDeviation = 1e-4;

// The owner frees the label, while the parent shows it and is the origin of x and y. The text is a
// number for ProgramText, not the caption itself.
TLabel* DxfLabel(TComponent* owner, TWinControl* parent, const char* name, int32_t text, bool bold, int x, int y) {
  auto* l = new TLabel(owner);
  l->SetName(name);
  l->SetParent(parent);
  l->SetCaption(ProgramText(text));
  if (bold) l->Font().Style |= fsBold;
  l->SetBounds(x, y, 250, 16);
  return l;
}

TRadioButton* DxfRadio(TComponent* owner, TWinControl* parent, const char* name, int32_t text, int x, int y,
                       int width) {
  auto* r = new TRadioButton(owner);
  r->SetName(name);
  r->SetParent(parent);
  r->SetCaption(ProgramText(text));
  r->SetBounds(x, y, width, 18);
  return r;
}

// A panel without a border that keeps a set of radio buttons apart. Buttons with the same parent
// exclude each other, so without these panels choosing a loading mode would clear the import mode.
TPanel* DxfGroup(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* p = new TPanel(owner);
  p->SetName(name);
  p->SetParent(parent);
  p->SetBevelOuter(TBevelCut::bvNone);
  p->SetBounds(x, y, w, h);
  return p;
}

}  // namespace

TfrmDXFImport::TfrmDXFImport(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmDXFImport");
  DrawBox1->SetVisible(false);
  HelpContext = kDxfHelpContext;

  // The import mode.
  lbRajzTip = DxfLabel(this, this, "lbRajzTip", kTextDxfImportMode, true, 12, 10);
  modePanel_ = DxfGroup(this, this, "pnMode", 20, 30, 260, 44);
  rbAktHal = DxfRadio(this, modePanel_, "rbAktHal", kTextDxfIntoModel, 0, 0, 260);
  rbHatAbr = DxfRadio(this, modePanel_, "rbHatAbr", kTextDxfBackground, 0, 22, 260);

  // The loading mode.
  lbBetMod = DxfLabel(this, this, "lbBetMod", kTextDxfLoadingMode, true, 12, 82);
  loadPanel_ = DxfGroup(this, this, "pnLoad", 20, 102, 260, 44);
  rbFelulir = DxfRadio(this, loadPanel_, "rbFelulir", kTextDxfOverwrite, 0, 0, 260);
  rbBovit = DxfRadio(this, loadPanel_, "rbBovit", kTextDxfAdd, 0, 22, 260);

  // The parameters.
  lbDXFParam = DxfLabel(this, this, "lbDXFParam", kTextDxfParameters, true, 12, 154);
  lbDXF = DxfLabel(this, this, "lbDXF", kTextDxfLengthUnit, false, 20, 179);
  // At the default width of 250 the label would run to 270, under the list that starts at 190; now
  // it ends at 170.
  lbDXF->SetWidth(150);
  cbKoord = new TComboBox(this);
  cbKoord->SetName("cbKoord");
  cbKoord->SetParent(this);
  cbKoord->SetStyle(TComboBoxStyle::csDropDownList);
  cbKoord->SetBounds(190, 176, 90, cbKoord->Height());
  THosszMertek units;
  // Each item carries its unit number, counted from 1, in place of an object pointer. It is only a
  // number and must not be dereferenced. LengthUnit and SetLengthUnit work with it, so they don't
  // depend on the position in the list.
  for (int32_t u = 1; u <= units.UnitCount; ++u)
    cbKoord->Items()->AddObject(units.GetUnitNameOf(u), reinterpret_cast<TObject*>(intptr_t(u)));

  teMaxElt = new TTmrEdit(this);
  teMaxElt->SetName("teMaxElt");
  teMaxElt->SetParent(this);
  teMaxElt->SetBounds(190, 204, 90, 22);
  lbMaxElt = new TLabelMertek(this);
  lbMaxElt->SetName("lbMaxElt");
  lbMaxElt->SetParent(this);
  lbMaxElt->SetBounds(20, 207, 165, 16);
  lbMaxElt->SetCaption(ProgramText(kTextDxfMaxDeviation));
  // Ties the edit box to its label. The value is set and read through the label, which also holds
  // the quantity and the smallest value.
  lbMaxElt->SetSister(teMaxElt);
  lbMaxElt->SetMertek(GetQuantityObject(kDxfLengthQuantity));
  lbMaxElt->SetMinValue(kDxfSmallestDeviation);

  teEllInt = new TTmrEdit(this);
  teEllInt->SetName("teEllInt");
  teEllInt->SetParent(this);
  teEllInt->SetBounds(190, 232, 90, 22);
  lbEllInt = new TLabelMertek(this);
  lbEllInt->SetName("lbEllInt");
  lbEllInt->SetParent(this);
  lbEllInt->SetBounds(20, 235, 165, 16);
  lbEllInt->SetCaption(ProgramText(kTextDxfTolerance));
  lbEllInt->SetSister(teEllInt);
  lbEllInt->SetMertek(GetQuantityObject(kDxfLengthQuantity));
  lbEllInt->SetMinValue(0);

  // The placing: the base plane and its picture.
  laElhelyezes = DxfLabel(this, this, "laElhelyezes", kTextDxfPlacing, true, 12, 266);
  cbBasePlane = new TCheckBox(this);
  cbBasePlane->SetName("cbBasePlane");
  cbBasePlane->SetParent(this);
  cbBasePlane->SetCaption(ProgramText(kTextDxfBasePlane));
  cbBasePlane->SetBounds(20, 288, 160, 18);
  planePanel_ = DxfGroup(this, this, "pnPlane", 36, 310, 110, 66);
  rbXY = DxfRadio(this, planePanel_, "rbXY", kTextDxfPlaneXY, 0, 0, 110);
  rbXZ = DxfRadio(this, planePanel_, "rbXZ", kTextDxfPlaneXZ, 0, 22, 110);
  rbYZ = DxfRadio(this, planePanel_, "rbYZ", kTextDxfPlaneYZ, 0, 44, 110);
  // The tags are the pictures' indexes.
  rbXY->Tag = 0;
  rbXZ->Tag = 1;
  rbYZ->Tag = 2;
  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(190, 288, 90, 80);
  // The order must match the tags above: 0 for XY, 1 for XZ, 2 for YZ.
  FrameBox1->LoadBitmaps({"XY", "XZ", "YZ"});
  // No plane is chosen yet, so no picture is shown.
  FrameBox1->SetImageIndex(-1);

  btnElhelyezes = new TButton(this);
  btnElhelyezes->SetName("btnElhelyezes");
  btnElhelyezes->SetParent(this);
  btnElhelyezes->SetCaption(ProgramText(kTextDxfPlacing));
  btnElhelyezes->SetBounds(12, 388, 82, 25);

  SetClientWidth(300);
  SetClientHeight(425);
  // The base form's own buttons are moved into one row with the placing button.
  btnOK->SetBounds(110, 388, 82, 25);
  btnCancel->SetBounds(200, 388, 82, 25);

  rbAktHal->OnClick = [this](TObject*) { rbImportModeClick(); };
  rbHatAbr->OnClick = [this](TObject*) { rbImportModeClick(); };
  cbBasePlane->OnClick = [this](TObject*) { cbBasePlaneClick(); };
  for (TRadioButton* r : {rbXY, rbXZ, rbYZ}) r->OnClick = [this](TObject* s) { RadioClick(s); };
  btnElhelyezes->OnClick = [this](TObject*) { btnElhelyezesClick(); };
  // The base form's step runs first, so that the defaults set here are the ones that last.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& action) { FormClose(s, action); };
}

// Sets the defaults once the controls exist. The import mode ends on rbAktHal, but FormShow
// replaces it with the background mode.
void TfrmDXFImport::FormCreate() {
  HelpContext = kDxfHelpContext;
  rbHatAbr->SetChecked(true);
  rbFelulir->SetChecked(true);
  SetLengthUnit(kDxfMetre);
  lbMaxElt->SetValueExt(kDxfDefaultDeviation);
  lbEllInt->SetValueExt(kDxfDefaultTolerance);
  rbAktHal->SetEnabled(true);
  rbHatAbr->SetEnabled(true);
  rbAktHal->SetChecked(true);
  PlacingRequested = false;
}

// The two handlers are called directly because checking a button that is already checked runs no
// click. They also take in a DrawingLoaded that has changed since they last ran.
void TfrmDXFImport::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // The dialog always opens in background mode.
  rbHatAbr->SetChecked(true);
  cbBasePlaneClick();
  rbImportModeClick();
}

// Closes the dialog as OK does, with PlacingRequested telling the caller which of the two buttons
// was pressed.
void TfrmDXFImport::btnElhelyezesClick() {
  PlacingRequested = true;
  SetModalResult(mrOk);
}

// The sender's tag is the picture's index; a sender that is no radio button leaves the picture as
// it is.
void TfrmDXFImport::RadioClick(TObject* Sender) {
  if (auto* r = dynamic_cast<TRadioButton*>(Sender)) FrameBox1->SetImageIndex(int(r->Tag));
}

// Without a base plane the three buttons are disabled and cleared, which makes GetPlane return 3.
// With one, a plane already chosen is kept, and XY is taken if there is none.
void TfrmDXFImport::cbBasePlaneClick() {
  const bool on = cbBasePlane->Checked();
  for (TRadioButton* r : {rbXY, rbXZ, rbYZ}) {
    r->SetEnabled(on);
    if (!on) {
      // Unchecking runs no click handler.
      r->SetChecked(false);
      r->OnClick = [this](TObject* s) { RadioClick(s); };
    }
  }
  if (!on)
    FrameBox1->SetImageIndex(-1);
  else if (!rbXY->Checked() && !rbXZ->Checked() && !rbYZ->Checked())
    rbXY->SetChecked(true);
}

// Into the model both loading modes are open and adding is preselected. In the background just one
// is open: overwriting if a drawing is loaded, adding if not. The open one is checked each time,
// so Overwrite can't report a disabled choice. A change of import mode thus also resets the
// loading mode.
void TfrmDXFImport::rbImportModeClick() {
  if (rbAktHal->Checked()) {
    rbFelulir->SetEnabled(true);
    rbBovit->SetEnabled(true);
    rbBovit->SetChecked(true);
  } else if (DrawingLoaded) {
    rbFelulir->SetEnabled(true);
    rbBovit->SetEnabled(false);
    rbFelulir->SetChecked(true);
  } else {
    rbFelulir->SetEnabled(false);
    rbBovit->SetEnabled(true);
    rbBovit->SetChecked(true);
  }
}

// These numbers are not the picture tags: XY is tag 0 but plane 1, and XZ is tag 1 but plane 0.
// The tag can't be returned in their place. 3 means no base plane.
int32_t TfrmDXFImport::GetPlane() const {
  if (rbXY->Checked()) return 1;
  if (rbXZ->Checked()) return 0;
  if (rbYZ->Checked()) return 2;
  return 3;
}

// Falls back to metres when nothing is selected in the list.
int32_t TfrmDXFImport::LengthUnit() const {
  const int i = cbKoord->ItemIndex();
  return i < 0 ? kDxfMetre : int32_t(reinterpret_cast<intptr_t>(cbKoord->Items()->Objects(i)));
}

// A unit that is not in the list, such as 0, is found at -1 and clears the selection; LengthUnit
// then answers with metres.
void TfrmDXFImport::SetLengthUnit(int32_t unit) {
  cbKoord->SetItemIndex(cbKoord->Items()->IndexOfObject(reinterpret_cast<TObject*>(intptr_t(unit))));
}

double TfrmDXFImport::MaxDeviation() const { return lbMaxElt->ValueExt(); }

double TfrmDXFImport::Tolerance() const { return lbEllInt->ValueExt(); }

// False means the background mode, as the two buttons exclude each other.
bool TfrmDXFImport::IntoModel() const { return rbAktHal->Checked(); }

// False means adding. The answer follows the import mode too, since rbImportModeClick sets this
// button.
bool TfrmDXFImport::Overwrite() const { return rbFelulir->Checked(); }
