// The base of every model and result table: a table grid bound to the open
// model. It maps rows to entity numbers (all entities, or the row store an
// element filter built), keeps the column layout in the model per layout
// number and the current cell while the program runs, rebuilds its rows
// when its layout is marked dirty, and carries the title's row-set note.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/SwapFile.h"
#include "ui/controls/SajatGrid.h"

class TKorvDataBase;
struct TRowSetTexts;
struct TResultCaseEntry;

class TKorvGrid : public TTmrDrawGrid {
 public:
  explicit TKorvGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TKorvGrid() override;

  TNotifyEvent OnRecordsDeleted;
  // Fired when the title changed (its row-set note above all).
  TNotifyEvent OnTitleChanged;

  bool Filtered = false;
  bool PropertyFilterActive = false;
  // Entity numbers (from 1) of the rows in row order, when Filtered.
  std::unique_ptr<TSwapLong> RowStore;
  std::string RowSetText;
  uint8_t SavedStartMode = 0;
  uint8_t StartMode = 0;  // 0 whole model, 1 current part, 2 selection
  // The object kinds the table lists, handed to the element filter; none:
  // the rows are rebuilt every time the table is brought up to date.
  TObjKindSet ObjectKinds{};
  std::vector<bool> MaterialChecks;
  std::vector<bool> SectionChecks;
  double LengthLow = 0, LengthHigh = 0;
  double ThicknessLow = 0, ThicknessHigh = 0;
  uint8_t CaseMode = 0;
  int32_t CaseId = 0;
  uint8_t AnalysisKind = 0;
  uint8_t ListMode = 0;
  uint16_t SelectionKinds = 0;
  // Keys the saved column layout, the remembered cell and the refresh mark;
  // 0 until the table class sets it in SetupColumns.
  uint16_t LayoutNo = 0;
  // The browser's modal result, handed over before it frees the table;
  // tables act on OK (1) when they close.
  int32_t CloseResult = 0;
  std::string Title;

  TKorvDataBase* DataBase() const { return database_; }

  // ---- Grid operations -------------------------------------------------------
  // Table classes call it first, then define their columns: a filtered
  // table hands its object kinds to the filter, rebuilds the filter (ranges
  // kept) and its rows, and sets its title's note.
  void SetupColumns() override;
  void AfterPaste() override;
  void GetRowTitle(int32_t row, std::string& text) override;
  void GoToRow(int32_t row) override;
  // Brings the rows up to date: rebuilt when the layout is marked dirty (or
  // always, for a filtered table of no object kinds).
  void LoadRows() override;
  // Binds the table to a case of the main window's result case list: its
  // analysis kind and selection mode, and the case (linear) or the result
  // number of the entry and step (the other sets); kinds above 5 change
  // only the kind and the mode.
  void SetResultCase(const TResultCaseEntry& record);
  // The table's library import; the base only leaves the empty-table mode.
  virtual void PickFromLibrary() { LeaveEmptyMode(); }

  // ---- Layout ---------------------------------------------------------------
  virtual void RestoreColumnLayout();
  virtual void StoreColumnLayout();
  virtual int32_t RowToEntity(int32_t row);

  int64_t EntityCount() const;
  bool HasObjectKinds() const { return !ObjectKinds.Empty(); }
  // Copies the filter's criteria and starting set into the table; answers
  // the starting set.
  uint8_t SaveFilterState();
  // Puts the saved criteria back into the filter (nothing when none were
  // saved); a check array of another length than the filter's clears the
  // filter's ticks instead.
  void RestoreFilterState();
  void DoRecordsDeleted();
  void GetRowSetSuffix(std::string& text) const;
  // Replaces the title's note by the row-set suffix and tells the owner.
  void RefreshTitleNote();
  void ApplyColumnVisibility(const std::vector<uint8_t>& visible);
  // Keeps the row-set description and shows it beside the table.
  void PublishRowSetText(const std::string& text);
  // The rows of the spring, gap and link tables (interface kinds: bit k,
  // kind k) through the load tables' starting-set dialog set to this table;
  // the whole structure while the dialog is not made.
  void BuildSpringRows();
  void BuildGapRows();
  void BuildLinkRows(uint8_t kinds);

  // ---- Cell texts -------------------------------------------------------------
  // Each converts the text; on failure an error box and gfRefused, so the
  // editor stays open.
  static TGridFrissites ParseFloat(const std::string& text, double& value, TGridFrissites onSuccess);
  static TGridFrissites ParseInt(const std::string& text, int32_t& value, TGridFrissites onSuccess);
  static TGridFrissites ParseSingle(const std::string& text, float& value, TGridFrissites onSuccess);
  static TGridFrissites ShowEntryError(const std::string& detail);
  // The cell text of a reference number: the automatic direction for 0,
  // else the reference's name with the image of its kind.
  void GetReferenceText(int32_t reference, std::string& text) const;

 protected:
  // The current cell remembered for the layout, clamped into the grid.
  void RestoreRememberedCell();

 private:
  // rows(store, startingSet, note) lists through the dialog; whole(store)
  // without it.
  void BuildStartingSetRows(const std::function<void(TSwapLong&, uint8_t&, std::string&)>& rows,
                            const std::function<void(TSwapLong&)>& whole, const TRowSetTexts& texts);
  TKorvDataBase* database_;
};
