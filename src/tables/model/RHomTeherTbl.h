// The table of a case's thermal bar loads: a uniform change on trusses, a
// reference and two face temperatures in one plane on beams and ribs; one
// row per load with the temperatures edited in place. A truss load has two
// temperatures; its third cell is invalid.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TRHomTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 57;

  TRHomTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether the temperature of a column (2 to 4) may take value: the
  // temperatures of a load do not all become equal.
  static bool ThermalLoadAccepts(const TTeherRec& record, int32_t logicalColumn, float value);

 private:
  TGridFrissites WriteTemperature(int32_t row, int32_t logicalColumn, float value);
};
