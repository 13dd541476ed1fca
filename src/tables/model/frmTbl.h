// The table browser: the table window with a tree of every table of the
// open model on its left. A grid is made when its node is first shown and
// belongs to the node until the browser closes; the whole opening is one
// undo step of the model, kept by OK and rolled back by Cancel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "tables/model/frmTabla.h"

struct TDBChangeSet;
class TKVEGrid;
class TAction;
class TMenuItem;
class TModelTreeBuilder;
class TModellViewDesktop;
class TTreeNode;
class TTreeView;

class TfrmTbl : public TfrmTabla {
 public:
  explicit TfrmTbl(TComponent* AOwner);
  ~TfrmTbl() override;

  TTreeView* tvTablak;
  TLabel* laFilter;
  TAction* acTulSzuro;
  TAction* acUnits;
  TAction* acAutoKmb;
  TAction* acReportAddTable;
  TAction* acReport;
  TAction* acNewTbl;
  TAction* acModTbl;
  TAction* acDelTbl;
  TMenuItem* acUnits1;
  TMenuItem* Dokumentacio1;
  TMenuItem* miReportSet;

  // The desktop whose model and undo history the browser works on; unset,
  // the current one.
  TModellViewDesktop* Desktop = nullptr;

  // ---- Entry points ------------------------------------------------------------------
  // Visible: switches to the table; hidden: opens the browser on it.
  void ShowTable(int32_t tableId);
  // Opens the browser on the table of what is selected (the remembered one
  // when nothing of a table's kind is).
  void ShowForSelection();
  // Opens the browser on the table of the result the active view shows
  // (component), with the main window's current result case.
  void ShowForResult(int32_t component);
  // Opens the browser on the first section library table (switches to it
  // when visible).
  void ShowLibraries();
  // Opens the browser on the remembered table.
  TModalResult Open();

  // ---- Operations ------------------------------------------------------------------------
  void ShowNode(TTreeNode* node);
  bool HideGrid();
  virtual TTmrDrawGrid* CreateNodeGrid(TTreeNode* node);
  void ReleaseGrids();
  int32_t IndexOfGrid(const TTmrDrawGrid* grid) const;
  void ModelChanged(TDBChangeSet& changes);
  // The result display options of a result table (none for eigenvalue
  // tables); true when they were accepted, and then given to the table.
  bool EditResultOptions(TKVEGrid& grid, bool firstOpening);
  // The result options of the last new result table were refused.
  bool OptionsRefused() const { return refused_; }
  // The tree's clicks and keys.
  void TreeMouseDown(int x, int y);
  void TreeKeyDown(WORD& key);

  void BindGrid(TTmrDrawGrid* grid) override;
  void SetActions() override;
  void GridCreateIndex(TObject* Sender, std::string& text) override;
  void GridNewRow(TObject* Sender) override;
  void GridRowChanged(TObject* Sender) override;
  void GridNewWidth(TObject* Sender) override;
  void acPasteExecute(TObject* Sender) override;

  // ---- Commands ----------------------------------------------------------------------------
  void acTulSzuroExecute(TObject* Sender);
  void acPrintExecute(TObject* Sender);
  void acGrafikusUjExecute(TObject* Sender);
  void acGrafikusModositasExecute(TObject* Sender);
  void acGrafikusModositasUpdate(TObject* Sender);
  void acHelpOnGridExecute(TObject* Sender);
  void acUnitsExecute(TObject* Sender);
  void acAutoKmbExecute(TObject* Sender);
  void acAutoKmbUpdate(TObject* Sender);
  void acReportAddTableExecute(TObject* Sender);
  void acReportExecute(TObject* Sender);
  void Dokumentacio1Click(TObject* Sender);
  // The section library tables: a new library in the library folder, a
  // new table name and profile type, a library deleted with its file.
  void acNewTblExecute(TObject* Sender);
  void acModTblExecute(TObject* Sender);
  void acDelTblExecute(TObject* Sender);
  // The selected node is a listed library whose header allows changes.
  bool IsEditableLibraryTable() const;
  // The profile type code of the group that holds a library table id.
  static int32_t LibraryTypeCode(int32_t id);
  // Appends a snapshot of the grid to the current report.
  void AddGridToReport(TTmrDrawGrid* grid);
  // The header texts of the text and HTML exports.
  std::string GetTextHeader() const;
  std::vector<std::string> GetHtmlHeader() const;

  TModelTreeBuilder& Builder() const { return *builder_; }
  // Remembered for the next opening; -2 until a table was shown.
  int32_t LastTableId = -2;
  int32_t LastCaseIndex = 0;
  bool UndoStepOpen() const { return undoOpen_; }
  bool ResultsRemoved() const { return resultsRemoved_; }

 private:
  TKorvDataBase* Model() const;
  TModellViewDesktop* Desk() const;
  void BrowserCreate();
  void BrowserShow();
  void BrowserCloseQuery(bool& canClose);
  void BrowserClose();
  void FreeNodeGrid(TTreeNode* node);
  void SelectNodeOfGrid();
  void BrowserExit();
  bool InResults(const TTreeNode* node) const;
  // Drops the new grid of node whose options were refused and shows the
  // table shown before (previous: the grid shown then, selected: the node
  // selected then); false when no table is shown again.
  bool RestoreAfterRefusal(TTreeNode* node, TTmrDrawGrid*& grid, TTmrDrawGrid* previous, TTreeNode* selected);
  void BrowserCommandsCreate();
  void BrowserCommandsTexts();
  void LibraryCommandsCreate();
  void LibraryCommandsTexts();
  // The header of the listed library a node stands for (by its text); the
  // entry's number, 0 when none is listed.
  int32_t LibraryOfNode(const TTreeNode* node) const;
  void ApplyPropertyFilter(int32_t tableId);
  // After a starting-set dialog left with a change: rows, paint, contents.
  void RefreshFilteredGrid(bool switchMode);

  std::unique_ptr<TModelTreeBuilder> builder_;
  bool openedForTable_ = false;
  bool openedForLibraries_ = false;
  // The node of table 101, else the first library table in the tree.
  TTreeNode* FirstLibraryNode() const;
  bool undoOpen_ = false;
  bool switching_ = false;
  bool resultsRemoved_ = false;
  bool ownsFilterDialog_ = false;
  bool refused_ = false;
  bool viewsSuspended_ = false;
  TKorvDataBase::TChangeNotifyEvent previousChange_;
};

// The browser of the run, made on first use and owned by owner.
TfrmTbl* TableBrowser(TComponent* owner);
