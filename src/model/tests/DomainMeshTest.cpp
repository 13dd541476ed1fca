// Mesh bookkeeping of domains: removing a mesh takes only what meshing added to the affected domains, the mesh
// inside a domain is found, domain loads reach its surface elements once each, and the interface elements of a
// member merged back follow it or leave the model as it was.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/InterfMergeList.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Ids start at 1, so 0 can stand for "no such node". The comparison is exact and ignores z: of two
// nodes one above the other, the one with the lower id is returned.
int64_t NodeAt(TKorvDataBase& db, double x, double y) {
  for (int64_t p = 1; p <= db.Nodes().Count(); ++p) {
    const TVector3 c = db.Nodes().Coord(p);
    if (c.x == x && c.y == y) return p;
  }
  return 0;
}

// Finds the line by its end nodes in either order, so callers need not know which way it was
// stored. The result is 0 when no line joins the two nodes, which is what the checks for removed
// lines rely on.
int64_t LineBetween(TKorvDataBase& db, double x1, double y1, double x2, double y2) {
  const int64_t a = NodeAt(db, x1, y1), b = NodeAt(db, x2, y2);
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    const TLineNodeRec& r = db.Lines().Line(l);
    if ((r.N1 == a && r.N2 == b) || (r.N1 == b && r.N2 == a)) return l;
  }
  return 0;
}

class DomainMeshTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }

  // Every node and line of the grid marked as the mesher marks them, and
  // every element given to domain 1.
  void MarkAsMesh() {
    for (int64_t p = 1; p <= db.Nodes().Count(); ++p) db.Nodes().Flags().SetFlags(p, 0x0001);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) db.Lines().Flags2().SetFlags(l, 0x0001);
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) db.Surfaces().SurfaceRef(s).Domain = 1;
    // The domain numbers above are written straight into the surface records through SurfaceRef,
    // so the change has to be announced separately.
    db.Changed({ckDomainSurfaces});
  }
  // The leading :: is needed: inside the class the member name hides the free function, and the
  // call with db would not compile without it.
  int64_t NodeAt(double x, double y) { return ::NodeAt(db, x, y); }
  int64_t LineBetween(double x1, double y1, double x2, double y2) { return ::LineBetween(db, x1, y1, x2, y2); }
  TKorvDataBase db;
};

}  // namespace

TEST_F(DomainMeshTest, RemovingTheMeshKeepsContoursSupportsLoadsAndOtherDomains) {
  fixture::BuildGrid(db, 5, 4);
  MarkAsMesh();
  // The last column of elements belongs to a second domain.
  TRegioPoliDataA column;
  // A closed ring in unit steps, because each grid line spans one unit. The first corner is
  // repeated at the end, so pairing k with k + 1 gives all eight sides, including the last one
  // from (3, 1) back to (3, 0).
  const double corners[][2] = {{3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}};
  for (size_t k = 0; k + 1 < std::size(corners); ++k) {
    const int64_t l = LineBetween(corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1]);
    ASSERT_NE(l, 0);
    // The second value of an outline entry gives the direction: 1 when the line is stored from
    // this corner to the next, 2 when it is stored the other way round.
    const bool along = db.Lines().Line(l).N1 == NodeAt(corners[k][0], corners[k][1]);
    column.push_back({int32_t(l), uint8_t(along ? 1 : 2)});
  }
  fixture::AddDomain(db, column);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    TVector3 c;
    db.Surfaces().GetCentre(s, c);
    // Element centres lie at x = 0.5, 1.5, 2.5 and 3.5, so this picks just the last column.
    if (c.x > 3) db.Surfaces().SurfaceRef(s).Domain = 2;
  }
  db.Changed({ckDomainSurfaces});
  TSupportRec support{};
  support.Kind = skGlobal;
  support.Node = int32_t(NodeAt(1, 1));
  db.Supports().AddSupport(support);
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(NodeAt(2, 1)), 1));
  // All twelve elements are selected, those of domain 2 too. The three that survive below show
  // that removal goes by domain and not by selection.
  db.Surfaces().SelectAll(true);

  db.Domains().RemoveMesh(1);
  // The 5 by 4 nodes make 4 x 3 = 12 elements. Nine belong to domain 1 and go, and the three in
  // the last column stay.
  EXPECT_EQ(db.Surfaces().Count(), 3);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) EXPECT_EQ(Val(db.Surfaces().Surface(s).Domain), 2);
  EXPECT_NE(NodeAt(1, 1), 0);  // supported
  EXPECT_NE(NodeAt(2, 1), 0);  // loaded
  EXPECT_EQ(NodeAt(1, 2), 0);
  EXPECT_EQ(NodeAt(2, 2), 0);
  // Both end nodes were just shown to exist, so a 0 here means the line itself is gone. A kept
  // node does not keep the mesh lines that meet at it.
  EXPECT_EQ(LineBetween(1, 1, 2, 1), 0);
  EXPECT_NE(LineBetween(0, 0, 1, 0), 0);  // on the outline
  EXPECT_NE(LineBetween(3, 1, 3, 2), 0);  // shared with the other domain's mesh
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // A domain without elements has no mesh to remove.
  const int64_t nodes = db.Nodes().Count();
  db.Domains().RemoveMesh(1);
  EXPECT_EQ(db.Nodes().Count(), nodes);
}

TEST_F(DomainMeshTest, AMemberSplitAlongTheContourIsOneLineAgainAndKeepsItsPart) {
  const fixture::TGrid g = fixture::BuildGrid(db, 4, 3);
  MarkAsMesh();
  const int32_t bottom[] = {int32_t(LineBetween(0, 0, 1, 0)), int32_t(LineBetween(1, 0, 2, 0)),
                            int32_t(LineBetween(2, 0, 3, 0))};
  db.Members().Add(bottom, 2);
  const int64_t part = db.Parts().AddNamedPart("Edge", {{pmLine, bottom[0]}, {pmLine, bottom[1]}, {pmLine, bottom[2]}});
  const int64_t partial =
      db.Parts().AddNamedPart("Half", {{pmLine, bottom[0]}, {pmNode, g.Node(3, 2)}});

  // Removing the mesh also has to undo the split of the bottom side: the nodes at x = 1 and x = 2
  // go and the three member pieces become one line from (0, 0) to (3, 0).
  db.Domains().RemoveMesh(1);
  EXPECT_EQ(db.Surfaces().Count(), 0);
  EXPECT_EQ(NodeAt(1, 0), 0);
  EXPECT_EQ(NodeAt(2, 0), 0);
  const int64_t merged = LineBetween(0, 0, 3, 0);
  ASSERT_NE(merged, 0);
  // Outline: the merged line, then the untouched sides 2 + 3 + 2.
  TRegioPoliDataA edges;
  db.Domains().GetOutline(1, 0, edges);
  // The 4 by 3 grid has 3 + 2 + 3 + 2 = 10 outline sides. Three of them become one, which leaves
  // 8, and with no inner lines left that is also the line count of the model.
  ASSERT_EQ(edges.size(), 8u);
  EXPECT_EQ(edges[0], (TRegioPoliData{int32_t(merged), 1}));
  EXPECT_EQ(db.Lines().Count(), 8);
  TReszletAdatA members;
  db.Parts().GetMembers(part, members);
  // This part held all three pieces, so the merged line takes their place as a single member, not
  // as three entries for the same line.
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(Val(members[0].Index), merged);
  db.Parts().GetMembers(partial, members);
  // This part held one piece of three. It must not grow to the whole merged line, so it ends up
  // with no line at all.
  for (const TReszletAdat& m : members) EXPECT_NE(m.Kind, pmLine);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainMeshTest, TheMeshInsideADomainIsFound) {
  fixture::BuildGrid(db, 4, 4);
  const int32_t inner = int32_t(db.Nodes().AddNode({1.5, 1.5, 0}, 0, false, 0));
  // A line that is no element edge, from the inner grid node (1, 1) to the extra node. It is the
  // one line expected back.
  const int32_t spoke = int32_t(fixture::AddLine(db, int32_t(NodeAt(1, 1)), inner));
  db.Nodes().AddNode({1.5, 1.5, 1}, 0, false, 0);  // above the plane
  db.Nodes().AddNode({10, 1, 0}, 0, false, 0);     // beside the domain
  std::vector<int32_t> nodes, surfaces, lines;
  // MarkAsMesh is not called in this test, so the search cannot lean on the flags and domain
  // numbers set there. The two nodes above and beside the domain must be left out by position.
  EXPECT_TRUE(db.Domains().CollectMeshObjects(1, nodes, surfaces, lines));
  std::vector<int32_t> expected;
  for (double y : {1, 2})
    for (double x : {1, 2}) expected.push_back(int32_t(NodeAt(x, y)));
  expected.push_back(inner);
  // Both lists are sorted because the order in which nodes are collected is not part of what is
  // checked. Expected are the four inner grid nodes and the extra one; nodes on the contour do not
  // count as inside.
  std::sort(nodes.begin(), nodes.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(nodes, expected);
  EXPECT_EQ(surfaces.size(), 9u);
  // Element edges such as (1, 1)-(2, 1) also lie inside the domain but are not reported as lines.
  EXPECT_EQ(lines, std::vector<int32_t>{spoke});
  EXPECT_FALSE(db.Domains().CollectMeshObjects(2, nodes, surfaces, lines));
}

TEST_F(DomainMeshTest, DomainLoadsReachEveryElementOnceEach) {
  fixture::BuildGrid(db, 3, 3);
  MarkAsMesh();
  TTeherRec temperature = fixture::MakeLoad(1, 1, 28);
  TTeherRec pressure = fixture::MakeLoad(1, 1, 25);
  db.Loads().AddLoad(temperature);
  db.Loads().AddLoad(pressure);
  TTeherRec before = fixture::MakeLoad(1, 1, 18);  // already on element 1
  SetLoadSingle(before, 9, 5);
  db.Loads().AddLoad(before);
  // With nullptr and -1 the caller hands over no loads, and the domain loads stored in the model
  // are spread. Kind 28 arrives on the elements as 18, and 25 as 15.
  EXPECT_TRUE(db.Domains().TransferLoadsToSurfaces(1, nullptr, -1));
  const std::vector<TTeherRec> all = fixture::AllLoads(db);
  // Two domain loads plus two loads on each of four elements make 10. Element 1 already had its
  // kind 18 load, so the transfer adds seven: one there and two on each of the other three.
  ASSERT_EQ(all.size(), 2u + 2 * 4);
  for (int32_t s = 1; s <= 4; ++s) {
    int kind15 = 0, kind18 = 0;
    for (const TTeherRec& r : all) {
      // Entity holds a domain number for domain loads and an element number for surface loads, so
      // the loads of domain 1 pass this test when s is 1. The kind checks below keep them out of
      // the counts.
      if (r.Entity != s) continue;
      const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
      // The byte that must be 1 sits at a different offset for each kind: 13 in a kind 15 record,
      // 22 in a kind 18 record.
      kind15 += r.Kind == 15 && b[13] == 1;
      kind18 += r.Kind == 18 && b[22] == 1;
    }
    EXPECT_EQ(kind15, 1) << s;
    EXPECT_EQ(kind18, 1) << s;
  }
  // A second pass finds every load in place.
  EXPECT_FALSE(db.Domains().TransferLoadsToSurfaces(1, nullptr, -1));
  EXPECT_EQ(db.Loads().Count(), 10);
  // Loads given by the caller; a domain without elements takes none.
  TTeherRec given = fixture::MakeLoad(1, 1, 26);
  EXPECT_TRUE(db.Domains().TransferLoadsToSurfaces(1, &given, 0));
  // The given load is spread over the four elements, 10 + 4 = 14, and is not itself stored as a
  // domain load.
  EXPECT_EQ(db.Loads().Count(), 14);
  fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}});
  EXPECT_FALSE(db.Domains().TransferLoadsToSurfaces(2, &given, 0));
  // The way back from surface kind to domain kind is not a plain offset: 15, 16 and 18 gain 10,
  // but 17 stays 17.
  for (auto [surface, domain] : {std::pair{15, 25}, {16, 26}, {18, 28}, {17, 17}}) {
    TTeherRec back;
    TDBRegioObj::SurfaceLoadToDomainLoad(fixture::MakeLoad(1, 1, uint8_t(surface)), back);
    EXPECT_EQ(back.Kind, domain);
  }
}

namespace {

int warnings = 0;
void CountWarning(const std::string&, int32_t) { ++warnings; }

// A member of two rib pieces 1-2-3 along y = 0 joined by two line-to-line
// interface elements to the pieces 4-5-6 along y = 1 (end lines 1-4, 2-5,
// 3-6), the merged member line 1-3, and a domain whose outline runs along
// the other side and closes above it through 7 and 8.
class RunInterfacesTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  // The tests use node numbers directly, so the order of adding matters: the loops give 1 to 3 at
  // y = 0 and 4 to 6 at y = 1, then come 7 and 8.
  void SetUp() override {
    db.Create();
    for (double y : {0.0, 1.0})
      for (double x : {0.0, 2.0, 4.0}) db.Nodes().AddNode({x, y, 0}, 0, false, 0);
    db.Nodes().AddNode({4, 3, 0}, 0, false, 0);  // 7
    db.Nodes().AddNode({0, 3, 0}, 0, false, 0);  // 8
    piece[0] = Line(1, 2, lkRib);
    piece[1] = Line(2, 3, lkRib);
    other[0] = Line(4, 5, lkRib);
    other[1] = Line(5, 6, lkRib);
    for (int k = 0; k < 3; ++k) rung[k] = Line(1 + k, 4 + k, lkInterface1);
    const int32_t up = Line(6, 7), top = Line(7, 8), down = Line(8, 4);
    reversed = std::get<1>(GetParam());
    if (reversed)  // 4 -> 8 -> 7 -> 6 -> 5 -> 4
      outline = {{down, 2}, {top, 2}, {up, 2}, {other[1], 2}, {other[0], 2}};
    else
      outline = {{other[0], 1}, {other[1], 1}, {up, 1}, {top, 1}, {down, 1}};
    fixture::AddDomain(db, outline);
    memberFirst = std::get<0>(GetParam());
    for (int k = 0; k < 2; ++k) {
      TInterfaceRec r{};
      r.Kind = ikLines;
      // The first parameter decides which side of the interface element the member lies on, so the
      // merge is tried with the member as Side1 and as Side2.
      r.Side1 = memberFirst ? piece[k] : other[k];
      r.Side2 = memberFirst ? other[k] : piece[k];
      r.Lines[0] = rung[k];
      // Neighbouring elements share an end line: rung[1] closes the first and opens the second.
      // After a merge it is the inner one, and rung[0] and rung[2] are the ends.
      r.Lines[1] = rung[k + 1];
      r.Stiffness[0] = 7;
      item.Interfaces().Add(int32_t(db.Interfaces().AddInterface(r)));
      item.Lines().Add(piece[k]);
    }
    item.MergeInterfaces = true;
    item.SameDirection = memberFirst;
  }
  // The member line that a merge of the two pieces makes.
  void AddMerged() { merged = Line(1, 3, lkRib); }
  int32_t Line(int32_t a, int32_t b, uint8_t kind = lkPlain) { return int32_t(fixture::AddLine(db, a, b, kind)); }

  TKorvDataBase db;
  TInterfMergeItem item;
  int32_t piece[2]{}, other[2]{}, rung[3]{}, merged = 0;
  bool memberFirst = true, reversed = false;
  TRegioPoliDataA outline;
};

}  // namespace

TEST_P(RunInterfacesTest, TheOtherSideBecomesOneLineWithOneInterfaceElement) {
  AddMerged();
  std::vector<bool> lineMarks, nodeMarks;
  std::vector<int32_t> members;
  const int64_t lines = db.Lines().Count();
  ASSERT_TRUE(db.Domains().MergeRunInterfaces(merged, item, lineMarks, nodeMarks, members));
  ASSERT_EQ(db.Lines().Count(), lines + 1);
  // Ids are given in sequence, so the new line is the old count plus one. The old pieces are still
  // there at this point, as the merge marks them and leaves their deletion to the caller.
  const int32_t added = int32_t(lines + 1);
  EXPECT_EQ(db.Lines().Line(added).N1, 4);
  EXPECT_EQ(db.Lines().Line(added).N2, 6);
  EXPECT_EQ(db.Lines().GetKind(added), lkRib);
  // The two old interface elements remain beside the new one, which is therefore number 3.
  ASSERT_EQ(db.Interfaces().Count(), 3);
  const TInterfaceRec& r = db.Interfaces().Interface(3);
  EXPECT_EQ(Val(r.Side1), memberFirst ? merged : added);
  EXPECT_EQ(Val(r.Side2), memberFirst ? added : merged);
  // Both first lines run from x = 0: the end line there comes first.
  EXPECT_EQ(r.Lines[0], rung[0]);
  EXPECT_EQ(r.Lines[1], rung[2]);
  EXPECT_EQ(Val(r.Stiffness[0]), 7.0f);
  // The mark vectors may come back shorter than the model. Resizing fills the rest with false and
  // keeps the reads below in range; index 0 is unused, so eight nodes need nine entries.
  lineMarks.resize(size_t(added + 1));
  nodeMarks.resize(9);
  EXPECT_TRUE(lineMarks[size_t(other[0])] && lineMarks[size_t(other[1])]);
  EXPECT_FALSE(lineMarks[size_t(piece[0])] || lineMarks[size_t(rung[1])]);
  // Node 5 alone is marked. It joined the two pieces of the other side, while its end nodes 4 and
  // 6 carry the new line.
  EXPECT_EQ(nodeMarks, (std::vector<bool>{false, false, false, false, false, true, false, false, false}));
  TRegioPoliDataA edges;
  db.Domains().GetOutline(1, 0, edges);
  ASSERT_EQ(edges.size(), 4u);
  const TRegioPoliData expected{added, uint8_t(reversed ? 2 : 1)};
  // The new line runs from 4 to 6. The reversed outline passes that side last and against the
  // line, so the entry is at the back with direction 2; otherwise it is at the front with
  // direction 1.
  EXPECT_EQ(reversed ? edges.back() : edges.front(), expected);
}

TEST_P(RunInterfacesTest, AMissingOuterNodeLeavesTheModelAsItWas) {
  TInterfaceRec r = db.Interfaces().Interface(1);
  // With this end line and the one at nodes 3 and 6 cleared, both elements know just the middle
  // rung, and nothing tells which nodes lie opposite the ends of the member.
  r.Lines[0] = 0;  // no end line at node 1 or node 4
  db.Interfaces().PutInterface(1, r);
  TInterfaceRec last = db.Interfaces().Interface(2);
  last.Lines[1] = 0;
  db.Interfaces().PutInterface(2, last);
  AddMerged();
  // Taken after AddMerged, so the merged member line belongs to the state that must be preserved.
  const std::string before = fixture::TablesImage(db);
  std::vector<bool> lineMarks, nodeMarks;
  std::vector<int32_t> members;
  EXPECT_FALSE(db.Domains().MergeRunInterfaces(merged, item, lineMarks, nodeMarks, members));
  EXPECT_EQ(fixture::TablesImage(db), before);
  // Trues are counted instead of testing for empty vectors, since the merge may have sized them
  // before giving up.
  EXPECT_EQ(std::count(lineMarks.begin(), lineMarks.end(), true), 0);
  EXPECT_EQ(std::count(nodeMarks.begin(), nodeMarks.end(), true), 0);
}

TEST_P(RunInterfacesTest, RejoiningTheMemberMergesBothSidesAndTheirInterfaceElements) {
  db.Members().Add(piece, 1);
  // Here the whole path runs: neither item nor AddMerged is used, and the rejoin has to make the
  // merged line, merge the other side and delete what was replaced.
  db.Domains().RejoinMembers({1});
  const int64_t member = LineBetween(db, 0, 0, 4, 0), side = LineBetween(db, 0, 1, 4, 1);
  ASSERT_NE(member, 0);
  ASSERT_NE(side, 0);
  EXPECT_EQ(NodeAt(db, 2, 0), 0);
  EXPECT_EQ(NodeAt(db, 2, 1), 0);
  ASSERT_EQ(db.Interfaces().Count(), 1);
  const TInterfaceRec& r = db.Interfaces().Interface(1);
  EXPECT_EQ(Val(r.Side1), memberFirst ? member : side);
  EXPECT_EQ(Val(r.Side2), memberFirst ? side : member);
  // End lines are looked up by position, not through rung, because deleting lines may renumber
  // those that remain.
  EXPECT_EQ(r.Lines[0], LineBetween(db, 0, 0, 0, 1));
  EXPECT_EQ(r.Lines[1], LineBetween(db, 4, 0, 4, 1));
  TRegioPoliDataA edges;
  db.Domains().GetOutline(1, 0, edges);
  EXPECT_EQ(edges.size(), 4u);
  EXPECT_EQ(db.Members().Count(), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// Two booleans give four combinations of member side and outline direction, and each TEST_P above
// runs once for each.
INSTANTIATE_TEST_SUITE_P(Sides, RunInterfacesTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST_F(DomainMeshTest, AMemberWhoseInterfacesLackEndLinesIsNotRejoined) {
  for (double y : {0.0, 1.0})
    for (double x : {0.0, 2.0, 4.0}) db.Nodes().AddNode({x, y, 0}, 0, false, 0);
  const int32_t pieces[] = {int32_t(fixture::AddLine(db, 1, 2, lkRib)), int32_t(fixture::AddLine(db, 2, 3, lkRib))};
  const int32_t other = int32_t(fixture::AddLine(db, 4, 5, lkRib));
  db.Members().Add(pieces, 1);
  // The braces zero the record, so Lines[1] stays 0 and stands for the absent end line.
  TInterfaceRec r{};
  r.Kind = ikLines;
  r.Side1 = pieces[0];
  r.Side2 = other;
  r.Lines[0] = int32_t(fixture::AddLine(db, 1, 4));  // the end line at node 2 is missing
  db.Interfaces().AddInterface(r);
  const std::string before = fixture::TablesImage(db);
  const TMessageBoxProc saved = ShowWarningProc;
  ShowWarningProc = CountWarning;
  warnings = 0;
  db.Domains().RejoinMembers({1});
  // The hook is global, so it is put back before the checks and later tests get the usual warning
  // procedure again.
  ShowWarningProc = saved;
  EXPECT_EQ(warnings, 1);
  // The refusal must come before anything is changed: one warning, and tables identical to the
  // image taken beforehand.
  EXPECT_EQ(fixture::TablesImage(db), before);
}
