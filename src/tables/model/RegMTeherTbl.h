// The table of a case's distributed loads on domains: one row per load with
// the domain, its kind and the load's direction, the mean of px, py and pz
// over the four values of the load, and whether the domain is meshed. A
// typed value goes to all four values; a component the domain's element
// kind does not carry shows as an invalid cell.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/SurfaceLoadCells.h"
#include "tables/model/TeherModGrid.h"

class TRegMTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 77;

  TRegMTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether the load keeps a non-zero value when component (1 px .. 3 pz)
  // takes value in all four of its values.
  static bool DomainLoadNonZero(const TTeherRec& record, int32_t component, float value);

 private:
  bool RowDomainLoad(int32_t row, int32_t& load, TTeherRec& r, TAreaLoadOwner& owner);
  TGridFrissites WriteComponent(int32_t row, int32_t logicalColumn, float value);
};

// The meshed column of the domain load tables (column 5): a check cell.
void DefineDomainMeshedColumn(TTmrDrawGrid& grid);
// "1" when the domain is meshed into surface elements, else "0".
std::string DomainMeshedText(TKorvDataBase& db, int32_t domain);
