// The reinforcement table and the reinforcement summary of a designed beam
// chain: their columns by design code and bending plane, their rows, and
// every cell's text formatted when the grid asks for it (a chain of 10^4
// elements has a million rows; none is built ahead). The tables read the
// chain's result arrays in place: they are valid while the chain keeps the
// design they were opened on.
//
// The reinforcement table has two rows per design point: the first shows
// the half-record of the lower envelope when the moment sign is positive
// (the upper one otherwise), the second the other half. The summary has one
// row per significant point: the chain's ends and every point where one of
// the shown steel areas or the stirrup spacing turns or starts or ends a
// plateau.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBeamChain;

// The column sets: the Hungarian and the Eurocode tables share theirs, the
// Romanian one adds its shear values.
enum class TGerTableCode : uint8_t { Hungarian, Romanian, Eurocode };
// Design code 1 is the Romanian code, 0 the Hungarian one, any other
// (2 Eurocode, 8 its variant) the Eurocode set.
TGerTableCode GerTableCodeOf(int32_t designCode);

// The cell mark that draws a line along the top of the cell (the first row
// of a point) and the one that draws a significant value bold on silver.
constexpr int32_t kGerCellTopLine = -2;
constexpr int32_t kGerCellSignificant = -11;

// Flags of the quantities that make a point significant.
constexpr uint8_t kGerSigAsLower = 4, kGerSigAsUpper = 8, kGerSigAs2Lower = 16, kGerSigAs2Upper = 32,
                  kGerSigAsl = 64, kGerSigSpacing = 128;

// One column of a table: the long name (program text, 0 none), the caption
// (document text, 0 a blank), the unit's quantity key (empty: no unit), the
// width in characters, the alignment (0 left, 1 right) and the decimals (-1:
// the unit's own).
struct TGerTableColumn {
  int32_t LongNameText = 0;
  int32_t CaptionText = 0;
  std::string Quantity;
  int32_t Width = 8;
  uint8_t Alignment = 1;
  int32_t Decimals = -1;
};

// Program texts of the two windows.
constexpr int32_t kGerTextTableCaption = 5044, kGerTextSummaryCaption = 5045, kGerTextPointCount = 5067;
// Document texts: the printed titles, the chain length row, the row labels
// and the report the snapshots go to.
constexpr int32_t kGerDocTableTitle = 1336, kGerDocSummaryTitle = 1337, kGerDocChainLength = 645;
constexpr int32_t kGerDocFirstRow = 21, kGerDocSecondRow = 22, kGerDocReportName = 1467;

// Relative tolerance of equal values in the summary.
constexpr double kGerSigTolerance = 0.0001;

// Comparison of two values of a quantity: 0 when equal within the relative
// tolerance (or both below 1e-10 apart), else the sign of a - b.
int32_t GerCompare(double a, double b);

class TGerReinforcementTable {
 public:
  // summary: the reinforcement summary, else the full table.
  TGerReinforcementTable(const TBeamChain& chain, int32_t designCode, bool summary);

  bool Summary() const { return summary_; }
  TGerTableCode Code() const { return code_; }
  int32_t PointCount() const { return np_; }
  double ChainLength() const { return length_; }
  // The columns, the columns a printed table may be cut after, and those
  // of the torsion values.
  const std::vector<TGerTableColumn>& Columns() const { return columns_; }
  std::vector<int32_t> SplitColumns() const;
  std::vector<int32_t> TorsionColumns() const;
  // The id of the column layout in the model's table layouts.
  uint16_t LayoutId() const;
  // The torsion columns are shown: the chain's torsion curves are not zero.
  bool TorsionShown() const;
  // Data rows: 2N + 1 (table) or the significant points + 1 (summary).
  int32_t DataRows() const;
  // The significant points (1-based) and the flags of each.
  const std::vector<int32_t>& SignificantPoints() const { return significant_; }
  const std::vector<uint8_t>& SignificantFlags() const { return flags_; }
  // The grid row of point n (the caption row being row 0): 2n (table) or
  // the row of the summary's n-th point, n + 1; 0 when out of range.
  int32_t RowOfPoint(int32_t n) const;
  // The text of data row r (1-based) and column c, with its cell mark; the
  // grid's "<invalid>" where the row has no such value.
  std::string CellText(int32_t r, int32_t c) const;
  // The number a cell shows, in the internal unit (0 for a cell without
  // one): what a copy of the cells carries beside their texts.
  double CellValue(int32_t r, int32_t c) const;

  // The values a point shows (point k from 1).
  double AsShown(int32_t k, bool upper) const;
  double As2Shown(int32_t k, bool upper) const;
  double VShown(int32_t k) const;
  double SpacingShown(int32_t k) const;
  double Asl(int32_t k) const;

 private:
  void BuildColumns(int32_t plane);
  void FindSignificantPoints();
  // The value of column c of point k's first or second row, of the
  // summary's j-th point (with the flag that marks it); false: none.
  bool TableValue(int32_t k, bool first, int32_t c, double& v) const;
  bool SummaryValue(int32_t j, int32_t c, double& v, uint8_t& flag) const;
  std::string Value(int32_t c, double v) const;
  double FirstCaseV(int32_t k) const;
  double FirstCaseT(int32_t k) const;

  const TBeamChain& chain_;
  bool summary_;
  TGerTableCode code_;
  int32_t np_ = 0;
  double length_ = 0;
  bool positiveSign_ = true;
  std::vector<TGerTableColumn> columns_;
  std::vector<int32_t> significant_;
  std::vector<uint8_t> flags_;
};
