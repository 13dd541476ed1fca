// The bar displacement table: per beam of the rows a heading row and a row
// per result point along it with the three translations, the three
// rotations and the lengths of the two vectors, all in the beam's own axes;
// for one case, as envelope extremes per component with the case that gives
// them, or as critical combinations' extremes; then the rows that hold each
// component's minimum and maximum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"

struct TResultValues8;

#pragma pack(push, 1)
// One row of the table's cache. Values in slot order: eX, eY, eZ, fX, fY,
// fZ, eR, fR. Element -1 marks a separator, 0 the heading of the extremes;
// section -1 an element's heading.
struct TRudElmRec {
  int32_t Serial;
  int32_t Element;  // line index
  int32_t Section;  // result point from 1
  float Position;   // from the element's start
  float Values[8];
  int32_t Code;  // the slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // 0 case rows, -1 envelope and critical rows, 1.. extreme rows
};
#pragma pack(pop)
static_assert(sizeof(TRudElmRec) == 57);

// The table's row cache.
class TSwapRudElm : public TSwapFile {
 public:
  TSwapRudElm();
  TRudElmRec Record(int64_t i) const;
  // The first record of the line, -1 when none.
  int64_t FindElement(int32_t line) const;
};

class TRudElGrid : public TKVEGrid {
 public:
  TRudElGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TRudElGrid() override;

  // Layout slots: element, cross-section, component, side, case, position,
  // eight values, critical combination.
  static constexpr int32_t kLayoutSlots = 15;

  void SetupColumns() override;
  void RefreshRows() override;
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  void GetCriticalCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  // Goes to the first row of the beam of that element number.
  void GoToRow(int32_t number) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;

  // The name of the component of a slot (1-8); empty for others.
  static std::string GetComponentName(int32_t code);
  // Whether the column shows the value the row is extreme for.
  bool IsExtremeColumn(int32_t row, int32_t col) const;
  // Per column of the current mode, its layout slot; per slot, its column
  // of the current mode or -1.
  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;

  const TSwapRudElm* Cache() const { return cache_.get(); }
  // The case, combination or critical combination of each numbered record
  // (index serial - 1), in the envelope and critical modes.
  const std::vector<std::string>& CaseNames() const { return names_; }

 protected:
  // The result points of a line (0 when it is not a beam or has none).
  virtual int32_t PointCount(int32_t line);
  // The values of a result point in the beam's axes: the store's answer,
  // or zeros, no position and no name.
  virtual void QueryDisplacement(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                 TResultValues8& values, float& position, std::string& name);

 private:
  TRudElmRec RowRecord(int32_t row) const;
  // The first value column of the current mode.
  int32_t FirstValueColumn() const;
  // The value slot of a value column of the current mode; 0 for others.
  int32_t ColumnSlot(int32_t col) const;
  // The element's number and cross-section as cell texts.
  std::string ElementCell(const TRudElmRec& r) const;
  std::string SectionCell(const TRudElmRec& r) const;
  std::string PositionCell(const TRudElmRec& r) const;
  std::string ValueCell(const TRudElmRec& r, int32_t col) const;
  void ClearRows();
  void ShowCacheRows();

  std::unique_ptr<TSwapRudElm> cache_;
  std::vector<std::string> names_;
};
