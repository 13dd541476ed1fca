// The table of a case's length changes of bars (beams and trusses): one row
// per load with the line length and the length change edited in place.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TRHvTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 58;

  TRHvTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  // Stores the value without the zero test: a pasted 0 goes in.
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether a typed value leaves the load a value: it is not 0.
  static bool LengthChangeAccepts(float value) { return value != 0; }

 private:
  TGridFrissites StoreValue(int32_t row, int32_t logicalColumn, float value, bool tested);
};
