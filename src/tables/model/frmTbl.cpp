#include "tables/model/frmTbl.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCombo.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/TableChoice.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frTul2.h"
#include "tables/model/frTulSz.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kTextCaption = 3145, kTextUndoStep = 59;
constexpr int32_t kTextLeaveTitle = 2467, kTextLeaveMessage = 2468;
constexpr uint16_t kUndoMask = 0x1C9E;
constexpr int32_t kTreeWidth = 200;
constexpr int32_t kDefaultHelp = 108;

bool IsLeaf(const TTreeNode* n) { return n && n->StateIndex() >= 0 && !n->HasChildren(); }

TfrmTbl* gBrowser = nullptr;

}  // namespace

TfrmTbl* TableBrowser(TComponent* owner) {
  if (!gBrowser) gBrowser = NewForm<TfrmTbl>(owner);
  return gBrowser;
}

TfrmTbl::TfrmTbl(TComponent* AOwner) : TfrmTabla(AOwner) {
  SetName("frmTbl");
  // The tree takes a column on the left; the table window's controls move right.
  SetClientWidth(ClientWidth() + kTreeWidth);
  for (TControl* c : {static_cast<TControl*>(laTitle), static_cast<TControl*>(DefaultGrid)})
    c->SetLeft(c->Left() + kTreeWidth);
  const int32_t ch = ClientHeight();
  tvTablak = new TTreeView(this);
  tvTablak->SetName("tvTablak");
  tvTablak->SetParent(this);
  tvTablak->SetBounds(8, DefaultGrid->Top(), kTreeWidth - 8, DefaultGrid->Height() - 20);
  tvTablak->SetAnchors(akLeft | akTop | akBottom);
  tvTablak->SetIndent(16);
  laFilter = new TLabel(this);
  laFilter->SetName("laFilter");
  laFilter->SetParent(this);
  laFilter->SetBounds(8, ch - 40, kTreeWidth - 8, 16);
  laFilter->SetAnchors(akLeft | akBottom);
  tvTablak->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
    if (b == TMouseButton::mbLeft) TreeMouseDown(x, y);
  };
  tvTablak->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { TreeKeyDown(key); };
  tvTablak->OnDeletion = [this](TObject*, TTreeNode* n) { FreeNodeGrid(n); };

  const TNotifyEvent tablaCreate = OnCreate;
  OnCreate = [this, tablaCreate](TObject* s) {
    if (tablaCreate) tablaCreate(s);
    BrowserCreate();
  };
  const TNotifyEvent tablaShow = OnShow;
  OnShow = [this, tablaShow](TObject* s) {
    undoOpen_ = false;
    if (tablaShow) tablaShow(s);
    BrowserShow();
  };
  OnCloseQuery = [this](TObject*, bool& canClose) { BrowserCloseQuery(canClose); };
  const TCloseEvent defaultClose = OnClose;
  OnClose = [this, defaultClose](TObject* s, TCloseAction& a) {
    BrowserClose();
    if (defaultClose) defaultClose(s, a);
  };
  acExit->OnExecute = [this](TObject*) { BrowserExit(); };
}

TfrmTbl::~TfrmTbl() {
  ReleaseGrids();
  if (gBrowser == this) gBrowser = nullptr;
}

void TfrmTbl::BrowserCreate() {
  builder_ = std::make_unique<TModelTreeBuilder>();
  builder_->SetTree(tvTablak);
  builder_->OnNodeRemoval = [this](TTreeNode* n) { FreeNodeGrid(n); };
  LastTableId = -2;
  LastCaseIndex = 0;
  // The grid's column starts right of the tree, whatever width the window
  // has been given by now.
  const int32_t left = kTreeWidth + 8;
  DefaultGrid->SetBounds(left, DefaultGrid->Top(), std::max(100, ClientWidth() - left - 8), DefaultGrid->Height());
  SideWidth = Width() - DefaultGrid->Width();
  DefaultGrid->SetVisible(false);
  laFilter->Font().Color = clMaroon;
  laFilter->SetCaption("");
  Constraints()->SetMinWidth(std::max<int32_t>(Constraints()->MinWidth(), 540));
}

TKorvDataBase* TfrmTbl::Model() const {
  TModellViewDesktop* d = Desk();
  return d ? d->Database.get() : nullptr;
}

TModellViewDesktop* TfrmTbl::Desk() const { return Desktop ? Desktop : TModellViewDesktop::Current(); }

// ---- Entry points ----------------------------------------------------------------------------

void TfrmTbl::ShowTable(int32_t tableId) {
  if (Visible()) {
    ShowNode(builder_->FindNode(tableId));
    return;
  }
  LastTableId = tableId;
  LastCaseIndex = 0;
  openedForTable_ = true;
  Open();
}

void TfrmTbl::ShowForSelection() {
  if (TKorvDataBase* db = Model()) LastTableId = ChooseSelectionTable(CountSelectedForTables(*db), LastTableId);
  LastCaseIndex = 0;
  Open();
}

TModalResult TfrmTbl::Open() { return Model() ? ShowModal() : mrCancel; }

// ---- Opening and closing -----------------------------------------------------------------------

void TfrmTbl::BrowserShow() {
  TKorvDataBase* db = Model();
  if (!db) return;
  // The filter of the whole model, and the property filter dialog prepared.
  if (!db->ElementFilter()) EnsureModelFilter(*db).SelectAll();
  TKorvFilter& filter = EnsureModelFilter(*db);
  if (!frmTulSzuro) {
    frmTulSzuro = NewForm<TfrmTulSzuro>(Owner(), &filter);
    frmTulSzuro->Changed = false;
    ownsFilterDialog_ = true;
    filter.InitStartingSet();
    filter.Rebuild(false);
  }
  // Made here, not at start-up: they take the dialogs' shared placement as
  // it is when they are made.
  if (!frmTul2) CreateStartingSetDialogs(Owner());

  resultsRemoved_ = false;
  previousChange_ = db->OnChangeNotify;
  db->OnChangeNotify = [this](TDBChangeSet& c) { ModelChanged(c); };

  SetCaption(ProgramText(kTextCaption));
  SetTitle("");
  builder_->SetModel(db);
  tvTablak->Items()->BeginUpdate();
  builder_->Build();
  tvTablak->Items()->EndUpdate();

  ClearLayoutRefreshSet();
  for (TfrmTul2A* d : std::initializer_list<TfrmTul2A*>{frmTul2, frmTulSzCsTam, frmTulSzVTam, frmTulSzFE, frmTul2U})
    if (d) d->SetUserChose(false);
  if (frmTul2U) frmTul2U->ClearChoices();
  builder_->ExpandDefaults();

  TTreeNode* node = LastTableId < 0 ? builder_->FindNode(builder_->DefaultTableId())
                                    : builder_->FindNodeCase(LastTableId, LastCaseIndex);
  if (!node) node = builder_->FindNode(builder_->DefaultTableId());
  if (node) {
    node->MakeVisible();
    tvTablak->SetSelected(node);
    ShowNode(node);
  } else if (Grid) {
    Grid->SetVisible(false);
  }

  if (TModellViewDesktop* d = Desk()) {
    d->BeginUndoStep(ProgramText(kTextUndoStep), kUndoMask);
    undoOpen_ = true;
  }
  SetActions();
  openedForTable_ = false;
  if (TModellViewDesktop* d = Desk()) d->BeginViewUpdate();
}

void TfrmTbl::BrowserExit() {
  SetModalResult(Changed || (Grid && Grid->Modified) ? mrOk : mrCancel);
}

void TfrmTbl::BrowserCloseQuery(bool& canClose) {
  if (ModalResult() == mrOk || !undoOpen_) return;
  // Cancel throws away every edit of every table since the opening: ask first.
  const bool changed = Changed || (Grid && Grid->Modified);
  if (changed && !AskQuestion(ProgramText(kTextLeaveTitle) + "|" + ProgramText(kTextLeaveMessage))) canClose = false;
}

void TfrmTbl::BrowserClose() {
  TModellViewDesktop* d = Desk();
  if (d) d->EndViewUpdate();
  if (Grid) Changed = Changed || Grid->Modified;
  ReleaseGrids();
  if (undoOpen_ && d) {
    if (Changed) {
      if (ModalResult() == mrOk)
        d->EndUndoStep(ProgramText(kTextUndoStep));
      else
        d->RollBackUndoStep();
    }
    d->DiscardUndoStep();
  }
  undoOpen_ = false;
  Changed = false;
  if (TKorvDataBase* db = Model()) {
    db->OnChangeNotify = previousChange_;
    db->TakeElementFilter();
  }
  previousChange_ = nullptr;
  if (ownsFilterDialog_ && frmTulSzuro) {
    frmTulSzuro->Free();
    frmTulSzuro = nullptr;
  }
  ownsFilterDialog_ = false;
  tvTablak->Items()->Clear();
  if (d) d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
}

// ---- Showing a node ------------------------------------------------------------------------------

bool TfrmTbl::HideGrid() {
  if (!Grid) return true;
  // A table may refuse to be left (a modified library whose question was cancelled).
  if (!Grid->CheckState()) return false;
  laEditing->SetVisible(false);
  Changed = Changed || Grid->Modified;
  Grid->SetVisible(false);
  if (TTmrCombo* c = Grid->Combo()) c->SetVisible(false);
  return true;
}

void TfrmTbl::ShowNode(TTreeNode* node) {
  if (!node) return;
  if (Grid && Grid->Mode() == 1) return;
  const std::string title = [&] {
    std::string t;
    builder_->GetNodeText(node->StateIndex(), 0, true, t);
    return t;
  }();
  if (node->StateIndex() < 0) {
    HideGrid();
  } else if (auto* held = static_cast<TTmrDrawGrid*>(node->Data)) {
    if (held != Grid || !held->Visible()) {
      switching_ = true;
      if (HideGrid()) {
        SetTitle(title);
        if (auto* k = dynamic_cast<TKorvGrid*>(held)) k->Title = title;
        Grid = held;
        SetTableKind(held->TablaJelleg);
        held->LoadRows();
        held->SetVisible(true);
        if (held->CanFocus()) held->SetFocus();
        SelectNodeOfGrid();
      }
    }
  } else if (HideGrid()) {
    SetTitle(title);
    laFilter->SetCaption("");
    if (TTmrDrawGrid* g = CreateNodeGrid(node)) {
      switching_ = true;
      BindGrid(g);
      SetTableKind(g->TablaJelleg);
      g->SetVisible(true);
      if (g->CanFocus()) g->SetFocus();
      SelectNodeOfGrid();
    } else {
      // A table not built yet: its title, no table.
      Grid = DefaultGrid;
    }
    UpdateSelectionLabel();
  }
  switching_ = false;
  GridNewWidth(Grid);
  LastTableId = node->StateIndex() >= 0 ? node->StateIndex() : LastTableId;
  LastCaseIndex = std::max(0, node->OverlayIndex);
  HelpContext = Grid && Grid != DefaultGrid && Grid->HelpContext > 0 ? Grid->HelpContext : kDefaultHelp;
  SetActions();
}

TTmrDrawGrid* TfrmTbl::CreateNodeGrid(TTreeNode* node) {
  const int32_t id = node->StateIndex();
  std::unique_ptr<TTmrDrawGrid> grid;
  // Section library tables (101-1999) come with their own tables later.
  if (id >= 2000 || id <= 100) grid = CreateBrowserTableGrid(id, nullptr, Model());
  if (!grid) return nullptr;
  if (auto* k = dynamic_cast<TKorvGrid*>(grid.get())) {
    std::string title;
    builder_->GetNodeText(id, 0, true, title);
    k->Title = title;
  }
  node->Data = grid.get();
  return grid.release();
}

void TfrmTbl::SelectNodeOfGrid() {
  const int32_t i = IndexOfGrid(Grid);
  if (i >= 0 && i < tvTablak->Items()->Count()) tvTablak->SetSelected(tvTablak->Items()->Item(i));
}

int32_t TfrmTbl::IndexOfGrid(const TTmrDrawGrid* grid) const {
  if (!grid) return -1;
  TTreeNodes* items = tvTablak->Items();
  for (int32_t i = 0; i < items->Count(); ++i) {
    const TTreeNode* n = items->Item(i);
    if (n->StateIndex() >= 0 && n->Data == grid) return i;
  }
  return -1;
}

void TfrmTbl::FreeNodeGrid(TTreeNode* node) {
  if (!node || !node->Data) return;
  auto* g = static_cast<TTmrDrawGrid*>(node->Data);
  node->Data = nullptr;
  // The shown grid goes: the window falls back to its own empty grid first.
  if (g == Grid) {
    TfrmTabla::BindGrid(DefaultGrid);
    DefaultGrid->SetVisible(false);
  }
  if (auto* k = dynamic_cast<TKorvGrid*>(g)) k->CloseResult = ModalResult();
  delete g;
}

void TfrmTbl::ReleaseGrids() {
  TfrmTabla::BindGrid(DefaultGrid);
  DefaultGrid->SetVisible(false);
  TTreeNodes* items = tvTablak->Items();
  for (int32_t i = 0; i < items->Count(); ++i) {
    TTreeNode* n = items->Item(i);
    if (n->StateIndex() >= 0) FreeNodeGrid(n);
  }
}

// ---- Model changes -----------------------------------------------------------------------------

void TfrmTbl::ModelChanged(TDBChangeSet& changes) {
  if (changes.Meets(TDBChangeSet::Range(ckAllResults, ckNonlinearResults)) && builder_->ResultsRoot) {
    TTreeNode* root = builder_->ResultsRoot;
    tvTablak->Items()->BeginUpdate();
    // Deleting the category frees every grid under it (OnDeletion); the
    // shown one is unbound first (FreeNodeGrid).
    root->Delete();
    tvTablak->Items()->EndUpdate();
    builder_->ResultsRoot = nullptr;
    builder_->LinearCategory = nullptr;
    builder_->NonlinearCategory = nullptr;
    resultsRemoved_ = true;
  }
  if (previousChange_) previousChange_(changes);
}

// ---- Tree --------------------------------------------------------------------------------------

void TfrmTbl::TreeMouseDown(int x, int y) {
  if (Grid && Grid->Mode() == 1) return;
  TTreeNode* n = tvTablak->GetNodeAt(x, y);
  if (IsLeaf(n)) ShowNode(n);
  if (Grid && Grid->Visible()) Grid->SetFocus();
}

void TfrmTbl::TreeKeyDown(WORD& key) {
  TTreeNode* n = tvTablak->Selected();
  if (!n || (Grid && Grid->Mode() == 1)) return;
  TTreeNodes* items = tvTablak->Items();
  auto roots = [&](bool expand) {
    for (TTreeNode* r = items->GetFirstNode(); r; r = r->getNextSibling()) {
      if (expand)
        r->Expand(true);
      else
        r->Collapse(true);
    }
  };
  if (key == VK_RETURN || key == VK_SPACE) {
    if (!n->HasChildren())
      ShowNode(n);
    else if (n->Expanded())
      n->Collapse(false);
    else
      n->Expand(false);
    key = 0;
  } else if (key == VK_ADD) {
    if (n->HasChildren() && n->Expanded()) {
      roots(true);
      n->MakeVisible();
    }
  } else if (key == VK_SUBTRACT) {
    if (n->HasChildren() && !n->Expanded())
      roots(false);
    else if (!n->HasChildren() && n->Parent())
      n->Parent()->Collapse(false);
  }
}

// ---- Overrides ---------------------------------------------------------------------------------

void TfrmTbl::BindGrid(TTmrDrawGrid* grid) {
  TfrmTabla::BindGrid(grid);
  if (!grid || grid == DefaultGrid) return;
  grid->SetParent(this);
  grid->SetImages(imgGrid);
  grid->SetGridFont(DefaultGrid->GridFont());
  grid->SetFejlecFont(DefaultGrid->FejlecFont());
  grid->SetBounds(DefaultGrid->Left(), DefaultGrid->Top(), Width() - SideWidth, DefaultGrid->Height());
  grid->SetAnchors(DefaultGrid->Anchors());
  SetTablaTipus(grid->TablaTipus());
}

void TfrmTbl::SetActions() {
  TfrmTabla::SetActions();
  tvTablak->SetEnabled(!(Grid && Grid->Mode() == 1));
}

void TfrmTbl::GridCreateIndex(TObject* Sender, std::string& text) {
  TfrmTabla::GridCreateIndex(Sender, text);
  laFilter->SetCaption(text);
}

void TfrmTbl::GridNewRow(TObject* Sender) {
  TfrmTabla::GridNewRow(Sender);
  builder_->RefreshSelectedText();
}

void TfrmTbl::GridRowChanged(TObject* Sender) {
  TfrmTabla::GridRowChanged(Sender);
  builder_->RefreshSelectedText();
}

void TfrmTbl::acPasteExecute(TObject* Sender) {
  TfrmTabla::acPasteExecute(Sender);
  builder_->RefreshSelectedText();
}

void TfrmTbl::GridNewWidth(TObject* Sender) {
  if (switching_) return;
  TfrmTabla::GridNewWidth(Sender);
}
