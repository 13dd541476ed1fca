// Node loads on the selected nodes: define into the matching load or a new
// record, along a reference or in the global system, modify with only the
// ticked components, the references offered, the survey's modes and the
// refusals, all on the model and the values record alone.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/CspTeherLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Checks TCspTeherLoads directly on a small model, with a TCspTeherValues record standing in for
// the dialog. Each test adds references and loads, selects nodes and then asks for a survey, a
// check or an apply, after which it reads the load records back. Define prepares the record
// through the same object that later applies it. Nodes, loads and references are numbered from 1,
// and a reference of 0 means the global system.
class NodeLoadEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program folder, the text tables and the quantity objects are global, so TearDown
    // releases them in the reverse order.
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
    // Node 1 is at x = 0, node 2 at x = 1 and node 3 at x = 2. The point reference tests rely on
    // these places.
    for (int i = 0; i < 3; ++i) db.Nodes().AddNode(TVector3{double(i), 0, 0}, 0, false, 0);
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  void Select(std::initializer_list<int64_t> nodes) {
    // Clears the old selection first, so the listed nodes replace it and are not added to it.
    db.Nodes().Flags().SelectAll(false);
    for (const int64_t n : nodes) db.Nodes().Flags().SetFlags(n, kFlagsSelected);
  }
  // Both points get the same p, so a test gives one vector whatever the kind. The tests use kind 0
  // for a point, 1 for a vector and 2 for an axis.
  int32_t AddRef(uint8_t kind, TVector3 p) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = TVector3P(p.x, p.y, p.z);
    r.P2 = TVector3P(p.x, p.y, p.z);
    return int32_t(db.References().AddReference(r));
  }
  // The components are Fx, Fy, Fz, Mx, My, Mz at index 0 to 5. The leading 1 given to MakeLoad is
  // the same 1 the tests pass to TCspTeherLoads, so the added loads are among those it works on.
  int64_t AddNodeLoad(int32_t node, std::array<float, 6> c, int32_t ref = 0) {
    TTeherRec r = fixture::MakeLoad(1, node, kNodeLoadKind);
    for (int k = 0; k < 6; ++k) SetNodeLoadComponent(r, k, c[size_t(k)]);
    SetLoadInt(r, kNodeLoadRef, ref);
    return db.Loads().AddLoad(r);
  }
  // Returns a copy of the record, so a test has to call it again after an apply to see the new
  // values.
  TTeherRec Load(int64_t i) {
    TTeherRec r{};
    db.Loads().GetLoad(i, r);
    return r;
  }
  // The values a dialog would hand back for define mode.
  TCspTeherValues Define(TCspTeherLoads& loads, std::array<float, 6> c, bool overwrite, int32_t ref = 0) {
    TCspTeherValues v;
    loads.CollectValueLists(v);
    loads.FillReferences(v);
    loads.SurveySelection();
    loads.ConfigureValues(v);
    v.Mode = 0;
    v.Overwrite = overwrite;
    v.Values = c;
    v.Direction = ref > 0 ? 1 : 0;
    v.ReferenceItem = ref > 0 ? TCspTeherLoads::IndexOfReference(v, ref) : -1;
    return v;
  }

  TKorvDataBase db;
};

}  // namespace

TEST_F(NodeLoadEditTest, DefineChangesTheLoadedNodeAndAddsARecordForTheEmptyOne) {
  // The loaded node starts with Fx 1 and Fz 3 and is given Fx 5 with zeros elsewhere. Overwriting
  // leaves 5 and 0, adding leaves 6 and 3.
  struct Row {
    bool overwrite;
    float fx, fz;  // the loaded node's after the OK
    const char* sign;
  } rows[] = {{true, 5, 0, ""}, {false, 6, 3, "+"}};
  for (const Row& row : rows) {
    db.Loads().Clear();
    AddNodeLoad(1, {1, 0, 3, 0, 0, 0});
    Select({1, 2});
    TCspTeherLoads loads(db, 1);
    const TCspTeherApplied done = loads.ApplyLoads(Define(loads, {5, 0, 0, 0, 0, 0}, row.overwrite));
    ASSERT_EQ(db.Loads().Count(), 2);
    EXPECT_EQ(NodeLoadComponent(Load(1), 0), row.fx);
    EXPECT_EQ(NodeLoadComponent(Load(1), 2), row.fz);
    EXPECT_EQ(Load(2).Entity, 2);
    EXPECT_EQ(NodeLoadComponent(Load(2), 0), 5.0f);
    EXPECT_TRUE(done.Changed);
    // One record changed and one added.
    EXPECT_EQ(done.WrittenCount, 2);
    // Overwriting names the Fz it cleared too.
    std::string expected = LoadComponentCaption(1, true) + row.sign + "= " + GetQuantityObject(18)->FormatValue(5, true);
    // Captions count from 1 and components from 0, so caption 3 is component 2. Fy was zero before
    // and after, so it is not named.
    if (row.overwrite) expected += "; " + LoadComponentCaption(3, true) + "= " + GetQuantityObject(18)->FormatValue(0, true);
    // The 2x is the count of loads written.
    expected = "2x (" + expected + ")";
    EXPECT_EQ(done.StepText, expected);
  }
}

// A load matches only when its reference is the same too. Defining along r2 therefore adds a
// record although node 1 is already loaded along r1 and overwriting is on. The second pass goes
// along r1 and finds the first record.
TEST_F(NodeLoadEditTest, AlongAReferenceASecondReferenceAddsAndTheSameChangesFxAndMxOnly) {
  const int32_t r1 = AddRef(1, {0, 0, 1}), r2 = AddRef(1, {0, 1, 0});
  AddNodeLoad(1, {1, 0, 0, 2, 0, 0}, r1);
  Select({1});
  {
    TCspTeherLoads loads(db, 1);
    // Values in the hidden rows are not written along a reference.
    loads.ApplyLoads(Define(loads, {7, 8, 9, 10, 11, 12}, true, r2));
  }
  ASSERT_EQ(db.Loads().Count(), 2);
  const TTeherRec added = Load(2);
  EXPECT_EQ(LoadInt(added, kNodeLoadRef), r2);
  const float expectAdded[6] = {7, 0, 0, 10, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(NodeLoadComponent(added, k), expectAdded[k]) << k;
  {
    TCspTeherLoads loads(db, 1);
    loads.ApplyLoads(Define(loads, {4, 8, 9, 5, 11, 12}, false, r1));
  }
  ASSERT_EQ(db.Loads().Count(), 2);
  const TTeherRec changed = Load(1);
  EXPECT_EQ(LoadInt(changed, kNodeLoadRef), r1);
  // The second pass adds, so Fx is 1 + 4 = 5 and Mx is 2 + 5 = 7, which also shows that the first
  // pass left this record alone.
  const float expectChanged[6] = {5, 0, 0, 7, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(NodeLoadComponent(changed, k), expectChanged[k]) << k;
}

TEST_F(NodeLoadEditTest, APointReferenceOnASelectedNodeIsNotOffered) {
  // onNode lies exactly at node 2, which is selected below, while away touches no node.
  const int32_t onNode = AddRef(0, {1, 0, 0}), away = AddRef(0, {5, 5, 0}), vector = AddRef(1, {0, 0, 1}),
                axis = AddRef(2, {0, 0, 1});
  Select({1, 2});
  TCspTeherLoads loads(db, 1);
  EXPECT_FALSE(loads.IsUsableReference(onNode));
  EXPECT_FALSE(loads.IsUsableReference(axis));
  EXPECT_FALSE(loads.IsUsableReference(0));
  TCspTeherValues v;
  loads.FillReferences(v);
  EXPECT_EQ(v.References, (std::vector<int32_t>{away, vector}));
  // The flags run parallel to References: 0 for the point and 1 for the vector.
  EXPECT_EQ(v.ReferenceFlags, (std::vector<int32_t>{0, 1}));
  // The same reference is usable once the node on it is not selected.
  Select({1});
  // The same loads object gives a new answer here, so the selection is looked at when the question
  // is asked and not kept from the constructor.
  EXPECT_TRUE(loads.IsUsableReference(onNode));
}

TEST_F(NodeLoadEditTest, TheSurveyOffersModifyOnlyForOneDirection) {
  const int32_t r1 = AddRef(1, {0, 0, 1}), r2 = AddRef(1, {0, 1, 0});
  struct Row {
    int32_t ref1, ref2;
    int32_t state;
    bool modify;
    int32_t modifyDirection;
  } rows[] = {{0, 0, 1, true, 0}, {r1, r1, 2, true, 1}, {0, r1, 3, false, -1}, {r1, r2, 3, false, -1}};
  for (const Row& row : rows) {
    db.Loads().Clear();
    AddNodeLoad(1, {1, 0, 0, 0, 0, 0}, row.ref1);
    AddNodeLoad(2, {2, 0, 0, 0, 0, 0}, row.ref2);
    Select({1, 2, 3});
    TCspTeherLoads loads(db, 1);
    TCspTeherValues v;
    loads.FillReferences(v);
    loads.SurveySelection();
    loads.ConfigureValues(v);
    EXPECT_EQ(loads.Survey().DirectionState, row.state) << row.ref1 << " " << row.ref2;
    // Node 3 is selected as well but has no load, so it is not counted.
    EXPECT_EQ(loads.Survey().LoadedNodes, 2);
    EXPECT_EQ(v.ModifyEnabled, row.modify);
    EXPECT_EQ(v.Mode, row.modify ? 1 : 0);
    EXPECT_EQ(v.ModifyDirection, row.modifyDirection);
    EXPECT_FALSE(v.ModifyValueKnown[0]);  // 1 and 2 differ
    // Fy is zero in both loads, and an equal value counts as known even when it is zero.
    EXPECT_TRUE(v.ModifyValueKnown[1]);
  }
}

TEST_F(NodeLoadEditTest, RefusalsOfAnOk) {
  AddNodeLoad(1, {1, 0, 0, 0, 0, -2});
  AddNodeLoad(2, {3, 0, 0, 0, 0, 0});
  const std::string allZero = ProgramText(1994);
  struct Row {
    std::initializer_list<int64_t> nodes;
    int32_t mode;
    std::array<float, 6> values;
    std::array<bool, 6> ticked;
    std::string refusal;
  } rows[] = {
      {{1, 2}, 0, {0, 0, 0, 0, 0, 0}, {}, allZero},
      {{1}, 1, {-1, 0, 0, 0, 0, 2}, {true, true, true, true, true, true}, ProgramText(1995)},
      {{1, 2}, 1, {0, 0, 0, 0, 0, 2}, {false, false, false, false, false, true}, ""},
      {{1}, 1, {-1, 0, 0, 0, 0, 0}, {true, false, false, false, false, false}, ""},
  };
  for (const Row& row : rows) {
    Select(row.nodes);
    TCspTeherLoads loads(db, 1);
    TCspTeherValues v;
    v.Mode = row.mode;
    v.Overwrite = false;
    v.Values = row.values;
    v.Ticked = row.ticked;
    EXPECT_EQ(loads.CheckModify(v), row.refusal);
  }
  // Both loads left without a component; then one of two.
  Select({1, 2});
  TCspTeherLoads loads(db, 1);
  TCspTeherValues v;
  v.Mode = 1;
  v.Overwrite = true;
  // Values is not set here and counts as zero. Overwriting Fx and Mz with zero empties load 1,
  // which has just these two, and load 2, which has only Fx.
  v.Ticked = {true, false, false, false, false, true};
  EXPECT_EQ(loads.CheckModify(v), ProgramText(1996));
  v.Ticked = {true, false, false, false, false, false};
  // With Fx alone, load 1 keeps its Mz of -2 and only load 2 is emptied: two loads, one of them
  // left without a component.
  EXPECT_EQ(loads.CheckModify(v), Format(ProgramText(1998) + " " + ProgramText(1999), 2, 1));
  // Along a reference only Fx and Mx count.
  const int32_t r = AddRef(1, {0, 0, 1});
  // The four fives stand in components that do not apply along a reference, so the entry counts as
  // all zero.
  TCspTeherValues along = Define(loads, {0, 5, 5, 0, 5, 5}, true, r);
  EXPECT_EQ(loads.CheckModify(along), allZero);
}

TEST_F(NodeLoadEditTest, ModifyChangesTheTickedComponentsOfTheLoadsOfItsDirectionOnly) {
  const int32_t r = AddRef(1, {0, 0, 1});
  // Node 1 carries two loads, one global and one along r. Direction 1 has to reach only the
  // second.
  AddNodeLoad(1, {1, 2, 3, 4, 5, 6});
  AddNodeLoad(1, {1, 0, 0, 1, 0, 0}, r);
  Select({1});
  TCspTeherLoads loads(db, 1);
  TCspTeherValues v;
  v.Mode = 1;
  v.Direction = 1;
  v.Overwrite = true;
  v.Values = {9, 9, 9, 9, 9, 9};
  v.Ticked = {true, false, false, false, false, false};
  const TCspTeherApplied done = loads.ApplyLoads(v);
  EXPECT_TRUE(done.Changed);
  EXPECT_EQ(NodeLoadComponent(Load(1), 0), 1.0f);
  EXPECT_EQ(NodeLoadComponent(Load(2), 0), 9.0f);
  // Mx keeps its 1 although Values holds 9 for it, because its box is not ticked.
  EXPECT_EQ(NodeLoadComponent(Load(2), 3), 1.0f);
  // One load was written, and the text has no count in front. The caption is asked for with false,
  // where the global loads above use true.
  EXPECT_EQ(done.StepText, Format("(%s= %s)", LoadComponentCaption(1, false), GetQuantityObject(18)->FormatValue(9, true)));
  // The same again changes nothing.
  TCspTeherLoads again(db, 1);
  // Fx is already 9, so writing it again does not count as a change.
  EXPECT_FALSE(again.ApplyLoads(v).Changed);
  // The reference box ticked with no reference chosen keeps the reference.
  v.ReferenceTicked = true;
  v.ReferenceItem = -1;
  // A new value is needed here, or the apply would report no change and prove nothing about the
  // reference.
  v.Values[0] = 4;
  TCspTeherLoads third(db, 1);
  EXPECT_TRUE(third.ApplyLoads(v).Changed);
  EXPECT_EQ(LoadInt(Load(2), kNodeLoadRef), r);
  EXPECT_EQ(NodeLoadComponent(Load(2), 0), 4.0f);
}
