// The table browser's commands beyond showing tables: the filter dialog of
// each table, printing, sections by drawing, help, units, automatic
// combinations, the report commands and the export headers.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "edit/sections/frSzelvenySzerk.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/BrowserCommands.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/TableHooks.h"
#include "tables/model/TableSnapshot.h"
#include "tables/model/frTul2.h"
#include "tables/model/frTulSz.h"
#include "tables/model/frmTbl.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// Numbers of the texts fetched with ProgramText. Apart from the no-printer message they are read
// in BrowserCommandsTexts, so captions can be set again without making the actions anew.
constexpr int32_t kTblTextDocuments = 3165, kTblTextReportSet = 3167, kTblTextAddTable = 5242,
                  kTblTextAddTableHint = 5243, kTblTextReport = 5237, kTblTextAutoComb = 3035,
                  kTblTextFilter = 3151, kTblTextFilterHint = 3152, kTblTextUnits = 1845, kTblTextNoPrinter = 3270;
// The automatic combination command shows only when both of these match: the grid's LayoutNo and a
// flag of the model's design code.
constexpr int32_t kTblCombinationLayout = 6;
constexpr int32_t kTblAutoCombinationFlag = 33;

}  // namespace

// Makes the browser's own actions with their menu items and buttons, all owned by the form.
// Captions are left to BrowserCommandsTexts, which uses the pointers set here and so must run
// later. ActionList1, the menus, the toolbar and the actions that only get a handler or shortcut
// here must already exist.
void TfrmTbl::BrowserCommandsCreate() {
  auto action = [this](const char* name, TNotifyEvent execute) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(ActionList1);
    a->OnExecute = std::move(execute);
    return a;
  };
  acTulSzuro = action("acTulSzuro", [this](TObject* s) { acTulSzuroExecute(s); });
  acUnits = action("acUnits", [this](TObject* s) { acUnitsExecute(s); });
  acAutoKmb = action("acAutoKmb", [this](TObject* s) { acAutoKmbExecute(s); });
  acReportAddTable = action("acReportAddTable", [this](TObject* s) { acReportAddTableExecute(s); });
  acReport = action("acReport", [this](TObject* s) { acReportExecute(s); });
  acAutoKmb->OnUpdate = [this](TObject* s) { acAutoKmbUpdate(s); };
  acGrafikusModositas->OnUpdate = [this](TObject* s) { acGrafikusModositasUpdate(s); };
  acPrint->OnExecute = [this](TObject* s) { acPrintExecute(s); };
  acGrafikusUj->OnExecute = [this](TObject* s) { acGrafikusUjExecute(s); };
  acGrafikusModositas->OnExecute = [this](TObject* s) { acGrafikusModositasExecute(s); };
  acHelpOnGrid->OnExecute = [this](TObject* s) { acHelpOnGridExecute(s); };
  // The result table on show takes its display options again.
  acEredmMegj->OnExecute = [this](TObject*) {
    // The cast gives null for no grid or for one that is not a result table, and the command then
    // does nothing. The false says that this is not the table's first opening.
    if (auto* results = dynamic_cast<TKVEGrid*>(Grid)) EditResultOptions(*results, false);
  };
  acTulSzuro->SetShortCut(scCtrl | 'Q');
  acReportAddTable->SetShortCut(VK_F9);
  acReport->SetShortCut(VK_F10);
  acColumns->SetShortCut(scCtrl | scAlt | 'F');
  acPrint->SetShortCut(scCtrl | 'P');
  // Ctrl+G draws a section where that is enabled, an action listed before
  // the go-to dialog's, which takes Ctrl+G in every other table.
  acGrafikusUj->SetShortCut(scCtrl | 'G');
  acGrafikusModositas->SetShortCut(scCtrl | 'M');

  auto item = [this](TMenuItem* parent, const char* name, TAction* a) {
    auto* m = new TMenuItem(this);
    m->SetName(name);
    // An item without an action becomes a separator, which a caption of "-" means in the VCL.
    if (a) m->SetAction(a);
    else m->SetCaption("-");
    parent->Add(m);
    return m;
  };
  acUnits1 = item(miTable, "acUnits1", acUnits);
  Dokumentacio1 = new TMenuItem(this);
  Dokumentacio1->SetName("Dokumentacio1");
  // Inserting at Count - 1 puts the menu before the last top-level one: with five menus it takes
  // index 4 and the old last one moves to 5. The main menu must therefore hold at least one item
  // by now.
  MainMenu1->Items()->Insert(MainMenu1->Items()->Count() - 1, Dokumentacio1);
  Dokumentacio1->OnClick = [this](TObject* s) { Dokumentacio1Click(s); };
  miReportSet = new TMenuItem(this);
  miReportSet->SetName("miReportSet");
  Dokumentacio1->Add(miReportSet);
  item(Dokumentacio1, "acReportAddTable1", acReportAddTable);
  item(Dokumentacio1, "N7", nullptr);
  item(Dokumentacio1, "acReport1", acReport);
  for (TAction* a : {acTulSzuro, acReportAddTable, acAutoKmb}) {
    auto* b = new TToolButton(this);
    b->SetParent(ToolBar1);
    b->SetAction(a);
  }
  ToolBar1->ArrangeButtons();
  // A menu item can have only one parent, so each popup gets its own. Both share the action, so
  // its caption and enabled state reach both.
  for (TPopupMenu* p : {pmSelection, pmGrid}) {
    auto* m = new TMenuItem(this);
    m->SetAction(acGrafikusModositas);
    p->Items()->Add(m);
  }
}

void TfrmTbl::BrowserCommandsTexts() {
  Dokumentacio1->SetCaption(ProgramText(kTblTextDocuments));
  miReportSet->SetCaption(ProgramText(kTblTextReportSet));
  acReportAddTable->SetCaption(ProgramText(kTblTextAddTable));
  acReportAddTable->SetHint(ProgramText(kTblTextAddTableHint));
  acReport->SetCaption(ProgramText(kTblTextReport) + "...");
  acAutoKmb->SetCaption(ProgramText(kTblTextAutoComb));
  acTulSzuro->SetCaption(ProgramText(kTblTextFilter));
  // The caption must be set before this line, which reads it back. By VCL convention the text
  // before the bar is the short hint and the text after it the long one.
  acTulSzuro->SetHint(StripMenuCaption(acTulSzuro->Caption()) + "|" + ProgramText(kTblTextFilterHint));
  acUnits->SetCaption("&" + ProgramText(kTblTextUnits) + "...");
}

// ---- Filter dialogs ------------------------------------------------------------------------------

void TfrmTbl::RefreshFilteredGrid(bool switchMode) {
  // The default grid stands for no table of a node, so there are no filtered rows to renew.
  if (!Grid || Grid == DefaultGrid) return;
  Grid->RefreshRows();
  if (switchMode) {
    auto* k = dynamic_cast<TKorvGrid*>(Grid);
    // A filtered grid with a row store is judged by the store's count, any other by its data rows.
    // A filter that leaves 0 stored rows thus gives mode 2, and one that leaves 3 gives mode 0.
    const bool rows = k && k->Filtered && k->RowStore ? k->RowStore->Count() > 0 : Grid->DataRowCount() > 0;
    Grid->SetMode(rows ? 0 : 2);
  }
  Grid->Invalidate();
  Grid->LoadRows();
}

// The selected node's StateIndex is the table id, and a negative one means the node has no table.
// Some kinds finish inside the switch; the others only choose a dialog there and share the last
// line, which also covers a dialog that was not made.
void TfrmTbl::acTulSzuroExecute(TObject*) {
  TTreeNode* node = tvTablak->Selected();
  if (!node || node->StateIndex() < 0) return;
  const int32_t id = node->StateIndex();
  TfrmTul2A* dialog = nullptr;
  switch (FilterDialogOfTable(id)) {
    case TTableFilterDialog::None: return;
    case TTableFilterDialog::Nodes:
      if (!frmTul2) return;
      {
        const bool applied = frmTul2->ShowModal() == mrOk;
        // The rows are loaded whatever the answer was; only the hand-over of the choice below
        // needs OK.
        if (Grid) Grid->LoadRows();
        if (!applied || !frmTulSzuro) return;
        // The property filter dialog starts from the same set next time.
        frmTulSzuro->Changed = true;
        frmTulSzuro->SetStartingSetRadio(frmTul2->GetChoice());
      }
      return;
    case TTableFilterDialog::References:
      if (TableHooks().ReferenceStartingSet && TableHooks().ReferenceStartingSet()) RefreshFilteredGrid(false);
      return;
    case TTableFilterDialog::Properties: ApplyPropertyFilter(id); return;
    case TTableFilterDialog::LoadsMasses:
      dialog = frmTul2U;
      // The dialog serves several tables, so it is told the layout before it is shown.
      if (auto* k = dynamic_cast<TKorvGrid*>(Grid); k && frmTul2U) frmTul2U->SetTable(k->LayoutNo);
      break;
    case TTableFilterDialog::NodalSupports: dialog = frmTulSzCsTam; break;
    case TTableFilterDialog::LineSupports: dialog = frmTulSzVTam; break;
    case TTableFilterDialog::Surfaces: dialog = frmTulSzFE; break;
  }
  // The order of the tests matters: the choice is looked at only after the dialog closed with OK.
  // Cancel, or OK with the same choice, leaves the grid as it is.
  if (dialog && dialog->ShowModal() == mrOk && dialog->ChoiceChanged()) RefreshFilteredGrid(false);
}

void TfrmTbl::ApplyPropertyFilter(int32_t tableId) {
  TfrmTulSzuro* d = frmTulSzuro;
  if (!d) return;
  d->Position = TPosition::poScreenCenter;
  d->ShowStartingSet(true);
  d->SetMemberMode(IsSteelMemberTable(tableId));
  auto* k = dynamic_cast<TKorvGrid*>(Grid);
  if (k) {
    k->RestoreFilterState();
    d->SetTableKinds(k->ObjectKinds, false);
  }
  // Cleared after the setup and right before showing, so a true value afterwards comes from this
  // showing and not from the preparation above.
  d->Changed = false;
  if (d->ShowModal() == mrOk && d->Changed) RefreshFilteredGrid(true);
  // The counterpart of the hand-over in acTulSzuroExecute: here the node dialog takes over the
  // starting set, so the two dialogs offer the same one.
  if (d->Changed && frmTul2) {
    frmTul2->SetUserChose(true);
    frmTul2->SetChoice(d->GetStartingSet());
  }
}

// ---- Printing, drawing, help, units --------------------------------------------------------------

void TfrmTbl::acPrintExecute(TObject*) {
  const TTableHooks& h = TableHooks();
  // An unset hook counts as no printer, so the user gets the message instead of a command that
  // does nothing.
  if (!h.PrinterInstalled || !h.PrinterInstalled()) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTblTextNoPrinter));
    return;
  }
  if (!h.PrintTable || !Grid) return;
  // The printed caption and the job's name carry the window's title, as the
  // exports do.
  if (auto* table = dynamic_cast<TKorvGrid*>(Grid)) table->Title = Title();
  Grid->Title1 = Title();
  h.PrintTable(imgGrid, *Grid);
}

void TfrmTbl::acGrafikusUjExecute(TObject*) {
  if (!Grid || !TableHooks().AddDrawnSections) return;
  auto* editor = NewForm<TfrmSzelvenySzerk>(this, Model());
  editor->State.IsNewSection = true;
  // The hook reads the sections out of the editor, so the editor may be freed only after it
  // returns.
  if (editor->ShowModal() == mrOk) TableHooks().AddDrawnSections(*Grid, editor->Sections());
  editor->Free();
}

void TfrmTbl::acGrafikusModositasExecute(TObject*) {
  const TTableHooks& h = TableHooks();
  if (!Grid || !h.PutCurrentSection || !h.TakeEditedSection) return;
  auto* editor = NewForm<TfrmSzelvenySzerk>(this, Model());
  editor->State.IsNewSection = false;
  // Fills the editor's sections from the grid's current row and returns the kind. A negative kind
  // skips the dialog, 0 and 1 set the section type, and a higher one opens the editor with the
  // type it already had.
  const int32_t kind = h.PutCurrentSection(*Grid, editor->Sections());
  if (kind >= 0) {
    if (kind == 0 || kind == 1) editor->State.SectionType = uint8_t(kind);
    if (editor->ShowModal() == mrOk) h.TakeEditedSection(*Grid, editor->Sections());
  }
  editor->Free();
}

void TfrmTbl::acGrafikusModositasUpdate(TObject*) {
  // A hidden command needs no enabled state, so the hook is not asked on each update.
  if (!acGrafikusModositas->Visible()) return;
  const TTableHooks& h = TableHooks();
  acGrafikusModositas->SetEnabled(Grid && h.HasEditableSection && h.PutCurrentSection && h.HasEditableSection(*Grid));
}

void TfrmTbl::acHelpOnGridExecute(TObject*) {
  if (Grid && Grid->HelpContext > 0 && Application) Application->HelpContext(Grid->HelpContext);
}

void TfrmTbl::acUnitsExecute(TObject*) {
  if (!TableHooks().UnitsDialog || !TableHooks().UnitsDialog()) return;
  // The node is read before the grids are released, because it is what ShowNode needs to bring the
  // same table back.
  TTreeNode* node = tvTablak->Selected();
  ReleaseGrids();
  // The node shows its table anew, made in the new units.
  if (node) ShowNode(node);
}

// ---- Automatic combinations ----------------------------------------------------------------------

void TfrmTbl::acAutoKmbExecute(TObject*) {
  auto* k = dynamic_cast<TKorvGrid*>(Grid);
  // Only a result of 0 marks the table as changed; with any other the flag keeps its value.
  if (!k || GenerateAutoCombinations(*k) != 0) return;
  Changed = true;
}

void TfrmTbl::acAutoKmbUpdate(TObject*) {
  auto* k = dynamic_cast<TKorvGrid*>(Grid);
  TKorvDataBase* db = Model();
  acAutoKmb->SetVisible(k && db && k->LayoutNo == kTblCombinationLayout &&
                        db->DesignCode().GetFlags().Has(kTblAutoCombinationFlag));
}

// ---- Reports -------------------------------------------------------------------------------------

void TfrmTbl::acReportExecute(TObject*) {
  if (!TableHooks().ShowReports) return;
  // The desktop is fetched once, so undo is switched on again on the same one it was switched off
  // on.
  TModellViewDesktop* d = Desk();
  if (d) d->SetUndoEnabled(false);
  TableHooks().ShowReports();
  if (d) d->SetUndoEnabled(true);
}

// The list of reports is built anew at each click, so it follows reports added or renamed since.
// Without the hook for the current report the index is -1 and no item is checked.
void TfrmTbl::Dokumentacio1Click(TObject*) {
  miReportSet->Clear();
  const TTableHooks& h = TableHooks();
  if (!h.ReportNames) return;
  const std::vector<std::string> names = h.ReportNames();
  const int32_t current = h.CurrentReport ? h.CurrentReport() : -1;
  for (size_t i = 0; i < names.size(); ++i) {
    auto* m = new TMenuItem(this);
    m->SetCaption(names[i]);
    m->SetRadioItem(true);
    m->SetChecked(int32_t(i) == current);
    // The index is captured by value, since the loop variable is gone when the item is clicked.
    m->OnClick = [index = int32_t(i)](TObject*) {
      if (TableHooks().SetCurrentReport) TableHooks().SetCurrentReport(index);
    };
    miReportSet->Add(m);
  }
}

// ---- Export headers ------------------------------------------------------------------------------

std::string TfrmTbl::GetTextHeader() const {
  TKorvDataBase* db = Model();
  // Without a model there is no project data or file name to show, so the header stays empty.
  if (!db) return {};
  return ExportTextHeader(MakeExportHeader(db->ProjectData.First.Get(), db->ProjectData.Second.Get(), db->GetFileName()));
}

std::vector<std::string> TfrmTbl::GetHtmlHeader() const {
  TKorvDataBase* db = Model();
  if (!db) return {};
  return ExportHtmlHeader(MakeExportHeader(db->ProjectData.First.Get(), db->ProjectData.Second.Get(), db->GetFileName()));
}

// ---- Report snapshots ----------------------------------------------------------------------------

void TfrmTbl::AddGridToReport(TTmrDrawGrid* grid) {
  auto* k = dynamic_cast<TKorvGrid*>(grid);
  if (!k || !TableHooks().AddTableToReport) return;
  TKorvDataBase* db = Model();
  // The filter is null without a model or when the model's filter is of another class, and the
  // snapshot is then made without one.
  const TKorvFilter* filter = db ? dynamic_cast<const TKorvFilter*>(db->ElementFilter()) : nullptr;
  // The snapshot must not depend on the grid afterwards: acReportAddTableExecute deletes its
  // temporary grids right after this call.
  TableHooks().AddTableToReport(MakeTableSnapshot(*k, filter, ActiveFilterView().PartsDisplay()));
}

// On a table node this adds the grid on show. On a group node it adds each table below it, making
// grids for a moment where a node has none yet.
void TfrmTbl::acReportAddTableExecute(TObject*) {
  TTreeNode* node = tvTablak->Selected();
  if (!node) return;
  TTreeNode* root = node;
  while (root->Parent()) root = root->Parent();
  // The library category keeps no snapshots.
  if (root == builder_->LibrariesRoot) return;
  if (node->StateIndex() >= 1) {
    AddGridToReport(Grid);
    return;
  }
  auto* current = dynamic_cast<TKVEGrid*>(Grid);
  std::vector<TTreeNode*> leaves;
  for (TTreeNode* n = node->getFirstChild(); n; n = n->getNextSibling()) leaves.push_back(n);
  // Depth first, in tree order.
  for (size_t i = 0; i < leaves.size(); ++i) {
    TTreeNode* n = leaves[i];
    if (n->HasChildren() || n->StateIndex() < 0) {
      std::vector<TTreeNode*> below;
      for (TTreeNode* c = n->getFirstChild(); c; c = c->getNextSibling()) below.push_back(c);
      // The children go right behind their parent, which keeps tree order. With A and B in the
      // list and a1 and a2 under A, the list becomes A, a1, a2, B and a1 is next. The loop uses an
      // index because inserting can invalidate iterators. A childless node without a table inserts
      // nothing and is passed over.
      leaves.insert(leaves.begin() + std::ptrdiff_t(i) + 1, below.begin(), below.end());
      continue;
    }
    // A grid the node already holds is used as it is and stays with the node; only one made here
    // is deleted below.
    const bool held = n->Data != nullptr;
    TTmrDrawGrid* g = held ? static_cast<TTmrDrawGrid*>(n->Data) : CreateNodeGrid(n);
    if (!g) continue;
    if (dynamic_cast<TKorvGrid*>(g)) {
      // Result tables take the list mode of the result table on show, if there is one. This comes
      // before SetupColumns so that the columns are set up with the mode already in place.
      if (auto* r = dynamic_cast<TKVEGrid*>(g); r && current) r->ListMode = current->ListMode;
      g->SetupColumns();
      AddGridToReport(g);
    }
    if (!held) {
      // Cleared before the delete so that the node cannot be left pointing to a grid that no
      // longer exists; it gets a new one when it is next shown.
      n->Data = nullptr;
      delete g;
    }
  }
}
