/*
 * Checks how selected lines lead to line supports and bar beds, on a small model built afresh for
 * each test. The fixture helpers write elements, domains, supports and beds straight into the
 * database; the tests then flag lines as selected and call the functions under test. The selection
 * flags are the shared state: survey and apply get no list of lines, so the flags must be set
 * first, and NormaliseLineSelection runs where supports must follow their lines or unusable lines
 * must drop out. Bar beds live in the line's own attributes, while the other supports are records
 * in a separate table.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "edit/elements/LineSupportEdit.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "model/domains/DBRegioObj.h"

using geomtest::NodeAt;

namespace {

// The byte count comes from the destination, so Stiffness must stay a true array of at most six
// doubles; a pointer or a longer array would make the copy wrong.
void LineStiffnessFields(TSupportInput& in, const std::array<double, 6>& k) {
  std::memcpy(in.Working.Stiffness, k.data(), sizeof in.Working.Stiffness);
}

class LineSupportModel : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    db.UndoManager().Clear();
  }
  // Returns the line already joining the two nodes, if there is one, and the given kind is then
  // ignored. Later calls can thus fetch an edge that a shape has already made.
  int32_t Line(double x1, double y1, double x2, double y2, uint8_t kind) {
    const int32_t a = NodeAt(db, x1, y1), b = NodeAt(db, x2, y2);
    if (const int32_t l = db.Lines().FindLineAt(a, b)) return l;
    return int32_t(fixture::AddLine(db, a, b, kind));
  }
  // A unit square element of the kind at (x0, 0); its bottom edge.
  int32_t Element(double x0, uint8_t kind) {
    // The edges run head to tail, bottom, right, top, left, in step with the corner nodes below.
    // Tests fetch the right edge of the element at 0 again with Line(1, 0, 1, 1, ...).
    const int32_t e[4] = {Line(x0, 0, x0 + 1, 0, lkElementEdge), Line(x0 + 1, 0, x0 + 1, 1, lkElementEdge),
                          Line(x0 + 1, 1, x0, 1, lkElementEdge), Line(x0, 1, x0, 0, lkElementEdge)};
    fixture::AddSurface(db, {NodeAt(db, x0, 0), NodeAt(db, x0 + 1, 0), NodeAt(db, x0 + 1, 1), NodeAt(db, x0, 1)},
                        {e[0], e[1], e[2], e[3]}, kind, 1, 0.2f);
    return e[0];
  }
  // A domain over a square of plain lines at (x0, 10); its bottom line.
  int32_t Domain(double x0) {
    const int32_t e[4] = {Line(x0, 10, x0 + 2, 10, lkPlain), Line(x0 + 2, 10, x0 + 2, 12, lkPlain),
                          Line(x0 + 2, 12, x0, 12, lkPlain), Line(x0, 12, x0, 10, lkPlain)};
    fixture::AddDomain(db, {{e[0], 1}, {e[1], 1}, {e[2], 1}, {e[3], 1}}, ekPlate);
    return e[0];
  }
  void Select(int32_t l, bool on = true) { db.Lines().SetFlag(l, kFlagsSelected, on); }
  // Adds the record directly, without the apply function, with one value in all six components and
  // the line's first node as its node. The result is the record's number, as SetFlag and Support
  // take it.
  int32_t Support(int32_t line, uint8_t kind, double k, bool selected = false) {
    TSupportRec r{};
    for (int c = 0; c < 6; ++c) r.Stiffness[c] = k;
    r.Node = db.Lines().Line(line).N1;
    r.Kind = kind;
    r.Ref = line;
    const int32_t i = int32_t(db.Supports().AddSupport(r));
    db.Supports().SetFlag(i, kFlagsSelected, selected);
    return i;
  }
  // Reads the whole attribute record, changes the bed in the local copy and puts it back, so the
  // store changes at PutAttr and the line's other attributes survive.
  void Bed(int32_t line, float k) {
    TLineAttrRec a = db.Lines().Attr(line);
    TBarBed bed;
    bed.Stiffness[0] = bed.Stiffness[1] = bed.Stiffness[2] = k;
    PutBarBed(a, bed);
    db.Lines().PutAttr(line, a);
  }
  // Mode stays at its default here, where the modify cases set it to 1, and each stiffness field
  // gets a value.
  static TSupportInput Define(uint8_t kind, double k) {
    TSupportInput in;
    in.Working.Kind = kind;
    for (int c = 0; c < 6; ++c) in.Working.Stiffness[c] = k;
    in.Behaviour.fill(1);
    return in;
  }
  std::vector<std::string> Table() {
    std::vector<std::string> out;
    for (int64_t i = 1; i <= db.Supports().Count(); ++i) {
      const TSupportRec r = db.Supports().Support(i);
      out.push_back(std::to_string(r.Ref) + ":" + std::to_string(r.Kind) + "=" + std::to_string(int64_t(r.Stiffness[0])));
    }
    return out;
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(LineSupportModel, TheTypesFollowTheSelectedLines) {
  const int32_t edge = Element(0, ekPlate);
  const int32_t membraneEdge = Element(5, ekPlaneStress);
  const int32_t contour = Domain(0);
  const int32_t beam = Line(20, 0, 25, 0, lkBeam);
  // These two points already carry the left edge of the first element, so Line returns that edge
  // and lkRib has no effect.
  const int32_t rib = Line(0, 1, 0, 0, lkRib);  // ribs are not made here; kind alone
  (void)rib;
  struct Case {
    const char* name;
    std::vector<int32_t> lines;
    // Indexed by type: 0 global, 1 bed, 2 edge. defineType uses the same numbers, with -1 when no
    // type is left.
    std::array<bool, 3> allowed;
    int32_t defineType;
    bool define;
  };
  const Case cases[] = {
      {"an element edge: global and edge", {edge}, {true, false, true}, 2, true},
      {"a membrane's edge starts global", {membraneEdge}, {true, false, true}, 0, true},
      {"a domain's plain contour line is an edge", {contour}, {true, false, true}, 2, true},
      {"a beam: the bed only", {beam}, {false, true, false}, 1, true},
      {"a beam and an edge: nothing in common", {beam, edge}, {false, false, false}, -1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db.SelectAll(false);
    for (const int32_t l : k.lines) Select(l);
    NormaliseLineSelection(db, {});
    // A type is allowed if all selected lines can take it: the beam offers 1, the edge 0 and 2, so
    // together nothing remains and the mode becomes 2.
    const TLineSupportSurvey s = SurveyLineSupports(db);
    EXPECT_EQ(s.AllowedTypes, k.allowed);
    EXPECT_EQ(s.DefineType, k.defineType);
    EXPECT_EQ(s.DefineEnabled, k.define);
    EXPECT_EQ(s.Mode, k.define ? 0 : 2);
  }
  // Hidden surfaces and domains make no edge.
  const std::vector<bool> none(10, false);
  EXPECT_EQ(LineTypeFlags(db, contour, {&none, &none}), 0);
  // 5 is bit 0 plus bit 2, global and edge, the same pair the survey allowed for this contour.
  EXPECT_EQ(LineTypeFlags(db, contour, {}), 5);
}

TEST_F(LineSupportModel, AGlobalSupportConvertsTheEdgeSupportOfTheLine) {
  const int32_t edge = Element(0, ekPlate);
  const int32_t other = Line(1, 0, 1, 1, lkElementEdge);
  Support(edge, skLineEdge, 3);
  Select(edge);
  Select(other);
  NormaliseLineSelection(db, {});
  EXPECT_TRUE(db.Supports().HasFlag(1, kFlagsSelected)) << "the support of a selected line is selected";
  // Normalising has just selected the support. Clearing its flag again makes the apply find it
  // through its line, not through its own selection.
  db.Supports().SetFlag(1, kFlagsSelected, false);
  const TElementApplyResult r = ApplyLineSupports(db, Define(skLineGlobal, 9));
  EXPECT_TRUE(r.Changed);
  // One support is converted and one added. The converted record keeps place 1 and the new one
  // follows as 2, which is why record 2 is read below.
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(Table(), (std::vector<std::string>{std::to_string(edge) + ":5=9", std::to_string(other) + ":5=9"}));
  const TSupportRec added = db.Supports().Support(2);
  EXPECT_EQ(Val(added.Surface[0]), 1) << "the bordering element is recorded";
  EXPECT_EQ(Val(added.Node), db.Lines().Line(other).N1);
  // Equal values again: nothing changes.
  EXPECT_FALSE(ApplyLineSupports(db, Define(skLineGlobal, 9)).Changed);
  // And back to the edge type.
  ApplyLineSupports(db, Define(skLineEdge, 9));
  EXPECT_EQ(Table(), (std::vector<std::string>{std::to_string(edge) + ":6=9", std::to_string(other) + ":6=9"}));
}

TEST_F(LineSupportModel, PlainLinesThatBorderNothingAreDroppedAndTheBedTypeTouchesOnlyBars) {
  const int32_t plain = Line(0, 5, 3, 5, lkPlain);
  const int32_t beam = Line(20, 0, 25, 0, lkBeam), rib = Line(30, 0, 35, 0, lkRib);
  const int32_t truss = Line(40, 0, 45, 0, lkTruss);
  Select(plain);
  NormaliseLineSelection(db, {});
  // With the flag dropped, the apply that follows has no line to work on and adds no support.
  EXPECT_FALSE(db.Lines().HasFlag(plain, kFlagsSelected));
  EXPECT_FALSE(ApplyLineSupports(db, Define(skLineGlobal, 9)).Changed);
  EXPECT_EQ(db.Supports().Count(), 0);
  for (const int32_t l : {beam, rib, truss}) Select(l);
  TSupportInput in = Define(kSupportBarBed, 500);
  in.Working.Limit[1] = 12;
  // Input and bed number the behaviours differently: 3 is stored as 1, while 2 stays 2.
  in.Behaviour = {3, 2, 1, 0, 0, 0};
  const TElementApplyResult r = ApplyLineSupports(db, in);
  // The beam and the rib are counted; the truss is selected too but takes no bed.
  EXPECT_EQ(r.Count, 2);
  for (const int32_t l : {beam, rib}) {
    const TBarBed bed = BarBedOf(db, l);
    EXPECT_EQ(bed.Stiffness[2], 500);
    EXPECT_EQ(bed.Limit[1], 12);
    EXPECT_EQ(bed.Behaviour[0], 1) << "tension only";
    EXPECT_EQ(bed.Behaviour[1], 2) << "compression only";
  }
  EXPECT_FALSE(BarBedOf(db, truss).Any());
  EXPECT_EQ(db.Supports().Count(), 0);
  // Modify: the bed of each selected bar; an unticked field keeps its own value.
  Bed(rib, 700);
  TSupportInput mod;
  mod.Mode = 1;
  mod.Working.Kind = kSupportBarBed;
  // -1 stands for an unticked field. The beam's 500 and the rib's 700 in component 0 therefore
  // stay, while the rib's component 1 goes from 700 to 40.
  LineStiffnessFields(mod, {-1, 40, -1, -1, -1, -1});
  for (int c = 0; c < 6; ++c) mod.Working.Limit[c] = -1;
  EXPECT_TRUE(ApplyLineSupports(db, mod).Changed);
  EXPECT_EQ(BarBedOf(db, beam).Stiffness[0], 500);
  EXPECT_EQ(BarBedOf(db, rib).Stiffness[0], 700);
  EXPECT_EQ(BarBedOf(db, rib).Stiffness[1], 40);
}

TEST_F(LineSupportModel, TheSurveyFoldsBedsAndSupportsAndChoosesTheMode) {
  const int32_t edge = Element(0, ekPlate), edge2 = Line(1, 0, 1, 1, lkElementEdge);
  const int32_t beam = Line(20, 0, 25, 0, lkBeam), beam2 = Line(30, 0, 35, 0, lkBeam);
  struct Case {
    const char* name;
    std::vector<int32_t> lines;
    // 0 is global, 1 bed, 2 edge and 3 a mix; for a mix commonType is -1.
    uint8_t commonKind;
    // Mode 1 is modify, 0 define and 2 neither. Two edges with different supports have nothing in
    // common to modify but can both take a new one; a beam and an edge share no type, so defining
    // is out as well.
    int32_t mode, commonType;
  };
  Bed(beam, 100);
  Bed(beam2, 200);
  Support(edge, skLineGlobal, 5);
  Support(edge2, skLineEdge, 5);
  const Case cases[] = {
      {"beds", {beam, beam2}, 1, 1, 1},
      {"a global support", {edge}, 0, 1, 0},
      {"an edge support", {edge2}, 2, 1, 2},
      {"both kinds: define only", {edge, edge2}, 3, 0, -1},
      {"a bed and a support: neither", {beam, edge}, 3, 2, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db.SelectAll(false);
    for (const int32_t l : k.lines) Select(l);
    NormaliseLineSelection(db, {});
    const TLineSupportSurvey s = SurveyLineSupports(db);
    EXPECT_EQ(s.CommonKind, k.commonKind);
    EXPECT_EQ(s.Mode, k.mode);
    EXPECT_EQ(s.CommonType, k.commonType);
  }
  db.SelectAll(false);
  Select(beam);
  Select(beam2);
  const TLineSupportSurvey s = SurveyLineSupports(db);
  // The beds hold 100 and 200, so there is no common value and -1 says so. The -2 below is a
  // different mark: both beds agree in having no limit.
  EXPECT_EQ(s.CommonBedStiffness[0], -1);
  EXPECT_EQ(s.BedCount, 2);
  EXPECT_EQ(s.CommonBedLimit[0], -2) << "no limit shows empty";
}

TEST_F(LineSupportModel, RigidBodyLinesGiveTheMessageOfTheirShare) {
  const int32_t a = Line(20, 0, 25, 0, lkBeam), b = Line(30, 0, 35, 0, lkBeam);
  db.Lines().PutFpAttrValue(a, 1);
  struct Case {
    const char* name;
    std::vector<int32_t> lines;
    bool support;
    int32_t message;
  };
  const Case cases[] = {
      {"one of two rigid", {a, b}, false, 3},
      {"all rigid, nothing else", {a}, false, 1},
      {"all rigid with a support", {a}, true, 2},
      {"none rigid", {b}, false, 0},
  };
  const int32_t edge = Element(50, ekPlate);
  const int32_t sup = Support(edge, skLineGlobal, 5);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db.SelectAll(false);
    for (const int32_t l : k.lines) Select(l);
    // The support sits on an element edge that stays unselected, and normalising is left out, so
    // this flag alone decides between messages 1 and 2 for line a.
    db.Supports().SetFlag(sup, kFlagsSelected, k.support);
    EXPECT_EQ(SurveyLineSupports(db).RigidMessage, k.message);
  }
}

TEST_F(LineSupportModel, TheBedListKeepsOneValueWithinHalfAUnit) {
  const int32_t a = Line(20, 0, 25, 0, lkBeam), b = Line(30, 0, 35, 0, lkBeam), c = Line(40, 0, 45, 0, lkRib);
  Bed(a, 1e4f + 0.3f);
  Bed(b, 250.f);
  Bed(c, 250.25f);
  const int32_t edge = Element(0, ekPlate);
  const int32_t s = Support(edge, skLineGlobal, 7);
  TSupportRec r = db.Supports().Support(s);
  r.Limit[0] = 3;
  r.Limit[5] = 4;
  db.Supports().PutSupport(s, r);
  const TLineSupportLists lists = LineSupportValueLists(db);
  // 10000.3 folds into 10000 and 250.25 into 250, which leaves three entries in rising order.
  EXPECT_EQ(lists.BedStiffness, (std::vector<double>{0, 250, 1e4}));
  // No support here holds 0 or 1e5; both are listed regardless, around the 7 that the support
  // brings.
  EXPECT_EQ(lists.Stiffness, (std::vector<double>{0, 7, 1e5}));
  // Limit 0 goes to the force list and limit 5 to the moment list; the components left without a
  // limit add no entry.
  EXPECT_EQ(lists.Force, (std::vector<double>{3}));
  EXPECT_EQ(lists.Moment, (std::vector<double>{4}));
  EXPECT_EQ(IndexInValueList(lists.BedStiffness, 1e4 + 0.3, kLineStiffnessTolerance), 2);
}

TEST_F(LineSupportModel, TheZeroCheckCountsSupportsAndBedsAgainstTheSelectedLines) {
  const int32_t edge = Element(0, ekPlate), edge2 = Line(1, 0, 1, 1, lkElementEdge);
  const int32_t a = Support(edge, skLineGlobal, 0, true), b = Support(edge2, skLineGlobal, 5, true);
  TSupportRec r = db.Supports().Support(a);
  // Support a is now zero except in component 4, so a modify that clears this component leaves it
  // with no stiffness at all.
  r.Stiffness[4] = 2;
  db.Supports().PutSupport(a, r);
  (void)b;
  Select(edge);
  Select(edge2);
  TSupportInput in;
  in.Mode = 1;
  // Component 4 goes to 0 and the rest keep their values: a becomes all zero, b still has 5 in the
  // other five. That gives one zero support out of two.
  LineStiffnessFields(in, {-1, -1, -1, -1, 0, -1});
  TZeroStiffness z = LineZeroStiffness(db, in);
  EXPECT_EQ(z.Text, 1714);
  EXPECT_EQ(z.Selected, 2);
  EXPECT_EQ(z.Zero, 1);
  // With 0 in each field both supports end up zero, which has its own text; the same zeros as a
  // definition give a third one.
  LineStiffnessFields(in, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(LineZeroStiffness(db, in).Text, 1712);
  in.Mode = 0;
  EXPECT_EQ(LineZeroStiffness(db, in).Text, 1710);
}
