/*
 * Asks for the name under which a column section is saved. FormShow lists the existing sections
 * and copies the selected one's name into the edit field, which alone decides the result. OK
 * passes that text to ColumnSaveTargetOf, reports an empty name or asks before overwriting, and
 * closes the form itself once Target and ResultName are set. Columns and Target must be given
 * before showing.
 */
#include "design/rccolumn/ui/frVBOout.h"

#include "design/rccolumn/VBOKmtList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"

namespace {

enum : int32_t {
  kTextCaption = 4415,
  kTextSaveAs = 4416,
  kTextEmptyName = 4417,
  kTextOverwrite = 4418,
};
constexpr int32_t kWidth = 260, kHeight = 300;

}  // namespace

TfrmVBOout::TfrmVBOout(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmVBOout");
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  DrawBox1->SetVisible(false);
  btnOK->SetBounds(kWidth - 180, kHeight - 33, 82, 25);
  btnCancel->SetBounds(kWidth - 90, kHeight - 33, 82, 25);
  // OK closes only with a name the user agreed to.
  btnOK->ModalResult = mrNone;
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };

  lblMentesMaskent = new TLabel(this);
  lblMentesMaskent->SetName("lblMentesMaskent");
  lblMentesMaskent->SetParent(this);
  lblMentesMaskent->SetBounds(8, 8, kWidth - 16, 16);
  edNev = new TEdit(this);
  edNev->SetName("edNev");
  edNev->SetParent(this);
  edNev->SetBounds(8, 28, kWidth - 16, 22);
  lbVasalasok = new TListBox(this);
  lbVasalasok->SetName("lbVasalasok");
  lbVasalasok->SetParent(this);
  lbVasalasok->SetBounds(8, 56, kWidth - 16, kHeight - 100);
  lbVasalasok->OnClick = [this](TObject*) { CopySelectedName(); };
  lbVasalasok->OnDblClick = [this](TObject*) { CopySelectedName(); };
  // Selection by keyboard is picked up on key release, when the list has already moved to the new
  // row.
  lbVasalasok->OnKeyUp = [this](TObject*, WORD&, TShiftState) { CopySelectedName(); };

  OnCreate = [this](TObject* s) {
    FormCreate(s);
    SetCaption(ProgramText(kTextCaption));
    lblMentesMaskent->SetCaption(ProgramText(kTextSaveAs));
    edNev->SetText("");
    // Runs at creation, so RunColumnSaveDialog sets its preset after NewForm.
    Target = -1;
  };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmVBOout::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  items_.clear();
  lbVasalasok->Items()->Clear();
  if (Columns)
    for (int64_t i = 1; i <= Columns->Count(); ++i) {
      // The model counts its sections from 1 and the list from 0: the first section has index 1
      // and sits in row 0. items_ keeps both together.
      items_.push_back({int32_t(i), Columns->GetName(i)});
      lbVasalasok->Items()->Add(items_.back().Name);
    }
  const int32_t item = ChoiceItemOf(items_, Target);
  // A target that is not found, such as -1, selects the first row. With no sections there is no
  // selection, and the edit field keeps its text.
  if (!items_.empty()) lbVasalasok->SetItemIndex(item >= 0 ? item : 0);
  CopySelectedName();
  edNev->SetFocus();
}

void TfrmVBOout::CopySelectedName() {
  const int32_t i = lbVasalasok->ItemIndex();
  if (i >= 0 && i < int32_t(items_.size())) edNev->SetText(items_[size_t(i)].Name);
}

void TfrmVBOout::btnOKClick() {
  const std::string caption = Caption();
  if (!Columns) return;
  const TColumnSaveTarget t = ColumnSaveTargetOf(*Columns, edNev->Text());
  switch (t.Kind) {
    case TColumnSaveTarget::skEmptyName:
      ShowError(caption + "|" + ProgramText(kTextEmptyName));
      edNev->SetFocus();
      return;
    case TColumnSaveTarget::skOverwrite:
      // Answering No returns before a modal result is set, so the dialog stays open with the typed
      // name intact.
      if (!AskYesNo(caption + "|" + ProgramText(kTextOverwrite), 0)) return;
      break;
    case TColumnSaveTarget::skAppend:
      break;
  }
  Target = t.Target;
  ResultName = t.Name;
  // Set last, because the caller reads Target and ResultName as soon as ShowModal returns mrOk.
  SetModalResult(mrOk);
}

// Target and name are both input or output for the caller as long as OK is pressed; after Cancel
// they keep their old values.
bool RunColumnSaveDialog(const TVBOKmtList& columns, int32_t& target, std::string& name, TComponent* owner) {
  auto* d = NewForm<TfrmVBOout>(owner);
  d->Columns = &columns;
  d->Target = target;
  const bool ok = d->ShowModal() == mrOk;
  if (ok) {
    target = d->Target;
    name = d->ResultName;
  }
  d->Free();
  return ok;
}
