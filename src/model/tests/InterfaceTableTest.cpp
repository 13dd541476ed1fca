// The interface table: the line kinds of the lines that draw interfaces, the
// line -> interface index, base points and local systems by each axis rule,
// validation after element edits, deletion, splitting at a section, the
// quadrilaterals offered for new interfaces, and reading damaged flag blocks
// and interfaces naming records the file does not hold.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Two parallel lines 1 apart along y (1-2 and 3-4, running the same way),
// rungs 1-3 and 2-4, and a free line 5-6.
class InterfaceTableTest : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{0, 1, 0}, TVector3{4, 1, 0},
                              TVector3{0, 0, 5}, TVector3{0, 3, 5}})
      db.Nodes().AddNode(p, 0, true, 0);
    // The sides are ribs, a kind that Validate accepts for a side. The other three lines take
    // AddLine's default kind, so an interface kind found on them later comes from the interface
    // table.
    first = int32_t(fixture::AddLine(db, 1, 2, lkRib));
    second = int32_t(fixture::AddLine(db, 3, 4, lkRib));
    rung80 = int32_t(fixture::AddLine(db, 1, 3));
    rung84 = int32_t(fixture::AddLine(db, 2, 4));
    joining = int32_t(fixture::AddLine(db, 5, 6));
  }
  TDBInterfaceObj& faces() { return db.Interfaces(); }
  // Here the sides are line numbers. Lines[0] is the rung at the sides' first nodes (1-3) and
  // Lines[1] the one at their second nodes (2-4), the order in which the split and the candidate
  // search are checked too.
  int64_t AddLineInterface(uint8_t rule = iarGlobal) {
    TInterfaceRec r{};
    r.Kind = ikLines;
    r.Side1 = first;
    r.Side2 = second;
    r.Lines[0] = rung80;
    r.Lines[1] = rung84;
    r.AxisRule = rule;
    return faces().AddInterface(r);
  }
  // Here the sides are node numbers, and one line joins them. The position is a fraction of the
  // way from node 5 to node 6, or with distance set a length measured from node 5. The nodes are 3
  // apart, so 0.5 means y = 1.5 as a fraction, and 1.0 means y = 1 as a distance.
  int64_t AddNodeInterface(uint8_t rule, float position = 0.5f, bool distance = false) {
    TInterfaceRec r{};
    r.Kind = ikNodes;
    r.Side1 = 5;
    r.Side2 = 6;
    r.Lines[0] = joining;
    r.AxisRule = rule;
    r.Position = position;
    r.PositionIsDistance = distance ? 1 : 0;
    return faces().AddInterface(r);
  }
  static void ExpectNear(const TVector3& a, const TVector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
  }
  // Public, as the candidate cases change the model from plain lambdas that are no members of the
  // fixture.
  TKorvDataBase db;
  int32_t first = 0, second = 0, rung80 = 0, rung84 = 0, joining = 0;
};

}  // namespace

// The kinds and the index answer different questions. The drawn lines (both rungs, the joining
// line) change kind while a side stays a rib; the index finds a line interface by its sides and a
// node interface by its joining line, so a rung has an interface kind and yet gives 0.
TEST_F(InterfaceTableTest, LinesThatDrawInterfacesTakeTheirKindsAndTheIndexListsThem) {
  const int64_t lineFace = AddLineInterface();
  const int64_t nodeFace = AddNodeInterface(iarGlobal);
  EXPECT_EQ(db.Lines().GetKind(rung80), lkInterface1);
  EXPECT_EQ(db.Lines().GetKind(rung84), lkInterface1);
  EXPECT_EQ(db.Lines().GetKind(joining), lkInterface0);
  EXPECT_EQ(db.Lines().GetKind(first), lkRib);
  // The derived kinds survive the edge flags' rebuild.
  ASSERT_TRUE(db.ProcessChanges({ckLineFlags, ckLineElements}));
  EXPECT_EQ(db.Lines().GetKind(rung80), lkInterface1);
  EXPECT_EQ(db.Lines().GetKind(joining), lkInterface0);
  EXPECT_EQ(faces().FirstOfLine(first), lineFace);
  EXPECT_EQ(faces().FirstOfLine(second), lineFace);
  EXPECT_EQ(faces().FirstOfLine(joining), nodeFace);
  EXPECT_EQ(faces().FirstOfLine(rung80), 0);
  // The argument is a mask with one bit for each kind asked for: the bit of ikLines alone counts
  // one interface, both bits together count two.
  EXPECT_EQ(faces().CountOfKinds(1u << ikLines), 1);
  EXPECT_EQ(faces().CountOfKinds((1u << ikLines) | (1u << ikNodes)), 2);
  // A line added later is in the index at once, with no interface.
  fixture::AddLine(db, 1, 4);
  db.Lines().InvalidateInterfaceChain();
  EXPECT_EQ(faces().FirstOfLine(db.Lines().Count()), 0);
  EXPECT_EQ(faces().FirstOfLine(first), lineFace);
}

// Two interfaces are rewritten with one axis rule after another, and the record r carries its
// fields from step to step. A step added in between must set again whatever its rule reads, or it
// works with the references of the step before.
TEST_F(InterfaceTableTest, BasePointsAndLocalSystemsByRule) {
  // Node-to-node, nodes (0,0,5) and (0,3,5).
  const int64_t half = AddNodeInterface(iarGlobal, 0.5f);
  const int64_t oneOn = AddNodeInterface(iarGlobal, 1.0f, true);
  // A distance is not held to the length of the connection: 7 from node 5 lies at y = 7, well past
  // node 6 at y = 3.
  const int64_t far = AddNodeInterface(iarGlobal, 7.0f, true);
  TVector3 p;
  faces().GetBasePoint(half, p);
  ExpectNear(p, {0, 1.5, 5});
  faces().GetBasePoint(oneOn, p);
  ExpectNear(p, {0, 1, 5});
  faces().GetBasePoint(far, p);
  ExpectNear(p, {0, 7, 5});
  EXPECT_NEAR(faces().GetLength(half), 3, 1e-12);
  // Global axes wherever the interface lies, of either kind.
  const int64_t lineGlobal = AddLineInterface(iarGlobal);
  for (int64_t i : {half, lineGlobal}) {
    TLocalFrame m;
    faces().GetLocalSystem(i, m);
    ExpectNear(m[0], {1, 0, 0});
    ExpectNear(m[1], {0, 1, 0});
    ExpectNear(m[2], {0, 0, 1});
  }
  // By the geometry with a point reference on the global x side: x along
  // the connection, z towards the point.
  TReferenceRec ref{};
  ref.Kind = rkPoint;
  ref.P1 = {5, 0, 5};
  const int32_t point = int32_t(db.References().AddReference(ref));
  TInterfaceRec r = faces().Interface(half);
  r.AxisRule = iarGeometry;
  r.ZReference = point;
  faces().PutInterface(half, r);
  TLocalFrame m;
  faces().GetLocalSystem(half, m);
  // The base point is (0, 1.5, 5), so the reference point lies at (5, -1.5, 0) from it. Taking
  // away the part along x = (0, 1, 0) leaves (5, 0, 0), which gives z = (1, 0, 0), and y = z × x =
  // (0, 0, 1) completes a right-handed system.
  ExpectNear(m[0], {0, 1, 0});
  ExpectNear(m[2], {1, 0, 0});
  ExpectNear(m[1], {0, 0, 1});
  // By two nodes: x towards node 2, z towards node 3's side.
  r.AxisRule = iarNodes;
  r.AxisRef = 2;
  r.AxisRefZ = 6;
  faces().PutInterface(half, r);
  faces().GetLocalSystem(half, m);
  // Node 2 at (4, 0, 0) lies at (4, -1.5, -5) from the base point (0, 1.5, 5). The length of that
  // is the root of 43.25, about 6.58, and s is its inverse, which makes the axis a unit vector.
  const double s = 1 / std::sqrt(4.0 * 4.0 + 1.5 * 1.5 + 5.0 * 5.0);
  ExpectNear(m[0], {4 * s, -1.5 * s, -5 * s});
  // Line to line, relative to a line: x along the first line, z away from
  // the first line towards and past the second.
  r = faces().Interface(lineGlobal);
  r.AxisRule = iarLine;
  faces().PutInterface(lineGlobal, r);
  faces().GetLocalSystem(lineGlobal, m);
  ExpectNear(m[0], {1, 0, 0});
  ExpectNear(m[2], {0, 1, 0});
  TVector3 orient;
  faces().GetOrientationPoint(lineGlobal, orient);
  // The point lies at x = 2, the middle of the two lines, and at y = 2, which is 1 beyond the
  // second line in the direction of z.
  ExpectNear(orient, {2, 2, 0});
  // A rule the table does not know leaves the output as it was.
  r.AxisRule = 9;
  faces().PutInterface(lineGlobal, r);
  // No component of a unit axis can be 7, so finding it afterwards shows that the call did not
  // write there.
  TLocalFrame untouched{TVector3{7, 7, 7}, TVector3{}, TVector3{}};
  faces().GetLocalSystem(lineGlobal, untouched);
  EXPECT_EQ(untouched[0].x, 7);
}

// The node interface is added first, so it is number 1 whether or not the line interface behind it
// goes. That leaves two interfaces where the side's kind is allowed and one where it is not.
TEST_F(InterfaceTableTest, ValidateDeletesLineInterfacesWhoseSideBecameABarElement) {
  struct Case {
    uint8_t kind;
    bool stays;
  };
  const Case cases[] = {{lkTruss, false}, {lkBeam, false}, {lkSpring, false}, {lkGap, false},
                        {lkRib, true},    {lkPlain, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    faces().Clear();
    // The second side must be a rib again before the interface is added, since the pass before
    // left its own kind on the line. The kind under test is set afterwards, so that Validate meets
    // an interface that was sound when it was made.
    db.Lines().SetKind(second, lkRib);
    AddNodeInterface(iarGlobal);
    AddLineInterface();
    db.Lines().SetKind(second, c.kind);
    faces().Validate();
    EXPECT_EQ(faces().Count(), c.stays ? 2 : 1);
    EXPECT_EQ(faces().Interface(1).Kind, ikNodes);
    // The flag words are a list beside the records and must shrink with them, or later interfaces
    // would read the flags of their neighbours.
    EXPECT_EQ(faces().Flags().Count(), faces().Count());
  }
}

TEST_F(InterfaceTableTest, DeletionKeepsTheLinesAndRenumbersTheRest) {
  AddNodeInterface(iarGlobal);
  AddLineInterface();
  AddNodeInterface(iarGlobal, 0.25f);
  // Number 3 becomes number 2 when the middle one is deleted. The flag and the position 0.25 mark
  // it, and both must arrive at the new number.
  faces().SetFlag(3, kFlagsSavedSelection, true);
  const int64_t lines = db.Lines().Count();
  faces().DeleteInterfaces(2);
  ASSERT_EQ(faces().Count(), 2);
  EXPECT_FLOAT_EQ(faces().Interface(2).Position, 0.25f);
  EXPECT_TRUE(faces().HasFlag(2, kFlagsSavedSelection));
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(faces().FirstOfLine(first), 0);
  faces().SelectAll(true);
  // No interface has the number 0: with all of them selected, this call empties the table.
  faces().DeleteInterfaces(0);
  EXPECT_EQ(faces().Count(), 0);
}

TEST_F(InterfaceTableTest, DeletingWhatAnInterfaceNamesTakesItAndRenumbersTheOthers) {
  AddLineInterface();
  AddNodeInterface(iarGlobal);
  // Deleting the free node 6 takes the node interface and its line.
  db.Nodes().DeleteNodes(6);
  ASSERT_EQ(faces().Count(), 1);
  EXPECT_EQ(faces().Interface(1).Kind, ikLines);
  // Deleting line 1 (a side) takes the line interface.
  db.Lines().DeleteLines(first);
  EXPECT_EQ(faces().Count(), 0);
  // A deleted reference takes an interface that names it; later ones move down.
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = {0, 0, 1};
  db.References().AddReference(ref);
  ref.P2 = {0, 1, 0};
  db.References().AddReference(ref);
  const int32_t n1 = int32_t(db.Nodes().AddNode({9, 9, 9}, 0, true, 0));
  const int32_t n2 = int32_t(db.Nodes().AddNode({9, 9, 10}, 0, true, 0));
  TInterfaceRec r{};
  r.Kind = ikNodes;
  r.Side1 = n1;
  r.Side2 = n2;
  r.Lines[0] = int32_t(fixture::AddLine(db, n1, n2));
  r.AxisRule = iarReferences;
  r.ZReference = 1;
  // Two interfaces on the same nodes, differing in their reference alone. Deleting reference 1
  // takes the first of them; the second named reference 2, which has moved down to 1, and must
  // follow it.
  faces().AddInterface(r);
  r.ZReference = 2;
  faces().AddInterface(r);
  db.References().DeleteReferences(1);
  ASSERT_EQ(faces().Count(), 1);
  EXPECT_EQ(Val(faces().Interface(1).ZReference), 1);
}

// The cut is at x = 2. The first side is divided into x1 (1 to c1) and x2 (c1 to 2), the second
// into y1 (3 to c2) and y2 (c2 to 4), and m joins the two cut points as the new rung.
TEST_F(InterfaceTableTest, SplitAtASectionGivesOneInterfaceEachSideOfTheCut) {
  const int64_t i = AddLineInterface();
  const int32_t c1 = int32_t(db.Nodes().AddNode({2, 0, 0}, 0, true, 0));
  const int32_t c2 = int32_t(db.Nodes().AddNode({2, 1, 0}, 0, true, 0));
  const int32_t x1 = int32_t(fixture::AddLine(db, 1, c1)), x2 = int32_t(fixture::AddLine(db, c1, 2));
  const int32_t y1 = int32_t(fixture::AddLine(db, 3, c2)), y2 = int32_t(fixture::AddLine(db, c2, 4));
  const int32_t m = int32_t(fixture::AddLine(db, c1, c2));
  // The caller may name the other line as L: the sides follow the first side.
  faces().SplitAtSection(i, second, m, y1, y2, x1, x2);
  // The split adds two interfaces behind the old one, which stays in the table as number 1; the
  // new ones are numbers 2 and 3.
  ASSERT_EQ(faces().Count(), 3);
  const TInterfaceRec& a = faces().Interface(2);
  const TInterfaceRec& b = faces().Interface(3);
  EXPECT_EQ(Val(a.Side1), x1);
  EXPECT_EQ(Val(a.Side2), y1);
  EXPECT_EQ(a.Lines[0], rung80);
  EXPECT_EQ(a.Lines[1], m);
  EXPECT_EQ(Val(b.Side1), x2);
  EXPECT_EQ(Val(b.Side2), y2);
  // The second part starts with the old outer rung, not with the cut: in both new interfaces
  // Lines[0] is the rung taken over from the old one.
  EXPECT_EQ(b.Lines[0], rung84);
  EXPECT_EQ(db.Lines().GetKind(m), lkInterface1);
}

// The flag words are written apart from the records, so their count can differ from the two
// interfaces. None leaves both interfaces without flags, one serves the first interface, and five
// are cut down to two; the records themselves are read in full each time.
TEST_F(InterfaceTableTest, AFileWithTooFewOrTooManyFlagWordsIsRepairedOnReading) {
  AddLineInterface();
  AddNodeInterface(iarGlobal);
  faces().SetFlag(1, kFlagsSelected, true);
  for (const int flags : {0, 1, 5}) {
    SCOPED_TRACE(flags);
    TPackedFile file;
    file.Create();
    faces().SaveToPacked(file, kInterfaceBlock);
    const std::vector<uint16_t> words(size_t(flags), kFlagsSelected);
    // The size is given in bytes, two for each word: five words make 10.
    if (flags > 0) file.WriteBlock(kInterfaceFlagBlock, words.data(), int32_t(words.size() * 2));
    TKorvDataBase other;
    other.Create();
    other.Interfaces().LoadFromFile(file);
    ASSERT_EQ(other.Interfaces().Count(), 2);
    EXPECT_EQ(other.Interfaces().Flags().Count(), 2);
    EXPECT_EQ(other.Interfaces().HasFlag(1, kFlagsSelected), flags >= 1);
    EXPECT_EQ(other.Interfaces().Interface(2).Kind, ikNodes);
  }
}

// A damaged file may hold interfaces that name records its other tables do
// not: they go on opening, counted in the file's error list, and the others
// stay in their order.
TEST_F(InterfaceTableTest, InterfacesNamingMissingRecordsAreDroppedOnOpening) {
  struct Case {
    const char* name;
    std::function<void(TInterfaceRec&)> damage;
    int32_t dropped;
  };
  const Case cases[] = {
      {"sound, its axis along a line", [](TInterfaceRec& r) { r.AxisRule = iarLine, r.AxisRef = 5; }, 0},
      {"a node beyond the nodes", [](TInterfaceRec& r) { r.Side2 = 7; }, 1},
      {"no first node", [](TInterfaceRec& r) { r.Side1 = 0; }, 1},
      {"its line beyond the lines", [](TInterfaceRec& r) { r.Lines[0] = 6; }, 1},
      {"axis line beyond the lines", [](TInterfaceRec& r) { r.AxisRule = iarLine, r.AxisRef = 9; }, 1},
      {"axis node beyond the nodes", [](TInterfaceRec& r) { r.AxisRule = iarNodes, r.AxisRef = 1, r.AxisRefZ = 99; }, 1},
      {"a reference the model lacks", [](TInterfaceRec& r) { r.AxisRule = iarReferences, r.XReference = 1; }, 1},
      {"surfaces the model lacks", [](TInterfaceRec& r) { r.Kind = ikSurfaces, r.Side1 = r.Side2 = 1; }, 1},
      {"a negative axis surface", [](TInterfaceRec& r) { r.AxisRule = iarSurface, r.AxisRef = -3; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase model;
    model.Create();
    TPackedFile file;
    file.Create();
    // The database is shared by all the cases while the file and the model read are new, so the
    // interfaces of the case before have to go first.
    faces().Clear();
    AddNodeInterface(iarGlobal, 0.75f);
    // The damaged interface stands between two sound ones with positions of their own. After the
    // drop, the last one read must still be the one at 0.25.
    const int64_t damaged = AddNodeInterface(iarGlobal);
    AddNodeInterface(iarGlobal, 0.25f);
    TInterfaceRec r = faces().Interface(damaged);
    c.damage(r);
    faces().PutInterface(damaged, r);
    db.WriteSections(file, nullptr, kWholeModelMask, false);
    bool fixed = false;
    model.ReadSections(file, nullptr, kWholeModelMask, fixed, true);
    TDBInterfaceObj& read = model.Interfaces();
    ASSERT_EQ(read.Count(), 3 - c.dropped);
    int32_t reported = 0;
    for (int32_t k = 1; k <= model.Errors().Count(); ++k) {
      TErrorRec e;
      model.Errors().GetError(k, e);
      // An entry carries the number of interfaces dropped in its value, so the values are added up
      // instead of counting the entries.
      if (e.Id == kErrorBadInterfaces) reported += e.Value;
    }
    EXPECT_EQ(reported, c.dropped);
    // An empty text means that the fixture found no contradiction between the tables of the model
    // as read.
    EXPECT_EQ(fixture::Inconsistency(model), "");
    EXPECT_EQ(Val(read.Interface(read.Count()).Position), 0.25f);
  }
}

namespace {

// The lines 1-4 of the fixture (two ribs and two plain rungs) are selected;
// the listed nodes too; then the case's edit.
struct TCandidateCase {
  // Becomes part of the test's name, for which GoogleTest accepts letters, digits and underscores
  // but no spaces.
  const char* name;
  std::vector<int32_t> nodes;
  // Runs after the lines and nodes are selected, so it can take a selection back, and a line it
  // adds stays unselected. It may be null.
  std::function<void(InterfaceTableTest&)> edit;
  // Interface, first side, second side, rung at the first side's first node, the other rung.
  std::vector<std::array<int32_t, 5>> expected;
};

// The base fixture is a plain test without parameters, so the parameter comes in through
// WithParamInterface; the setup and the helpers are inherited.
class InterfaceCandidateTest : public InterfaceTableTest, public ::testing::WithParamInterface<TCandidateCase> {
 public:
  // The edits get the base class and cast down to reach this. The cast holds because the cases run
  // on this class alone.
  void AddSelectedInterface() { faces().SetFlag(AddLineInterface(), kFlagsSelected, true); }
};

}  // namespace

TEST_P(InterfaceCandidateTest, FindLineCandidates) {
  const TCandidateCase& c = GetParam();
  for (int64_t l = 1; l <= 4; ++l) db.Lines().SetFlag(l, kFlagsSelected, true);
  for (const int32_t n : c.nodes) db.Nodes().SetFlag(n, kFlagsSelected, true);
  if (c.edit) c.edit(*this);
  // The search must leave the selection of the lines as it found it. The state is taken after the
  // edit, which may itself change the selection, and is compared at the end; line l is at l - 1.
  std::vector<bool> selected;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) selected.push_back(db.Lines().HasFlag(l, kFlagsSelected));
  int steps = 0;
  db.OnProgressStep = [&](TKorvDataBase*) { ++steps; };
  const std::unique_ptr<TSwapFile> found = faces().FindLineCandidates();
  // One step of progress for each line of the model, counting those that are not selected and
  // those that an edit added.
  EXPECT_EQ(steps, db.Lines().Count());
  ASSERT_EQ(found->Count(), int64_t(c.expected.size()));
  for (size_t k = 0; k < c.expected.size(); ++k) {
    TInterfaceCandidate r;
    found->Get(int64_t(k + 1), &r);
    const std::array<int32_t, 5> got{r.Interface, r.Side1, r.Side2, r.StartRung, r.EndRung};
    EXPECT_EQ(got, c.expected[k]) << k;
    // The spare bytes are part of the stored record, so they must be zero and not whatever the
    // memory held.
    EXPECT_EQ(r.Unused[0] | r.Unused[1], 0);
  }
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) EXPECT_EQ(db.Lines().HasFlag(l, kFlagsSelected), selected[size_t(l - 1)]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceCandidateTest,
    ::testing::Values(
        TCandidateCase{"FirstLinesNodes", {1, 2}, nullptr, {{0, 1, 2, 3, 4}}},
        TCandidateCase{"SecondLinesNodes", {3, 4}, nullptr, {{0, 2, 1, 3, 4}}},
        TCandidateCase{"ThreeNodes", {1, 2, 3}, nullptr, {{0, 1, 2, 3, 4}}},
        TCandidateCase{"NoNode", {}, nullptr, {}},
        TCandidateCase{"EveryNode", {1, 2, 3, 4}, nullptr, {}},
        TCandidateCase{"ADiagonal", {1, 2}, [](InterfaceTableTest& t) { fixture::AddLine(t.db, 1, 4); }, {}},
        TCandidateCase{"ARungNotSelected", {1, 2},
                       [](InterfaceTableTest& t) { t.db.Lines().SetFlag(4, kFlagsSelected, false); }, {}},
        TCandidateCase{"ARungOnADomainEdge", {1, 2},
                       [](InterfaceTableTest& t) { fixture::AddDomain(t.db, {{1, 1}, {4, 1}, {2, 2}, {3, 2}}); }, {}},
        TCandidateCase{"ABeamSide", {1, 2},
                       [](InterfaceTableTest& t) { t.db.Lines().SetKind(2, lkBeam); }, {}},
        // The interface already between the two lines, listed once.
        TCandidateCase{"AnInterfaceOnTheLines", {1, 2},
                       [](InterfaceTableTest& t) { static_cast<InterfaceCandidateTest&>(t).AddSelectedInterface(); },
                       {{1, 1, 2, 3, 4}}},
        TCandidateCase{"ASelectedInterfaceWithoutSelectedNodes", {},
                       [](InterfaceTableTest& t) { static_cast<InterfaceCandidateTest&>(t).AddSelectedInterface(); },
                       {{1, 1, 2, 3, 4}}},
        TCandidateCase{"ASelectedInterfaceWithOneSelectedNode", {3},
                       [](InterfaceTableTest& t) { static_cast<InterfaceCandidateTest&>(t).AddSelectedInterface(); },
                       {}},
        TCandidateCase{"ASelectedInterfaceWhoseSecondLineHasTheNodes", {3, 4},
                       [](InterfaceTableTest& t) {
                         // Without an interface, an unselected rung rules the pair out, as in
                         // ARungNotSelected. Here the selected interface supplies its own rungs,
                         // so it is listed all the same, and nodes 3 and 4 put its second line
                         // first: 2, then 1.
                         static_cast<InterfaceCandidateTest&>(t).AddSelectedInterface();
                         t.db.Lines().SetFlag(4, kFlagsSelected, false);
                       },
                       {{1, 2, 1, 3, 4}}}),
    [](const ::testing::TestParamInfo<TCandidateCase>& info) { return std::string(info.param.name); });
