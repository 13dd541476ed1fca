// The surface internal force table: the nineteen internal forces of the
// membrane, plate and shell elements at their corner nodes and edge
// midpoints (the surface starting set's points), for one case, the envelope
// or the critical combinations. A point where every element gives the same
// values has one row ("*" for the element); where they differ, one row per
// element in the order the elements meet the point. In the extreme modes a
// point gets, per component and side, the element that is extreme there.
// Then the rows holding each chosen component's minimum and maximum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"

inline constexpr int32_t kSurfaceForceCount = 19;

#pragma pack(push, 1)
// One row of the surface force table's cache; values in slot order.
struct TFIgeRec {
  int32_t Serial;    // extreme fills: name list index + 1; 0 in the case fill
  int32_t Point;     // point number; -1 separator, 0 extremes' heading
  int32_t Element;   // surface element; -1 every element of the point ("*")
  int32_t Position;  // case: 0 for the point's first row, then 1, 2...; extremes: the winner in the chain
  float Values[kSurfaceForceCount];
  int32_t Code;  // slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // 0 case rows, -1 envelope and critical rows, 1.. extreme rows
};
#pragma pack(pop)
static_assert(sizeof(TFIgeRec) == 101);

class TSwapFIge : public TSwapFile {
 public:
  explicit TSwapFIge(int64_t expectedRows);
  TFIgeRec Record(int64_t i) const;
  // The first record of the point; 0 when none.
  int64_t FindPoint(int32_t number) const;
};

class TFIgeGrid : public TKVEFGrid {
 public:
  TFIgeGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TFIgeGrid() override;

  // Layout slots: point, component, side, case, element, the nineteen
  // values, critical combination.
  static constexpr int32_t kLayoutSlots = 25;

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
  // Goes to the first row of the point of that number.
  void GoToRow(int32_t number) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;
  // The element kinds of the model, and on the first call for this table
  // the components preselected for the extremes by them; the components
  // offered by them on every call.
  void GetSurfaceKinds() override;

  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  // The first value column of the current mode.
  int32_t FirstValueColumn() const;
  // The component name of a slot (1-19), without its unit.
  static std::string GetComponentName(int32_t slot);

  const TSwapFIge* Cache() const { return cache_.get(); }
  const std::vector<std::string>& CaseNames() const { return names_; }
  bool FirstUse = true;

 protected:
  // The values of one element at one point (kind 0 corner node, 1 edge
  // midpoint of the line target): the store's answer, or zeros and no name.
  virtual void QueryForces(uint8_t pointKind, int32_t target, int32_t element, uint8_t caseKind, int32_t caseNo,
                           int32_t component, float (&values)[kSurfaceForceCount], std::string& name);

 private:
  struct TPointRef {
    uint8_t Kind;    // 0 corner, 1 edge midpoint
    int32_t Target;  // node or line
    int32_t Number;  // point number
  };
  TPointRef PointOfRow(int64_t row) const;
  std::vector<int32_t> PointElements(const TPointRef& p) const;
  TFIgeRec RowRecord(int32_t row) const;
  bool IsFirstRowOfPoint(int32_t row, const TFIgeRec& r) const;
  int32_t ColumnSlot(int32_t col) const;
  void CommonCellText(int32_t row, int32_t col, std::string& text);
  void ClearRows();
  void ShowCacheRows();

  std::unique_ptr<TSwapFIge> cache_;
  std::vector<std::string> names_;
};
