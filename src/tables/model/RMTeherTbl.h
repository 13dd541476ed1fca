// The table of a case's distributed bar loads (on beams and on other
// bars): two rows per load, the first for the start of the loaded stretch
// and the second for its end, each with its position and the three
// intensities edited in place. Loads on an element that runs against its
// line's node order are shown from the element's start.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TRMTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 56;

  TRMTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  // The loads, then two rows per load.
  void RefreshRows() override;
  // A load whose two rows are both among the rows is deleted once.
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether a load keeps a non-zero intensity when intensity c (1 to 3 px,
  // py, pz at the start, 4 to 6 at the end) takes value.
  static bool DistributedLoadNonZero(const TTeherRec& record, int32_t component, float value);
  // The row of the load list a table row shows (0 for none).
  static int32_t LoadRowOf(int32_t row) { return row < 1 ? 0 : (row - 1) / 2 + 1; }

 private:
  TGridFrissites WriteIntensity(int32_t row, int32_t logicalColumn, float value);
};
