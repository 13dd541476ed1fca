// The tables of the springs and the gaps: one row per element of the
// table's starting set, with its nodes, start end and the element's own
// values. Springs show their local system, six stiffnesses and six limit
// values; gaps their kind, opening, two stiffnesses and the values of an
// adaptive gap. Only the stiffnesses are edited here; a spring keeps one
// stiffness that is not zero, and no stiffness is negative. Deleting rows
// takes the element off its line; the line and its nodes stay.
#pragma once

#include <cstdint>
#include <string>

#include "model/nodes_lines/LineRecords.h"
#include "tables/model/BarTables.h"
#include "tables/model/StiffnessCells.h"

class TRugoGrid : public TVonalElemGrid {
 public:
  static constexpr uint16_t kLayoutNo = 43;
  TRugoGrid(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void FillCombo(int32_t logicalColumn) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  // The end of a pasted line: the springs it changed keep a stiffness.
  TGridFrissites RowEnd() override;

  // The text of the spring's local system.
  static std::string SystemText(const TLineAttrRec& r);

 private:
  TStiffnessPass<TLineAttrRec> pass_;
};

class TKontaktGrid : public TVonalElemGrid {
 public:
  static constexpr uint16_t kLayoutNo = 44;
  TKontaktGrid(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void FillCombo(int32_t logicalColumn) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
};
