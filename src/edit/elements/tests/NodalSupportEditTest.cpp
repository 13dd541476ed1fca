/*
 * Checks how nodal supports are surveyed, defined and modified from the current selection. Each
 * test fills a small model with nodes, beams, references and supports, selects some of them and
 * compares the survey, the returned result or the support table with expected values. Where
 * supports are selected before a survey, the selection is normalised first, since that step drops
 * what is not a nodal support and selects the nodes of the rest. An input then either defines
 * supports at the selected nodes or modifies the selected supports.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "edit/elements/NodalSupportEdit.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "model/properties/DBReferenciaObj.h"

using geomtest::NodeAt;

namespace {

// The size copied is that of the target, so the target has to hold exactly six doubles like the
// source. A value of -1 stands for an unticked field.
void NodalStiffnessFields(TSupportInput& in, const std::array<double, 6>& k) {
  std::memcpy(in.Working.Stiffness, k.data(), sizeof in.Working.Stiffness);
}

// The test framework makes a new object for each test, so numbers in every table start afresh and
// no test sees another's supports.
class NodalSupportModel : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    db.UndoManager().Clear();
  }
  int32_t Beam(double x1, double y1, double x2, double y2) {
    // Asking for a point that already has a node gives that node back. Two beams starting at the
    // same point are therefore joined there, which the bar test needs.
    return int32_t(fixture::AddLine(db, NodeAt(db, x1, y1), NodeAt(db, x2, y2), lkBeam));
  }
  void SelectNode(int32_t n) { db.Nodes().SetFlag(n, kFlagsSelected, true); }
  int32_t Support(int32_t node, uint8_t kind, double k, int32_t ref = 0, bool selected = false) {
    TSupportRec r{};
    // All six components get the same value; tests that need them to differ rewrite the record
    // afterwards. The limits stay zero.
    for (int c = 0; c < 6; ++c) r.Stiffness[c] = k;
    r.Node = node;
    r.Kind = kind;
    r.Ref = ref;
    const int32_t i = int32_t(db.Supports().AddSupport(r));
    db.Supports().SetFlag(i, kFlagsSelected, selected);
    return i;
  }
  int32_t Reference(uint8_t kind, TVector3P p1, TVector3P p2) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = p1;
    r.P2 = p2;
    return int32_t(db.References().AddReference(r));
  }
  // Builds the input for a define with equal stiffness in all components. For a support by bar no
  // reference is given, as the beam is found from the node and the selection.
  static TSupportInput Define(uint8_t kind, double k, int32_t ref = 0) {
    TSupportInput in;
    in.Working.Kind = kind;
    in.Working.Ref = ref;
    for (int c = 0; c < 6; ++c) in.Working.Stiffness[c] = k;
    in.Behaviour.fill(1);
    return in;
  }
  // Kind, target and first stiffness of every support, in table order.
  std::vector<std::string> Table() {
    std::vector<std::string> out;
    for (int64_t i = 1; i <= db.Supports().Count(); ++i) {
      const TSupportRec r = db.Supports().Support(i);
      out.push_back(std::to_string(r.Node) + ":" + std::to_string(r.Kind) + "/" + std::to_string(r.Ref) + "=" +
                    std::to_string(int64_t(r.Stiffness[0])));
    }
    return out;
  }
  TKorvDataBase db;
};

}  // namespace

// With a single beam at the node there is no doubt which one is meant. With several, the selected
// ones decide, and if none is selected the define adds nothing although the type is allowed.
TEST_F(NodalSupportModel, TheBarTypeFollowsTheBarsAtTheNodesAndTheirSelection) {
  // a: one beam; b: two beams; c: no beam.
  const int32_t b1 = Beam(0, 0, 0, 3);
  const int32_t b2 = Beam(5, 0, 5, 3), b3 = Beam(5, 0, 8, 0);
  const int32_t a = NodeAt(db, 0, 0), b = NodeAt(db, 5, 0), c = NodeAt(db, 9, 9);
  struct Case {
    const char* name;
    std::vector<int32_t> nodes, lines;
    bool barAllowed;
    std::vector<std::string> after;  // the table after a define of the bar type
  };
  // Kind 1 is the support by bar, and its reference number is the number of the beam.
  const std::string sa = std::to_string(a) + ":1/", sb = std::to_string(b) + ":1/";
  const Case cases[] = {
      {"one beam: taken without selecting it", {a}, {}, true, {sa + std::to_string(b1) + "=7"}},
      {"two beams, none selected: nothing to support", {b}, {}, true, {}},
      {"two beams, one selected", {b}, {b3}, true, {sb + std::to_string(b3) + "=7"}},
      {"two beams, both selected: one support each",
       {b},
       {b2, b3},
       true,
       {sb + std::to_string(b2) + "=7", sb + std::to_string(b3) + "=7"}},
      {"a node without a beam disables the type", {a, c}, {}, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one model, so the selection and the supports of the previous case have to
    // go. Otherwise a support left on the node would be changed instead of a new one being added.
    db.SelectAll(false);
    while (db.Supports().Count() > 0) db.Supports().DeleteSupports(db.Supports().Count());
    for (const int32_t n : k.nodes) SelectNode(n);
    for (const int32_t l : k.lines) db.Lines().SetFlag(l, kFlagsSelected, true);
    const TNodalSupportSurvey s = SurveyNodalSupports(db);
    // The answers stand for global, by reference, by bar and by edge, in that order. One selected
    // node without a beam is enough to rule out the bar type for the whole selection.
    EXPECT_EQ(s.AllowedTypes[2], k.barAllowed);
    EXPECT_TRUE(s.AllowedTypes[0]);
    EXPECT_FALSE(s.AllowedTypes[3]) << "no edge here";
    EXPECT_EQ(s.Mode, 0) << "no support selected: define";
    if (k.barAllowed) ApplyNodalSupports(db, Define(skByLine, 7));
    EXPECT_EQ(Table(), k.after);
  }
}

// A node may carry several supports. Kind and reference together decide whether a define changes
// an existing one or adds another.
TEST_F(NodalSupportModel, ADefineChangesTheNodesSupportOfTheSameKindAndReference) {
  const int32_t n = NodeAt(db, 0, 0), m = NodeAt(db, 1, 0);
  const int32_t r1 = Reference(rkVector, {0, 0, 0}, {1, 0, 0}), r2 = Reference(rkVector, {0, 0, 0}, {0, 1, 0});
  SelectNode(n);
  struct Step {
    TSupportInput in;
    bool changed;
    std::vector<std::string> table;
  };
  const std::string g = std::to_string(n) + ":0/0=", r = std::to_string(n) + ":3/";
  // The steps run on the same table without clearing it, so each expected table builds on the one
  // before. Redefining the first reference with 4 changes the second record and leaves the third
  // at 9.
  const Step steps[] = {
      {Define(skGlobal, 5), true, {g + "5"}},
      {Define(skGlobal, 6), true, {g + "6"}},  // redefined in place
      {Define(skGlobal, 6), false, {g + "6"}},  // equal values write nothing
      {Define(skByReference, 8, r1), true, {g + "6", r + std::to_string(r1) + "=8"}},
      {Define(skByReference, 9, r2), true, {g + "6", r + std::to_string(r1) + "=8", r + std::to_string(r2) + "=9"}},
      {Define(skByReference, 4, r1), true, {g + "6", r + std::to_string(r1) + "=4", r + std::to_string(r2) + "=9"}},
      // A reference outside the table is never used.
      {Define(skByReference, 4, 99), false, {g + "6", r + std::to_string(r1) + "=4", r + std::to_string(r2) + "=9"}},
  };
  for (const Step& s : steps) {
    const TElementApplyResult result = ApplyNodalSupports(db, s.in);
    // The flag has to be false when nothing was written, both for equal values and for a reference
    // that does not exist.
    EXPECT_EQ(result.Changed, s.changed);
    EXPECT_EQ(Table(), s.table);
  }
  EXPECT_EQ(db.Supports().Support(1).Node, n);
  (void)m;
}

// A point reference at the node itself gives no direction, so it must not be offered while that
// node is selected.
TEST_F(NodalSupportModel, AReferencePointOnASelectedNodeCannotServeIt) {
  const int32_t n = NodeAt(db, 1, 2), m = NodeAt(db, 4, 2);
  const int32_t onNode = Reference(rkPoint, {1, 2, 0}, {0, 0, 0});
  const int32_t away = Reference(rkPoint, {7, 7, 7}, {0, 0, 0});
  const int32_t vector = Reference(rkVector, {0, 0, 0}, {0, 0, 2});
  // A vector of no length and a plane are left out of both lists below.
  const int32_t zero = Reference(rkVector, {0, 0, 0}, {0, 0, 0});
  const int32_t plane = Reference(rkPlane, {0, 0, 0}, {1, 0, 0});
  (void)zero, (void)plane;
  SelectNode(m);
  // Only m is selected here, and the point at (1, 2) lies elsewhere, so it is still usable.
  EXPECT_EQ(SurveyNodalSupports(db).References, (std::vector<int32_t>{onNode, away, vector}));
  // Added to the first selection, not replacing it: one selected node at the point is enough to
  // drop the reference.
  SelectNode(n);
  const TNodalSupportSurvey s = SurveyNodalSupports(db);
  EXPECT_EQ(s.References, (std::vector<int32_t>{away, vector}));
  EXPECT_TRUE(s.AllowedTypes[1]);
  // Two references remain, and the default is 0, the number used for no reference.
  EXPECT_EQ(s.DefaultReference(), 0);
}

TEST_F(NodalSupportModel, TheSelectedSupportsFoldIntoCommonValuesAndChooseTheMode) {
  const int32_t n = NodeAt(db, 0, 0), m = NodeAt(db, 1, 0);
  const int32_t ref = Reference(rkVector, {0, 0, 0}, {1, 0, 0});
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> supports;  // kind, stiffness, limit
    uint8_t commonKind;
    // For the common values -1 means that the supports differ and -2 that there is no value to
    // show. A limit of 0 counts as no limit, so it folds to -2, while two limits of 3 fold to 3.
    double stiffness, limit;
    // Mode 0 is define, 1 is modify and 2 is neither. Supports of different kinds have no common
    // type, hence -1, and can only be defined anew.
    int32_t mode, commonType;
  };
  const Case cases[] = {
      {"5 and 5", {{0, 5, 0}, {0, 5, 0}}, 1, 5, -2, 1, 0},
      {"5 and 6", {{0, 5, 3}, {0, 6, 3}}, 1, -1, 3, 1, 0},
      {"none: neither mode", {}, 0, -2, -2, 2, -1},
      {"references", {{3, 5, 2}}, 4, 5, 2, 1, 1},
      {"global and reference: define only", {{0, 5, 0}, {3, 5, 0}}, 6, 5, -2, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    while (db.Supports().Count() > 0) db.Supports().DeleteSupports(db.Supports().Count());
    int32_t node = n;
    for (const auto& s : k.supports) {
      const int32_t i = Support(node, uint8_t(s[0]), s[1], s[0] == 3 ? ref : 0, true);
      TSupportRec r = db.Supports().Support(i);
      r.Limit[0] = s[2];
      db.Supports().PutSupport(i, r);
      // The second support goes to the other node. The number of selected nodes then equals the
      // number of supports.
      node = m;
    }
    NormaliseNodalSelection(db);
    const TNodalSupportSurvey s = SurveyNodalSupports(db);
    EXPECT_EQ(s.CommonKind, k.commonKind);
    EXPECT_EQ(s.CommonStiffness[0], k.stiffness);
    EXPECT_EQ(s.CommonLimit[0], k.limit);
    EXPECT_EQ(s.Mode, k.mode);
    EXPECT_EQ(s.CommonType, k.commonType);
    EXPECT_EQ(s.Nodes, int32_t(k.supports.size())) << "the nodes of the selected supports are selected";
    // The nodes selected by the normalising step would otherwise still count in the next case, and
    // the case without supports expects none.
    db.SelectAll(false);
  }
}

TEST_F(NodalSupportModel, RecordsOfUnknownKindsAndBehavioursAreLeftAlone) {
  const int32_t n = NodeAt(db, 0, 0);
  // Three supports share one node: one of a kind that is not known, one belonging to a line, and
  // one nodal support that gets an unknown behaviour code. All start out selected.
  const int32_t odd = Support(n, 12, 5, 0, true);
  const int32_t line = Support(n, skLineGlobal, 5, 0, true);
  const int32_t own = Support(n, skGlobal, 5, 0, true);
  TSupportRec r = db.Supports().Support(own);
  r.Behaviour[0] = 9;
  db.Supports().PutSupport(own, r);
  NormaliseNodalSelection(db);
  EXPECT_FALSE(db.Supports().HasFlag(odd, kFlagsSelected));
  EXPECT_FALSE(db.Supports().HasFlag(line, kFlagsSelected));
  const TNodalSupportSurvey s = SurveyNodalSupports(db);
  EXPECT_EQ(s.Supports, 1);
  EXPECT_EQ(s.CommonBehaviour[0], 1) << "an unknown code shows as both ways";
  // Modify touches only the selected nodal support; an unticked field keeps its value.
  TSupportInput in;
  in.Mode = 1;
  // Only the second component is ticked. The first must keep its 5 and the second become 7.
  NodalStiffnessFields(in, {-1, 7, -1, -1, -1, -1});
  for (int c = 0; c < 6; ++c) in.Working.Limit[c] = -1;
  const TElementApplyResult result = ApplyNodalSupports(db, in);
  EXPECT_EQ(result.Count, 1);
  EXPECT_TRUE(result.Changed);
  const TSupportRec after = db.Supports().Support(own);
  EXPECT_EQ(Val(after.Stiffness[0]), 5);
  EXPECT_EQ(Val(after.Stiffness[1]), 7);
  // This record is on the same node and was selected at first, so a modify that went by node
  // instead of by selected support would have changed it.
  EXPECT_EQ(Val(db.Supports().Support(odd).Stiffness[1]), 5);
}

// The check works out what the supports would have after the input is applied, without writing it.
// The cases rely on this, as they run one after another on the same two supports.
TEST_F(NodalSupportModel, TheZeroStiffnessCheckCountsTheSupportsLeftWithoutStiffness) {
  const int32_t n = NodeAt(db, 0, 0), m = NodeAt(db, 1, 0);
  const int32_t a = Support(n, skGlobal, 0, 0, true);
  TSupportRec r = db.Supports().Support(a);
  // The first support is left with a single stiff component. Clearing z takes away all it has,
  // while the second support still holds in five others: one of two without stiffness, text 1714.
  r.Stiffness[2] = 4;  // only z
  db.Supports().PutSupport(a, r);
  Support(m, skGlobal, 5, 0, true);
  struct Case {
    const char* name;
    int32_t mode;
    std::array<double, 6> stiffness;
    int32_t text, n, z;
  };
  const Case cases[] = {
      {"define with every field 0", 0, {0, 0, 0, 0, 0, 0}, 1710, 0, 0},
      {"define with one field", 0, {0, 0, 1, 0, 0, 0}, 0, 0, 0},
      {"z of the first cleared", 1, {-1, -1, 0, -1, -1, -1}, 1714, 2, 1},
      {"all cleared", 1, {0, 0, 0, 0, 0, 0}, 1712, 2, 2},
      {"unticked", 1, {-1, -1, -1, -1, -1, -1}, 0, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TSupportInput in;
    in.Mode = k.mode;
    in.Working.Kind = skGlobal;
    std::memcpy(in.Working.Stiffness, k.stiffness.data(), sizeof in.Working.Stiffness);
    const TZeroStiffness z = NodalZeroStiffness(db, in);
    EXPECT_EQ(z.Text, k.text);
    // The counts concern the selected supports, so they are compared only when modifying.
    if (k.mode == 1) {
      EXPECT_EQ(z.Selected, k.n);
      EXPECT_EQ(z.Zero, k.z);
    }
  }
  // With one support selected and all its fields cleared, the text is 1711, not the 1712 given for
  // two.
  db.Supports().SetFlag(2, kFlagsSelected, false);
  TSupportInput in;
  in.Mode = 1;
  std::memset(in.Working.Stiffness, 0, sizeof in.Working.Stiffness);
  EXPECT_EQ(NodalZeroStiffness(db, in).Text, 1711);
}

// The lists are gathered from the whole table; no support is selected here.
TEST_F(NodalSupportModel, ValueListsHoldTheDistinctValuesOfTheNodalSupportsSorted) {
  const int32_t n = NodeAt(db, 0, 0);
  const int32_t a = Support(n, skGlobal, 300), b = Support(n, skByReference, 20, 1);
  TSupportRec r = db.Supports().Support(a);
  r.Stiffness[3] = 7;
  r.Limit[0] = 15;
  r.Limit[4] = 2;
  db.Supports().PutSupport(a, r);
  r = db.Supports().Support(b);
  r.Limit[1] = 99;  // not a component of a reference support
  db.Supports().PutSupport(b, r);
  Support(n, skLineGlobal, 4444);  // a line support
  const TSupportValueLists lists = NodalSupportValueLists(db);
  // 0 and 1e10 are in both stiffness lists although no support has them. The 300 and 20 occur in
  // several components but are listed once, and the 4444 of the line support is absent.
  EXPECT_EQ(lists.Stiffness, (std::vector<double>{0, 20, 300, 1e10}));
  EXPECT_EQ(lists.Rotation, (std::vector<double>{0, 7, 20, 300, 1e10}));
  // Limits are split like the stiffnesses, 15 from the first component and 2 from the fifth.
  // Unlike there, nothing is added to the lists, and the zero limits are left out.
  EXPECT_EQ(lists.Force, (std::vector<double>{15}));
  EXPECT_EQ(lists.Moment, (std::vector<double>{2}));
}
