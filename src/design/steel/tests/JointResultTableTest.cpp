// The joint result table's rows and cells: one row per joint and case in
// list order, the columns of a Eurocode model and of another code, the
// marker of a case the run did not calculate and a row beyond the table.
#include "design/steel/JointResultTable.h"

#include <gtest/gtest.h>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ProgramTextsOpen.h"

namespace {

using namespace joint;

constexpr int32_t kKindMoment = 31;

struct JointResultTableTest : ::testing::Test {
  TProgramTextsOpen texts;
  std::vector<TKijelolesRec> joints;
  TJointResults results;

  // Joint 1 at node 7 on line 12, joint 2 at node 9 on line 15, three cases
  // each; case 2 of both is sagging (M -20 kNm) and not calculated.
  bool madeQuantities = false;
  TUnitSystem savedUnits{};
  void TearDown() override {
    CurrentUnits = savedUnits;
    ApplyUnitSystem();
    if (madeQuantities) FreeQuantityObjects();
  }
  void SetUp() override {
    // The units a new program shows.
    madeQuantities = GetQuantityObject(kKindMoment) == nullptr;
    if (madeQuantities) CreateQuantityObjects();
    savedUnits = CurrentUnits;
    LoadDefaultUnits(CurrentUnits, std::string(KORVAN_BIN_DIR) + "/");
    ApplyUnitSystem();
    for (const auto& [node, line] : {std::pair{7, 12}, std::pair{9, 15}}) {
      TKijelolesRec j;
      j.Node = node;
      j.Line[kSlotG1] = line;
      j.CaseCount = 3;
      j.Forces[kSlotG1].resize(3);
      j.Forces[kSlotG1][0].M = 50;
      j.Forces[kSlotG1][1].M = -20;
      j.Forces[kSlotG1][2].M = 75.5;
      joints.push_back(j);
      std::vector<TOutputFileData> cases(3);
      for (int c : {0, 2}) {
        cases[size_t(c)].PointCount = 26;
        cases[size_t(c)].LastMoment = 69.2;
        cases[size_t(c)].LastStiffness = 7335;
        cases[size_t(c)].InitialStiffness = 21921;
        cases[size_t(c)].MomentOK = c == 0;
      }
      results.push_back(cases);
    }
  }
  TJointTableInput Input(int32_t code) {
    TJointTableInput in;
    in.Joints = &joints;
    in.Results = &results;
    in.CaseNames = {"LC1", "LC2", "LC3"};
    in.G1Lengths = {5, 6};
    in.DesignCode = code;
    in.WeakestJoint = 1;
    in.WeakestCase = 2;
    in.Admissible = [this](int32_t j, int32_t c) { return joints[size_t(j)].Forces[kSlotG1][size_t(c)].M >= 0; };
    return in;
  }
};

TEST_F(JointResultTableTest, RowsRunThroughTheJointsAndTheirCases) {
  const TJointResultTable t(Input(2));
  ASSERT_EQ(t.RowCount(), 6);
  const int32_t joint[] = {0, 0, 0, 1, 1, 1}, kase[] = {0, 1, 2, 0, 1, 2};
  for (int32_t r = 0; r < 6; ++r) {
    EXPECT_EQ(t.RowJoint(r), joint[r]) << r;
    EXPECT_EQ(t.RowCase(r), kase[r]) << r;
  }
  EXPECT_EQ(t.RowJoint(6), -1);
  EXPECT_EQ(t.CellText(0, 6), "<invalid>");
  EXPECT_EQ(t.CellText(0, -1), "<invalid>");
}

TEST_F(JointResultTableTest, ColumnsByDesignCodeAndTheirCells) {
  using V = TJointColumnValue;
  const TJointResultTable ec(Input(2));
  const std::vector<V> euro = {V::Node, V::Line, V::Length, V::Case, V::DesignMoment, V::Resistance,
                               V::Stiffness, V::InitialStiffness, V::Details, V::Check};
  ASSERT_EQ(ec.Columns().size(), euro.size());
  for (size_t i = 0; i < euro.size(); ++i) EXPECT_EQ(ec.Columns()[i].Value, euro[i]) << i;
  const TJointResultTable other(Input(0));
  const std::vector<V> seven = {V::Node, V::Line, V::Case, V::DesignMoment, V::Resistance, V::Details, V::Check};
  ASSERT_EQ(other.Columns().size(), seven.size());
  for (size_t i = 0; i < seven.size(); ++i) EXPECT_EQ(other.Columns()[i].Value, seven[i]) << i;

  // Row 6: joint 2, case 3, the weakest; in the default units (m with 3
  // decimals, kNm with 3, kNm/rad in exponent form of 3 digits).
  const std::string row6[] = {"* 9", "15", "6.000", "LC3", "75.500", "69.200", "7.33E+3", "2.19E+4", "...", "Nem"};
  for (int32_t c = 0; c < 10; ++c) EXPECT_EQ(ec.CellText(c, 5), row6[c]) << c;
  EXPECT_EQ(ec.CellText(9, 0), "Igen");
  // The sagging case: its moments and stiffnesses carry the marker, it is not met.
  const std::string marker = TJointResultTable::NotCalculatedMarker();
  for (int32_t c : {4, 5, 6, 7}) EXPECT_EQ(ec.CellText(c, 1), marker) << c;
  EXPECT_EQ(ec.CellText(9, 1), "Nem");
  EXPECT_EQ(other.CellText(3, 4), marker);
  EXPECT_EQ(other.CellText(4, 4), marker);
  EXPECT_EQ(other.CellText(2, 4), "LC2");
  EXPECT_EQ(ec.DetailTitle(5), "9. Cspt, 15. rúd, LC3");
  EXPECT_EQ(ec.HeaderText(4).substr(0, 5), "M_s_D");
}

}  // namespace
