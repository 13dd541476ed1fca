/*
 * Checks what goes along when nodes and lines are copied or moved by a point transform: supports,
 * loads, references, elements, domains, interfaces, dimensions and rigid bodies. A copy takes two
 * steps: CopyGeometry makes or reuses the target nodes and lines and returns maps from source to
 * copy, then TCopyAttached uses these maps to carry the data, with gathered loads as a separate
 * call after Run. A move goes through TMoveAttached, which pins orientations, moves the nodes and
 * then updates what hangs on them. The results are read back from one database by ids that start
 * at 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit/geometry/TransformEngine.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "foundation/stores/FlagsObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/KvTyp01.h"
#include "model/surfaces/DBFeluletObj.h"

using geomtest::LineBetween;
using geomtest::NodeAt;

namespace {

TPointTransform Translation(double dx, double dy, double dz = 0) {
  // The tool tag travels with the function because the engine treats references differently by
  // tool: scaling leaves them alone, while a turn maps them. Capturing by value keeps the offsets
  // valid after this function has returned.
  return {TTransformTool::Translate, [=](const TVector3& p) { return TVector3{p.x + dx, p.y + dy, p.z + dz}; }};
}
// A quarter turn about the global Z axis through the origin.
TPointTransform QuarterTurn() {
  // Sends (1, 0, 0) to (0, 1, 0) and (0, 1, 0) to (-1, 0, 0); z is left as it is.
  return {TTransformTool::Rotate, [](const TVector3& p) { return TVector3{-p.y, p.x, p.z}; }};
}
TPointTransform Scaling(double f) {
  // Scales about the origin, so a beam from x = 1 to 5 copied with f = 3 lands on x = 3 to 15.
  return {TTransformTool::Scale, [=](const TVector3& p) { return TVector3{p.x * f, p.y * f, p.z * f}; }};
}

class TransformEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.ModelSettings.EditTolerance = 0.001;
  }
  // Returns a snapshot of the ids. Nodes added by a later copy are not in it, so a list taken
  // beforehand names only the source.
  std::vector<int32_t> AllNodes() {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= db.Nodes().Count(); ++i) v.push_back(int32_t(i));
    return v;
  }
  std::vector<int32_t> AllLines() {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) v.push_back(int32_t(i));
    return v;
  }
  // One copy of the whole model with its data.
  TCopyMaps CopyAll(const TPointTransform& t) {
    // Both lists have to be taken before CopyGeometry, which adds nodes and lines; taken
    // afterwards they would name the copies as sources too.
    const auto nodes = AllNodes(), lines = AllLines();
    TCopyMaps m = CopyGeometry(db, t, nodes, lines);
    // Run reads the maps to find the target of each node and line, so it can only follow
    // CopyGeometry with the same transform and lists.
    TCopyAttached(db, t).Run(m, nodes, lines, TCopyOptions{});
    return m;
  }
  // An empty list stands for the whole model, so this helper cannot be used to move nothing.
  void MoveAll(const TPointTransform& t, std::vector<int32_t> nodes = {}) {
    if (nodes.empty()) nodes = AllNodes();
    TMoveAttached move(db, t);
    // The order matters: a default orientation has to be pinned while the nodes are still in their
    // old places, as it can't be read from the moved ones, and the update needs the new positions.
    move.PinOrientations(nodes);
    move.MoveNodes(nodes);
    move.UpdateAfterMove(nodes);
  }
  int32_t Reference(const TVector3& p, const TVector3& d) {
    TReferenceRec r{};
    r.Kind = rkVector;
    // P1 is a position and P2 a direction, not a second point, which is why a later test can give
    // both the same coordinates.
    r.P1 = p;
    r.P2 = d;
    return int32_t(db.References().AddReference(r));
  }
  TReferenceRec RefRec(int64_t i) {
    TReferenceRec r{};
    db.References().GetReference(i, r);
    return r;
  }
  void SetZReference(int32_t line, int32_t ref) {
    TLineAttrRec a;
    // The attributes are read first so that writing them back changes the reference and nothing
    // else.
    db.Lines().GetAttr(line, a);
    a.ZReference = ref;
    db.Lines().PutAttr(line, a);
  }
  int32_t ZRef(int64_t line) { return Val(db.Lines().Attr(line).ZReference); }
  std::vector<TTeherRec> LoadsOn(int32_t entity, uint8_t kind) {
    std::vector<TTeherRec> out;
    // Both fields are needed: the entity number alone is ambiguous, because the kind decides which
    // table it points into. In Frame, entity 1 of kind 5 is a line, while entity 3 of kind 30 is a
    // support.
    for (const TTeherRec& r : fixture::AllLoads(db))
      if (r.Entity == entity && r.Kind == kind) out.push_back(r);
    return out;
  }
  // A frame: a beam (a structural member) with a nodal support at each end, a load on the beam
  // and on a node, and a rib with a line support and its displacement.
  void Frame() {
    const int32_t beam = LineBetween(db, 0, 0, 10, 0, lkBeam);
    db.Members().Add(&beam, 0);
    LineBetween(db, 0, 0, 0, 3, lkRib);
    for (int32_t node : {NodeAt(db, 0, 0), NodeAt(db, 10, 0)}) {
      TSupportRec s{};
      s.Kind = skGlobal;
      s.Node = node;
      s.Stiffness[0] = 1e10;
      db.Supports().AddSupport(s);
    }
    TSupportRec ls{};
    ls.Kind = skLineGlobal;
    ls.Ref = 2;
    db.Supports().AddSupport(ls);
    db.Loads().AddLoad(fixture::MakeLoad(1, beam, 5));
    db.Loads().AddLoad(fixture::MakeLoad(1, NodeAt(db, 10, 0), 1));
    db.Loads().AddLoad(fixture::MakeLoad(1, 3, 30));  // displacement of the line support
  }
  struct TCounts {
    int64_t nodes, lines, supports, loads, references;
    // The defaulted comparison covers all five counts, so one EXPECT_EQ catches a change in any of
    // them.
    bool operator==(const TCounts&) const = default;
  };
  TCounts Counts() {
    return {db.Nodes().Count(), db.Lines().Count(), db.Supports().Count(), db.Loads().Count(),
            db.References().Count()};
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(TransformEngineTest, ATranslationByZeroCreatesNothing) {
  Frame();
  const TCounts before = Counts();
  const std::string image = fixture::TablesImage(db);
  // Each node lands on itself, so each target already exists. The counts show that nothing was
  // added, the image that nothing stored was altered either.
  CopyAll(Translation(0, 0));
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(fixture::Difference(image, fixture::TablesImage(db)), "");
}

TEST_F(TransformEngineTest, CopyingTwiceOntoOnePlaceReusesAndOverwrites) {
  Frame();
  const TCounts before = Counts();
  CopyAll(Translation(0, 5));
  // The copy carries the beam, its supports and its loads.
  EXPECT_EQ(db.Nodes().Count(), 2 * before.nodes);
  EXPECT_EQ(db.Lines().Count(), 2 * before.lines);
  EXPECT_EQ(db.Supports().Count(), 2 * before.supports);
  EXPECT_EQ(db.Loads().Count(), 2 * before.loads);
  // The copy is found by its place, since NodeAt gives the node the copy made at those
  // coordinates.
  const int32_t copyBeam = db.Lines().FindLineAt(NodeAt(db, 0, 5), NodeAt(db, 10, 5));
  ASSERT_GT(copyBeam, 0);
  EXPECT_EQ(db.Lines().GetKind(copyBeam), lkBeam);
  EXPECT_EQ(db.Members().Count(), 2);
  // Member 1 is the source beam's, so the copied beam has to name a new member and not share the
  // old one.
  EXPECT_EQ(db.Lines().GetMember(copyBeam), 2);
  // The line support's displacement load follows its support.
  const int64_t copySupport = db.Supports().FindLineSupport(db.Lines().FindLineAt(NodeAt(db, 0, 5), NodeAt(db, 0, 8)));
  ASSERT_GT(copySupport, 0);
  // This load names a support and not a line, so it is found here only if its entity was changed
  // to the new support's id.
  EXPECT_EQ(LoadsOn(int32_t(copySupport), 30).size(), 1u);

  // The source's support changes; a second copy onto the same place
  // overwrites the copy's instead of adding one.
  TSupportRec s;
  db.Supports().GetSupport(1, s);
  // Frame gave 1e10 here, so the new value tells an overwritten support from one left over from
  // the first copy.
  s.Stiffness[0] = 123;
  db.Supports().PutSupport(1, s);
  const int64_t supports = db.Supports().Count(), nodes = db.Nodes().Count(), lines = db.Lines().Count();
  // Only the ids of the source are listed. AllNodes would include the first copy by now and lay a
  // further one at y = 10.
  std::vector<int32_t> gathered{1, 2, 3}, gatheredLines{1, 2};
  const auto t = Translation(0, 5);
  TCopyMaps m = CopyGeometry(db, t, gathered, gatheredLines);
  TCopyAttached(db, t).Run(m, gathered, gatheredLines, TCopyOptions{});
  EXPECT_EQ(db.Nodes().Count(), nodes);
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(db.Supports().Count(), supports);
  EXPECT_EQ(db.Members().Count(), 2);
  const int64_t onCopy = db.Supports().FindNodeSupport(NodeAt(db, 0, 5));
  ASSERT_GT(onCopy, 0);
  // The support count did not change, yet the value is the source's new one: the existing support
  // was rewritten.
  EXPECT_EQ(Val(db.Supports().Support(onCopy).Stiffness[0]), 123);
}

TEST_F(TransformEngineTest, ABeamCopiedReversedSwapsItsReleasesAndMirrorsItsLoads) {
  // Stored from the node at x = 0 (node 2) to the node at x = 10 (node 1):
  // its copy comes out with descending end nodes and is stored the other way.
  const int32_t right = NodeAt(db, 10, 0), left = NodeAt(db, 0, 0);
  // The node at x = 10 was created first and has the lower id, so this line runs from id 2 to id
  // 1. The copies get their ids in the same order, 3 at x = 10 and 4 at x = 0, and the new line is
  // stored from 3 to 4.
  const int32_t beam = int32_t(fixture::AddLine(db, left, right, lkBeam));
  TLineAttrRec a;
  db.Lines().GetAttr(beam, a);
  a.Beam.Ends[0][5].Connection = 1;  // released about z at x = 0
  db.Lines().PutAttr(beam, a);
  TTeherRec load = fixture::MakeLoad(1, beam, 4);
  SetLoadSingle(load, 58, 1);
  SetLoadSingle(load, 62, 3);
  SetLoadSingle(load, 9, 5);   // value at the start
  SetLoadSingle(load, 33, 7);  // value at the end
  db.Loads().AddLoad(load);

  const TCopyMaps m = CopyAll(Translation(0, 5));
  // Checked first, as the expectations below hold only for a copy that is stored the other way
  // round.
  ASSERT_TRUE(m.IsReversed(beam));
  const int32_t copy = m.LineOf(beam);
  const TLineNodeRec ends = db.Lines().Line(copy);
  TVector3 first;
  db.Nodes().GetCoord(ends.N1, first);
  EXPECT_DOUBLE_EQ(first.x, 10);
  // The release stays at x = 0, now the second stored end.
  EXPECT_EQ(Val(db.Lines().Attr(copy).Beam.Ends[1][5].Connection), 1);
  EXPECT_EQ(Val(db.Lines().Attr(copy).Beam.Ends[0][5].Connection), 0);
  const auto loads = LoadsOn(copy, 4);
  ASSERT_EQ(loads.size(), 1u);
  // The two positions are measured from the start of a beam 10 long. Seen from the other end, 1
  // and 3 become 10 - 1 = 9 and 10 - 3 = 7, and they also change places to stay in ascending
  // order.
  EXPECT_FLOAT_EQ(LoadSingle(loads[0], 58), 7);
  EXPECT_FLOAT_EQ(LoadSingle(loads[0], 62), 9);
  // The end values change places along with the positions: 5 at the old start is now at the end,
  // and 7 at the old end is now at the start.
  EXPECT_FLOAT_EQ(LoadSingle(loads[0], 9), 7);
  EXPECT_FLOAT_EQ(LoadSingle(loads[0], 33), 5);
}

TEST_F(TransformEngineTest, OneKindThreeLoadPerCaseOnTheCopy) {
  fixture::AddLoadCases(db, 2);
  const int32_t beam = LineBetween(db, 0, 0, 10, 0, lkBeam);
  const int32_t target = LineBetween(db, 0, 5, 10, 5, lkBeam);
  // One load in each of the two cases, so that one can be refused and the other accepted in the
  // same copy.
  for (int32_t c : {1, 2}) db.Loads().AddLoad(fixture::MakeLoad(c, beam, 3));
  db.Loads().AddLoad(fixture::MakeLoad(1, target, 23));  // case 1 already taken on the target
  const auto t = Translation(0, 5);
  std::vector<int32_t> nodes{1, 2}, lines{beam};
  TCopyMaps m = CopyGeometry(db, t, nodes, lines);
  // The shifted beam falls on a line that is already there, so the copy has to deal with the loads
  // that line carries.
  ASSERT_EQ(m.LineOf(beam), target);
  TCopyAttached(db, t).Run(m, nodes, lines, TCopyOptions{});
  const auto kind3 = LoadsOn(target, 3);
  ASSERT_EQ(kind3.size(), 1u);
  // The kind 23 load in case 1 keeps the kind 3 load of that case off the target; case 2 was free.
  EXPECT_EQ(Val(kind3[0].Case), 2);
}

TEST_F(TransformEngineTest, ReferencesFollowTheCopy) {
  const int32_t beam = LineBetween(db, 1, 0, 5, 0, lkBeam);
  const int32_t ref = Reference({1, 0, 0}, {0, 1, 0});
  SetZReference(beam, ref);
  TSupportRec s{};
  s.Kind = skByReference;
  s.Node = 1;
  s.Ref = ref;
  db.Supports().AddSupport(s);
  {
    SCOPED_TRACE("a turn maps the reference once for all its users");
    const TCopyMaps m = CopyAll(QuarterTurn());
    const int32_t copied = ZRef(m.LineOf(beam));
    // A higher id than the source's means that a new reference was made and the old one was not
    // reused.
    ASSERT_GT(copied, ref);
    const TReferenceRec r = RefRec(copied);
    EXPECT_NEAR(TVector3(r.P1).y, 1, 1e-12);
    EXPECT_NEAR(TVector3(r.P2).x, -1, 1e-12);
    // The beam and the support shared one reference before the copy, and they have to share the
    // one mapped reference after it.
    EXPECT_EQ(Val(db.Supports().Support(db.Supports().FindReferenceSupport(m.NodeOf(1), copied)).Ref), copied);
  }
  {
    SCOPED_TRACE("scaling keeps every reference index");
    const int64_t refs = db.References().Count();
    const TCopyMaps m = CopyAll(Scaling(3));
    EXPECT_EQ(ZRef(m.LineOf(beam)), ref);
    EXPECT_EQ(db.References().Count(), refs);
  }
  {
    SCOPED_TRACE("a translation turns nothing and needs no new reference");
    const int32_t plain = LineBetween(db, 0, 20, 0, 30, lkBeam);
    const int64_t refs = db.References().Count();
    const TCopyMaps m = CopyAll(Translation(100, 0));
    // Zero means no reference. The beam had none, and a shift leaves its default orientation
    // valid, so none is made up for it.
    EXPECT_EQ(ZRef(m.LineOf(plain)), 0);
    EXPECT_EQ(db.References().Count(), refs);
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(TransformEngineTest, SurfaceElementsAreCopiedOnceWithTheirLoads) {
  const int32_t e1 = LineBetween(db, 0, 0, 2, 0, lkPlainEdge), e2 = LineBetween(db, 2, 0, 2, 2, lkPlainEdge),
                e3 = LineBetween(db, 2, 2, 0, 2, lkPlainEdge), e4 = LineBetween(db, 0, 2, 0, 0, lkPlainEdge);
  const int64_t plate = fixture::AddSurface(db, {NodeAt(db, 0, 0), NodeAt(db, 2, 0), NodeAt(db, 2, 2), NodeAt(db, 0, 2)},
                                            {e1, e2, e3, e4}, ekPlate, 0, 0.2f);
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(plate), 15));
  const auto t = Translation(5, 0);
  // Taken once, before the first copy, so all the blocks below start from the four source corners
  // and land on the same place.
  const std::vector<int32_t> nodes = AllNodes();
  {
    SCOPED_TRACE("an edge line left out: no copy, although every corner has one");
    const std::vector<int32_t> three{e1, e2, e3};
    // All four corners are mapped but e4 is not, so the element's edge loop cannot be completed on
    // the copy.
    TCopyMaps m = CopyGeometry(db, t, nodes, three);
    TCopyAttached(db, t).Run(m, nodes, three, TCopyOptions{});
    EXPECT_EQ(db.Surfaces().Count(), 1);
  }
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass == 1 ? "whole" : "again onto the copy");
    const std::vector<int32_t> lines{e1, e2, e3, e4};
    TCopyMaps m = CopyGeometry(db, t, nodes, lines);
    TCopyAttached(db, t).Run(m, nodes, lines, TCopyOptions{});
    // The nodes and three lines left by the previous block are reused. The first pass adds element
    // 2 and the second has to find it again, so the count is 2 both times.
    ASSERT_EQ(db.Surfaces().Count(), 2);
    EXPECT_EQ(Val(db.Surfaces().Surface(2).Kind), ekPlate);
    // The element is reused but its load is added again, so the second pass leaves two equal loads
    // on it.
    EXPECT_EQ(LoadsOn(2, 15).size(), size_t(pass));  // the merge of coincident loads takes the second
  }
  {
    SCOPED_TRACE("onto a plain surface element: it takes the element");
    TSurfaceRec r = db.Surfaces().Surface(2);
    // Turns the copy back into a bare element, to see that copying onto it brings the source's
    // kind over without making a third element.
    r.Kind = ekPlain;
    db.Surfaces().PutSurface(2, r);
    const std::vector<int32_t> lines{e1, e2, e3, e4};
    TCopyMaps m = CopyGeometry(db, t, nodes, lines);
    TCopyAttached(db, t).Run(m, nodes, lines, TCopyOptions{});
    ASSERT_EQ(db.Surfaces().Count(), 2);
    EXPECT_EQ(Val(db.Surfaces().Surface(2).Kind), ekPlate);
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(TransformEngineTest, ADomainLandingOnAnEqualOutlineIsReusedAndGetsItsHoleOnce) {
  // A square of side 4 with a square hole, and the same outline 10 to the
  // right as a domain of no element and no hole.
  auto square = [&](double x0, double y0, double side) {
    TRegioPoliDataA edges;
    // The first corner is repeated at the end, so k + 1 needs no wrap at the closing edge.
    const double xs[5] = {x0, x0 + side, x0 + side, x0, x0}, ys[5] = {y0, y0, y0 + side, y0 + side, y0};
    for (int k = 0; k < 4; ++k) {
      const int32_t line = LineBetween(db, xs[k], ys[k], xs[k + 1], ys[k + 1]);
      // A line may be stored against the direction of the outline, or be shared with an earlier
      // one, so its first node is compared with the edge's start: 1 for a line run forwards, 2 for
      // one run backwards.
      const bool along = db.Lines().Line(line).N1 == NodeAt(db, xs[k], ys[k]);
      edges.push_back({line, uint8_t(along ? 1 : 2)});
    }
    return edges;
  };
  const TRegioPoliDataA outline = square(0, 0, 4), hole = square(1, 1, 2);
  const int64_t source = fixture::AddDomain(db, outline, ekPlate);
  fixture::AddHole(db, source, hole);
  // Listed before the target domain is drawn, so its nodes and lines are something to land on and
  // not part of what is copied.
  const std::vector<int32_t> nodes = AllNodes(), lines = AllLines();
  const int64_t target = fixture::AddDomain(db, square(10, 0, 4), ekPlain);
  const auto t = Translation(10, 0);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    TCopyMaps m = CopyGeometry(db, t, nodes, lines);
    TCopyAttached(db, t).Run(m, nodes, lines, TCopyOptions{});
    ASSERT_EQ(db.Domains().Count(), 2);
    TDomainRec r;
    db.Domains().GetDomain(target, r);
    EXPECT_EQ(Val(r.Props.Kind), ekPlate);
    // The first pass gives the target its hole; the second has to recognise that hole and not add
    // another.
    EXPECT_EQ(db.Domains().HoleCount(target), 1);
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// A polygon load reaching over the place where a copied domain lands is
// laid again, so that the new domain takes its share.
TEST_F(TransformEngineTest, ANewDomainUnderAPolygonLoadTakesItsShare) {
  TRegioPoliDataA edges;
  const double xs[5] = {0, 2, 2, 0, 0}, ys[5] = {0, 0, 2, 2, 0};
  for (int k = 0; k < 4; ++k) {
    const int32_t line = LineBetween(db, xs[k], ys[k], xs[k + 1], ys[k + 1]);
    edges.push_back({line, uint8_t(db.Lines().Line(line).N1 == NodeAt(db, xs[k], ys[k]) ? 1 : 2)});
  }
  fixture::AddDomain(db, edges, ekPlate);
  geomtest::SettleDerivedData(db);
  TPoliListRec entry{};
  // Entity 0 ties this record to no element. It serves as the pattern for the pieces that
  // DistributeLoads lays on the domains.
  TTeherRec load = fixture::MakeLoad(1, 0, 32);
  SetLoadSingle(load, 25, -3);
  SetLoadSingle(load, 29, -3);
  // The entry keeps the load as raw bytes, so the record is copied bytewise and not assigned.
  std::memcpy(entry.Load, &load, sizeof(load));
  entry.Normal = TVector3{0, 0, 1};
  // The load spans x = 1 to 5. Domain 1 covers 0 to 2 and so takes the part from 1 to 2; its copy
  // at 3 to 5 lies wholly within the span, and 2 to 3 stays bare.
  const std::vector<TVector3> corners{{1, 0.5, 0}, {5, 0.5, 0}, {5, 1.5, 0}, {1, 1.5, 0}, {1, 0.5, 0}};
  TPoliListObj polygons;
  polygons.Create();
  polygons.AddSubItems(polygons.Add(&entry), int64_t(corners.size()), corners.data());
  polygons.DistributeLoads(db);
  auto onDomain = [&](int32_t d) {
    int n = 0;
    for (const TTeherRec& r : fixture::AllLoads(db)) n += r.Kind == 32 && r.Entity == d;
    return n;
  };
  ASSERT_GT(onDomain(1), 0);
  // Domain 2 does not exist yet, so any piece found on it later comes from the copy.
  ASSERT_EQ(onDomain(2), 0);
  CopyAll(Translation(3, 0));
  ASSERT_EQ(db.Domains().Count(), 2);
  EXPECT_GT(onDomain(2), 0) << "the copy lies under the polygon";
  EXPECT_GT(onDomain(1), 0);
  // The old polygon is laid again over both domains; a second entry would mean that the load had
  // been doubled.
  EXPECT_EQ(db.Loads().Polygons().Count(), 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(TransformEngineTest, AnInterfaceIsCopiedOnceOntoOnePlace) {
  const int32_t line = LineBetween(db, 0, 0, 1, 0, lkInterface0);
  TInterfaceRec r{};
  r.Kind = ikNodes;
  // The sides are read from the stored line, as its end nodes may not come in the order they were
  // drawn.
  const int32_t side1 = db.Lines().Line(line).N1, side2 = db.Lines().Line(line).N2;
  r.Side1 = side1;
  r.Side2 = side2;
  r.Lines[0] = line;
  r.Stiffness[0] = 5;
  db.Interfaces().AddInterface(r);
  const auto t = Translation(0, 5);
  const std::vector<int32_t> nodes{1, 2}, lines{line};
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    TCopyMaps m = CopyGeometry(db, t, nodes, lines);
    TCopyAttached(db, t).Run(m, nodes, lines, TCopyOptions{});
    // The second pass lands on the interface made by the first, so the count has to stay at 2.
    ASSERT_EQ(db.Interfaces().Count(), 2);
    const TInterfaceRec c = db.Interfaces().Interface(2);
    EXPECT_EQ(Val(c.Lines[0]), m.LineOf(line));
    EXPECT_EQ(Val(c.Side1), m.NodeOf(side1));
    EXPECT_EQ(Val(c.Side2), m.NodeOf(side2));
    EXPECT_EQ(db.Lines().GetKind(m.LineOf(line)), lkInterface0);
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(TransformEngineTest, ADimensionLosingItsNodeGetsAFreeEnd) {
  LineBetween(db, 0, 0, 10, 0);
  // This node is left out of the list below, so one end of the dimension has a copy to bind to and
  // the other has not.
  const int32_t kept = NodeAt(db, 20, 0);
  TDimensionRec d = fixture::MakeDimension(db, dkAligned, 1, kept);
  const int64_t dim = db.Dimensions().AddDimension(d, "");
  db.Dimensions().SetSelected(dim, true);
  const auto t = Translation(0, 5);
  std::vector<int32_t> nodes{1, 2}, lines{1};
  TCopyMaps m = CopyGeometry(db, t, nodes, lines);
  TCopyAttached(db, t).Run(m, nodes, lines, TCopyOptions{});
  ASSERT_EQ(db.Dimensions().Count(), 2);
  TDimensionRec c;
  ASSERT_TRUE(db.Dimensions().GetDimension(2, c));
  EXPECT_EQ(DimRef(c, 1), m.NodeOf(1));
  // The free end names no node but keeps a place of its own, the source's (20, 0) shifted to (20,
  // 5).
  EXPECT_EQ(DimRef(c, 2), 0);
  EXPECT_DOUBLE_EQ(DimPoint(c, 2).x, 20);
  EXPECT_DOUBLE_EQ(DimPoint(c, 2).y, 5);
  // The source is selected, the copy must not be.
  EXPECT_EQ(Val(c.Selected), 0);
}

TEST_F(TransformEngineTest, UndoRestoresEveryTableAfterACopyOrAMove) {
  Frame();
  db.UndoManager().Clear();
  geomtest::SettleDerivedData(db);
  // The image is the yardstick for both undo checks. It is taken with the derived data settled and
  // before the step is recorded, so the difference should come out empty.
  const std::string before = fixture::TablesImage(db);
  geomtest::RecordUndoStep(db);
  CopyAll(QuarterTurn());
  // Makes sure that the copy changed something, as an undo of nothing would pass the comparison
  // below as well.
  ASSERT_NE(fixture::TablesImage(db), before);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
  // A move that pins the beam and moves its reference.
  geomtest::RecordUndoStep(db);
  MoveAll({TTransformTool::Rotate, [](const TVector3& p) { return TVector3{p.x, -p.z, p.y}; }});
  ASSERT_NE(fixture::TablesImage(db), before);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
}

// The loads gathered with the selection follow each copy: a point load on an
// element at its mapped place, a closed polygon load and an open line load
// laid over the copied elements as often as over the source, a group that is
// neither (its stored entry gone or not its own, and its pieces never close)
// not at all; what a copy made is what the next copy of a copy starts from.
TEST_F(TransformEngineTest, GatheredLoadsFollowTheCopy) {
  fixture::BuildGrid(db, 3, 3, false);  // four plates between x, y = 0 and 2
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) db.Surfaces().SurfaceRef(i).Kind = ekPlate;
  // Lays one load along the given points. Repeating the first point at the end makes it a closed
  // polygon; without that it is an open line.
  auto lay = [&](std::vector<TVector3> corners) {
    TPoliListRec entry{};
    TTeherRec load = fixture::MakeLoad(1, 0, 34);
    SetLoadSingle(load, 25, -3);
    SetLoadSingle(load, 29, -3);
    std::memcpy(entry.Load, &load, sizeof(load));
    entry.Normal = TVector3{0, 0, 1};
    TPoliListObj polygons;
    polygons.Create();
    polygons.AddSubItems(polygons.Add(&entry), int64_t(corners.size()), corners.data());
    polygons.DistributeLoads(db);
  };
  lay({{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}, {0.5, 1.5, 0}, {0.5, 0.5, 0}});
  const int64_t closedPieces = db.Loads().Count();
  ASSERT_GT(closedPieces, 4) << "the square crosses all four plates";
  // At y = 0.2 the line runs from x = 0.2 to 1.8 and crosses the joint at x = 1, so it splits into
  // at least two pieces on two plates.
  lay({{0.2, 0.2, 0}, {1.8, 0.2, 0}});
  const int64_t openPieces = db.Loads().Count() - closedPieces;
  ASSERT_GT(openPieces, 1) << "the line crosses two plates";
  TTeherRec point = fixture::MakeLoad(1, 1, 33);
  SetLoadPoint(point, 33, {0.5, 0.5, 0});
  db.Loads().AddLoad(point);
  // The records stand in the order they were laid: closed pieces, open pieces, then the point
  // load. The slice for the damaged groups counts back from the end and depends on this.
  std::vector<TTeherRec> buffer = fixture::AllLoads(db);
  const int64_t before = db.Loads().Count();
  // Damaged groups, each behind a point load so that it stands alone: the
  // open line's pieces with their entry gone, and shifted off their entry.
  const std::vector<TTeherRec> openGroup(buffer.end() - 1 - openPieces, buffer.end() - 1);
  // Round 0 clears the pieces' polygon number; round 1 keeps it but shifts the pieces by 0.5 in y,
  // so they no longer lie on the entry they name.
  for (int damage = 0; damage < 2; ++damage) {
    for (TTeherRec r : openGroup) {
      if (damage == 0) SetLoadInt(r, line_piece::kPolygon, 0);
      for (int end : {line_piece::kStart, line_piece::kEnd}) {
        TVector3 q = LoadPoint(r, end);
        q.y += damage == 1 ? 0.5 : 0;
        SetLoadPoint(r, end, q);
      }
      buffer.push_back(r);
    }
    // A point load after each group keeps the two damaged groups from being read as one chain.
    buffer.push_back(point);
  }
  const auto t = Translation(10, 0);
  const auto nodes = AllNodes(), lines = AllLines();
  TCopyMaps m = CopyGeometry(db, t, nodes, lines);
  TCopyAttached copy(db, t);
  TCopyOptions options;
  // Run is told to leave loads alone, because GatheredLoads makes them from the buffer; with both
  // at work each load would be laid twice.
  options.Loads = false;
  copy.Run(m, nodes, lines, options);
  const TCopyAttached::TMadeLoads made = copy.GatheredLoads(buffer);
  ASSERT_EQ(made.Records.size(), made.Indices.size());
  // The 3 are the point loads: the original and the two behind the damaged groups. The damaged
  // pieces themselves add nothing.
  EXPECT_EQ(int64_t(made.Records.size()), closedPieces + openPieces + 3)
      << "the point loads and the closed polygon's and the open line's pieces";
  EXPECT_EQ(db.Loads().Count(), before + int64_t(made.Records.size()));
  for (size_t k = 0; k < made.Records.size(); ++k) {
    SCOPED_TRACE(k);
    TTeherRec r;
    ASSERT_TRUE(db.Loads().GetLoad(made.Indices[k], r));
    // The returned records must match the stored ones byte for byte, because a further copy takes
    // them as its source.
    EXPECT_EQ(std::memcmp(&r, &made.Records[k], sizeof(r)), 0);
    if (r.Kind == 33) {
      EXPECT_DOUBLE_EQ(LoadPoint(r, 33).x, 10.5);
      continue;
    }
    EXPECT_GE(LoadPoint(r, line_piece::kStart).x, 10) << "laid on the copy";
    if (r.Kind == 34) {
      // Plates 1 to 4 are the sources, so a higher id can only be a copied one.
      EXPECT_GT(r.Entity, 4) << "on a copied plate";
    }
  }
  // Nothing gathered, nothing made.
  EXPECT_TRUE(copy.GatheredLoads({}).Records.empty());
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// A line load drawn on a slab in two segments goes with a copy of the slab:
// one new polyline entry, mapped, split over the copied slab; undo takes the
// copy and its load back out of every table.
TEST_F(TransformEngineTest, ACopiedSlabCarriesItsLineLoad) {
  TRegioPoliDataA outline;
  const double xs[5] = {0, 4, 4, 0, 0}, ys[5] = {0, 0, 4, 4, 0};
  for (int k = 0; k < 4; ++k) {
    const int32_t line = LineBetween(db, xs[k], ys[k], xs[k + 1], ys[k + 1]);
    outline.push_back({line, uint8_t(db.Lines().Line(line).N1 == NodeAt(db, xs[k], ys[k]) ? 1 : 2)});
  }
  const int64_t slab = fixture::AddDomain(db, outline, ekPlate);
  geomtest::SettleDerivedData(db);
  TTeherRec templ = fixture::MakeLoad(1, 0, kDomainLinePiece);
  // The intensity at the start is -3 and at the far end -5; different values show which end of the
  // polyline a piece belongs to.
  SetLoadSingle(templ, 25, -3);
  SetLoadSingle(templ, 29, -5);
  const std::vector<TVector3> drawn{{0.5, 0.5, 0}, {3, 0.5, 0}, {3, 3, 0}};
  // All three points lie inside the 4 by 4 slab, so nothing is cut off and each of the two
  // segments gives one piece.
  ASSERT_TRUE(SplitDomainLineLoad(db, drawn, {int32_t(slab)}, {}, templ, nullptr, true, false));
  ASSERT_EQ(db.Loads().Polygons().Count(), 1);
  const std::vector<TTeherRec> buffer = fixture::AllLoads(db);
  ASSERT_EQ(buffer.size(), 2u) << "one piece per segment";
  db.UndoManager().Clear();
  // Taken after the drawn load is in place, so undo must remove the copied load but keep the
  // original.
  const std::string before = fixture::TablesImage(db);
  geomtest::RecordUndoStep(db);

  const auto t = Translation(10, 0);
  const auto nodes = AllNodes(), lines = AllLines();
  TCopyMaps m = CopyGeometry(db, t, nodes, lines);
  TCopyAttached copy(db, t);
  TCopyOptions options;
  // The loads come from the buffer through GatheredLoads, which needs the slab's copy to exist
  // first.
  options.Loads = false;
  copy.Run(m, nodes, lines, options);
  ASSERT_EQ(db.Domains().Count(), 2);
  const TCopyAttached::TMadeLoads made = copy.GatheredLoads(buffer);
  ASSERT_EQ(db.Loads().Polygons().Count(), 2) << "one polyline entry for the copy";
  std::vector<TVector3> vertices(size_t(db.Loads().Polygons().GetSubCount(2)));
  db.Loads().Polygons().GetSubItems(2, vertices.data());
  ASSERT_EQ(vertices.size(), drawn.size());
  for (size_t k = 0; k < drawn.size(); ++k) {
    EXPECT_NEAR(vertices[k].x, drawn[k].x + 10, 1e-12) << k;
    EXPECT_NEAR(vertices[k].y, drawn[k].y, 1e-12) << k;
  }
  ASSERT_EQ(made.Records.size(), 2u);
  for (const TTeherRec& r : made.Records) {
    EXPECT_EQ(r.Kind, kDomainLinePiece);
    EXPECT_EQ(Val(r.Entity), 2) << "on the copied slab";
    // The copied pieces must name the new entry. Still naming entry 1 would tie them to the
    // source's polyline.
    EXPECT_EQ(LoadInt(r, line_piece::kPolygon), 2);
  }
  // The values run over the whole polyline, so -3 is found at the start of the first piece and -5
  // at the end of the last.
  EXPECT_FLOAT_EQ(LoadSingle(made.Records.front(), 25), -3);
  EXPECT_FLOAT_EQ(LoadSingle(made.Records.back(), 29), -5);
  EXPECT_EQ(fixture::Inconsistency(db), "");

  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(before, fixture::TablesImage(db)), "");
}

// A copy of a rigid body is rigid: its lines carry a body, its nodes join
// it, and the bodies are built again; the line selection stays as it was.
// The copied elements' edges and corners are marked as the source's are.
TEST_F(TransformEngineTest, RigidBodiesAndElementEdgesFollowTheCopy) {
  const int32_t a = LineBetween(db, 0, 0, 1, 0), b = LineBetween(db, 1, 0, 1, 1);
  // The selection is what AddSelectedLines works from; the two lines share a node and form one
  // body.
  for (int32_t l : {a, b}) db.Lines().SetFlag(l, kFlagsSelected, true);
  db.RigidBodies().AddSelectedLines();
  ASSERT_EQ(db.RigidBodies().Count(), 1);
  // Leaves a selected and b not, so that a copy which disturbs the line selection while the bodies
  // are rebuilt is noticed either way.
  db.Lines().SetFlag(b, kFlagsSelected, false);
  const auto t = Translation(10, 0);
  TCopyMaps m = CopyAll(t);
  const int32_t ca = m.LineOf(a), cb = m.LineOf(b);
  // A higher id than b means that the copied lines are new, so a body found on them was set by the
  // copy.
  ASSERT_GT(ca, b);
  EXPECT_EQ(db.RigidBodies().Count(), 2);
  for (int32_t l : {ca, cb}) {
    TLineFpAttrRec f;
    db.Lines().GetFpAttr(l, f);
    EXPECT_GT(Val(f.RigidBody), 0) << "line " << l;
    EXPECT_GT(db.Nodes().GetRigidBody(db.Lines().Line(l).N1), 0);
  }
  EXPECT_TRUE(db.Lines().Flags().HasFlag(a, kFlagsSelected));
  EXPECT_FALSE(db.Lines().Flags().HasFlag(b, kFlagsSelected));
  EXPECT_FALSE(db.Lines().Flags().HasFlag(ca, kFlagsSelected));
  EXPECT_EQ(fixture::Inconsistency(db), "");

  db.Clear();
  // Set again after Clear, as SetUp does after Create.
  db.ModelSettings.EditTolerance = 0.001;
  fixture::BuildGrid(db, 2, 2, false);
  db.Surfaces().SurfaceRef(1).Kind = ekPlate;
  // The marks are put on by hand, so the loops below see whether the copy brings them along.
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) db.Lines().Flags2().SetFlags(l, kLine2SurfaceEdge);
  for (int64_t n = 1; n <= db.Nodes().Count(); ++n) db.Nodes().SetFlag(n, kNodeSurfaceCorner, true);
  // The old counts separate source from copy: anything with a higher id is new.
  const int64_t lines = db.Lines().Count(), nodes = db.Nodes().Count();
  CopyAll(t);
  ASSERT_EQ(db.Surfaces().Count(), 2);
  for (int64_t l = lines + 1; l <= db.Lines().Count(); ++l)
    EXPECT_TRUE(db.Lines().Flags2().HasFlag(l, kLine2SurfaceEdge)) << "line " << l;
  for (int64_t n = nodes + 1; n <= db.Nodes().Count(); ++n)
    EXPECT_TRUE(db.Nodes().HasFlag(n, kNodeSurfaceCorner)) << "node " << n;
}

// An element overwritten by a copy whose corners come in another order or
// the other way round: its per-corner and per-edge loads follow their
// corners and edges, an edge now run backwards has its ends swapped.
TEST(ElementLoadOrder, ValuesFollowTheirCornersAndEdges) {
  TSurfaceRec was{};
  was.CornerCount = 4;
  const int32_t corners[4] = {1, 2, 3, 4}, edges[4] = {10, 11, 12, 13};
  for (int k = 0; k < 4; ++k) was.Corners[k] = corners[k], was.Edges[k] = edges[k];
  TTeherRec corner = fixture::MakeLoad(1, 1, 16), edge = fixture::MakeLoad(1, 1, 17);
  for (int k = 0; k < 4; ++k) {
    // Each component holds four floats, one per corner, so the third component starts 16 * 2 bytes
    // after the first.
    SetLoadSingle(corner, 9 + 16 * 2 + 4 * k, float(k + 1));  // pz at corner k: k + 1
    // An edge has a start and an end value, so a component takes 32 bytes. The number tells where
    // it came from: 20 is the start of the second edge, 21 its end.
    for (int m = 0; m < 2; ++m) SetLoadSingle(edge, 9 + 32 * 2 + 8 * k + 4 * m, float(10 * (k + 1) + m));
    SetLoadByte(edge, 105 + k, uint8_t(k + 1));
  }
  struct TCase {
    const char* what;
    int32_t corners[4], edges[4];
    float pz[4];            // the corner values after
    // Run the other way, the first edge is 13, which went from corner 4 to corner 1 with 40 and
    // 41. It now goes from 1 to 4, so it starts with 41 and ends with 40.
    float edgeStart[4], edgeEnd[4];
  } cases[] = {
      {"turned on by one", {2, 3, 4, 1}, {11, 12, 13, 10}, {2, 3, 4, 1}, {20, 30, 40, 10}, {21, 31, 41, 11}},
      {"run the other way", {1, 4, 3, 2}, {13, 12, 11, 10}, {1, 4, 3, 2}, {41, 31, 21, 11}, {40, 30, 20, 10}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from a full copy, so only the order of corners and edges differs between the two
    // records.
    TSurfaceRec now = was;
    for (int k = 0; k < 4; ++k) now.Corners[k] = c.corners[k], now.Edges[k] = c.edges[k];
    TTeherRec out;
    ASSERT_TRUE(ReorderElementLoad(corner, was, now, out));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(LoadSingle(out, 9 + 32 + 4 * k), c.pz[k]) << k;
    ASSERT_TRUE(ReorderElementLoad(edge, was, now, out));
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(LoadSingle(out, 9 + 64 + 8 * k), c.edgeStart[k]) << k;
      EXPECT_EQ(LoadSingle(out, 9 + 64 + 8 * k + 4), c.edgeEnd[k]) << k;
      // The division drops the last digit: 41 / 10 gives 4, the byte that was written for edge 13.
      EXPECT_EQ(LoadByte(out, 105 + k), uint8_t(c.edgeStart[k] / 10)) << "the edge's own bytes go with it";
    }
  }
  TTeherRec out;
  EXPECT_FALSE(ReorderElementLoad(corner, was, was, out)) << "the same order changes nothing";
  TSurfaceRec other = was;
  // One corner that the old element never had is enough to refuse the reordering, even with all
  // the edges the same.
  other.Corners[0] = 99;
  EXPECT_FALSE(ReorderElementLoad(corner, was, other, out)) << "another element";
}

// --- Moving ---

TEST_F(TransformEngineTest, ARotatedBeamIsPinnedAndTurnsWithTheMove) {
  const int32_t beam = LineBetween(db, 0, 1, 10, 1, lkBeam);
  TVector3 zBefore;
  ASSERT_TRUE(db.Lines().GetLocalZAxis(beam, zBefore));
  // A turn about the X axis: the default orientation would not follow.
  MoveAll({TTransformTool::Rotate, [](const TVector3& p) { return TVector3{p.x, -p.z, p.y}; }});
  // The beam had no reference, so one above zero was made by the pinning before the move.
  ASSERT_GT(ZRef(beam), 0);
  TVector3 zAfter;
  ASSERT_TRUE(db.Lines().GetLocalZAxis(beam, zAfter));
  // The old axis has to go through the same map as the nodes, (x, y, z) to (x, -z, y), so each
  // component is compared with the one it came from.
  EXPECT_NEAR(zAfter.x, zBefore.x, 1e-9);
  EXPECT_NEAR(zAfter.y, -zBefore.z, 1e-9);
  EXPECT_NEAR(zAfter.z, zBefore.y, 1e-9);

  const int32_t other = LineBetween(db, 0, 20, 10, 20, lkBeam);
  const int64_t refs = db.References().Count();
  // Only the second beam's nodes are passed, so the reference count says whether a plain shift
  // pins anything.
  MoveAll(Translation(1, 2, 3), {int32_t(db.Lines().Line(other).N1), int32_t(db.Lines().Line(other).N2)});
  EXPECT_EQ(ZRef(other), 0);
  EXPECT_EQ(db.References().Count(), refs);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(TransformEngineTest, ATiltedPlateKeepsItsLocalAxesTurnedWithIt) {
  const int32_t e1 = LineBetween(db, 0, 1, 2, 1, lkPlainEdge), e2 = LineBetween(db, 2, 1, 2, 3, lkPlainEdge),
                e3 = LineBetween(db, 2, 3, 0, 3, lkPlainEdge), e4 = LineBetween(db, 0, 3, 0, 1, lkPlainEdge);
  const int64_t plate = fixture::AddSurface(db, {NodeAt(db, 0, 1), NodeAt(db, 2, 1), NodeAt(db, 2, 3), NodeAt(db, 0, 3)},
                                            {e1, e2, e3, e4}, ekPlate, 0, 0.2f);
  // A quarter turn about the X axis stands the plate up.
  MoveAll({TTransformTool::Rotate, [](const TVector3& p) { return TVector3{p.x, -p.z, p.y}; }});
  const TSurfaceRec r = db.Surfaces().Surface(plate);
  ASSERT_GT(Val(r.ZReference), 0);
  const TVector3 z = RefRec(Val(r.ZReference)).P2;
  // The flat plate's axis (0, 0, 1) turns into (0, -1, 0), and the reference holds the turned
  // direction.
  EXPECT_NEAR(z.y, -1, 1e-12);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(TransformEngineTest, ATiltedDomainKeepsItsLocalAxesTurnedWithIt) {
  TRegioPoliDataA outline;
  const double xs[5] = {0, 4, 4, 0, 0}, ys[5] = {1, 1, 5, 5, 1};
  for (int k = 0; k < 4; ++k) {
    const int32_t line = LineBetween(db, xs[k], ys[k], xs[k + 1], ys[k + 1]);
    outline.push_back({line, uint8_t(db.Lines().Line(line).N1 == NodeAt(db, xs[k], ys[k]) ? 1 : 2)});
  }
  const int64_t domain = fixture::AddDomain(db, outline, ekPlate);
  MoveAll({TTransformTool::Rotate, [](const TVector3& p) { return TVector3{p.x, -p.z, p.y}; }});
  TDomainRec r;
  db.Domains().GetDomain(domain, r);
  ASSERT_GT(Val(r.Props.ZReference), 0);
  EXPECT_NEAR(TVector3(RefRec(Val(r.Props.ZReference)).P2).y, -1, 1e-12);
  // Only the size is compared, so either sense of the domain's normal is accepted; the sense of
  // the local z is checked through the reference above.
  EXPECT_NEAR(std::fabs(Val(r.Normal[1])), 1, 1e-9);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// Selected polygon loads move with the selection: their pieces' points,
// and once each their polygon's vertices and plane; unselected ones stay.
TEST_F(TransformEngineTest, SelectedPolygonLoadsMoveWithTheirPolygon) {
  fixture::BuildGrid(db, 3, 3, false);
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) db.Surfaces().SurfaceRef(i).Kind = ekPlate;
  TPoliListRec entry{};
  TTeherRec load = fixture::MakeLoad(1, 0, 34);
  SetLoadSingle(load, 25, -3);
  std::memcpy(entry.Load, &load, sizeof(load));
  entry.Normal = TVector3{0, 0, 1};
  const std::vector<TVector3> corners{{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}, {0.5, 0.5, 0}};
  TPoliListObj polygons;
  polygons.Create();
  polygons.AddSubItems(polygons.Add(&entry), int64_t(corners.size()), corners.data());
  polygons.DistributeLoads(db);
  ASSERT_EQ(db.Loads().Polygons().Count(), 1);
  const std::vector<TTeherRec> before = fixture::AllLoads(db);
  ASSERT_GT(before.size(), 2u);
  // Ids start at 1, so stopping before Count leaves the last piece unselected as a control.
  for (int64_t i = 1; i < db.Loads().Count(); ++i) db.Loads().SetSelected(i, true);  // all but the last piece
  const TPointTransform tilt{TTransformTool::Rotate, [](const TVector3& p) { return TVector3{p.x, -p.z, p.y}; }};
  MoveAll(tilt);
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    TTeherRec r;
    ASSERT_TRUE(db.Loads().GetLoad(int64_t(i + 1), r));
    const TVector3 was = LoadPoint(before[i], line_piece::kEnd), now = LoadPoint(r, line_piece::kEnd);
    // The last record is the unselected one and has to keep its old end point.
    const TVector3 want = i + 1 < before.size() ? tilt(was) : was;
    EXPECT_NEAR(now.y, want.y, 1e-12);
    EXPECT_NEAR(now.z, want.z, 1e-12);
  }
  std::vector<TVector3> vertices(size_t(db.Loads().Polygons().GetSubCount(1)));
  db.Loads().Polygons().GetSubItems(1, vertices.data());
  ASSERT_EQ(vertices.size(), corners.size());
  // The tilt turns y into z, so (1.5, 1.5, 0) goes to z = 1.5. Several selected pieces share this
  // polygon, and moving it once per piece would turn it too far.
  for (size_t k = 0; k < vertices.size(); ++k) EXPECT_NEAR(vertices[k].z, corners[k].y, 1e-12) << k;
  TPoliListRec head;
  db.Loads().Polygons().GetItem(1, &head);
  const TVector3 normal = Val(head.Normal);
  EXPECT_NEAR(normal.y, -1, 1e-12) << "the plane turned with it";
}

TEST_F(TransformEngineTest, APointLoadOnAMovedEdgeKeepsItsFraction) {
  TRegioPoliDataA outline;
  const double xs[5] = {0, 4, 4, 0, 0}, ys[5] = {0, 0, 4, 4, 0};
  for (int k = 0; k < 4; ++k) {
    const int32_t line = LineBetween(db, xs[k], ys[k], xs[k + 1], ys[k + 1]);
    outline.push_back({line, uint8_t(db.Lines().Line(line).N1 == NodeAt(db, xs[k], ys[k]) ? 1 : 2)});
  }
  const int64_t domain = fixture::AddDomain(db, outline, ekPlate);
  TTeherRec onEdge = fixture::MakeLoad(1, int32_t(domain), 31), inside = onEdge;
  // A quarter of the way along the edge from (0, 0) to (4, 0). Moving the far end to (4, -2) puts
  // the same fraction at (1, -0.5).
  SetLoadPoint(onEdge, 33, {1, 0, 0});
  SetLoadPoint(inside, 33, {2, 2, 0});
  db.Loads().AddLoad(onEdge);
  db.Loads().AddLoad(inside);
  MoveAll(Translation(0, -2), {NodeAt(db, 4, 0)});
  TTeherRec r;
  db.Loads().GetLoad(1, r);
  EXPECT_NEAR(LoadPoint(r, 33).x, 1, 1e-12);
  EXPECT_NEAR(LoadPoint(r, 33).y, -0.5, 1e-12);
  db.Loads().GetLoad(2, r);
  // A point inside the domain lies on no moved edge and stays where it is.
  EXPECT_NEAR(LoadPoint(r, 33).y, 2, 1e-12);
}

TEST_F(TransformEngineTest, MovedReferencesAreSplitRewrittenOrMerged) {
  const int32_t moved = LineBetween(db, 0, 0, 10, 0, lkBeam);
  const int32_t still = LineBetween(db, 0, 20, 10, 20, lkBeam);
  // The ids are kept in a list because the same beam is moved again in each block, from wherever
  // the last one left it.
  const std::vector<int32_t> movedNodes{int32_t(db.Lines().Line(moved).N1), int32_t(db.Lines().Line(moved).N2)};
  const int32_t shared = Reference({0, 0, 0}, {0, 1, 0});
  SetZReference(moved, shared);
  SetZReference(still, shared);
  const auto turn = QuarterTurn();
  {
    SCOPED_TRACE("shared by a moved and an unmoved beam: split");
    MoveAll(turn, movedNodes);
    // The unmoved beam keeps both the id and, as checked below, the old direction; the moved one
    // gets a reference of its own.
    EXPECT_EQ(ZRef(still), shared);
    EXPECT_NE(ZRef(moved), shared);
    EXPECT_NEAR(TVector3(RefRec(shared).P2).y, 1, 1e-12);
  }
  {
    SCOPED_TRACE("used only by moved objects: rewritten in place");
    const double h = std::sqrt(0.5);
    // Held by the moved beam alone, so no other user needs the old direction. The quarter turn
    // takes (h, h, 0) to (-h, h, 0).
    const int32_t own = Reference({1, 0, 0}, {h, h, 0});
    SetZReference(moved, own);
    const int64_t refs = db.References().Count();
    MoveAll(turn, movedNodes);
    EXPECT_EQ(ZRef(moved), own);
    EXPECT_EQ(db.References().Count(), refs);
    EXPECT_NEAR(TVector3(RefRec(own).P2).x, -h, 1e-12);
    EXPECT_NEAR(TVector3(RefRec(own).P2).y, h, 1e-12);
  }
  {
    SCOPED_TRACE("the moved result equals another reference: merged, the old one deleted");
    const int32_t target = Reference({1, 0, 0}, {1, 0, 0});
    const int32_t own = Reference({0, -1, 0}, {0, -1, 0});  // a quarter turn makes it the target
    SetZReference(moved, own);
    const int64_t refs = db.References().Count();
    MoveAll(turn, movedNodes);
    // The turned reference would duplicate the target, so the beam is given the target and its own
    // one is removed: one fewer than before.
    EXPECT_EQ(db.References().Count(), refs - 1);
    // Deletion renumbers what follows; the beam names the equal reference.
    const TReferenceRec r = RefRec(ZRef(moved));
    EXPECT_NEAR(TVector3(r.P1).x, 1, 1e-12);
    EXPECT_NEAR(TVector3(r.P2).x, 1, 1e-12);
    (void)target;
  }
  {
    SCOPED_TRACE("scaling leaves every reference");
    const int32_t before = ZRef(moved);
    const TReferenceRec r0 = RefRec(before);
    MoveAll(Scaling(2), movedNodes);
    EXPECT_EQ(ZRef(moved), before);
    EXPECT_EQ(TVector3(RefRec(before).P1).x, TVector3(r0.P1).x);
  }
  EXPECT_EQ(ZRef(still), shared);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(TransformEngineTest, DimensionPointsMoveOnlyWhenEveryBoundEndMoves) {
  const int32_t a = NodeAt(db, 0, 0), b = NodeAt(db, 10, 0), c = NodeAt(db, 20, 0);
  db.Dimensions().AddDimension(fixture::MakeDimension(db, dkAligned, a, b), "");
  db.Dimensions().AddDimension(fixture::MakeDimension(db, dkAligned, b, c), "");
  // Moves both ends of the first dimension but only one end of the second, whose points are
  // therefore expected to stay at y = 0.
  MoveAll(Translation(0, 5), {a, b});
  TDimensionRec both, one;
  ASSERT_TRUE(db.Dimensions().GetDimension(1, both));
  ASSERT_TRUE(db.Dimensions().GetDimension(2, one));
  EXPECT_DOUBLE_EQ(DimPoint(both, 1).y, 5);
  EXPECT_DOUBLE_EQ(DimPoint(both, 2).y, 5);
  // Left to the refresh of bound points.
  EXPECT_DOUBLE_EQ(DimPoint(one, 1).y, 0);
  EXPECT_DOUBLE_EQ(DimPoint(one, 2).y, 0);
}

TEST_F(TransformEngineTest, PolygonPiecesChainIntoClosedContoursOnAnyInput) {
  using P = std::pair<TVector3, TVector3>;
  const TVector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
  const TVector3 e{5, 5, 0}, f{6, 5, 0}, g{6, 6, 0};
  const double nan = std::nan("");
  struct TCase {
    const char* name;
    std::vector<P> pieces;
    // Corner counts of the closed contours in the order they are returned, so {4, 3} also fixes
    // that the square comes before the triangle.
    std::vector<size_t> sizes;
  };
  const std::vector<TCase> cases = {
      {"square in order", {{a, b}, {b, c}, {c, d}, {d, a}}, {4}},
      {"square shuffled", {{c, d}, {a, b}, {d, a}, {b, c}}, {4}},
      {"two chains joined by a piece", {{a, b}, {c, d}, {b, c}, {d, a}}, {4}},
      {"square and triangle", {{a, b}, {e, f}, {b, c}, {f, g}, {c, d}, {g, e}, {d, a}}, {4, 3}},
      {"never closes", {{a, b}, {b, c}, {c, d}}, {}},
      {"a piece back and forth", {{a, b}, {b, a}}, {}},
      {"the same piece over and over", {{a, b}, {a, b}, {a, b}, {a, b}}, {}},
      {"not a number", {{a, {nan, 0, 0}}, {{nan, 0, 0}, a}, {a, b}}, {}},
      {"nothing", {}, {}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Pieces join where their ends agree within this tolerance. A NaN end compares unequal to
    // anything, itself included, so such a piece can never close a loop, and the search still has
    // to come to an end.
    const auto contours = ChainPolygonPieces(k.pieces, 1e-6);
    std::vector<size_t> sizes;
    for (const auto& contour : contours) sizes.push_back(contour.size());
    EXPECT_EQ(sizes, k.sizes);
  }
}
