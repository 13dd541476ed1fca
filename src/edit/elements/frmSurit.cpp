/*
 * Two small modal dialogs, each asking for one number, share a builder for the edit, its label and
 * the button positions. On creation a dialog sets its limits and loads its starting value from a
 * slot of ProgramReals; on closing with OK it writes the value back to that slot. Out-of-range
 * input goes to the base handler first and then raises an error text, unless the dialog is being
 * cancelled.
 */
#include "edit/elements/frmSurit.h"

#include "edit/elements/MeshRefinement.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kHelpRefinement = 204;
constexpr int32_t kTextError = 470, kTextRatioCaption = 2596, kTextRatio = 2597, kTextRatioAbove = 2598,
                  kTextRatioBelow = 2599, kTextSizeCaption = 2600, kTextSize = 2601, kTextSizeBelow = 2602;
// The third global length quantity.
constexpr int32_t kLengthQuantity = 2;
// Where the run's settings keep the ratio and the largest side.
constexpr int kRatioSetting = 8, kSizeSetting = 9;

// The edit and its label in a dialog of one value.
void Build(TfrmPara& form, TLabelMertek*& label, TTmrEdit*& edit, const char* labelName, const char* editName) {
  // The edit comes first because the label takes it as its sister further down. Both controls are
  // owned by the form, so nothing here deletes them.
  edit = new TTmrEdit(&form);
  edit->SetName(editName);
  edit->SetParent(&form);
  edit->SetBounds(170, 16, 90, 22);
  edit->SetEditType(edtFloatP);
  label = new TLabelMertek(&form);
  label->SetName(labelName);
  label->SetParent(&form);
  label->SetBounds(12, 19, 150, 16);
  label->SetSister(edit);
  label->SetEditType(edtFloatP);
  form.SetClientHeight(90);
  form.btnOK->SetBounds(100, 55, 82, 25);
  form.btnCancel->SetBounds(190, 55, 82, 25);
  // OK only while there is a value.
  edit->OnChange = [&form, edit](TObject*) { form.btnOK->SetEnabled(!edit->Text().empty()); };
  // The handlers outlive this call, so they hold the form by reference and the OnChange one keeps
  // a copy of the edit pointer.
  edit->OnEmpty = [&form](TObject* s) { form.Empty(s); };
}

}  // namespace

TfrmSurit1::TfrmSurit1(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmSurit1");
  DrawBox1->SetVisible(false);
  Build(*this, lmArany, edArany, "lmArany", "edArany");
  // Cancel ends at 190 + 82 = 272, which leaves 8 pixels to the right edge.
  SetClientWidth(280);
  edArany->OnOverflow = [this](TObject* s) { Overflow(s); };
  edArany->OnUnderflow = [this](TObject* s) { Underflow(s); };
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  // The result is read after FormClose has run, so the setting changes only when the dialog still
  // closes with mrOk; any other result keeps the previous ratio.
  OnClose = [this](TObject* s, TCloseAction& action) {
    FormClose(s, action);
    if (ModalResult() == mrOk) ProgramReals[kRatioSetting] = Ratio();
  };
}

void TfrmSurit1::FormCreate() {
  HelpContext = kHelpRefinement;
  SetCaption(ProgramText(kTextRatioCaption));
  lmArany->SetCaption(ProgramText(kTextRatio));
  lmArany->SetMinValue(kMinRefinementRatio);
  lmArany->SetMaxValue(kMaxRefinementRatio);
  // The stored setting passes through the same function as Ratio(), so loading and accepting
  // follow one rule.
  lmArany->SetValueExt(ReadRefinementRatio(ProgramReals[kRatioSetting]));
  SetActiveControl(edArany);
}

// Takes the value from the label, which holds the limits, instead of parsing the edit's text.
double TfrmSurit1::Ratio() const { return ReadRefinementRatio(lmArany->ValueExt()); }

void TfrmSurit1::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // A cancelled dialog must close without complaint, whatever was typed. The general error text
  // and the specific one travel in one string, split by a bar.
  if (ModalResult() != mrCancel) ShowError(ProgramText(kTextError) + "|" + ProgramText(kTextRatioAbove));
}

void TfrmSurit1::Underflow(TObject* Sender) {
  TfrmPara::Underflow(Sender);
  if (ModalResult() != mrCancel) ShowError(ProgramText(kTextError) + "|" + ProgramText(kTextRatioBelow));
}

TfrmSurit2::TfrmSurit2(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmSurit2");
  DrawBox1->SetVisible(false);
  Build(*this, lmHossz, edHossz, "lmHossz", "edHossz");
  edHossz->OnUnderflow = [this](TObject* s) { Underflow(s); };
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnClose = [this](TObject* s, TCloseAction& action) {
    FormClose(s, action);
    if (ModalResult() == mrOk) ProgramReals[kSizeSetting] = Size();
  };
}

void TfrmSurit2::FormCreate() {
  HelpContext = kHelpRefinement;
  SetCaption(ProgramText(kTextSizeCaption));
  lmHossz->SetCaption(ProgramText(kTextSize));
  // The field shows a length, so its quantity is set before the limits and the value are given.
  lmHossz->SetMertek(GetQuantityObject(kLengthQuantity));
  lmHossz->SetMinValue(kMinRefinementSize);
  // No upper limit of its own: the refinement's bound on the elements decides.
  lmHossz->SetMaxValue(1e30);
  lmHossz->SetValueExt(ReadRefinementSize(ProgramReals[kSizeSetting]));
  // Derived from the edit: 170 + 90 + 15 = 275, just enough for Cancel, which ends at 272.
  SetClientWidth(edHossz->Left() + edHossz->Width() + 15);
  SetActiveControl(edHossz);
}

double TfrmSurit2::Size() const { return ReadRefinementSize(lmHossz->ValueExt()); }

void TfrmSurit2::Underflow(TObject* Sender) {
  TfrmPara::Underflow(Sender);
  if (ModalResult() == mrCancel) return;
  ShowError(ProgramText(kTextError) + "|" + ProgramText(kTextSizeBelow));
  // Selecting the rejected text lets the next keystroke replace it.
  edHossz->SelectAll();
}
