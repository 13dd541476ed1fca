/*
 * Lets the user tick which kinds of selected item a delete command removes. The caller fills the
 * three Delete fields and shows the form modally; FormShow turns the fields into ticks, and
 * FormClose turns the ticks back into fields. A module-wide pointer, set and cleared from outside,
 * gives other code access to the dialog of the open editor.
 */
#include "edit/sections/frSzelvTorles.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"

namespace {
TfrmSzelvTorles* deleteDialog = nullptr;
}  // namespace

TfrmSzelvTorles* SzelvTorlesDialog() { return deleteDialog; }
// Only the pointer is stored, with no ownership. The editor sets it once its dialog exists and
// resets it in its destructor.
void SetSzelvTorlesDialog(TfrmSzelvTorles* dialog) { deleteDialog = dialog; }

TfrmSzelvTorles::TfrmSzelvTorles(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmSzelvTorles");
  DrawBox1->SetVisible(false);
  SetClientWidth(200);
  SetClientHeight(150);
  btnOK->SetBounds(12, 116, 82, 25);
  btnCancel->SetBounds(104, 116, 82, 25);
  lbTorol = new TLabel(this);
  lbTorol->SetName("lbTorol");
  lbTorol->SetParent(this);
  lbTorol->SetBounds(12, 8, 170, 16);
  lbTorol->Font().Style = fsBold;
  auto box = [this](const char* name, int32_t top) {
    auto* b = new TCheckBox(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(20, top, 170, 20);
    return b;
  };
  cbSzelveny = box("cbSzelveny", 30);
  cbZartTart = box("cbZartTart", 54);
  cbFeszPont = box("cbFeszPont", 78);
  // The texts after the parameter form's own set-up.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    SetCaption(ProgramText(kTextCaption));
    lbTorol->SetCaption(ProgramText(kTextCaption));
    cbSzelveny->SetCaption(ProgramText(kTextElements));
    cbZartTart->SetCaption(ProgramText(kTextClosedCells));
    cbFeszPont->SetCaption(ProgramText(kTextStressPoints));
  };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmSzelvTorles::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  cbSzelveny->SetChecked(DeleteElements != 0);
  cbZartTart->SetChecked(DeleteClosedCells != 0);
  cbFeszPont->SetChecked(DeleteStressPoints != 0);
}

void TfrmSzelvTorles::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // The ticks are copied without a look at the modal result, so a caller must test for mrOk before
  // it trusts the fields.
  DeleteElements = cbSzelveny->Checked() ? 1 : 0;
  DeleteClosedCells = cbZartTart->Checked() ? 1 : 0;
  DeleteStressPoints = cbFeszPont->Checked() ? 1 : 0;
}
