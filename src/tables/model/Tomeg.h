// The mass table: the nodal masses of the model, one per row, chosen by the
// starting set of the mass tables; the three mass values are edited in
// place, and a mass never loses its last non-zero value.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "loads/data/DBTomegObj.h"
#include "tables/model/KorvGrid.h"

class TMertekObj;

class TTomeg : public TKorvGrid {
 public:
  static constexpr uint16_t kLayoutNo = 45;

  TTomeg(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override { RebuildRows(); }
  void RebuildRows();
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;

  // The display unit of masses; null before the program's units exist.
  static const TMertekObj* MassUnit();

 private:
  // The mass of the row and its record (in a paste's check pass, as the
  // cells checked before left it); false for a row outside the masses.
  bool RowMass(int32_t row, int32_t& mass, TTomegRec& record);
  // Value k (1 to 3) of the mass takes value (internal unit) unless it is
  // the mass's last non-zero value going to 0.
  TGridFrissites WriteMassValue(int32_t row, int32_t k, float value, bool stores);
  TGridFrissites RefuseMassWrite();
  // The check pass of a paste keeps its records apart from the model.
  std::unordered_map<int32_t, TTomegRec> passMasses_;
  uint8_t lastPassState_ = 0;
};
