// The column result table window under the Romanian design code: each row
// built from the results on two lines (end f, then end a), later rows on
// one; the code values the rows are checked with are typed by the user per
// end. The data and its rules live in TSTASColumnTable.
#pragma once

#include <cstdint>
#include <string>

#include "design/rccolumn/STASColumnTable.h"
#include "design/rccolumn/ui/frmVasTabla.h"

class TfrmSTASVasTabla : public TfrmVasTabla {
 public:
  TfrmSTASVasTabla(TComponent* AOwner, TKorvDataBase& db, const TColumnResultCase& resultCase,
                   const TColumnTableUnits& units = ProgramColumnTableUnits());

  TSTASColumnTable& STAS() const { return static_cast<TSTASColumnTable&>(*Table); }

  void BuildTable() override;
  void StoreLayout() override;
  void acUjAdatExecute(TObject* Sender) override;
  TGridFrissites EndRow() override;
  void DeleteGridRows(int32_t top, int32_t& count) override;
  void ReadCell(int32_t row, int32_t column, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t column) override;
  TGridFrissites WriteCell(int32_t row, int32_t column, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t column, double value) override;
  int32_t GridLineOfRow(int32_t r) const override;
};
