// The table of a case's distributed loads on surface elements: one row per
// load with the element, its kind and the load's direction, and the mean of
// px, py and pz over the element's corners. A typed value goes to every
// corner, so an edit makes that component uniform over the element. A
// component the element does not carry shows as an invalid cell.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/SurfaceLoadCells.h"
#include "tables/model/TeherModGrid.h"

class TFMTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 60;

  TFMTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether the load keeps a non-zero value when component (1 px .. 3 pz)
  // takes value at the corners of its element.
  static bool SurfaceLoadNonZero(const TTeherRec& record, int32_t corners, int32_t component, float value);

 private:
  // The row's load, its record and the element it lies on.
  bool RowSurfaceLoad(int32_t row, int32_t& load, TTeherRec& r, TAreaLoadOwner& owner);
  TGridFrissites WriteComponent(int32_t row, int32_t logicalColumn, float value);
};
