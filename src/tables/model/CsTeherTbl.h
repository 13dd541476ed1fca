// The nodal load table: the nodal loads of one load case, one row per load,
// with the node, the direction (global or a reference) and the six
// components edited in place. A load given to a reference has only Fx and
// Mx; its other components show as invalid cells.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TMertekObj;

class TCsTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 54;

  TCsTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Display units of the forces and the moments: null before the program's
  // units exist (internal units).
  static const TMertekObj* ForceUnit();
  static const TMertekObj* MomentUnit();

 private:
  // Stores value (internal unit) as the component of the column after the
  // zero test.
  TGridFrissites WriteComponent(int32_t row, int32_t logicalColumn, float value);
};
