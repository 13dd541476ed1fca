/*
 * Shows a tree of the model's tables beside the table window and makes the grid of a node when it
 * is first chosen, keeping it in the node's Data for later visits. An entry point sets the
 * starting table and case and runs the window modally. BrowserShow then hooks the model's change
 * notification, builds the tree and opens an undo step; BrowserClose puts the hook back and keeps
 * or rolls back the step by the modal result. Tables are switched through ShowNode, which first
 * asks the current grid to leave. Grids live as long as their nodes, and FreeNodeGrid unbinds the
 * one on show before deleting it.
 */
#include "tables/model/frmTbl.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCombo.h"
#include "platform/vcl/TreeView.h"
#include "results/texts/TextContext.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/SectionTables.h"
#include "tables/model/TableChoice.h"
#include "tables/model/TableHooks.h"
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
constexpr int32_t kBrowserFirstLibraryTable = 101;

// A category has a negative StateIndex. A table node with case nodes under it is no leaf either,
// so a mouse click does not open it.
bool IsLeaf(const TTreeNode* n) { return n && n->StateIndex() >= 0 && !n->HasChildren(); }

// Result tables that open without the display options.
bool TableWithoutResultOptions(int32_t id) {
  for (const int32_t k : {2031, 2032, 2036, 2037, 2117, 2120, 2121, 2122})
    if (id == k) return true;
  return false;
}

TfrmTbl* gBrowser = nullptr;

}  // namespace

// Makes the browser on the first call; the owner counts only then. The destructor clears the
// pointer, so a later call makes a new window instead of returning a deleted one.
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
  // Covers nodes deleted by any route. The builder's removal event calls the same method, which
  // does nothing once the node's Data is null.
  tvTablak->OnDeletion = [this](TObject*, TTreeNode* n) { FreeNodeGrid(n); };

  // The handlers already set are kept and run first on creation and showing, because the browser's
  // part changes what they leave. On closing the order is reversed: the browser cleans up before
  // the default handler gets the close action.
  const TNotifyEvent tablaCreate = OnCreate;
  OnCreate = [this, tablaCreate](TObject* s) {
    if (tablaCreate) tablaCreate(s);
    BrowserCreate();
  };
  const TNotifyEvent tablaShow = OnShow;
  OnShow = [this, tablaShow](TObject* s) {
    // BrowserShow can return before it opens an undo step. With the flag cleared here, the close
    // that follows neither asks a question nor touches a step.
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
  BrowserCommandsCreate();
  LibraryCommandsCreate();
}

TfrmTbl::~TfrmTbl() {
  ReleaseGrids();
  if (gBrowser == this) gBrowser = nullptr;
}

void TfrmTbl::BrowserCreate() {
  builder_ = std::make_unique<TModelTreeBuilder>();
  builder_->SetTree(tvTablak);
  builder_->OnNodeRemoval = [this](TTreeNode* n) { FreeNodeGrid(n); };
  // A negative id stands for no table chosen yet; BrowserShow then starts with the builder's
  // default table.
  LastTableId = -2;
  LastCaseIndex = 0;
  // The grid's column starts right of the tree, whatever width the window
  // has been given by now.
  const int32_t left = kTreeWidth + 8;
  // The grid starts at 208 and leaves 8 on the right: a client width of 900 gives it 684. A narrow
  // window still gets 100.
  DefaultGrid->SetBounds(left, DefaultGrid->Top(), std::max(100, ClientWidth() - left - 8), DefaultGrid->Height());
  // Taken again now that the grid has moved, because BindGrid sizes each new grid as the window
  // width less this value.
  SideWidth = Width() - DefaultGrid->Width();
  DefaultGrid->SetVisible(false);
  laFilter->Font().Color = clMaroon;
  laFilter->SetCaption("");
  Constraints()->SetMinWidth(std::max<int32_t>(Constraints()->MinWidth(), 540));
  BrowserCommandsTexts();
  LibraryCommandsTexts();
}

TKorvDataBase* TfrmTbl::Model() const {
  TModellViewDesktop* d = Desk();
  return d ? d->Database.get() : nullptr;
}

// A desktop set on this window goes before the current one. The result may be null, and Model is
// then null too, which keeps Open from showing the window.
TModellViewDesktop* TfrmTbl::Desk() const { return Desktop ? Desktop : TModellViewDesktop::Current(); }

// ---- Entry points ----------------------------------------------------------------------------

void TfrmTbl::ShowTable(int32_t tableId) {
  if (Visible()) {
    ShowNode(builder_->FindNode(tableId));
    return;
  }
  // Only a closed browser gets here. The id is looked up in BrowserShow, since the tree is built
  // there.
  LastTableId = tableId;
  LastCaseIndex = 0;
  openedForTable_ = true;
  Open();
}

void TfrmTbl::ShowLibraries() {
  if (Visible()) {
    if (TTreeNode* node = FirstLibraryNode()) ShowNode(node);
    return;
  }
  LastTableId = kBrowserFirstLibraryTable;
  LastCaseIndex = 0;
  // Holds for one modal run: if the tree has no node for the first library id, BrowserShow falls
  // back to FirstLibraryNode. Open returns after the window has closed, so the flag can be reset
  // right after it.
  openedForLibraries_ = true;
  Open();
  openedForLibraries_ = false;
}

TTreeNode* TfrmTbl::FirstLibraryNode() const {
  if (TTreeNode* node = builder_->FindNode(kBrowserFirstLibraryTable)) return node;
  // The first profile type may hold no library: the first one listed.
  if (TTreeNode* category = builder_->SectionLibrariesCategory)
    for (int32_t i = 0; i < category->Count(); ++i)
      if (TTreeNode* leaf = category->Item(i)->getFirstChild()) return leaf;
  return nullptr;
}

void TfrmTbl::ShowForSelection() {
  if (TKorvDataBase* db = Model()) LastTableId = ChooseSelectionTable(CountSelectedForTables(*db), LastTableId);
  LastCaseIndex = 0;
  Open();
}

// Gathers the facts from which the starting result table is chosen: selected and shown lines by
// kind, the analysis kind and the design code. The table shown last is passed along as well.
void TfrmTbl::ShowForResult(int32_t component) {
  TKorvDataBase* db = Model();
  if (!db) return;
  TResultTableQuery q;
  q.Component = component;
  const TDBVonalObj& lines = db->Lines();
  q.Selected.Trusses = lines.CountSelectedOfKinds(1u << lkTruss);
  q.Selected.Beams = lines.CountSelectedOfKinds(1u << lkBeam);
  q.Selected.Ribs = lines.CountSelectedOfKinds(1u << lkRib);
  TFilterView& view = ActiveFilterView();
  view.UpdatePartFlags();
  // Lines are numbered from 1. Hidden lines, and lines of other kinds, are not counted.
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!view.LineShown(i)) continue;
    const uint8_t kind = lines.GetKind(i);
    if (kind == lkTruss) ++q.Shown.Trusses;
    else if (kind == lkBeam) ++q.Shown.Beams;
    else if (kind == lkRib) ++q.Shown.Ribs;
  }
  const TTextContext* context = TextContext();
  q.LinearStatic = !context || context->ViewState().AnalysisKind <= 1;
  q.DesignCode = db->GetDesignCode();
  q.CodeFlag30 = db->DesignCode().GetFlags().Has(30);
  const auto& current = TableHooks().CurrentResultCase;
  // A missing hook or a negative case counts as case 0, and the choice made below can still force
  // case 0.
  LastCaseIndex = current ? std::max(0, current()) : 0;
  const TTableChoice choice = ChooseResultTable(q, LastTableId);
  LastTableId = choice.TableId;
  if (choice.CaseZero) LastCaseIndex = 0;
  Open();
}

// Returns only when the browser has been closed again; without a model it is not shown at all.
TModalResult TfrmTbl::Open() { return Model() ? ShowModal() : mrCancel; }

// ---- Opening and closing -----------------------------------------------------------------------

void TfrmTbl::BrowserShow() {
  TKorvDataBase* db = Model();
  if (!db) return;
  refused_ = false;
  // The filter of the whole model, and the property filter dialog prepared.
  if (!db->ElementFilter()) EnsureModelFilter(*db).SelectAll();
  TKorvFilter& filter = EnsureModelFilter(*db);
  // The dialog may already exist. Only one made here is marked as owned, and only an owned one is
  // freed in BrowserClose.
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
  // The handler found here stays in use: ModelChanged passes every change set on to it, and
  // BrowserClose puts it back.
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

  // The starting node is sought in up to three steps: the table and case asked for, or the default
  // table for a negative id; then the first library, if the browser was opened for libraries; then
  // the default table.
  TTreeNode* node = LastTableId < 0 ? builder_->FindNode(builder_->DefaultTableId())
                                    : builder_->FindNodeCase(LastTableId, LastCaseIndex);
  if (!node && openedForLibraries_) node = FirstLibraryNode();
  if (!node) node = builder_->FindNode(builder_->DefaultTableId());
  if (node) {
    node->MakeVisible();
    tvTablak->SetSelected(node);
    ShowNode(node);
    // Refused result options leave nothing to show: the browser closes. A
    // table that cannot be made yet shows its title and stays.
    if (!node->Data && refused_) {
      // Posted, not called, because the window is still being shown; the message is handled once
      // that is through. The return leaves the undo step unopened, so the close has nothing to
      // roll back.
      PostMessage(Handle(), WM_CLOSE, 0, 0);
      openedForTable_ = false;
      return;
    }
  } else if (Grid) {
    Grid->SetVisible(false);
  }

  if (TModellViewDesktop* d = Desk()) {
    // From here on, the edits of all the tables fall into one step, which BrowserClose ends or
    // rolls back as a whole.
    d->BeginUndoStep(ProgramText(kTextUndoStep), kUndoMask);
    undoOpen_ = true;
  }
  SetActions();
  openedForTable_ = false;
  // A model without reports gets its default one, so that tables can be
  // added to a report from here.
  const TTableHooks& reports = TableHooks();
  if (reports.AddDefaultReport && reports.ReportNames && reports.ReportNames().empty()) reports.AddDefaultReport();
  if (TModellViewDesktop* d = Desk()) {
    d->BeginViewUpdate();
    // Remembers that EndViewUpdate is still owed. An opening that ended early never began the view
    // update, and BrowserClose must not end it then.
    viewsSuspended_ = true;
  }
}

// The exit command keeps the edits: it closes with mrOk if anything changed and with mrCancel if
// there is nothing to keep.
void TfrmTbl::BrowserExit() {
  SetModalResult(Changed || (Grid && Grid->Modified) ? mrOk : mrCancel);
}

// Both flags are needed: a grid's Modified goes into Changed only when the grid is left, so edits
// in the table on show are still known to that grid alone.
void TfrmTbl::BrowserCloseQuery(bool& canClose) {
  if (ModalResult() == mrOk || !undoOpen_) return;
  // Cancel throws away every edit of every table since the opening: ask first.
  const bool changed = Changed || (Grid && Grid->Modified);
  if (changed && !AskQuestion(ProgramText(kTextLeaveTitle) + "|" + ProgramText(kTextLeaveMessage))) canClose = false;
}

void TfrmTbl::BrowserClose() {
  TModellViewDesktop* d = Desk();
  if (d && viewsSuspended_) d->EndViewUpdate();
  viewsSuspended_ = false;
  // Read before ReleaseGrids, which deletes the grid. Tables left earlier have already added their
  // flag in HideGrid.
  if (Grid) Changed = Changed || Grid->Modified;
  ReleaseGrids();
  // Edits closed with mrOk end the step under its name, and edits closed any other way are rolled
  // back. Without edits the step is only discarded. The grids are gone by now, so none is left
  // showing rows that the rollback changes.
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
  // The grids were freed above, so the deletion event finds no Data in the nodes.
  tvTablak->Items()->Clear();
  // The results went while the browser was open: the active page restarts
  // its default task once the pending messages are through.
  if (resultsRemoved_) {
    Application->ProcessMessages();
    if (const auto& pageChange = TableHooks().PageChange) pageChange();
  }
  if (d) d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
}

// ---- Showing a node ------------------------------------------------------------------------------

bool TfrmTbl::HideGrid() {
  // Returns false if the table refuses to be left. The questions come before any change to the
  // window, so after a refusal the caller only has to put the tree selection back.
  if (!Grid) return true;
  // A library table whose changes the user does not want to lose stays.
  if (auto* library = dynamic_cast<TDBSzelvenyGrid*>(Grid); library && !library->CanClose()) return false;
  // A table may refuse to be left (a modified library whose question was cancelled).
  if (!Grid->CheckState()) return false;
  laEditing->SetVisible(false);
  // Carried over here because BrowserClose looks only at the grid on show; edits in a table left
  // earlier would otherwise count as no change.
  Changed = Changed || Grid->Modified;
  Grid->SetVisible(false);
  if (TTmrCombo* c = Grid->Combo()) c->SetVisible(false);
  return true;
}

// Works by the kind of node. A category only hides the grid on show, a node that already has a
// grid shows it again, and any other table node gets a new grid. Nothing happens while a cell is
// being edited (mode 1).
void TfrmTbl::ShowNode(TTreeNode* node) {
  if (!node) return;
  if (Grid && Grid->Mode() == 1) return;
  const std::string title = [&] {
    std::string t;
    builder_->GetNodeText(node->StateIndex(), 0, true, t);
    return t;
  }();
  if (node->StateIndex() < 0) {
    if (!HideGrid()) SelectNodeOfGrid();
  } else if (auto* held = static_cast<TTmrDrawGrid*>(node->Data)) {
    if (held != Grid || !held->Visible()) {
      switching_ = true;
      if (HideGrid()) {
        SetTitle(title);
        if (auto* k = dynamic_cast<TKorvGrid*>(held)) k->Title = title;
        // BindGrid is not needed: this grid got its handlers, fonts and place when it was made, so
        // changing the pointer and the table kind is enough.
        Grid = held;
        SetTableKind(held->TablaJelleg);
        // The model may have changed through another table since this one was last on show, so its
        // rows are read again.
        held->LoadRows();
        held->SetVisible(true);
        if (held->CanFocus()) held->SetFocus();
        SelectNodeOfGrid();
      } else {
        SelectNodeOfGrid();
      }
    }
  } else {
    // Both are noted before the new grid is made, because RestoreAfterRefusal needs them to find
    // the way back.
    TTmrDrawGrid* previous = Grid;
    TTreeNode* selected = tvTablak->Selected();
    if (!HideGrid()) {
      // The shown table refused to be left: its node stays chosen.
      SelectNodeOfGrid();
      return;
    }
    SetTitle(title);
    laFilter->SetCaption("");
    TTmrDrawGrid* g = CreateNodeGrid(node);
    if (g) {
      switching_ = true;
      auto* results = dynamic_cast<TKVEGrid*>(g);
      // Asked before the grid is bound, so a refusal can delete it while it is not yet the
      // window's grid. Table 2031, for one, skips the question.
      if (results && InResults(node) && !TableWithoutResultOptions(node->StateIndex()) &&
          !EditResultOptions(*results, true)) {
        refused_ = true;
        // There are three outcomes. False means no earlier table can be shown, and the form's own
        // grid stands in. True with g null means a nested ShowNode has already shown the earlier
        // node and finished the work. True with g set means g is now the previous grid, which is
        // bound again below.
        if (!RestoreAfterRefusal(node, g, previous, selected)) {
          switching_ = false;
          Grid = DefaultGrid;
          UpdateSelectionLabel();
          return;
        }
        if (!g) return;  // the node selected before was shown again
      }
    }
    if (g) {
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
  // Width events are ignored during a switch; the explicit call below makes up for them once, for
  // the grid now in place.
  switching_ = false;
  GridNewWidth(Grid);
  LastTableId = node->StateIndex() >= 0 ? node->StateIndex() : LastTableId;
  // A negative OverlayIndex counts as case 0.
  LastCaseIndex = std::max(0, node->OverlayIndex);
  HelpContext = Grid && Grid != DefaultGrid && Grid->HelpContext > 0 ? Grid->HelpContext : kDefaultHelp;
  SetActions();
}

// Climbs from the node to its root. With no results branch the pointer is null and matches no
// node, so the answer is false.
bool TfrmTbl::InResults(const TTreeNode* node) const {
  for (const TTreeNode* n = node; n; n = n->Parent())
    if (n == builder_->ResultsRoot) return true;
  return false;
}

// Deletes the refused grid and looks for something to show instead. The node selected before is
// preferred if it holds a grid. Otherwise the previous grid is handed back through the reference,
// provided it still has a node and a title.
bool TfrmTbl::RestoreAfterRefusal(TTreeNode* node, TTmrDrawGrid*& grid, TTmrDrawGrid* previous,
                                  TTreeNode* selected) {
  // Cleared before the delete, so the node never points to a freed grid and a later visit makes a
  // new one.
  node->Data = nullptr;
  delete grid;
  grid = nullptr;
  if (selected && selected != node && selected->Data) {
    switching_ = false;
    ShowNode(selected);
    return true;
  }
  if (!previous || previous == DefaultGrid || IndexOfGrid(previous) < 0) return false;
  std::string title;
  if (auto* k = dynamic_cast<TKorvGrid*>(previous)) title = k->Title;
  if (title.empty()) return false;
  SetTitle(title);
  grid = previous;
  return true;
}

// True lets the table be shown, also when nothing is asked because the table kind has no options
// or no dialog is installed. False comes only from a dialog that was not accepted, and
// SetMinMaxOptions is then not called.
bool TfrmTbl::EditResultOptions(TKVEGrid& grid, bool firstOpening) {
  if (grid.TablaJelleg == tjRezgKieg) return true;
  grid.GetSurfaceKinds();
  const auto& dialog = TableHooks().ResultOptions;
  if (!dialog) return true;
  // The dialog names the components in the order of their columns.
  TResultOptions options{grid.Title, grid.DisplayIds, grid.MinMaxFlags, grid.ComponentFlags, grid.ListMode,
                         firstOpening};
  if (!dialog(options)) return false;
  grid.SetMinMaxOptions(options.ListMode, options.MinMaxFlags);
  return true;
}

// Ids from 101 to 1999 are library tables, found by id in the builder's list, which gives their
// file and table name; the others, such as 2031, go to the table factory. If no grid results, the
// node keeps no Data and a later visit tries again.
TTmrDrawGrid* TfrmTbl::CreateNodeGrid(TTreeNode* node) {
  const int32_t id = node->StateIndex();
  std::unique_ptr<TTmrDrawGrid> grid;
  if (id >= 2000 || id <= 100) {
    grid = CreateBrowserTableGrid(id, nullptr, Model());
  } else {
    for (const TLibraryTableEntry& e : builder_->LibraryTables())
      if (e.Id == id) grid = CreateSectionLibraryGrid(id, e.FileName, e.TableName, nullptr, Model());
  }
  if (!grid) return nullptr;
  if (auto* k = dynamic_cast<TKorvGrid*>(grid.get())) {
    std::string title;
    builder_->GetNodeText(id, 0, true, title);
    k->Title = title;
    // A node under a result table stands for one case of the main window's
    // result case list.
    if (node->OverlayIndex > 0) k->SetResultCase(builder_->GetResultCase(node->OverlayIndex));
  }
  // The node takes over the grid from the smart pointer; FreeNodeGrid deletes it later.
  node->Data = grid.get();
  return grid.release();
}

// Puts the tree's highlight back on the table on show. The form's own grid has no node and gives
// -1, which leaves the selection alone.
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
  // Cleared first, so that a second call for the same node, from the deletion event or the
  // builder, cannot delete the grid twice.
  node->Data = nullptr;
  // The shown grid goes: the window falls back to its own empty grid first.
  if (g == Grid) {
    TfrmTabla::BindGrid(DefaultGrid);
    DefaultGrid->SetVisible(false);
  }
  // Set before the delete, so that the grid's destructor can see how the window was closed.
  if (auto* k = dynamic_cast<TKorvGrid*>(g)) k->CloseResult = ModalResult();
  delete g;
}

// Frees the grids but keeps the nodes. The form's own grid is bound first, so Grid never points to
// a deleted one. The destructor may call this after BrowserClose; nodes already emptied are passed
// over.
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
  // A change to any of these results removes the whole results branch. Its root is null
  // afterwards, so later change sets skip this part until the tree is built again.
  if (changes.Meets(TDBChangeSet::Range(ckAllResults, ckNonlinearResults)) && builder_->ResultsRoot) {
    TTreeNode* root = builder_->ResultsRoot;
    tvTablak->Items()->BeginUpdate();
    // Deleting the category frees every grid under it (OnDeletion); the
    // shown one is unbound first (FreeNodeGrid).
    root->Delete();
    tvTablak->Items()->EndUpdate();
    // These nodes went with the root; the pointers must not outlive them, since InResults compares
    // nodes with the root.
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
  // Focus returns to the table even if the click hit a category or empty space, so typing goes on
  // in the grid.
  if (Grid && Grid->Visible()) Grid->SetFocus();
}

// Return and Space show a childless node and open or close any other by one level. Plus on an
// expanded node expands the whole tree, and minus on a collapsed one collapses it all; minus on a
// childless node closes its parent. Plus on a collapsed node is left to the tree control, which
// opens it, so pressing it twice opens everything.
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
    // Keeps the tree control from acting on the key as well.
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
  // The base part runs for any grid. What follows gives a table's grid the look and place of the
  // form's own grid, which serves as the pattern for fonts, bounds and anchors.
  TfrmTabla::BindGrid(grid);
  if (!grid || grid == DefaultGrid) return;
  grid->SetParent(this);
  grid->SetImages(imgGrid);
  grid->SetGridFont(DefaultGrid->GridFont());
  grid->SetFejlecFont(DefaultGrid->FejlecFont());
  grid->SetBounds(DefaultGrid->Left(), DefaultGrid->Top(), Width() - SideWidth, DefaultGrid->Height());
  grid->SetAnchors(DefaultGrid->Anchors());
  SetTablaTipus(grid->TablaTipus());
  grid->OnFileHeader = [this](TObject*, std::string& text) { text = GetTextHeader(); };
  grid->OnHtmlHeader = [this](TObject*, std::string& t1, std::string& t2, std::string& t3, std::string& t4, std::string&) {
    const std::vector<std::string> h = GetHtmlHeader();
    // With fewer than four header texts none of the strings is touched; the fifth is never filled
    // here.
    if (h.size() < 4) return;
    t1 = h[0];
    t2 = h[1];
    t3 = h[2];
    t4 = h[3];
  };
}

// The base goes first, because the visibility of acEredmMegj and the enabled state of acUjAdat are
// read below. It has to run after each change of grid or edit mode for the commands to match.
void TfrmTbl::SetActions() {
  TfrmTabla::SetActions();
  const bool editing = Grid && Grid->Mode() == 1;
  // While a cell is being edited the table must not be switched; ShowNode and the tree's mouse and
  // key handlers test the same mode.
  tvTablak->SetEnabled(!editing);
  const uint8_t k = Grid ? uint8_t(Grid->TablaJelleg) : uint8_t(tjDefault);
  const bool filtered = k == tjRef || k == tjElemSzur || k == tjTeher || k == tjTamasz || k == tjSuly || k == tjTeherMod;
  acTulSzuro->SetVisible(filtered || acEredmMegj->Visible());
  const bool sections = k == tjSzelveny || k == tjSzelvenytar;
  acGrafikusUj->SetVisible(sections);
  acGrafikusUj->SetEnabled(sections && acUjAdat->Enabled() && TableHooks().AddDrawnSections != nullptr);
  acGrafikusModositas->SetVisible(sections && Grid && Grid->Mode() == 0);
  acGrafikusModositas->SetEnabled(acGrafikusModositas->Visible());
  // The separator before the drawing items goes with them.
  if (auto* separator = dynamic_cast<TMenuItem*>(FindComponent("N4"))) separator->SetVisible(acGrafikusUj->Visible());
  // Other table kinds keep the image set last.
  if (k == tjAnyag)
    acImpTar->SetImageIndex(8);
  else if (k == tjSzelveny)
    acImpTar->SetImageIndex(9);
  acHelpOnGrid->SetEnabled(Grid && Grid != DefaultGrid && Grid->HelpContext > 0);
  // Library tables whose header allows it may be changed or deleted.
  const bool library = k == tjSzelvenytar;
  const bool editable = library && IsEditableLibraryTable();
  for (TAction* a : {acModTbl, acDelTbl}) {
    a->SetVisible(library);
    a->SetEnabled(editable);
  }
  // The builder is made only in BrowserCreate, so it is tested before use.
  acNewTbl->SetEnabled(builder_ && builder_->LibraryFiles());
  // Commands whose owners are not installed stay off.
  const TTableHooks& h = TableHooks();
  acUnits->SetEnabled(h.UnitsDialog != nullptr);
  acReport->SetEnabled(h.ShowReports != nullptr);
  acReportAddTable->SetEnabled(h.AddTableToReport != nullptr);
}

// The text is passed by reference, so the label shows it as the base handler leaves it.
void TfrmTbl::GridCreateIndex(TObject* Sender, std::string& text) {
  TfrmTabla::GridCreateIndex(Sender, text);
  laFilter->SetCaption(text);
}

void TfrmTbl::GridNewRow(TObject* Sender) {
  TfrmTabla::GridNewRow(Sender);
  // Done after the base has handled the new row, so that the node's text is made from the table's
  // new state. A changed row and a paste follow the same order.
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
  // Binding and showing a grid can raise this event halfway through a switch; ShowNode calls it
  // once itself when the switch is done.
  if (switching_) return;
  TfrmTabla::GridNewWidth(Sender);
}
