/*
 * Asks for a single wall thickness in a small dialog without a preview. The caller sets Thickness
 * before the dialog is shown; FormShow copies it to the edit, FormCloseQuery checks the edit on
 * OK, and FormClose copies it back. Each handler runs the TfrmPara version first.
 */
#include "edit/sections/frSZ_vpv.h"

#include "edit/sections/SzelvShapeDialog.h"
#include "edit/sections/SzelvShapeGeometry.h"
#include "edit/sections/SzelvSzerkState.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {
constexpr int32_t kTextThickness = 4647, kTextTitle = 4648;
constexpr int32_t kSectionSizeQuantity = 10;
}  // namespace

TfrmSzelvVPoliVast::TfrmSzelvVPoliVast(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmSzelvVPoliVast");
  DrawBox1->SetVisible(false);
  SetClientWidth(260);
  SetClientHeight(96);
  lblVastagsag = new TLabel(this);
  lblVastagsag->SetName("lblVastagsag");
  lblVastagsag->SetParent(this);
  lblVastagsag->SetBounds(10, 8, 240, 16);
  lblVastagsag->Font().Style |= 1;
  lblVastagsag->Font().Changed();
  tmredVastagsag = new TTmrEdit(this);
  tmredVastagsag->SetName("tmredVastagsag");
  tmredVastagsag->SetParent(this);
  tmredVastagsag->SetBounds(140, 30, 100, 22);
  lmVastagsag = new TLabelMertek(this);
  lmVastagsag->SetName("lmVastagsag");
  lmVastagsag->SetParent(this);
  lmVastagsag->SetAlignment(TAlignment::taRightJustify);
  lmVastagsag->SetBounds(10, 33, 126, 16);
  lmVastagsag->SetSister(tmredVastagsag);
  lmVastagsag->SetEditType(edtFloat);
  // The places follow from the client width set above. At 260, OK starts at 78 and Cancel at 168,
  // each 82 wide, which leaves 8 px between them and 10 px at the right.
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 2, 64, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 2, 64, 82, 25);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

void TfrmSzelvVPoliVast::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetCaption(ProgramText(kTextThickness));
  lblVastagsag->SetCaption(ProgramText(kTextTitle));
  lmVastagsag->SetCaption(ProgramText(kTextThickness));
  // The quantity is set at creation, before FormShow puts the first value into the row.
  lmVastagsag->SetMertek(GetQuantityObject(kSectionSizeQuantity));
}

void TfrmSzelvVPoliVast::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  lmVastagsag->SetValueExt(Thickness);
}

void TfrmSzelvVPoliVast::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // Cancel must work with an unusable thickness in the edit, so only OK goes on to the check; a
  // refusal by the base stands as it is.
  if (!CanClose || ModalResult() != mrOk) return;
  if (WallThicknessValid(lmVastagsag->ValueExt())) return;
  // The dialog stays open with the thickness it was opened with.
  ShowError(ProgramText(kTextInvalidSizesTitle) + "|" + ProgramText(kTextInvalidSizes));
  // If the opening thickness fails the check too, the default of a fresh TSzerkShapeMemory takes
  // its place, so the edit does not get back a value just refused.
  lmVastagsag->SetValueExt(WallThicknessValid(Thickness) ? Thickness : TSzerkShapeMemory{}.ThinPolygonT);
  CanClose = false;
}

void TfrmSzelvVPoliVast::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // This runs whatever button closed the dialog, so Thickness has passed the check only when the
  // result is mrOk.
  Thickness = lmVastagsag->ValueExt();
}
