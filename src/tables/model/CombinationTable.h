// The user's load combinations as a table: one row per combination, one
// column per load case (influence-line cases get none) holding the case's
// factor. Rows are added through a new-row buffer that a row of zeros never
// leaves; rows the automatic combination command made are read-only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "loads/data/DBTeherKombObj.h"
#include "tables/model/KorvGrid.h"

// Told true while a combination table exists and false when it closes (the
// main window shows its combination button pressed).
inline std::function<void(bool)> CombinationButtonProc;

class TTeherKombGrid : public TKorvGrid {
 public:
  TTeherKombGrid(TComponent* AOwner, TKorvDataBase* database);
  // Releases the main window's combination button.
  ~TTeherKombGrid() override;
  void SetupColumns() override;
  void FreeRows() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void NewRow() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites RowEnd() override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;

  // The load cases (from 1) that have a column, in column order.
  const std::vector<int32_t>& CaseList() const { return cases_; }

 private:
  int64_t Combinations() const;
  // The record shown in row r: a combination or the new-row buffer; false
  // for a row beyond the combinations while no row is typed.
  bool RowRecord(int32_t row, TTeherKombRec& r) const;
  TGridFrissites StoreFactor(int32_t row, int32_t logicalColumn, double value);

  TTeherKombRec buffer_{};
  std::vector<int32_t> cases_;
};

// The governing combinations the model's design code generates, read-only:
// each as a line of text with its kind. The list is made when empty.
class TTeherAutoKombGrid : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;
  void SetupColumns() override;
  void LoadRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

 private:
  int64_t Entries() const;
  void BuildListWhenEmpty();
};

// Frees, sets up and loads the grid again; empty mode without data rows.
void ReloadCombinationTable(TTmrDrawGrid& grid);

// The automatic combination command: the generated combinations are made
// anew from the governing ones; on success the table is reloaded and marked
// modified. The code's error, or 0.
int32_t GenerateAutoCombinations(TKorvGrid& grid);
