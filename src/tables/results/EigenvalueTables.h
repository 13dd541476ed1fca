// The eigenvalues of the modes of the shown result's load case: the
// frequencies of the vibration analysis and the critical load factors of the
// buckling analysis, one row per mode, read straight from the result set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/model/KVEGrid.h"

class TRezgesIEredmObj;

class TFrekvenciaGrid : public TKVEGrid {
 public:
  TFrekvenciaGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TFrekvenciaGrid() override;

  void SetupColumns() override;
  // No rows from a starting set and nothing to fill.
  void RefreshRows() override {}
  void RefreshResults() override {}
  void LoadRows() override {}
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  // The result numbers of the modes listed, by row.
  const std::vector<int32_t>& Modes() const { return modes_; }

 protected:
  TFrekvenciaGrid(TComponent* AOwner, TKorvDataBase* database, bool buckling);
  // The result numbers of the modes of the shown result's load case.
  virtual void ListModes(std::vector<int32_t>& results) const;
  // A mode's first real (frequency or critical load factor) and its error
  // estimate; false when the view shows another result set.
  virtual bool ReadMode(int32_t result, double& value, double& error) const;

 private:
  // The set the rows are read from; none when the view shows another one.
  const TRezgesIEredmObj* ModeSet() const;
  const bool buckling_;
  std::vector<int32_t> modes_;
};

class TKihParGrid : public TFrekvenciaGrid {
 public:
  TKihParGrid(TComponent* AOwner, TKorvDataBase* database);
};
