// The tables of a case's thermal loads on surface elements and on domains:
// one row per load with the element (or domain) and its kind, and the three
// temperatures edited in place; the domain table also tells whether the
// domain is meshed. The temperatures of a load never all become equal.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TFHomTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 61;

  TFHomTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

 protected:
  // The columns, with the domain's meshed column when asked for.
  void SetupThermalColumns(bool meshedColumn);
  // What the status text names first: the element (or domain) of the load.
  virtual void EntityText(int32_t entity, std::string& text);

 private:
  TGridFrissites WriteTemperature(int32_t row, int32_t logicalColumn, float value);
};

// The domain table shares the surface table's layout (and so its saved
// columns and remembered starting set) and its temperature cells.
class TRegHomTeherTbl : public TFHomTeherTbl {
 public:
  TRegHomTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

 protected:
  void EntityText(int32_t entity, std::string& text) override;
};
