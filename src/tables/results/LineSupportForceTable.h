// The line support force table: the reactions of the line supports (on
// element edges and on ribs) and of the elastic beds of beams and ribs, at
// the two or three points of each line, for one case, the envelope or the
// critical combinations. The envelope and critical fills list, per entry,
// component and side, only the point where that component is extreme. A
// value is shown only for the components its support or bed restrains; the
// entries are grouped under heading rows by the kind of their support.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"

struct TResultValues8;

#pragma pack(push, 1)
// One row of the line support table's cache. Values in slot order: force x,
// y, z, moment x, y, z, force vector length, moment vector length.
struct TVTIgRec {
  int32_t Serial;      // envelope and critical: the name's index + 1; case: the row store position
  int32_t Number;      // the support's number among the line supports, or the bed's number
  int32_t Entry;       // the row store entry; -1 separator, -2 group heading, 0 heading of the extremes
  uint8_t Kind;        // entry kind 0-6 (of the entry, or of the group a heading opens)
  int32_t Point;       // the point number shown
  int32_t Line;        // the line the support lies on, or the bedded line
  int32_t PointIndex;  // 1..3; 0 on headings
  float Values[8];
  uint8_t Restrained[8];  // per value slot: the support or bed restrains that component
  int32_t Code;           // the slot the row is extreme for; negative when ambiguous
  uint8_t Side;           // 0 minimum, 1 maximum
  int32_t Rank;           // -1 table rows, 1.. extreme rows, 0 separators and headings
};
#pragma pack(pop)
static_assert(sizeof(TVTIgRec) == 74);

// Entry kinds of the line support table.
enum TVTIgEntryKind : uint8_t {
  vekEdgeGlobal = 0,  // a support of kind 5 on an element edge
  vekRibGlobal = 1,   // a support of kind 5 on a rib
  vekEdgeLocal = 2,   // a support of kind 6 on an element edge
  vekRibLocal = 3,    // a support of kind 6 on a rib
  vekBeamBed = 4,     // the elastic bed of a beam
  vekRibBed = 5,      // the elastic bed of a rib
  vekNone = 6,
};

class TSwapVTIg : public TSwapFile {
 public:
  explicit TSwapVTIg(int64_t expectedRows);
  TVTIgRec Record(int64_t i) const;
  // The first record (from 1) whose number is the given one, a support's
  // rows (entries up to supportCount) before a bed's; -1 when none.
  int64_t FindSupport(int32_t number, int32_t supportCount) const;
};

class TVTIgGrid : public TKVEGrid {
 public:
  TVTIgGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TVTIgGrid() override;

  // Layout slots: number, line element, support kind, component, side,
  // case, point, eight values, combination.
  static constexpr int32_t kLayoutSlots = 16;

  // The model's support count at the last row rebuild: entries above it
  // are beds (line = entry - SupportCount).
  int32_t SupportCount = 0;

  void SetupColumns() override;
  void RefreshRows() override;
  void LoadRows() override;
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  void GetCriticalCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  // Goes to the first row of the support (else the bed) of that number.
  void GoToRow(int32_t number) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;

  // The name of value slot 1-8; empty for other codes.
  static std::string GetComponentName(int32_t code);
  // The kind of a row store entry (TVTIgEntryKind).
  uint8_t GetEntryKind(int32_t entry) const;
  // The column holds the value the row is extreme for, or is the support
  // kind column of a group heading.
  bool IsExtremeColumn(int32_t row, int32_t col) const;
  bool IsFirstRowOfEntry(int32_t row) const;
  // The value columns of the components no line support or bed restrains
  // are hidden.
  void ShowSupportedColumns();
  // The components some line support or bed restrains: the others are
  // neither offered nor listed among the extremes.
  void SetSupportedComponents();

  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  const TSwapVTIg* Cache() const { return cache_.get(); }
  const std::vector<std::string>& CaseNames() const { return names_; }
  // Per value slot: some line support or bed restrains it.
  const std::vector<bool>& SupportedSlots() const { return supported_; }

 protected:
  // The result of one point: the store's answer, or zeros and no name.
  virtual void QueryForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                           TResultValues8& values, std::string& name);

 private:
  // What a fill needs of one entry.
  struct TEntry {
    uint8_t Kind = vekNone;
    int32_t Number = 0;
    int32_t Line = 0;
    int32_t Points = 0;
    uint8_t Restrained[8] = {};
  };
  TEntry DescribeEntry(int32_t entry) const;
  // The point number of point j of the entry.
  int32_t PointNumber(const TEntry& e, int32_t j) const;
  TAzonositasRec PointQuery(int32_t entry, const TEntry& e, int32_t j) const;
  // The kind of the entry after the group heading at store row r; none
  // when it cannot be told.
  bool HeadingKind(int64_t r, uint8_t& kind) const;
  TVTIgRec RowRecord(int32_t row) const;
  int32_t ColumnSlot(int32_t col) const;
  std::string ValueCell(const TVTIgRec& r, int32_t row, int32_t col) const;
  std::string OtherCellMarks(const TVTIgRec& r, int32_t row, int32_t col, const std::string& text) const;
  std::string CaseTopLine(const TVTIgRec& r, const std::string& text) const;
  uint8_t RowKindOf(const TVTIgRec& r, int32_t row) const;
  void ClearRows();
  void ShowCacheRows();
  void MakeCache(int64_t expectedRows);

  std::unique_ptr<TSwapVTIg> cache_;
  std::vector<std::string> names_;
  std::vector<std::string> pointNames_;
  std::vector<bool> supported_;
};
