/*
 * Lets the user pick materials from the libraries of the design codes. FormCreateOwn loads the
 * usable libraries and builds a tree with codes as roots and their standards as children.
 * Selecting a node runs FillMaterialList, which lists the matching materials, and lbBalClick then
 * rebuilds SelectedMaterials and shows the focused material's details. Several tables are kept in
 * step: LoadedCodes with CodeNodes, and listed_ with the rows of the material list.
 */
#include "sections/dialogs/frAnyagImport.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/TabList.h"

namespace {

constexpr TColor kCodeColor = 0x800000;  // navy

}  // namespace

// Only creates and places the controls and connects their events; the libraries are read later, in
// FormCreateOwn.
TfrmAnyagImport::TfrmAnyagImport(TComponent* AOwner, int32_t modelCode) : TParForm(AOwner), modelCode_(modelCode) {
  SetName("frmAnyagImport");
  SetClientWidth(600);
  SetClientHeight(380);
  fbAbrak->SetVisible(false);

  lbSzabvany = new TTreeView(this);
  lbSzabvany->SetName("lbSzabvany");
  lbSzabvany->SetParent(this);
  lbSzabvany->SetBounds(8, 24, 190, 348);
  lbSzabvany->ReadOnly = true;
  // Keeps the chosen node marked after FillMaterialList has moved the focus to the material list.
  lbSzabvany->HideSelection = false;
  lbSzabvany->OnChange = [this](TObject*, TTreeNode*) { FillMaterialList(); };
  lbSzabvany->OnCustomDrawItem = [this](TObject*, TTreeNode* n, TOwnerDrawState state, bool& defaultDraw) {
    // The handler only adjusts colours and font; the tree still draws the item itself.
    defaultDraw = true;
    TCanvas* c = lbSzabvany->Canvas();
    if (!c || !n) return;
    const bool root = n->Level() == 0;
    c->Brush.Color = lbSzabvany->Color();
    c->Font.Color = root ? kCodeColor : clBlack;
    if (state & odSelected) {
      c->Brush.Color = clHighlight;
      c->Font.Color = clHighlightText;
    }
    // Bold is removed explicitly for child nodes, since the canvas font may still have it from a
    // root drawn earlier.
    c->Font.Style = root ? TFontStyles(c->Font.Style | fsBold) : TFontStyles(c->Font.Style & ~fsBold);
  };

  lbBal = new TListBox(this);
  lbBal->SetName("lbBal");
  lbBal->SetParent(this);
  lbBal->SetBounds(206, 24, 130, 348);
  lbBal->SetMultiSelect(true);
  lbBal->OnClick = [this](TObject*) { lbBalClick(); };
  lbBal->OnDblClick = [this](TObject*) { lbBalDblClick(); };

  shMaterial = new TShape(this);
  shMaterial->SetName("shMaterial");
  shMaterial->SetParent(this);
  shMaterial->SetBounds(344, 24, 24, 20);
  lbJell = new TLabel(this);
  lbJell->SetName("lbJell");
  lbJell->SetParent(this);
  lbJell->SetBounds(376, 26, 200, 16);

  tlJell = new TTabList(this);
  tlJell->SetName("tlJell");
  tlJell->SetParent(this);
  tlJell->SetBounds(344, 50, 248, 220);
  tlJell->SetAlign1(TAlignment::taLeftJustify);
  tlJell->SetAlign2(TAlignment::taRightJustify);

  TLabel** labels[] = {&laSzabvany, &lbAdatbazis, &lbMod};
  const char* const names[] = {"laSzabvany", "lbAdatbazis", "lbMod"};
  const int lefts[] = {8, 206, 344};
  for (int i = 0; i < 3; ++i) {
    auto* l = new TLabel(this);
    l->SetName(names[i]);
    l->SetParent(this);
    l->SetBounds(lefts[i], 6, 120, 16);
    *labels[i] = l;
  }
  // The loop puts all three labels in the top row; this one belongs above the load mode box.
  lbMod->SetTop(276);
  gbMod = new TGroupBox(this);
  gbMod->SetName("gbMod");
  gbMod->SetParent(this);
  gbMod->SetBounds(344, 294, 248, 40);
  rbHozzaadas = new TRadioButton(this);
  rbHozzaadas->SetName("rbHozzaadas");
  rbHozzaadas->SetParent(gbMod);
  rbHozzaadas->SetBounds(8, 14, 100, 18);
  rbFeluliras = new TRadioButton(this);
  rbFeluliras->SetName("rbFeluliras");
  rbFeluliras->SetParent(gbMod);
  rbFeluliras->SetBounds(116, 14, 128, 18);

  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  OnCreate = [this](TObject* s) {
    TParForm::FormCreate(s);
    FormCreateOwn();
  };
  OnShow = [this](TObject* s) {
    TParForm::FormShow(s);
    FillMaterialList();
  };
}

void TfrmAnyagImport::FormCreateOwn() {
  SetFormNumber(kFormNumber);
  SetCaption(ProgramText(kTextCaption));
  laSzabvany->SetCaption(ProgramText(kTextCodes));
  lbAdatbazis->SetCaption(ProgramText(kTextMaterials));
  lbMod->SetCaption(ProgramText(kTextLoadMode));
  rbHozzaadas->SetCaption(ProgramText(kTextAdd));
  rbFeluliras->SetCaption(ProgramText(kTextOverwrite));
  rbHozzaadas->SetChecked(true);
  lbSzabvany->Items()->BeginUpdate();
  // AddLibrary refuses a code number that is already loaded, so slots sharing a number give one
  // root and its standards are added once.
  for (int32_t slot = 0; slot < kDesignCodeCount; ++slot)
    if (AddLibrary(slot)) AddStandardNodes(MaterialCodeNumber(slot));
  lbSzabvany->Items()->EndUpdate();
  // A model code outside the table is treated as slot 0.
  const int32_t modelCode = MaterialCodeNumber(modelCode_ >= 0 && modelCode_ < kDesignCodeCount ? modelCode_ : 0);
  // Falls back to the first loaded library when the model's own code has none; with no library at
  // all nothing is selected.
  TTreeNode* chosen = CodeNodes.empty() ? nullptr : CodeNodes.front();
  for (size_t k = 0; k < LoadedCodes.size(); ++k)
    if (LoadedCodes[k] == modelCode) chosen = CodeNodes[k];
  if (chosen) lbSzabvany->SetSelected(chosen);
  for (TLabel* l : {laSzabvany, lbAdatbazis, lbMod, lbJell}) l->Font().Style |= fsBold;
  SetActiveControl(lbBal);
  // With no library loaded this leaves the selection and the property list empty.
  lbBalClick();
}

// Loads one slot's library and adds its root node. False means that nothing was added: the number
// is out of range or already loaded, or the file is unusable or cannot be read.
bool TfrmAnyagImport::AddLibrary(int32_t slot) {
  const int32_t code = MaterialCodeNumber(slot);
  if (code < 0 || code >= kCodeCount || Libraries[size_t(code)]) return false;
  const std::string file = MaterialLibraryPath(slot);
  if (!LibraryFileUsable(code, file)) return false;
  // The file is read into a separate object, so a failed read leaves Libraries, LoadedCodes and
  // the tree untouched.
  auto library = std::make_unique<TMaterialLibrary>();
  if (!ReadMaterialLibrary(file, code, *library)) return false;
  LoadedCodes.push_back(code);
  TTreeNode* node = lbSzabvany->Items()->Add(nullptr, CodeLongNameOfNumber(code, ProgramText(kTextCustom)));
  // The state index carries the code number, from which FillMaterialList finds the library again.
  node->SetStateIndex(code);
  CodeNodes.push_back(node);
  Libraries[size_t(code)] = std::move(library);
  return true;
}

// Needs the library and its root node in place, so it runs only after AddLibrary has succeeded for
// the code.
void TfrmAnyagImport::AddStandardNodes(int32_t code) {
  if (code < 0 || code >= kCodeCount || !Libraries[size_t(code)]) return;
  TTreeNode* root = nullptr;
  for (size_t k = 0; k < LoadedCodes.size(); ++k)
    if (LoadedCodes[k] == code) root = CodeNodes[k];
  for (const std::string& name : StandardNamesOf(*Libraries[size_t(code)])) {
    StandardNames.push_back(name);
    lbSzabvany->Items()->AddChild(root, name);
  }
}

void TfrmAnyagImport::FillMaterialList() {
  TTreeNode* n = lbSzabvany->Selected();
  if (lbSzabvany->Items()->Count() == 0 || !n) return;
  SetCaption(Format("%s - %s", ProgramText(kTextCaption), n->Text()));
  const bool codeNode = n->Level() == 0;
  // The tree has two levels, so the parent of a standard is its code's root.
  const TTreeNode* root = codeNode ? n : n->Parent();
  CurrentCode = root->StateIndex();
  lbBal->Items()->BeginUpdate();
  lbBal->Items()->Clear();
  // Row i of the list shows record listed_[i] of the current library, so the rows and the indices
  // are cleared and refilled together.
  listed_.clear();
  if (CurrentCode >= 0 && CurrentCode < kCodeCount && Libraries[size_t(CurrentCode)]) {
    const TMaterialLibrary& library = *Libraries[size_t(CurrentCode)];
    listed_ = MaterialsOfNode(library, n->Text(), codeNode);
    for (size_t i : listed_) lbBal->Items()->Add(library.Records[i].Name.Get());
  }
  lbBal->Items()->EndUpdate();
  if (lbBal->CanFocus()) lbBal->SetFocus();
  if (lbBal->Items()->Count() > 0) {
    // Starts each new list with just its first row selected and focused, then lbBalClick brings
    // the details up to date.
    for (int i = 0; i < lbBal->Items()->Count(); ++i) lbBal->SetSelected(i, i == 0);
    lbBal->SetItemIndex(0);
  }
  lbBalClick();
}

// Works from two different things: the selected rows decide what is imported, while the focused
// row decides whose details are shown.
void TfrmAnyagImport::lbBalClick() {
  const int focused = lbBal->ItemIndex();
  const TMaterialLibrary* library =
      CurrentCode >= 0 && CurrentCode < kCodeCount ? Libraries[size_t(CurrentCode)].get() : nullptr;
  // Emptied before the early return, so no material from an earlier list stays selected.
  SelectedMaterials.clear();
  if (focused < 0 || !library) {
    tlJell->Items()->Clear();
    return;
  }
  for (int i = 0; i < lbBal->Items()->Count() && size_t(i) < listed_.size(); ++i)
    if (lbBal->Selected(i)) SelectedMaterials.push_back(library->Records[listed_[size_t(i)]]);
  if (size_t(focused) < listed_.size()) {
    const TMaterialRec& rec = library->Records[listed_[size_t(focused)]];
    shMaterial->Brush().Color = TColor(Val(rec.FillColor));
    shMaterial->Pen().Color = TColor(Val(rec.OutlineColor));
    shMaterial->Invalidate();
    lbJell->SetCaption(rec.Name.Get());
    tlJell->Items()->BeginUpdate();
    tlJell->Items()->Clear();
    for (const std::string& row : MaterialPropertyRows(rec)) tlJell->Items()->Add(row);
    tlJell->Items()->EndUpdate();
  }
  // Overwriting is offered for a single material only. Selecting a second one switches to adding;
  // going back to one enables overwriting again but does not restore it.
  if (lbBal->SelCount() < 2) {
    rbFeluliras->SetEnabled(true);
  } else {
    rbFeluliras->SetEnabled(false);
    rbHozzaadas->SetChecked(true);
  }
}

void TfrmAnyagImport::lbBalDblClick() {
  // Refreshes SelectedMaterials before the dialog closes with OK, so the result matches the rows
  // selected at the double click.
  lbBalClick();
  SetModalResult(mrOk);
}
