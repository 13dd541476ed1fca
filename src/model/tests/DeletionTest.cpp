// Delete and renumber keeps every table consistent: deleting nodes takes
// the lines that end at them, the surfaces that lose an edge and the domains
// and holes whose contour breaks, deleting any record renumbers every
// reference to its table that stays (interfaces and structural members
// included), and after random additions, divisions, merges and deletions of
// every kind each index in each table points at a live record of the right
// kind and the model reads back from its file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

// Each test starts from a 4 by 4 node grid numbered row by row, so nodes 1 to 4 form the first row
// and 6, 7, 10 and 11 the centre square. It has nine surfaces and one domain with a hole. The
// expected counts in the tests are worked out from this layout, so changing the grid changes
// nearly all of them.
class DeleteAndRenumberKeepsEveryTableConsistent : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    grid = fixture::BuildGrid(db, 4, 4);
    // A hole around the centre square: nodes 6, 7, 11, 10.
    fixture::AddHole(db, 1, {{LineBetween(6, 7), 1}, {LineBetween(7, 11), 1},
                             {LineBetween(10, 11), 2}, {LineBetween(6, 10), 2}});
    // A fatal failure in SetUp keeps the test body from running, so no test blames a deletion for
    // a model that was inconsistent from the start.
    ASSERT_EQ(fixture::Inconsistency(db), "");
  }
  // Scans the line table for the two end nodes in either order and returns the lowest matching
  // number, or 0 when there is none. Where a spring lies over a grid line, the grid line is found
  // because it was added earlier. Deletions renumber both nodes and lines, so a result holds only
  // until the next one and must then be looked up again with the new node numbers.
  int32_t LineBetween(int32_t a, int32_t b) {
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
      const TLineNodeRec& r = db.Lines().Line(i);
      if ((r.N1 == a && r.N2 == b) || (r.N1 == b && r.N2 == a)) return int32_t(i);
    }
    return 0;
  }
  TKorvDataBase db;
  fixture::TGrid grid{};
};

}  // namespace

// Node 6 is an inner node: four lines end at it and four of the nine surfaces have it as a corner,
// the centre one included, so five surfaces stay. The hole's contour passes through it and breaks,
// while the domain's outline does not touch it, so the domain stays with no hole.
TEST_F(DeleteAndRenumberKeepsEveryTableConsistent, DeletingAnInnerNodeTakesItsLinesSurfacesAndHole) {
  const int64_t before = db.Lines().Count();
  db.Nodes().DeleteNodes(6);
  EXPECT_EQ(db.Nodes().Count(), 15);
  EXPECT_EQ(db.Lines().Count(), before - 4);
  EXPECT_EQ(db.Surfaces().Count(), 9 - 4);
  ASSERT_EQ(db.Domains().Count(), 1);
  EXPECT_EQ(db.Domains().HoleCount(1), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // Node 7 is now node 6, and its line to node 8 (now 7) survived.
  EXPECT_NE(LineBetween(6, 7), 0);
  // The line chain is kept per node and has to shrink with the node table, from 16 entries to 15.
  EXPECT_EQ(db.Nodes().GetLineChain().Count(), 15);
}

// Node 1 is a corner of the grid, so it belongs to one surface only and 9 - 1 = 8 stay. It also
// lies on the domain's outline, which breaks, and the domain goes together with its hole.
TEST_F(DeleteAndRenumberKeepsEveryTableConsistent, DeletingABoundaryNodeTakesTheDomain) {
  db.Nodes().DeleteNodes(1);
  EXPECT_EQ(db.Domains().Count(), 0);
  EXPECT_EQ(db.Surfaces().Count(), 8);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// No line ends at the loose node, so a deletion that found surfaces only through the lines it
// removes would leave this triangle pointing at a dead corner. The unchanged line count shows that
// the surface went because of its corner alone.
TEST_F(DeleteAndRenumberKeepsEveryTableConsistent, ASurfaceWhoseEdgesMissACornerGoesWithThatCorner) {
  // As a damaged file can bring it: a triangle whose corner is a node that
  // none of its edge lines touch.
  const int32_t loose = int32_t(db.Nodes().AddNode({9, 9, 0}, 0, false, 0));
  fixture::AddSurface(db, {1, 2, loose}, {LineBetween(1, 2), LineBetween(2, 3), LineBetween(3, 4)});
  const int64_t surfaces = db.Surfaces().Count(), lines = db.Lines().Count();
  db.Nodes().DeleteNodes(loose);
  EXPECT_EQ(db.Surfaces().Count(), surfaces - 1);
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
}

// Passing 0 deletes the selected nodes instead of a numbered one. Nodes 4, 13 and 16 are three
// corners of the grid with one surface each, so 16 - 3 = 13 nodes and 9 - 3 = 6 surfaces stay, and
// the outline breaks.
TEST_F(DeleteAndRenumberKeepsEveryTableConsistent, DeletingTheSelectedNodes) {
  for (int32_t n : {4, 13, 16}) db.Nodes().SetFlag(n, kFlagsSelected, true);
  db.Lines().SetFlag(1, kFlagsSelected, true);  // a line selection does not leak into the deletion
  db.Nodes().DeleteNodes(0);
  EXPECT_EQ(db.Nodes().Count(), 13);
  EXPECT_EQ(db.Surfaces().Count(), 6);
  EXPECT_EQ(db.Domains().Count(), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // The selection went with the deleted nodes, so the same call now finds nothing to do. This also
  // shows that 0 is not taken to mean all nodes.
  db.Nodes().DeleteNodes(0);  // nothing selected: nothing goes
  EXPECT_EQ(db.Nodes().Count(), 13);
}

// The first spring runs from node 1 to node 2 but refers to nodes 3 and 16 through its attributes.
// Deleting node 16 leaves its end nodes alone, so the line must stay and only its element is
// cleared to plain. The second spring has no such reference and must keep its element.
TEST_F(DeleteAndRenumberKeepsEveryTableConsistent, SpringByTwoNodesLosesItsElementWithANode) {
  const int64_t spring = fixture::AddLine(db, 1, 2, lkSpring);
  const int64_t other = fixture::AddLine(db, 1, 5, lkSpring);
  TLineAttrRec a = db.Lines().Attr(spring);
  a.Spring.SystemKind = 5;
  a.Spring.Ref1 = 3;
  a.Spring.Ref2 = 16;
  db.Lines().PutAttr(spring, a);
  a = db.Lines().Attr(other);
  a.Spring.SystemKind = 1;
  db.Lines().PutAttr(other, a);
  db.Nodes().DeleteNodes(16);  // takes two grid lines before the springs
  // Node 16 is a corner where two grid lines end. Both come before the springs in the table, so
  // each spring's number drops by 2.
  EXPECT_EQ(db.Lines().GetKind(spring - 2), lkPlain);
  EXPECT_EQ(db.Lines().GetKind(other - 2), lkSpring);
  // The unary plus makes a plain value of the field, because the macro takes its arguments by
  // reference.
  EXPECT_EQ(+(db.Lines().Line(other - 2).N2), 5);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DeleteAndRenumberKeepsEveryTableConsistent, SpringOnADeletedSurfaceLosesItsElementAndNoOtherLineGoes) {
  const int64_t spring = fixture::AddLine(db, 1, 6, lkSpring);
  TLineAttrRec a = db.Lines().Attr(spring);
  a.Spring.SystemKind = 4;
  a.Spring.Ref1 = 1;
  db.Lines().PutAttr(spring, a);
  const int64_t before = db.Lines().Count();
  db.Lines().DeleteLines(LineBetween(1, 2));  // an edge of surface 1
  EXPECT_EQ(db.Lines().Count(), before - 1);
  EXPECT_EQ(db.Surfaces().Count(), 8);
  EXPECT_EQ(db.Lines().GetKind(spring - 1), lkPlain);
  EXPECT_NE(LineBetween(2, 3), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DeleteAndRenumberKeepsEveryTableConsistent, DeletingLinesRenumbersSurfaceEdgesAndContours) {
  const int32_t inner = LineBetween(6, 7);
  db.Lines().DeleteLines(inner);
  EXPECT_EQ(db.Domains().HoleCount(1), 0);
  EXPECT_EQ(db.Surfaces().Count(), 7);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  db.Lines().DeleteLines(0);  // nothing selected
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

namespace {

// A model with something in every table that refers to another, for the
// random deletions below.
void FillReferringTables(TKorvDataBase& db, std::mt19937& rng) {
  // These records come first because everything below draws material, section and reference
  // numbers from 1 to 3, and those must already exist. References 1 and 2 are vectors with
  // different directions, and 3 is a point.
  for (int k = 1; k <= 3; ++k) {
    TMaterialRec m{};
    m.Name.Set("M" + std::to_string(k));
    m.Kind = mkConcrete;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("S" + std::to_string(k));
    db.Sections().AddSection(s);
    TReferenceRec r{};
    r.Kind = uint8_t(k == 3 ? rkPoint : rkVector);
    r.P1 = {50, 50, 50};
    r.P2 = {0, 1, double(k)};
    db.References().AddReference(r);
  }
  const int32_t nodes = int32_t(db.Nodes().Count());
  std::uniform_int_distribution<int32_t> node(1, nodes), three(1, 3);
  TDBVonalObj& l = db.Lines();
  for (int k = 0; k < 30; ++k) {
    int32_t a = node(rng), b = node(rng);
    // A line needs two different end nodes, so an equal pair moves on to the next node, wrapping
    // at the end: with 36 nodes, 5 becomes 6 and 36 becomes 1.
    if (a == b) b = a % nodes + 1;
    const uint8_t kind = uint8_t(k % 5);
    const int64_t i = fixture::AddLine(db, a, b, kind, three(rng));
    TLineAttrRec attr = l.Attr(i);
    attr.Section = kind <= lkRib ? three(rng) : 0;
    attr.ZReference = three(rng) - 1;
    if (kind == lkSpring) {
      // The line kind repeats every 5 steps and this choice every 3, so the springs go through all
      // three system kinds. What Ref1 points at depends on the kind: for 3 it is a line, here the
      // one added just before, which exists since the grid lines were there first; otherwise it is
      // a node.
      attr.Spring.SystemKind = uint8_t(k % 3 == 0 ? 3 : k % 3 == 1 ? 2 : 5);
      attr.Spring.XReference = three(rng);
      attr.Spring.Ref1 = k % 3 == 0 ? int32_t(i - 1) : node(rng);
      attr.Spring.Ref2 = node(rng);
    }
    l.PutAttr(i, attr);
  }
  TDBFeluletObj& s = db.Surfaces();
  for (int64_t i = 1; i <= s.Count(); ++i) {
    TSurfaceRec& r = s.SurfaceRef(i);
    r.Kind = ekPlate;
    r.Material = three(rng);
    r.ZReference = three(rng) - 1;
    // Odd surfaces belong to domain 1 and even ones to none, so later deletions meet both.
    r.Domain = i % 2 ? 1 : 0;
  }
  TDomainRec d;
  db.Domains().GetDomain(1, d);
  d.Props.Material = 2;
  d.Props.XReference = 1;
  db.Domains().PutDomain(1, d);
  TDBTamaszObj& t = db.Supports();
  // The ranges are fixed here, after the thirty lines were added and before the interface lines
  // below. Numbers drawn from them stay valid because this function only adds records.
  std::uniform_int_distribution<int32_t> line(1, int32_t(l.Count())), surface(1, int32_t(s.Count()));
  for (int k = 0; k < 40; ++k) {
    TSupportRec r{};
    r.Kind = uint8_t(k % 7);
    r.Node = node(rng);
    // Ref points into a different table depending on the support kind: the references for a
    // support by reference, the lines otherwise. Surface and domain are filled only for the kinds
    // tied to an edge or a line.
    r.Ref = r.Kind == skByReference ? three(rng) : line(rng);
    if (r.Kind == skEdgeNodal || r.Kind >= skLineGlobal) {
      r.Surface[0] = surface(rng);
      r.Domain[0] = k % 2;
    }
    t.AddSupport(r);
  }
  for (int k = 0; k < 4; ++k) {
    const int32_t members[] = {node(rng), line(rng), surface(rng)};
    const int64_t p = db.Parts().AddNamedPart("P" + std::to_string(k), {});
    db.Parts().AddMembers(p, 1, &members[0], pmNode);
    db.Parts().AddMembers(p, 1, &members[1], pmLine);
    db.Parts().AddMembers(p, 1, &members[2], pmSurface);
    if (k == 0) db.Parts().AddDomainWithLines(p, 1);
    TSectionLineRec sl{};
    sl.Name.Set("L" + std::to_string(k));
    // Halving keeps the range well inside the table: with 90 lines the number is at most 90 / 2 +
    // 1 = 46.
    db.SectionLines().AddLineRange(db.SectionLines().AddSection(sl), 3, line(rng) / 2 + 1);
  }
  // Loads of every entity class over four cases.
  for (int k = 2; k <= 4; ++k) {
    // Three cases are added, but loads draw their case from 1 to 4, so case 1 has to be in the new
    // model already.
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, "C" + std::to_string(k));
    db.LoadCases().AddCase(c);
  }
  std::uniform_int_distribution<int32_t> loadCase(1, 4), support(1, int32_t(t.Count()));
  // The entity number means a node, line, surface, domain or support depending on the load kind,
  // so the caller must pass a number from the matching table. For kind 17 the bytes from 109 on
  // mark the loaded edges, one byte per edge; 109 and 111 load the first and the third.
  auto add = [&](uint8_t kind, int32_t entity) {
    TTeherRec r{};
    r.Case = loadCase(rng);
    r.Kind = kind;
    r.Entity = entity;
    SetLoadSingle(r, 9, 1.5f);
    if (kind == 17) SetLoadByte(r, 109, 1), SetLoadByte(r, 111, 1);
    db.Loads().AddLoad(r);
  };
  for (int k = 0; k < 30; ++k) add(1, node(rng));
  // Line loads follow the kind of the line they sit on, so the loop goes over the lines instead of
  // drawing numbers. A random number could put a beam load on a truss.
  for (int64_t i = 1; i <= l.Count(); ++i) {
    const uint8_t kind = l.GetKind(i);
    if (kind == lkBeam) add(4, int32_t(i)), add(3, int32_t(i));
    if (kind == lkTruss) add(12, int32_t(i));
    if (kind == lkRib) add(24, int32_t(i));
  }
  for (int k = 0; k < 20; ++k) add(uint8_t(k % 2 ? 16 : 17), surface(rng));
  for (int k = 0; k < 5; ++k) add(26, 1);
  for (int k = 0; k < 10; ++k) add(30, support(rng));
  // Interfaces of each kind and axis rule, on grid lines and random ones,
  // and members of a few lines each.
  std::uniform_int_distribution<int32_t> gridLine(1, int32_t(l.Count()) - 30);
  // The lines that draw them are plain lines of their own.
  auto rung = [&] {
    // The second node is the next number, wrapping to 1 after the last, so the two ends always
    // differ.
    const int32_t a = node(rng);
    return int32_t(fixture::AddLine(db, a, a % nodes + 1));
  };
  for (int k = 0; k < 18; ++k) {
    TInterfaceRec r{};
    // Both cycles run on k, and 6 is a multiple of 3, so each kind meets two axis rules: kind 0
    // gets rules 0 and 3, kind 1 gets 1 and 4, kind 2 gets 2 and 5. Eighteen rounds give each pair
    // three times.
    r.Kind = uint8_t(k % 3);
    r.AxisRule = uint8_t(k % 6);
    if (r.Kind == ikNodes) {
      r.Lines[0] = rung();
      // An interface between nodes must have as its sides the two end nodes of the line that draws
      // it, so they are read back from that line.
      r.Side1 = l.Line(r.Lines[0]).N1;
      r.Side2 = l.Line(r.Lines[0]).N2;
    } else if (r.Kind == ikLines) {
      // The sides are grid lines only: the range leaves out the thirty random lines added above,
      // so changing their number means changing the 30 in that range too.
      r.Side1 = gridLine(rng);
      r.Side2 = gridLine(rng);
      r.Lines[0] = rung();
      r.Lines[1] = rung();
    } else {
      r.Side1 = surface(rng);
      r.Side2 = surface(rng);
    }
    r.XReference = three(rng);
    r.ZReference = three(rng) - 1;
    // The axis rule decides which table AxisRef points into, so the number is drawn from the
    // lines, the surfaces or the nodes to match.
    r.AxisRef = r.AxisRule == iarLine ? line(rng) : r.AxisRule == iarSurface ? surface(rng) : node(rng);
    r.AxisRefZ = node(rng);
    db.Interfaces().AddInterface(r);
  }
  for (int k = 0; k < 6; ++k) {
    const int32_t members[3] = {line(rng), line(rng), line(rng)};
    db.Members().Add(members, 2);
  }
}

// Surface loads of three kinds, edge loads on every edge in global
// directions, spread over the surfaces and two cases.
void FillSurfaceLoads(TKorvDataBase& db) {
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i)
    for (const uint8_t kind : {15, 16, 17}) {
      // Odd surfaces get their loads in case 2 and even ones in case 1.
      TTeherRec r = fixture::MakeLoad(int32_t(i % 2 + 1), int32_t(i), kind);
      if (kind == 17)
        for (int e = 0; e < 4; ++e) SetLoadByte(r, 105 + e, 'G'), SetLoadByte(r, 109 + e, i % 3 == 0 || e == 1);
      db.Loads().AddLoad(r);
    }
}

// Empty when every edge load still loads an edge of its surface.
std::string EdgeLoadInconsistency(TKorvDataBase& db) {
  for (const TTeherRec& r : fixture::AllLoads(db)) {
    if (r.Kind != 17) continue;
    // Only as many edges are read as the surface has corners, so a mark left on the fourth edge of
    // a triangle does not count as loaded.
    const int corners = TDBFeluletObj::CornersOf(db.Surfaces().Surface(r.Entity));
    bool loaded = false;
    for (int e = 0; e < corners; ++e) loaded |= LoadByte(r, 109 + e) != 0;
    if (!loaded) return "edge load on surface " + std::to_string(r.Entity) + " loads no edge";
  }
  return "";
}

// Empty when every member run of a steel design set names, by identity, the
// lines that name that set back.
std::string SteelRunInconsistency(TKorvDataBase& db) {
  TDBAcelParamObj& sets = db.SteelParams();
  for (int64_t i = 1; i <= sets.Count(); ++i)
    for (int32_t line : sets.MemberLines(i))
      if (line < 1 || line > db.Lines().Count() || db.Lines().Attr(line).SteelParams != i)
        return "steel set " + std::to_string(i) + " names line " + std::to_string(line);
  return "";
}

// Stand in for the program's dialogs while the random test runs, so that no deletion waits for a
// user: questions are answered with yes and warnings are dropped.
bool Yes(const std::string&) { return true; }
void Quiet(const std::string&, int32_t) {}

}  // namespace

// Builds forty models from fixed seeds, applies eight random operations to each and checks every
// table after each step. The seed, step and operation in a failure message are enough to repeat
// the run, as long as the order of the random draws stays the same; an added draw changes
// everything after it.
TEST(DeleteAndRenumberKeepsEveryTableConsistentAtRandom, EveryIndexPointsAtALiveRecordOfItsKind) {
  AskQuestionProc = Yes;
  const TMessageBoxProc warn = ShowWarningProc;
  ShowWarningProc = Quiet;  // edge loads that find no free slot are told of
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 6, 6);
    FillReferringTables(db, rng);
    FillSurfaceLoads(db);
    ASSERT_EQ(fixture::Inconsistency(db, false), "") << "seed " << seed;
    for (int step = 0; step < 8; ++step) {
      std::uniform_int_distribution<int> op(0, 19);
      // Draws a record number from 1 to n, never 0, because 0 tells the delete calls to take the
      // selection. The lower bound of 1 on n keeps the range valid for an empty table, but the
      // number then names no record, hence the count checks in the cases below.
      auto pick = [&rng](int64_t n) { return std::uniform_int_distribution<int64_t>(1, std::max<int64_t>(n, 1))(rng); };
      auto selectSome = [&rng](TFlagsObj& f) {
        // Sets the state of each record, not only of the chosen ones, so a selection left by an
        // earlier step is replaced. About one in seven ends up selected.
        for (int64_t i = 1; i <= f.Count(); ++i) f.SetFlagState(i, kFlagsSelected, rng() % 7 == 0);
      };
      const int what = op(rng);
      switch (what) {
        case 0: if (db.Nodes().Count() > 0) db.Nodes().DeleteNodes(pick(db.Nodes().Count())); break;
        case 1: selectSome(db.Lines().Flags()); db.Lines().DeleteLines(0); break;
        case 2: if (db.Surfaces().Count() > 0) db.Surfaces().DeleteSurfaces(pick(db.Surfaces().Count()), true, false, true); break;
        case 3: if (db.Domains().Count() > 0) db.Domains().DeleteDomains(1); break;
        case 4: if (db.Materials().Count() > 0) db.Materials().DeleteMaterial(pick(db.Materials().Count())); break;
        case 5: if (db.Sections().Count() > 0) db.Sections().DeleteSection(int32_t(pick(db.Sections().Count()))); break;
        case 6: if (db.References().Count() > 0) db.References().DeleteReferences(pick(db.References().Count())); break;
        case 7: selectSome(db.Supports().Flags()); db.Supports().DeleteSupports(0); break;
        case 8: db.LoadCases().DeleteCase(int32_t(pick(db.LoadCases().Count()))); break;
        case 10: db.Domains().RemoveMesh(1); break;
        case 11: db.Domains().ValidateAll(); db.Domains().ValidateLoads(); break;
        case 12: selectSome(db.Interfaces().Flags()); db.Interfaces().DeleteInterfaces(0); break;
        case 13: if (db.Members().Count() > 0) db.Members().Delete(int32_t(pick(db.Members().Count()))); break;
        case 14: {  // a new node joined to the model by a new beam
          const int32_t a = int32_t(db.Nodes().AddNode({rng() % 9 * 0.5, rng() % 9 * 0.5, 1}, 0, false, 0));
          if (db.Nodes().Count() < 2) break;
          TLineAttrRec attr;
          TDBVonalObj::InitAttr(attr);
          TLineFpAttrRec fp;
          TDBVonalObj::InitFpAttr(fp);
          // Drawing up to Count() - 1 leaves out the last number, where a node just appended sits,
          // so the beam does not end where it starts.
          db.Lines().AddLine(TLineNodeRec{a, int32_t(pick(db.Nodes().Count() - 1))}, lkBeam, false, fp, attr);
          break;
        }
        case 15: {  // a quadrilateral divided into triangles round its centre
          if (db.Surfaces().Count() == 0) break;
          const int64_t s = pick(db.Surfaces().Count());
          TVector3 centre;
          db.Surfaces().GetCentre(s, centre);
          // The inner node has to exist before the fan can be built round it, so its number is
          // passed straight on. The surface is drawn from all of them and may be a triangle left
          // by an earlier split.
          db.Surfaces().SplitFanAtNode(s, db.Surfaces().AddInnerNode(s, centre), true);
          break;
        }
        case 16: selectSome(db.Lines().Flags()); db.RigidBodies().AddSelectedLines(); break;
        case 17: {  // a steel design set on a beam, or one deleted
          if (db.SteelParams().Count() > 0 && rng() % 2 == 0) {
            db.SteelParams().DeleteParams(pick(db.SteelParams().Count()));
            break;
          }
          // Takes the first beam without a set. The link is stored on both sides, the set naming
          // its member line and the line's attributes naming the set, and SteelRunInconsistency
          // fails if either is missing. The set is added first because the line needs its number.
          for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
            if (db.Lines().GetKind(l) != lkBeam || db.Lines().Attr(l).SteelParams != 0) continue;
            const int32_t member = int32_t(l);
            TSteelParamBytes set{};
            const int64_t i = db.SteelParams().AddParams(set, &member, 1);
            TLineAttrRec a = db.Lines().Attr(l);
            a.SteelParams = int32_t(i);
            db.Lines().PutAttr(l, a);
            break;
          }
          break;
        }
        case 18: {  // a section plane added or deleted, its cuts found again
          if (db.SectionPlanes().Count() > 0 && rng() % 2 == 0) {
            db.SectionPlanes().DeletePlane(pick(db.SectionPlanes().Count()));
          } else {
            TSectionPlaneRec plane{};
            // Only five names are possible, so planes with equal names do occur.
            TDBMetszoSikObj::SetName(plane, "P" + std::to_string(rng() % 5));
            plane.Point = {rng() % 10 * 0.5, 0, 0};
            plane.Normal = {1, double(rng() % 3), 0};
            db.SectionPlanes().AddPlane(plane);
          }
          // Runs after both branches, since adding and deleting a plane each change which cuts
          // there should be.
          db.SectionPlanes().RebuildChains();
          break;
        }
        case 19: selectSome(db.Surfaces().Flags()); db.Surfaces().DeleteSurfaces(0, true, false, true); break;
        // Operation 9 has no case of its own and lands here.
        default: selectSome(db.Lines().Flags()); db.Lines().ClearElements(0, 0x1F); break;
      }
      // Checked after every step, so a failure points at the operation that caused it and not at a
      // later one that met the damage.
      ASSERT_EQ(fixture::Inconsistency(db, false), "") << "seed " << seed << " step " << step << " op " << what;
      ASSERT_EQ(EdgeLoadInconsistency(db), "") << "seed " << seed << " step " << step << " op " << what;
      ASSERT_EQ(SteelRunInconsistency(db), "") << "seed " << seed << " step " << step << " op " << what;
    }
    // What is left reads back from the model file consistent and whole.
    TPackedFile file;
    file.Create();
    // Writing and reading use the same mask, so both sides cover the same sections.
    db.WriteSections(file, nullptr, kWholeModelMask, false);
    TKorvDataBase back;
    back.Create();
    bool fixed = false;
    back.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
    // The reader reports through this flag when it had to repair something. A model that was
    // consistent when written must come back without repair; otherwise the checks below could pass
    // on a mended model.
    EXPECT_FALSE(fixed) << "seed " << seed;
    ASSERT_EQ(fixture::Inconsistency(back, false), "") << "seed " << seed;
    ASSERT_EQ(SteelRunInconsistency(back), "") << "seed " << seed;
    // A record lost in the file can leave a model that is still consistent, so the table sizes are
    // compared as well.
    auto counts = [](TKorvDataBase& m) {
      return std::vector<int64_t>{m.Nodes().Count(),       m.Lines().Count(),        m.Surfaces().Count(),
                                  m.Domains().Count(),     m.Supports().Count(),     m.Loads().Count(),
                                  m.Interfaces().Count(),  m.Members().Count(),      m.SteelParams().Count(),
                                  m.RigidBodies().Count(), m.SectionPlanes().Count(), m.Parts().Count()};
    };
    EXPECT_EQ(counts(db), counts(back)) << "seed " << seed;
  }
  // The hooks are global and outlive this test, so they are set back for whatever runs next in the
  // same program.
  AskQuestionProc = nullptr;
  ShowWarningProc = warn;
}
