// The table of a case's loads on the edges of surface elements: one row per
// loaded edge, so a load on two edges of an element gives two rows (the
// element's number on the first only). The cells show the mean of the
// edge's start and end value of px, py and pz; a typed value goes to both
// ends, so an edit makes that component uniform along that edge only.
// Deleting any row of a load deletes the whole load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tables/model/SwapEl.h"
#include "tables/model/TeherModGrid.h"

class TFETeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 62;

  TFETeherTbl(TComponent* AOwner, TKorvDataBase* database);

  // The (load, edge) pair of every row.
  std::unique_ptr<TSwapEl> EdgeRows;

  void SetupColumns() override;
  // The pairs are emptied, then the column layout kept.
  void FreeRows() override;
  // The pairs of the chosen starting set; the row store gets the load of
  // each pair.
  void FillLoadRows() override;
  // The load of the row's pair; -1 outside the pairs.
  int32_t RowToEntity(int32_t row) override;
  // The edge (1 to 4) of the row's pair; 0 outside the pairs.
  int32_t RowToEdge(int32_t row) const;
  // A load chosen through several of its rows is deleted once.
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether the load keeps a non-zero value on the first edges when
  // component (1 px .. 3 pz) takes value at both ends of edge.
  static bool EdgeLoadNonZero(const TTeherRec& record, int32_t edges, int32_t edge, int32_t component, float value);

 private:
  TGridFrissites WriteComponent(int32_t row, int32_t logicalColumn, float value);
};
