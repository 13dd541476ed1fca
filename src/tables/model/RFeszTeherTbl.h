// The table of a case's tension forces of bars (beams and trusses): one row
// per load with the tension force edited in place.
#pragma once

#include <cstdint>
#include <string>

#include "tables/model/BarValueLoadTbl.h"

class TRFeszTeherTbl : public TBarValueLoadTbl {
 public:
  static constexpr uint16_t kLayoutNo = 59;

  TRFeszTeherTbl(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

  static bool TensionAccepts(float value) { return ValueAccepts(value); }
};
