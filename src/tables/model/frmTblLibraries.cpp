// The table browser's commands on the section library tables: a new library
// made in the library folder, a library given a new table name and profile
// type, and a library deleted with its file.
#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TreeView.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/LibraryTableNames.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/OKBottomDlg.h"
#include "tables/model/SectionTables.h"
#include "tables/model/frmTbl.h"

namespace {

constexpr int32_t kLibCmdTextNew = 3153, kLibCmdTextNewHint = 3154, kLibCmdTextDel = 3155,
                  kLibCmdTextDelHint = 3156, kLibCmdTextMod = 3157, kLibCmdTextModHint = 3158;
constexpr int32_t kLibCmdTextDeleteTitle = 222, kLibCmdTextDeleteAsk = 3164;
constexpr int32_t kLibCmdTextLibraryTitle = 3294, kLibCmdTextNotWritten = 15415, kLibCmdTextCannotUse = 232;
constexpr int32_t kLibCmdFirstId = 101, kLibCmdLastId = 1999;

bool LibCmdIsLibraryLeaf(const TTreeNode* n) {
  return n && !n->HasChildren() && n->StateIndex() >= kLibCmdFirstId && n->StateIndex() <= kLibCmdLastId;
}

// The id a new table of the group gets under its profile type node; 0 when
// the group's ids are used up.
int32_t LibCmdNextId(TTreeNode* typeNode, int32_t code) {
  const TTreeNode* last = typeNode->GetLastChild();
  const int32_t id = NextLibraryTableId(code, last ? last->StateIndex() : 0);
  const bool inGroup = code == 0 ? id >= 1301 && id <= kLibCmdLastId : LibraryCodeOfTableId(id) == code;
  return inGroup ? id : 0;
}

}  // namespace

int32_t TfrmTbl::LibraryTypeCode(int32_t id) { return LibraryCodeOfTableId(id); }

void TfrmTbl::LibraryCommandsCreate() {
  auto action = [this](const char* name, TNotifyEvent execute) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(ActionList1);
    a->OnExecute = std::move(execute);
    return a;
  };
  acNewTbl = action("acNewTbl", [this](TObject* s) { acNewTblExecute(s); });
  acModTbl = action("acModTbl", [this](TObject* s) { acModTblExecute(s); });
  acDelTbl = action("acDelTbl", [this](TObject* s) { acDelTblExecute(s); });
  // In the File menu after the RTF export.
  TMenuItem* menu = miFile;
  int32_t at = menu->IndexOf(mi_FileRTF) + 1;
  for (TAction* a : {acNewTbl, acModTbl, acDelTbl}) {
    auto* m = new TMenuItem(this);
    m->SetName(a->Name() + "1");
    m->SetAction(a);
    menu->Insert(at++, m);
  }
  acModTbl->SetVisible(false);
  acDelTbl->SetVisible(false);
}

void TfrmTbl::LibraryCommandsTexts() {
  const std::pair<TAction*, std::pair<int32_t, int32_t>> texts[] = {
      {acNewTbl, {kLibCmdTextNew, kLibCmdTextNewHint}},
      {acModTbl, {kLibCmdTextMod, kLibCmdTextModHint}},
      {acDelTbl, {kLibCmdTextDel, kLibCmdTextDelHint}}};
  for (const auto& [a, ids] : texts) {
    a->SetCaption(ProgramText(ids.first));
    a->SetHint(StripMenuCaption(a->Caption()) + "|" + ProgramText(ids.second));
  }
}

int32_t TfrmTbl::LibraryOfNode(const TTreeNode* node) const {
  const TSzelvenyFileList* list = builder_ ? builder_->LibraryFiles() : nullptr;
  if (!list || !LibCmdIsLibraryLeaf(node)) return 0;
  return FindLibraryByTableName(*list, node->Text());
}

bool TfrmTbl::IsEditableLibraryTable() const {
  const TTreeNode* node = tvTablak->Selected();
  const int32_t i = LibraryOfNode(node);
  TSzelvLibHeader header{};
  return i > 0 && builder_->LibraryFiles()->GetHeader(i, header) && header.ReadOnly == 0;
}

// ---- New library ---------------------------------------------------------------------------------

void TfrmTbl::acNewTblExecute(TObject*) {
  TSzelvenyFileList* list = builder_->LibraryFiles();
  if (!list) return;
  auto* dialog = NewForm<TOKBottomDlg>(this, list);
  const bool ok = dialog->ShowModal() == mrOk;
  const std::string stem = dialog->FileStem(), name = dialog->TableName();
  const int32_t item = dialog->TypeItem();
  dialog->Free();
  if (!ok || item < 0 || item >= kLibraryProfileTypeCount || !IsLibraryFileStem(stem)) return;
  const TSzelvLibHeader header = MakeLibraryHeader(name, item);
  const std::string file = NewLibraryFileName(list->Folder(), stem);
  // The file is made at once, never over one that is there.
  std::string reason;
  if (list->AddLibrary(file, header, &reason) == 0) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + Format(ProgramText(kLibCmdTextNotWritten), file, reason));
    return;
  }
  // Without its group's node or a free id the library shows at the next opening.
  TTreeNode* typeNode = builder_->ProfileTypeNode(item);
  const int32_t code = LibraryCodeOfItem(item);
  const int32_t id = typeNode ? LibCmdNextId(typeNode, code) : 0;
  if (!id) return;
  const std::string title = header.Title.Get();
  builder_->AddLibraryTable({id, file, title, title});
  TTreeNode* node = builder_->AddNode(typeNode, id, title, 0);
  if (!node) return;
  node->MakeVisible();
  tvTablak->SetSelected(node);
  ShowNode(node);
}

// ---- Changing a library ------------------------------------------------------------------------

void TfrmTbl::acModTblExecute(TObject*) {
  TTreeNode* node = tvTablak->Selected();
  if (!LibCmdIsLibraryLeaf(node)) return;
  TSzelvenyFileList* list = builder_->LibraryFiles();
  const int32_t i = LibraryOfNode(node);
  TLibraryTableEntry* entry = builder_->FindLibraryTable(node->StateIndex());
  TSzelvLibHeader old{};
  if (!i || !entry || !list->GetHeader(i, old) || old.ReadOnly != 0) return;

  auto* dialog = NewForm<TOKBottomDlg2>(this, list);
  dialog->LibraryFileName = list->GetName(i);
  dialog->LibraryTableName = list->GetTitle(i);
  dialog->LibraryCode = old.Family;
  dialog->LibraryIndex = i;
  const bool ok = dialog->ShowModal() == mrOk;
  const std::string name = dialog->TableName();
  const int32_t item = dialog->TypeItem();
  dialog->Free();
  if (!ok || item < 0 || item >= kLibraryProfileTypeCount) return;

  const TSzelvLibHeader header = MakeLibraryHeader(name, item);
  // The file takes the header first: when it cannot, nothing changes.
  auto* grid = dynamic_cast<TDBSzelvenyGrid*>(static_cast<TTmrDrawGrid*>(node->Data));
  std::string reason;
  const bool written = grid ? grid->TakeHeader(header, reason)
                            : TDBSzelvenyGrid::WriteLibraryHeader(list->GetFileName(i), header, reason);
  if (!written) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + Format(ProgramText(kLibCmdTextNotWritten), list->GetFileName(i), reason));
    return;
  }
  list->SetEntryHeader(i, header);
  const std::string title = header.Title.Get();
  entry->TableName = title;
  entry->Caption = title;
  if (grid) grid->Title = title;
  if (grid && grid == Grid) SetTitle(title);

  const int32_t code = LibraryCodeOfItem(item);
  if (code == old.Family) {
    node->SetText(title);
    std::string t;
    builder_->GetNodeText(node->StateIndex(), 0, true, t);
    if (grid && grid == Grid) SetTitle(t);
    ShowNode(node);
    SetActions();
    return;
  }
  TTreeNode* typeNode = builder_->ProfileTypeNode(item);
  const int32_t id = typeNode ? LibCmdNextId(typeNode, code) : 0;
  if (!id) {
    // No place in the tree now: the library shows in its group at the next opening.
    node->SetText(title);
    SetActions();
    return;
  }
  entry->Id = id;
  // The node goes, its table stays shown and moves to the new node.
  node->Data = nullptr;
  node->Delete();
  TTreeNode* moved = builder_->AddNode(typeNode, id, title, 0);
  if (!moved) return;
  moved->Data = grid;
  if (grid) grid->Tag = id;
  moved->MakeVisible();
  tvTablak->SetSelected(moved);
  ShowNode(moved);
  SetActions();
}

// ---- Deleting a library ------------------------------------------------------------------------

void TfrmTbl::acDelTblExecute(TObject*) {
  TTreeNode* node = tvTablak->Selected();
  if (!node) return;
  if (!AskQuestion(ProgramText(kLibCmdTextDeleteTitle) + "|" + Format(ProgramText(kLibCmdTextDeleteAsk), node->Text())))
    return;
  if (!LibCmdIsLibraryLeaf(node)) return;
  TSzelvenyFileList* list = builder_->LibraryFiles();
  const int32_t i = LibraryOfNode(node);
  TSzelvLibHeader header{};
  if (!i || !list->GetHeader(i, header) || header.ReadOnly != 0) return;

  // Another table is shown first; a library table that refuses to be left
  // (its changes neither kept nor dropped) stops the deletion.
  auto* grid = static_cast<TTmrDrawGrid*>(node->Data);
  if (grid && grid == Grid) {
    TTreeNodes* items = tvTablak->Items();
    TTreeNode* before = nullptr;
    for (int32_t k = node->AbsoluteIndex() - 1; k >= 0 && !before; --k)
      if (items->Item(k)->StateIndex() != -1) before = items->Item(k);
    if (before) {
      tvTablak->SetSelected(before);
      ShowNode(before);
    } else if (HideGrid()) {
      Grid = DefaultGrid;
    }
    if (Grid == grid) {
      SelectNodeOfGrid();
      return;
    }
  }
  // The file first: when it cannot be deleted the library stays listed.
  const std::string file = list->GetFileName(i);
  std::string reason;
  if (!list->DeleteLibrary(i, &reason)) {
    ShowError(ProgramText(kLibCmdTextLibraryTitle) + "|" + Format(ProgramText(kLibCmdTextCannotUse), file, reason));
    SetActions();
    return;
  }
  builder_->RemoveLibraryTable(node->StateIndex());
  // Deleting the node frees its table (the tree's deletion handler).
  node->Delete();
  SetActions();
}
