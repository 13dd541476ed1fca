// The table of a case's line loads on domains: one row per point of each
// line load's polygon, with the direction system and the end intensities on
// the first and last point, the intensities the pieces take at the inner
// points (shown only while some listed line load has one), and the point's
// coordinates. Every edit lays the whole line load again over the domains
// and elements of its plane; the line load keeps its number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "model/stores/KvTyp01.h"
#include "tables/model/TeherModGrid.h"

class TFelVonTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 115;

  TFelVonTeherTbl(TComponent* AOwner, TKorvDataBase* database);
  ~TFelVonTeherTbl() override;

  // Per row the polygon and the point number (two int32), in row order.
  std::unique_ptr<TSwapFile> PointRows;
  // px, py, pz and m at every point of the case's polygons.
  std::unique_ptr<TTeherKompList> PointValues;
  // False while the columns are being made.
  bool ColumnsReady = false;
  // The reason of the last refusal of a distribution.
  std::string LoadMessage;

  void SetupColumns() override;
  void FillLoadRows() override;
  // Deletes the line loads of the rows, each once, with their pieces.
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  // The polygon of the row.
  int32_t RowToEntity(int32_t row) override;

  // The polygon and the point of a data row; false outside the rows.
  bool RowPoint(int32_t row, int32_t& polygon, int32_t& point) const;
  // Column col (2 to 5 an end intensity, 10 to 12 a coordinate) of point b
  // of polygon n takes value (internal unit) and the line load is laid
  // again: 1 the point leaves the polygon's plane, 2 the distribution
  // refused it (reason in LoadMessage; nothing changed), 3 not handled, 4
  // done. commit false only checks.
  int32_t RebuildLineLoad(int32_t n, int32_t b, double value, int32_t col, bool commit = true);
  // Whether the inner-point columns 6 to 9 are shown.
  bool InnerColumnsShown() const;

 private:
  TGridFrissites WriteValue(int32_t row, int32_t logicalColumn, double value);
  // The four values at point b of polygon n (zeros when unknown).
  void PointComponents(int32_t n, int32_t b, float (&values)[4]) const;
  bool PolygonPoint(int32_t n, int32_t b, TVector3& p) const;
};
