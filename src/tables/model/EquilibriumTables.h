// Two read-only summaries of the analysis: the equilibrium table (per static
// case the sums of the applied loads and the out-of-balance values that the
// analysis checks, a case out of balance marked) and the participation table
// (the three participation ratios of every modal seismic case and their
// sums). Both build their rows once, when their columns are made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/stores/SwapFile.h"
#include "tables/model/KorvGrid.h"

// A case whose out-of-balance values (entries 7 to 12 of its record) are all
// within this magnitude is in balance. Those values are the loads that acted
// along freedoms held by the nodes' freedom codes, about the origin: the
// hold takes them directly and no support force is stored for it, so no
// result shown balances them. A support spring leaves them at zero; a bar
// load next to a held node puts its end share there.
inline constexpr double kEquilibriumTolerance = 0.001;
bool IsOutOfBalance(const std::array<double, 12>& record);

class TEgyensulyGrid : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;
  ~TEgyensulyGrid() override;
  void SetupColumns() override;
  void FreeRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // The case numbers that get rows (load cases, or second-order result cases).
  std::unique_ptr<TSwapLong> CaseList;
  // The analysis kind whose results the rows show (1 linear, 2 second-order).
  uint8_t ShownKind = 0;

 private:
  void FillCaseList();
  bool RowCase(int32_t row, int32_t& number, int32_t& half) const;
  std::string CaseNameOf(int32_t number) const;
  std::array<double, 12> RecordOf(int32_t number) const;
};

class TReszaranyGrid : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;
  void SetupColumns() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

  std::array<float, 3> Sums{};
  int32_t CaseCount = 0;

 private:
  // Participation ratios have no dimension.
  TNullMertek ratioUnit_;
};
