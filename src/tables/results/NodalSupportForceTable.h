// The nodal support force table: per support of the support starting set,
// grouped by support kind under a heading row per group, the reaction
// forces and moments with the lengths of the force and moment vectors, for
// one case, the envelope or the critical combinations; a value shows only
// where the support restrains the component; then the rows that hold each
// component's minimum and maximum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"
#include "tables/results/SupportResultRows.h"

struct TResultValues8;

#pragma pack(push, 1)
// One row of the nodal support table's cache. Values in slot order: forces
// x, y, z, moments x, y, z, force vector length, moment vector length.
struct TCsTIgRec {
  int32_t Serial;   // extreme fills: name list index + 1; case fill: the row store position
  int32_t Number;   // the support's number among the nodal supports
  int32_t Support;  // support index; -1 separator, -2 group heading, 0 extremes' heading
  uint8_t Kind;     // support kind 0-3 (of the group a heading opens)
  float Values[8];
  uint8_t Restrained[8];
  int32_t Code;  // the slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // -1 table rows, 1.. extreme rows
};
#pragma pack(pop)
static_assert(sizeof(TCsTIgRec) == 62);

class TSwapCsTIg : public TSwapFile {
 public:
  explicit TSwapCsTIg(int64_t expectedRows);
  TCsTIgRec Record(int64_t i) const;
  // The first record of the support number (from 1); 0 when none.
  int64_t FindSupport(int32_t number) const;
};

class TCsTIgGrid : public TKVEGrid {
 public:
  TCsTIgGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TCsTIgGrid() override;

  // Layout slots: support number, node, kind, component, side, case, the
  // eight values in display order, critical combination.
  static constexpr int32_t kLayoutSlots = 15;

  void SetupColumns() override;
  void RefreshRows() override;
  void LoadRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  void GetCriticalCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  // Goes to the first row of the support of that number.
  void GoToRow(int32_t number) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;

  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  // The first value column of the current mode.
  int32_t FirstValueColumn() const;

  // Per value slot: some nodal support of the model restrains it (taken at
  // creation).
  const bool (&SupportedSlots() const)[8] { return supported_; }
  const TSwapCsTIg* Cache() const { return cache_.get(); }
  const std::vector<std::string>& CaseNames() const { return names_; }
  // The supports listed (without the group headings).
  int32_t SupportCount() const { return supportCount_; }

 protected:
  // The reactions of one support: the store's answer, or zeros and no name.
  virtual void QueryReactions(int32_t support, uint8_t caseKind, int32_t caseNo, int32_t component,
                              TResultValues8& values, std::string& name);

 private:
  // The record of a support's table row: number, kind, restrained slots.
  TCsTIgRec SupportRecord(int32_t support) const;
  TCsTIgRec GroupHeading(int64_t storeRow) const;
  TCsTIgRec RowRecord(int32_t row) const;
  int32_t SupportNode(int32_t support) const;
  bool IsFirstRowOfSupport(int32_t row, const TCsTIgRec& r) const;
  bool IsExtremeColumn(const TCsTIgRec& r, int32_t col) const;
  void CommonCellText(int32_t row, int32_t col, bool caseSet, std::string& text);
  void ClearRows();
  void ShowCacheRows();

  std::unique_ptr<TSwapCsTIg> cache_;
  std::vector<std::string> names_;
  bool supported_[8] = {};
  int32_t supportCount_ = 0;
};
