// The table of a case's support displacements: one row per load with the
// support's number, its node (or line) and the three displacements and
// three rotations edited in place. The status line names the support and
// the column.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TTaMTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 87;

  TTaMTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  // The description of the row's support; empty for a row without a load.
  void GetRowTitle(int32_t row, std::string& text) override;
  // Never handled: the grid shows the row title and the column's name.
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

 private:
  TGridFrissites WriteComponent(int32_t row, int32_t logicalColumn, float value);
};
