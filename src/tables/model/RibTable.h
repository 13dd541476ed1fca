// The table of the ribs: one row per rib that the element filter passes,
// with its nodes, length, start end, material, cross-section, reference and
// its eccentricity, which only a rib lying on a surface element or a domain
// has. Deleting rows takes the element off its line; the line stays.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/BarTables.h"

class TBordaGrid : public TVonalElemGrid {
 public:
  static constexpr uint16_t kLayoutNo = 11;
  TBordaGrid(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;

  // Whether the rib lies on a surface element or a domain.
  static bool IsAttached(const TLineAttrRec& r);
};
