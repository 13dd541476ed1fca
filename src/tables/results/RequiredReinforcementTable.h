// The required reinforcement tables: the four required amounts (x and y of
// the bottom and the top face) at the corner nodes and edge midpoints of
// the surface elements that carry reinforcement parameters, for one case,
// the envelope or the critical combinations, each amount with its status
// mark. A point where the elements' records agree has one row ("*"); where
// they differ, one row per element. In the extreme modes a point gets, per
// amount and side, the element that is extreme there. Then the rows holding
// each chosen amount's minimum and maximum. The Dutch code's table adds the
// four lengths its design returns and lists only the critical combinations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"
#include "tables/results/ReinforcementRows.h"

class TMertekObj;

class TSwapVasIge : public TSwapFile {
 public:
  explicit TSwapVasIge(int64_t expectedRows);
  TSwapVasIgeRec Record(int64_t i) const;
  // The first record of the point; 0 when none.
  int64_t FindPoint(int32_t number) const;
};

class TVasIgeGrid : public TKVEFGrid {
 public:
  TVasIgeGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TVasIgeGrid() override;

  void SetupColumns() override;
  void RefreshRows() override;
  void LoadRows() override;
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  void GetCriticalCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  void GoToRow(int32_t number) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;
  // The first call for the table chooses all four amounts for the extremes.
  void GetSurfaceKinds() override;

  // The caption of component k without its unit (membrane texts for
  // amounts 1 and 2 in a model of membranes only, never in the Dutch table).
  std::string GetComponentName(int32_t k) const;
  int32_t FirstValueColumn() const;
  const TSwapVasIge* Cache() const { return cache_.get(); }
  const std::vector<std::string>& CaseNames() const { return names_; }
  bool FirstUse = true;

 protected:
  TVasIgeGrid(TComponent* AOwner, TKorvDataBase* database, bool dutch);
  // The amounts and lengths of an element in the extreme fills; the Dutch
  // table also searches the lengths.
  int32_t ValueCount() const { return dutch_ ? kVasIgeNenComponents : kVasIgeComponents; }
  const TMertekObj* SlotUnit(int32_t slot) const;
  float SlotValue(const TSwapVasIgeRec& r, int32_t slot) const;
  // Whether a value column of the row shows a value: every one in the case
  // set, only the row's own one in the others.
  bool IsExtremeColumn(const TSwapVasIgeRec& r, int32_t slot) const;
  void CellText(int32_t row, int32_t col, std::string& text);
  void ClearRows();
  void ShowCacheRows();
  TSwapVasIgeRec RowRecord(int32_t row) const;

  std::unique_ptr<TSwapVasIge> cache_;
  std::vector<std::string> names_;

 private:
  bool IsFirstRowOfPoint(int32_t row, const TSwapVasIgeRec& r) const;
  int32_t ColumnSlot(int32_t col) const;
  uint8_t Family() const;
  bool MembranesOnly() const { return !dutch_ && SurfaceKindMask == 1; }

  bool dutch_ = false;
};

// The Dutch code's table: the critical combinations only, the amounts and
// the four lengths; a length of 0 never enters the extremes.
class TVasIgeNENGrid : public TVasIgeGrid {
 public:
  TVasIgeNENGrid(TComponent* AOwner, TKorvDataBase* database);

  void FillCaseRows() override;
  void GetCaseCellText(int32_t, int32_t, std::string& text) override { text.clear(); }
  void GetEnvelopeCellText(int32_t, int32_t, std::string& text) override { text.clear(); }
  void GetSurfaceKinds() override { TKVEFGrid::GetSurfaceKinds(); }
};
