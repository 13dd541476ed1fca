// The nodal displacement table: per node of the node starting set (and per
// result point of the ribs and element edges after them) the displacement of
// one case, the envelope extremes per component with the case that gives
// them, or the critical combinations' extremes; then the rows that hold each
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
// One row of the nodal table's cache. Values in slot order: eX, eY, eZ, fX,
// fY, fZ, eR, fR. Node -1 marks a separator, 0 the heading of the extremes.
struct TCspElmRec {
  int32_t Serial;
  int32_t Node;
  float Values[8];
  int32_t Code;  // the slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // 0 case rows, -1 envelope and critical rows, 1.. extreme rows
};
#pragma pack(pop)
static_assert(sizeof(TCspElmRec) == 49);

// The nodal table's row cache.
class TSwapCspElm : public TSwapFile {
 public:
  // Room for the expected rows in one page.
  explicit TSwapCspElm(int64_t expectedRows);
  TCspElmRec Record(int64_t i) const;
  // The first record of the node (from 1); 0 when none.
  int64_t FindNode(int32_t node) const;
};

#pragma pack(push, 1)
// One row of a mode shape table's cache: the values in the slot order of the
// displacements and the mode's number within its load case.
struct TRzgElmRec {
  int32_t Serial;
  int32_t Node;
  float Values[8];
  int32_t Code;
  int32_t Mode;
  uint8_t Side;
  int32_t Rank;
};
#pragma pack(pop)
static_assert(sizeof(TRzgElmRec) == 53);

class TSwapRzgElm : public TSwapFile {
 public:
  TSwapRzgElm();
  TRzgElmRec Record(int64_t i) const;
  int64_t FindNode(int32_t node) const;
};

class TCspElGrid : public TKVEGrid {
 public:
  TCspElGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TCspElGrid() override;

  // Layout slots: node, component, side, case, eight values, combination.
  static constexpr int32_t kLayoutSlots = 13;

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
  // The texts ReadCell gives in the columns that need no text table (the
  // node, the values, the case names), the rows' records read from the cache
  // in place, so that the exports' workers may read runs side by side; false
  // for the other columns and for a run over the extremes' heading in the
  // node column, which are read cell by cell.
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override;
  // Goes to the first row of the node (or extra point) number.
  void GoToRow(int32_t node) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;

  // Per column of the current mode, its layout slot; per slot, its column
  // of the current mode or -1.
  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;

  const TSwapCspElm* Cache() const { return cache_.get(); }
  // The case, combination or critical combination of each numbered record
  // (index serial - 1), in the envelope and critical modes.
  const std::vector<std::string>& CaseNames() const { return names_; }

 protected:
  // The result of one row: the store's answer, or zeros and no name.
  virtual void QueryDisplacement(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                 TResultValues8& values, std::string& name);

 private:
  // The query of row r: a node, or the result point of a line.
  TAzonositasRec RowQuery(int64_t row) const;
  int32_t RowNode(int64_t row) const;
  TCspElmRec RowRecord(int32_t row) const;
  // The value slot of a value column of the current mode; 0 for other columns.
  int32_t ColumnSlot(int32_t col) const;
  std::string ValueCell(const TCspElmRec& r, int32_t col, bool extremeMarks) const;
  // The cell texts of a row of records r (previous: the row before's).
  void CaseCellOf(const TCspElmRec& r, int32_t col, std::string& text) const;
  void EnvelopeCellOf(int32_t row, const TCspElmRec& r, const TCspElmRec& previous, int32_t col,
                      std::string& text) const;
  // The envelope's column of slot names and of the sides, read from the text tables.
  static bool NamesEnvelopeColumn(int32_t col) { return col == 1 || col == 2; }
  void ClearRows();
  void ShowCacheRows();
  void MakeCache(int64_t expectedRows);

  std::unique_ptr<TSwapCspElm> cache_;
  std::vector<std::string> names_;
};

// The vibration mode shapes of one mode of the shown result, or of every
// mode of its load case (a block of rows per node); case values only.
class TRzgElGrid : public TKVEGrid {
 public:
  TRzgElGrid(TComponent* AOwner, TKorvDataBase* database, bool allModes);
  ~TRzgElGrid() override;

  static constexpr int32_t kLayoutSlots = 10;
  const bool AllModes;

  void SetupColumns() override;
  void RefreshRows() override;
  void LoadRows() override;
  void FillCaseRows() override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  void GoToRow(int32_t node) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;
  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  const TSwapRzgElm& Cache() const { return cache_; }

 protected:
  // Buckling shapes instead of vibration shapes.
  TRzgElGrid(TComponent* AOwner, TKorvDataBase* database, bool allModes, bool buckling);
  // The shape values of one row for a result number of the set.
  virtual void QueryShape(const TAzonositasRec& query, int32_t result, TResultValues8& values);
  // The results listed: the shown one, or every mode of its load case
  // (mode numbers within the case and result numbers).
  virtual void ListedModes(std::vector<int32_t>& modes, std::vector<int32_t>& results);

 private:
  TAzonositasRec RowQuery(int64_t row) const;
  TRzgElmRec RowRecord(int32_t row) const;
  void ClearRows();
  void ShowCacheRows();
  const bool buckling_;
  TSwapRzgElm cache_;
};

// The buckling mode shapes.
class TKihElGrid : public TRzgElGrid {
 public:
  TKihElGrid(TComponent* AOwner, TKorvDataBase* database, bool allModes);
};
