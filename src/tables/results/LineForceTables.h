// The internal force tables of the line elements: the six forces of the
// beams at their result points (every point, the two ends, or the point of
// each component's extreme), of the ribs at their start, middle and end,
// and the axial force of the trusses; for one case, the envelope extremes
// with the case that gives them, or the critical combinations' extremes;
// then the rows that hold each component's minimum and maximum.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"

struct TRudIgeRec;
struct TBordaIgeRec;
class TResultValueTexts;

#pragma pack(push, 1)
// One row of the beam and rib force tables' caches. Element: the line;
// -1 a separator, 0 the heading of the extremes. Section: -1 the element's
// heading row, else the result point (for a rib 1 start, 2 middle, 3 end).
// Values in slot order: N, Vy, Vz, T, My, Mz.
struct TRudIgeCacheRec {
  int32_t Serial;
  int32_t Element;
  int32_t Section;
  float Position;  // from the element's start
  float Values[6];
  int32_t Code;  // the value slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // 0 case rows, -1 envelope and critical rows, 1.. extreme rows
};
// One row of the truss force table's cache: the axial force.
struct TRacsIgeCacheRec {
  int32_t Serial;
  int32_t Element;
  float Values[1];
  int32_t Code;
  uint8_t Side;
  int32_t Rank;
};
#pragma pack(pop)
static_assert(sizeof(TRudIgeCacheRec) == 49);
static_assert(sizeof(TRacsIgeCacheRec) == 21);

// What a beam or rib table shows of each value slot: the caption (a
// document text, also the component's name), the hint and the short name of
// the extreme rows' labels (program texts) and the quantity; the info text
// of the position column; the layout ids (beams by section choice, ribs)
// and the number of layout slots.
struct TLineValueSet {
  int32_t Count;
  int32_t Names[6];
  int32_t Hints[6];
  int32_t ShortNames[6];
  int32_t Quantities[6];
  int32_t PositionInfo;
  int32_t BeamLayouts[3];
  int32_t RibLayout;
  int32_t LayoutSlots;
};
extern const TLineValueSet kLineForceValues;

// The beam table's cache: a page holds 12 rows per beam of the model for
// one case, 144 for the extremes (at least one row, at most 2^20).
class TSwapRudIge : public TSwapFile {
 public:
  TSwapRudIge(int64_t beams, bool singleCase);
  TRudIgeCacheRec Record(int64_t i) const;
  // The first record (from 1) of the element number; -1 when none.
  int64_t FindElement(const TKorvDataBase& db, int32_t elementNumber) const;

 protected:
  TSwapRudIge() = default;
  uint8_t lineKind_ = 0;
};

class TSwapBordaIge : public TSwapRudIge {
 public:
  TSwapBordaIge();
};

// The stress tables' caches: the default page.
class TSwapRudFesz : public TSwapRudIge {
 public:
  TSwapRudFesz();
};

class TSwapRacsIge : public TSwapFile {
 public:
  TSwapRacsIge();
  TRacsIgeCacheRec Record(int64_t i) const;
  int64_t FindElement(const TKorvDataBase& db, int32_t elementNumber) const;
};

// The beam force table. SectionChoice (set once by the factory right after
// creation): 0 the point of each component's extreme, 1 every result point,
// 2 the two end points.
class TRudIgeGrid : public TKVEGrid {
 public:
  TRudIgeGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TRudIgeGrid() override;

  // Layout slots: element, cross-section, component, side, case, position,
  // six values, combination.
  static constexpr int32_t kLayoutSlots = 13;
  int32_t SectionChoice = 0;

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
  // The texts ReadCell gives in the value and case name columns, the rows'
  // records copied from the cache under the lock its single reads hold (or
  // taken from the run PrepareColumnRuns read), so that the exports'
  // workers may read runs side by side; in the element, section and
  // position columns, which read the model, only over a run that
  // PrepareColumnRuns read; false for the columns that read the text tables
  // (component, side), which are read on the exports' own thread.
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override;
  // Reads the run's records at once, and what the element, section and
  // position columns show of the model for them, for the workers' runs.
  void PrepareColumnRuns(int32_t firstRow, int32_t count) override;
  // The runs prepared go.
  void EndColumnRuns() override;
  // The other columns' texts on the exports' own thread, a run's records
  // read at once instead of twice per cell.
  bool ReadColumnRunHere(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override;
  // The element column names every listed line on its heading row: its
  // widest text is the widest element number of the lines.
  size_t KnownColumnTextWidth(int32_t logicalColumn) override;
  // Over a case's rows, as its fill found them: in the element, section and
  // position columns the heading rows of the lines of the widest element
  // and section numbers and of the longest line, in the position column the
  // point rows of the nearest and farthest positions, in a value column
  // those of its least and greatest value; in every column the extremes'
  // rows, when they are few. (The texts of a value in fixed form or of a
  // position grow with its size, a number's with its digits; false for a
  // value column in another form.)
  bool WidestTextRows(int32_t logicalColumn, std::vector<int32_t>& rows) override;
  // Goes to the first row of the element number.
  void GoToRow(int32_t elementNumber) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;

  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  // The name of the value slot |code| (N, Vy, Vz, T, My, Mz for the forces).
  std::string GetComponentName(int32_t code) const;
  // Whether the column is the value column of the row's own component.
  bool IsExtremeColumn(int32_t row, int32_t col) const;

  const TSwapRudIge* Cache() const { return cache_.get(); }
  // The case, combination or critical combination of each numbered record
  // (index serial - 1), in the envelope and critical modes.
  const std::vector<std::string>& CaseNames() const { return names_; }

 protected:
  // A rib table, or a table of other values, on the same rows and cells.
  TRudIgeGrid(TComponent* AOwner, TKorvDataBase* database, bool rib, const TLineValueSet& values);
  // The store's answers; zeros and no name when it has none.
  virtual void QueryBeamForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                               TRudIgeRec& record, std::string& name);
  virtual int32_t ResultPointCount(int64_t line);
  // The position and values of one point of a beam (the query names it).
  virtual void QueryPoint(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                          TRudIgeCacheRec& point, std::string& name);

  int32_t ElementNumber(int64_t line) const;
  TRudIgeCacheRec RowRecord(int32_t row) const;
  void ClearRows();
  void ShowCacheRows();
  // The fills of both tables: case rows, then per element, component and
  // side the rows the point rows make; the extreme section at the end.
  using TPointRows = std::vector<TRudIgeCacheRec>;
  void FillRows(bool single, uint8_t caseKind);
  // The point rows of one element for one result (case kind 0) or for one
  // component and side of the extremes, with their case names.
  virtual void ElementPoints(int64_t line, uint8_t caseKind, int32_t caseNo, int32_t component,
                             TPointRows& points, std::vector<std::string>& pointNames);

  const bool rib_;
  const TLineValueSet& values_;
  std::unique_ptr<TSwapRudIge> cache_;
  std::vector<std::string> names_;

 private:
  // The rows of a case's fill that WidestTextRows names (0 none).
  struct TWidestRows {
    int32_t element = 0, section = 0, length = 0;  // heading rows
    int32_t nearest = 0, farthest = 0;  // point rows by position
    int32_t least[6] = {}, greatest[6] = {};  // point rows by value slot
  };
  std::optional<TWidestRows> widest_;
  uint8_t Family() const;
  int32_t FirstValueColumn() const;
  int32_t PositionColumn() const;
  void CellText(int32_t row, int32_t col, std::string& text);
  // Columns whose texts need neither the text tables nor the model.
  bool RunColumn(int32_t col) const;
  // The texts of a run of rows of a column, as ReadCell gives them; here on
  // the exports' own thread, where the extremes' heading may read its
  // program text.
  bool ReadRunTexts(int32_t firstRow, int32_t count, int32_t logicalColumn, bool here, TCellRun& run);
  // What the element, section and position columns show of the model for
  // a record, read beforehand: known, false where the record's line is not
  // one of the model's.
  struct TLineFacts {
    bool known = false;
    int32_t element = 0, section = 0;
    const std::string* length = nullptr;  // a heading's length text
  };
  // The text of a cell of a data or extreme row of record r; values: the
  // texts of the column's values where a run prepared them; facts: what the
  // model shows of the record's line where a run read it (else the model
  // is read).
  void CellTextOf(uint8_t kind, const TRudIgeCacheRec& r, int32_t col, std::string& text,
                  const TResultValueTexts* values = nullptr, const TLineFacts* facts = nullptr);
  // Whether the column shows the model: element, section, position.
  bool ModelColumn(int32_t col) const;
  struct TPreparedRun;
  // The run PrepareColumnRuns read for these rows; null when none.
  std::shared_ptr<const TPreparedRun> PreparedRun(int32_t firstRow, int32_t count) const;
  // The paged cache makes a page current on each read: its readers take
  // turns, the single reads and the exports' workers.
  mutable std::mutex cacheLock_;
  // The runs PrepareColumnRuns read, the latest last, until the exports end
  // their reading; the workers take them under the lock.
  mutable std::mutex preparedLock_;
  std::vector<std::shared_ptr<const TPreparedRun>> prepared_;
};

// The rib force table: the beam table's extreme rows at the three fixed
// points of every rib.
class TBordaIgeGrid : public TRudIgeGrid {
 public:
  TBordaIgeGrid(TComponent* AOwner, TKorvDataBase* database);
  void RefreshRows() override;

 protected:
  TBordaIgeGrid(TComponent* AOwner, TKorvDataBase* database, const TLineValueSet& values);
  // The values of the three points of a rib (start, middle, end) for one
  // result, or of the case extreme at the query's point.
  virtual void QueryRibPoints(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                              float (&values)[3][6], std::string& name);
  virtual void QueryRibForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                              TBordaIgeRec& record, std::string& name);
  void ElementPoints(int64_t line, uint8_t caseKind, int32_t caseNo, int32_t component,
                             TPointRows& points, std::vector<std::string>& pointNames) override;
};

// The truss force table: one row per truss for a case, a minimum and a
// maximum row per truss for the extremes.
class TRacsIgeGrid : public TKVEGrid {
 public:
  TRacsIgeGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TRacsIgeGrid() override;

  // Layout slots: element, cross-section, length, side, case, force,
  // combination.
  static constexpr int32_t kLayoutSlots = 7;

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
  void GoToRow(int32_t elementNumber) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;

  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  // The force column of the current mode.
  bool IsExtremeColumn(int32_t col) const;

  const TSwapRacsIge& Cache() const { return cache_; }
  const std::vector<std::string>& CaseNames() const { return names_; }

 protected:
  // The axial stress instead of the force.
  TRacsIgeGrid(TComponent* AOwner, TKorvDataBase* database, bool stress);
  const bool stress_;
  virtual void QueryTrussForce(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                               float& value, std::string& name);

 private:
  uint8_t Family() const;
  TRacsIgeCacheRec RowRecord(int32_t row) const;
  void CellText(int32_t row, int32_t col, std::string& text);
  void ClearRows();
  void ShowCacheRows();
  TSwapRacsIge cache_;
  std::vector<std::string> names_;
};
