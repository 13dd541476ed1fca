// Masses on the selected nodes: define adds into a node's mass or appends
// one, a record of zeros does not count, modify writes the ticked
// directions, the same mass goes to all three, and the refusals, all on the
// model and the values record alone.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/edit/CspTomegMasses.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/texts/TextHelpers.h"
#include "model/tests/ModelFixture.h"

namespace {

// Each test gets a fresh database with three nodes at x = 0, 1 and 2 and drives TCspTomegMasses
// directly, with no dialog or task. Nodes and mass records are numbered from 1 here. TearDown
// releases what SetUp opened in the reverse order.
class NodeMassEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
    for (int i = 0; i < 3; ++i) db.Nodes().AddNode(TVector3{double(i), 0, 0}, 0, false, 0);
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  void Select(std::initializer_list<int64_t> nodes) {
    // The old selection goes first, so a test may call this repeatedly on one database and each
    // call leaves just the nodes it names.
    db.Nodes().Flags().SelectAll(false);
    for (const int64_t n : nodes) db.Nodes().Flags().SetFlags(n, kFlagsSelected);
  }
  void AddMass(int32_t node, float x, float y, float z) {
    TTomegRec r{};
    r.Node = node;
    r.Mass[0] = x;
    r.Mass[1] = y;
    r.Mass[2] = z;
    db.Masses().AddMass(r);
  }
  std::array<float, 3> Mass(int64_t i) {
    TTomegRec r{};
    db.Masses().GetMass(i, r);
    return {Val(r.Mass[0]), Val(r.Mass[1]), Val(r.Mass[2])};
  }
  // Runs the steps that come before the values are shown: the lists go into v, the survey result
  // stays inside masses, and ConfigureValues then turns it into the starting mode and ticks. Tests
  // go on with the same masses object, because Survey() is read from it.
  TCspTomegValues Prepared(TCspTomegMasses& masses) {
    TCspTomegValues v;
    masses.CollectValueLists(v);
    masses.SurveySelection();
    masses.ConfigureValues(v);
    return v;
  }
  // Expected step texts are built with the quantity object's own formatter, so they follow its
  // unit and number format instead of a fixed string.
  std::string Kg(float x) { return GetQuantityObject(11)->FormatValue(x, true); }

  TKorvDataBase db;
};

}  // namespace

TEST_F(NodeMassEditTest, DefineAddsIntoTheMassWithOneStepPart) {
  AddMass(1, 1, 1, 1);
  Select({1});
  TCspTomegMasses masses(db);
  TCspTomegValues v = Prepared(masses);
  // The selected node has a mass, so modify (1) is offered, and its three equal values preset the
  // same-mass state.
  EXPECT_EQ(v.Mode, 1);
  EXPECT_TRUE(v.ModifySameMass);
  v.Mode = 0;
  v.Overwrite = false;
  v.SameMass = true;
  // With SameMass only the first value counts: 1 + 2 gives 3 in all three directions, although the
  // y and z entries are 0. One node also means no "1x" in the step text.
  v.Values = {2, 0, 0};
  const TCspTomegApplied done = masses.ApplyMasses(v);
  ASSERT_EQ(db.Masses().Count(), 1);
  EXPECT_EQ(Mass(1), (std::array<float, 3>{3, 3, 3}));
  EXPECT_TRUE(done.Changed);
  EXPECT_EQ(done.StepText, "(+= " + Kg(2) + ")");
}

TEST_F(NodeMassEditTest, ARecordOfZerosDoesNotCountAndANewOneIsAppended) {
  AddMass(1, 0, 0, 0);
  AddMass(2, 4, 0, 0);
  Select({1, 2});
  TCspTomegMasses masses(db);
  TCspTomegValues v = Prepared(masses);
  // MassOfNode gives the record's number, or 0 for none. Node 1 does own record 1, but its zeros
  // make it count as a node without a mass.
  EXPECT_EQ(masses.MassOfNode(1), 0);
  EXPECT_EQ(masses.MassOfNode(2), 2);
  EXPECT_EQ(masses.Survey().NodesWithMass, 1);
  // One counted mass ticks every direction; two selected masses, as in the next test, tick none.
  EXPECT_TRUE(v.TickAll);
  v.Mode = 0;
  v.Overwrite = true;
  v.Values = {0, 5, 0};
  const TCspTomegApplied done = masses.ApplyMasses(v);
  // Node 2's {4, 0, 0} is replaced in record 2, while node 1 gets a new record 3 and its zero
  // record 1 stays. Two records are written, and the step text names just the y value.
  ASSERT_EQ(db.Masses().Count(), 3);
  EXPECT_EQ(Mass(2), (std::array<float, 3>{0, 5, 0}));
  EXPECT_EQ(Mass(3), (std::array<float, 3>{0, 5, 0}));
  EXPECT_EQ(done.WrittenCount, 2);
  EXPECT_EQ(done.StepText, "2x (" + ExpandLetterEscapes(ProgramText(4138), true) + "= " + Kg(5) + ")");
}

TEST_F(NodeMassEditTest, ModifyWithTheSameMassWritesAllThreeOfEveryNode) {
  AddMass(1, 1, 2, 3);
  AddMass(2, 4, 5, 6);
  Select({1, 2});
  TCspTomegMasses masses(db);
  TCspTomegValues v = Prepared(masses);
  EXPECT_FALSE(v.ModifySameMass);
  EXPECT_FALSE(v.TickAll);
  v.Overwrite = true;
  v.SameMass = true;
  v.Values = {7, 0, 0};
  // Only x is ticked, yet the same mass still reaches y and z of both nodes.
  v.Ticked = {true, false, false};
  EXPECT_EQ(masses.CheckModify(v), "");
  // AddMass may already have recorded changes; clearing them makes the check below prove what
  // ApplyMasses alone records.
  db.PendingChanges = {};
  const TCspTomegApplied done = masses.ApplyMasses(v);
  // Masses changed in place make the vibration results stale too.
  EXPECT_TRUE(db.PendingChanges.Has(ckVibrationResults));
  EXPECT_EQ(Mass(1), (std::array<float, 3>{7, 7, 7}));
  EXPECT_EQ(Mass(2), (std::array<float, 3>{7, 7, 7}));
  EXPECT_EQ(done.StepText, "2x (= " + Kg(7) + ")");
  // The same again changes nothing.
  TCspTomegMasses again(db);
  TCspTomegValues w = v;
  again.CollectValueLists(w);
  EXPECT_FALSE(again.ApplyMasses(v).Changed);
}

TEST_F(NodeMassEditTest, RefusalsOfAnOk) {
  AddMass(1, 5, 0, 0);
  AddMass(2, 5, 1, 0);
  // Zero is written into the ticked directions. Node 1 {5, 0, 0} with x ticked would end as all
  // zeros, and so would both nodes with x and y ticked. With x alone node 1 ends empty but node 2
  // keeps y = 1, hence the text with the numbers 2 and 1. Ticking y on node 1 leaves its 5, so
  // that is accepted.
  struct Row {
    std::initializer_list<int64_t> nodes;
    std::array<bool, 3> ticked;
    std::string refusal;
  } rows[] = {
      {{1}, {true, false, false}, ProgramText(2095)},
      {{1, 2}, {true, true, false}, ProgramText(2096)},
      {{1, 2}, {true, false, false}, Format(ProgramText(2098) + " " + ProgramText(2099), 2, 1)},
      {{1}, {false, true, false}, ""},
  };
  for (const Row& row : rows) {
    Select(row.nodes);
    TCspTomegMasses masses(db);
    TCspTomegValues v = Prepared(masses);
    v.Mode = 1;
    v.Overwrite = true;
    v.Values = {0, 0, 0};
    v.Ticked = row.ticked;
    // Only the check runs and nothing is applied, so every row sees the same two masses.
    EXPECT_EQ(masses.CheckModify(v), row.refusal);
  }
}
