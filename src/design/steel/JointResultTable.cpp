/*
 * Turns joint calculation results into the texts of a grid with one row per joint and load case
 * and columns that depend on the design code. The constructor flattens the joints and their cases
 * into two parallel index lists, and each cell request goes back through them to the joint and its
 * result. Quantity objects convert values to display units, with plain numbers as the fallback.
 * The row map is built once, so the joint list must keep its joints and cases while the table is
 * in use.
 */
#include "design/steel/JointResultTable.h"

#include <cstdio>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"

namespace joint {

namespace {

// The units the calculator's values are held in: kNm, and kNm per radian.
constexpr int32_t kJrtMomentUnitKNm = 18, kJrtStiffnessUnitKNmPerRad = 53;
// The quantity kinds of the columns: lengths of beams, moments, rotational
// stiffnesses.
constexpr int32_t kJrtKindLength = 5, kJrtKindMoment = 31, kJrtKindRotStiffness = 23;
// The image the grid draws in a cell of a value not calculated.
constexpr int32_t kJrtNotCalculatedImage = -10;

// The ids run in pairs, the hint first and the header text one above it.
constexpr int32_t kJrtHintNode = 13014, kJrtHeadNode = 13015, kJrtHintLine = 13016, kJrtHeadLine = 13017,
                  kJrtHintLength = 13018, kJrtHeadLength = 13019, kJrtHintCase = 13020, kJrtHeadCase = 13021,
                  kJrtHintDesignMoment = 13022, kJrtHeadDesignMoment = 13023, kJrtHintResistance = 13024,
                  kJrtHeadResistance = 13025, kJrtHintStiffness = 13026, kJrtHeadStiffness = 13027,
                  kJrtHintInitial = 13028, kJrtHeadInitial = 13029, kJrtHintDetails = 13030,
                  kJrtHeadDetails = 13031, kJrtHintCheck = 13032, kJrtHeadCheck = 13033;

// A value held in unit `unit` of the kind, in the display unit; before the
// quantities exist, as held.
std::string JrtValue(int32_t kind, int32_t unit, double v) {
  if (const TMertekObj* q = GetQuantityObject(kind)) return q->FormatFromUnit(unit, v, false);
  // The buffer bounds the text to 47 characters, so a huge value loses its last digits instead of
  // overrunning.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The empty name for a missing quantity is what makes JrtFormatOr drop the brackets.
std::string JrtUnitName(int32_t kind) {
  const TMertekObj* q = GetQuantityObject(kind);
  return q ? q->GetUnitName() : std::string();
}

// A header with its unit; without a unit name the unit's brackets go too.
std::string JrtFormatOr(int32_t text, const std::string& unit) {
  std::string format = ProgramText(text);
  // With no unit, "M [%s]" becomes "M": the blank, the brackets and the placeholder are the five
  // characters erased. A text without that pattern goes on to Format with an empty unit.
  if (unit.empty())
    if (const size_t p = format.find(" [%s]"); p != std::string::npos) return format.erase(p, 5);
  try {
    return Format(format, unit);
  } catch (const std::exception&) {
    // A text that Format rejects is shown raw, placeholder included, so one bad text does not stop
    // the header from being drawn.
    return ProgramText(text);
  }
}

}  // namespace

// The push order is the column order on screen. Code 2 gives ten columns and other codes seven, so
// index 2 is the length in one case and the load case in the other; identify a column by its
// Value, not its index.
std::vector<TJointTableColumn> JointTableColumns(int32_t designCode) {
  using V = TJointColumnValue;
  const bool eurocode = designCode == 2;
  std::vector<TJointTableColumn> c;
  c.push_back({V::Node, kJrtHintNode, kJrtHeadNode, false});
  c.push_back({V::Line, kJrtHintLine, kJrtHeadLine, false});
  if (eurocode) c.push_back({V::Length, kJrtHintLength, kJrtHeadLength, true});
  c.push_back({V::Case, kJrtHintCase, kJrtHeadCase, false});
  c.push_back({V::DesignMoment, kJrtHintDesignMoment, kJrtHeadDesignMoment, true});
  c.push_back({V::Resistance, kJrtHintResistance, kJrtHeadResistance, true});
  if (eurocode) {
    c.push_back({V::Stiffness, kJrtHintStiffness, kJrtHeadStiffness, true});
    c.push_back({V::InitialStiffness, kJrtHintInitial, kJrtHeadInitial, true});
  }
  c.push_back({V::Details, kJrtHintDetails, kJrtHeadDetails, false});
  c.push_back({V::Check, kJrtHintCheck, kJrtHeadCheck, false});
  return c;
}

TJointResultTable::TJointResultTable(TJointTableInput in) : in_(std::move(in)) {
  columns_ = JointTableColumns(in_.DesignCode);
  // Without joints the table has no rows, but its columns are already set and the headers still
  // work.
  if (!in_.Joints) return;
  // Joints with 2 and 3 cases give the rows (0,0), (0,1), (1,0), (1,1), (1,2); a joint with no
  // cases gets no row.
  for (size_t j = 0; j < in_.Joints->size(); ++j)
    for (int32_t c = 0; c < (*in_.Joints)[j].CaseCount; ++c) {
      rowJoint_.push_back(int32_t(j));
      rowCase_.push_back(c);
    }
}

// RowCase applies the same range test, so both return -1 together and callers need to test only
// the joint.
int32_t TJointResultTable::RowJoint(int32_t row) const {
  return row >= 0 && row < RowCount() ? rowJoint_[size_t(row)] : -1;
}

int32_t TJointResultTable::RowCase(int32_t row) const {
  return row >= 0 && row < RowCount() ? rowCase_[size_t(row)] : -1;
}

std::string TJointResultTable::NotCalculatedMarker() {
  return std::string(kCellCodeMarkUtf8) + std::to_string(kJrtNotCalculatedImage);
}

std::string TJointResultTable::HeaderText(int32_t column) const {
  if (column < 0 || column >= int32_t(columns_.size())) return {};
  const TJointTableColumn& c = columns_[size_t(column)];
  switch (c.Value) {
    case TJointColumnValue::Length:
      return JrtFormatOr(c.HeaderText, JrtUnitName(kJrtKindLength));
    case TJointColumnValue::DesignMoment:
    case TJointColumnValue::Resistance:
      return JrtFormatOr(c.HeaderText, JrtUnitName(kJrtKindMoment));
    case TJointColumnValue::Stiffness:
    case TJointColumnValue::InitialStiffness:
      return JrtFormatOr(c.HeaderText, JrtUnitName(kJrtKindRotStiffness));
    default:
      return ProgramText(c.HeaderText);
  }
}

const TOutputFileData* TJointResultTable::RowResult(int32_t row) const {
  const int32_t j = RowJoint(row), c = RowCase(row);
  // The results may cover fewer joints or cases than the rows do; such a row yields null. The
  // joint test comes first because a -1 cast to size_t would be a huge index.
  if (j < 0 || !in_.Results || size_t(j) >= in_.Results->size() || size_t(c) >= (*in_.Results)[size_t(j)].size())
    return nullptr;
  return &(*in_.Results)[size_t(j)][size_t(c)];
}

bool TJointResultTable::RowAdmissible(int32_t row) const {
  const int32_t j = RowJoint(row), c = RowCase(row);
  // When no admissibility function is given, every existing row counts as admissible.
  return j >= 0 && (!in_.Admissible || in_.Admissible(j, c));
}

std::string TJointResultTable::CellText(int32_t column, int32_t row) const {
  const int32_t j = RowJoint(row), c = RowCase(row);
  if (j < 0 || column < 0 || column >= int32_t(columns_.size())) return ProgramText(kTxtJointTableInvalid);
  const TKijelolesRec& joint = (*in_.Joints)[size_t(j)];
  const TOutputFileData* r = RowResult(row);
  const bool admissible = RowAdmissible(row);
  // Resistance and both stiffnesses need a result with at least one point, while the design moment
  // needs only admissibility because it comes from the joint's own forces.
  const bool calculated = admissible && r && r->PointCount > 0;
  switch (columns_[size_t(column)].Value) {
    case TJointColumnValue::Node:
      // Joint and case must both match, so at most one row carries the mark.
      return (j == in_.WeakestJoint && c == in_.WeakestCase ? kJointTableWeakestMark : "") + std::to_string(joint.Node);
    case TJointColumnValue::Line:
      return std::to_string(joint.Line[kSlotG1]);
    case TJointColumnValue::Length:
      // Lengths are indexed by joint, not by row, so all cases of a joint show the same one.
      if (size_t(j) >= in_.G1Lengths.size()) return {};
      if (const TMertekObj* q = GetQuantityObject(kJrtKindLength)) return q->FormatValue(in_.G1Lengths[size_t(j)], false);
      return JrtValue(0, 0, in_.G1Lengths[size_t(j)]);
    case TJointColumnValue::Case:
      return size_t(c) < in_.CaseNames.size() ? in_.CaseNames[size_t(c)] : "";
    case TJointColumnValue::DesignMoment:
      if (!admissible) return NotCalculatedMarker();
      // Unlike the case names, the forces are read without a range test, so they must hold an
      // entry for each case of the joint.
      return JrtValue(kJrtKindMoment, kJrtMomentUnitKNm, joint.Forces[kSlotG1][size_t(c)].M);
    case TJointColumnValue::Resistance:
      if (!calculated) return NotCalculatedMarker();
      return JrtValue(kJrtKindMoment, kJrtMomentUnitKNm, r->LastMoment);
    case TJointColumnValue::Stiffness:
      if (!calculated) return NotCalculatedMarker();
      return JrtValue(kJrtKindRotStiffness, kJrtStiffnessUnitKNmPerRad, r->LastStiffness);
    case TJointColumnValue::InitialStiffness:
      if (!calculated) return NotCalculatedMarker();
      return JrtValue(kJrtKindRotStiffness, kJrtStiffnessUnitKNmPerRad, r->InitialStiffness);
    case TJointColumnValue::Details:
      return kJointTableDetailsCell;
    case TJointColumnValue::Check:
      // A row not calculated also reads as no; the marker in its resistance cell tells it from a
      // failed check.
      return ProgramText(calculated && r->MomentOK ? kTxtJointTableYes : kTxtJointTableNo);
  }
  return {};
}

std::string TJointResultTable::DetailTitle(int32_t row) const {
  const int32_t j = RowJoint(row), c = RowCase(row);
  if (j < 0) return {};
  const TKijelolesRec& joint = (*in_.Joints)[size_t(j)];
  const std::string name = size_t(c) < in_.CaseNames.size() ? in_.CaseNames[size_t(c)] : std::string();
  try {
    return Format(ProgramText(kTxtJointTableDetailTitle), joint.Node, joint.Line[kSlotG1], name);
  } catch (const std::exception&) {
    // If the title text does not fit its three arguments, the case name alone serves as the title.
    return name;
  }
}

}  // namespace joint
