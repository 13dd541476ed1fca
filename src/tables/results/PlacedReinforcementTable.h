// The placed reinforcement table of the Dutch design code: for each surface
// element the element filter passes, one row per item row of its placed
// layers (face 2 first, then face 1; a single row for an element without
// placed items) with the element's kind, thickness, reinforcement
// parameters, the items of the face's two layers and the element's
// reinforcement check state. An element table: no result modes, no min/max
// rows, one set of columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/model/KorvGrid.h"
#include "tables/results/ReinforcementRows.h"

class TNENTenyVasGrid : public TKorvGrid {
 public:
  static constexpr uint16_t kLayoutNo = 130;
  static constexpr int32_t kColumnCount = 13;

  TNENTenyVasGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TNENTenyVasGrid() override;

  void SetupColumns() override;
  // The row store from the element filter, then the layer rows.
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  // Goes to the first row of the element (its surface index).
  void GoToRow(int32_t element) override;
  int32_t RowToEntity(int32_t row) override;

  // Remakes the layer rows of the row store's elements and their check states.
  void FillLayerRows();
  const std::vector<TSwapTenyVasRec>& Rows() const { return rows_; }

 private:
  // The check state of the element: 1 when every used point passed,
  // otherwise the state of the first that did not; 0 when never checked.
  int32_t ReadCheckState(int32_t element);
  std::vector<TSwapTenyVasRec> rows_;
  std::vector<int32_t> states_;  // per row
};
