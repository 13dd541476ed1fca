// The tables of a case's concentrated loads placed inside surface elements
// and domains: one row per load with its element or domain, the direction
// system, three forces, three moments and the load point. Moving the point
// looks again for the domain or element that holds it, so a load can pass
// from a surface element onto a domain and back; the row keeps showing it
// until the rows are rebuilt.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TFelKoncTeherTbl : public TTeherModGrid {
 public:
  static constexpr uint16_t kLayoutNo = 113;
  // The answers of MoveConcentratedLoad.
  static constexpr int32_t kInvalidPoint = 1, kInvalidLoad = 2, kColumnNotHandled = 3, kAccepted = 4;

  TFelKoncTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Puts value (internal unit) into the field of column col (2 to 7 a force
  // or moment, 8 to 10 a coordinate of the point) and, for a moved point,
  // gives the load to the domain or surface element that now holds it.
  // Answers kInvalidPoint when nothing holds the point, kInvalidLoad when
  // the load table refuses the load there (its reason in message),
  // kColumnNotHandled, or kAccepted with record relocated.
  static int32_t MoveConcentratedLoad(TKorvDataBase& db, TTeherRec& record, int32_t col, double value,
                                      std::string& message);

  // The reason of the last refusal of the load table.
  std::string LoadMessage;

 private:
  TGridFrissites WriteValue(int32_t row, int32_t logicalColumn, double value);
};

// The same table for the concentrated loads on domains.
class TRegKoncTeherTbl : public TFelKoncTeherTbl {
 public:
  TRegKoncTeherTbl(TComponent* AOwner, TKorvDataBase* database);
};
