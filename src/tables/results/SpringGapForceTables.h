// The spring and gap force tables: per spring element its three forces and
// three moments, per gap element its force, for one case or the envelope
// (per component and side the case that makes it extreme); then the rows
// that hold each component's minimum and maximum. The critical
// combinations have no columns of their own in these tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvGrid.h"
#include "ui/controls/SajatGrid.h"

struct TResultValues8;

#pragma pack(push, 1)
// One row of the spring table's cache. Element -1 marks a separator, 0 the
// heading of the extremes.
struct TRugoIgeRow {
  int32_t Serial;  // name list index + 1; 0 on case rows
  int32_t Element;  // the spring's line
  float Values[6];  // forces in slots 1-3, moments in slots 4-6
  int32_t Code;  // the slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // -1 envelope rows, 0 case rows, 1.. extreme rows
};

// One row of the gap table's cache.
struct TKontaktIgeRow {
  int32_t Serial;
  int32_t Element;  // the gap's line; 0 the heading of the extremes
  float Force;
  int32_t Code;
  uint8_t Side;
  int32_t Rank;  // 0 table rows, 1.. extreme rows
};
#pragma pack(pop)

class TSwapRugoIge : public TSwapFile {
 public:
  TSwapRugoIge();
  TRugoIgeRow Record(int64_t i) const;
};

class TSwapKontaktIge : public TSwapFile {
 public:
  TSwapKontaktIge();
  TKontaktIgeRow Record(int64_t i) const;
};

// What the two tables share: the rows from the load tables' starting set,
// the element numbers, the two selection families, the layout maps.
class TSpringGapGridBase : public TKVEGrid {
 public:
  TSpringGapGridBase(TComponent* AOwner, TKorvDataBase* database);

  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;
  // Per column of the current mode, its layout slot; per slot, its column
  // of the current mode or -1. Both empty for the critical combinations.
  virtual std::vector<int32_t> StoreMap() const = 0;
  virtual std::vector<int32_t> RestoreMap() const = 0;
  // The element number of a line (0 for none).
  int32_t ElementNumber(int32_t line) const;
  // The case, combination name of each numbered record (index serial - 1).
  const std::vector<std::string>& CaseNames() const { return names_; }

 protected:
  bool CaseSet() const { return CaseMode == kCaseModeSingle; }
  bool EnvelopeSet() const { return CaseMode != kCaseModeSingle && CaseMode <= kCaseModeLastEnvelope; }
  // The result set of the table's analysis kind.
  uint8_t ResultSet() const { return AnalysisKind == 2 ? 2 : 1; }
  // The row store's element and its query.
  int32_t RowElement(int64_t row) const;
  TAzonositasRec ElementQuery(int32_t line) const;
  std::string CaseName(int32_t serial) const;
  void ShowCount(int64_t count);
  // Empties the table: no records, no names, no extreme rows.
  void ClearCache(TSwapFile& cache);
  // Lists the rows of the starting set (build), then their results; an
  // empty set empties the table.
  void RefreshCache(TSwapFile& cache, void (TKorvGrid::*build)());
  // The side and case columns (2 and 3) of the envelope.
  void SetSideAndCaseColumns();
  // The end of making the columns: none for the critical combinations, the
  // visible ones shown, the records of the cache counted, the stored layout
  // restored.
  void EndColumns(int64_t records);
  // The label of a row: the element's on a table row, that of the extreme
  // of the slot code on a row of the extreme section.
  void ElementRowTitle(int32_t row, int32_t element, uint8_t side, int32_t code, int32_t firstShortNameText,
                       std::string& text);
  // The case fill: a record per row of the starting set whose values
  // query(record, name) writes, returning where they stand in the record;
  // then the extremes of the components.
  template <class Rec, class Query>
  void FillCaseCache(TSwapFile& cache, int32_t components, Query&& query);
  // Goes to the first row of the element of that number.
  template <class Cache>
  void GoToElement(const Cache& cache, int32_t number) {
    for (int64_t i = 1; i <= cache.Count(); ++i) {
      const int32_t element = cache.Record(i).Element;
      if (element > 0 && ElementNumber(element) == number) {
        TTmrDrawGrid::GoToRow(int32_t(i) + FixedRows() - 1);
        return;
      }
    }
  }

  std::vector<std::string> names_;
};

class TRugoIgeGrid : public TSpringGapGridBase {
 public:
  TRugoIgeGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TRugoIgeGrid() override;

  static constexpr int32_t kLayoutSlots = 10;

  void SetupColumns() override;
  void RefreshRows() override;
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  // Goes to the first row of the spring of that element number.
  void GoToRow(int32_t number) override;
  std::vector<int32_t> StoreMap() const override;
  std::vector<int32_t> RestoreMap() const override;

  // The document text of a component code 1-6.
  static std::string GetComponentName(int32_t code);
  bool IsExtremeColumn(const TRugoIgeRow& r, int32_t col) const;
  bool IsFirstRowOfElement(int32_t row) const;
  const TSwapRugoIge& Cache() const { return cache_; }

 protected:
  // The six values of one spring: the store's answer, or zeros and no name.
  virtual void QuerySpring(int32_t line, uint8_t caseKind, int32_t caseNo, int32_t component, float (&values)[6],
                           std::string& name);

 private:
  TRugoIgeRow RowRecord(int32_t row) const { return cache_.Record(row); }
  std::string ValueCell(const TRugoIgeRow& r, int32_t col, uint8_t kind) const;
  TSwapRugoIge cache_;
};

class TKontaktIgeGrid : public TSpringGapGridBase {
 public:
  TKontaktIgeGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TKontaktIgeGrid() override;

  static constexpr int32_t kLayoutSlots = 5;

  void SetupColumns() override;
  void RefreshRows() override;
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  // The gap kind column: the row's label and the kind's description.
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  void GoToRow(int32_t number) override;
  std::vector<int32_t> StoreMap() const override;
  std::vector<int32_t> RestoreMap() const override;

  bool IsExtremeColumn(int32_t col) const;
  const TSwapKontaktIge& Cache() const { return cache_; }

 protected:
  virtual void QueryGap(int32_t line, uint8_t caseKind, int32_t caseNo, int32_t component, float& value,
                        std::string& name);

 private:
  TKontaktIgeRow RowRecord(int32_t row) const { return cache_.Record(row); }
  std::string GapKindText(int32_t line) const;
  void CellText(int32_t row, int32_t col, bool caseSet, std::string& text);
  TSwapKontaktIge cache_;
};
