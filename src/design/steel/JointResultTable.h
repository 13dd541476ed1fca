// The rows and cells of the joint result table: one row per joint and case
// (the joints in list order, each with its cases in order), the node, the
// G1 line and, for Eurocode models, its length, the case, the design moment,
// the moment resistance, for Eurocode models the secant stiffness at the
// resistance and the initial stiffness, the details and the check; the
// weakest case's node is marked. A case
// the run does not calculate shows the grid's image marker in its moment and
// stiffness cells. The cells are texts, in the display units.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/steel/JointCalculationRun.h"
#include "design/steel/JointList.h"

namespace joint {

// The quantity a column's values are of.
enum class TJointColumnValue : uint8_t { Node, Line, Length, Case, DesignMoment, Resistance, Stiffness,
                                         InitialStiffness, Details, Check };

struct TJointTableColumn {
  TJointColumnValue Value = TJointColumnValue::Node;
  int32_t HintText = 0;
  // A header text, formatted with the unit name where the column has a unit.
  int32_t HeaderText = 0;
  bool Number = false;
};

// The columns of a model of the design code: ten for Eurocode (2), seven
// without the length and the stiffnesses otherwise.
std::vector<TJointTableColumn> JointTableColumns(int32_t designCode);

// The table's texts.
constexpr int32_t kTxtJointTableCaption = 13008, kTxtJointTableTitle = 13009, kTxtJointTableYes = 13010,
                  kTxtJointTableNo = 13011, kTxtJointTableInvalid = 13012, kTxtJointTableDetailTitle = 13013;
// The column layout's id in the model's table settings.
constexpr int32_t kJointTableLayoutId = 117;
// The cell shown in the details column.
inline constexpr const char* kJointTableDetailsCell = "...";
// The mark in front of the weakest case's node.
inline constexpr const char* kJointTableWeakestMark = "* ";

struct TJointTableInput {
  const std::vector<TKijelolesRec>* Joints = nullptr;
  const TJointResults* Results = nullptr;
  // The names of the cases, in case order.
  std::vector<std::string> CaseNames;
  // The G1 member's length of each joint, in m.
  std::vector<double> G1Lengths;
  int32_t DesignCode = 0;
  // The weakest case of the run (0-based; -1 none): its node cell is marked.
  int32_t WeakestJoint = -1, WeakestCase = -1;
  // The run calculates the case: a moment case whose axial force is small.
  std::function<bool(int32_t joint, int32_t caseIndex)> Admissible;
};

class TJointResultTable {
 public:
  explicit TJointResultTable(TJointTableInput in);

  const std::vector<TJointTableColumn>& Columns() const { return columns_; }
  int32_t RowCount() const { return int32_t(rowJoint_.size()); }
  // 0-based joint and case of a 0-based row; -1 beyond the rows.
  int32_t RowJoint(int32_t row) const;
  int32_t RowCase(int32_t row) const;
  // The header of a column with its unit.
  std::string HeaderText(int32_t column) const;
  // The cell's text; a row beyond the table reads as invalid.
  std::string CellText(int32_t column, int32_t row) const;
  // The row's case was calculated and has a detail text.
  const TOutputFileData* RowResult(int32_t row) const;
  bool RowAdmissible(int32_t row) const;
  // The title of the detail text of a row: node, line and case.
  std::string DetailTitle(int32_t row) const;
  // The grid's image marker of a value the run did not calculate.
  static std::string NotCalculatedMarker();

 private:
  TJointTableInput in_;
  std::vector<TJointTableColumn> columns_;
  std::vector<int32_t> rowJoint_, rowCase_;
};

}  // namespace joint
