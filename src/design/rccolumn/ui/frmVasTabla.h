// The column result table window: the design-force rows of the column check
// in a table grid, with their code values and verdicts. The rows are built
// once, when the window is made, from the beam results of the selected beam
// elements and the result case given; rows can be added (through the entry
// form), pasted, edited and deleted afterwards. The data and its rules live
// in TColumnResultTable; this window shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "design/rccolumn/ColumnResultTable.h"
#include "tables/model/frmTabla.h"

class TKorvDataBase;

// The result case the active view shows (a load case when none).
TColumnResultCase ActiveColumnResultCase();

class TfrmVasTabla : public TfrmTabla {
 public:
  TfrmVasTabla(TComponent* AOwner, TKorvDataBase& db, const TColumnResultCase& resultCase,
               const TColumnTableUnits& units = ProgramColumnTableUnits());
  ~TfrmVasTabla() override;

  // The rows and everything the table knows (owned).
  std::unique_ptr<TColumnResultTable> Table;
  TAction* acDokFoto;
  TToolButton* tbDokFoto;
  TMenuItem* miDokFoto;
  // Called with (table, row) for a row added or changed; the column window
  // checks the row.
  std::function<int32_t(TfrmVasTabla*, int32_t)> OnRowEvent;
  // The caption of the result case (for the title); the program's own when unset.
  std::string CaseCaption;

  // Operations of the table window.
  void InitWindow() override;   // builds the table
  void DoneWindow() override;   // keeps the column layout
  void SetActions() override;
  void acUjAdatExecute(TObject* Sender) override;
  void acPasteUpdate(TObject* Sender) override;
  void acExpDBaseExecute(TObject* Sender) override;
  void StartNewRow() override;
  TGridFrissites EndRow() override;
  void DeleteGridRows(int32_t top, int32_t& count) override;
  void ReadCell(int32_t row, int32_t column, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t column) override;
  TGridFrissites WriteCell(int32_t row, int32_t column, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t column, double value) override;

  virtual void BuildTable();
  virtual void StoreLayout();
  bool PrepareAllRows() { return Table->PrepareAllRows(); }
  void NotifyRowChanged(int32_t row);
  virtual void acGotoStep(TObject* Sender);
  // The grid line where row r of the table starts (one line a row here).
  virtual int32_t GridLineOfRow(int32_t r) const { return r; }
  void ShowStep(TObject* Sender);
  // The window's title: the caption up to its "[" and the bracketed text.
  std::string TitleWith(const std::string& bracketed) const;

 protected:
  // A table of a variant (the Romanian one) over its own rows.
  TfrmVasTabla(TComponent* AOwner, std::unique_ptr<TColumnResultTable> table, const TColumnResultCase& resultCase);
  bool Validating() const;
  // Reads the rows with the progress bar running, lets layOut set the
  // grid's columns, then shows rowCount() rows under the case's title.
  void FillTable(const std::function<int32_t()>& rowCount, const std::function<void(TTmrDrawGrid&)>& layOut);

 private:
  bool shownErrors_ = false;
};
