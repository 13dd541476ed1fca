// The nonlinear elastic support table: for each surface element of the
// element filter whose kind the design code designs, the two moduli of its
// nonlinear elastic bed and the three moments at the element's centre, for
// the result case the table was opened on. An element table: one row per
// element, no min/max rows, one set of columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/model/KorvGrid.h"

#pragma pack(push, 1)
// One row: the two moduli, then the moments of the centre.
struct TSwapRugModRec {
  float Modulus[2];
  float Moment[3];
};
#pragma pack(pop)
static_assert(sizeof(TSwapRugModRec) == 20);

class TNLRugModGrid : public TKorvGrid {
 public:
  static constexpr uint16_t kLayoutNo = 102;
  static constexpr int32_t kColumnCount = 7;

  // Takes the result case of the shown view.
  TNLRugModGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TNLRugModGrid() override;

  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  // Goes to the row of the element (its surface index).
  void GoToRow(int32_t element) override;

  // One record per row-store element, read from the results.
  void FillElementRows();
  const std::vector<TSwapRugModRec>& Records() const { return records_; }

 private:
  std::vector<TSwapRugModRec> records_;
};
