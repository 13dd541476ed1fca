// The table of a case's length changes of bars (beams and trusses): one row
// per load with the line length and the length change edited in place.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/BarValueLoadTbl.h"

class TRHvTeherTbl : public TBarValueLoadTbl {
 public:
  static constexpr uint16_t kLayoutNo = 58;

  TRHvTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

  static bool LengthChangeAccepts(float value) { return ValueAccepts(value); }

 protected:
  int32_t ColumnText(int32_t logicalColumn) const override;
};
