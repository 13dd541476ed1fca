// The loads-of-a-case table: every load of one load case in one read-only
// list, grouped in blocks by load kind (and, for bar, surface and edge
// loads, by their axes). Each block opens with a heading row naming its
// kind, value columns and units and closes with a blank row; a load gives
// one data row, or two (distributed bar loads: start and end), or one per
// loaded edge (surface edge loads). Self-weight loads show the weight they
// stand for. The rows are built once per rebuild and cells are read from
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/model/KorvGrid.h"

class TMertekObj;
class TSwapLong;
struct TTeherRec;

struct TLoadSummaryRow {
  int32_t RowNo = 0;
  // The load's entity (node, line, surface element or support); -1 a
  // heading row, -2 the blank row closing a block.
  int32_t Entity = 0;
  int32_t Kind = 0;
  // 1 local axes, 2 global axes (bar and surface loads); surface edge
  // loads 1 local, 6 global projected, 7 global; 0 otherwise.
  int32_t Variant = 0;
  // 4 the first row of a load with several rows, 5 a further one; 0 otherwise.
  int32_t RowPart = 0;
  // Shown in column 2 as a plain number (a reference number, the first
  // value of a thermal load).
  float Extra = 0;
  // Along the bar: from 0 a length, below 0 minus a fraction of its length.
  float Position = 0;
  // Columns 3 to 8, internal units.
  float Values[6] = {};
};

// The number of blocks and the block (0-based, in table order) a load goes
// to with the Variant of its rows; -1 for a kind that has no block.
constexpr int32_t kLoadSummaryBlocks = 24;
int32_t LoadSummaryBlock(const TTeherRec& load, int32_t& variant);

// The rows of the loads listed in loads (load numbers), blocks joined in
// table order, each non-empty block between its heading and a blank row,
// every row numbered from 1.
std::vector<TLoadSummaryRow> BuildLoadSummaryRows(const TKorvDataBase& db, const TSwapLong& loads);
// The same into rows, whose memory is reused where it suffices.
void BuildLoadSummaryRows(const TKorvDataBase& db, const TSwapLong& loads, std::vector<TLoadSummaryRow>& rows);

class TTeherTbl : public TKorvGrid {
 public:
  static constexpr uint16_t kLayoutNo = 33;

  TTeherTbl(TComponent* AOwner, TKorvDataBase* database);
  // Keeps the column layout, as closing the table does.
  ~TTeherTbl() override;

  std::vector<TLoadSummaryRow> SummaryRows;
  // The heading row whose cells were read last.
  int32_t LastHeadingRow = 0;
  // Dimensionless: the values of influence-line loads.
  std::unique_ptr<TMertekObj> InfluenceUnit;
  // The load case shown, from 1; 0 until the factory sets it.
  int32_t LoadCase = 0;

  void SetupColumns() override;
  // The closing step: the influence unit goes, the column layout is kept.
  void FreeRows() override;
  void RefreshRows() override { RebuildRows(); }
  void RebuildRows();
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t, int32_t) override { return 0; }
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  int32_t RowToEntity(int32_t row) override;

 private:
  // The row of a grid row; null beyond the rows.
  const TLoadSummaryRow* SummaryRow(int32_t row) const;
  // The row's cell mark: the first data row of a block, a heading row, none.
  std::string RowMark(int32_t row) const;
  std::string HeadingValueText(const TLoadSummaryRow& r, int32_t logicalColumn) const;
  std::string DataValueText(const TLoadSummaryRow& r, int32_t logicalColumn) const;
  std::string PositionText(const TLoadSummaryRow& r) const;
  const TMertekObj* ValueUnit(const TLoadSummaryRow& r, int32_t logicalColumn) const;
};
