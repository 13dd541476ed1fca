// The crack width table: the crack widths of the surface elements at their
// corner nodes and edge midpoints, one pass per face (bottom and top): the
// placed reinforcement, the values of the governing direction (crack widths
// at the bars and at the surface, crack spacing, steel and concrete
// stresses, crack angle) and the internal forces they were computed from.
// A point where every element of a face agrees has one row ("*"). In the
// envelope and critical modes a point gets the element and face with the
// largest crack width (at the bars, at the surface) among its elements; only
// maxima are searched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"

struct TCrackWidthPointRec;

inline constexpr int32_t kCrackValueCount = 14;

#pragma pack(push, 1)
// One row of the crack table's cache; values in slot order.
struct TRepSzamRec {
  int32_t Serial;    // extreme fills: name list index + 1; 0 in the case fill
  int32_t Point;     // point number; 0 extremes' heading
  int32_t Element;   // surface element; -1 every element of the point ("*")
  int32_t Position;  // case: 0 for the face's first row, then 1, 2...; extremes: the winner's candidate
  int32_t Face;      // 1 bottom, 2 top
  float Values[kCrackValueCount];
  int32_t Code;  // slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // 0 case rows, -1 envelope and critical rows, 1.. extreme rows
};
#pragma pack(pop)
static_assert(sizeof(TRepSzamRec) == 85);

class TSwapRepSzam : public TSwapFile {
 public:
  explicit TSwapRepSzam(int64_t expectedRows);
  TRepSzamRec Record(int64_t i) const;
  // The first record of the point; 0 when none.
  int64_t FindPoint(int32_t number) const;
};

// The 14 values of one face (1 bottom, 2 top) of a point's crack record:
// the two bar areas of the face, the crack widths at the bars and at the
// surface, the crack spacing, the steel and the concrete stress, the crack
// angle (each of the governing direction: the principal one unless the
// crack width at the bars across it is larger), then nx, ny, nxy, mx, my,
// mxy.
void TakeCrackFaceValues(const TCrackWidthPointRec& record, int32_t face, float (&values)[kCrackValueCount]);

class TRepedesGrid : public TKVEFGrid {
 public:
  TRepedesGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TRepedesGrid() override;

  // Layout slots: point, component, side, case, element, face, the fourteen
  // values, critical combination.
  static constexpr int32_t kLayoutSlots = 21;

  void SetupColumns() override;
  void RefreshRows() override;
  void RefreshResults() override;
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
  // Only the crack widths at the bars and at the surface are searched for
  // extremes; the first call for the table preselects both.
  void GetSurfaceKinds() override;

  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  int32_t FirstValueColumn() const;
  // The name of slot k (1-14) without its unit, for the component column
  // (document texts) or the extreme rows' labels (program texts).
  static std::string GetComponentName(int32_t slot, bool document);

  const TSwapRepSzam* Cache() const { return cache_.get(); }
  const std::vector<std::string>& CaseNames() const { return names_; }
  bool FirstUse = true;

 protected:
  // The crack record of one element at one point (kind 0 corner node, 1
  // edge midpoint of the line target): the store's answer, or zeros.
  virtual void QueryCracks(uint8_t pointKind, int32_t target, int32_t element, uint8_t caseKind, int32_t caseNo,
                           int32_t component, TCrackWidthPointRec& record, std::string& name);

 private:
  TRepSzamRec RowRecord(int32_t row) const;
  bool IsFirstRowOfPoint(int32_t row, const TRepSzamRec& r) const;
  int32_t ColumnSlot(int32_t col) const;
  int32_t FaceColumn() const;
  void CommonCellText(int32_t row, int32_t col, std::string& text);
  void ClearRows();
  void ShowCacheRows();

  std::unique_ptr<TSwapRepSzam> cache_;
  std::vector<std::string> names_;
};
