// The base of the bar load tables that edit one value per load in place
// (length changes and tension forces): the value column's reads, typed and
// pasted writes, deletions and status text.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/TeherModGrid.h"

class TMertekObj;

class TBarValueLoadTbl : public TTeherModGrid {
 public:
  // valueColumn: the value's column; valueText: the program text of its
  // status; unit: the value's unit of measure.
  TBarValueLoadTbl(TComponent* AOwner, TKorvDataBase* database, int32_t valueColumn, int32_t valueText,
                   const TMertekObj* (*unit)());

  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  // Stores the value without the zero test: a pasted 0 goes in.
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // Whether a typed value leaves the load a value: it is not 0.
  static bool ValueAccepts(float value) { return value != 0; }

 protected:
  // The value of a load record.
  static float LoadValue(const TTeherRec& r);
  // The status text of a column other than the type and the value; 0: none.
  virtual int32_t ColumnText(int32_t) const { return 0; }

 private:
  TGridFrissites StoreValue(int32_t row, int32_t logicalColumn, float value, bool tested);

  int32_t valueColumn_;
  int32_t valueText_;
  const TMertekObj* (*unit_)();
};
