// The table of a case's concentrated bar loads (on beams and on other
// bars): one row per load with its position along the element and the
// three forces and three moments edited in place. Loads on an element that
// runs against its line's node order are shown from the element's start.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TRKTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 55;

  TRKTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether a load keeps a non-zero force or moment when component c (1 Fx
  // .. 6 Mz) takes value.
  static bool ConcentratedLoadNonZero(const TTeherRec& record, int32_t component, float value);

 private:
  TGridFrissites WriteComponent(int32_t row, int32_t logicalColumn, float value);
};
