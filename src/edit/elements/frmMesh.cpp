/*
 * Asks for one length and keeps it for the next use. The constructor fills the field from the
 * run's settings through ReadMeshSize, and closing with OK writes the field's value back to the
 * same entry. All reading and writing of the value goes through the label, which is tied to the
 * edit and to the length quantity.
 */
#include "edit/elements/frmMesh.h"

#include "edit/elements/MeshCommand.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextCaption = 4966, kTextSize = 4967;
constexpr int32_t kLengthQuantity = 1;
// Where the run's settings keep the average mesh size.
constexpr int kMeshSizeSetting = 11;

}  // namespace

TfrmMesh::TfrmMesh(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmMesh");
  DrawBox1->SetVisible(false);
  FormCreate();
}

void TfrmMesh::FormCreate() {
  SetCaption(ProgramText(kTextCaption));
  teMeshSize = new TTmrEdit(this);
  teMeshSize->SetName("teMeshSize");
  teMeshSize->SetParent(this);
  teMeshSize->SetBounds(170, 16, 90, 22);
  lmMeshSize = new TLabelMertek(this);
  lmMeshSize->SetName("lmMeshSize");
  lmMeshSize->SetParent(this);
  lmMeshSize->SetBounds(12, 19, 150, 16);
  lmMeshSize->SetCaption(ProgramText(kTextSize));
  lmMeshSize->SetSister(teMeshSize);
  lmMeshSize->SetMertek(GetQuantityObject(kLengthQuantity));
  // Must follow SetSister and SetMertek, because the value reaches the edit through the label and
  // in its unit.
  SetMeshSize(ReadMeshSize(ProgramReals[kMeshSizeSetting]));
  SetClientWidth(280);
  SetClientHeight(90);
  btnOK->SetBounds(100, 55, 82, 25);
  btnCancel->SetBounds(190, 55, 82, 25);
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  OnClose = [this](TObject* s, TCloseAction& action) {
    FormClose(s, action);
    Closed(action);
  };
}

void TfrmMesh::SetMeshSize(double value) { lmMeshSize->SetValueExt(value); }

double TfrmMesh::GetMeshSize() const { return lmMeshSize->ValueExt(); }

void TfrmMesh::Shown() {
  // With the old size selected, typing replaces it at once.
  teMeshSize->SelectAll();
  if (teMeshSize->CanFocus()) teMeshSize->SetFocus();
}

void TfrmMesh::Closed(TCloseAction&) {
  // Cancel leaves the stored size as it was.
  if (ModalResult() == mrOk) ProgramReals[kMeshSizeSetting] = GetMeshSize();
}
