// The reinforcement check table: for each corner node and edge midpoint of
// the surface elements and each element there, two rows with the eight
// quantities of the check of the placed reinforcement (the first values of
// its pairs, then the second values), as the check last computed them for
// the critical combinations. An element whose check record at the point
// repeats one already listed there adds no rows; the listed pair then
// stands for both ("*"). Then the rows holding each chosen quantity's
// minimum and maximum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"

inline constexpr int32_t kCheckValueCount = 8;

#pragma pack(push, 1)
// One row of the check table's cache; values in column order.
struct TVasEllRec {
  int32_t Point;    // point number; -1 separator, 0 extremes' heading
  int32_t Element;  // surface element; -1 the elements whose records agree ("*")
  int32_t Code;     // slot the row is extreme for, negative when ambiguous; 0 in table rows
  float Values[kCheckValueCount];
  uint8_t Half;  // table rows: 0 first values, 1 second values; extreme rows: the side
  int32_t Rank;  // -1 table rows, 1.. extreme rows
};
#pragma pack(pop)
static_assert(sizeof(TVasEllRec) == 49);

class TSwapVasEll : public TSwapFile {
 public:
  explicit TSwapVasEll(int64_t expectedRows);
  TVasEllRec Record(int64_t i) const;
  // The first record of the point; 0 when none.
  int64_t FindPoint(int32_t number) const;
};

class TVasEllGrid : public TKVEFGrid {
 public:
  TVasEllGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TVasEllGrid() override;

  void SetupColumns() override;
  void RefreshRows() override;
  void LoadRows() override;
  // The single case has no check rows.
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  void GetCriticalCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  void GoToRow(int32_t number) override;

  const TSwapVasEll* Cache() const { return cache_.get(); }

 protected:
  // The check record of point p (1-9) of an element as the check holds it;
  // false when the element has none.
  virtual bool QueryCheckPoint(int32_t element, int32_t point, uint8_t (&bytes)[68]);

 private:
  TVasEllRec RowRecord(int32_t row) const;
  void CellText(int32_t row, int32_t col, std::string& text);
  void ClearRows();
  void ShowCacheRows();

  std::unique_ptr<TSwapVasEll> cache_;
};
